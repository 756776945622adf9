// Brushes: solid fills, hatches and tiled pattern bitmaps. Hatches and
// patterns start at the top-left corner of the drawing's box, so that
// neighbouring fills line up.
#include <cmath>
#include <cstring>

#include "host/vector/VecPaint.h"

namespace {

// Hatch lines every 16 dots (about 19 per inch), and at least six line widths
// apart so that a hatch stays a hatch in low-resolution previews.
constexpr double kHatchSpacing = 16;
constexpr int kMaxHatchLines = 20000;

// Lines x·dx + y·dy = c for c = origin + k·period across the box.
void HatchFamily(cairo_t* cr, const double box[4], double dx, double dy, double origin,
                 double period) {
  double low = INFINITY, high = -INFINITY;
  const double xs[2] = {box[0], box[2]}, ys[2] = {box[1], box[3]};
  for (double x : xs)
    for (double y : ys) {
      low = std::fmin(low, x * dx + y * dy);
      high = std::fmax(high, x * dx + y * dy);
    }
  while ((high - low) / period > kMaxHatchLines) period *= 2;
  const double norm = dx * dx + dy * dy;
  const double length = (box[2] - box[0]) + (box[3] - box[1]);
  for (double c = origin + std::floor((low - origin) / period) * period; c <= high; c += period) {
    // A point on the line, then far along it both ways.
    const double px = box[0] + (c - (box[0] * dx + box[1] * dy)) * dx / norm;
    const double py = box[1] + (c - (box[0] * dx + box[1] * dy)) * dy / norm;
    const double ux = -dy / std::sqrt(norm) * length * 2, uy = dx / std::sqrt(norm) * length * 2;
    cairo_move_to(cr, px - ux, py - uy);
    cairo_line_to(cr, px + ux, py + uy);
  }
}

// Hatch lines of a brush's own spacing and angle (which a crossing code
// doubles at right angles), at least a device pixel apart.
void OwnHatches(VecPainter* p, const BrushRecord* brush, const double box[4], double ax, double ay) {
  const double period = std::fmax(brush->hatchSpacing * p->scale, 1);
  const bool cross = brush->hatch == kHatchCross || brush->hatch == kHatchDiagonalCross;
  for (int family = 0; family < (cross ? 2 : 1); ++family) {
    // Device y grows downward: a line at angle a has the normal (sin a, cos a).
    const double angle = (brush->hatchAngle + 90.0 * family) * 3.14159265358979323846 / 180;
    const double dx = std::sin(angle), dy = std::cos(angle);
    HatchFamily(p->cr, box, dx, dy, ax * dx + ay * dy, period);
  }
}

// The library's hatches for a hatch code.
void CodeHatches(cairo_t* cr, int hatch, const double box[4], double ax, double ay, double period) {
  if (hatch == kHatchHorizontal || hatch == kHatchCross) HatchFamily(cr, box, 0, 1, ay, period);
  if (hatch == kHatchVertical || hatch == kHatchCross) HatchFamily(cr, box, 1, 0, ax, period);
  // Device y grows downward: "forward" (\) lines fall to the right, "backward" (/) rise.
  if (hatch == kHatchForwardDiagonal || hatch == kHatchDiagonalCross)
    HatchFamily(cr, box, 1, -1, ax - ay, period);
  if (hatch == kHatchBackwardDiagonal || hatch == kHatchDiagonalCross || hatch < 0 || hatch > 5)
    HatchFamily(cr, box, 1, 1, ax + ay, period);
}

void FillHatched(VecPainter* p, const BrushRecord* brush) {
  cairo_t* cr = p->cr;
  cairo_save(cr);
  cairo_clip(cr);
  double box[4];
  cairo_clip_extents(cr, &box[0], &box[1], &box[2], &box[3]);
  double ax = p->anchorX, ay = p->anchorY;
  cairo_matrix_transform_point(&p->toDevice, &ax, &ay);
  const bool own = std::isfinite(brush->hatchSpacing) && brush->hatchSpacing > 0 &&
                   std::isfinite(brush->hatchAngle);
  double width = std::fmax(p->minLineWidth, 1.5 * p->scale);
  cairo_new_path(cr);
  if (own) {
    const double ownWidth = std::isfinite(brush->hatchWidth) ? brush->hatchWidth * p->scale : 0;
    width = std::fmin(std::fmax(p->minLineWidth, ownWidth), kVecFarDevice / 10);
    OwnHatches(p, brush, box, ax, ay);
  } else {
    CodeHatches(cr, static_cast<int>(brush->hatch), box, ax, ay,
                std::fmax(kHatchSpacing * p->scale, 6 * width));
  }
  cairo_set_line_width(cr, width);
  cairo_set_dash(cr, nullptr, 0, 0);
  VecSetColor(cr, brush->color);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// The pattern's mean colour: what a device pixel covering many pattern
// pixels shows.
bool PatternMean(VecPainter* p, int index, double* r, double* g, double* b) {
  if (index < 0 || index >= p->data->patternCount) return false;
  const BitmapRecord* bmp = &p->data->patterns[index]->bitmap;
  if (bmp->width <= 0 || bmp->height <= 0 || !bmp->data) return false;
  double sr = 0, sg = 0, sb = 0;
  for (int y = 0; y < bmp->height; ++y)
    for (int x = 0; x < bmp->width; ++x) {
      const uint32_t c = KernelGetPixel(bmp, x, y);
      sr += c & 0xFF;
      sg += (c >> 8) & 0xFF;
      sb += (c >> 16) & 0xFF;
    }
  const double n = 255.0 * bmp->width * bmp->height;
  *r = sr / n;
  *g = sg / n;
  *b = sb / n;
  return true;
}

void FillPattern(VecPainter* p, int index) {
  // Well below one device pixel per pattern pixel, filtering the repeated
  // pattern costs much and shows no more than its mean colour.
  double r, g, b;
  if (!p->vectorTarget && !p->exactPixels && p->scale < 0.5 && PatternMean(p, index, &r, &g, &b)) {
    cairo_set_source_rgb(p->cr, r, g, b);
    cairo_fill(p->cr);
    return;
  }
  cairo_surface_t* surface = VecPatternSurface(p, index);
  if (!surface) {
    cairo_new_path(p->cr);  // a pattern that cannot be had paints nothing
    return;
  }
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  // One pattern pixel per drawing unit, rows downward from the anchor.
  cairo_matrix_t toPattern, flip;
  cairo_matrix_init(&flip, 1, 0, 0, -1, p->anchorX, p->anchorY);
  cairo_matrix_multiply(&toPattern, &flip, &p->toDevice);
  cairo_matrix_invert(&toPattern);
  cairo_pattern_set_matrix(pattern, &toPattern);
  cairo_pattern_set_filter(pattern, p->scale < 1 && !p->exactPixels ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  cairo_set_source(p->cr, pattern);
  cairo_fill(p->cr);
  cairo_pattern_destroy(pattern);
}

}  // namespace

cairo_surface_t* VecPatternSurface(VecPainter* p, int index) {
  if (index < 0 || index >= p->data->patternCount || !p->patternSurfaces) return nullptr;
  if (!p->patternSurfaces[index])
    p->patternSurfaces[index] = VecSurfaceFromBitmap(
        &p->data->patterns[index]->bitmap, p->vectorTarget ? nullptr : &p->patternPixels[index],
        &p->failed);
  return p->patternSurfaces[index];
}

void VecFillWithBrush(VecPainter* p, const BrushRecord* brush, int pattern) {
  cairo_set_fill_rule(p->cr, brush->nonZero ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  switch (brush->style) {
    case kBrushHollow:
      cairo_new_path(p->cr);
      break;
    case kBrushHatched:
      FillHatched(p, brush);
      break;
    case kBrushPattern:
      FillPattern(p, pattern);
      break;
    default:
      VecSetColor(p->cr, brush->color);
      cairo_fill(p->cr);
      break;
  }
  cairo_set_fill_rule(p->cr, CAIRO_FILL_RULE_EVEN_ODD);
}

cairo_surface_t* VecSurfaceFromBitmap(const BitmapRecord* bmp, uint8_t** pixels, int* noMemory,
                                      uint8_t* into) {
  if (pixels) *pixels = nullptr;
  if (!bmp || !bmp->data || bmp->width <= 0 || bmp->height <= 0 || bmp->width > 32767 ||
      bmp->height > 32767)
    return nullptr;
  const int bpp = bmp->bitsPerPixel;
  if (bpp != 1 && bpp != 8 && bpp != 24 && bpp != 32) return nullptr;
  if (bmp->bytesPerRow < (static_cast<int64_t>(bmp->width) * bpp + 7) / 8) return nullptr;
  if (static_cast<int64_t>(bmp->bytesPerRow) * bmp->height > bmp->imageSize) return nullptr;
  const bool whiteClear = bpp == 24 && (bmp->flags & kBitmapWhiteTransparent);
  const cairo_format_t format = whiteClear ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
  const int stride = cairo_format_stride_for_width(format, bmp->width);
  cairo_surface_t* surface;
  uint8_t* memory;
  if (into) {
    memory = into;
    surface = cairo_image_surface_create_for_data(memory, format, bmp->width, bmp->height, stride);
  } else if (pixels) {
    *pixels = static_cast<uint8_t*>(KernelAlloc(static_cast<size_t>(stride) * bmp->height));
    if (!*pixels) {
      *noMemory = 1;
      return nullptr;
    }
    memory = *pixels;
    surface = cairo_image_surface_create_for_data(memory, format, bmp->width, bmp->height, stride);
  } else {
    surface = cairo_image_surface_create(format, bmp->width, bmp->height);
    memory = cairo_image_surface_get_data(surface);
  }
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || !memory) {
    *noMemory = 1;
    cairo_surface_destroy(surface);
    if (pixels) {
      KernelFree(*pixels);
      *pixels = nullptr;
    }
    return nullptr;
  }
  const auto device = [](uint32_t c) {  // 0x00BBGGRR to Cairo's 0xAARRGGBB
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  };
  if (bpp == 1) {
    // A whole byte at a time: full-page 1-bit images are the common case.
    const uint32_t colours[2] = {device(bmp->palette[0]), device(bmp->palette[1])};
    const int wholeBytes = bmp->width / 8;
    for (int y = 0; y < bmp->height; ++y) {
      const uint8_t* in = bmp->data + static_cast<size_t>(y) * bmp->bytesPerRow;
      auto* out = reinterpret_cast<uint32_t*>(memory + static_cast<size_t>(y) * stride);
      for (int i = 0; i < wholeBytes; ++i, out += 8) {
        const uint8_t b = in[i];
        for (int k = 0; k < 8; ++k) out[k] = colours[(b >> (7 - k)) & 1];
      }
      for (int x = wholeBytes * 8; x < bmp->width; ++x, ++out)
        *out = colours[(in[x >> 3] >> (7 - (x & 7))) & 1];
    }
    cairo_surface_mark_dirty(surface);
    return surface;
  }
  for (int y = 0; y < bmp->height; ++y) {
    const uint8_t* in = bmp->data + static_cast<size_t>(y) * bmp->bytesPerRow;
    auto* out = reinterpret_cast<uint32_t*>(memory + static_cast<size_t>(y) * stride);
    for (int x = 0; x < bmp->width; ++x) {
      uint32_t c;  // 0x00BBGGRR
      switch (bpp) {
        case 1: c = bmp->palette[(in[x >> 3] >> (7 - (x & 7))) & 1]; break;
        case 8: c = bmp->bigPalette ? bmp->bigPalette[in[x]] : in[x] * 0x010101u; break;
        case 24: c = in[3 * x + 2] | (in[3 * x + 1] << 8) | (in[3 * x] << 16); break;
        default: c = in[4 * x + 2] | (in[4 * x + 1] << 8) | (in[4 * x] << 16); break;
      }
      out[x] = whiteClear && c == 0xFFFFFF ? 0 : device(c);
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}
