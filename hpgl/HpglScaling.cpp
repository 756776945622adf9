// Scaling (SC, IP, IR) and the transform from plotter or user units to dots.
//
// Without SC, 3.386 plotter units make one dot in a plain plot file; inside
// PCL the plot size (ESC * c # K / L) is scaled onto the picture frame, its
// origin at the frame's lower left corner. SC maps user units onto P1-P2 as
// the plotter does: anisotropic (type 0), isotropic with the picture placed
// by its left and bottom percentages (type 1), or by point factors from P1
// (type 2); RO then turns the result about the paper (the plot size inside
// PCL). P1 = P2 stands for the whole page, or the whole plot size.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/kernel/Numbers.h"
#include "hpgl/HpglInternal.h"
#include "pcl/CoreInternal.h"
#include "pcl/PclInterpreter.h"

namespace {

// Transformed values are kept finite and within a range every later integer
// conversion can hold: hostile coordinates must not become inf or NaN.
constexpr double kMaxDots = 1e9;

double Bounded(double value) {
  if (std::isnan(value)) return 0;
  if (value > kMaxDots) return kMaxDots;
  if (value < -kMaxDots) return -kMaxDots;
  return value;
}

// x' = a x + b y + c, y' = d x + e y + f, in dots.
struct Affine {
  double a, b, c, d, e, f;
};

// Points that go through P1-P2 or a rotation; the rest keep the plain
// division by the unit factors.
bool PlotterGeometry(const PclInterpreter* state) {
  const HpglState& hpgl = state->hpgl;
  return hpgl.scalingOn || hpgl.rotation != 0;
}

// Where unrotated plotter units lie in drawing dots (y up): dots per unit on
// each axis, the dots of their origin, and the span P1 = P2 stands for.
struct Sheet {
  double dotsPerUnitX, dotsPerUnitY;
  double left, bottom;
  double spanX, spanY;
};

// A frame or plot size that is not positive leaves plain plotter units.
double PerUnit(double dots, double units) {
  return dots > 0 && units > 0 ? dots / units : 1 / kPlotterUnitsPerDot;
}

Sheet SheetOf(const PclInterpreter* state) {
  if (!IsEmbeddedHpgl(state)) {
    const double k = 1 / kPlotterUnitsPerDot;
    return {k, k, state->frameAnchorX, 0, state->pageWidthDots * kPlotterUnitsPerDot,
            state->pageHeightDots * kPlotterUnitsPerDot};
  }
  const PictureFrame frame = PictureFrameOf(state);
  return {PerUnit(frame.width, frame.plotWidth), PerUnit(frame.height, frame.plotHeight),
          frame.left, state->pageHeightDots - frame.top - frame.height, frame.plotWidth,
          frame.plotHeight};
}

// SC's mapping of user units onto plotter units, one axis: the scale and the
// plotter position of user 0.
void MapAxis(double minimum, double maximum, double p1, double p2, double fullSpan,
             double* scale, double* origin) {
  const double span = p2 != p1 ? p2 - p1 : fullSpan;
  *scale = span / (maximum - minimum);
  *origin = p1 - minimum * *scale;
}

Affine PlotterAffine(const PclInterpreter* state) {
  const HpglState& hpgl = state->hpgl;
  const Sheet sheet = SheetOf(state);
  double sx = 1, ox = 0, sy = 1, oy = 0;
  if (hpgl.scalingOn) {
    if (hpgl.scaleType == 2) {
      // Point factors: plotter units per user unit, user minimum at P1.
      sx = hpgl.scaleMax.x;
      sy = hpgl.scaleMax.y;
      ox = hpgl.scaleP1.x - hpgl.scaleMin.x * sx;
      oy = hpgl.scaleP1.y - hpgl.scaleMin.y * sy;
    } else {
      MapAxis(hpgl.scaleMin.x, hpgl.scaleMax.x, hpgl.scaleP1.x, hpgl.scaleP2.x, sheet.spanX, &sx, &ox);
      MapAxis(hpgl.scaleMin.y, hpgl.scaleMax.y, hpgl.scaleP1.y, hpgl.scaleP2.y, sheet.spanY, &sy, &oy);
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
  const PointRecord origin = RotateToPaper(state, HpglPoint(0, 0));
  const PointRecord unitX = RotateToPaper(state, HpglPoint(1, 0));
  const PointRecord unitY = RotateToPaper(state, HpglPoint(0, 1));
  const double rxx = unitX.x - origin.x, rxy = unitX.y - origin.y;
  const double ryx = unitY.x - origin.x, ryy = unitY.y - origin.y;
  const double kx = sheet.dotsPerUnitX, ky = sheet.dotsPerUnitY;
  Affine m;
  m.a = kx * rxx * sx;
  m.b = kx * ryx * sy;
  m.c = kx * (origin.x + rxx * ox + ryx * oy) + sheet.left;
  m.d = ky * rxy * sx;
  m.e = ky * ryy * sy;
  m.f = ky * (origin.y + rxy * ox + ryy * oy) + sheet.bottom;
  return m;
}

// Plotter units to dots without SC or RO: a plain plot divides by the unit
// factors; inside PCL the plot size also scales onto the picture frame.
double PlotScale(const PclInterpreter* state, bool horizontal) {
  if (!IsEmbeddedHpgl(state)) return 1;
  const PictureFrame frame = PictureFrameOf(state);
  const double dots = horizontal ? frame.width : frame.height;
  const double plot = horizontal ? frame.plotWidth : frame.plotHeight;
  return dots <= 0 || plot <= 0 ? 1 : dots * kPlotterUnitsPerDot / plot;
}

double ScaleX(const PclInterpreter* state, double x) {
  return x / state->hpgl.unitsPerDotX * PlotScale(state, true);
}

double ScaleY(const PclInterpreter* state, double y) {
  return y / state->hpgl.unitsPerDotY * PlotScale(state, false);
}

// Drawing dots of the plotter-unit origin: a plain plot's page origin, or
// the picture frame's lower left corner inside PCL.
double OriginX(const PclInterpreter* state) {
  return IsEmbeddedHpgl(state) ? PictureFrameOf(state).left : state->frameAnchorX;
}

double OriginY(const PclInterpreter* state) {
  if (!IsEmbeddedHpgl(state)) return 0;
  const PictureFrame frame = PictureFrameOf(state);
  return state->pageHeightDots - frame.top - frame.height;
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
    points[i].y = Bounded(ScaleY(state, points[i].y) + OriginY(state));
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
  const double u = (x - OriginX(state)) / ScaleX(state, 1);
  const double v = (y - OriginY(state)) / ScaleY(state, 1);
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
  const double result = PlotterGeometry(state)
                            ? width / PlotterScale(state)
                            : width * state->hpgl.unitsPerDotX / PlotScale(state, true);
  return std::isfinite(result) ? result : 0;
}

bool HpglMirrored(const PclInterpreter* state) {
  if (!PlotterGeometry(state)) return false;
  const Affine m = PlotterAffine(state);
  return m.a * m.e - m.b * m.d < 0;
}

double HpglDrawingAngle(const PclInterpreter* state, double degrees) {
  if (!PlotterGeometry(state)) return degrees;
  const Affine m = PlotterAffine(state);
  const double radians = degrees * std::numbers::pi / 180;
  const double x = std::cos(radians), y = std::sin(radians);
  const double angle = std::atan2(m.d * x + m.e * y, m.a * x + m.b * y) * 180 / std::numbers::pi;
  return std::isfinite(angle) ? angle : degrees;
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
    SetUnitFactors(hpgl, kPlotterUnitsPerDot / std::fabs(xmax), kPlotterUnitsPerDot / std::fabs(ymax));
  } else {
    SetUnitFactors(hpgl, 1.0, 1.0);
  }
  return 1;
}

// IP p1x,p1y[,p2x,p2y]; alone it restores P1 (0, 0) and P2: the picture
// frame's far corner inside PCL, else (400, 400).
static int SetInputPoints(PclInterpreter* state, const HpglInstruction* ins) {
  HpglState& hpgl = state->hpgl;
  int count = ParamCount(ins);
  hpgl.pointsFromPlotSize = false;
  if (count < 2) {
    hpgl.scaleP1 = HpglPoint(0, 0);
    hpgl.scaleP2 = IsEmbeddedHpgl(state) ? RotatedPlotPaper(state) : HpglPoint(400, 400);
    hpgl.scaleMin.x = 0;
    hpgl.scaleMin.y = 0;
    ApplyPlotSizeDefaults(state);
    return 1;
  }
  hpgl.scaleP1 = HpglPoint(Param(ins, 0), Param(ins, 1));
  if (count >= 4) hpgl.scaleP2 = HpglPoint(Param(ins, 2), Param(ins, 3));
  return 1;
}

// IR: P1 and P2 as percentages of the picture frame: inside PCL of its plot
// size in the current rotation, in a plain plot of the size PCL gave (none).
static int SetInputPointsInFrame(PclInterpreter* state, const HpglInstruction* ins) {
  HpglState& hpgl = state->hpgl;
  const PointRecord frame = IsEmbeddedHpgl(state) ? RotatedPlotPaper(state)
                                                  : HpglPoint(state->frameWidth, state->frameHeight);
  const double width = frame.x, height = frame.y;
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
