// Rotating a stored object about a centre, counter-clockwise in degrees.
// Shapes that cannot stay axis-aligned (rectangles, ellipses at other than
// right angles) become polygons or paths with the same pen and brush.
#include <cmath>
#include <cstring>

#include "host/vector/VecOutline.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A rotation about (cx, cy), with c and s the cosine and sine of the angle. With y upwards, a
// quarter turn (c 0, s 1) about the origin takes (1, 0) to (0, 1).
struct Turn {
  double cx, cy, c, s;
  void Apply(PointRecord* p) const {
    // Both differences are taken before p is written, because the new y needs the old x. The
    // height z is not touched.
    const double x = p->x - cx, y = p->y - cy;
    p->x = cx + x * c - y * s;
    p->y = cy + x * s + y * c;
  }
  void ApplyAll(PointRecord* points, int count) const {
    for (int i = 0; points && i < count; ++i) Apply(&points[i]);
  }
};

// Finds the nearest number of quarter turns and whether the angle is one. 270 gives 3 and true; 45
// gives 0.5, rounded to 1, and false, so the number counts only when the result is true.
bool RightAngle(double degrees, double* quarter) {
  const double q = degrees / 90;
  *quarter = std::round(q);
  return std::fabs(q - *quarter) < 1e-9;
}

// Font angles are in tenths of a degree and stay within 0 to 3599. 3500 turned by 20 degrees is
// 3700, so 100; 0 turned by -90 is -900, so 2700.
int32_t AddTenths(int32_t value, double degrees) {
  double tenths = std::fmod(value + degrees * 10, 3600);
  if (tenths < 0) tenths += 3600;
  // Rounding can reach 3600, as 3599.7 does; the last remainder makes that 0.
  return static_cast<int32_t>(std::lround(tenths)) % 3600;
}

// Replaces the node's record by `record` (of `kind`, `size` bytes, already
// owning its arrays), keeping the header's bytes that the library stamped.
void Replace(VecNode* node, int kind, void* record, int size) {
  auto* header = static_cast<ObjectHeader*>(record);
  std::memcpy(header, node->record, sizeof(ObjectHeader));
  // The copied header still has the old kind and size, so these are set after it.
  header->kind = kind;
  header->size = size;
  // The old arrays are released under the old kind, so this has to come before node->kind changes.
  // Pointers into the old record are dead from here on.
  VecReleaseRecordData(node->kind, node->record);
  KernelFree(node->record);
  node->record = record;
  node->kind = kind;
  node->recordSize = size;
}

// The outline of the node as a kind-13 path with the node's pen and brush.
int ToPath(VecNode* node, const Turn& turn) {
  VecOutline outline;
  VecOutlineInit(&outline);
  int r = VecBuildOutline(node->kind, node->record, &outline);
  // A null path stands for both failures, no outline and no memory for the record; the result r
  // tells them apart below.
  auto* path = r == 1 ? static_cast<PathObject*>(KernelAlloc(sizeof(PathObject))) : nullptr;
  if (!path) {
    VecOutlineFree(&outline);
    return r == 1 ? kVecNoMemory : r;
  }
  std::memset(path, 0, sizeof(*path));
  // The path takes over the outline's arrays, which is why the outline is not freed after this.
  path->points = outline.points;
  path->types = outline.types;
  path->count = outline.count;
  turn.ApplyAll(path->points, path->count);
  // Pen and brush are copied while the old record still exists. Both pointers are followed
  // unchecked, so only kinds that have a pen and a brush may come here.
  path->pen = *VecPenOf(node->kind, node->record);
  path->brush = *VecBrushOf(node->kind, node->record);
  Replace(node, kKindPath, path, sizeof(PathObject));
  return kVecOk;
}

}  // namespace

int VecRotateObject(VecDrawing* drawing, const VecRotation* rotation,
                    const VecObjectRef* reference, const PointRecord* centre, int /*flags*/) {
  VecDrawingData* data = VecData(drawing);
  VecNode* node = VecFindNode(data, reference);
  // Only z of the rotation is used, in degrees. A bad angle is reported before a missing object.
  if (!rotation || !std::isfinite(rotation->z)) return kVecBadArgument;
  if (!node) return kVecNotFound;
  const double degrees = rotation->z;
  if (degrees == 0) return kVecOk;
  Turn turn{0, 0, std::cos(degrees * kPi / 180), std::sin(degrees * kPi / 180)};
  if (centre) {
    turn.cx = centre->x;
    turn.cy = centre->y;
  } else {
    double box[4];
    // Without a given centre the object turns about the middle of its extent: a box from (0, 0) to
    // (10, 4) turns about (5, 2). If it has no extent, the origin is used.
    if (VecRecordExtent(node->kind, node->record, box)) {
      turn.cx = (box[0] + box[2]) / 2;
      turn.cy = (box[1] + box[3]) / 2;
    }
  }
  double quarter;
  const bool right = RightAngle(degrees, &quarter);
  if (right) {  // exact quarter turns keep coordinates exact
    static const double kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
    // fmod brings a large number of turns into the range of int, and adding 4 brings negative ones
    // up: -1 becomes 3, with cosine 0 and sine -1.
    const int q = ((static_cast<int>(std::fmod(quarter, 4)) % 4) + 4) % 4;
    turn.c = kCos[q];
    turn.s = kSin[q];
  }
  void* record = node->record;
  switch (node->kind) {
    case kKindVertex:
      turn.Apply(&static_cast<VertexObject*>(record)->point);
      return kVecOk;
    case kKindLine:
      turn.Apply(&static_cast<LineObject*>(record)->start);
      turn.Apply(&static_cast<LineObject*>(record)->end);
      return kVecOk;
    case kKindPolyline:
    case kKindPolyBezier: {
      auto* o = static_cast<PolylineObject*>(record);
      // Turning the control points of a Bezier turns the curve itself, so lines and curves need no
      // different treatment.
      turn.ApplyAll(o->points, o->count);
      return kVecOk;
    }
    case kKindPolygon: {
      auto* o = static_cast<PolygonObject*>(record);
      turn.ApplyAll(o->points, o->count);
      return kVecOk;
    }
    case kKindClosedCurve:
    case kKindOpenCurve: {
      auto* o = static_cast<CurveObject*>(record);
      turn.ApplyAll(o->points, o->count);
      return kVecOk;
    }
    case kKindCompoundPath: {
      auto* o = static_cast<CompoundPathObject*>(record);
      turn.ApplyAll(o->points, o->count);
      return kVecOk;
    }
    case kKindPath: {
      auto* o = static_cast<PathObject*>(record);
      turn.ApplyAll(o->points, o->count);
      return kVecOk;
    }
    case kKindCircle:
      // A circle looks the same at every angle, so moving its centre is enough.
      turn.Apply(&static_cast<CircleObject*>(record)->centre);
      return kVecOk;
    case kKindArc: {
      auto* o = static_cast<ArcObject*>(record);
      turn.Apply(&o->centre);
      o->startAngle += degrees;
      return kVecOk;
    }
    case kKindPie:
    case kKindChord: {
      auto* o = static_cast<PieObject*>(record);
      turn.Apply(&o->centre);
      o->startAngle += degrees;
      return kVecOk;
    }
    case kKindText: {
      auto* o = static_cast<TextObject*>(record);
      // The position moves round the centre and the font's angles turn the letters by the same
      // amount; one without the other would shift or tilt the text only.
      turn.Apply(&o->position);
      o->font.logFont.lfEscapement = AddTenths(o->font.logFont.lfEscapement, degrees);
      o->font.logFont.lfOrientation = AddTenths(o->font.logFont.lfOrientation, degrees);
      return kVecOk;
    }
    case kKindRectangle: {
      auto* o = static_cast<RectangleObject*>(record);
      if (right) {
        // After quarter turns two opposite corners still describe the rectangle, but their order
        // can change: (0, 0) and (4, 2) turned by 90 degrees about the origin become (0, 0) and
        // (-2, 4).
        turn.Apply(&o->corner);
        turn.Apply(&o->opposite);
        return kVecOk;
      }
      auto* polygon = static_cast<PolygonObject*>(KernelAlloc(sizeof(PolygonObject)));
      auto* points = static_cast<PointRecord*>(KernelAlloc(4 * sizeof(PointRecord)));
      if (!polygon || !points) {
        KernelFree(polygon);
        KernelFree(points);
        return kVecNoMemory;
      }
      std::memset(polygon, 0, sizeof(*polygon));
      // The corners go round the edge; taking the two stored ones in succession would make the
      // sides cross.
      points[0] = o->corner;
      points[1] = PointRecord{o->opposite.x, o->corner.y, o->corner.z, 0};
      points[2] = o->opposite;
      points[3] = PointRecord{o->corner.x, o->opposite.y, o->corner.z, 0};
      turn.ApplyAll(points, 4);
      polygon->points = points;
      polygon->count = 4;
      polygon->pen = o->pen;
      polygon->brush = o->brush;
      Replace(node, kKindPolygon, polygon, sizeof(PolygonObject));
      return kVecOk;
    }
    case kKindEllipse: {
      auto* o = static_cast<EllipseObject*>(record);
      if (!right) return ToPath(node, turn);
      turn.Apply(&o->centre);
      // Comparing with 0 is exact because c comes from the table of quarter turns. At 90 and 270
      // degrees the radii change places; at 180 they stay.
      if (turn.c == 0) {
        const double radiusX = o->radiusX;
        o->radiusX = o->radiusY;
        o->radiusY = radiusX;
      }
      return kVecOk;
    }
  }
  return kVecBadArgument;  // rasters and kinds without geometry stay as they are
}
