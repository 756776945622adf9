// Instructions that only change state: IN, DF, PG, SP, LT, PC, RO.
#include <cstring>

#include "host/kernel/Numbers.h"
#include "hpgl/Hpgl.h"
#include "hpgl/HpglInternal.h"
#include "pcl/PclInterpreter.h"

namespace {

void ApplyEntryDefaults(PclInterpreter* state) {
  HpglState& hpgl = state->hpgl;
  hpgl.penDown = 0;
  hpgl.selectedPen = 1;
  hpgl.penWidth = 1;
  hpgl.penColor = 0;
  ReleaseHpglFill(state);
  hpgl.fillKind = kBrushHollow;
  hpgl.fillColor = 0xFFFFFF;
  if (hpgl.labelCharWidth == 0) hpgl.labelCharWidth = 40;
  if (hpgl.labelCharHeight == 0) hpgl.labelCharHeight = 40;
  // Embedded plots start at the PCL cursor, converted to current units so
  // that the pen stands where the cursor does (producers place shapes so).
  if (IsEmbeddedHpgl(state)) PenPositionFromCursor(state);
}

void ApplyDF(PclInterpreter* state) {
  HpglState& hpgl = state->hpgl;
  hpgl.penStyle = kPenSolid;
  hpgl.penWidth = 1;
  hpgl.penReserved = 0;
  hpgl.penColor = 0;
  ReleaseHpglFill(state);
  hpgl.fillKind = kBrushHollow;
  hpgl.fillColor = 0;
  hpgl.fillHatch = 0;
}

}  // namespace

void ResetHpgl(PclInterpreter* state, ResetKind kind) {
  HpglState& hpgl = state->hpgl;
  switch (kind) {
    case ResetKind::kLoadStart:
      ReleaseHpglState(state);
      std::memset(&hpgl, 0, sizeof(hpgl));
      break;
    case ResetKind::kPrinter:
      hpgl.unitsPerDotX = kPlotterUnitsPerDot;
      hpgl.unitsPerDotY = kPlotterUnitsPerDot;
      break;
    case ResetKind::kHpglEntry:
      ApplyEntryDefaults(state);
      break;
    case ResetKind::kHpglIN:
      ApplyEntryDefaults(state);
      hpgl.labelTerminator = kEtx;
      break;
    case ResetKind::kHpglDF:
      ApplyDF(state);
      break;
  }
}

int HandleIN(PclInterpreter* state) {
  ResetHpgl(state, ResetKind::kHpglIN);
  return kOk;
}

int HandleDF(PclInterpreter* state) {
  ResetHpgl(state, ResetKind::kHpglDF);
  return kOk;
}

// PG ends a plain plot file; inside PCL (or behind PJL) the page is PCL's.
int HandlePG(PclInterpreter* state) {
  if (state->plainHpglFile && !state->raster.viaPjl) state->hpgl.pageDone = 1;
  return 1;
}

// SP pen: 0-7 that pen, 8 pen 7, anything else pen 1; no or too many
// parameters pen 0.
int HandleSP(PclInterpreter* state, const HpglInstruction* ins) {
  int count = ParamCount(ins);
  // Inside a colour job every pen of the palette is there; numbers wrap.
  if (UsesPclPalette(state) && count == 1 && Param(ins, 0) >= 0) {
    state->hpgl.selectedPen = ToInt32(Param(ins, 0)) % (1 << state->colour.palette.bits);
    return 1;
  }
  if (count < 1 || count > 7) {
    state->hpgl.selectedPen = 0;
    return 1;
  }
  int32_t pen = ToInt32(Param(ins, 0));
  if (pen == 8) pen = 7;
  state->hpgl.selectedPen = pen >= 0 && pen <= 7 ? pen : 1;
  return 1;
}

// LT pattern number to the library's pen styles.
int HandleLT(PclInterpreter* state, const HpglInstruction* ins) {
  int count = ParamCount(ins);
  int32_t style = kPenSolid;
  if (count >= 1 && count <= 6) {
    switch (ToInt32(Param(ins, 0))) {
      case 0: style = kPenNull; break;
      case 1: style = kPenDot; break;
      case 2:
      case 3: style = kPenDash; break;
      case 4:
      case 5: style = kPenDashDot; break;
      case 6: style = kPenDashDotDot; break;
      default: break;
    }
  }
  state->hpgl.penStyle = style;
  return 1;
}

// PC pen,red,green,blue: in a plain plot file changes the host's pen table
// when the host's options block allows it; inside PCL the palette.
int HandlePC(PclInterpreter* state, const HpglInstruction* ins) {
  if (IsEmbeddedHpgl(state)) return SetEmbeddedPenColour(state, ins);
  const LoadOptionsBlock& options = state->loadOptions;
  if (options.blockSize < 72 || !state->plainHpglFile || options.flag == 0 ||
      ParamCount(ins) != 4)
    return 1;
  int32_t pen = ToInt32(Param(ins, 0));
  if (pen < 0 || pen > 7) pen = 0;
  uint32_t red = static_cast<uint32_t>(ToInt32(Param(ins, 1))) & 0xFF;
  uint32_t green = static_cast<uint32_t>(ToInt32(Param(ins, 2))) & 0xFF;
  uint32_t blue = static_cast<uint32_t>(ToInt32(Param(ins, 3))) & 0xFF;
  state->loadOptions.penColors[pen] = red | green << 8 | blue << 16;
  return 1;
}

// RO is recorded only; the drawing is not rotated.
int HandleRO(PclInterpreter* state, const HpglInstruction* ins) {
  state->hpgl.rotation = ParamCount(ins) >= 1 ? Param(ins, 0) : 0;
  return 1;
}
