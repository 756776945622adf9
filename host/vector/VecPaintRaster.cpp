// Raster objects: the bitmap stretched over the rectangle between the two
// corners, top row at the top; every pixel is painted, white ones included.
#include <array>
#include <bit>
#include <cmath>

#include "host/vector/VecPaint.h"

namespace {

// Cairo's 1-bit pixels come least significant bit first on little-endian
// hosts; ours come most significant bit first.
constexpr std::array<uint8_t, 256> kReversedBits = [] {
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    int r = 0;
    for (int k = 0; k < 8; ++k) r |= ((b >> k) & 1) << (7 - k);
    table[b] = static_cast<uint8_t>(r);
  }
  return table;
}();

// A 1-bit bitmap as a Cairo A1 mask over a kernel block the caller frees
// after the surface: set bits are palette entry 1. An eighth of the memory an
// RGB copy takes, and Cairo composites it with a solid colour quickly.
cairo_surface_t* MaskFromBitmap(const BitmapRecord* bmp, uint8_t** pixels, int* noMemory,
                                uint8_t* into) {
  *pixels = nullptr;
  if (!bmp->data || bmp->width <= 0 || bmp->height <= 0 || bmp->width > 32767 ||
      bmp->height > 32767 || bmp->bytesPerRow < (bmp->width + 7) / 8 ||
      static_cast<int64_t>(bmp->bytesPerRow) * bmp->height > bmp->imageSize)
    return nullptr;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A1, bmp->width);
  uint8_t* memory = into;
  if (!memory) {
    *pixels = static_cast<uint8_t*>(KernelAlloc(static_cast<size_t>(stride) * bmp->height));
    if (!*pixels) {
      *noMemory = 1;
      return nullptr;
    }
    memory = *pixels;
  }
  const int bytes = (bmp->width + 7) / 8;
  constexpr bool reverse = std::endian::native == std::endian::little;
  for (int y = 0; y < bmp->height; ++y) {
    const uint8_t* in = bmp->data + static_cast<size_t>(y) * bmp->bytesPerRow;
    uint8_t* out = memory + static_cast<size_t>(y) * stride;
    for (int i = 0; i < bytes; ++i) out[i] = reverse ? kReversedBits[in[i]] : in[i];
    for (int i = bytes; i < stride; ++i) out[i] = 0;
  }
  cairo_surface_t* surface = cairo_image_surface_create_for_data(memory, CAIRO_FORMAT_A1,
                                                                 bmp->width, bmp->height, stride);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    *noMemory = 1;
    cairo_surface_destroy(surface);
    KernelFree(*pixels);
    *pixels = nullptr;
    return nullptr;
  }
  return surface;
}

// The painter's scratch of at least `bytes`, or null (the copy then
// allocates its own).
uint8_t* ImageScratch(VecPainter* p, size_t bytes) {
  if (p->imageScratchBytes < bytes) {
    KernelFree(p->imageScratch);
    p->imageScratch = static_cast<uint8_t*>(KernelAlloc(bytes));
    p->imageScratchBytes = p->imageScratch ? bytes : 0;
  }
  return p->imageScratch;
}

}  // namespace

void VecPaintRaster(VecPainter* p, const RasterObject* raster) {
  if (!std::isfinite(raster->corner.x) || !std::isfinite(raster->corner.y) ||
      !std::isfinite(raster->opposite.x) || !std::isfinite(raster->opposite.y))
    return;
  double x0, y0, x1, y1;
  const PointRecord topLeft{std::fmin(raster->corner.x, raster->opposite.x),
                            std::fmax(raster->corner.y, raster->opposite.y), 0, 0};
  const PointRecord bottomRight{std::fmax(raster->corner.x, raster->opposite.x),
                                std::fmin(raster->corner.y, raster->opposite.y), 0, 0};
  VecToDevice(p, topLeft, &x0, &y0);
  VecToDevice(p, bottomRight, &x1, &y1);
  const double exact[4] = {x0, y0, x1, y1};
  // Whole pixels: neighbouring bands of an image meet without a seam. Halves
  // round up, whatever the sign, so every band rounds an edge alike.
  auto whole = [&](double (*round)(double)) {
    if (p->vectorTarget) return;
    x0 = round(exact[0]);
    y0 = round(exact[1]);
    x1 = round(exact[2]);
    y1 = round(exact[3]);
  };
  whole([](double v) { return std::floor(v + 0.5); });
  // Source pixels per device pixel: above 1 the image is filtered down, unless
  // the drawing is painted without anti-aliasing: then each device pixel takes
  // the source pixel under its centre, as a printer's raster path does, and the
  // pixels whose centres lie inside are the image's (halves round down). The
  // source lies where the image truly does, not on the whole pixels it is
  // clipped to.
  const bool shrunk = raster->bitmap.width > x1 - x0 || raster->bitmap.height > y1 - y0;
  const bool filtered = shrunk && p->data->antialias;
  const bool sampled = shrunk && !filtered;
  if (sampled) whole([](double v) { return std::ceil(v - 0.5); });
  const double w = x1 - x0, h = y1 - y0;
  if (!(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h))) return;
  const double originX = sampled ? exact[0] : x0, originY = sampled ? exact[1] : y0;
  const double sx = raster->bitmap.width / (sampled ? exact[2] - exact[0] : w);
  const double sy = raster->bitmap.height / (sampled ? exact[3] - exact[1] : h);
  // Bitmaps paint unfiltered 1-bit images as a mask, which Cairo composites
  // quickly; filtering a mask takes Cairo's slow path, and PDF and SVG keep
  // their images as they are.
  const bool asMask = !p->vectorTarget && !filtered && raster->bitmap.bitsPerPixel == 1;
  cairo_t* cr = p->cr;
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, x0, y0, w, h);
  cairo_clip(cr);
  if (filtered && !p->vectorTarget && VecPaintShrunkBits(cr, raster->bitmap, x0, y0, sx, sy)) {
    cairo_restore(cr);
    return;
  }
  // A band of a bitmap needs only the source rows that reach it, and those
  // next to them that the filter blends in.
  BitmapRecord source = raster->bitmap;
  int32_t firstRow = 0;
  if (!p->vectorTarget) {
    double cx0, cy0, cx1, cy1;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    const double margin = filtered ? 2 * std::ceil(sy) + 2 : 1;
    const double from = std::fmax(0, std::floor((cy0 - originY) * sy - margin));
    const double to = std::fmin(source.height, std::ceil((cy1 - originY) * sy + margin));
    if (!(to > from)) {
      cairo_restore(cr);
      return;
    }
    firstRow = static_cast<int32_t>(from);
    source.data += static_cast<size_t>(firstRow) * source.bytesPerRow;
    source.height = static_cast<int32_t>(to) - firstRow;
    source.imageSize = source.bytesPerRow * source.height;
  }
  // Sampled, a device pixel's centre on the edge between two source pixels
  // takes the right or lower one (Cairo's nearest filter takes the other).
  const double nudge = sampled ? 1.0 / 1024 : 0;
  cairo_matrix_t m;
  cairo_matrix_init(&m, sx, 0, 0, sy, -originX * sx + nudge, -originY * sy - firstRow + nudge);
  if (filtered && !p->vectorTarget && VecPaintShrunkBitsThrough(cr, source, m)) {
    cairo_restore(cr);
    return;
  }
  uint8_t* pixels = nullptr;
  uint8_t* into = nullptr;
  if (!p->vectorTarget && source.width > 0 && source.width <= 32767 && source.height > 0) {
    const int stride =
        cairo_format_stride_for_width(asMask ? CAIRO_FORMAT_A1 : CAIRO_FORMAT_RGB24, source.width);
    into = ImageScratch(p, static_cast<size_t>(stride) * source.height);
  }
  cairo_surface_t* surface =
      asMask ? MaskFromBitmap(&source, &pixels, &p->failed, into)
             : VecSurfaceFromBitmap(&source, p->vectorTarget ? nullptr : &pixels, &p->failed, into);
  if (!surface) {
    cairo_restore(cr);
    return;
  }
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, filtered ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  if (asMask) {
    // Entry 0 everywhere, entry 1 through the mask.
    VecSetColor(cr, raster->bitmap.palette[0]);
    cairo_paint(cr);
    VecSetColor(cr, raster->bitmap.palette[1]);
    cairo_mask(cr, pattern);
  } else {
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
  }
  cairo_pattern_destroy(pattern);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
  KernelFree(pixels);
}
