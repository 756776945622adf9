// HP-GL/2 for the shapes of a PCL job: attributes, polylines, arcs, curves
// and paths.
#include "host/kernel/Numbers.h"
#include "host/vector/Vector.h"
#include "writers/PclWriter.h"
#include "writers/WriterRules.h"

int32_t PclX(const PclWriterContext* context, double x) {
  return ToInt32((x - context->originX) * context->scaleX);
}

int32_t PclY(const PclWriterContext* context, double y) {
  return ToInt32((y - context->originY) * context->scaleY);
}

namespace {

int WritePoint(PclWriterContext* context, const char* format, const PointRecord& p) {
  return WriteFormatted(&context->out, format, PclX(context, p.x), PclY(context, p.y));
}

}  // namespace

// Pen 1 draws every shape: a coloured one gives it its colour with PC, and
// black comes back for the next black one. Black and white shapes write no
// PC, so a page without colour is written as before.
int WritePenColour(PclWriterContext* context, uint32_t colour) {
  const uint32_t wanted = colour == 0xFFFFFF ? 0 : colour & 0xFFFFFF;
  if (wanted == context->penColour) return 1;
  context->penColour = wanted;
  return WriteFormatted(&context->out, "PC1,%u,%u,%u;", wanted & 0xFF, (wanted >> 8) & 0xFF,
                        wanted >> 16);
}

int WritePclAttributes(PclWriterContext* context, const PenRecord* pen, const BrushRecord* brush) {
  LOGPEN logPen{};
  VecPenToLogPen(pen, &logPen);
  LOGBRUSH logBrush{};
  if (brush) VecBrushToLogBrush(brush, &logBrush);
  int result = WritePenColour(context, brush && logBrush.lbStyle != kBrushHollow
                                           ? logBrush.lbColor
                                           : logPen.lopnColor);
  if (result != 1) return result;
  if (brush) {
    // Fills always use pen 1; not remembered, so written for each filled shape.
    if (logBrush.lbStyle != kBrushHollow) result = WriteFormatted(&context->out, "SP1;");
    if (result != 1) return result;
  }
  // scaleX dots per drawing unit, 300 to the inch.
  const double mmPerUnit = context->scaleX * 25.4 / 300;
  result = WriteRasterOp(&context->out, &context->lineStyle, *pen, brush);
  if (result == 1) result = WritePenWidth(&context->out, &context->lineStyle, *pen, brush, mmPerUnit);
  if (result == 1) result = WriteLineEnds(&context->out, &context->lineStyle, *pen);
  if (result == 1 && HasOwnDashes(*pen)) {
    result = WriteOwnDashes(&context->out, &context->lineStyle, &context->currentLineType, *pen,
                            mmPerUnit);
  } else if (result == 1 && static_cast<int>(logPen.lopnStyle) != context->currentLineType) {
    context->currentLineType = static_cast<int>(logPen.lopnStyle);
    if (logPen.lopnStyle == kPenSolid)
      result = WriteFormatted(&context->out, "LT;");
    else  // a null pen is written as LT0
      result = WriteFormatted(&context->out, "LT%d;", LineTypeOfPenStyle(logPen.lopnStyle));
  }
  // The fill type is written whenever it changes, also under an unchanged line type.
  if (result != 1 || !brush) return result;
  // Hatch spacings in user units, which are dots.
  return WriteFillType(&context->out, &context->lineStyle, &context->currentFillType, *brush,
                       logBrush, context->scaleX);
}

int WritePclPolyline(PclWriterContext* context, const PointRecord* points, int count,
                     const PenRecord* pen, PolylineMode mode) {
  if (count < 1 || !points) return 1;
  if (mode == kPolylineFull) WritePclAttributes(context, pen, nullptr);
  int result = WritePoint(context, "PU%d,%d;", points[0]);
  int last = 0;
  for (int i = 1; i < count && result == 1; ++i) {
    result = WritePoint(context, "PD%d,%d;", points[i]);
    last = i;
  }
  if (mode == kPolylineInner) return result;
  return WritePoint(context, "PU%d,%d;", points[last]);
}

int WritePclBezier(PclWriterContext* context, const PointRecord* points, const PenRecord* pen,
                   double step) {
  int result = WritePclAttributes(context, pen, nullptr);
  if (result != 1) return result;
  if (context->saveOptions & kOptionBezierAsBz) {
    result = WritePoint(context, "PU%d,%d;PD;", points[0]);
    if (result != 1) return result;
    return WriteFormatted(&context->out, "BZ%d,%d,%d,%d,%d,%d;", PclX(context, points[1].x),
                          PclY(context, points[1].y), PclX(context, points[2].x),
                          PclY(context, points[2].y), PclX(context, points[3].x),
                          PclY(context, points[3].y));
  }
  // Straight pieces; the first (t = 0) has zero length. The parameter is a
  // running sum, so step 0.1 stops at 0.9999999999999999 after ten steps.
  PointRecord piece[2] = {points[0], points[0]};
  double t = 0;
  do {
    piece[1] = BezierPointAt(points, t);
    result = WritePclPolyline(context, piece, 2, pen, kPolylineInner);
    t += step;
    piece[0] = piece[1];
  } while (result == 1 && t <= 1);
  return result;
}

int WritePclFilledPath(PclWriterContext* context, const PathRecord* path, const PenRecord* pen,
                       bool nonZero) {
  int result = WritePclAttributes(context, pen, nullptr);
  if (result != 1) return result;
  result = WriteFormatted(&context->out, "PM0;PM1;");
  if (result == 1)
    result = WalkPathSegments(
        path->points, path->types, path->count,
        [&](const PointRecord* p) { return WritePclPolyline(context, p, 2, pen, kPolylineInner); },
        [&](const PointRecord* p) { return WritePclBezier(context, p, pen, 0.5); });
  const int closed = WriteFormatted(&context->out, nonZero ? "PM1;PM2;FP1;" : "PM1;PM2;FP;");
  return result != 1 ? result : closed;
}

int WritePclPathOutline(const PathObject* path, PclWriterContext* context) {
  LOGPEN logPen{};
  LOGBRUSH logBrush{};
  VecPenToLogPen(&path->pen, &logPen);
  VecBrushToLogBrush(&path->brush, &logBrush);
  if (path->header.headerField & 0x05) return 1;
  // An invisible outline with no visible fill: the load's page frame is one.
  if (logPen.lopnStyle == kPenNull &&
      (logBrush.lbColor == 0xFFFFFF || logBrush.lbStyle == kBrushHollow))
    return 1;
  return WalkPathSegments(
      path->points, path->types, path->count,
      [&](const PointRecord* p) {
        return WritePclPolyline(context, p, 2, &path->pen, kPolylineFull);
      },
      [&](const PointRecord* p) { return WritePclBezier(context, p, &path->pen, 0.1); });
}

// An arc or a chord's arc: PU to its start, AA around the centre.
int WritePclArc(PclWriterContext* context, const PointRecord& centre, const PenRecord* pen,
                const BrushRecord* brush, double radius, double start, double sweep) {
  const int result = WritePclAttributes(context, pen, brush);
  if (result != 1) return result;
  const PointRecord from = PointOnCircle(centre, radius, start);
  return WriteFormatted(&context->out, "PU%d,%d;AA%d,%d,%d;", PclX(context, from.x),
                        PclY(context, from.y), PclX(context, centre.x), PclY(context, centre.y),
                        ArcWrittenSweep(start, sweep));
}
