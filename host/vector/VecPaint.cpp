// Painting of objects: outlines filled with their brush and stroked with
// their pen, rasters and texts, in drawing order.
#include "host/vector/VecPaint.h"

#include <cmath>
#include <cstring>

namespace {

// Needed before VecToDevice, whose fmin and fmax would quietly turn a NaN into the far limit of
// 1e6 and draw a line to it.
bool Finite(const VecOutline& o) {
  for (int i = 0; i < o.count; ++i)
    if (!std::isfinite(o.points[i].x) || !std::isfinite(o.points[i].y)) return false;
  return true;
}

// Kinds that are only stroked: runs of them with one pen become one path,
// stroked once (much faster, and overlaps do not darken twice at the edges).
bool StrokedOnly(int kind) {
  return kind == kKindLine || kind == kKindPolyline || kind == kKindPolyBezier ||
         kind == kKindArc || kind == kKindOpenCurve;
}

// A dot as wide as the pen: vertices, and lines that start where they end
// (plotters and printers mark those; a stroke of no length would not).
void PaintDot(VecPainter* p, const PointRecord& point, const PenRecord& pen) {
  if (pen.style == kPenNull || !std::isfinite(point.x) || !std::isfinite(point.y)) return;
  double x, y;
  VecToDevice(p, point, &x, &y);
  // Discards the current path, so a pending stroke run must be flushed before a dot is painted;
  // both callers do that.
  cairo_new_path(p->cr);
  cairo_arc(p->cr, x, y, VecPenWidth(p, &pen) / 2, 0, 2 * 3.14159265358979323846);
  VecSetColor(p->cr, pen.color);
  cairo_fill(p->cr);
}

// Also true for a single point. An empty outline would pass as well, but PaintShape has returned
// before that.
bool AllOnePoint(const VecOutline& o) {
  for (int i = 1; i < o.count; ++i)
    if (o.points[i].x != o.points[0].x || o.points[i].y != o.points[0].y) return false;
  return true;
}

// A node outside the band is not painted but still ends or joins the run of
// strokes, so the runs, and the pixels where their lines overlap, come out as
// they would without bands.
void PaintShape(VecPainter* p, const VecNode* node, bool visible) {
  if (node->kind == kKindPath &&
      static_cast<const ObjectHeader*>(node->record)->headerField == kHeaderFramePath)
    return;  // the invisible page frame
  // Nothing is lost by returning: PaintNode has already ended the stroke run for these kinds.
  if (!visible && !StrokedOnly(node->kind)) return;
  const int built = VecBuildOutline(node->kind, node->record, &p->outline);
  // Painting goes on without this object, and VecPainterPaint reports the failure at the end.
  if (built == kVecNoMemory) p->failed = 1;
  if (built != 1 || p->outline.count == 0 || !Finite(p->outline)) return;
  const PenRecord* pen = VecPenOf(node->kind, node->record);
  const BrushRecord* brush = VecBrushOf(node->kind, node->record);
  if (StrokedOnly(node->kind)) {
    if (pen->style == kPenNull) return;
    if (AllOnePoint(p->outline)) {
      // Done even when the dot is outside the band, so that the run is cut at the same place in
      // every band.
      VecFlushStrokes(p);
      if (visible) PaintDot(p, p->outline.points[0], *pen);
      return;
    }
    // Only gathered here. The run is stroked when the pen changes, when an object that is not
    // stroke-only or a dot follows, or at the end of the paint.
    VecAddToStrokeRun(p, *pen, visible);
    return;
  }
  if (VecKindIsFilled(node->kind) && brush && brush->style != kBrushHollow) {
    cairo_new_path(p->cr);
    const cairo_antialias_t antialias = cairo_get_antialias(p->cr);
    // Applies to this fill alone; the saved setting is restored before the border is stroked.
    if (VecAddFillOutline(p)) cairo_set_antialias(p->cr, CAIRO_ANTIALIAS_NONE);
    // Three ways to fill: an operation that paints over needs just the brush; others are tried
    // directly on the bitmap; if that declines, it has left the path intact for VecPaintRasterOp.
    if (VecPaintsOver(brush->rasterOp)) {
      VecFillWithBrush(p, brush, node->pattern);
    } else if (!VecFillRasterOpDirect(p, brush, node->pattern)) {
      // The callback is a plain function pointer, so the lambda cannot capture and gets its values
      // through this struct.
      struct Fill {
        VecPainter* p;
        const BrushRecord* brush;
        int pattern;
      } fill{p, brush, node->pattern};
      VecPaintRasterOp(p, brush->rasterOp, [](void* context, bool texture) {
        const Fill& f = *static_cast<const Fill*>(context);
        if (texture) {
          VecFillWithBrush(f.p, f.brush, f.pattern);
          return;
        }
        // Without `texture`, source and operator are already set, so only the brush's fill rule is
        // applied. It goes back to even-odd afterwards, the rule VecPainterPaint sets for the
        // whole paint.
        cairo_set_fill_rule(f.p->cr, f.brush->nonZero ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(f.p->cr);
        cairo_set_fill_rule(f.p->cr, CAIRO_FILL_RULE_EVEN_ODD);
      }, &fill);
    }
    cairo_set_antialias(p->cr, antialias);
  }
  if (pen && pen->style != kPenNull) {
    // The fill consumed Cairo's path, so the border is built again from p->outline. It is flushed
    // at once so that it lies over its own fill and under the next object.
    VecAddToStrokeRun(p, *pen, true);
    VecFlushStrokes(p);
  }
}

void PaintNode(VecPainter* p, const VecNode* node, bool visible) {
  // Keeps drawing order: with two lines followed by a text, both lines are stroked before the text
  // is painted over them.
  if (!StrokedOnly(node->kind)) VecFlushStrokes(p);
  switch (node->kind) {
    case kKindVertex: {
      const auto* vertex = static_cast<const VertexObject*>(node->record);
      if (visible) PaintDot(p, vertex->point, vertex->pen);
      return;
    }
    case kKindText:
      if (visible) VecPaintText(p, static_cast<const TextObject*>(node->record));
      return;
    case kKindRaster:
      if (visible) VecPaintRaster(p, static_cast<const RasterObject*>(node->record));
      return;
  }
  PaintShape(p, node, visible);
}

// The device rows a node can reach: its extent, widened by its pen (miters
// reach the miter limit's half-widths out) and two rows of anti-aliasing; a text by its
// own height again (accents, swashes). Curves through points can swing past
// them, and records without an extent, are painted in every band.
void NodeRows(const VecPainter* p, const VecNode* node, float rows[2]) {
  // Infinite rows meet every band, so each early return below means "always painted".
  rows[0] = -HUGE_VALF;
  rows[1] = HUGE_VALF;
  if (node->deleted || node->kind == kKindClosedCurve || node->kind == kKindOpenCurve) return;
  double box[4];
  if (!VecRecordExtent(node->kind, node->record, box)) return;
  double top = HUGE_VAL, bottom = -HUGE_VAL;
  // Visits all four corners: bit 0 of i picks the x side, bit 1 the y side. The y axis flips on
  // the way to the device, so top and bottom are found by comparison.
  for (int i = 0; i < 4; ++i) {
    double x, y;
    VecToDevice(p, PointRecord{box[i & 1 ? 2 : 0], box[i & 2 ? 3 : 1], 0, 0}, &x, &y);
    top = std::fmin(top, y);
    bottom = std::fmax(bottom, y);
  }
  double pad = 2;
  if (node->kind == kKindText) {
    // A text 30 rows high gets 32 rows of padding above and below.
    pad += bottom - top;
  } else if (const PenRecord* pen = VecPenOf(node->kind, node->record)) {
    // A pen 4 device units wide with a miter limit of 5 or less adds 5 / 2 * 4 = 10 rows, 12 with
    // the base padding; a mitered limit of 10 makes it 22.
    const double miter = pen->join == kJoinMiter && pen->miterLimit > 5 ? pen->miterLimit : 5;
    if (pen->style != kPenNull) pad += miter / 2 * VecPenWidth(p, pen);
  }
  if (!std::isfinite(top) || !std::isfinite(bottom) || !std::isfinite(pad)) return;
  rows[0] = static_cast<float>(top - pad);
  rows[1] = static_cast<float>(bottom + pad);
}

}  // namespace

void VecToDevice(const VecPainter* p, const PointRecord& point, double* x, double* y) {
  *x = point.x;
  *y = point.y;
  // x and y are clamped separately, so a line to a point beyond the limit changes its slope.
  cairo_matrix_transform_point(&p->toDevice, x, y);
  *x = std::fmax(-kVecFarDevice, std::fmin(*x, kVecFarDevice));
  *y = std::fmax(-kVecFarDevice, std::fmin(*y, kVecFarDevice));
}

void VecSetColor(cairo_t* cr, uint32_t color) {
  // Red is in the lowest byte: 0x0000FF is red and 0xFF0000 is blue.
  cairo_set_source_rgb(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                       ((color >> 16) & 0xFF) / 255.0);
}

bool VecDrawsInPixels(cairo_t* cr) {
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  if (ctm.xx != 1 || ctm.yy != 1 || ctm.xy != 0 || ctm.yx != 0 || ctm.x0 != 0 || ctm.y0 != 0)
    return false;
  // A device offset shifts drawing even under an identity matrix, so it has to be ruled out
  // separately.
  double dx = 0, dy = 0;
  cairo_surface_get_device_offset(target, &dx, &dy);
  return dx == 0 && dy == 0;
}

// Needs an image target and an identity matrix, because the clip extents come in user space and
// are compared with pixel sizes.
bool VecClipCoversTarget(cairo_t* cr) {
  cairo_surface_t* target = cairo_get_target(cr);
  double x0, y0, x1, y1;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  return x0 <= 0 && y0 <= 0 && x1 >= cairo_image_surface_get_width(target) &&
         y1 >= cairo_image_surface_get_height(target);
}

int VecPainterBegin(VecPainter* p, VecDrawing* drawing, double left, double top, double width,
                    double height, double minLineWidth) {
  // Clears every field, so nodeRows, the band limits and sharedPaint must be set after this call.
  std::memset(p, 0, sizeof(*p));
  p->data = VecData(drawing);
  double box[4];
  if (!p->data || width <= 0 || height <= 0 || !VecGetDrawingBox(drawing, box)) return 0;
  const double w = box[2] - box[0], h = box[3] - box[1];
  // The smaller ratio wins: a 200 x 100 box on a 400 x 400 rectangle gets scale 2. A box flat in
  // one direction still maps by the other; one flat in both gives infinity and is refused below.
  p->scale = std::fmin(width / w, height / h);
  if (!std::isfinite(p->scale) || p->scale <= 0) return 0;
  const double tx = left + (width - w * p->scale) / 2 - box[0] * p->scale;
  // In that example, with the box and the rectangle starting at 0, ty is 100 + 200 = 300: drawing
  // y 100 lands on row 100 and y 0 on row 300, leaving 100 rows free on each side.
  const double ty = top + (height - h * p->scale) / 2 + box[3] * p->scale;
  cairo_matrix_init(&p->toDevice, p->scale, 0, 0, -p->scale, tx, ty);
  p->minLineWidth = minLineWidth;
  p->anchorX = box[0];
  p->anchorY = box[3];
  VecOutlineInit(&p->outline);
  if (p->data->patternCount > 0) {
    const size_t n = static_cast<size_t>(p->data->patternCount);
    auto* surfaces = static_cast<cairo_surface_t**>(KernelAlloc(n * sizeof(cairo_surface_t*)));
    auto* pixels = static_cast<uint8_t**>(KernelAlloc(n * sizeof(uint8_t*)));
    if (!surfaces || !pixels) {
      KernelFree(surfaces);
      KernelFree(pixels);
      return kVecNoMemory;
    }
    // A null entry means the pattern's surface has not been made yet.
    std::memset(surfaces, 0, n * sizeof(cairo_surface_t*));
    std::memset(pixels, 0, n * sizeof(uint8_t*));
    p->patternSurfaces = surfaces;
    p->patternPixels = pixels;
  }
  return 1;
}

int VecPainterPaint(VecPainter* p, VecDrawing* drawing, cairo_t* cr, double shiftX,
                    double shiftY) {
  VecDrawingData* data = VecData(drawing);
  // The scale and the pattern arrays were made for the drawing given to VecPainterBegin, so no
  // other will do.
  if (!data || data != p->data) return kVecBadArgument;
  // Restored at the end, so the shifts of successive bands do not add up. A shiftY of 256 brings
  // device row 256 to row 0 of `cr`.
  const cairo_matrix_t base = p->toDevice;
  p->toDevice.x0 -= shiftX;
  p->toDevice.y0 -= shiftY;
  p->cr = cr;
  cairo_set_antialias(cr, data->antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(cr, 5);
  const bool shared = p->sharedPaint;
  if (!shared) ++data->enumerating;
  const float* rows = p->nodeRows;
  for (int l = 0; l < data->layerCount; ++l) {
    const VecLayerData& layer = data->layers[l];
    // The rows pointer advances for deleted nodes too, keeping in step with VecPainterNodeRows,
    // which writes a pair for every node.
    for (int i = 0; i < layer.count; ++i, rows += rows ? 2 : 0) {
      if (layer.nodes[i]->deleted) continue;
      // Both ends count: rows 90 to 130 are visible in bands 0 to 127 and 128 to 255, but not from
      // 256 on.
      const bool visible = !rows || (rows[1] >= p->bandTop && rows[0] <= p->bandBottom);
      PaintNode(p, layer.nodes[i], visible);
    }
  }
  // The last run is still pending and needs the shifted matrix and `cr`, so it is stroked before
  // both are reset.
  VecFlushStrokes(p);
  if (!shared) --data->enumerating;
  p->toDevice = base;
  p->cr = nullptr;
  // The flag is not cleared between paints, so a failure in one band is reported by all later ones
  // too.
  return p->failed ? kVecNoMemory : kVecOk;
}

float* VecPainterNodeRows(VecPainter* p, VecDrawing* drawing) {
  VecDrawingData* data = VecData(drawing);
  if (!data) return nullptr;
  size_t count = 0;
  for (int l = 0; l < data->layerCount; ++l) count += static_cast<size_t>(data->layers[l].count);
  // The extra byte keeps the request above zero for a drawing without nodes, where null would look
  // like running out of memory.
  auto* rows = static_cast<float*>(KernelAlloc(2 * count * sizeof(float) + 1));
  if (!rows) return nullptr;
  float* out = rows;
  for (int l = 0; l < data->layerCount; ++l)
    for (int i = 0; i < data->layers[l].count; ++i, out += 2) NodeRows(p, data->layers[l].nodes[i], out);
  return rows;
}

void VecPainterEnd(VecPainter* p) {
  // The drawing must still exist here, with as many patterns as at VecPainterBegin, which sized
  // these arrays.
  for (int i = 0; p->patternSurfaces && i < p->data->patternCount; ++i) {
    // The surface goes before its pixels, because it may lie directly over that block.
    if (p->patternSurfaces[i]) cairo_surface_destroy(p->patternSurfaces[i]);
    KernelFree(p->patternPixels ? p->patternPixels[i] : nullptr);
  }
  KernelFree(p->patternSurfaces);
  KernelFree(p->patternPixels);
  p->patternSurfaces = nullptr;
  p->patternPixels = nullptr;
  KernelFree(p->imageScratch);
  p->imageScratch = nullptr;
  p->imageScratchBytes = 0;
  KernelFree(p->opScratch);
  p->opScratch = nullptr;
  p->opScratchCount = 0;
  VecOutlineFree(&p->outline);
}
