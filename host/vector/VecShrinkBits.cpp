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
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "host/vector/VecBands.h"
#include "host/vector/VecPaint.h"

namespace {

constexpr int kMaxScale = 16;
constexpr int kMaxTaps = kMaxScale + 1;
// Source pixel coordinates stay inside the 16.16 range Cairo's filter works in.
constexpr int kMaxSide = 30000;
// Device pixels a box needs for a shrink that is not whole to be painted here.
constexpr int64_t kPhasedLeast = 1 << 15;
std::atomic<int64_t> gPhasedLeast{kPhasedLeast};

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
  if (!VecDrawsInPixels(cr)) return false;
  if (cairo_image_surface_get_format(target) != CAIRO_FORMAT_RGB24) return false;
  if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return false;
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

// The bitmap through pattern matrix `m`, as VecPaintRaster has Cairo paint it.
void PaintMatrixWithCairo(cairo_t* cr, const BitmapRecord& bmp, const cairo_matrix_t& m) {
  uint8_t* pixels = nullptr;
  int noMemory = 0;
  cairo_surface_t* surface = VecSurfaceFromBitmap(&bmp, &pixels, &noMemory);
  if (!surface) return;
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  cairo_set_source(cr, pattern);
  cairo_paint(cr);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(surface);
  KernelFree(pixels);
}

// The bitmap painted as VecPaintRaster has Cairo paint it, filtered down.
void PaintWithCairo(cairo_t* cr, const BitmapRecord& bmp, double originX, double originY,
                    int sx, int sy) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, sx, 0, 0, sy, -originX * sx, -originY * sy);
  PaintMatrixWithCairo(cr, bmp, m);
}

bool PaintOwn(cairo_t* cr, const BitmapRecord& bmp, double originX, double originY, int sx,
              int sy, std::vector<uint8_t>* scratch);

// A 1-bit image of pseudo-random bits, for the checks against Cairo.
bool NoiseBitmap(int w, int h, uint32_t seed, BitmapRecord* bmp) {
  *bmp = BitmapRecord{};
  if (KernelCreateBitmap(bmp, kBitmapRecordSize, 1, w, h, 1, 0, nullptr, 1, 0, 0) != 1) return false;
  for (int32_t i = 0; i < bmp->imageSize; ++i) {
    seed = seed * 1103515245u + 12345u;
    bmp->data[i] = static_cast<uint8_t>(seed >> 16);
  }
  return true;
}

// Whether `own` paints what `cairo` paints on a small white page, clipped to
// (1, 1, dw - 2, clipH) so that the image reaches past the clip on every
// side; `own` may also refuse (false).
template <typename CairoPaint, typename OwnPaint>
bool PaintsAgree(int dw, int dh, int clipH, CairoPaint cairo, OwnPaint own) {
  cairo_surface_t* surfaces[2];
  bool same = true;
  for (int k = 0; k < 2; ++k) {
    surfaces[k] = cairo_image_surface_create(CAIRO_FORMAT_RGB24, dw, dh);
    cairo_t* cr = cairo_create(surfaces[k]);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_rectangle(cr, 1, 1, dw - 2, clipH);
    cairo_clip(cr);
    if (k == 0) cairo(cr);
    else same = own(cr);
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
  return same;
}

constexpr uint32_t kCheckPalettes[2][2] = {{0xFFFFFF, 0x000000}, {0x3366CC, 0xD0E0F7}};

// Whether this thread's paints at these scales agree with Cairo's, found
// once: a small image of every kind of neighbourhood, edges included, in
// two pairs of colours, painted both ways.
bool ScalesAgree(int sx, int sy) {
  thread_local signed char known[kMaxScale + 1][kMaxScale + 1] = {};
  signed char& state = known[sx][sy];
  if (state) return state > 0;
  state = -1;
  const int w = 6 * sx + 3, h = 5 * sy + 1, dw = 10, dh = 9;
  BitmapRecord bmp;
  if (!NoiseBitmap(w, h, 12345, &bmp)) return false;
  std::vector<uint8_t> scratch;
  bool same = true;
  for (int p = 0; p < 2 && same; ++p) {
    bmp.palette[0] = kCheckPalettes[p][0];
    bmp.palette[1] = kCheckPalettes[p][1];
    same = PaintsAgree(
        dw, dh, dh - 2, [&](cairo_t* cr) { PaintWithCairo(cr, bmp, 1.0, 2.0, sx, sy); },
        [&](cairo_t* cr) { return PaintOwn(cr, bmp, 1.0, 2.0, sx, sy, &scratch); });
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


// Images filtered down by scales that are not whole. Cairo hands pixman a
// 16.16 transform and a table of box weights for each phase of a pixel; the
// sample points then step by a rounded scale and fall on every phase, so
// each device pixel has its own tap weights. The transform is rebuilt here
// from the pattern's matrix as Cairo builds it (an integer offset pulled out
// near the fixed point, then the translation corrected at the middle of the
// painted box), and each phase's weights as pixman makes them.

// A double in 16.16, rounded to nearest as Cairo rounds it (by the bits of a
// sum with a large number whose unit in the last place is 2^-16).
int32_t Fixed16(double d) {
  const double shifted = d + 103079215104.0;  // 1.5 * 2^36
  uint64_t bits;
  std::memcpy(&bits, &shifted, sizeof bits);
  return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

// The same in 24.8.
int32_t Fixed8(double d) {
  const double shifted = d + 26388279066624.0;  // 1.5 * 2^44
  uint64_t bits;
  std::memcpy(&bits, &shifted, sizeof bits);
  return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

// Whether Cairo takes its bilinear filter for an axis of the good filter:
// scales near one, and halving with a translation of whole pixels.
bool AxisBilinear(double along, double across, double shift) {
  const double h = along * along + across * across;
  if (h < 1.0 / (0.75 * 0.75)) return true;
  return h > 3.99 && h < 4.01 && Fixed8(along * across) == 0 && (Fixed8(shift) & 0xFF) == 0;
}

// One axis of the phased filter: `taps` weights for each of `phases`.
struct PhasedAxis {
  int taps = 0;
  int phaseBits = 0;
  std::vector<int32_t> weights;  // [phase][tap]
  int32_t offset = 0;            // from a sample point to its first tap, 16.16
};

bool MakePhasedAxis(double scale, PhasedAxis* a) {
  // Cairo's box filter is at most 16 pixels wide and at least one.
  if (scale > 16.0) scale = 16.0;
  if (scale < 1.0 / 0.75) scale = 1.0;
  a->taps = scale < 1.0 ? 2 : static_cast<int>(std::ceil(scale + 1));
  if (a->taps > kMaxTaps) return false;
  a->phaseBits = 0;
  while (scale * (1 << a->phaseBits) <= 128.0) ++a->phaseBits;
  const int phases = 1 << a->phaseBits;
  a->weights.assign(static_cast<size_t>(phases) * a->taps, 0);
  for (int p = 0; p < phases; ++p) {
    const double frac = (p + 0.5) * (1.0 / phases);
    const double left = std::ceil(frac - a->taps / 2.0 - 0.5) - frac + 0.5;
    int32_t* w = &a->weights[static_cast<size_t>(p) * a->taps];
    double total = 0;
    for (int j = 0; j < a->taps; ++j) {
      const double x = left + j;
      const double v = std::fmax(
          0.0, std::fmin(std::fmin(scale, 1.0), std::fmin((scale + 1) / 2 - x, (scale + 1) / 2 + x)));
      total += v;
      w[j] = static_cast<int32_t>(v * 65536.0);
    }
    total = 1 / total;
    int32_t sum = 0;
    for (int j = 0; j < a->taps; ++j) {
      w[j] = static_cast<int32_t>(w[j] * total);
      sum += w[j];
    }
    w[a->taps / 2] += 65536 - sum;
  }
  a->offset = ((a->taps << 16) - 65536) >> 1;
  return true;
}

// Both axes, with the weight of every tap of every pair of phases (the
// product of its row's and column's, rounded) made as rows come to need them.
struct PhasedFilter {
  static constexpr int kSummedTaps = 5;
  double sx = 0, sy = 0;
  PhasedAxis ax, ay;
  bool opaque = true;                // every pair of phases sums to full alpha
  std::vector<int32_t> totals;       // [py][px]
  // By row phase: each tap's weight, [px][row tap][column tap], and for
  // narrow filters the sum of the weights of every pattern of set bits of a
  // row of taps, [px][row tap][bits].
  std::vector<std::vector<int32_t>> weights, sums;
  int xPhases() const { return 1 << ax.phaseBits; }
  int yPhases() const { return 1 << ay.phaseBits; }
  int32_t Weight(int px, int py, int i, int j) const {
    return static_cast<int32_t>((static_cast<int64_t>(ax.weights[static_cast<size_t>(px) * ax.taps + j]) *
                                     ay.weights[static_cast<size_t>(py) * ay.taps + i] +
                                 0x8000) >>
                                16);
  }
  const int32_t* Weights(int py) {
    std::vector<int32_t>& w = weights[py];
    if (w.empty()) {
      w.resize(static_cast<size_t>(xPhases()) * ay.taps * ax.taps);
      for (int px = 0; px < xPhases(); ++px)
        for (int i = 0; i < ay.taps; ++i)
          for (int j = 0; j < ax.taps; ++j)
            w[(static_cast<size_t>(px) * ay.taps + i) * ax.taps + j] = Weight(px, py, i, j);
    }
    return w.data();
  }
  const int32_t* Sums(int py) {
    if (ax.taps > kSummedTaps) return nullptr;
    std::vector<int32_t>& out = sums[py];
    if (out.empty()) {
      const int cw = ax.taps;
      const int32_t* w = Weights(py);
      out.resize((static_cast<size_t>(xPhases()) * ay.taps) << cw);
      for (int k = 0; k < xPhases() * ay.taps; ++k)
        for (int v = 0; v < (1 << cw); ++v) {
          int32_t sum = 0;
          for (int j = 0; j < cw; ++j)
            if ((v >> (cw - 1 - j)) & 1) sum += w[k * cw + j];
          out[(static_cast<size_t>(k) << cw) + v] = sum;
        }
    }
    return out.data();
  }
};

bool MakePhasedFilter(double sx, double sy, PhasedFilter* f) {
  f->sx = sx;
  f->sy = sy;
  if (!MakePhasedAxis(sx, &f->ax) || !MakePhasedAxis(sy, &f->ay)) return false;
  const int nx = f->xPhases(), ny = f->yPhases();
  f->totals.assign(static_cast<size_t>(nx) * ny, 0);
  f->weights.assign(static_cast<size_t>(ny), {});
  f->sums.assign(static_cast<size_t>(ny), {});
  f->opaque = true;
  for (int py = 0; py < ny; ++py)
    for (int px = 0; px < nx; ++px) {
      int32_t total = 0;
      for (int i = 0; i < f->ay.taps; ++i)
        for (int j = 0; j < f->ax.taps; ++j) total += f->Weight(px, py, i, j);
      f->totals[static_cast<size_t>(py) * nx + px] = total;
      // An opaque result, as Cairo's, replaces what lies under it.
      f->opaque = f->opaque && ((255 * total + 0x8000) >> 16) >= 255;
    }
  return true;
}

// The filters this thread has made lately.
PhasedFilter* FilterFor(double sx, double sy) {
  thread_local std::vector<std::unique_ptr<PhasedFilter>> filters;
  for (auto& f : filters)
    if (f->sx == sx && f->sy == sy) return f.get();
  auto f = std::make_unique<PhasedFilter>();
  if (!MakePhasedFilter(sx, sy, f.get())) return nullptr;
  if (filters.size() >= 8) filters.erase(filters.begin());
  filters.push_back(std::move(f));
  return filters.back().get();
}

// The 16.16 transform pixman samples with, and the whole pixels Cairo moves
// the source by, for a pattern matrix without rotation or shear and the box
// painted.
struct SampleMap {
  int64_t xx = 0, x0 = 0, yy = 0, y0 = 0;
  int ix = 0, iy = 0;
};

bool MakeSampleMap(const cairo_matrix_t& pattern, const Region& box, SampleMap* s) {
  cairo_matrix_t m = pattern;
  s->ix = s->iy = 0;
  if (m.x0 != 0.0 || m.y0 != 0.0) {
    // The translation left is kept small: the offset is taken from the
    // smallest of the points the matrix moves by a pixel or less per axis.
    double tx = m.x0, ty = m.y0;
    double norm = std::max(std::fabs(tx), std::fabs(ty));
    for (int i = -1; i < 2; i += 2)
      for (int j = -1; j < 2; j += 2) {
        double den = (m.xx + i) * (m.yy + j) - m.xy * m.yx;
        if (std::fabs(den) < DBL_EPSILON) continue;
        double x = m.y0 * m.xy - m.x0 * (m.yy + j);
        double y = m.x0 * m.yx - m.y0 * (m.xx + i);
        den = 1 / den;
        x *= den;
        y *= den;
        const double n = std::max(std::fabs(x), std::fabs(y));
        if (norm > n) {
          norm = n;
          tx = x;
          ty = y;
        }
      }
    tx = std::floor(tx);
    ty = std::floor(ty);
    if (std::fabs(tx) > kMaxSide || std::fabs(ty) > kMaxSide) return false;
    s->ix = static_cast<int>(-tx);
    s->iy = static_cast<int>(-ty);
    cairo_matrix_translate(&m, tx, ty);
  }
  for (double v : {m.xx, m.xy, m.x0, m.yx, m.yy, m.y0})
    if (!(std::fabs(v) <= 32767)) return false;
  if (m.xy != 0 || m.yx != 0) return false;
  s->xx = Fixed16(m.xx);
  s->x0 = Fixed16(m.x0);
  s->yy = Fixed16(m.yy);
  s->y0 = Fixed16(m.y0);
  // Rounded to 16.16 the scale is off a little, which grows with distance:
  // the translation is corrected where the middle of the box maps to.
  cairo_matrix_t inverse = m;
  if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return true;
  const double xc = box.x0 + (box.x1 - box.x0) / 2., yc = box.y0 + (box.y1 - box.y0) / 2.;
  const auto apply = [](int64_t scale, int64_t shift, int64_t v) {
    const int64_t whole = v >> 16, part = v & 0xFFFF;
    return scale * whole + shift + ((scale * part + 0x8000) >> 16);
  };
  for (int round = 0; round < 5; ++round) {
    const int64_t vx = apply(s->xx, s->x0, Fixed16(xc));
    const int64_t vy = apply(s->yy, s->y0, Fixed16(yc));
    if (vx != static_cast<int32_t>(vx) || vy != static_cast<int32_t>(vy)) return true;
    double x = vx / 65536.0, y = vy / 65536.0;
    cairo_matrix_transform_point(&inverse, &x, &y);
    x -= xc;
    y -= yc;
    cairo_matrix_transform_distance(&m, &x, &y);
    const int32_t dx = Fixed16(x), dy = Fixed16(y);
    s->x0 -= dx;
    s->y0 -= dy;
    if (dx == 0 && dy == 0) break;
  }
  return true;
}

// Paints the clip box `r` with the bitmap as Cairo's good filter paints it
// through pattern matrix `pattern`, its edges padded.
void ShrinkPhased(const BitmapRecord& bmp, PhasedFilter& f, const SampleMap& s, const Region& r,
                  uint8_t* pixels, int stride, std::vector<uint8_t>* scratch) {
  const uint32_t c0 = Device(bmp.palette[0]), c1 = Device(bmp.palette[1]);
  const int cw = f.ax.taps, ch = f.ay.taps, nx = f.xPhases();
  const int xShift = 16 - f.ax.phaseBits, yShift = 16 - f.ay.phaseBits;
  // Sample points of device column X + ix and row Y + iy (pixel centres).
  const int64_t xStep = s.xx;
  const int64_t xStart = s.xx * (r.x0 + s.ix) + ((s.xx * 0x8000 + 0x8000) >> 16) + s.x0;
  const auto place = [](int64_t v, int shift) {
    return ((v >> shift) << shift) + ((int64_t{1} << shift) >> 1);
  };
  const auto firstTap = [](int64_t placed, int32_t offset) { return (placed - 1 - offset) >> 16; };
  const int64_t fromX = firstTap(place(xStart, xShift), f.ax.offset);
  const int64_t lastX = firstTap(place(xStart + xStep * (r.x1 - 1 - r.x0), xShift), f.ax.offset);
  const int count = static_cast<int>(lastX - fromX) + cw;
  const size_t rowBytes = static_cast<size_t>(count + 7) / 8 + 4;
  scratch->resize(rowBytes * (ch + 2));
  uint8_t* rows = scratch->data();
  uint8_t* any = rows + rowBytes * ch;
  uint8_t* all = any + rowBytes;
  const uint32_t full = (1u << cw) - 1;
  std::vector<uint32_t> paper(nx), ink(nx);
  const auto blend = [&](int32_t total, int32_t set) {
    const auto channel = [&](int shift) {
      const int a = (c0 >> shift) & 0xFF, b = (c1 >> shift) & 0xFF;
      return static_cast<uint32_t>(std::clamp((a * (total - set) + b * set + 0x8000) >> 16, 0, 255));
    };
    return 0xFF000000u | (channel(16) << 16) | (channel(8) << 8) | channel(0);
  };
  int lastPhase = -1;
  bool onePaper = false;  // the same paper on every phase of the row
  // Pixels that surely take their taps within 24 bits from the first one's.
  const int run = cw < 23 ? static_cast<int>((23 - cw) / f.sx) + 1 : 0;
  for (int y = r.y0; y < r.y1; ++y) {
    const int64_t vy = s.yy * (y + s.iy) + ((s.yy * 0x8000 + 0x8000) >> 16) + s.y0;
    const int64_t placedY = place(vy, yShift);
    const int py = static_cast<int>((placedY & 0xFFFF) >> yShift);
    const int64_t fromY = firstTap(placedY, f.ay.offset);
    const int32_t* weights = f.Weights(py);
    const int32_t* sums = f.Sums(py);
    const int32_t* totals = &f.totals[static_cast<size_t>(py) * nx];
    if (py != lastPhase) {
      for (int px = 0; px < nx; ++px) {
        paper[px] = blend(totals[px], 0);
        ink[px] = blend(totals[px], totals[px]);
      }
      onePaper = std::all_of(paper.begin(), paper.end(), [&](uint32_t c) { return c == paper[0]; });
      lastPhase = py;
    }
    for (int i = 0; i < ch; ++i) {
      const int64_t source = std::clamp<int64_t>(fromY + i, 0, bmp.height - 1);
      PaddedBits(bmp.data + static_cast<size_t>(source) * bmp.bytesPerRow, bmp.width, fromX, count,
                 rows + rowBytes * i);
    }
    std::memset(any, 0, rowBytes);
    std::memset(all, 0xFF, rowBytes);
    for (int i = 0; i < ch; ++i) {
      const uint8_t* row = rows + rowBytes * i;
      for (size_t k = 0; k < rowBytes; ++k) {
        any[k] |= row[k];
        all[k] &= row[k];
      }
    }
    auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * stride);
    int64_t vx = xStart;
    for (int x = r.x0; x < r.x1; ++x, vx += xStep) {
      const int64_t placedX = place(vx, xShift);
      const int px = static_cast<int>((placedX & 0xFFFF) >> xShift);
      const int64_t at = firstTap(placedX, f.ax.offset) - fromX;
      // Paper alone under the next pixels' taps: most of a page.
      if (onePaper && run > 1 && (Bits(any, at) >> 8) == 0) {
        const int n = std::min(run, r.x1 - x);
        std::fill(out + x, out + x + n, paper[0]);
        x += n - 1;
        vx += xStep * (n - 1);
        continue;
      }
      if (Window(any, at, cw) == 0) {
        out[x] = paper[px];
        continue;
      }
      if (Window(all, at, cw) == full) {
        out[x] = ink[px];
        continue;
      }
      int32_t set = 0;
      if (sums) {
        const int32_t* t = sums + (static_cast<size_t>(px) * ch << cw);
        for (int i = 0; i < ch; ++i, t += 1 << cw) set += t[Window(rows + rowBytes * i, at, cw)];
        out[x] = blend(totals[px], set);
        continue;
      }
      const int32_t* w = weights + static_cast<size_t>(px) * ch * cw;
      for (int i = 0; i < ch; ++i, w += cw) {
        uint32_t bits = Window(rows + rowBytes * i, at, cw);
        while (bits) {
          const int high = 31 - std::countl_zero(bits);  // tap cw - 1 - high
          set += w[cw - 1 - high];
          bits &= ~(1u << high);
        }
      }
      out[x] = blend(totals[px], set);
    }
  }
}

// The matrix of a shrink that is not whole, in this file's reach: no
// rotation, each scale from 4/3 (below that Cairo filters bilinearly) to 16,
// and not one that Cairo leaves to its bilinear filter on both axes.
bool PhasedMatrix(const cairo_matrix_t& m) {
  if (m.xy != 0 || m.yx != 0 || !(m.xx >= 1.0 / 0.75 && m.xx <= kMaxScale) ||
      !(m.yy >= 1.0 / 0.75 && m.yy <= kMaxScale) || !std::isfinite(m.x0) || !std::isfinite(m.y0))
    return false;
  return !(AxisBilinear(m.xx, m.xy, m.x0) && AxisBilinear(m.yy, m.yx, m.y0));
}

bool PaintOwnPhased(cairo_t* cr, const BitmapRecord& bmp, const cairo_matrix_t& m,
                    std::vector<uint8_t>* scratch) {
  if (!PhasedMatrix(m)) return false;
  Region r;
  if (!ClipRegion(cr, &r)) return false;
  if (r.x0 >= r.x1 || r.y0 >= r.y1) return true;
  PhasedFilter* filter = FilterFor(m.xx, m.yy);
  if (!filter || !filter->opaque) return false;
  SampleMap map;
  if (!MakeSampleMap(m, r, &map)) return false;
  // Sample points stay within pixman's 16.16 range.
  const auto inRange = [](int64_t scale, int64_t shift, int from, int to) {
    const int64_t a = scale * from + shift, b = scale * to + shift;
    return std::max(std::llabs(a), std::llabs(b)) < (int64_t{1} << 30);
  };
  if (!inRange(map.xx, map.x0, r.x0 + map.ix - 1, r.x1 + map.ix + 1) ||
      !inRange(map.yy, map.y0, r.y0 + map.iy - 1, r.y1 + map.iy + 1))
    return false;
  cairo_surface_t* target = cairo_get_target(cr);
  cairo_surface_flush(target);
  uint8_t* data = cairo_image_surface_get_data(target);
  if (!data) return false;
  ShrinkPhased(bmp, *filter, map, r, data, cairo_image_surface_get_stride(target), scratch);
  cairo_surface_mark_dirty(target);
  return true;
}


// Whether this thread's phased paints at these scales agree with Cairo's,
// found once: a small image in two pairs of colours, from a whole origin and
// from the fractional ones bands of an image start at, painted both ways.
bool PhasedScalesAgree(double sx, double sy) {
  struct Known {
    double sx, sy;
    bool same;
  };
  thread_local std::vector<Known> known;
  for (const Known& k : known)
    if (k.sx == sx && k.sy == sy) return k.same;
  const int w = static_cast<int>(std::ceil(11 * sx)) + 3, h = static_cast<int>(std::ceil(10 * sy)) + 2;
  const int dw = 12, dh = 11;
  BitmapRecord bmp;
  if (!NoiseBitmap(w, h, 54321, &bmp)) return false;
  // Origins (device pixels) and first rows of a band's share of the image.
  const double places[][3] = {{1, 2, 0}, {-3, -4, 1}, {2, -7, 5}};
  std::vector<uint8_t> scratch;
  bool same = true;
  int compared = 0;
  for (const auto& place : places) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, sx, 0, 0, sy, -place[0] * sx, -place[1] * sy - place[2]);
    if (!PhasedMatrix(m)) continue;
    for (int p = 0; p < 2 && same; ++p) {
      bmp.palette[0] = kCheckPalettes[p][0];
      bmp.palette[1] = kCheckPalettes[p][1];
      same = PaintsAgree(
          dw, dh, dh - 3, [&](cairo_t* cr) { PaintMatrixWithCairo(cr, bmp, m); },
          [&](cairo_t* cr) { return PaintOwnPhased(cr, bmp, m, &scratch); });
      ++compared;
    }
  }
  KernelFreeBitmap(&bmp);
  same = same && compared > 0;
  if (known.size() >= 16) known.erase(known.begin());
  known.push_back({sx, sy, same});
  return same;
}

}  // namespace

void VecSetOwnImageShrink(bool on) { gOwnShrink.store(on); }

void VecSetPhasedShrinkLeast(int64_t pixels) { gPhasedLeast.store(pixels < 0 ? kPhasedLeast : pixels); }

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

bool VecPaintShrunkBitsThrough(cairo_t* cr, const BitmapRecord& bmp, const cairo_matrix_t& m) {
  if (!gOwnShrink.load(std::memory_order_relaxed)) return false;
  if (bmp.bitsPerPixel != 1 || !bmp.data || bmp.width <= 0 || bmp.height <= 0 ||
      bmp.width > kMaxSide || bmp.height > kMaxSide || bmp.bytesPerRow < (bmp.width + 7) / 8 ||
      static_cast<int64_t>(bmp.bytesPerRow) * bmp.height > bmp.imageSize)
    return false;
  if (!PhasedMatrix(m)) return false;
  // A small box is painted by Cairo sooner than a new pair of scales is
  // checked and its filter made.
  Region r;
  if (!ClipRegion(cr, &r) || static_cast<int64_t>(r.x1 - r.x0) * (r.y1 - r.y0) <
                                   gPhasedLeast.load(std::memory_order_relaxed))
    return false;
  if (!PhasedScalesAgree(m.xx, m.yy)) return false;
  thread_local std::vector<uint8_t> scratch;
  return PaintOwnPhased(cr, bmp, m, &scratch);
}

bool VecOwnPhasedShrinkAgrees(double sx, double sy) { return PhasedScalesAgree(sx, sy); }
