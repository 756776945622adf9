// Instructions that only change state: IN, DF, PG, SP, PC, PW, WU.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/kernel/Numbers.h"
#include "hpgl/Hpgl.h"
#include "hpgl/HpglInternal.h"
#include "pcl/PclInterpreter.h"

namespace {

void ApplyEntryDefaults(PclInterpreter* state, ResetKind kind) {
  HpglState& hpgl = state->hpgl;
  hpgl.penDown = false;
  hpgl.selectedPen = 1;
  hpgl.penWidth = 1;
  std::memset(hpgl.penWidths, 0, sizeof hpgl.penWidths);
  hpgl.widthRelative = false;
  hpgl.penColor = 0;
  for (int k = 0; k < 3; ++k) {
    hpgl.colourRange[2 * k] = 0;
    hpgl.colourRange[2 * k + 1] = 255;
  }
  // The default fill type is solid in the selected pen.
  ReleaseHpglFill(state->hpgl);
  hpgl.fillKind = kBrushSolid;
  hpgl.fillColor = 0xFFFFFF;
  hpgl.fillFromPen = true;
  ClearPolygon(state);
  if (hpgl.labelCharWidth == 0) hpgl.labelCharWidth = 40;
  if (hpgl.labelCharHeight == 0) hpgl.labelCharHeight = 40;
  if (!IsEmbeddedHpgl(state)) return;
  // Inside PCL, IN puts the pen at the origin; ESC % 1 B puts it where the
  // PCL cursor stands (producers place shapes so), ESC % 0 B leaves it
  // where the last plot left it.
  if (kind == ResetKind::kHpglIN)
    hpgl.penPosition = HpglPoint(0, 0);
  else if (state->hpgl.entryMode == 1)
    PenPositionFromCursor(state);
}

void ApplyDF(PclInterpreter* state) {
  HpglState& hpgl = state->hpgl;
  hpgl.penStyle = kPenSolid;
  hpgl.penWidth = 1;
  hpgl.penReserved = 0;
  hpgl.penColor = 0;
  ReleaseHpglFill(state->hpgl);
  hpgl.fillKind = kBrushSolid;
  hpgl.fillColor = 0;
  hpgl.fillHatch = 0;
  hpgl.fillFromPen = true;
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
      hpgl.penPosition = HpglPoint(0, 0);
      hpgl.returnSaved = false;
      break;
    case ResetKind::kHpglEntry:
      ApplyEntryDefaults(state, kind);
      if (!state->hpgl.entered) ResetHpglLines(state);
      break;
    case ResetKind::kHpglIN:
      // IN keeps the line type (as DF does not).
      ApplyEntryDefaults(state, kind);
      hpgl.labelTerminator = kEtx;
      ResetLabelDefaults(state);
      hpgl.windowOn = false;
      hpgl.rasterOp = 0;
      hpgl.rotation = 0;
      if (hpgl.pointsFromPlotSize) ApplyPlotSizeDefaults(state);
      break;
    case ResetKind::kHpglDF:
      ApplyDF(state);
      ResetLabelDefaults(state);
      ResetHpglLines(state);
      ReleaseRasterFills(state);
      hpgl.windowOn = false;
      hpgl.rasterOp = 0;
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

// PG ends a page of a plain plot file; inside PCL (or behind PJL) the page is PCL's.
int HandlePG(PclInterpreter* state) {
  if (state->plotJob && !state->viaPjl) state->hpgl.pageDone = true;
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

// PC pen,red,green,blue: in a plain plot file changes the host's pen table
// when the host's options block allows it (PC pen alone gives that pen back
// the host's colour, PC alone every pen); inside PCL the palette.
int HandlePC(PclInterpreter* state, const HpglInstruction* ins) {
  if (IsEmbeddedHpgl(state)) return SetEmbeddedPenColour(state, ins);
  const LoadOptionsBlock& options = state->loadOptions;
  const int count = ParamCount(ins);
  if (options.blockSize < 72 || !state->plotJob || options.flag == 0 ||
      (count != 0 && count != 1 && count != 4))
    return 1;
  uint32_t* pens = state->loadOptions.penColors;
  if (count == 0) {
    std::memcpy(pens, state->hostPenColors, sizeof(state->hostPenColors));
    return 1;
  }
  int32_t pen = ToInt32(Param(ins, 0));
  if (pen < 0 || pen > 7) pen = 0;
  if (count == 1) {
    pens[pen] = state->hostPenColors[pen];
    return 1;
  }
  uint32_t red = static_cast<uint32_t>(ToInt32(PenComponent(state, 0, Param(ins, 1)))) & 0xFF;
  uint32_t green = static_cast<uint32_t>(ToInt32(PenComponent(state, 1, Param(ins, 2)))) & 0xFF;
  uint32_t blue = static_cast<uint32_t>(ToInt32(PenComponent(state, 2, Param(ins, 3)))) & 0xFF;
  pens[pen] = red | green << 8 | blue << 16;
  return 1;
}

// WU [type]: PW widths in millimetres (0, the default) or in percent of the
// P1-P2 diagonal (1).
int HandleWU(PclInterpreter* state, const HpglInstruction* ins) {
  state->hpgl.widthRelative = ParamCount(ins) >= 1 && ToInt32(Param(ins, 0)) == 1;
  return 1;
}

// PW [width[,pen]]: the width of one pen, or of all pens without a pen
// number; no width is the default 0.35 mm. Widths are kept in drawing units
// (at least the thinnest line, at most a page).
int HandlePW(PclInterpreter* state, const HpglInstruction* ins) {
  HpglState& hpgl = state->hpgl;
  const int count = ParamCount(ins);
  constexpr double kDefaultMm = 0.35, kDotsPerMm = 300 / 25.4, kMaxDots = 10000;
  double dots = kDefaultMm * kDotsPerMm;
  if (count >= 1) {
    const double width = Param(ins, 0);
    if (!std::isfinite(width) || width < 0) return 1;
    if (hpgl.widthRelative) {
      dots = width / 100 * HpglDiagonalDots(state);
    } else {
      dots = width * kDotsPerMm;
    }
  }
  const int32_t units = static_cast<int32_t>(std::clamp(std::lround(std::fmin(dots, kMaxDots)), 1L, 10000L));
  if (count >= 2) {
    const int32_t pen = ToInt32(Param(ins, 1));
    if (pen >= 0 && pen <= 7) hpgl.penWidths[pen] = units;
    return 1;
  }
  for (int32_t& width : hpgl.penWidths) width = units;
  return 1;
}

// MC [mode[,opcode]]: merge control. MC0 (MC alone) paints over; MC1 combines
// what is drawn with what the page holds by the raster operation `opcode`
// (168 when left out: texture AND destination, so overlapping colours mix
// as inks do). Other modes and opcodes outside 0-255 are ignored. An opcode
// that gives the texture alone paints over.
int HandleMC(PclInterpreter* state, const HpglInstruction* ins) {
  HpglState& hpgl = state->hpgl;
  const int count = ParamCount(ins);
  const double mode = count >= 1 ? Param(ins, 0) : 0;
  if (mode == 0) {
    hpgl.rasterOp = 0;
    return 1;
  }
  const double opcode = count >= 2 ? Param(ins, 1) : 168;
  if (mode != 1 || !(opcode >= 0 && opcode <= 255)) return 1;
  const uint16_t code = static_cast<uint16_t>(std::lround(opcode));
  hpgl.rasterOp = (code & 0x33) == 0x30 ? 0 : static_cast<uint16_t>(kRasterOpSet | code);
  return 1;
}
