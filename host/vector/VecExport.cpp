// Vector exports: the painter drawing onto Cairo PDF (one page per call) or
// SVG (a single page) surfaces, so pages keep their lines and texts as
// vectors.
#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <cmath>

#include "host/vector/VecPaint.h"

struct VecVectorDocument {
  cairo_surface_t* surface;
  int svg;
  int pages;
};

namespace {

// Thinnest stroke on a vector page: a quarter point, about one 300-dpi dot.
constexpr double kVectorHairline = 0.25;

bool SaneSize(double w, double h) {
  return std::isfinite(w) && std::isfinite(h) && w >= 1 && h >= 1 && w <= 14400 && h <= 14400;
}

}  // namespace

VecVectorDocument* VecOpenVectorDocument(const char* fileName, int svg, double widthPoints,
                                         double heightPoints) {
  if (!fileName || !SaneSize(widthPoints, heightPoints)) return nullptr;
  auto* document = static_cast<VecVectorDocument*>(KernelAlloc(sizeof(VecVectorDocument)));
  if (!document) return nullptr;
  document->svg = svg ? 1 : 0;
  document->pages = 0;
  document->surface = svg ? cairo_svg_surface_create(fileName, widthPoints, heightPoints)
                          : cairo_pdf_surface_create(fileName, widthPoints, heightPoints);
  if (cairo_surface_status(document->surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(document->surface);
    KernelFree(document);
    return nullptr;
  }
  return document;
}

int VecPaintToVectorPage(VecVectorDocument* document, VecDrawing* drawing, double widthPoints,
                         double heightPoints) {
  if (!document || !VecData(drawing) || !SaneSize(widthPoints, heightPoints))
    return kVecBadArgument;
  if (document->svg && document->pages > 0) return kVecBadArgument;  // SVG holds one page
  if (!document->svg) cairo_pdf_surface_set_size(document->surface, widthPoints, heightPoints);
  cairo_t* cr = cairo_create(document->surface);
  if (document->svg) {  // PDF pages are white already
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  VecPainter painter;
  int r = VecPainterBegin(&painter, drawing, 0, 0, widthPoints, heightPoints, kVectorHairline);
  if (r == 1) {
    painter.vectorTarget = true;
    r = VecPainterPaint(&painter, drawing, cr, 0, 0);
    VecPainterEnd(&painter);
  } else if (r == 0) {
    r = kVecOk;  // nothing to draw: an empty page
  }
  cairo_show_page(cr);
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  ++document->pages;
  if (r != kVecOk) return r;
  return status == CAIRO_STATUS_SUCCESS ? kVecOk
         : status == CAIRO_STATUS_NO_MEMORY ? kVecNoMemory
                                            : kVecBadArgument;
}

int VecCloseVectorDocument(VecVectorDocument* document) {
  if (!document) return kVecBadArgument;
  cairo_surface_finish(document->surface);
  const cairo_status_t status = cairo_surface_status(document->surface);
  cairo_surface_destroy(document->surface);
  KernelFree(document);
  return status == CAIRO_STATUS_SUCCESS ? kVecOk : kVecBadArgument;
}
