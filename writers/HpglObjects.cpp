// WriteHpglObject: one drawing object of a plot file, by kind.
#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"
#include "host/vector/Vector.h"
#include "writers/HpglWriter.h"
#include "writers/WriterRules.h"

// A colour's position is the pen number that SP writes, so the entries cannot change places. Entry
// 1 also stands for the black that pen 1 has until a PC changes it.
const uint32_t PenColorTable[8] = {0xFFFFFF, 0x000000, 0x0000FF, 0x00FF00,
                                   0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};

// With bounds of 850 by 1100 units the scale is 8636 / 850 = 10.16, and a length of 100 becomes
// 1016. Radii come here directly, because HpglX and HpglY would shift them by the origin.
int32_t HpglUnits(const HpglWriterContext* context, double offset) {
  return ToInt32(offset * context->scale + 0.5);
}
int32_t HpglX(const HpglWriterContext* context, double x) {
  return HpglUnits(context, x - context->originX);
}
int32_t HpglY(const HpglWriterContext* context, double y) {
  return HpglUnits(context, y - context->originY);
}

namespace {

int WritePoint(HpglWriterContext* context, const char* format, const PointRecord& p) {
  return WriteFormatted(&context->out, format, HpglX(context, p.x), HpglY(context, p.y));
}

// The match is on the whole 32-bit value. A result of 1 means either black or a colour the table
// lacks; WriteHpglAttributes tells the two apart by comparing with entry 1 again, and sets pen 1's
// colour to suit.
int PenOfColor(uint32_t color) {
  for (int pen = 0; pen < 8; ++pen)
    if (PenColorTable[pen] == color) return pen;
  return 1;
}

// Attributes, then a pen-up move to `from` and a pen-down line to `to`.
int WriteSegment(HpglWriterContext* context, const PointRecord& from, const PointRecord& to,
                 const PenRecord* pen) {
  // The attributes go first so that the stroke is drawn with them. The move is written even when
  // the pen already stands at the start, so a chain of segments comes out as separate strokes.
  int result = WriteHpglAttributes(context, pen, nullptr);
  if (result == 1) result = WritePoint(context, "PU%d,%d;", from);
  if (result == 1) result = WritePoint(context, "PD%d,%d;", to);
  return result;
}

int WritePolyline(HpglWriterContext* context, const PointRecord* points, int count,
                  const PenRecord* pen) {
  if (count < 1 || !points) return 1;
  int result = WriteHpglAttributes(context, pen, nullptr);
  if (result == 1) result = WritePoint(context, "PU%d,%d;", points[0]);
  for (int i = 1; i < count && result == 1; ++i)
    result = WritePoint(context, "PD%d,%d;", points[i]);
  return result;
}

// A polygon as its closed outline; a null pen over a fill takes the fill's
// colour, so that the shape stays visible.
int WritePolygon(HpglWriterContext* context, const PolygonObject* polygon) {
  if (polygon->count < 1 || !polygon->points) return 1;
  LOGPEN logPen{};
  LOGBRUSH logBrush{};
  VecPenToLogPen(&polygon->pen, &logPen);
  VecBrushToLogBrush(&polygon->brush, &logBrush);
  PointRecord* closed = ClosedPolygonPoints(polygon->points, polygon->count);
  if (!closed) return kNoMemory;
  // The colour is changed on a copy because the drawing's records must stay as they are. The copy
  // keeps its null style, which WriteHpglAttributes writes as a solid line.
  PenRecord pen = polygon->pen;
  if (logBrush.lbStyle != kBrushHollow && logPen.lopnStyle == kPenNull)
    pen.color = logBrush.lbColor;
  // The closed list has one point more than the polygon, its return to the start. It is freed
  // below whether or not the writing succeeded.
  const int result = WritePolyline(context, closed, polygon->count + 1, &pen);
  KernelFree(closed);
  return result;
}

int WritePolyBezier(HpglWriterContext* context, const PolylineObject* curve) {
  if (!curve->points) return 1;
  int result = 1;
  // Neighbouring curves share an end point, hence the steps of three: 7 points give curves from 0
  // and from 3. With 6 points the second curve would lack its end, so the last two points are
  // dropped.
  for (int i = 0; i + 3 < curve->count && result == 1; i += 3)
    result = WriteHpglBezier(context, &curve->points[i], &curve->pen);
  return result;
}

// Library shapes and texts: their outlines traced; passed over when the
// library has none. Running out of memory is not "none": it ends the save.
int WriteOutline(HpglWriterContext* context, const ObjectHeader* object, const PenRecord* pen) {
  PathRecord path{};
  const int outlined = VecObjectToPath(object, &path);
  if (outlined == kVecNoMemory) return outlined;
  if (outlined != 1) return 1;
  const int result = WriteHpglPath(context, &path, pen);
  VecFreePath(&path);
  return result;
}

int WriteArc(HpglWriterContext* context, const PointRecord& centre, const PenRecord* pen,
             const BrushRecord* brush, double radius, double start, double sweep) {
  int result = WriteHpglAttributes(context, pen, brush);
  if (result != 1) return result;
  // AA takes the centre and starts from the current position, so the radius reaches the file only
  // through this start point, and the move has to come directly before the AA.
  const PointRecord from = PointOnCircle(centre, radius, start);
  return WriteFormatted(&context->out, "PU%d,%d;AA%d,%d,%d;", HpglX(context, from.x),
                        HpglY(context, from.y), HpglX(context, centre.x), HpglY(context, centre.y),
                        ArcWrittenSweep(start, sweep));
}

int WriteChord(HpglWriterContext* context, const PieObject* chord) {
  const int result = WriteArc(context, chord->centre, &chord->pen, &chord->brush, chord->radius,
                              chord->startAngle, chord->sweepAngle);
  if (result != 1) return result;
  return WriteSegment(context, PointOnCircle(chord->centre, chord->radius, chord->startAngle),
                      PointOnCircle(chord->centre, chord->radius,
                                    ArcEndAngle(chord->startAngle, chord->sweepAngle)),
                      &chord->pen);
}

int WriteText(HpglWriterContext* context, const TextObject* text) {
  if (context->textAsLabels) return WriteHpglLabel(context, text);
  // The sign is dropped on a local copy, so the drawing keeps its own height. Labels return before
  // this and take the text as it stands.
  TextObject positive = *text;
  if (positive.height < 0) positive.height = -positive.height;
  return WriteOutline(context, &positive.header, &text->pen);
}

}  // namespace

// Brings the file's pen state in line with one object. Settings are compared with those the
// context remembers and written only on a difference, so a run of objects with the same pen adds
// little but coordinates. The pen must not be null; a null brush means there is no fill, and the
// fill type in force then stays.
int WriteHpglAttributes(HpglWriterContext* context, const PenRecord* pen,
                        const BrushRecord* brush) {
  LOGPEN logPen{};
  LOGBRUSH logBrush{};
  VecPenToLogPen(pen, &logPen);
  if (brush) VecBrushToLogBrush(brush, &logBrush);
  // A visible fill decides the pen; otherwise the outline's colour does.
  const uint32_t color =
      brush && logBrush.lbStyle != kBrushHollow ? logBrush.lbColor : logPen.lopnColor;
  // Colour 0x336699 is not in the table, so the pen is 1 and PC1,153,102,51 goes out, red first
  // from the low byte. Colour 0x0000FF is pen 2: pen1Colour stays as it was and SP2 is enough.
  const int penNumber = PenOfColor(color);
  int result = 1;
  // A colour outside the pen table goes to pen 1 with PC; pen 1 gets its
  // black back when a black shape follows.
  const uint32_t pen1 = penNumber != 1 ? context->pen1Colour
                        : color == PenColorTable[1] ? 0
                                                    : color & 0xFFFFFF;
  if (pen1 != context->pen1Colour) {
    context->pen1Colour = pen1;
    result = WriteFormatted(&context->out, "PC1,%u,%u,%u;", pen1 & 0xFF, (pen1 >> 8) & 0xFF,
                            pen1 >> 16);
    if (result != 1) return result;
  }
  if (penNumber != context->currentPen) {
    context->currentPen = penNumber;
    result = WriteFormatted(&context->out, "SP%d;", penNumber);
    if (result != 1) return result;
  }
  // Plotter units per drawing unit, 40 to the mm.
  const double mmPerUnit = context->scale / 40;
  result = WriteRasterOp(&context->out, &context->lineStyle, *pen, brush);
  if (result == 1) result = WritePenWidth(&context->out, &context->lineStyle, *pen, brush, mmPerUnit);
  if (result == 1) result = WriteLineEnds(&context->out, &context->lineStyle, *pen);
  if (result == 1 && HasOwnDashes(*pen)) {
    // This leaves kOwnStyleWritten in currentLineType, so the next pen with a plain style differs
    // from it and gets its LT written.
    result = WriteOwnDashes(&context->out, &context->lineStyle, &context->currentLineType, *pen,
                            mmPerUnit);
  } else if (result == 1 && static_cast<int>(logPen.lopnStyle) != context->currentLineType) {
    context->currentLineType = static_cast<int>(logPen.lopnStyle);
    // Solid, null and unknown styles all go out as the default solid line.
    const int lineType = LineTypeOfPenStyle(logPen.lopnStyle);
    result = lineType ? WriteFormatted(&context->out, "LT%d;", lineType)
                      : WriteFormatted(&context->out, "LT;");
  }
  // The fill type is written whenever it changes, also under an unchanged line type.
  if (result != 1 || !brush) return result;
  // Hatch spacings in plotter units: the file has no scaling.
  return WriteFillType(&context->out, &context->lineStyle, &context->currentFillType, *brush,
                       logBrush, context->scale);
}

int WriteHpglBezier(HpglWriterContext* context, const PointRecord* points, const PenRecord* pen) {
  // Ten straight pieces after a zero-length first one; the parameter is a
  // running sum and stops short of 1.
  PointRecord previous = points[0];
  int result = 1;
  // Ten additions of 0.1 give 0.9999999999999999, still below 1, so the loop runs an eleventh time
  // and practically reaches the end point. Counting in exact tenths with the same test would lose
  // the last piece.
  for (double t = 0; result == 1 && t < 1; t += 0.1) {
    const PointRecord current = BezierPointAt(points, t);
    result = WriteSegment(context, previous, current, pen);
    previous = current;
  }
  return result;
}

int WriteHpglPath(HpglWriterContext* context, const PathRecord* path, const PenRecord* pen) {
  return WalkPathSegments(
      path->points, path->types, path->count,
      [&](const PointRecord* p) { return WriteSegment(context, p[0], p[1], pen); },
      [&](const PointRecord* p) { return WriteHpglBezier(context, p, pen); });
}

// VecEnumObjects calls this with the context that WriteHpglPage handed it as userData. The kind
// alone decides which record the pointer is cast to. An object that leaves no mark returns 1 like
// a written one; another value is an error code.
int WriteHpglObject(VecDrawing* drawing, const ObjectHeader* object, void* userData) {
  auto* context = static_cast<HpglWriterContext*>(userData);
  switch (object->kind) {
    case kKindVertex: {
      auto* vertex = reinterpret_cast<const VertexObject*>(object);
      return WriteSegment(context, vertex->point, vertex->point, &vertex->pen);
    }
    case kKindLine: {
      auto* line = reinterpret_cast<const LineObject*>(object);
      return WriteSegment(context, line->start, line->end, &line->pen);
    }
    case kKindRectangle: {
      // Filled (RA) under a fill type that is written, otherwise outlined (EA).
      auto* rect = reinterpret_cast<const RectangleObject*>(object);
      const int result = WriteHpglAttributes(context, &rect->pen, &rect->brush);
      if (result != 1) return result;
      return WriteFormatted(&context->out,
                            IsWrittenFill(rect->brush) ? "PU%d,%d;RA%d,%d;" : "PU%d,%d;EA%d,%d;", HpglX(context, rect->corner.x),
                            HpglY(context, rect->corner.y), HpglX(context, rect->opposite.x),
                            HpglY(context, rect->opposite.y));
    }
    case kKindPolyline: {
      auto* line = reinterpret_cast<const PolylineObject*>(object);
      return WritePolyline(context, line->points, line->count, &line->pen);
    }
    case kKindPolyBezier:
      return WritePolyBezier(context, reinterpret_cast<const PolylineObject*>(object));
    case kKindPolygon: return WritePolygon(context, reinterpret_cast<const PolygonObject*>(object));
    case kKindEllipse:
      return WriteOutline(context, object, &reinterpret_cast<const EllipseObject*>(object)->pen);
    case kKindClosedCurve:
    case kKindOpenCurve:
      return WriteOutline(context, object, &reinterpret_cast<const CurveObject*>(object)->pen);
    case kKindCircle: {
      auto* circle = reinterpret_cast<const CircleObject*>(object);
      const int result = WriteHpglAttributes(context, &circle->pen, &circle->brush);
      if (result != 1) return result;
      return WriteFormatted(&context->out, "PU%d,%d;CI%d;", HpglX(context, circle->centre.x),
                            HpglY(context, circle->centre.y), HpglUnits(context, circle->radius));
    }
    case kKindArc: {
      auto* arc = reinterpret_cast<const ArcObject*>(object);
      return WriteArc(context, arc->centre, &arc->pen, nullptr, arc->radius, arc->startAngle,
                      arc->sweepAngle);
    }
    case kKindCompoundPath: {
      // This path is looked up in the drawing and not freed here, unlike the one WriteOutline
      // builds. An object without a path is passed over.
      const PathRecord* path = VecGetObjectPath(drawing, object);
      if (!path) return 1;
      return WriteHpglPath(context, path,
                           &reinterpret_cast<const CompoundPathObject*>(object)->pen);
    }
    case kKindPie: {
      auto* pie = reinterpret_cast<const PieObject*>(object);
      const int result = WriteHpglAttributes(context, &pie->pen, &pie->brush);
      if (result != 1) return result;
      // WG starts from the centre and so, unlike AA, is given its radius. The angles go out as
      // whole degrees through ToInt32, without the half that HpglUnits adds to lengths.
      return WriteFormatted(&context->out, "PU%d,%d;WG%d,%d,%d;", HpglX(context, pie->centre.x),
                            HpglY(context, pie->centre.y), HpglUnits(context, pie->radius),
                            ToInt32(pie->startAngle), ToInt32(pie->sweepAngle));
    }
    case kKindChord: return WriteChord(context, reinterpret_cast<const PieObject*>(object));
    case kKindPath: {
      auto* path = reinterpret_cast<const PathObject*>(object);
      const PathRecord outline{path->count, path->points, path->types};
      // HasPathSegment keeps a path with no segment from opening a polygon that would stay empty.
      if (IsWrittenFill(path->brush) && HasPathSegment(outline)) {
        // A filled path (a polygon's FP) is filled again as a polygon.
        int result = WriteHpglAttributes(context, &path->pen, &path->brush);
        // From PM0 to PM2 the path's points are collected as a polygon instead of drawn, then FP
        // fills it: FP1 by the non-zero winding rule, plain FP by even-odd. Two nested squares
        // that run the same way round are solid with FP1 and have a hole with FP.
        if (result == 1) result = WriteFormatted(&context->out, "PM0;");
        if (result == 1) result = WriteHpglPath(context, &outline, &path->pen);
        if (result == 1)
          result =
              WriteFormatted(&context->out, path->brush.nonZero ? "PU;PM2;FP1;" : "PU;PM2;FP;");
        // With a visible pen the code goes on past the fill and traces the path a second time, now
        // as its outline. A null pen ends here, since tracing would draw a solid line.
        if (result != 1 || path->pen.style == kPenNull) return result;
      }
      // Otherwise the pen alone decides, whatever the header says.
      return WriteHpglPath(context, &outline, &path->pen);
    }
    case kKindText: return WriteText(context, reinterpret_cast<const TextObject*>(object));
    default:  // rasters, groups and unknown kinds: nothing in a plot file
      return 1;
  }
}
