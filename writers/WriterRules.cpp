/*
 * Works out the geometry and code numbers that the writers put into their output. Nothing here
 * keeps state, so calls may come in any order. The arc's written sweep builds on its end angle,
 * and both Bezier coordinates go through one cubic evaluator. Only the polygon copy allocates
 * memory, which passes to the caller.
 */
#include "writers/WriterRules.h"

#include <cmath>
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"

namespace {

// Expects u from -1 to 1: the coefficients collapse to p0 at -1 and to p3 at 1.
double CubicAt(double p0, double p1, double p2, double p3, double u) {
  const double a3 = (p3 - p0 + 3 * (p1 - p2)) / 8;
  const double a2 = 3 * (p0 - p1 - p2 + p3) / 8;
  const double a1 = (p3 - p0) / 2 - a3;
  const double a0 = (p0 + p3) / 2 - a2;
  return a3 * u * u * u + a2 * u * u + a1 * u + a0;
}

}  // namespace

PointRecord BezierPointAt(const PointRecord* p, double t) {
  const double u = 2 * t - 1;
  // Copying p[0] first carries over every field other than x and y.
  PointRecord point = p[0];
  point.x = CubicAt(p[0].x, p[1].x, p[2].x, p[3].x, u);
  point.y = CubicAt(p[0].y, p[1].y, p[2].y, p[3].y, u);
  return point;
}

double ArcEndAngle(double startAngle, double sweepAngle) {
  const double end = startAngle + sweepAngle;
  return sweepAngle < 0 ? end - 360 : end;
}

int ArcWrittenSweep(double startAngle, double sweepAngle) {
  const double end = ArcEndAngle(startAngle, sweepAngle);
  // Also catches a sweep so small that adding it to the start changes nothing.
  if (end == startAngle) return 0;
  const int32_t sweep = ToInt32(end - startAngle);
  // A sweep of 0.4 degrees cuts to 0 and goes out as 1, so a short arc doesn't vanish.
  return sweep == 0 ? 1 : sweep;
}

PointRecord PointOnCircle(const PointRecord& centre, double radius, double angleDegrees) {
  const double a = angleDegrees * M_PI / 180.0;
  PointRecord point = centre;
  point.x = centre.x + radius * std::cos(a);
  point.y = centre.y + radius * std::sin(a);
  point.trailing = 0;
  return point;
}

int FillTypeOfBrush(const LOGBRUSH& brush) {
  if (brush.lbStyle == kBrushSolid) return 2;
  if (brush.lbStyle == kBrushHatched) return brush.lbHatch == kHatchBackwardDiagonal ? 3 : 4;
  return 0;
}

// Accepts the same styles for which FillTypeOfBrush gives a nonzero type; change the two together.
bool IsWrittenFill(const BrushRecord& brush) {
  return brush.style == kBrushSolid || brush.style == kBrushHatched;
}

int LineTypeOfPenStyle(uint32_t style) {
  switch (style) {
    case kPenDash: return 2;
    case kPenDot: return 1;
    case kPenDashDot: return 4;
    case kPenDashDotDot: return 6;
    default: return 0;
  }
}

PointRecord* ClosedPolygonPoints(const PointRecord* points, int count) {
  // Widened before adding 1, so the sum can't overflow int.
  const size_t bytes = (static_cast<size_t>(count) + 1) * sizeof(PointRecord);
  auto* closed = static_cast<PointRecord*>(KernelAlloc(bytes));
  if (!closed) return nullptr;
  std::memcpy(closed, points, static_cast<size_t>(count) * sizeof(PointRecord));
  // Needs count of at least 1; four points give five records, with closed[4] equal to points[0].
  closed[count] = points[0];
  return closed;
}

double TextSize(const TextObject& text) {
  const double height = text.height != 0 ? text.height : text.font.logFont.lfHeight;
  return height < 0 ? -height : height;
}
