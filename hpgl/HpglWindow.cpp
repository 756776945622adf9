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
// the window where they fall on the page; what is drawn is cut at its edge
// as a plotter's pen stops there: lines and curves where they cross it
// (curves stay curves), fills along it, labels across it as their glyphs.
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

// Points where a Bezier is cut: its ends and up to 3 crossings of each line.
constexpr int kMaxCrossings = 14;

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

// The cubic from p[0] with controls p[1], p[2] to p[3] at `t`.
PointRecord BezierAt(const PointRecord p[4], double t) {
  const double u = 1 - t, w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
  return HpglPoint(w0 * p[0].x + w1 * p[1].x + w2 * p[2].x + w3 * p[3].x,
                   w0 * p[0].y + w1 * p[1].y + w2 * p[2].y + w3 * p[3].y);
}

// The part of the cubic p between t0 and t1, as a cubic of its own.
void BezierPart(const PointRecord p[4], double t0, double t1, PointRecord out[4]) {
  // Its controls follow from the derivative, which scales with the span.
  auto derivative = [&](double t) {
    const double u = 1 - t, w0 = 3 * u * u, w1 = 6 * u * t, w2 = 3 * t * t;
    return HpglPoint(w0 * (p[1].x - p[0].x) + w1 * (p[2].x - p[1].x) + w2 * (p[3].x - p[2].x),
                     w0 * (p[1].y - p[0].y) + w1 * (p[2].y - p[1].y) + w2 * (p[3].y - p[2].y));
  };
  const double span = (t1 - t0) / 3;
  out[0] = BezierAt(p, t0);
  out[3] = BezierAt(p, t1);
  const PointRecord d0 = derivative(t0), d1 = derivative(t1);
  out[1] = HpglPoint(out[0].x + d0.x * span, out[0].y + d0.y * span);
  out[2] = HpglPoint(out[3].x - d1.x * span, out[3].y - d1.y * span);
}

// Within the window, give or take the rounding of a crossing found on its edge.
constexpr double kEdgeSlack = 1e-6;
bool InsideWindow(const HpglState& hpgl, PointRecord q) {
  return q.x >= hpgl.windowMin.x - kEdgeSlack && q.x <= hpgl.windowMax.x + kEdgeSlack &&
         q.y >= hpgl.windowMin.y - kEdgeSlack && q.y <= hpgl.windowMax.y + kEdgeSlack;
}

// Whether a cubic is no more than a point (a sliver between two crossings).
bool Negligible(const PointRecord p[4]) {
  double reach = 0;
  for (int k = 1; k < 4; ++k)
    reach = std::fmax(reach, std::fmax(std::fabs(p[k].x - p[0].x), std::fabs(p[k].y - p[0].y)));
  return reach < kEdgeSlack;
}

// Where the cubic crosses the window's four lines, in order, 0 and 1 included:
// sign changes of each coordinate's distance over fixed steps, refined by
// halving (a curve that only touches a line is not cut there).
int BezierCrossings(const HpglState& hpgl, const PointRecord p[4], double ts[kMaxCrossings]) {
  constexpr int kSteps = 32;
  int count = 0;
  ts[count++] = 0;
  const double limits[4] = {hpgl.windowMin.x, hpgl.windowMax.x, hpgl.windowMin.y, hpgl.windowMax.y};
  for (int edge = 0; edge < 4; ++edge) {
    auto distance = [&](double t) {
      const PointRecord q = BezierAt(p, t);
      return (edge < 2 ? q.x : q.y) - limits[edge];
    };
    double a = 0, da = distance(0);
    for (int k = 1; k <= kSteps; ++k) {
      const double b = static_cast<double>(k) / kSteps, db = distance(b);
      if ((da < 0) != (db < 0) && count < kMaxCrossings - 1) {
        double lo = a, hi = b, dlo = da;
        for (int i = 0; i < 40; ++i) {
          const double mid = (lo + hi) / 2, dmid = distance(mid);
          if ((dmid < 0) == (dlo < 0)) lo = mid, dlo = dmid;
          else hi = mid;
        }
        ts[count++] = (lo + hi) / 2;
      }
      a = b;
      da = db;
    }
  }
  ts[count++] = 1;
  for (int i = 1; i < count; ++i)  // a few values: insertion
    for (int j = i; j > 0 && ts[j] < ts[j - 1]; --j) std::swap(ts[j], ts[j - 1]);
  return count;
}

// Adds the parts of the cubic p inside the window to `out`; `open` tells
// whether a stretch inside goes on at p[0], and is left telling whether one
// goes on at p[3].
void CutBezier(const HpglState& hpgl, const PointRecord p[4], PathPieces* out, bool* open) {
  double ts[kMaxCrossings];
  const int count = BezierCrossings(hpgl, p, ts);
  bool going = *open;
  for (int i = 0; i + 1 < count; ++i) {
    const double t0 = ts[i], t1 = ts[i + 1];
    if (t1 <= t0) continue;
    if (!InsideWindow(hpgl, BezierAt(p, (t0 + t1) / 2))) {
      going = false;
      continue;
    }
    PointRecord part[4];
    BezierPart(p, t0, t1, part);
    if (Negligible(part)) continue;
    if (!going) out->Add(part[0], kPathMoveTo);
    for (int k = 1; k < 4; ++k) out->Add(part[k], kPathBezierTo);
    going = true;
  }
  *open = going;
}

// An edge-only figure cut to the window: the stretches inside, its closing
// edge included when it has one. With `types`, Beziers of the figure are
// cut where they cross the window and stay curves.
int CutOutline(const HpglState& hpgl, const PointRecord* points, const uint8_t* types,
               int32_t count, bool closed, PathPieces* out) {
  bool open = false;  // a stretch goes on
  auto bezierAt = [&](int32_t i) {
    return types && i + 3 < count && (types[i + 1] & ~kPathCloseFigure) == kPathBezierTo;
  };
  for (int32_t i = 0; i + 1 < count + (closed ? 1 : 0);) {
    if (bezierAt(i)) {
      const PointRecord curve[4] = {points[i], points[i + 1], points[i + 2], points[i + 3]};
      CutBezier(hpgl, curve, out, &open);
      i += 3;
      continue;
    }
    const PointRecord a = points[i], b = points[(i + 1) % count];
    ++i;
    if (i == count && std::fabs(a.x - b.x) < kEdgeSlack && std::fabs(a.y - b.y) < kEdgeSlack)
      continue;  // a closing edge of no length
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

// A figure with its Beziers as chords within a tenth of a dot of the curve
// (the chord count of Wang's bound), at most `chordsEach` to a curve.
void Flatten(const PointRecord* points, const uint8_t* types, int32_t count, double chordsEach,
             PathPieces* ring) {
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0 && i + 2 < count && (types[i] & ~kPathCloseFigure) == kPathBezierTo) {
      const PointRecord p[4] = {points[i - 1], points[i], points[i + 1], points[i + 2]};
      const double m = std::max(std::hypot(p[0].x - 2 * p[1].x + p[2].x, p[0].y - 2 * p[1].y + p[2].y),
                                std::hypot(p[1].x - 2 * p[2].x + p[3].x, p[1].y - 2 * p[2].y + p[3].y));
      const double chords = std::ceil(std::sqrt(0.75 * m / 0.1));
      const int n = std::isfinite(chords) ? static_cast<int>(std::clamp(chords, 1.0, chordsEach)) : 1;
      for (int k = 1; k <= n; ++k) ring->Add(BezierAt(p, static_cast<double>(k) / n), kPathLineTo);
      i += 2;
    } else {
      ring->Add(points[i], kPathLineTo);
    }
  }
}

// Chords one curve of a fill may take: 1024, fewer in a fill of many curves,
// so that a fill's chords stay within about a million points (and at least 16).
double ChordsEach(const PathObject* path) {
  int32_t curves = 0;
  for (int32_t i = 0; i < path->count; ++i)
    curves += (path->types[i] & ~kPathCloseFigure) == kPathBezierTo;
  curves /= 3;
  return curves > 0 ? std::clamp((1 << 20) / static_cast<double>(curves), 16.0, 1024.0) : 1024;
}

// A polyline cut at the window's edges: each stretch inside is a line of its own.
int AddClippedPolyline(PclInterpreter* state, const PointRecord* points, int32_t count,
                       const PenRecord& pen) {
  PathPieces pieces;
  int result = CutOutline(state->hpgl, points, nullptr, count, false, &pieces);
  for (int32_t start = 0; start < pieces.count() && result == 1;) {
    int32_t end = start + 1;
    while (end < pieces.count() && pieces.types()[end] != kPathMoveTo) ++end;
    result = AddRun(state, pen, pieces.points() + start, end - start);
    start = end;
  }
  return result;
}

// A path cut to the window: its fill (figures as rings, curves as chords)
// and its edge (curves kept), each an object when it shows.
int AddClippedPath(PclInterpreter* state, const PathObject* path) {
  const bool filled = path->brush.style != kBrushHollow;
  const bool edged = path->pen.style != kPenNull;
  const double chordsEach = filled ? ChordsEach(path) : 0;
  for (int pass = 0; pass < 2; ++pass) {
    const bool fill = pass == 0;
    if (fill ? !filled : !edged) continue;
    PathPieces pieces;
    int result = pieces.ok() ? 1 : kNoMemory;
    for (int32_t start = 0; start < path->count && result == 1;) {
      int32_t end = start + 1;
      while (end < path->count && (path->types[end] & ~kPathCloseFigure) != kPathMoveTo) ++end;
      const bool closed = (path->types[end - 1] & kPathCloseFigure) != 0;
      if (fill) {
        PathPieces ring;
        Flatten(path->points + start, path->types + start, end - start, chordsEach, &ring);
        result = ring.ok() ? CutFigure(state->hpgl, ring.points(), ring.count(), &pieces) : kNoMemory;
      } else {
        result = CutOutline(state->hpgl, path->points + start, path->types + start, end - start,
                            closed, &pieces);
      }
      start = end;
    }
    if (result != 1) return result;
    if (pieces.count() < 2) continue;
    PathObject cut = *path;
    cut.points = pieces.points();
    cut.types = pieces.types();
    cut.count = pieces.count();
    // A fill and its edge drawn apart: the fill has no edge along the window.
    if (fill && edged) cut.pen.style = kPenNull;
    if (!fill) cut.brush.style = kBrushHollow;
    result = VecAddObject(state->drawing, 0, kKindPath, &cut, nullptr);
    if (result != 1) return result;
  }
  return 1;
}

// The library's outline of an object cut to the window, with the object's
// pen and (for `filled` kinds) brush.
int AddClippedOutline(PclInterpreter* state, const ObjectHeader* object, const PenRecord& pen,
                      const BrushRecord* brush) {
  PathRecord outline{};
  int result = VecObjectToPath(object, &outline);
  if (result != 1) return result == kVecBadArgument ? 1 : result;
  PathObject path;
  result = PrepareHpglRecord(&path, sizeof path, kKindPath);
  if (result == 1) {
    path.points = outline.points;
    path.types = outline.types;
    path.count = outline.count;
    path.pen = pen;
    if (brush) path.brush = *brush;
    else path.brush.style = kBrushHollow;
    path.brush.size = sizeof(BrushRecord);
    result = AddClippedPath(state, &path);
  }
  VecFreePath(&outline);
  return result;
}

// Where an object lies against the window: -1 wholly outside, 1 wholly
// inside, 0 across its edge.
int WindowSide(const HpglState& hpgl, PointRecord first, PointRecord second) {
  const double left = std::fmin(first.x, second.x), right = std::fmax(first.x, second.x);
  const double bottom = std::fmin(first.y, second.y), top = std::fmax(first.y, second.y);
  if (right < hpgl.windowMin.x || left > hpgl.windowMax.x || top < hpgl.windowMin.y ||
      bottom > hpgl.windowMax.y)
    return -1;
  if (left >= hpgl.windowMin.x && right <= hpgl.windowMax.x && bottom >= hpgl.windowMin.y &&
      top <= hpgl.windowMax.y)
    return 1;
  return 0;
}

// The box of a path's points (its curves lie within their control points).
void PathBox(const PathRecord& path, PointRecord* first, PointRecord* second) {
  *first = HpglPoint(HUGE_VAL, HUGE_VAL);
  *second = HpglPoint(-HUGE_VAL, -HUGE_VAL);
  for (int32_t i = 0; i < path.count; ++i) {
    first->x = std::fmin(first->x, path.points[i].x);
    first->y = std::fmin(first->y, path.points[i].y);
    second->x = std::fmax(second->x, path.points[i].x);
    second->y = std::fmax(second->y, path.points[i].y);
  }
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

int AddHpglObject(PclInterpreter* state, int32_t kind, const void* object) {
  const HpglState& hpgl = state->hpgl;
  if (!hpgl.windowOn) return VecAddObject(state->drawing, 0, kind, object, nullptr);
  if (kind == kKindLine) {
    const auto* line = static_cast<const LineObject*>(object);
    const PointRecord points[2] = {line->start, line->end};
    return AddClippedPolyline(state, points, 2, line->pen);
  }
  if (kind == kKindPolyline) {
    const auto* polyline = static_cast<const PolylineObject*>(object);
    return AddClippedPolyline(state, polyline->points, polyline->count, polyline->pen);
  }
  // Shapes wholly inside stay as they are; others are cut as outlines.
  const auto* header = static_cast<const ObjectHeader*>(object);
  PathRecord outline{};
  int result = VecObjectToPath(header, &outline);
  if (result == kVecBadArgument) return VecAddObject(state->drawing, 0, kind, object, nullptr);
  if (result != 1) return result;
  PointRecord first, second;
  PathBox(outline, &first, &second);
  VecFreePath(&outline);
  const int side = WindowSide(hpgl, first, second);
  if (side < 0) return 1;
  if (side > 0) return VecAddObject(state->drawing, 0, kind, object, nullptr);
  switch (kind) {
    case kKindPath: return AddClippedPath(state, static_cast<const PathObject*>(object));
    case kKindArc:
      return AddClippedOutline(state, header, static_cast<const ArcObject*>(object)->pen, nullptr);
    case kKindPolyBezier:
      return AddClippedOutline(state, header, static_cast<const PolylineObject*>(object)->pen,
                               nullptr);
    case kKindCircle: {
      const auto* circle = static_cast<const CircleObject*>(object);
      return AddClippedOutline(state, header, circle->pen, &circle->brush);
    }
    case kKindPie: {
      const auto* pie = static_cast<const PieObject*>(object);
      return AddClippedOutline(state, header, pie->pen, &pie->brush);
    }
    case kKindRectangle: {
      const auto* rectangle = static_cast<const RectangleObject*>(object);
      return AddClippedOutline(state, header, rectangle->pen, &rectangle->brush);
    }
    default: return VecAddObject(state->drawing, 0, kind, object, nullptr);
  }
}

int ClipTextToWindow(PclInterpreter* state, VecObjectRef* reference) {
  const HpglState& hpgl = state->hpgl;
  PointRecord first = {}, second = {};
  if (!hpgl.windowOn || VecGetObjectExtent(state->drawing, reference, &first, &second, 0) != 1)
    return 1;
  const int side = WindowSide(hpgl, first, second);
  if (side > 0) return 1;
  int result = 1;
  if (side == 0) {
    // Across the edge: the glyphs' outlines, filled in the text's colour, cut
    // at the window as the plotter's strokes are.
    TextObject text;
    result = VecGetObject(state->drawing, reference, kKindText, &text);
    if (result != 1) return result;
    BrushRecord ink{};
    ink.size = sizeof ink;
    ink.style = kBrushSolid;
    ink.color = text.pen.color;
    ink.nonZero = 1;
    PenRecord none = text.pen;
    none.style = kPenNull;
    result = AddClippedOutline(state, &text.header, none, &ink);
    VecFreeObjectData(kKindText, &text);
  }
  const int deleted = VecDeleteObject(state->drawing, reference, 0);
  *reference = VecObjectRef{};
  return result == 1 ? deleted : result;
}
