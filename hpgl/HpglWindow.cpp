// The plotter's paper and windows: PS (plot size), RO (rotation), IW (the
// soft-clip window) and the clipping every drawing object passes through.
//
// PS length[,width] is the paper in plotter units, length along x (a square
// without a width); it sets P1 and P2 to the paper's corners and is the box
// of a plain plot file. Inside PCL the plot size (ESC * c # K / L) is the
// paper and PS is ignored. RO turns the coordinate system counterclockwise
// in steps of 90 degrees about the paper (about the origin when a plain
// plot has none), after the user units are mapped onto P1-P2, so P1, P2 and
// the plot turn together. IW takes its corners in current units and keeps
// the window where they fall on the page.
#include <algorithm>
#include <cmath>
#include <utility>

#include "hpgl/HpglInternal.h"
#include "pcl/PclInterpreter.h"

namespace {

// Plotter units: 1000 metres of paper is more than any plotter holds.
constexpr double kMaxPlotterUnits = 4e7;

bool Finite(const HpglInstruction* ins, int count) {
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(Param(ins, i))) return false;
  return true;
}

// Liang-Barsky: the part of a -> b inside the window, as parameters t0 <= t1.
bool ClipSegment(const HpglState& hpgl, PointRecord a, PointRecord b, double* t0, double* t1) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - hpgl.windowMin.x, hpgl.windowMax.x - a.x, a.y - hpgl.windowMin.y,
                       hpgl.windowMax.y - a.y};
  *t0 = 0;
  *t1 = 1;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) *t0 = std::max(*t0, t);
    else *t1 = std::min(*t1, t);
  }
  return *t0 <= *t1;
}

PointRecord Along(PointRecord a, PointRecord b, double t) {
  return HpglPoint(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

int AddRun(PclInterpreter* state, const PenRecord& pen, PointRecord* run, int32_t count) {
  if (count < 2) return 1;
  if (count == 2) {
    LineObject line;
    int result = PrepareHpglRecord(&line, sizeof line, kKindLine);
    if (result < 1) return result;
    line.start = run[0];
    line.end = run[1];
    line.pen = pen;
    return VecAddObject(state->drawing, 0, kKindLine, &line, nullptr);
  }
  PolylineObject polyline;
  int result = PrepareHpglRecord(&polyline, sizeof polyline, kKindPolyline);
  if (result < 1) return result;
  polyline.points = run;
  polyline.count = count;
  polyline.pen = pen;
  return VecAddObject(state->drawing, 0, kKindPolyline, &polyline, nullptr);
}

// Points and point types of a path being put together.
class PathPieces {
 public:
  PathPieces() {
    ok_ = VecArrayInit(&points_, sizeof(PointRecord), 256, kTag) == 1 &&
          VecArrayInit(&types_, 1, 256, kTag) == 1;
  }
  ~PathPieces() {
    VecArrayFree(&points_);
    VecArrayFree(&types_);
  }
  PathPieces(const PathPieces&) = delete;
  PathPieces& operator=(const PathPieces&) = delete;

  void Add(PointRecord point, uint8_t type) {
    if (ok_) ok_ = VecArrayAppend(&points_, &point) >= 0 && VecArrayAppend(&types_, &type) >= 0;
  }
  void CloseFigure() {
    if (ok_ && types_.count > 0) static_cast<uint8_t*>(types_.data)[types_.count - 1] |= kPathCloseFigure;
  }
  void Swap(PathPieces& other) {
    std::swap(points_, other.points_);
    std::swap(types_, other.types_);
    std::swap(ok_, other.ok_);
  }
  int32_t count() const { return points_.count; }
  const PointRecord* points() const { return static_cast<const PointRecord*>(points_.data); }
  PointRecord* points() { return static_cast<PointRecord*>(points_.data); }
  uint8_t* types() { return static_cast<uint8_t*>(types_.data); }
  bool ok() const { return ok_; }

 private:
  static constexpr uint32_t kTag = 0x57494E44;
  VecArray points_{};
  VecArray types_{};
  bool ok_ = false;
};

// One step of cutting a closed ring by the half-plane where the coordinate
// `axis` (0 x, 1 y) is at least (`below` false) or at most `limit`.
int CutRing(const PathPieces& in, PathPieces* out, int axis, double limit, bool below) {
  auto inside = [&](const PointRecord& p) {
    const double v = axis == 0 ? p.x : p.y;
    return below ? v <= limit : v >= limit;
  };
  auto crossing = [&](const PointRecord& a, const PointRecord& b) {
    const double va = axis == 0 ? a.x : a.y, vb = axis == 0 ? b.x : b.y;
    return Along(a, b, (limit - va) / (vb - va));
  };
  const PointRecord* points = in.points();
  const int32_t count = in.count();
  for (int32_t i = 0; i < count; ++i) {
    const PointRecord current = points[i];
    const PointRecord previous = points[i == 0 ? count - 1 : i - 1];
    if (inside(current)) {
      if (!inside(previous)) out->Add(crossing(previous, current), kPathLineTo);
      out->Add(current, kPathLineTo);
    } else if (inside(previous)) {
      out->Add(crossing(previous, current), kPathLineTo);
    }
  }
  return out->ok() ? 1 : kNoMemory;
}

// A filled figure cut to the window, each figure on its own (the figures
// are rings whether or not they were closed).
int CutFigure(const HpglState& hpgl, const PointRecord* points, int32_t count, PathPieces* out) {
  PathPieces ring;
  for (int32_t i = 0; i < count; ++i) ring.Add(points[i], kPathLineTo);
  if (!ring.ok()) return kNoMemory;
  const struct {
    int axis;
    double limit;
    bool below;
  } edges[4] = {{0, hpgl.windowMin.x, false}, {0, hpgl.windowMax.x, true},
                {1, hpgl.windowMin.y, false}, {1, hpgl.windowMax.y, true}};
  for (const auto& edge : edges) {
    PathPieces next;
    const int result = CutRing(ring, &next, edge.axis, edge.limit, edge.below);
    if (result != 1) return result;
    ring.Swap(next);
  }
  if (ring.count() < 3) return 1;
  for (int32_t i = 0; i < ring.count(); ++i) out->Add(ring.points()[i], i == 0 ? kPathMoveTo : kPathLineTo);
  out->CloseFigure();
  return out->ok() ? 1 : kNoMemory;
}

// An edge-only figure cut to the window: the stretches inside, its closing
// edge included when it has one.
int CutOutline(const HpglState& hpgl, const PointRecord* points, int32_t count, bool closed,
               PathPieces* out) {
  bool open = false;  // a stretch goes on
  for (int32_t i = 0; i + 1 < count + (closed ? 1 : 0); ++i) {
    const PointRecord a = points[i], b = points[(i + 1) % count];
    double t0 = 0, t1 = 0;
    if (!ClipSegment(hpgl, a, b, &t0, &t1) || (t0 == t1 && (a.x != b.x || a.y != b.y))) {
      open = false;
      continue;
    }
    if (!open || t0 > 0) out->Add(Along(a, b, t0), kPathMoveTo);
    out->Add(Along(a, b, t1), kPathLineTo);
    open = t1 >= 1;
  }
  return out->ok() ? 1 : kNoMemory;
}

// A polyline cut at the window's edges: each stretch inside is a line of its own.
int AddClippedPolyline(PclInterpreter* state, const PointRecord* points, int32_t count,
                       const PenRecord& pen) {
  PathPieces pieces;
  int result = CutOutline(state->hpgl, points, count, false, &pieces);
  for (int32_t start = 0; start < pieces.count() && result == 1;) {
    int32_t end = start + 1;
    while (end < pieces.count() && pieces.types()[end] != kPathMoveTo) ++end;
    result = AddRun(state, pen, pieces.points() + start, end - start);
    start = end;
  }
  return result;
}

// A path of straight figures cut to the window; -2 when it holds curves,
// which are not cut.
constexpr int kNotCut = -2;
int AddClippedPath(PclInterpreter* state, const PathObject* path) {
  for (int32_t i = 0; i < path->count; ++i)
    if ((path->types[i] & ~kPathCloseFigure) == kPathBezierTo) return kNotCut;
  const bool filled = path->brush.style != kBrushHollow;
  PathPieces pieces;
  int result = pieces.ok() ? 1 : kNoMemory;
  for (int32_t start = 0; start < path->count && result == 1;) {
    int32_t end = start + 1;
    while (end < path->count && (path->types[end] & ~kPathCloseFigure) != kPathMoveTo) ++end;
    const bool closed = (path->types[end - 1] & kPathCloseFigure) != 0;
    result = filled ? CutFigure(state->hpgl, path->points + start, end - start, &pieces)
                    : CutOutline(state->hpgl, path->points + start, end - start, closed, &pieces);
    start = end;
  }
  if (result != 1 || pieces.count() < 2) return result;
  PathObject cut = *path;
  cut.points = pieces.points();
  cut.types = pieces.types();
  cut.count = pieces.count();
  return VecAddObject(state->drawing, 0, kKindPath, &cut, nullptr);
}

}  // namespace

PointRecord PlotPaper(const PclInterpreter* state) {
  if (IsEmbeddedHpgl(state)) {
    const PictureFrame frame = PictureFrameOf(state);
    return HpglPoint(frame.plotWidth, frame.plotHeight);
  }
  const HpglState& hpgl = state->hpgl;
  return HpglPoint(hpgl.paperDots.x * kPlotterUnitsPerDot, hpgl.paperDots.y * kPlotterUnitsPerDot);
}

PointRecord RotatedPlotPaper(const PclInterpreter* state) {
  const PointRecord paper = PlotPaper(state);
  const double rotation = state->hpgl.rotation;
  return rotation == 90 || rotation == 270 ? HpglPoint(paper.y, paper.x) : paper;
}

void ApplyPlotSizeDefaults(PclInterpreter* state) {
  HpglState& hpgl = state->hpgl;
  if (hpgl.paperDots.x <= 0) return;
  hpgl.scaleP1 = HpglPoint(0, 0);
  hpgl.scaleP2 = RotatedPlotPaper(state);
  hpgl.pointsFromPlotSize = true;
}

PointRecord RotateToPaper(const PclInterpreter* state, PointRecord point) {
  const HpglState& hpgl = state->hpgl;
  const PointRecord paper = PlotPaper(state);
  const double length = paper.x, width = paper.y;
  if (hpgl.rotation == 90) return HpglPoint(length - point.y, point.x);
  if (hpgl.rotation == 180) return HpglPoint(length - point.x, width - point.y);
  if (hpgl.rotation == 270) return HpglPoint(point.y, width - point.x);
  return point;
}

// PS length[,width]: the paper; no parameters forget it. Sizes that are not
// positive and finite are ignored, and so is PS inside PCL.
int HandlePS(PclInterpreter* state, const HpglInstruction* ins) {
  if (IsEmbeddedHpgl(state)) return 1;
  HpglState& hpgl = state->hpgl;
  const int count = std::min(ParamCount(ins), 2);
  if (!Finite(ins, count)) return 1;
  if (count == 0) {
    hpgl.paperDots = HpglPoint(0, 0);
    return 1;
  }
  const double length = Param(ins, 0), width = count == 2 ? Param(ins, 1) : length;
  if (!(length > 0) || !(width > 0)) return 1;
  hpgl.paperDots = HpglPoint(std::min(length, kMaxPlotterUnits) / kPlotterUnitsPerDot,
                             std::min(width, kMaxPlotterUnits) / kPlotterUnitsPerDot);
  ApplyPlotSizeDefaults(state);
  return 1;
}

// RO [angle]: 0, 90, 180 or 270 degrees; other angles are ignored. P1 and P2
// that PS placed follow the paper's corners.
int HandleRO(PclInterpreter* state, const HpglInstruction* ins) {
  HpglState& hpgl = state->hpgl;
  const double angle = ParamCount(ins) >= 1 ? Param(ins, 0) : 0;
  if (angle != 0 && angle != 90 && angle != 180 && angle != 270) return 1;
  hpgl.rotation = angle;
  if (hpgl.pointsFromPlotSize) ApplyPlotSizeDefaults(state);
  return 1;
}

// IW xll,yll,xur,yur: the soft-clip window in current units; without four
// parameters, no window. An inverted window is put right; an empty one
// clips everything.
int HandleIW(PclInterpreter* state, const HpglInstruction* ins) {
  HpglState& hpgl = state->hpgl;
  if (ParamCount(ins) < 4 || !Finite(ins, 4)) {
    hpgl.windowOn = false;
    return 1;
  }
  PointRecord corners[2] = {HpglPoint(Param(ins, 0), Param(ins, 1)),
                            HpglPoint(Param(ins, 2), Param(ins, 3))};
  const int result = TransformHpglPoints(state, corners, 2);
  if (result != 1) return result;
  // fmin and fmax take the packed fields by value.
  hpgl.windowMin = HpglPoint(std::fmin(corners[0].x, corners[1].x), std::fmin(corners[0].y, corners[1].y));
  hpgl.windowMax = HpglPoint(std::fmax(corners[0].x, corners[1].x), std::fmax(corners[0].y, corners[1].y));
  hpgl.windowOn = true;
  return 1;
}

int AddHpglObject(PclInterpreter* state, int32_t kind, const void* object, VecObjectRef* reference) {
  if (!state->hpgl.windowOn) return VecAddObject(state->drawing, 0, kind, object, reference);
  if (kind == kKindLine) {
    const auto* line = static_cast<const LineObject*>(object);
    const PointRecord points[2] = {line->start, line->end};
    return AddClippedPolyline(state, points, 2, line->pen);
  }
  if (kind == kKindPolyline) {
    const auto* polyline = static_cast<const PolylineObject*>(object);
    return AddClippedPolyline(state, polyline->points, polyline->count, polyline->pen);
  }
  if (kind == kKindPath && !reference) {
    const int result = AddClippedPath(state, static_cast<const PathObject*>(object));
    if (result != kNotCut) return result;
  }
  // Other shapes stay whole when they reach into the window.
  VecObjectRef own = {};
  VecObjectRef* added = reference ? reference : &own;
  const int result = VecAddObject(state->drawing, 0, kind, object, added);
  return result == 1 ? DropOutsideWindow(state, added) : result;
}

int DropOutsideWindow(PclInterpreter* state, VecObjectRef* reference) {
  const HpglState& hpgl = state->hpgl;
  PointRecord first = {}, second = {};
  if (!hpgl.windowOn || VecGetObjectExtent(state->drawing, reference, &first, &second, 0) != 1)
    return 1;
  const bool outside = std::fmax(first.x, second.x) < hpgl.windowMin.x ||
                       std::fmin(first.x, second.x) > hpgl.windowMax.x ||
                       std::fmax(first.y, second.y) < hpgl.windowMin.y ||
                       std::fmin(first.y, second.y) > hpgl.windowMax.y;
  if (!outside) return 1;
  const int deleted = VecDeleteObject(state->drawing, reference, 0);
  *reference = VecObjectRef{};
  return deleted;
}
