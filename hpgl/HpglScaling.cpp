// Scaling (SC, IP, IR) and the transform from plotter or user units to dots.
//
// Without SC, 3.386 plotter units make one dot. In a plain plot file SC maps
// user units onto P1-P2 as the plotter does: anisotropic (type 0), isotropic
// with the picture placed by its left and bottom percentages (type 1), or by
// point factors from P1 (type 2); RO then turns the result. Inside PCL the
// user-unit mapping is a pure scale about the origin: a P1-P2 distance of
// 8128 x 10160 plotter units (8 x 10 inches) spans the whole page.
#include <algorithm>
#include <cmath>

#include "host/kernel/Numbers.h"
#include "hpgl/HpglInternal.h"
#include "pcl/CoreInternal.h"
#include "pcl/PclInterpreter.h"

namespace {

constexpr double kPerFullWidth = 0.00012303149606299212;   // 1 / 8128
constexpr double kPerFullHeight = 0.0000984251968503937;   // 1 / 10160
// Transformed values are kept finite and within a range every later integer
// conversion can hold: hostile coordinates must not become inf or NaN.
constexpr double kMaxDots = 1e9;

double Bounded(double value) {
  if (std::isnan(value)) return 0;
  if (value > kMaxDots) return kMaxDots;
  if (value < -kMaxDots) return -kMaxDots;
  return value;
}

bool UserMappingOn(const HpglState& hpgl) { return hpgl.scalingOn && hpgl.scaleType != 2; }

// x' = a x + b y + c, y' = d x + e y + f, in dots.
struct Affine {
  double a, b, c, d, e, f;
};

// A plain plot file whose points go through P1-P2 or a rotation; the rest
// keep the plain division by the unit factors.
bool PlotterGeometry(const PclInterpreter* state) {
  const HpglState& hpgl = state->hpgl;
  return !IsEmbeddedHpgl(state) && (hpgl.scalingOn || hpgl.rotation != 0);
}

// SC's mapping of user units onto plotter units, one axis: the scale and the
// plotter position of user 0. A P1-P2 span of 0 stands for the page.
void MapAxis(double minimum, double maximum, double p1, double p2, double pageUnits,
             double* scale, double* origin) {
  const double span = p2 != p1 ? p2 - p1 : pageUnits;
  *scale = span / (maximum - minimum);
  *origin = p1 - minimum * *scale;
}

Affine PlotterAffine(const PclInterpreter* state) {
  const HpglState& hpgl = state->hpgl;
  double sx = 1, ox = 0, sy = 1, oy = 0;
  if (hpgl.scalingOn) {
    const double pageX = state->pageWidthDots * kPlotterUnitsPerDot;
    const double pageY = state->pageHeightDots * kPlotterUnitsPerDot;
    if (hpgl.scaleType == 2) {
      // Point factors: plotter units per user unit, user minimum at P1.
      sx = hpgl.scaleMax.x;
      sy = hpgl.scaleMax.y;
      ox = hpgl.scaleP1.x - hpgl.scaleMin.x * sx;
      oy = hpgl.scaleP1.y - hpgl.scaleMin.y * sy;
    } else {
      MapAxis(hpgl.scaleMin.x, hpgl.scaleMax.x, hpgl.scaleP1.x, hpgl.scaleP2.x, pageX, &sx, &ox);
      MapAxis(hpgl.scaleMin.y, hpgl.scaleMax.y, hpgl.scaleP1.y, hpgl.scaleP2.y, pageY, &sy, &oy);
      if (hpgl.scaleType == 1) {
        // Isotropic: the smaller scale on both axes, the room left over
        // shared out by the left and bottom percentages.
        const double unit = std::fmin(std::fabs(sx), std::fabs(sy));
        const double spareX = (sx - std::copysign(unit, sx)) * (hpgl.scaleMax.x - hpgl.scaleMin.x);
        const double spareY = (sy - std::copysign(unit, sy)) * (hpgl.scaleMax.y - hpgl.scaleMin.y);
        sx = std::copysign(unit, sx);
        sy = std::copysign(unit, sy);
        ox = hpgl.scaleP1.x + spareX * hpgl.scaleLeft * 0.01 - hpgl.scaleMin.x * sx;
        oy = hpgl.scaleP1.y + spareY * hpgl.scaleBottom * 0.01 - hpgl.scaleMin.y * sy;
      }
    }
  }
  // The rotation of the plotter-unit system, then dots.
  const PointRecord origin = RotateToPaper(hpgl, HpglPoint(0, 0));
  const PointRecord unitX = RotateToPaper(hpgl, HpglPoint(1, 0));
  const PointRecord unitY = RotateToPaper(hpgl, HpglPoint(0, 1));
  const double rxx = unitX.x - origin.x, rxy = unitX.y - origin.y;
  const double ryx = unitY.x - origin.x, ryy = unitY.y - origin.y;
  const double k = 1 / kPlotterUnitsPerDot;
  Affine m;
  m.a = k * rxx * sx;
  m.b = k * ryx * sy;
  m.c = k * (origin.x + rxx * ox + ryx * oy) + state->frameAnchorX;
  m.d = k * rxy * sx;
  m.e = k * ryy * sy;
  m.f = k * (origin.y + rxy * ox + ryy * oy);
  return m;
}

// What plotter units land on, per axis: the dots that user units span by
// default, the share of that per plotter unit, and the plot size's scale on
// plotter units. A plain plot has the page; a plot inside PCL its picture
// frame, with its plot size scaled onto it.
struct Axis {
  double dots;
  double perFull;
  double plotScale;
};

Axis AxisOf(const PclInterpreter* state, bool horizontal) {
  if (!IsEmbeddedHpgl(state))
    return horizontal ? Axis{state->pageWidthDots, kPerFullWidth, 1}
                      : Axis{state->pageHeightDots, kPerFullHeight, 1};
  const PictureFrame frame = PictureFrameOf(state);
  const double dots = horizontal ? frame.width : frame.height;
  const double plot = horizontal ? frame.plotWidth : frame.plotHeight;
  if (dots <= 0 || plot <= 0) return {dots, 0, 1};
  return {dots, 1 / plot, dots * kPlotterUnitsPerDot / plot};
}

double ScaleX(const PclInterpreter* state, double x) {
  const HpglState& hpgl = state->hpgl;
  const Axis axis = AxisOf(state, true);
  if (!UserMappingOn(hpgl)) return x / hpgl.unitsPerDotX * axis.plotScale;
  double scaled = axis.dots * x / (hpgl.scaleMax.x - hpgl.scaleMin.x);
  double span = hpgl.scaleP2.x - hpgl.scaleP1.x;
  if (span != 0) scaled = scaled * span * axis.perFull;
  return scaled;
}

// The y scale without the flip.
double ScaleYLinear(const PclInterpreter* state, double y) {
  const HpglState& hpgl = state->hpgl;
  const Axis axis = AxisOf(state, false);
  if (!UserMappingOn(hpgl)) return y / hpgl.unitsPerDotY * axis.plotScale;
  double range = hpgl.scaleMax.y - hpgl.scaleMin.y;
  if (IsEmbeddedHpgl(state)) range = std::fabs(range);
  double scaled = axis.dots * y / range;
  double span = hpgl.scaleP2.y - hpgl.scaleP1.y;
  if (span != 0) scaled = scaled * span * axis.perFull;
  return scaled;
}

bool Flipped(const PclInterpreter* state) {
  return IsEmbeddedHpgl(state) && state->hpgl.flipY;
}

// Drawing y (up) of the y origin: a plain plot's page bottom; inside PCL
// the picture frame's bottom, or its top when the y axis runs down.
double OriginY(const PclInterpreter* state) {
  if (!IsEmbeddedHpgl(state)) return 0;
  const PictureFrame frame = PictureFrameOf(state);
  return state->pageHeightDots - frame.top - (Flipped(state) ? 0 : frame.height);
}

double OriginX(const PclInterpreter* state) {
  return IsEmbeddedHpgl(state) ? PictureFrameOf(state).left : state->frameAnchorX;
}

double ScaleY(const PclInterpreter* state, double y) {
  const double scaled = ScaleYLinear(state, y);
  if (!IsEmbeddedHpgl(state)) return scaled;
  return Flipped(state) ? OriginY(state) - scaled : OriginY(state) + scaled;
}

// Ranges that are both 0 read as 0 to 1; an empty range is an error.
int CheckRanges(HpglState& hpgl) {
  if (hpgl.scaleMax.x == 0 && hpgl.scaleMin.x == 0) hpgl.scaleMax.x = 1;
  if (hpgl.scaleMax.y == 0 && hpgl.scaleMin.y == 0) hpgl.scaleMax.y = 1;
  if (hpgl.scaleMax.x - hpgl.scaleMin.x == 0 || hpgl.scaleMax.y - hpgl.scaleMin.y == 0)
    return kRefused;
  return 1;
}

void SetUnitFactors(HpglState& hpgl, double x, double y) {
  hpgl.unitsPerDotX = x;
  hpgl.unitsPerDotY = y;
}

}  // namespace

int TransformHpglPoints(PclInterpreter* state, PointRecord* points, int32_t count) {
  int result = CheckRanges(state->hpgl);
  if (result != 1) return result;
  if (PlotterGeometry(state)) {
    const Affine m = PlotterAffine(state);
    for (int32_t i = 0; i < count; ++i) {
      const double x = points[i].x, y = points[i].y;
      points[i].x = Bounded(m.a * x + m.b * y + m.c);
      points[i].y = Bounded(m.d * x + m.e * y + m.f);
    }
    return 1;
  }
  for (int32_t i = 0; i < count; ++i) {
    points[i].x = Bounded(ScaleX(state, points[i].x) + OriginX(state));
    points[i].y = Bounded(ScaleY(state, points[i].y));
  }
  return 1;
}

int UntransformHpglPoint(PclInterpreter* state, double x, double y, PointRecord* point) {
  int result = CheckRanges(state->hpgl);
  if (result != 1) return result;
  if (PlotterGeometry(state)) {
    const Affine m = PlotterAffine(state);
    const double determinant = m.a * m.e - m.b * m.d;
    const double u = (m.e * (x - m.c) - m.b * (y - m.f)) / determinant;
    const double v = (m.a * (y - m.f) - m.d * (x - m.c)) / determinant;
    if (!std::isfinite(u) || !std::isfinite(v)) return kRefused;
    *point = HpglPoint(u, v);
    return 1;
  }
  // The transform is linear in each axis: invert its slope and offset.
  const double slopeX = ScaleX(state, 1), slopeY = ScaleYLinear(state, 1);
  y = Flipped(state) ? OriginY(state) - y : y - OriginY(state);
  const double u = (x - OriginX(state)) / slopeX, v = y / slopeY;
  if (!std::isfinite(u) || !std::isfinite(v)) return kRefused;
  *point = HpglPoint(u, v);
  return 1;
}

// The length of a user-unit step along x, in dots.
double PlotterScale(const PclInterpreter* state) {
  const Affine m = PlotterAffine(state);
  return std::hypot(m.a, m.d);
}

double ScaleHpglLength(PclInterpreter* state, double length) {
  if (PlotterGeometry(state)) return Bounded(length * PlotterScale(state));
  return Bounded(ScaleX(state, length));
}

double UnscaleHpglWidth(PclInterpreter* state, double width) {
  const HpglState& hpgl = state->hpgl;
  if (PlotterGeometry(state)) {
    const double result = width / PlotterScale(state);
    return std::isfinite(result) ? result : 0;
  }
  const Axis axis = AxisOf(state, true);
  if (!UserMappingOn(hpgl)) {
    const double result = width * hpgl.unitsPerDotX / axis.plotScale;
    return std::isfinite(result) ? result : 0;
  }
  double span = hpgl.scaleP2.x - hpgl.scaleP1.x;
  if (span != 0) width = width / (span * axis.perFull);
  if (axis.dots == 0) return 0;
  double result = width * (hpgl.scaleMax.x - hpgl.scaleMin.x) / axis.dots;
  return std::isfinite(result) ? result : 0;
}

// SC xmin,xmax,ymin,ymax[,type]: user units (type 0 or 1), point factors
// (type 2), or back to plotter units (fewer than four parameters).
static int SetScale(PclInterpreter* state, const HpglInstruction* ins) {
  HpglState& hpgl = state->hpgl;
  int count = ParamCount(ins);
  if (count < 4) {
    hpgl.scalingOn = false;
    hpgl.scaleType = 2;
    SetUnitFactors(hpgl, kPlotterUnitsPerDot, kPlotterUnitsPerDot);
    return 1;
  }
  double xmin = Param(ins, 0), xmax = Param(ins, 1);
  double ymin = Param(ins, 2), ymax = Param(ins, 3);
  hpgl.scaleMin = HpglPoint(xmin, ymin);
  hpgl.scaleMax = HpglPoint(xmax, ymax);
  if (count == 4) {
    // User units may be fractions: only an empty range turns scaling off.
    if (xmin != xmax && ymin != ymax) {
      hpgl.scalingOn = true;
      hpgl.scaleType = 0;
      SetUnitFactors(hpgl, 1.0, 1.0);
    } else {
      hpgl.scalingOn = false;
      hpgl.scaleType = 2;
      SetUnitFactors(hpgl, kPlotterUnitsPerDot, kPlotterUnitsPerDot);
    }
    hpgl.flipY = ymax < 0 || ymin > ymax;
    return 1;
  }
  int32_t type = ToInt32(Param(ins, 4));
  hpgl.scaleType = type;
  hpgl.scaleLeft = count >= 6 ? std::clamp(Param(ins, 5), 0.0, 100.0) : 50;
  hpgl.scaleBottom = count >= 7 ? std::clamp(Param(ins, 6), 0.0, 100.0) : 50;
  if (type == 2)
    hpgl.scalingOn = !(xmax == 0 || ymax == 0);
  else
    hpgl.scalingOn = !(xmin == xmax || ymin == ymax);
  if (!hpgl.scalingOn) {
    SetUnitFactors(hpgl, kPlotterUnitsPerDot, kPlotterUnitsPerDot);
  } else if (type == 2) {
    hpgl.flipY = ymax < 0;
    SetUnitFactors(hpgl, kPlotterUnitsPerDot / std::fabs(xmax), kPlotterUnitsPerDot / std::fabs(ymax));
  } else {
    hpgl.flipY = ymin > ymax;
    SetUnitFactors(hpgl, 1.0, 1.0);
  }
  return 1;
}

// IP p1x,p1y[,p2x,p2y]; alone it restores P1 (0, 0), P2 (400, 400).
static int SetInputPoints(PclInterpreter* state, const HpglInstruction* ins) {
  HpglState& hpgl = state->hpgl;
  int count = ParamCount(ins);
  hpgl.pointsFromPlotSize = false;
  if (count < 2) {
    hpgl.scaleP1 = HpglPoint(0, 0);
    hpgl.scaleP2 = HpglPoint(400, 400);
    hpgl.scaleMin.x = 0;
    hpgl.scaleMin.y = 0;
    ApplyPlotSizeDefaults(state);
    return 1;
  }
  hpgl.scaleP1 = HpglPoint(Param(ins, 0), Param(ins, 1));
  if (count >= 4) hpgl.scaleP2 = HpglPoint(Param(ins, 2), Param(ins, 3));
  return 1;
}

// IR: P1 and P2 as percentages of the picture frame (its size as PCL gave it).
static int SetInputPointsInFrame(PclInterpreter* state, const HpglInstruction* ins) {
  HpglState& hpgl = state->hpgl;
  const double width = state->frameWidth, height = state->frameHeight;
  int count = ParamCount(ins);
  hpgl.pointsFromPlotSize = false;
  if (count < 2) {
    hpgl.scaleP1 = HpglPoint(0, 0);
    hpgl.scaleP2 = HpglPoint(width, height);
    return 1;
  }
  double spanX = hpgl.scaleP2.x - hpgl.scaleP1.x;
  double spanY = hpgl.scaleP2.y - hpgl.scaleP1.y;
  hpgl.scaleP1 = HpglPoint(width * Param(ins, 0) * 0.01, height * Param(ins, 1) * 0.01);
  if (count >= 4)
    hpgl.scaleP2 = HpglPoint(width * Param(ins, 2) * 0.01, height * Param(ins, 3) * 0.01);
  else
    hpgl.scaleP2 = HpglPoint(hpgl.scaleP1.x + spanX, hpgl.scaleP1.y + spanY);
  return 1;
}

// A change of scaling leaves the pen where it stands on the page: its
// position is expressed anew in the new units.
static int KeepingPenInPlace(PclInterpreter* state, const HpglInstruction* ins,
                             int (*change)(PclInterpreter*, const HpglInstruction*)) {
  HpglState& hpgl = state->hpgl;
  PointRecord place = HpglPoint(hpgl.penPosition.x, hpgl.penPosition.y);
  const bool placed = TransformHpglPoints(state, &place, 1) == 1;
  int result = change(state, ins);
  // A position the new units cannot express keeps its old value.
  if (placed) (void)UntransformHpglPoint(state, place.x, place.y, &hpgl.penPosition);
  return result;
}

int HandleSC(PclInterpreter* state, const HpglInstruction* ins) {
  return KeepingPenInPlace(state, ins, SetScale);
}

int HandleIP(PclInterpreter* state, const HpglInstruction* ins) {
  return KeepingPenInPlace(state, ins, SetInputPoints);
}

int HandleIR(PclInterpreter* state, const HpglInstruction* ins) {
  return KeepingPenInPlace(state, ins, SetInputPointsInFrame);
}

// A PCL position has y down the page, in the print direction's frame;
// drawing y is page height - y.
void PenPositionFromCursor(PclInterpreter* state) {
  PointRecord position;
  const PagePlace place = PlaceOnPage(state, state->cursorX, state->cursorY);
  if (UntransformHpglPoint(state, place.x, state->pageHeightDots - place.y, &position) == 1)
    state->hpgl.penPosition = position;
}

void CursorFromPenPosition(PclInterpreter* state) {
  PointRecord dots = HpglPoint(state->hpgl.penPosition.x, state->hpgl.penPosition.y);
  if (TransformHpglPoints(state, &dots, 1) != 1) return;
  const PagePlace place = PlaceInFrame(state, dots.x, state->pageHeightDots - dots.y);
  state->cursorX = place.x;
  state->cursorY = place.y;
}

PictureFrame PictureFrameOf(const PclInterpreter* state) {
  PictureFrame frame;
  frame.width = state->frameWidth > 0 ? state->frameWidth * 300 / 720
                                      : state->pageWidthDots - 2 * DefaultLeftOffset(state);
  frame.height = state->frameHeight > 0 ? state->frameHeight * 300 / 720
                                        : state->pageHeightDots - kDefaultFrameMargins;
  frame.left = state->frameAnchored ? state->frameAnchorX : state->leftOffset;
  frame.top = state->frameAnchored ? state->frameAnchorY : kDefaultTopMargin + state->topOffset;
  frame.plotWidth = state->plotWidth > 0 ? state->plotWidth : frame.width * kPlotterUnitsPerDot;
  frame.plotHeight = state->plotHeight > 0 ? state->plotHeight : frame.height * kPlotterUnitsPerDot;
  return frame;
}
