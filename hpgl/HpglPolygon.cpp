// Polygon mode (PM) and the polygon buffer's fill (FP) and edge (EP).
//
// Inside polygon mode the drawing instructions add figures to the buffer
// instead of drawing; the buffer holds drawing points. A figure closed with
// the pen down (PM1, PM2) has its closing edge stroked by EP; FP fills every
// figure closed.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"
#include "hpgl/HpglInternal.h"
#include "pcl/PclInterpreter.h"

namespace {

// A bound on the buffer: points past it are dropped, the figures kept so far
// are filled and edged as they stand.
constexpr int32_t kMaxPolygonPoints = 1 << 20;
constexpr double kPi = 3.14159265358979323846;

// Room for `more` points (fewer at the bound); 1 or kNoMemory.
int ReservePolygon(HpglState& hpgl, int32_t* more) {
  *more = std::min(*more, kMaxPolygonPoints - hpgl.polygonCount);
  if (hpgl.polygonCount + *more <= hpgl.polygonCapacity) return 1;
  const int32_t capacity =
      std::min(kMaxPolygonPoints, std::max({hpgl.polygonCount + *more, 2 * hpgl.polygonCapacity, 64}));
  auto* points = static_cast<PointRecord*>(KernelAlloc(static_cast<size_t>(capacity) * sizeof(PointRecord)));
  auto* types = static_cast<uint8_t*>(KernelAlloc(static_cast<size_t>(capacity)));
  if (!points || !types) {
    KernelFree(points);
    KernelFree(types);
    return kNoMemory;
  }
  if (hpgl.polygonCount > 0) {
    std::memcpy(points, hpgl.polygonPoints, static_cast<size_t>(hpgl.polygonCount) * sizeof(PointRecord));
    std::memcpy(types, hpgl.polygonTypes, static_cast<size_t>(hpgl.polygonCount));
  }
  KernelFree(hpgl.polygonPoints);
  KernelFree(hpgl.polygonTypes);
  hpgl.polygonPoints = points;
  hpgl.polygonTypes = types;
  hpgl.polygonCapacity = capacity;
  return 1;
}

bool SameXY(const PointRecord& a, const PointRecord& b) { return a.x == b.x && a.y == b.y; }

// Closes the figure in progress; its closing edge shows only when the pen
// is down.
void CloseFigure(HpglState& hpgl) {
  if (hpgl.polygonCount > 0 && hpgl.penDown) hpgl.polygonTypes[hpgl.polygonCount - 1] |= kPathCloseFigure;
  hpgl.polygonFigureOpen = false;
}

// Emits the buffer as one path: filled without an edge (by the non-zero
// winding rule when `nonZero`), or edged unfilled.
int EmitPolygon(PclInterpreter* state, bool fill, bool nonZero = false) {
  HpglState& hpgl = state->hpgl;
  if (hpgl.polygonMode || hpgl.polygonCount < 2) return 1;
  bool wanted = false;
  int result = BeginHpglObject(state, &wanted);
  if (result != 1 || !wanted) return result;
  PathObject path;
  result = PrepareHpglRecord(&path, sizeof path, kKindPath);
  if (result < 1) return result;
  path.points = hpgl.polygonPoints;
  path.types = hpgl.polygonTypes;
  path.count = hpgl.polygonCount;
  SetHpglPen(state, &path.pen);
  path.pen.color = HpglPenColor(state);
  if (fill) {
    path.pen.style = kPenNull;
    SetHpglBrush(state, &path.brush);
    path.brush.nonZero = nonZero ? 1 : 0;
  } else {
    path.brush.size = sizeof(BrushRecord);
    path.brush.style = kBrushHollow;
  }
  return AddHpglObject(state, kKindPath, &path);
}

}  // namespace

bool InPolygonMode(const PclInterpreter* state) { return state->hpgl.polygonMode; }

int AddPolygonPoints(PclInterpreter* state, const PointRecord* points, int32_t count,
                     uint8_t type, bool closed) {
  HpglState& hpgl = state->hpgl;
  if (count < 2) return 1;
  PointRecord start = points[0];
  int result = TransformHpglPoints(state, &start, 1);
  if (result != 1) return result;
  const bool joins = hpgl.polygonFigureOpen && hpgl.polygonCount > 0 &&
                     SameXY(hpgl.polygonPoints[hpgl.polygonCount - 1], start);
  result = ReservePolygon(hpgl, &count);
  if (result != 1) return result;
  if (count < 2) return 1;
  PointRecord* out = hpgl.polygonPoints + hpgl.polygonCount;
  uint8_t* types = hpgl.polygonTypes + hpgl.polygonCount;
  const int32_t first = joins ? 1 : 0;
  std::memcpy(out, points + first, static_cast<size_t>(count - first) * sizeof(PointRecord));
  result = TransformHpglPoints(state, out, count - first);
  if (result != 1) return result;
  for (int32_t i = 0; i < count - first; ++i) types[i] = type;
  if (!joins) types[0] = kPathMoveTo;
  hpgl.polygonCount += count - first;
  hpgl.polygonFigureOpen = !closed;
  if (closed) hpgl.polygonTypes[hpgl.polygonCount - 1] |= kPathCloseFigure;
  return 1;
}

int AddPolygonArc(PclInterpreter* state, PointRecord centre, PointRecord start, double sweep,
                  double chord, bool closed) {
  if (!std::isfinite(sweep) || !(chord > 0)) chord = 5;
  chord = std::clamp(chord, 0.5, 180.0);
  // Sweeps past a few turns repeat the same circle.
  const double drawn = std::clamp(sweep, -720.0, 720.0);
  const int32_t steps = std::max(1, static_cast<int32_t>(std::ceil(std::fabs(drawn) / chord)));
  int result = EnsurePointBuffer(state, steps + 1);
  if (result != 1) return result;
  PointRecord* points = state->hpgl.pointBuffer;
  const double radius = std::hypot(start.x - centre.x, start.y - centre.y);
  const double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
  for (int32_t i = 0; i <= steps; ++i) {
    const double a = a0 + drawn * kPi / 180 * i / steps;
    points[i] = HpglPoint(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
  }
  points[0] = start;
  if (std::fabs(drawn) == 360) points[steps] = start;  // a circle ends where it starts
  return AddPolygonPoints(state, points, steps + 1, kPathLineTo, closed);
}

void ClearPolygon(PclInterpreter* state) {
  HpglState& hpgl = state->hpgl;
  hpgl.polygonMode = false;
  hpgl.polygonCount = 0;
  hpgl.polygonFigureOpen = false;
}

void ReleasePolygon(PclInterpreter* state) {
  HpglState& hpgl = state->hpgl;
  KernelFree(hpgl.polygonPoints);
  KernelFree(hpgl.polygonTypes);
  hpgl.polygonPoints = nullptr;
  hpgl.polygonTypes = nullptr;
  hpgl.polygonCapacity = 0;
  ClearPolygon(state);
}

// PM [0]: clear the buffer and collect; PM1 close the figure; PM2 close it
// and leave polygon mode. PM0 inside polygon mode goes on collecting.
int HandlePM(PclInterpreter* state, const HpglInstruction* ins) {
  HpglState& hpgl = state->hpgl;
  const int32_t mode = ParamCount(ins) >= 1 ? ToInt32(Param(ins, 0)) : 0;
  switch (mode) {
    case 0:
      if (hpgl.polygonMode) return 1;
      ClearPolygon(state);
      hpgl.polygonMode = true;
      return 1;
    case 1:
    case 2:
      if (!hpgl.polygonMode) return 1;
      CloseFigure(hpgl);
      if (mode == 2) hpgl.polygonMode = false;
      return 1;
    default:
      return 1;
  }
}

// FP [rule]: fills the buffer in the current fill type, by the even-odd
// rule (0, the default) or the non-zero winding rule (1).
int HandleFP(PclInterpreter* state, const HpglInstruction* ins) {
  return EmitPolygon(state, true, ParamCount(ins) >= 1 && ToInt32(Param(ins, 0)) == 1);
}

// EP: strokes the buffer with the current pen.
int HandleEP(PclInterpreter* state) { return EmitPolygon(state, false); }
