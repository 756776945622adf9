// RA, RR (filled rectangles), EA, ER (outlined), FT (fill type), TR.
#include <algorithm>
#include <cmath>

#include "host/kernel/Numbers.h"
#include "host/win/Win.h"
#include "hpgl/HpglInternal.h"
#include "pcl/PclInterpreter.h"
#include "raster/AreaFill.h"
#include "raster/Raster.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace

// RA / RR / EA / ER x,y: from the current position to the opposite corner,
// given absolutely (RA, EA) or relative to the position (RR, ER). Parameters
// past the first two are ignored; in polygon mode the instruction is.
int HandleRectangle(PclInterpreter* state, const HpglInstruction* ins, int relative,
                    int edgeOnly) {
  HpglState& hpgl = state->hpgl;
  if (ParamCount(ins) < 2 || InPolygonMode(state)) return 1;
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
  if (state->plotJob) {
    // A white table pen would leave the outline invisible: draw it black.
    const uint32_t colour = SelectedPenTableColor(state);
    rect.pen.color = colour == kWhite ? 0 : colour;
  }
  rect.corner = HpglPoint(hpgl.penPosition.x, hpgl.penPosition.y);
  rect.opposite = corner;
  result = TransformHpglPoints(state, &rect.corner, 1);
  if (result == 1) result = TransformHpglPoints(state, &rect.opposite, 1);
  if (result != 1) return result;
  return AddHpglObject(state, kKindRectangle, &rect);
}

// FT [type[,option[,angle]]]: 1, 2 (and FT alone) solid; 3, 4 hatched;
// 10 a shade of the pen's colour (option: percent; none 0 %, above 100 no
// fill); 11 the RF pattern `option`; 21 a PCL shading level; 22 a PCL user
// pattern; anything else no fill. Solid, hatched and shaded fills take the
// selected pen's colour when they are drawn.
int HandleFT(PclInterpreter* state, const HpglInstruction* ins) {
  HpglState& hpgl = state->hpgl;
  const int count = ParamCount(ins);
  const int32_t type = count == 0 ? 1 : count <= 3 ? ToInt32(Param(ins, 0)) : 0;
  const int32_t option = count >= 2 ? ToInt32(Param(ins, 1)) : 0;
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
      hpgl.style.hatchSpacing = 0;
      // A spacing (current units; 0 for 1 % of the P1-P2 diagonal) or an
      // angle gives lines as plotters draw them; without, the library's.
      if (count >= 2) {
        const double spacing = Param(ins, 1) > 0 ? ScaleHpglLength(state, Param(ins, 1)) : 0;
        const double angle = count >= 3 ? Param(ins, 2) : 0;
        hpgl.style.hatchSpacing = std::isfinite(spacing) && spacing > 0 ? spacing : HpglDiagonalDots(state) / 100;
        hpgl.style.hatchAngle = std::isfinite(angle) ? std::fmod(angle, 360) : 0;
      }
      return 1;
    case 10:
    case 21: {
      const double level = count >= 2 && std::isfinite(Param(ins, 1)) ? Param(ins, 1) : 0;
      if (level > 100 && type == 10) {
        hpgl.fillKind = kBrushHollow;
        return 1;
      }
      hpgl.fillKind = kBrushSolid;
      hpgl.fillFromPen = 1;
      hpgl.style.shadeWhite =
          type == 10 ? 1 - std::clamp(level, 0.0, 100.0) / 100 : 1 - ShadingBlackShare(option);
      return 1;
    }
    case 11:
      return SetRasterFill(state, count >= 2 ? option : 0, count >= 3 && ToInt32(Param(ins, 2)) == 1);
    case 22: {
      // Without an identifier there is no pattern to look up.
      if (count < 2) return 1;
      uint32_t brush[3] = {static_cast<uint32_t>(hpgl.fillKind), hpgl.fillColor, hpgl.fillHatch};
      int result = MakeUserPatternBrush(state, option, brush);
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
