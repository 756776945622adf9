// Bounding boxes of objects in drawing units (geometry only: pen widths are
// not added). Curves are bounded by their control points.
#include <cmath>

#include "host/vector/VecInternal.h"
#include "host/vector/VecText.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Running bounds kept as min x, min y, max x, max y. The four numbers are uninitialised until the
// first finite point sets any, so any must be checked before box is read.
struct Box {
  double box[4];
  bool any = false;
  void Add(double x, double y) {
    // A point with one bad coordinate is dropped whole: (NaN, 5) does not widen y either.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (!any) {
      box[0] = box[2] = x;
      box[1] = box[3] = y;
      any = true;
      return;
    }
    box[0] = std::fmin(box[0], x);
    box[1] = std::fmin(box[1], y);
    box[2] = std::fmax(box[2], x);
    box[3] = std::fmax(box[3], y);
  }
  void Add(const PointRecord& p) { Add(p.x, p.y); }
  void AddPoints(const PointRecord* points, int count) {
    // A null array adds nothing whatever the count says, which leaves the box as it was.
    for (int i = 0; points && i < count; ++i) Add(points[i]);
  }
};

// The arc of `radius` around `centre` from `start` sweeping `sweep` degrees.
void AddArc(Box* box, const PointRecord& centre, double radius, double start, double sweep) {
  radius = std::fabs(radius);
  // An unusable angle or a full turn takes the whole square around the circle, which contains
  // every arc of that radius.
  if (!std::isfinite(start) || !std::isfinite(sweep) || std::fabs(sweep) >= 360) {
    box->Add(centre.x - radius, centre.y - radius);
    box->Add(centre.x + radius, centre.y + radius);
    return;
  }
  // Ordered so that a negative sweep works too: start 30 with sweep -60 runs from -30 to 30.
  const double from = std::fmin(start, start + sweep), to = std::fmax(start, start + sweep);
  auto at = [&](double degrees) {
    box->Add(centre.x + radius * std::cos(degrees * kPi / 180),
             centre.y + radius * std::sin(degrees * kPi / 180));
  };
  at(from);
  at(to);
  // A sweep under a full turn passes at most four quadrant points; counted,
  // because at huge angles adding 90 no longer moves a double.
  double quadrant = std::ceil(from / 90) * 90;
  // Between its ends an arc reaches an extreme only where it crosses a multiple of 90 degrees.
  // From -30 to 30 the first candidate is 0, which adds the rightmost point; 90 lies past the end
  // and stops the loop.
  for (int passed = 0; passed < 4 && quadrant <= to; ++passed, quadrant += 90) at(quadrant);
}

}  // namespace

// Returns 1 with out as min x, min y, max x, max y. Returns 0 and leaves out untouched when no
// finite point was added, as for an unlisted kind or an empty point list. The record is cast by
// kind without a check, so the two must agree.
int VecRecordExtent(int kind, const void* record, double out[4]) {
  Box box;
  switch (kind) {
    case kKindVertex:
      box.Add(static_cast<const VertexObject*>(record)->point);
      break;
    case kKindLine: {
      const auto* o = static_cast<const LineObject*>(record);
      box.Add(o->start);
      box.Add(o->end);
      break;
    }
    case kKindRectangle: {
      const auto* o = static_cast<const RectangleObject*>(record);
      // The corners may come in either order, because Box sorts each axis by itself.
      box.Add(o->corner);
      box.Add(o->opposite);
      break;
    }
    case kKindRaster: {
      const auto* o = static_cast<const RasterObject*>(record);
      box.Add(o->corner);
      box.Add(o->opposite);
      break;
    }
    case kKindPolyline:
    case kKindPolyBezier: {
      const auto* o = static_cast<const PolylineObject*>(record);
      box.AddPoints(o->points, o->count);
      break;
    }
    case kKindPolygon: {
      const auto* o = static_cast<const PolygonObject*>(record);
      box.AddPoints(o->points, o->count);
      break;
    }
    case kKindClosedCurve:
    case kKindOpenCurve: {
      const auto* o = static_cast<const CurveObject*>(record);
      box.AddPoints(o->points, o->count);
      break;
    }
    case kKindCompoundPath: {
      const auto* o = static_cast<const CompoundPathObject*>(record);
      box.AddPoints(o->points, o->count);
      break;
    }
    case kKindPath: {
      const auto* o = static_cast<const PathObject*>(record);
      box.AddPoints(o->points, o->count);
      break;
    }
    case kKindEllipse: {
      const auto* o = static_cast<const EllipseObject*>(record);
      box.Add(o->centre.x - std::fabs(o->radiusX), o->centre.y - std::fabs(o->radiusY));
      box.Add(o->centre.x + std::fabs(o->radiusX), o->centre.y + std::fabs(o->radiusY));
      break;
    }
    case kKindCircle: {
      const auto* o = static_cast<const CircleObject*>(record);
      AddArc(&box, o->centre, o->radius, 0, 360);
      break;
    }
    case kKindArc: {
      const auto* o = static_cast<const ArcObject*>(record);
      AddArc(&box, o->centre, o->radius, o->startAngle, o->sweepAngle);
      break;
    }
    case kKindPie:
    case kKindChord: {
      const auto* o = static_cast<const PieObject*>(record);
      AddArc(&box, o->centre, o->radius, o->startAngle, o->sweepAngle);
      // The straight edges of a pie meet at the centre, which can lie outside the box of the arc:
      // from 30 to 60 degrees at radius 10 the arc spans only 5 to 8.66 on both axes. The edge of
      // a chord joins two points already added.
      if (kind == kKindPie) box.Add(o->centre);
      break;
    }
    case kKindText: {
      double corners[8];
      // All four corners are needed, since any of them can be the outermost once the text is
      // turned. If the corners cannot be computed the box stays empty and the result is 0.
      if (VecTextCorners(static_cast<const TextObject*>(record), corners) == kVecOk)
        for (int i = 0; i < 4; ++i) box.Add(corners[2 * i], corners[2 * i + 1]);
      break;
    }
  }
  if (!box.any) return 0;
  for (int i = 0; i < 4; ++i) out[i] = box.box[i];
  return 1;
}
