// Rules both writers share: points on a cubic Bezier segment, the arc-sweep
// rule of their AA instructions and the FT value of a brush.
#pragma once

#include "host/records/Records.h"

// The point at t of the cubic through p[0]..p[3], evaluated in the form
// a3 u^3 + a2 u^2 + a1 u + a0 with u = 2t - 1; z comes from p[0].
PointRecord BezierPointAt(const PointRecord* p, double t);

// The end angle of an arc: start + sweep, one turn lower for a negative sweep.
double ArcEndAngle(double startAngle, double sweepAngle);
// The sweep written into AA: 0 for no sweep, otherwise the end angle minus
// the start cut to an integer and never 0.
int ArcWrittenSweep(double startAngle, double sweepAngle);
// centre + radius (cos a, sin a), with the centre's z.
PointRecord PointOnCircle(const PointRecord& centre, double radius, double angleDegrees);

// HP-GL/2 fill type of a brush: solid 2, hatched 3 (backward diagonal) or 4,
// anything else 0.
int FillTypeOfBrush(const LOGBRUSH& brush);
// Solid and hatched fills, the ones FT can carry.
bool IsWrittenFill(const BrushRecord& brush);
// HP-GL/2 line type of a Windows pen style: dash 2, dot 1, dash-dot 4,
// dash-dot-dot 6; solid, null and unknown styles 0.
int LineTypeOfPenStyle(uint32_t style);

// A text's height as the writers size it: its own, or its font's when its
// own is 0 (as HP-GL/2 labels are loaded), without the sign.
double TextSize(const TextObject& text);

// A polygon's points with the first repeated at the end, in a block the
// caller frees with KernelFree; null when out of memory.
PointRecord* ClosedPolygonPoints(const PointRecord* points, int count);

// Walks a path's segments: line(p) for a line-to from p[0] to p[1],
// curve(p) for a Bezier-to through p[0]..p[3]; move-tos and unknown codes are
// passed over, the close-figure bit adds nothing. A segment needs the point
// before it, a curve its three points; segments that lack them are passed
// over. Stops at the first result other than 1 and returns it.
template <typename LineFn, typename CurveFn>
int WalkPathSegments(const PointRecord* points, const uint8_t* types, int count, LineFn line,
                     CurveFn curve) {
  if (!points || !types) return 1;
  int result = 1;
  for (int i = 0; i < count && result == 1;) {
    switch (types[i]) {
      case kPathLineTo:
      case kPathLineTo | kPathCloseFigure:
        if (i > 0) result = line(&points[i - 1]);
        i += 1;
        break;
      case kPathBezierTo:
      case kPathBezierTo | kPathCloseFigure:
        if (i == 0 || i + 2 >= count) return result;
        result = curve(&points[i - 1]);
        i += 3;
        break;
      default: i += 1; break;
    }
  }
  return result;
}

// Whether a path has a segment to draw or fill, as WalkPathSegments walks it.
inline bool HasPathSegment(const PathRecord& path) {
  auto found = [](const PointRecord*) { return 0; };
  return WalkPathSegments(path.points, path.types, path.count, found, found) == 0;
}
