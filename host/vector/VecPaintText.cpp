// Texts: glyphs of the text's font placed exactly where layout put them, in
// the pen's colour, with underline and strike-out when asked for.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/vector/VecBands.h"
#include "host/vector/VecPaint.h"
#include "host/vector/VecText.h"

void VecPlaceGlyphs(const TextObject* text, const VecTextLayout& layout, const VecGlyphRun& run,
                    const cairo_matrix_t& toSpace, cairo_glyph_t* glyphs,
                    cairo_matrix_t* fontMatrix) {
  const double c = std::cos(layout.angle), s = std::sin(layout.angle);
  const double em = layout.emSize, wide = layout.emWidth;
  // Font space has y downward; the drawing has y upward.
  cairo_matrix_t inDrawing, linear = toSpace;
  cairo_matrix_init(&inDrawing, wide * c, wide * s, em * s, -em * c, 0, 0);
  linear.x0 = linear.y0 = 0;
  cairo_matrix_multiply(fontMatrix, &inDrawing, &linear);
  for (int i = 0; i < run.count; ++i) {
    const double along = layout.startX + run.glyphs[i].x * wide / kVecReferenceEm;
    double x = text->position.x + along * c, y = text->position.y + along * s;
    cairo_matrix_transform_point(&toSpace, &x, &y);
    glyphs[i].index = run.glyphs[i].index;
    glyphs[i].x = x;
    glyphs[i].y = y;
  }
}

namespace {

// The larger of the em's two sides on the device.
double DeviceEm(const cairo_matrix_t& m) {
  return std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
}

// Well below the largest size FreeType sets (just under 65536 pixels), so
// that neither side of a slanted or stretched em reaches it.
constexpr double kMaxFontScale = 16384;

}  // namespace

void VecGlyphPath(cairo_t* cr, const cairo_glyph_t* glyphs, int count) {
  if (count <= 0) return;
  cairo_matrix_t font, ctm, scale;
  cairo_get_font_matrix(cr, &font);
  cairo_get_matrix(cr, &ctm);
  cairo_matrix_multiply(&scale, &font, &ctm);
  const double em = DeviceEm(scale);
  if (!(em > kMaxFontScale) || !std::isfinite(em)) {
    // Non-finite sizes Cairo refuses by itself, before FreeType is asked.
    cairo_glyph_path(cr, glyphs, count);
    return;
  }
  // Built in user space on a context of its own: the size there is the font
  // matrix's alone, brought under the limit by a power of two (exact, so
  // glyph positions lose nothing).
  double factor = 1;
  while (DeviceEm(font) / factor > kMaxFontScale) factor *= 2;
  cairo_glyph_t* small = cairo_glyph_allocate(count);
  if (!small) return;
  for (int i = 0; i < count; ++i) {
    small[i] = glyphs[i];
    small[i].x /= factor;
    small[i].y /= factor;
  }
  cairo_matrix_scale(&font, 1 / factor, 1 / factor);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* scratch = cairo_create(surface);
  cairo_set_font_face(scratch, cairo_get_font_face(cr));
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_get_font_options(cr, options);
  cairo_set_font_options(scratch, options);
  cairo_font_options_destroy(options);
  cairo_set_font_matrix(scratch, &font);
  cairo_glyph_path(scratch, small, count);
  cairo_glyph_free(small);
  cairo_path_t* path = cairo_copy_path(scratch);
  if (path->status == CAIRO_STATUS_SUCCESS) {
    for (int i = 0; i < path->num_data; i += path->data[i].header.length)
      for (int k = 1; k < path->data[i].header.length; ++k) {
        path->data[i + k].point.x *= factor;
        path->data[i + k].point.y *= factor;
      }
    cairo_append_path(cr, path);
  }
  cairo_path_destroy(path);
  cairo_destroy(scratch);
  cairo_surface_destroy(surface);
}

void VecTextBar(const TextObject* text, const VecTextLayout& layout, double offset,
                double thickness, double corners[8]) {
  const double c = std::cos(layout.angle), s = std::sin(layout.angle);
  const double along[4] = {layout.startX, layout.startX + layout.advance,
                           layout.startX + layout.advance, layout.startX};
  const double up[4] = {offset - thickness / 2, offset - thickness / 2, offset + thickness / 2,
                        offset + thickness / 2};
  for (int i = 0; i < 4; ++i) {
    const double u = up[i] * layout.emSize;
    corners[2 * i] = text->position.x + along[i] * c - u * s;
    corners[2 * i + 1] = text->position.y + along[i] * s + u * c;
  }
}

namespace {

// Glyphs onto a bitmap without Cairo's glyph compositing, which holds one
// lock for the whole process while it paints: painting threads would queue
// for it on every text. Each thread keeps the coverage masks it has used
// (taken from Cairo once, so they are Cairo's own) and blends them into
// the bitmap with the arithmetic Cairo's blend of a solid colour through a
// coverage mask uses. Only texts whose glyphs share no pixel come this way:
// where two do, Cairo may blend them through a joint mask, and those texts
// are left to it, as are long texts and big glyphs.

struct GlyphKey {
  const VecFont* font;
  double xx, yx, xy, yy;
  unsigned long index;
  bool antialias;
  bool operator==(const GlyphKey& o) const {
    return font == o.font && xx == o.xx && yx == o.yx && xy == o.xy && yy == o.yy &&
           index == o.index && antialias == o.antialias;
  }
};

struct GlyphKeyHash {
  size_t operator()(const GlyphKey& k) const {
    size_t h = std::hash<const void*>()(k.font) ^ (k.index * 0x9E3779B97F4A7C15ull);
    for (double d : {k.xx, k.yx, k.xy, k.yy}) {
      uint64_t bits;
      std::memcpy(&bits, &d, sizeof(bits));
      h = (h ^ bits) * 0x100000001B3ull;
    }
    return h ^ (k.antialias ? 1 : 0);
  }
};

// A glyph's coverage: `width` x `height` bytes whose top left pixel sits at
// (left, top) from the glyph's rounded origin; `usable` false when the glyph
// could not be taken (it is then left to Cairo).
struct GlyphMask {
  bool usable = false;
  int left = 0, top = 0, width = 0, height = 0;
  // The columns [inkFrom, inkTo) and rows [inkTop, inkBottom) with coverage.
  int inkFrom = 0, inkTo = 0, inkTop = 0, inkBottom = 0;
  std::vector<uint8_t> coverage;
};

class GlyphMasks {
 public:
  // Empties a full cache. Called before a text, never during one: the masks
  // a text has found must stay where they are until it is painted.
  void MakeRoom() {
    if (bytes_ > kMaxBytes) {
      masks_.clear();
      bytes_ = 0;
    }
  }

  // Null when out of memory.
  const GlyphMask* Find(const GlyphKey& key, cairo_t* like) {
    try {
      auto found = masks_.find(key);
      if (found != masks_.end()) return &found->second;
      GlyphMask& mask = masks_[key];
      Take(like, key.index, &mask);
      bytes_ += mask.coverage.size() + sizeof(GlyphMask) + sizeof(GlyphKey);
      return &mask;
    } catch (...) {
      return nullptr;
    }
  }

 private:
  static constexpr size_t kMaxBytes = 4u << 20;
  // Larger glyphs are left to Cairo: taking a mask has Cairo keep its own
  // image of the glyph too, and large ones add up to a lot of memory.
  static constexpr double kMaxGlyphSize = 128;

  // Paints the glyph alone, in opaque ink at a whole-pixel origin, onto a
  // coverage bitmap with room around it: the bitmap is then the glyph's mask.
  static void Take(cairo_t* like, unsigned long index, GlyphMask* mask) {
    cairo_scaled_font_t* font = cairo_get_scaled_font(like);
    cairo_glyph_t at{index, 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(font, &at, 1, &extents);
    if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) return;
    if (!(extents.width < kMaxGlyphSize && extents.height < kMaxGlyphSize)) return;
    constexpr int kRoom = 3;
    const int left = static_cast<int>(std::floor(extents.x_bearing)) - kRoom;
    const int top = static_cast<int>(std::floor(extents.y_bearing)) - kRoom;
    const int width = static_cast<int>(std::ceil(extents.width)) + 2 * kRoom + 1;
    const int height = static_cast<int>(std::ceil(extents.height)) + 2 * kRoom + 1;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, cairo_get_font_face(like));
    cairo_matrix_t matrix;
    cairo_get_font_matrix(like, &matrix);
    cairo_set_font_matrix(cr, &matrix);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_get_font_options(like, options);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_source_rgb(cr, 0, 0, 0);
    at.x = -left;
    at.y = -top;
    cairo_show_glyphs(cr, &at, 1);
    cairo_surface_flush(surface);
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (ok && data) {
      // The border must stay clear, or the glyph reached past its extents.
      for (int y = 0; y < height && ok; ++y)
        for (int x = 0; x < width && ok; ++x)
          if ((y == 0 || x == 0 || y == height - 1 || x == width - 1) && data[y * stride + x])
            ok = false;
    }
    if (ok && data) {
      mask->left = left;
      mask->top = top;
      mask->width = width;
      mask->height = height;
      mask->coverage.resize(static_cast<size_t>(width) * height);
      mask->inkFrom = width;
      mask->inkTop = height;
      for (int y = 0; y < height; ++y) {
        std::memcpy(&mask->coverage[static_cast<size_t>(y) * width], data + y * stride, width);
        for (int x = 0; x < width; ++x) {
          if (!data[y * stride + x]) continue;
          mask->inkFrom = std::min(mask->inkFrom, x);
          mask->inkTo = std::max(mask->inkTo, x + 1);
          mask->inkTop = std::min(mask->inkTop, y);
          mask->inkBottom = std::max(mask->inkBottom, y + 1);
        }
      }
      mask->usable = true;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }

  std::unordered_map<GlyphKey, GlyphMask, GlyphKeyHash> masks_;
  size_t bytes_ = 0;
};

// Each byte of a pixel times a / 255, rounded as the blend rounds, two
// bytes at a time.
inline uint32_t MulBytes(uint32_t x, uint32_t a) {
  uint32_t rb = (x & 0xFF00FF) * a + 0x800080;
  rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
  uint32_t ag = ((x >> 8) & 0xFF00FF) * a + 0x800080;
  ag = (ag + ((ag >> 8) & 0xFF00FF)) & 0xFF00FF00;
  return rb | ag;
}

// Bytewise sums, saturating at 255.
inline uint32_t AddBytes(uint32_t x, uint32_t y) {
  uint32_t rb = (x & 0xFF00FF) + (y & 0xFF00FF);
  rb = (rb | (0x1000100 - ((rb >> 8) & 0xFF00FF))) & 0xFF00FF;
  uint32_t ag = ((x >> 8) & 0xFF00FF) + ((y >> 8) & 0xFF00FF);
  ag = (ag | (0x1000100 - ((ag >> 8) & 0xFF00FF))) & 0xFF00FF;
  return rb | (ag << 8);
}

// One pixel: the source through coverage a, over the pixel.
inline uint32_t Blend(uint32_t src, uint32_t a, uint32_t d) {
  const uint32_t in = MulBytes(src, a);
  return AddBytes(in, MulBytes(d, 255 - (in >> 24)));
}

#if defined(__SSE2__)
// Bytes of two pixels in 16-bit lanes times lanes b, / 255 rounded as above.
inline __m128i MulLanes(__m128i a, __m128i b) {
  const __m128i t = _mm_adds_epu16(_mm_mullo_epi16(a, b), _mm_set1_epi16(0x80));
  return _mm_mulhi_epu16(t, _mm_set1_epi16(0x101));
}

// Two pixels' blend; `a` holds each pixel's coverage in its four lanes.
inline __m128i BlendLanes(__m128i src, __m128i a, __m128i d) {
  const __m128i in = MulLanes(src, a);
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(in, 0xFF), 0xFF);
  const __m128i keep = _mm_xor_si128(alpha, _mm_set1_epi16(0xFF));
  return _mm_adds_epu8(in, MulLanes(d, keep));
}
#endif

// A row of n pixels under n coverage bytes.
void BlendRow(uint32_t src, bool opaque, const uint8_t* m, uint32_t* row, int n) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i srcLanes = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(src)), zero);
  for (; x + 4 <= n; x += 4) {
    uint32_t four;
    std::memcpy(&four, m + x, 4);
    if (four == 0) continue;
    if (four == 0xFFFFFFFFu && opaque) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_set1_epi32(static_cast<int>(src)));
      continue;
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    // Coverage bytes spread to the four lanes of their pixel.
    __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero);
    a = _mm_unpacklo_epi16(a, a);
    const __m128i aLow = _mm_unpacklo_epi32(a, a), aHigh = _mm_unpackhi_epi32(a, a);
    const __m128i low = BlendLanes(srcLanes, aLow, _mm_unpacklo_epi8(d, zero));
    const __m128i high = BlendLanes(srcLanes, aHigh, _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(low, high));
  }
#endif
  for (; x < n; ++x) {
    const uint32_t a = m[x];
    if (a == 0) continue;
    row[x] = a == 255 && opaque ? src : Blend(src, a, row[x]);
  }
}

// The solid source colour as the blend sees it: premultiplied 0xAARRGGBB.
uint32_t SourcePixel(cairo_t* cr) {
  uint32_t pixel = 0;
  cairo_surface_t* one =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(&pixel),
                                          CAIRO_FORMAT_ARGB32, 1, 1, 4);
  cairo_t* paint = cairo_create(one);
  cairo_set_source(paint, cairo_get_source(cr));
  cairo_set_operator(paint, CAIRO_OPERATOR_SOURCE);
  cairo_paint(paint);
  cairo_destroy(paint);
  cairo_surface_flush(one);
  cairo_surface_destroy(one);
  return pixel;
}

// Glyph origins are rounded to whole pixels, halves up. Just off a half, the
// sum in that rounding may go either way.
bool NearTie(double v) {
  const double off = v - std::floor(v) - 0.5;
  return off != 0 && std::fabs(off) < 1e-6;
}

// A glyph's mask where it lies on the bitmap: its top left pixel.
struct Placed {
  const GlyphMask* mask;
  int x, y;
};

// Whether two glyphs cover one pixel; each pixel looked at is taken off
// `budget`, and a spent budget counts as a touch.
bool Touch(const Placed& a, const Placed& b, int64_t* budget) {
  const int x0 = std::max(a.x + a.mask->inkFrom, b.x + b.mask->inkFrom);
  const int x1 = std::min(a.x + a.mask->inkTo, b.x + b.mask->inkTo);
  if (x0 >= x1) return false;
  const int y0 = std::max(a.y + a.mask->inkTop, b.y + b.mask->inkTop);
  const int y1 = std::min(a.y + a.mask->inkBottom, b.y + b.mask->inkBottom);
  for (int y = y0; y < y1; ++y) {
    if ((*budget -= x1 - x0) < 0) return true;
    const uint8_t* ra = &a.mask->coverage[static_cast<size_t>(y - a.y) * a.mask->width];
    const uint8_t* rb = &b.mask->coverage[static_cast<size_t>(y - b.y) * b.mask->width];
    for (int x = x0; x < x1; ++x)
      if (ra[x - a.x] && rb[x - b.x]) return true;
  }
  return false;
}

std::atomic<bool> gOwnBlend{true};

// True when the glyphs were painted; false leaves them to Cairo untouched.
bool PaintGlyphsDirect(cairo_t* cr, const VecFont* font, bool antialias,
                       const cairo_glyph_t* glyphs, int count) {
  if (!gOwnBlend.load(std::memory_order_relaxed)) return false;
  if (!VecDrawsInPixels(cr)) return false;
  cairo_surface_t* target = cairo_get_target(cr);
  const cairo_format_t format = cairo_image_surface_get_format(target);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return false;
  if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return false;
  cairo_matrix_t matrix;
  cairo_get_font_matrix(cr, &matrix);
  double red, green, blue, alpha;
  cairo_pattern_t* source = cairo_get_source(cr);
  if (cairo_pattern_get_rgba(source, &red, &green, &blue, &alpha) != CAIRO_STATUS_SUCCESS ||
      alpha != 1)
    return false;
  if (!VecClipCoversTarget(cr)) return false;
  const int width = cairo_image_surface_get_width(target);
  const int height = cairo_image_surface_get_height(target);
  cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
  const bool unclipped = clips->status == CAIRO_STATUS_SUCCESS && clips->num_rectangles == 1;
  cairo_rectangle_list_destroy(clips);
  if (!unclipped) return false;
  // Cairo drops glyphs whose origin lies more than ten ems off the bitmap:
  // these all lie within nine.
  const double margin = 9 * std::max(std::fabs(matrix.xx) + std::fabs(matrix.xy),
                                     std::fabs(matrix.yx) + std::fabs(matrix.yy));
  thread_local GlyphMasks masks;
  // Glyph pairs are compared: texts of words and lines, not pages.
  constexpr int kMaxGlyphs = 128;
  if (count > kMaxGlyphs) return false;
  Placed placed[kMaxGlyphs];
  int64_t budget = int64_t{1} << 20;
  masks.MakeRoom();
  for (int i = 0; i < count; ++i) {
    const double x = glyphs[i].x, y = glyphs[i].y;
    if (!(x >= -margin && x <= width + margin && y >= -margin && y <= height + margin))
      return false;
    if (NearTie(x) || NearTie(y)) return false;
    const GlyphKey key{font, matrix.xx, matrix.yx, matrix.xy, matrix.yy, glyphs[i].index,
                       antialias};
    const GlyphMask* mask = masks.Find(key, cr);
    if (!mask || !mask->usable) return false;
    placed[i] = Placed{mask, static_cast<int>(std::floor(x + 0.5)) + mask->left,
                       static_cast<int>(std::floor(y + 0.5)) + mask->top};
    for (int j = 0; j < i; ++j)
      if (Touch(placed[i], placed[j], &budget)) return false;
  }
  // Texts come in few colours: the last one's pixel is kept.
  thread_local double lastColour[3] = {-1, -1, -1};
  thread_local uint32_t lastPixel = 0;
  if (red != lastColour[0] || green != lastColour[1] || blue != lastColour[2]) {
    lastPixel = SourcePixel(cr);
    lastColour[0] = red;
    lastColour[1] = green;
    lastColour[2] = blue;
  }
  const uint32_t src = lastPixel;
  const bool opaque = (src >> 24) == 255;
  cairo_surface_flush(target);
  uint8_t* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  if (!data) return false;
  for (int i = 0; i < count; ++i) {
    const GlyphMask& mask = *placed[i].mask;
    const int x0 = placed[i].x, y0 = placed[i].y;
    const int fromY = std::max(mask.inkTop, -y0), toY = std::min(mask.inkBottom, height - y0);
    const int fromX = std::max(mask.inkFrom, -x0), toX = std::min(mask.inkTo, width - x0);
    for (int my = fromY; my < toY; ++my) {
      const uint8_t* m = &mask.coverage[static_cast<size_t>(my) * mask.width];
      auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y0 + my) * stride) + x0;
      BlendRow(src, opaque, m + fromX, row + fromX, toX - fromX);
    }
  }
  cairo_surface_mark_dirty(target);
  return true;
}

// Cairo keeps an image of each glyph it shows on a bitmap, and its
// compositor a copy of that, in process-wide caches bounded by glyph count,
// not bytes: over many files, large glyphs there come to gigabytes. Glyphs
// of an em above this many pixels are filled as outlines instead, which
// those caches do not hold (Cairo itself does so only from 10240 pixels).
constexpr double kMaxImageGlyphEm = 128;

// Each glyph at its origin rounded to a whole pixel, as glyph images are placed.
void FillGlyphs(cairo_t* cr, cairo_glyph_t* glyphs, int count) {
  for (int i = 0; i < count; ++i) {
    glyphs[i].x = std::floor(glyphs[i].x + 0.5);
    glyphs[i].y = std::floor(glyphs[i].y + 0.5);
  }
  const cairo_fill_rule_t rule = cairo_get_fill_rule(cr);
  cairo_new_path(cr);
  VecGlyphPath(cr, glyphs, count);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, rule);
}

void FillBar(VecPainter* p, const TextObject* text, const VecTextLayout& layout, double offset,
             double thickness) {
  double corners[8];
  VecTextBar(text, layout, offset, thickness, corners);
  cairo_new_path(p->cr);
  for (int i = 0; i < 4; ++i) {
    double x, y;
    VecToDevice(p, PointRecord{corners[2 * i], corners[2 * i + 1], 0, 0}, &x, &y);
    cairo_line_to(p->cr, x, y);
  }
  cairo_close_path(p->cr);
  cairo_fill(p->cr);
}

}  // namespace

void VecSetOwnGlyphBlend(bool on) { gOwnBlend.store(on); }

void VecPaintText(VecPainter* p, const TextObject* text) {
  if (text->pen.style == kPenNull || !text->text || !std::isfinite(text->position.x) ||
      !std::isfinite(text->position.y))
    return;
  VecTextLayout layout;
  VecGlyphRun run;
  if (VecLayoutText(text, &layout, &run) != kVecOk) {
    p->failed = 1;
    return;
  }
  const double deviceEm = layout.emSize * p->scale;
  double x, y;
  VecToDevice(p, text->position, &x, &y);
  const bool near = std::fabs(x) < kVecFarDevice && std::fabs(y) < kVecFarDevice;
  if (layout.font && run.count > 0 && near && deviceEm > 0.05 && deviceEm < 1e5) {
    cairo_glyph_t* glyphs = cairo_glyph_allocate(run.count);
    if (!glyphs) p->failed = 1;
    if (glyphs) {
      cairo_matrix_t fontMatrix;
      VecPlaceGlyphs(text, layout, run, p->toDevice, glyphs, &fontMatrix);
      cairo_t* cr = p->cr;
      cairo_set_font_matrix(cr, &fontMatrix);
      cairo_font_options_t* options = cairo_font_options_create();
      cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
      cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
      cairo_font_options_set_antialias(
          options, p->data->antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
      cairo_set_font_options(cr, options);
      cairo_font_options_destroy(options);
      VecSetColor(cr, text->pen.color);
      // Glyphs larger than FreeType sets can only be had as outlines, on
      // any surface.
      cairo_matrix_t ctm, scale;
      cairo_get_matrix(cr, &ctm);
      cairo_matrix_multiply(&scale, &fontMatrix, &ctm);
      const bool outlines =
          DeviceEm(scale) > kMaxFontScale ||
          (DeviceEm(fontMatrix) > kMaxImageGlyphEm &&
           cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE);
      VecForEachFontSpan(run, layout.font, [&](const VecFont* font, int first, int count) {
        cairo_set_font_face(cr, font->face);
        if (outlines)
          FillGlyphs(cr, glyphs + first, count);
        else if (!PaintGlyphsDirect(cr, font, p->data->antialias != 0, glyphs + first, count))
          cairo_show_glyphs(cr, glyphs + first, count);
      });
      cairo_glyph_free(glyphs);
    }
  }
  VecFreeGlyphRun(&run);
  if (!layout.font || layout.emSize <= 0 || !near || deviceEm >= 1e5) return;
  VecSetColor(p->cr, text->pen.color);
  const LOGFONTW& lf = text->font.logFont;
  if (lf.lfUnderline)
    FillBar(p, text, layout, -layout.font->underlinePosition, layout.font->underlineThickness);
  if (lf.lfStrikeOut)
    FillBar(p, text, layout, layout.font->strikePosition, layout.font->strikeThickness);
}
