// PU, PD, PA, PR and the Bezier curves BZ, BR.
//
// Points are gathered in plotter (or user) units in the shared point buffer;
// only what is handed to the library is transformed.
#include <cstring>

#include "host/kernel/Kernel.h"
#include "hpgl/HpglInternal.h"
#include "pcl/PclInterpreter.h"

namespace {

// An odd trailing parameter is dropped: five parameters give two pairs.
int PairCount(const HpglInstruction* ins) { return ParamCount(ins) / 2; }

PointRecord Pair(const HpglInstruction* ins, int k) {
  return HpglPoint(Param(ins, 2 * k), Param(ins, 2 * k + 1));
}

// Points 0..n of the buffer: the current position, then each pair (relative
// ones added to the point before). The position moves to the last point.
int GatherPolyline(PclInterpreter* state, const HpglInstruction* ins, int relative) {
  HpglState& hpgl = state->hpgl;
  int n = PairCount(ins);
  int result = EnsurePointBuffer(state, n + 1);
  if (result != 1) return result;
  PointRecord* points = hpgl.pointBuffer;
  // Point 0 gives the first relative pair its base. From (10,10), the relative pairs (5,0) and
  // (0,5) become (15,10) and (15,15); absolute pairs are stored as given.
  points[0] = HpglPoint(hpgl.penPosition.x, hpgl.penPosition.y);
  for (int k = 1; k <= n; ++k) {
    points[k] = Pair(ins, k - 1);
    if (relative) {
      points[k].x += points[k - 1].x;
      points[k].y += points[k - 1].y;
    }
  }
  // Taken before anything is emitted, because EmitHpglPolyline may convert this buffer to drawing
  // units in place, while the pen position has to stay in the units of the parameters.
  hpgl.penPosition = points[n];
  return 1;
}

// SM's symbol at each point of a move from `start` (before the move).
int DrawSymbols(PclInterpreter* state, const HpglInstruction* ins, int relative,
                PointRecord start) {
  if (state->hpgl.symbolChar == 0) return 1;
  PointRecord point = start;
  for (int k = 0, n = PairCount(ins); k < n; ++k) {
    // Read from the instruction again rather than from the point buffer, which may already hold
    // transformed points by now.
    const PointRecord pair = Pair(ins, k);
    point = relative ? HpglPoint(point.x + pair.x, point.y + pair.y) : pair;
    const int result = DrawPointSymbol(state, point);
    if (result != 1) return result;
  }
  return 1;
}

// The pen table colour overrides the one SetHpglPen leaves in the record, so it has to be set
// second.
void SetLinePen(const PclInterpreter* state, PenRecord* pen) {
  SetHpglPen(state, pen);
  if (state->plotJob) pen->color = SelectedPenTableColor(state);
}

}  // namespace

// Growing throws away the old contents and invalidates earlier pointers into the buffer, so
// callers reserve first, then fetch pointBuffer and fill it. Returns 1 or kNoMemory.
int EnsurePointBuffer(PclInterpreter* state, int32_t points) {
  HpglState& hpgl = state->hpgl;
  if (hpgl.pointCapacity >= points) return 1;
  KernelFree(hpgl.pointBuffer);
  hpgl.pointBuffer = static_cast<PointRecord*>(
      KernelAlloc(static_cast<size_t>(points) * sizeof(PointRecord)));
  if (!hpgl.pointBuffer) {
    // With the capacity at zero, the next request allocates again instead of trusting a size whose
    // memory is gone.
    hpgl.pointCapacity = 0;
    return kNoMemory;
  }
  hpgl.pointCapacity = points;
  return 1;
}

// Expects `count` untransformed points in the shared buffer, the start included. There must be at
// least two, since the short case reads points[1] too. In polygon mode they are added to the
// polygon buffer and nothing is drawn.
int EmitHpglPolyline(PclInterpreter* state, int32_t count) {
  if (InPolygonMode(state))
    return AddPolygonPoints(state, state->hpgl.pointBuffer, count, kPathLineTo, false);
  bool wanted = false;
  int result = BeginHpglObject(state, &wanted);
  if (result != 1 || !wanted) return result;
  PointRecord* points = state->hpgl.pointBuffer;
  if (count <= 2) {
    LineObject line;
    result = PrepareHpglRecord(&line, sizeof line, kKindLine);
    if (result < 1) return result;
    // The two ends are copied into the record, so the shared buffer keeps its original units here,
    // unlike in the polyline case below.
    line.start = points[0];
    line.end = points[1];
    SetLinePen(state, &line.pen);
    result = TransformHpglPoints(state, &line.start, 1);
    if (result == 1) result = TransformHpglPoints(state, &line.end, 1);
    if (result != 1) return result;
    return AddHpglObject(state, kKindLine, &line);
  }
  PolylineObject polyline;
  result = PrepareHpglRecord(&polyline, sizeof polyline, kKindPolyline);
  if (result < 1) return result;
  // The record borrows the shared buffer, so the transform below also changes the points it refers
  // to.
  polyline.points = points;
  polyline.count = count;
  SetLinePen(state, &polyline.pen);
  result = TransformHpglPoints(state, points, count);
  if (result != 1) return result;
  return AddHpglObject(state, kKindPolyline, &polyline);
}

int HandlePU(PclInterpreter* state, const HpglInstruction* ins) {
  HpglState& hpgl = state->hpgl;
  hpgl.penDown = false;
  // Runs before the loop below, while penPosition is still the start of the move.
  const int result = DrawSymbols(state, ins, hpgl.relativeMode, hpgl.penPosition);
  if (result != 1) return result;
  // Only the position changes. In polygon mode nothing is buffered; the next line added opens a
  // new figure if it starts anywhere but at the last stored point.
  for (int k = 0, n = PairCount(ins); k < n; ++k) {
    PointRecord pair = Pair(ins, k);
    if (hpgl.relativeMode) {
      hpgl.penPosition.x += pair.x;
      hpgl.penPosition.y += pair.y;
    } else {
      hpgl.penPosition = pair;
    }
  }
  return 1;
}

int HandlePD(PclInterpreter* state, const HpglInstruction* ins) {
  // Set before the early return, so PD without parameters still lowers the pen for later PA and PR
  // moves.
  state->hpgl.penDown = true;
  if (PairCount(ins) == 0) return 1;
  const PointRecord start = state->hpgl.penPosition;
  int result = GatherPolyline(state, ins, state->hpgl.relativeMode);
  if (result == 1) result = EmitHpglPolyline(state, PairCount(ins) + 1);
  if (result != 1) return result;
  return DrawSymbols(state, ins, state->hpgl.relativeMode, start);
}

int HandlePA(PclInterpreter* state, const HpglInstruction* ins) {
  // The mode outlasts this instruction, even without parameters, and decides how later PU and PD
  // read their pairs.
  state->hpgl.relativeMode = false;
  if (PairCount(ins) == 0) return 1;
  const PointRecord start = state->hpgl.penPosition;
  int result = GatherPolyline(state, ins, 0);
  if (result == 1 && state->hpgl.penDown) result = EmitHpglPolyline(state, PairCount(ins) + 1);
  if (result != 1) return result;
  return DrawSymbols(state, ins, 0, start);
}

// PR is the one instruction that moves the PCL cursor along with the pen.
int HandlePR(PclInterpreter* state, const HpglInstruction* ins) {
  HpglState& hpgl = state->hpgl;
  hpgl.relativeMode = true;
  if (PairCount(ins) == 0) return 1;
  const PointRecord start = hpgl.penPosition;
  int result = GatherPolyline(state, ins, 1);
  if (result != 1) return result;
  // Needs the position GatherPolyline has just stored, and runs with the pen up as well.
  if (IsEmbeddedHpgl(state)) CursorFromPenPosition(state);
  if (hpgl.penDown) result = EmitHpglPolyline(state, PairCount(ins) + 1);
  if (result != 1) return result;
  return DrawSymbols(state, ins, 1, start);
}

// BZ / BR: groups of two control points and an end point; for BR each group
// is relative to the end of the group before.
int HandleBezier(PclInterpreter* state, const HpglInstruction* ins, int relative) {
  HpglState& hpgl = state->hpgl;
  int n = PairCount(ins);
  // An incomplete group voids the whole instruction: with four pairs nothing is drawn and the pen
  // stays put.
  if (n < 3 || n % 3 != 0) return 1;
  int result = EnsurePointBuffer(state, n + 1);
  if (result != 1) return result;
  PointRecord* points = hpgl.pointBuffer;
  points[0] = HpglPoint(hpgl.penPosition.x, hpgl.penPosition.y);
  for (int k = 1; k <= n; ++k) {
    points[k] = Pair(ins, k - 1);
    if (relative) {
      // Points 1 to 3 use point 0 as base, points 4 to 6 use point 3, which is already absolute by
      // then.
      const PointRecord& base = points[(k - 1) / 3 * 3];
      points[k].x += base.x;
      points[k].y += base.y;
    }
  }
  hpgl.penPosition = points[n];
  if (!hpgl.penDown) return 1;
  if (InPolygonMode(state)) return AddPolygonPoints(state, points, n + 1, kPathBezierTo, false);
  bool wanted = false;
  result = BeginHpglObject(state, &wanted);
  if (result != 1 || !wanted) return result;
  PolylineObject curve;
  result = PrepareHpglRecord(&curve, sizeof curve, kKindPolyBezier);
  if (result < 1) return result;
  curve.points = points;
  // The start plus three points per curve: two curves make seven points.
  curve.count = n + 1;
  SetLinePen(state, &curve.pen);
  result = TransformHpglPoints(state, points, n + 1);
  if (result != 1) return result;
  return AddHpglObject(state, kKindPolyBezier, &curve);
}
