// Raster objects: the bitmap stretched over the rectangle between the two
// corners, top row at the top; every pixel is painted, white ones included.
#include <cmath>

#include "host/vector/VecPaint.h"

void VecPaintRaster(VecPainter* p, const RasterObject* raster) {
  uint8_t* pixels = nullptr;
  cairo_surface_t* surface =
      VecSurfaceFromBitmap(&raster->bitmap, p->vectorTarget ? nullptr : &pixels, &p->failed);
  if (!surface) return;
  if (!std::isfinite(raster->corner.x) || !std::isfinite(raster->corner.y) ||
      !std::isfinite(raster->opposite.x) || !std::isfinite(raster->opposite.y)) {
    cairo_surface_destroy(surface);
    KernelFree(pixels);
    return;
  }
  const PointRecord topLeft{std::fmin(raster->corner.x, raster->opposite.x),
                            std::fmax(raster->corner.y, raster->opposite.y), 0, 0};
  const PointRecord bottomRight{std::fmax(raster->corner.x, raster->opposite.x),
                                std::fmin(raster->corner.y, raster->opposite.y), 0, 0};
  double x0, y0, x1, y1;
  VecToDevice(p, topLeft, &x0, &y0);
  VecToDevice(p, bottomRight, &x1, &y1);
  if (!p->vectorTarget) {
    // Whole pixels: neighbouring bands of an image meet without a seam.
    x0 = std::round(x0);
    y0 = std::round(y0);
    x1 = std::round(x1);
    y1 = std::round(y1);
  }
  const double w = x1 - x0, h = y1 - y0;
  if (w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h)) {
    cairo_t* cr = p->cr;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, x0, y0, w, h);
    cairo_clip(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_matrix_t m;
    const double sx = raster->bitmap.width / w, sy = raster->bitmap.height / h;
    cairo_matrix_init(&m, sx, 0, 0, sy, -x0 * sx, -y0 * sy);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, sx > 1 || sy > 1 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
  }
  cairo_surface_destroy(surface);
  KernelFree(pixels);
}
