// AA, AR (arcs), CI (circle), WG and EW (wedges). Each becomes one library
// object carrying centre, radius and angles; the chord tolerance is ignored.
#include <cmath>

#include "hpgl/HpglInternal.h"
#include "pcl/PclInterpreter.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerDegree = kPi / 180.0;

double Distance(const PointRecord& a, const PointRecord& b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

// The transformed current position, as the centre of circles and wedges.
int TransformedPosition(PclInterpreter* state, PointRecord* centre) {
  *centre = HpglPoint(state->hpgl.penPosition.x, state->hpgl.penPosition.y);
  return TransformHpglPoints(state, centre, 1);
}

// The end of an arc that turns the current position about `centre` by
// `sweep` degrees, in current units.
PointRecord ArcEnd(const PointRecord& centre, const PointRecord& start, double sweep) {
  double radius = Distance(centre, start);
  double angle = std::atan2(start.y - centre.y, start.x - centre.x) + sweep * kRadiansPerDegree;
  return HpglPoint(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
}

}  // namespace

// AA cx,cy,sweep[,chord] / AR dx,dy,sweep[,chord]: the arc starts at the
// current position, which moves to its end.
int HandleArc(PclInterpreter* state, const HpglInstruction* ins, int relative) {
  HpglState& hpgl = state->hpgl;
  int count = ParamCount(ins);
  if (count != 3 && count != 4) return 1;
  PointRecord centre = HpglPoint(Param(ins, 0), Param(ins, 1));
  if (relative) {
    centre.x += hpgl.penPosition.x;
    centre.y += hpgl.penPosition.y;
  }
  const double sweep = Param(ins, 2);
  const PointRecord end = ArcEnd(centre, hpgl.penPosition, sweep);
  if (InPolygonMode(state)) {
    int added = 1;
    if (hpgl.penDown)
      added = AddPolygonArc(state, centre, hpgl.penPosition, sweep, count == 4 ? Param(ins, 3) : 5,
                            false);
    hpgl.penPosition = end;
    return added;
  }
  bool wanted = false;
  int result = BeginHpglObject(state, &wanted);
  if (result != 1) return result;
  if (!wanted) {
    hpgl.penPosition = end;
    return 1;
  }
  ArcObject arc;
  result = PrepareHpglRecord(&arc, sizeof arc, kKindArc);
  if (result < 1) return result;
  SetHpglPen(state, &arc.pen);
  arc.centre = centre;
  PointRecord start = HpglPoint(hpgl.penPosition.x, hpgl.penPosition.y);
  result = TransformHpglPoints(state, &arc.centre, 1);
  if (result == 1) result = TransformHpglPoints(state, &start, 1);
  if (result != 1) return result;
  arc.radius = Distance(arc.centre, start);
  arc.startAngle = VecPointAngle(&arc.centre, &start);
  arc.sweepAngle = HpglMirrored(state) ? -sweep : sweep;
  hpgl.penPosition = end;
  return AddHpglObject(state, kKindArc, &arc);
}

// CI radius[,chord]: a circle about the current position, edged only (in
// polygon mode a figure that FP fills).
int HandleCI(PclInterpreter* state, const HpglInstruction* ins) {
  int count = ParamCount(ins);
  if (count != 1 && count != 2) return 1;
  if (InPolygonMode(state)) {
    // A figure of its own; the pen stays at the centre.
    const PointRecord centre = state->hpgl.penPosition;
    const PointRecord start = HpglPoint(centre.x + Param(ins, 0), centre.y);
    return AddPolygonArc(state, centre, start, 360, count == 2 ? Param(ins, 1) : 5, true);
  }
  bool wanted = false;
  int result = BeginHpglObject(state, &wanted);
  if (result != 1 || !wanted) return result;
  CircleObject circle;
  result = PrepareHpglRecord(&circle, sizeof circle, kKindCircle);
  if (result < 1) return result;
  SetHpglPen(state, &circle.pen);
  circle.brush.size = sizeof(BrushRecord);
  circle.brush.style = kBrushHollow;
  result = TransformedPosition(state, &circle.centre);
  if (result != 1) return result;
  circle.radius = ScaleHpglLength(state, Param(ins, 0));
  return AddHpglObject(state, kKindCircle, &circle);
}

// WG / EW radius,start,sweep[,chord]: a pie about the current position,
// filled (WG) or outlined (EW), drawn smooth whatever the chord angle.
// Ignored in polygon mode.
int HandleWedge(PclInterpreter* state, const HpglInstruction* ins, int edgeOnly) {
  const int count = ParamCount(ins);
  if (count < 3 || count > 4 || InPolygonMode(state)) return 1;
  bool wanted = false;
  int result = BeginHpglObject(state, &wanted);
  if (result != 1 || !wanted) return result;
  PieObject pie;
  result = PrepareHpglRecord(&pie, sizeof pie, kKindPie);
  if (result < 1) return result;
  SetHpglPen(state, &pie.pen);
  SetHpglBrush(state, &pie.brush);
  if (edgeOnly) pie.brush.style = kBrushHollow;
  result = TransformedPosition(state, &pie.centre);
  if (result != 1) return result;
  pie.radius = ScaleHpglLength(state, Param(ins, 0));
  pie.startAngle = HpglDrawingAngle(state, Param(ins, 1));
  pie.sweepAngle = HpglMirrored(state) ? -Param(ins, 2) : Param(ins, 2);
  return AddHpglObject(state, kKindPie, &pie);
}
