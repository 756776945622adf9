// RA, RR (filled rectangles), EA, ER (outlined), FT (fill type), TR.
#include "host/kernel/Numbers.h"
#include "host/win/Win.h"
#include "hpgl/HpglInternal.h"
#include "pcl/PclInterpreter.h"
#include "raster/AreaFill.h"
#include "raster/Raster.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// FT 10 shading level (percent) to a grey; above 100 no fill.
void SetShading(HpglState& hpgl, int32_t level) {
  if (level > 100) {
    hpgl.fillKind = kBrushHollow;
    return;
  }
  hpgl.fillKind = kBrushSolid;
  if (level <= 20) hpgl.fillColor = 0xFFFFFF;
  else if (level <= 40) hpgl.fillColor = 0xC0C0C0;
  else if (level <= 60) hpgl.fillColor = 0x808080;
  else if (level <= 80) hpgl.fillColor = 0x404040;
  else hpgl.fillColor = 0x000000;
}

}  // namespace

// RA / RR / EA / ER x,y: from the current position to the opposite corner,
// given absolutely (RA, EA) or relative to the position (RR, ER).
int HandleRectangle(PclInterpreter* state, const HpglInstruction* ins, int relative,
                    int edgeOnly) {
  HpglState& hpgl = state->hpgl;
  if (ParamCount(ins) != 2) return 1;
  PointRecord corner = HpglPoint(Param(ins, 0), Param(ins, 1));
  if (relative) {
    corner.x += hpgl.penPosition.x;
    corner.y += hpgl.penPosition.y;
  }
  bool wanted = false;
  int result = BeginHpglObject(state, &wanted);
  if (result != 1 || !wanted) return result;
  RectangleObject rect;
  result = PrepareHpglRecord(&rect, sizeof rect, kKindRectangle);
  if (result < 1) return result;
  SetHpglPen(state, &rect.pen);
  SetHpglBrush(state, &rect.brush);
  if (edgeOnly) {
    rect.brush.style = kBrushHollow;
    rect.brush.color = 0;
    rect.brush.hatch = 0;
  }
  if (state->plainHpglFile) {
    // A white table pen would leave the outline invisible: draw it black.
    const uint32_t colour = SelectedPenTableColor(state);
    rect.pen.color = colour == kWhite ? 0 : colour;
    rect.brush.color = colour;
  }
  rect.corner = HpglPoint(hpgl.penPosition.x, hpgl.penPosition.y);
  rect.opposite = corner;
  result = TransformHpglPoints(state, &rect.corner, 1);
  if (result == 1) result = TransformHpglPoints(state, &rect.opposite, 1);
  if (result != 1) return result;
  return AddHpglObject(state, kKindRectangle, &rect, nullptr);
}

// FT type[,option[,angle]]: 1, 2 solid; 3, 4 hatched; 10 shading; 22 a PCL
// user pattern; anything else no fill.
int HandleFT(PclInterpreter* state, const HpglInstruction* ins) {
  HpglState& hpgl = state->hpgl;
  const int count = ParamCount(ins);
  const int32_t type = count >= 1 && count <= 3 ? ToInt32(Param(ins, 0)) : 0;
  // The bitmaps of the PCL pattern and of the fill go whenever a fill is chosen.
  ReleasePatternBitmaps(state);
  hpgl.fillFromPen = type >= 1 && type <= 4;
  switch (type) {
    case 1:
    case 2:
      hpgl.fillKind = kBrushSolid;
      return 1;
    case 3:
    case 4:
      hpgl.fillKind = kBrushHatched;
      hpgl.fillHatch = type == 3 ? kHatchBackwardDiagonal : kHatchCross;
      return 1;
    case 10:
      // A missing level reads as 0 % (white).
      SetShading(hpgl, count >= 2 ? ToInt32(Param(ins, 1)) : 0);
      return 1;
    case 22: {
      // Without an identifier there is no pattern to look up.
      if (count < 2) return 1;
      uint32_t brush[3] = {static_cast<uint32_t>(hpgl.fillKind), hpgl.fillColor, hpgl.fillHatch};
      int result = MakeUserPatternBrush(state, ToInt32(Param(ins, 1)), brush);
      hpgl.fillKind = static_cast<int32_t>(brush[0]);
      hpgl.fillColor = brush[1];
      hpgl.fillHatch = brush[2];
      return result;
    }
    default:
      hpgl.fillKind = kBrushHollow;
      return 1;
  }
}

// TR [mode]: transparent (none or 1) gives a white fill colour, opaque black.
int HandleTR(PclInterpreter* state, const HpglInstruction* ins) {
  const bool transparent = ParamCount(ins) == 0 || ToInt32(Param(ins, 0)) == 1;
  state->hpgl.fillColor = transparent ? 0xFFFFFF : 0;
  return 1;
}
