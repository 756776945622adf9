// WritePclObject: one drawing object of a PCL job, by kind.
#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"
#include "host/vector/Vector.h"
#include "writers/PclWriter.h"
#include "writers/WriterRules.h"

namespace {

// One radius serves both axes, so scaleX alone sizes it. The half is added before the conversion;
// PclX and PclY add none.
int32_t PclRadius(const PclWriterContext* context, double radius) {
  return ToInt32(radius * context->scaleX + 0.5);
}

// The outline of a library shape (or a text), filled with the current FT.
int WriteFilledOutline(PclWriterContext* context, const ObjectHeader* object,
                       const PenRecord* pen) {
  // VecObjectToPath builds a path that this function owns, so it is freed below whether or not the
  // writing succeeds.
  PathRecord path{};
  int result = VecObjectToPath(object, &path);
  if (result != 1) return result;
  // No brush goes along: the attributes written inside touch the pen's settings and leave FT as
  // the shapes before set it.
  result = WritePclFilledPath(context, &path, pen);
  VecFreePath(&path);
  return result;
}

int WritePolygon(PclWriterContext* context, const PolygonObject* polygon) {
  // A polygon without points is a success that writes nothing.
  if (polygon->count < 1 || !polygon->points) return 1;
  PointRecord* closed = ClosedPolygonPoints(polygon->points, polygon->count);
  if (!closed) return kNoMemory;
  // Three corners go out as four points: PU to the first, PD to the second, the third and the
  // first again, then PU.
  const int result =
      WritePclPolyline(context, closed, polygon->count + 1, &polygon->pen, kPolylineFull);
  KernelFree(closed);
  return result;
}

int WritePolyBezier(PclWriterContext* context, const PolylineObject* curve) {
  if (!curve->points) return 1;
  int result = 1;
  // Neighbouring curves share an end point, hence steps of 3. Seven points give two curves, from 0
  // and from 3; with six, only the first four are used, and fewer than four draw nothing.
  for (int i = 0; i + 3 < curve->count && result == 1; i += 3)
    result = WritePclBezier(context, &curve->points[i], &curve->pen, 0.1);
  return result;
}

// The arc and the straight side are separate strokes. The side's ends are computed from the same
// centre, radius and angles as the arc, so the two meet.
int WriteChord(PclWriterContext* context, const PieObject* chord) {
  int result = WritePclArc(context, chord->centre, &chord->pen, &chord->brush, chord->radius,
                           chord->startAngle, chord->sweepAngle);
  if (result != 1) return result;
  const PointRecord ends[2] = {PointOnCircle(chord->centre, chord->radius, chord->startAngle),
                               PointOnCircle(chord->centre, chord->radius,
                                             ArcEndAngle(chord->startAngle, chord->sweepAngle))};
  return WritePclPolyline(context, ends, 2, &chord->pen, kPolylineFull);
}

int WriteText(PclWriterContext* context, const TextObject* text) {
  const int written = WritePclText(text, context);
  // A result of 2 leads to outlines only while keepText is off; with it on, the 2 goes back to the
  // caller.
  if (context->keepText || written != 2) return written;
  // Unknown face: the glyph outlines, filled.
  TextObject positive = *text;
  // The sign is changed on a local copy, since the drawing's object is const and must stay as it
  // is.
  if (positive.height < 0) positive.height = -positive.height;
  return WriteFilledOutline(context, &positive.header, &text->pen);
}

}  // namespace

// WritePclPage hands this to VecEnumObjects with the context as userData. The kind alone decides
// which type the header is cast to, so a new kind needs its matching cast here. 1 means success.
int WritePclObject(VecDrawing*, const ObjectHeader* object, void* userData) {
  auto* context = static_cast<PclWriterContext*>(userData);
  switch (object->kind) {
    case kKindVertex: {
      auto* vertex = reinterpret_cast<const VertexObject*>(object);
      // The point is doubled so that PD is written at all: a count of 1 would give two PUs and
      // leave no mark.
      const PointRecord twice[2] = {vertex->point, vertex->point};
      return WritePclPolyline(context, twice, 2, &vertex->pen, kPolylineFull);
    }
    case kKindLine: {
      auto* line = reinterpret_cast<const LineObject*>(object);
      const PointRecord ends[2] = {line->start, line->end};
      return WritePclPolyline(context, ends, 2, &line->pen, kPolylineFull);
    }
    case kKindRectangle: {
      // Filled (RA) under a fill type that is written, otherwise outlined (EA).
      auto* rect = reinterpret_cast<const RectangleObject*>(object);
      // Attributes stay in force in HP-GL/2, so they have to precede the shape that uses them.
      const int result = WritePclAttributes(context, &rect->pen, &rect->brush);
      if (result != 1) return result;
      // Both commands take the opposite corner as absolute coordinates. With the origin at 0 and
      // scale 1, corners (10, 20) and (110, 70) give PU10,20; then RA110,70; or EA110,70;.
      return WriteFormatted(&context->out,
                            IsWrittenFill(rect->brush) ? "PU%d,%d;RA%d,%d;" : "PU%d,%d;EA%d,%d;", PclX(context, rect->corner.x),
                            PclY(context, rect->corner.y), PclX(context, rect->opposite.x),
                            PclY(context, rect->opposite.y));
    }
    case kKindPolyline: {
      auto* line = reinterpret_cast<const PolylineObject*>(object);
      return WritePclPolyline(context, line->points, line->count, &line->pen, kPolylineFull);
    }
    case kKindPolyBezier:
      return WritePolyBezier(context, reinterpret_cast<const PolylineObject*>(object));
    case kKindPolygon: return WritePolygon(context, reinterpret_cast<const PolygonObject*>(object));
    case kKindEllipse:
      return WriteFilledOutline(context, object,
                                &reinterpret_cast<const EllipseObject*>(object)->pen);
    case kKindClosedCurve:
    case kKindOpenCurve:
      return WriteFilledOutline(context, object,
                                &reinterpret_cast<const CurveObject*>(object)->pen);
    case kKindCircle: {
      auto* circle = reinterpret_cast<const CircleObject*>(object);
      const int result = WritePclAttributes(context, &circle->pen, &circle->brush);
      if (result != 1) return result;
      // CI draws around the current position, so the pen first moves, raised, to the centre.
      return WriteFormatted(&context->out, "PU%d,%d;CI%d;", PclX(context, circle->centre.x),
                            PclY(context, circle->centre.y), PclRadius(context, circle->radius));
    }
    case kKindArc: {
      auto* arc = reinterpret_cast<const ArcObject*>(object);
      return WritePclArc(context, arc->centre, &arc->pen, nullptr, arc->radius, arc->startAngle,
                         arc->sweepAngle);
    }
    case kKindPie: {
      auto* pie = reinterpret_cast<const PieObject*>(object);
      const int result = WritePclAttributes(context, &pie->pen, &pie->brush);
      if (result != 1) return result;
      // WG also starts from the current position, the pie's centre. Its angles are cut to whole
      // numbers by ToInt32 without the half that the radius gets.
      return WriteFormatted(&context->out, "PU%d,%d;WG%d,%d,%d;", PclX(context, pie->centre.x),
                            PclY(context, pie->centre.y), PclRadius(context, pie->radius),
                            ToInt32(pie->startAngle), ToInt32(pie->sweepAngle));
    }
    case kKindChord: return WriteChord(context, reinterpret_cast<const PieObject*>(object));
    case kKindPath: {
      // A filled path (a polygon's FP) is filled again by its own rule, then
      // outlined when its pen shows. White fills, the load's page frame among
      // them, are not filled: pen 1 is never white here.
      auto* path = reinterpret_cast<const PathObject*>(object);
      // This record only borrows the object's points and types; unlike the path in
      // WriteFilledOutline it must not be freed.
      const PathRecord outline{path->count, path->points, path->types};
      // WritePenColour turns white into 0, so a white fill let through here would print black. The
      // mask ignores the colour's top byte, and HasPathSegment keeps an empty polygon from being
      // opened and filled.
      if (IsWrittenFill(path->brush) && (path->brush.color & 0xFFFFFF) != 0xFFFFFF &&
          HasPathSegment(outline)) {
        int result = WritePclAttributes(context, &path->pen, &path->brush);
        if (result == 1)
          result = WritePclFilledPath(context, &outline, &path->pen, path->brush.nonZero);
        // With a visible pen, control goes on to the outline, which must follow the fill or be
        // covered by it.
        if (result != 1 || path->pen.style == kPenNull) return result;
      }
      return WritePclPathOutline(path, context);
    }
    case kKindText: return WriteText(context, reinterpret_cast<const TextObject*>(object));
    // WritePclRaster leaves HP-GL/2 for its rows and enters it again at the end, so the next
    // object can write its commands directly.
    case kKindRaster: return WritePclRaster(reinterpret_cast<const RasterObject*>(object), context);
    default:  // library paths, groups and unknown kinds are not drawn
      return 1;
  }
}
