// 1-bit images filtered down by whole factors, painted straight from their
// bits. Cairo's good filter, asked to shrink an image, weighs each device
// pixel's source pixels with a box of the scale's width (a separable
// convolution in 16.16 fixed point); handing it the image means first
// widening every bit to 32 bits, which costs more than the filtering. Here
// the same weights and the same roundings are applied to the bits, so the
// pixels are Cairo's own. Each thread checks a scale against Cairo once,
// on a small image, before it paints with it; a scale that disagrees is
// left to Cairo.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "host/vector/VecBands.h"
#include "host/vector/VecPaint.h"

namespace {

constexpr int kMaxScale = 16;
constexpr int kMaxTaps = kMaxScale + 1;
// Source pixel coordinates stay inside the 16.16 range Cairo's filter works in.
constexpr int kMaxSide = 30000;

std::atomic<bool> gOwnShrink{true};

// One axis of the filter: the weights of the taps of the phase every device
// pixel falls on, and where its first tap lies for device pixel 0.
struct Axis {
  int scale = 0;
  int taps = 0;
  int32_t weights[kMaxTaps] = {};
  int64_t first = 0;  // source index of the first tap of device pixel 0
};

// The box filter of width `scale` across `taps` unit pixels, for the centre
// at `frac` of a pixel: each weight rounded down to 16.16, normalised, the
// rounding error put on the middle tap.
void BoxWeights(int scale, int taps, double frac, int32_t* out) {
  const double r = scale;
  const double left = std::ceil(frac - taps / 2.0 - 0.5) - frac + 0.5;
  double total = 0;
  for (int j = 0; j < taps; ++j) {
    const double x = left + j;
    const double v = std::fmax(0.0, std::fmin(std::fmin(r, 1.0),
                                              std::fmin((r + 1) / 2 - x, (r + 1) / 2 + x)));
    total += v;
    out[j] = static_cast<int32_t>(v * 65536.0);
  }
  total = 1 / total;
  int32_t sum = 0;
  for (int j = 0; j < taps; ++j) {
    out[j] = static_cast<int32_t>(out[j] * total);
    sum += out[j];
  }
  out[taps / 2] += 65536 - sum;
}

// The axis for device pixels whose centres map to scale * (d + 0.5) + shift
// source pixels (shift whole): the filter's phases are 1/2^k of a pixel, the
// fewest with scale * 2^k above 128, and a centre is moved to the middle of
// its phase.
Axis MakeAxis(int scale, int64_t shift) {
  Axis a;
  a.scale = scale;
  a.taps = scale + 1;
  int phaseBits = 0;
  while (scale * (1 << phaseBits) <= 128) ++phaseBits;
  const int phaseShift = 16 - phaseBits;
  const int64_t centre = static_cast<int64_t>(scale) * 32768 + shift * 65536;
  const int64_t placed = ((centre >> phaseShift) << phaseShift) + ((int64_t{1} << phaseShift) >> 1);
  const int phase = static_cast<int>((placed & 0xFFFF) >> phaseShift);
  const int64_t offset = ((static_cast<int64_t>(a.taps) << 16) - 65536) >> 1;
  a.first = (placed - 1 - offset) >> 16;
  BoxWeights(scale, a.taps, (phase + 0.5) / (1 << phaseBits), a.weights);
  return a;
}

// Halving both ways with whole shifts Cairo leaves to its bilinear filter,
// which then falls midway between two source pixels on each axis: half of
// each, the sum rounded down.
Axis HalvingAxis(int64_t shift) {
  Axis a;
  a.scale = 2;
  a.taps = 2;
  a.first = shift;
  a.weights[0] = a.weights[1] = 32768;
  return a;
}

inline uint32_t Device(uint32_t c) {  // 0x00BBGGRR to Cairo's 0x??RRGGBB
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Bits [from, from + count) of a 1-bit row, positions outside the row taking
// its nearest pixel, packed from the most significant bit of out[0]; the
// output has room for count + 32 bits and ends in zero bytes.
void PaddedBits(const uint8_t* row, int width, int64_t from, int count, uint8_t* out) {
  const int bytes = (count + 7) / 8;
  std::memset(out, 0, static_cast<size_t>(bytes) + 4);
  const auto bit = [&](int64_t x) {
    x = std::clamp<int64_t>(x, 0, width - 1);
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
  };
  int k = 0;
  // Left of the row, then whole bytes of it at any alignment, then the rest.
  for (; k < count && from + k < 0; ++k) out[k >> 3] |= static_cast<uint8_t>(bit(from + k) << (7 - (k & 7)));
  for (; (k & 7) && k < count; ++k) out[k >> 3] |= static_cast<uint8_t>(bit(from + k) << (7 - (k & 7)));
  const int64_t start = from + k;
  const int shift = static_cast<int>(start & 7);
  const uint8_t* in = row + (start >> 3);
  const int64_t wholeBytes = std::min<int64_t>((count - k) / 8, (width - start) / 8);
  for (int64_t i = 0; i < wholeBytes; ++i, k += 8)
    out[k >> 3] = static_cast<uint8_t>(shift ? (in[i] << shift) | (in[i + 1] >> (8 - shift)) : in[i]);
  for (; k < count; ++k) out[k >> 3] |= static_cast<uint8_t>(bit(from + k) << (7 - (k & 7)));
}

// The bits of a padded row from bit `at` on, the first the most significant;
// the top 25 are the row's.
inline uint32_t Bits(const uint8_t* bits, int64_t at) {
  const uint8_t* b = bits + (at >> 3);
  const uint32_t word = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
  return word << (at & 7);
}

// `count` bits (at most 25) at bit `at` of a padded row, as the low bits.
inline uint32_t Window(const uint8_t* bits, int64_t at, int count) {
  return Bits(bits, at) >> (32 - count);
}

// The set bits of each pair of a byte, a nibble each, the first pair highest.
constexpr std::array<uint16_t, 256> kPairCounts = [] {
  std::array<uint16_t, 256> t{};
  for (int b = 0; b < 256; ++b)
    for (int pair = 0; pair < 4; ++pair) {
      const int bits = (b >> (6 - 2 * pair)) & 3;
      t[b] = static_cast<uint16_t>(t[b] + (((bits & 1) + (bits >> 1)) << (12 - 4 * pair)));
    }
  return t;
}();

struct Region {
  int x0, y0, x1, y1;  // device pixels, half open
};

// The filter of one pair of scales, the sums of the weights of set bits of
// each tap row kept for chunks of eight taps.
struct Filter {
  Axis ax, ay;
  int32_t total = 0;  // all the taps' weights
  int32_t rounding = 0x8000;  // added before the sum is cut to 8 bits
  int chunks = 0;
  std::vector<int32_t> chunkSums;  // [row][chunk][256]
};

void MakeFilter(int sx, int sy, int64_t tx, int64_t ty, Filter* f) {
  const bool halving = sx == 2 && sy == 2;
  f->ax = halving ? HalvingAxis(tx) : MakeAxis(sx, tx);
  f->ay = halving ? HalvingAxis(ty) : MakeAxis(sy, ty);
  f->rounding = halving ? 0 : 0x8000;
  f->chunks = (f->ax.taps + 7) / 8;
  f->chunkSums.assign(static_cast<size_t>(f->ay.taps) * f->chunks * 256, 0);
  f->total = 0;
  for (int i = 0; i < f->ay.taps; ++i)
    for (int j = 0; j < f->ax.taps; ++j) {
      // Each tap's weight is the product of its row's and column's, rounded.
      const int32_t w = static_cast<int32_t>(
          (static_cast<int64_t>(f->ax.weights[j]) * f->ay.weights[i] + 0x8000) >> 16);
      f->total += w;
      const int chunk = j / 8, bit = 7 - j % 8;  // taps from the chunk's top bit
      int32_t* sums = &f->chunkSums[(static_cast<size_t>(i) * f->chunks + chunk) * 256];
      for (int v = 0; v < 256; ++v)
        if ((v >> bit) & 1) sums[v] += w;
    }
}

inline int Channel(int c0, int c1, const Filter& f, int32_t set) {
  return std::clamp((c0 * (f.total - set) + c1 * set + f.rounding) >> 16, 0, 255);
}

inline uint32_t Blend(uint32_t c0, uint32_t c1, const Filter& f, int32_t set) {
  return 0xFF000000u | (Channel((c0 >> 16) & 0xFF, (c1 >> 16) & 0xFF, f, set) << 16) |
         (Channel((c0 >> 8) & 0xFF, (c1 >> 8) & 0xFF, f, set) << 8) |
         Channel(c0 & 0xFF, c1 & 0xFF, f, set);
}

// Paints device pixels `r` of `pixels` with the bitmap mapped by
// source = scale * (device + 0.5) + shift on each axis.
void ShrinkInto(const BitmapRecord& bmp, const Filter& f, const Region& r, uint8_t* pixels,
                int stride, std::vector<uint8_t>* scratch) {
  const int sx = f.ax.scale, sy = f.ay.scale;
  const uint32_t c0 = Device(bmp.palette[0]), c1 = Device(bmp.palette[1]);
  const uint32_t paper = Blend(c0, c1, f, 0), ink = Blend(c0, c1, f, f.total);
  const int64_t fromX = f.ax.first + static_cast<int64_t>(sx) * r.x0;
  const int count = (r.x1 - r.x0) * sx + f.ax.taps;
  const size_t rowBytes = static_cast<size_t>(count + 7) / 8 + 4;
  scratch->resize(rowBytes * (f.ay.taps + 2));
  uint8_t* rows = scratch->data();
  uint8_t* any = rows + rowBytes * f.ay.taps;
  uint8_t* all = any + rowBytes;
  const int taps = f.ax.taps;
  const uint32_t full = taps >= 32 ? ~0u : (1u << taps) - 1;
  const bool halving = f.rounding == 0;
  uint32_t halves[5] = {};  // by the number of the four bits set
  for (int k = 0; halving && k < 5; ++k) halves[k] = Blend(c0, c1, f, k * f.total / 4);
  for (int y = r.y0; y < r.y1; ++y) {
    const int64_t fromY = f.ay.first + static_cast<int64_t>(sy) * y;
    for (int i = 0; i < f.ay.taps; ++i) {
      const int64_t source = std::clamp<int64_t>(fromY + i, 0, bmp.height - 1);
      PaddedBits(bmp.data + static_cast<size_t>(source) * bmp.bytesPerRow, bmp.width, fromX, count,
                 rows + rowBytes * i);
    }
    auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * stride);
    if (halving) {
      // Two bits of each row a pixel: a byte of each is four pixels.
      const uint8_t* top = rows;
      const uint8_t* bottom = rows + rowBytes;
      uint32_t* o = out + r.x0;
      const int n = r.x1 - r.x0;
      for (int i = 0; i < n; i += 4) {
        const int sum = kPairCounts[top[i / 4]] + kPairCounts[bottom[i / 4]];
        const int end = std::min(4, n - i);
        if (sum == 0) {
          std::fill(o + i, o + i + end, paper);
          continue;
        }
        for (int k = 0; k < end; ++k) o[i + k] = halves[(sum >> (12 - 4 * k)) & 0xF];
      }
      continue;
    }
    std::memset(any, 0, rowBytes);
    std::memset(all, 0xFF, rowBytes);
    for (int i = 0; i < f.ay.taps; ++i) {
      const uint8_t* row = rows + rowBytes * i;
      for (size_t k = 0; k < rowBytes; ++k) {
        any[k] |= row[k];
        all[k] &= row[k];
      }
    }
    int64_t at = 0;
    for (int x = r.x0; x < r.x1; ++x, at += sx) {
      // Paper alone under the next pixels' taps: most of a page.
      if (sx <= 11 && (Bits(any, at) >> 8) == 0) {
        const int run = std::min(23 / sx, r.x1 - x);  // taps within those 24 bits
        std::fill(out + x, out + x + run, paper);
        x += run - 1;
        at += static_cast<int64_t>(run - 1) * sx;
        continue;
      }
      if (Window(any, at, taps) == 0) {
        out[x] = paper;
        continue;
      }
      if (Window(all, at, taps) == full) {
        out[x] = ink;
        continue;
      }
      int32_t set = 0;
      for (int i = 0; i < f.ay.taps; ++i) {
        const uint8_t* row = rows + rowBytes * i;
        const int32_t* sums = &f.chunkSums[static_cast<size_t>(i) * f.chunks * 256];
        for (int c = 0; c < f.chunks; ++c) {
          const int n = std::min(8, taps - 8 * c);
          set += sums[c * 256 + (Window(row, at + 8 * c, n) << (8 - n))];
        }
      }
      out[x] = Blend(c0, c1, f, set);
    }
  }
}

// The clip of `cr` when it is one rectangle of whole pixels within the
// target, whose device space is the context's.
bool ClipRegion(cairo_t* cr, Region* r) {
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  if (cairo_image_surface_get_format(target) != CAIRO_FORMAT_RGB24) return false;
  if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return false;
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  if (ctm.xx != 1 || ctm.yy != 1 || ctm.xy != 0 || ctm.yx != 0 || ctm.x0 != 0 || ctm.y0 != 0)
    return false;
  double dx = 0, dy = 0;
  cairo_surface_get_device_offset(target, &dx, &dy);
  if (dx != 0 || dy != 0) return false;
  cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
  bool one = clips->status == CAIRO_STATUS_SUCCESS && clips->num_rectangles == 1;
  if (one) {
    const cairo_rectangle_t& c = clips->rectangles[0];
    one = c.x == std::floor(c.x) && c.y == std::floor(c.y) && c.width == std::floor(c.width) &&
          c.height == std::floor(c.height);
    r->x0 = std::max(0, static_cast<int>(c.x));
    r->y0 = std::max(0, static_cast<int>(c.y));
    r->x1 = std::min(cairo_image_surface_get_width(target), static_cast<int>(c.x + c.width));
    r->y1 = std::min(cairo_image_surface_get_height(target), static_cast<int>(c.y + c.height));
  }
  cairo_rectangle_list_destroy(clips);
  return one;
}

// The bitmap painted as VecPaintRaster has Cairo paint it, filtered down.
void PaintWithCairo(cairo_t* cr, const BitmapRecord& bmp, double originX, double originY,
                    int sx, int sy) {
  uint8_t* pixels = nullptr;
  int noMemory = 0;
  cairo_surface_t* surface = VecSurfaceFromBitmap(&bmp, &pixels, &noMemory);
  if (!surface) return;
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  cairo_matrix_t m;
  cairo_matrix_init(&m, sx, 0, 0, sy, -originX * sx, -originY * sy);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  cairo_set_source(cr, pattern);
  cairo_paint(cr);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(surface);
  KernelFree(pixels);
}

bool PaintOwn(cairo_t* cr, const BitmapRecord& bmp, double originX, double originY, int sx,
              int sy, std::vector<uint8_t>* scratch);

// Whether this thread's paints at these scales agree with Cairo's, found
// once: a small image of every kind of neighbourhood, edges included, in
// two pairs of colours, painted both ways.
bool ScalesAgree(int sx, int sy) {
  thread_local signed char known[kMaxScale + 1][kMaxScale + 1] = {};
  signed char& state = known[sx][sy];
  if (state) return state > 0;
  state = -1;
  const int w = 6 * sx + 3, h = 5 * sy + 1, dw = 10, dh = 9;
  BitmapRecord bmp{};
  if (KernelCreateBitmap(&bmp, kBitmapRecordSize, 1, w, h, 1, 0, nullptr, 1, 0, 0) != 1) return false;
  uint32_t seed = 12345;
  for (int32_t i = 0; i < bmp.imageSize; ++i) {
    seed = seed * 1103515245u + 12345u;
    bmp.data[i] = static_cast<uint8_t>(seed >> 16);
  }
  const uint32_t palettes[2][2] = {{0xFFFFFF, 0x000000}, {0x3366CC, 0xD0E0F7}};
  std::vector<uint8_t> scratch;
  bool same = true;
  for (int p = 0; p < 2 && same; ++p) {
    bmp.palette[0] = palettes[p][0];
    bmp.palette[1] = palettes[p][1];
    cairo_surface_t* surfaces[2];
    for (int k = 0; k < 2; ++k) {
      surfaces[k] = cairo_image_surface_create(CAIRO_FORMAT_RGB24, dw, dh);
      cairo_t* cr = cairo_create(surfaces[k]);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_paint(cr);
      // Cut by the clip on every side, the image reaching past it.
      cairo_rectangle(cr, 1, 1, dw - 2, dh - 2);
      cairo_clip(cr);
      if (k == 0) PaintWithCairo(cr, bmp, 1.0, 2.0, sx, sy);
      else same = PaintOwn(cr, bmp, 1.0, 2.0, sx, sy, &scratch);
      cairo_destroy(cr);
      cairo_surface_flush(surfaces[k]);
    }
    const uint8_t* a = cairo_image_surface_get_data(surfaces[0]);
    const uint8_t* b = cairo_image_surface_get_data(surfaces[1]);
    const int strideA = cairo_image_surface_get_stride(surfaces[0]);
    const int strideB = cairo_image_surface_get_stride(surfaces[1]);
    same = same && a && b;
    for (int y = 0; y < dh && same; ++y) {
      const auto* rowA = reinterpret_cast<const uint32_t*>(a + y * strideA);
      const auto* rowB = reinterpret_cast<const uint32_t*>(b + y * strideB);
      for (int x = 0; x < dw; ++x) same = same && ((rowA[x] ^ rowB[x]) & 0xFFFFFF) == 0;
    }
    cairo_surface_destroy(surfaces[0]);
    cairo_surface_destroy(surfaces[1]);
  }
  KernelFreeBitmap(&bmp);
  state = same ? 1 : -1;
  return same;
}

bool PaintOwn(cairo_t* cr, const BitmapRecord& bmp, double originX, double originY, int sx,
              int sy, std::vector<uint8_t>* scratch) {
  Region r;
  if (!ClipRegion(cr, &r)) return false;
  if (r.x0 >= r.x1 || r.y0 >= r.y1) return true;
  cairo_surface_t* target = cairo_get_target(cr);
  cairo_surface_flush(target);
  uint8_t* data = cairo_image_surface_get_data(target);
  if (!data) return false;
  Filter filter;
  MakeFilter(sx, sy, static_cast<int64_t>(-originX * sx), static_cast<int64_t>(-originY * sy), &filter);
  // An opaque result, as Cairo's, replaces what lies under it.
  if (Channel(255, 255, filter, 0) != 255) return false;
  ShrinkInto(bmp, filter, r, data, cairo_image_surface_get_stride(target), scratch);
  cairo_surface_mark_dirty(target);
  return true;
}

}  // namespace

void VecSetOwnImageShrink(bool on) { gOwnShrink.store(on); }

bool VecOwnImageShrinkAgrees(int sx, int sy) {
  return sx >= 2 && sy >= 2 && sx <= kMaxScale && sy <= kMaxScale && ScalesAgree(sx, sy);
}

bool VecShrinksOwnBits(const BitmapRecord& bmp, double sx, double sy) {
  if (!gOwnShrink.load(std::memory_order_relaxed)) return false;
  if (bmp.bitsPerPixel != 1 || !bmp.data || bmp.width <= 0 || bmp.height <= 0 ||
      bmp.width > kMaxSide || bmp.height > kMaxSide || bmp.bytesPerRow < (bmp.width + 7) / 8 ||
      static_cast<int64_t>(bmp.bytesPerRow) * bmp.height > bmp.imageSize)
    return false;
  // Whole scales, and whole shifts, keep every step of Cairo's exact.
  if (sx != std::floor(sx) || sy != std::floor(sy) || sx < 2 || sy < 2 || sx > kMaxScale ||
      sy > kMaxScale)
    return false;
  return ScalesAgree(static_cast<int>(sx), static_cast<int>(sy));
}

bool VecPaintShrunkBits(cairo_t* cr, const BitmapRecord& bmp, double originX, double originY,
                        double sx, double sy) {
  if (originX != std::floor(originX) || originY != std::floor(originY) ||
      std::fabs(originX) > kMaxSide || std::fabs(originY) > kMaxSide ||
      !VecShrinksOwnBits(bmp, sx, sy))
    return false;
  const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
  thread_local std::vector<uint8_t> scratch;
  return PaintOwn(cr, bmp, originX, originY, ix, iy, &scratch);
}
