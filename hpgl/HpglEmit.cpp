// Steps every HP-GL/2 drawing instruction shares when it makes an object.
#include <cmath>
#include <cstring>

#include "hpgl/HpglInternal.h"
#include "pcl/PageSink.h"
#include "pcl/PclInterpreter.h"

// Supplies the steps that drawing handlers go through to turn an instruction into a library
// object. A handler asks whether the page wants the object, clears a record, fills its pen and
// brush from the current HP-GL/2 state, and then adds it. Colours can come from the fill or pen
// state, the pen table of the load options or the PCL palette, and the palette wins where it is in
// use.
int IsEmbeddedHpgl(const PclInterpreter* state) { return !state->plotJob; }

// Callers must test both outputs: a refused object also returns 1, with `wanted` false and no
// layer ensured.
int BeginHpglObject(PclInterpreter* state, bool* wanted) {
  *wanted = OfferToPage(state);
  return *wanted ? EnsurePclLayer(state) : 1;
}

int PrepareHpglRecord(void* record, int32_t size, int32_t kind) {
  std::memset(record, 0, static_cast<size_t>(size));
  int result = VecInitObject(record);
  auto* header = static_cast<ObjectHeader*>(record);
  // Set after VecInitObject, which clears the header and would wipe both fields.
  header->size = size;
  header->kind = kind;
  return result;
}

void SetHpglPen(const PclInterpreter* state, PenRecord* pen) {
  std::memset(pen, 0, sizeof(PenRecord));
  pen->size = sizeof(PenRecord);
  pen->style = state->hpgl.penStyle;
  // The mask keeps the index within 0 to 7, so pen 9 uses entry 1; an entry of 0 or less falls
  // back to the common width.
  const int32_t set = state->hpgl.penWidths[state->hpgl.selectedPen & 7];
  pen->width = set > 0 ? set : state->hpgl.penWidth;
  pen->reserved = state->hpgl.penReserved;
  pen->color = state->hpgl.penColor;
  pen->rasterOp = state->hpgl.rasterOp;
  SetHpglLineStyle(state, pen);
  // Inside PCL pen 0 is the white pen: producers draw with it what must not
  // show (measuring passes for labels).
  if (IsEmbeddedHpgl(state) && state->hpgl.selectedPen == 0) pen->color = 0xFFFFFF;
  // Comes last so that the palette also overrides the white of pen 0.
  if (UsesPclPalette(state)) pen->color = PclPaletteColour(state, state->hpgl.selectedPen);
}

void SetHpglBrush(const PclInterpreter* state, BrushRecord* brush) {
  std::memset(brush, 0, sizeof(BrushRecord));
  brush->size = sizeof(BrushRecord);
  brush->style = state->hpgl.fillKind;
  brush->color = state->hpgl.fillFromPen ? HpglPenColor(state) : state->hpgl.fillColor;
  brush->hatch = state->hpgl.fillHatch;
  brush->rasterOp = state->hpgl.rasterOp;
  // Solid fills take the pen's colour from the palette.
  if (UsesPclPalette(state) && brush->style == kBrushSolid)
    brush->color = PclPaletteColour(state, state->hpgl.selectedPen);
  const HpglStyleState& style = state->hpgl.style;
  // Hatch lines are as wide as the current pen, hence the temporary pen record.
  if (brush->style == kBrushHatched && style.hatchSpacing > 0) {
    PenRecord pen;
    SetHpglPen(state, &pen);
    brush->hatchSpacing = static_cast<float>(style.hatchSpacing);
    brush->hatchAngle = static_cast<float>(style.hatchAngle);
    brush->hatchWidth = static_cast<float>(pen.width);
  }
  // Moves each channel towards 255 by the fraction `white`: channel 100 at 0.5 gives 177.5,
  // rounded to 178. It runs after the palette lookup so that palette colours are shaded too.
  const double white = style.shadeWhite;
  if (white > 0 && brush->style == kBrushSolid) {
    uint32_t mixed = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const double channel = (brush->color >> shift) & 0xFF;
      mixed |= static_cast<uint32_t>(std::lround(channel + (255 - channel) * white)) << shift;
    }
    brush->color = mixed;
  }
}

uint32_t HpglPenColor(const PclInterpreter* state) {
  if (state->plotJob) return SelectedPenTableColor(state);
  // Going through SetHpglPen gives embedded plots the same white pen 0 and palette rules as their
  // lines.
  PenRecord pen;
  SetHpglPen(state, &pen);
  return pen.color;
}

uint32_t SelectedPenTableColor(const PclInterpreter* state) {
  if (UsesPclPalette(state)) return PclPaletteColour(state, state->hpgl.selectedPen);
  return state->loadOptions.penColors[state->hpgl.selectedPen & 7];
}

PointRecord HpglPoint(double x, double y) {
  PointRecord point{};
  point.x = x;
  point.y = y;
  return point;
}
