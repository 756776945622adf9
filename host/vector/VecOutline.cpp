// Outlines of geometric objects as move-to / line-to / Bezier-to points.
#include "host/vector/VecOutline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Turns the drawing's object records into a flat list of points with a parallel array of type
// codes. VecBuildOutline clears the outline passed in, chooses a branch by kind and appends
// through the public calls or the helpers here, which all get their room from Reserve. Failure is
// sticky: once an allocation fails, further appends do nothing until the next clear, so the
// branches need no checks and the result is read once at the end. An outline must be initialised
// before its first use, can be rebuilt many times on the same arrays, and is freed once at the
// end.
constexpr double kPi = 3.14159265358979323846;

// Makes room for `more` points by doubling from 64: with 64 points held, asking for 3 more gives
// 128. The new capacity is recorded only after both arrays have grown, so it never promises more
// than the smaller one holds.
bool Reserve(VecOutline* o, int more) {
  if (o->failed) return false;
  if (o->count + more <= o->capacity) return true;
  int capacity = o->capacity ? o->capacity : 64;
  while (capacity < o->count + more) {
    // Stops before doubling could overflow an int; the largest capacity reached is 2^28.
    if (capacity > (1 << 27)) {
      o->failed = 1;
      return false;
    }
    capacity *= 2;
  }
  auto* points = static_cast<PointRecord*>(
      KernelRealloc(o->points, sizeof(PointRecord) * static_cast<size_t>(capacity)));
  if (!points) {
    o->failed = 1;
    return false;
  }
  // Stored before the type array grows, so that if that fails the outline still owns the current
  // block.
  o->points = points;
  auto* types = static_cast<uint8_t*>(KernelRealloc(o->types, static_cast<size_t>(capacity)));
  if (!types) {
    o->failed = 1;
    return false;
  }
  o->types = types;
  o->capacity = capacity;
  return true;
}

void Add(VecOutline* o, double x, double y, uint8_t type) {
  if (!Reserve(o, 1)) return;
  o->points[o->count] = PointRecord{x, y, o->z, 0};
  o->types[o->count] = type;
  ++o->count;
}

void AddPolygon(VecOutline* o, const PointRecord* points, int count, bool close) {
  for (int i = 0; points && i < count; ++i) {
    if (i == 0) {
      VecOutlineMoveTo(o, points[i].x, points[i].y);
    } else {
      VecOutlineLineTo(o, points[i].x, points[i].y);
    }
  }
  if (close && count > 1) VecOutlineClose(o);
}

// The first point starts the path and each further three make one curve: 7 points give two curves,
// 6 give only one.
void AddBeziers(VecOutline* o, const PointRecord* points, int count) {
  if (!points || count < 1) return;
  VecOutlineMoveTo(o, points[0].x, points[0].y);
  // Only complete segments: a trailing one or two points are left out.
  for (int i = 1; i + 2 < count; i += 3)
    VecOutlineCurveTo(o, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y,
                      points[i + 2].x, points[i + 2].y);
}

// A cardinal spline through the points (Catmull-Rom tangents).
void AddCurve(VecOutline* o, const PointRecord* p, int n, bool closed) {
  if (!p || n < 1) return;
  VecOutlineMoveTo(o, p[0].x, p[0].y);
  if (n == 1) return;
  auto at = [&](int i) -> const PointRecord& {
    // In C++ -1 % n is -1, hence the second modulo: with n = 4, -1 becomes 3 and 5 becomes 1. Open
    // curves repeat their end points instead.
    if (closed) return p[((i % n) + n) % n];
    return p[i < 0 ? 0 : (i >= n ? n - 1 : i)];
  };
  const int segments = closed ? n : n - 1;
  for (int i = 0; i < segments; ++i) {
    const PointRecord &a = at(i - 1), &b = at(i), &c = at(i + 1), &d = at(i + 2);
    // The control points lie a sixth of the neighbours' distance from b and c. With x values a =
    // 0, b = 6, c = 12, d = 12 they fall at 8 and 11.
    VecOutlineCurveTo(o, b.x + (c.x - a.x) / 6, b.y + (c.y - a.y) / 6, c.x - (d.x - b.x) / 6,
                      c.y - (d.y - b.y) / 6, c.x, c.y);
  }
  if (closed) VecOutlineClose(o);
}

}  // namespace

void VecOutlineInit(VecOutline* outline) { std::memset(outline, 0, sizeof(*outline)); }

void VecOutlineFree(VecOutline* outline) {
  KernelFree(outline->points);
  KernelFree(outline->types);
  VecOutlineInit(outline);
}

// Keeps the arrays and their capacity for the next build, and lifts an earlier failure.
void VecOutlineClear(VecOutline* outline) {
  outline->count = 0;
  outline->z = 0;
  outline->failed = 0;
}

void VecOutlineMoveTo(VecOutline* o, double x, double y) { Add(o, x, y, kPathMoveTo); }
void VecOutlineLineTo(VecOutline* o, double x, double y) { Add(o, x, y, kPathLineTo); }

void VecOutlineCurveTo(VecOutline* o, double x1, double y1, double x2, double y2, double x3,
                       double y3) {
  // Reserving all three at once keeps a curve whole: either every point of it is added or none.
  if (!Reserve(o, 3)) return;
  Add(o, x1, y1, kPathBezierTo);
  Add(o, x2, y2, kPathBezierTo);
  Add(o, x3, y3, kPathBezierTo);
}

void VecOutlineClose(VecOutline* o) {
  // The flag is added to the last point's type, which keeps its line or Bezier code.
  if (o->count > 0 && !o->failed) o->types[o->count - 1] |= kPathCloseFigure;
}

void VecOutlineArc(VecOutline* o, double cx, double cy, double rx, double ry, double start,
                   double sweep, bool connect) {
  if (!std::isfinite(start) || !std::isfinite(sweep) || !std::isfinite(rx) ||
      !std::isfinite(ry))
    return;
  if (sweep > 360) sweep = 360;
  if (sweep < -360) sweep = -360;
  // The small subtraction keeps rounding just above a multiple of 90 from adding a segment; 100
  // degrees gives two of 50. A sweep of 0 still gets one segment, which avoids dividing by zero
  // below.
  const int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / 90 - 1e-9)));
  const double step = sweep / segments * kPi / 180;
  // Handle length for a circular arc as a fraction of the radius, about 0.5523 for 90 degrees. It
  // is negative for a negative sweep, which turns the handles the other way.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  double angle = start * kPi / 180;
  double x = cx + rx * std::cos(angle), y = cy + ry * std::sin(angle);
  if (connect) {
    VecOutlineLineTo(o, x, y);
  } else {
    VecOutlineMoveTo(o, x, y);
  }
  for (int i = 0; i < segments; ++i) {
    const double next = angle + step;
    const double nx = cx + rx * std::cos(next), ny = cy + ry * std::sin(next);
    VecOutlineCurveTo(o, x - k * rx * std::sin(angle), y + k * ry * std::cos(angle),
                      nx + k * rx * std::sin(next), ny - k * ry * std::cos(next), nx, ny);
    angle = next;
    x = nx;
    y = ny;
  }
}

void VecOutlineAppendPath(VecOutline* o, const PointRecord* points, const uint8_t* types,
                          int count) {
  if (!points || count <= 0 || !Reserve(o, count)) return;
  for (int i = 0; i < count; ++i) {
    // Points are copied whole with their own z, whereas Add gives each point the outline's z.
    o->points[o->count] = points[i];
    o->types[o->count] = types ? types[i] : static_cast<uint8_t>(i == 0 ? kPathMoveTo : kPathLineTo);
    ++o->count;
  }
}

bool VecKindIsFilled(int kind) {
  switch (kind) {
    case kKindRectangle:
    case kKindPolygon:
    case kKindEllipse:
    case kKindCircle:
    case kKindCompoundPath:
    case kKindPie:
    case kKindChord:
    case kKindPath:
    case kKindClosedCurve:
      return true;
  }
  return false;
}

// `record` must be of the type that belongs to `kind`, as the casts are unchecked.
int VecBuildOutline(int kind, const void* record, VecOutline* o) {
  VecOutlineClear(o);
  switch (kind) {
    case kKindVertex: {
      const auto* r = static_cast<const VertexObject*>(record);
      o->z = r->point.z;
      VecOutlineMoveTo(o, r->point.x, r->point.y);
      break;
    }
    case kKindLine: {
      const auto* r = static_cast<const LineObject*>(record);
      VecOutlineAppendPath(o, &r->start, nullptr, 1);
      VecOutlineAppendPath(o, &r->end, nullptr, 1);
      // Each one-point append starts with a move-to, so the second becomes a line-to here,
      // provided both were added.
      if (o->count == 2) o->types[1] = kPathLineTo;
      break;
    }
    case kKindRectangle: {
      const auto* r = static_cast<const RectangleObject*>(record);
      o->z = r->corner.z;
      VecOutlineMoveTo(o, r->corner.x, r->corner.y);
      VecOutlineLineTo(o, r->opposite.x, r->corner.y);
      VecOutlineLineTo(o, r->opposite.x, r->opposite.y);
      VecOutlineLineTo(o, r->corner.x, r->opposite.y);
      // The close flag stands for the fourth side, so the first corner is not repeated.
      VecOutlineClose(o);
      break;
    }
    case kKindPolyline: {
      const auto* r = static_cast<const PolylineObject*>(record);
      AddPolygon(o, r->points, r->count, false);
      break;
    }
    case kKindPolyBezier: {
      const auto* r = static_cast<const PolylineObject*>(record);
      AddBeziers(o, r->points, r->count);
      break;
    }
    case kKindPolygon: {
      const auto* r = static_cast<const PolygonObject*>(record);
      AddPolygon(o, r->points, r->count, true);
      break;
    }
    case kKindEllipse: {
      const auto* r = static_cast<const EllipseObject*>(record);
      o->z = r->centre.z;
      VecOutlineArc(o, r->centre.x, r->centre.y, r->radiusX, r->radiusY, 0, 360, false);
      VecOutlineClose(o);
      break;
    }
    case kKindCircle: {
      const auto* r = static_cast<const CircleObject*>(record);
      o->z = r->centre.z;
      VecOutlineArc(o, r->centre.x, r->centre.y, r->radius, r->radius, 0, 360, false);
      VecOutlineClose(o);
      break;
    }
    case kKindArc: {
      const auto* r = static_cast<const ArcObject*>(record);
      o->z = r->centre.z;
      VecOutlineArc(o, r->centre.x, r->centre.y, r->radius, r->radius, r->startAngle,
                    r->sweepAngle, false);
      break;
    }
    case kKindPie:
    case kKindChord: {
      const auto* r = static_cast<const PieObject*>(record);
      o->z = r->centre.z;
      // A pie starts at the centre and is joined to the arc by a line, so closing returns to the
      // centre. A chord starts on the arc, and closing cuts straight across.
      if (kind == kKindPie) VecOutlineMoveTo(o, r->centre.x, r->centre.y);
      VecOutlineArc(o, r->centre.x, r->centre.y, r->radius, r->radius, r->startAngle,
                    r->sweepAngle, kind == kKindPie);
      VecOutlineClose(o);
      break;
    }
    case kKindCompoundPath: {
      const auto* r = static_cast<const CompoundPathObject*>(record);
      VecOutlineAppendPath(o, r->points, r->types, r->count);
      break;
    }
    case kKindPath: {
      const auto* r = static_cast<const PathObject*>(record);
      VecOutlineAppendPath(o, r->points, r->types, r->count);
      break;
    }
    case kKindClosedCurve:
    case kKindOpenCurve: {
      const auto* r = static_cast<const CurveObject*>(record);
      AddCurve(o, r->points, r->count, kind == kKindClosedCurve);
      break;
    }
    default:
      return 0;
  }
  // An empty outline also counts as built, for example a polygon without points, so callers must
  // check the count.
  return o->failed ? kVecNoMemory : 1;
}
