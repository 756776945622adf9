// Raster operations with Cairo's blend operators, painted without
// antialiasing. Inside the shape the source
// is black, so an operation is a function of texture and destination alone:
// one of sixteen, each painted as at most three steps on the destination
// (inverting it, then combining the texture into it by copy, multiply for
// AND, lighten for OR or difference for XOR, then inverting it again). On
// black and white these are exact; on colours each channel combines alike.
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "host/vector/VecBands.h"
#include "host/vector/VecPaint.h"

namespace {

enum Combine : uint8_t { kNothing, kCopy, kAnd, kOr, kXor, kBlack, kWhite };

struct Steps {
  bool invertBefore;
  Combine combine;
  bool invertAfter;
};

// By the result's truth table: bit (2T + D) for texture T, destination D.
constexpr Steps kSteps[16] = {
    {false, kBlack, false}, {false, kOr, true},   {true, kOr, true},      {false, kCopy, true},
    {true, kAnd, false},    {true, kNothing, false}, {false, kXor, false}, {false, kAnd, true},
    {false, kAnd, false},   {false, kXor, true},  {false, kNothing, false}, {true, kAnd, true},
    {false, kCopy, false},  {true, kOr, false},   {false, kOr, false},    {false, kWhite, false},
};

cairo_operator_t OperatorOf(Combine combine) {
  switch (combine) {
    case kAnd: return CAIRO_OPERATOR_MULTIPLY;
    case kOr: return CAIRO_OPERATOR_LIGHTEN;
    case kXor: return CAIRO_OPERATOR_DIFFERENCE;
    default: return CAIRO_OPERATOR_OVER;
  }
}

const Steps& StepsOf(uint16_t rasterOp) {
  const int code = rasterOp & 0xFF;
  // The source is black (0) inside the shape: bits 4T + D of the code.
  const int key = (code & 1) | ((code >> 1) & 1) << 1 | ((code >> 4) & 1) << 2 | ((code >> 5) & 1) << 3;
  return kSteps[key];
}

// Painting straight into the bitmap. Most raster operations in print jobs
// fill rectangles with patterns (over and over: a pattern XORed, painted,
// XORed again to let the page show through), and Cairo's blend operators
// take their general, pixel by pixel path for each of up to three steps.
// Here the steps are one pass over a row, with what Cairo would give:

std::atomic<bool> gOwnRasterOps{true};

// Per channel of opaque pixels: difference |t - d|, multiply rounded as an
// 8-bit product, lighten max(t, d), and white's difference 255 - d.
inline uint8_t Multiply(unsigned t, unsigned d) {
  const unsigned m = t * d + 0x80;
  return static_cast<uint8_t>((m + (m >> 8)) >> 8);
}

// In bytes throughout (the unused fourth byte of each pixel goes along), so
// that the loops run sixteen bytes at a time.
template <bool kInvertBefore, Combine kCombine, bool kInvertAfter>
void CombineRow(uint8_t* d, const uint8_t* t, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) {
    uint8_t v = d[i];
    const uint8_t w = t[i];
    if (kInvertBefore) v = static_cast<uint8_t>(~v);
    switch (kCombine) {
      case kCopy: v = w; break;
      case kAnd: v = Multiply(w, v); break;
      case kOr: v = w > v ? w : v; break;
      case kXor: v = static_cast<uint8_t>((w > v ? w : v) - (w > v ? v : w)); break;
      case kBlack: v = 0; break;
      case kWhite: v = 255; break;
      default: break;
    }
    if (kInvertAfter) v = static_cast<uint8_t>(~v);
    d[i] = v;
  }
}

using RowCombiner = void (*)(uint8_t* d, const uint8_t* t, size_t bytes);

template <bool kBefore, bool kAfter>
RowCombiner CombinerFor(Combine combine) {
  switch (combine) {
    case kCopy: return CombineRow<kBefore, kCopy, kAfter>;
    case kAnd: return CombineRow<kBefore, kAnd, kAfter>;
    case kOr: return CombineRow<kBefore, kOr, kAfter>;
    case kXor: return CombineRow<kBefore, kXor, kAfter>;
    case kBlack: return CombineRow<kBefore, kBlack, kAfter>;
    case kWhite: return CombineRow<kBefore, kWhite, kAfter>;
    default: return CombineRow<kBefore, kNothing, kAfter>;
  }
}

RowCombiner CombinerFor(const Steps& steps) {
  if (steps.invertBefore)
    return steps.invertAfter ? CombinerFor<true, true>(steps.combine) : CombinerFor<true, false>(steps.combine);
  return steps.invertAfter ? CombinerFor<false, true>(steps.combine) : CombinerFor<false, false>(steps.combine);
}

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Cairo holds device coordinates in 1/256 units; a box filled without
// antialiasing covers the pixels from each edge rounded to the nearest
// whole pixel, halves down.
constexpr int64_t kFixedOne = 256;
int64_t EdgePixel(int64_t fixed) { return FloorDiv(fixed + kFixedOne / 2 - 1, kFixedOne); }

// The current path as one axis-aligned rectangle enclosed once, in 1/256
// device units (left, top, right, bottom); false for any other path.
bool PathRectangle(cairo_t* cr, int64_t box[4]) {
  cairo_path_t* path = cairo_copy_path(cr);
  if (path->status != CAIRO_STATUS_SUCCESS) {
    cairo_path_destroy(path);
    return false;
  }
  constexpr int kMaxCorners = 8;
  int64_t xs[kMaxCorners], ys[kMaxCorners];
  int count = 0;
  bool ok = true, closed = false;
  for (int i = 0; i < path->num_data && ok; i += path->data[i].header.length) {
    const cairo_path_data_t& d = path->data[i];
    const bool first = i == 0;
    switch (d.header.type) {
      case CAIRO_PATH_MOVE_TO:
        // Cairo starts a new figure after a close, where the last began.
        if (!first && !(closed && i + d.header.length >= path->num_data)) ok = false;
        if (!first) break;
        [[fallthrough]];
      case CAIRO_PATH_LINE_TO: {
        if (closed || count == kMaxCorners || (first && d.header.type != CAIRO_PATH_MOVE_TO)) {
          ok = false;
          break;
        }
        const double x = path->data[i + 1].point.x * kFixedOne, y = path->data[i + 1].point.y * kFixedOne;
        if (!(std::fabs(x) < 0x1p28 && std::fabs(y) < 0x1p28) || x != std::floor(x) || y != std::floor(y)) {
          ok = false;
          break;
        }
        xs[count] = static_cast<int64_t>(x);
        ys[count] = static_cast<int64_t>(y);
        ++count;
        break;
      }
      case CAIRO_PATH_CLOSE_PATH:
        closed = true;
        break;
      default:
        ok = false;
        break;
    }
  }
  cairo_path_destroy(path);
  if (!ok || count < 4) return false;
  int64_t left = xs[0], right = xs[0], top = ys[0], bottom = ys[0];
  for (int i = 0; i < count; ++i) {
    left = xs[i] < left ? xs[i] : left;
    right = xs[i] > right ? xs[i] : right;
    top = ys[i] < top ? ys[i] : top;
    bottom = ys[i] > bottom ? ys[i] : bottom;
  }
  // Edges along the box's sides only, and twice the area they enclose that
  // of the box: the box is enclosed once, in whichever rule.
  int64_t twiceArea = 0;
  for (int i = 0; i < count; ++i) {
    const int j = (i + 1) % count;
    if ((xs[i] != left && xs[i] != right) || (ys[i] != top && ys[i] != bottom)) return false;
    if (xs[i] != xs[j] && ys[i] != ys[j]) return false;
    twiceArea += xs[i] * ys[j] - xs[j] * ys[i];
  }
  const int64_t area = (right - left) * (bottom - top);
  if (area == 0 || (twiceArea != 2 * area && twiceArea != -2 * area)) return false;
  box[0] = left;
  box[1] = top;
  box[2] = right;
  box[3] = bottom;
  return true;
}

// Where Cairo samples a repeating pattern without filtering: the pattern
// pixel under the centre of device pixel `at`, for the pattern coordinate
// u = scale * device + offset. Exact when scale and offset are whole
// 1/32768 and 1/65536 pattern units (and what they reach stays well inside
// the 16.16 fixed point it computes in): a centre on a pixel's edge falls on
// the pixel before it.
bool ExactSampling(double scale, double offset, int from, int to) {
  if (scale * 32768 != std::floor(scale * 32768) || offset * 65536 != std::floor(offset * 65536))
    return false;
  const double a = scale * (from + 0.5) + offset, b = scale * (to - 0.5) + offset;
  return std::fabs(a) < 16384 && std::fabs(b) < 16384;
}

int SampleOf(double scale, double offset, int at, int size) {
  const auto u = static_cast<int64_t>((scale * (at + 0.5) + offset) * 65536);
  const int64_t index = FloorDiv(u - 1, 65536) % size;
  return static_cast<int>(index < 0 ? index + size : index);
}

// Where the run of mask bytes all `value` (0 or 0xFF) from `x` ends, by
// `end`: 32, then 8 bytes at a time once on a word. The row lies on an
// 8-byte boundary.
size_t RunEnd(const uint8_t* row, size_t x, size_t end, uint8_t value) {
  const uint64_t all = value ? ~uint64_t{0} : 0;
  while (x < end && (x & 7)) {
    if (row[x] != value) return x;
    ++x;
  }
  while (x + 32 <= end) {
    uint64_t words[4];
    std::memcpy(words, row + x, 32);
    if (((words[0] ^ all) | (words[1] ^ all) | (words[2] ^ all) | (words[3] ^ all)) != 0) break;
    x += 32;
  }
  while (x + 8 <= end) {
    uint64_t word;
    std::memcpy(&word, row + x, 8);
    if (word != all) break;
    x += 8;
  }
  while (x < end && row[x] == value) ++x;
  return x;
}

uint32_t* Scratch(VecPainter* p, size_t count) {
  if (p->opScratchCount < count) {
    KernelFree(p->opScratch);
    p->opScratch = static_cast<uint32_t*>(KernelAlloc(count * sizeof(uint32_t)));
    p->opScratchCount = p->opScratch ? count : 0;
  }
  return p->opScratch;
}

}  // namespace

void VecSetOwnRasterOps(bool on) { gOwnRasterOps.store(on); }

bool VecFillRasterOpDirect(VecPainter* p, const BrushRecord* brush, int pattern) {
  if (!gOwnRasterOps.load(std::memory_order_relaxed) || p->vectorTarget) return false;
  if (brush->style == kBrushHollow || brush->style == kBrushHatched) return false;
  cairo_t* cr = p->cr;
  cairo_surface_t* target = cairo_get_target(cr);
  if (!VecDrawsInPixels(cr) || cairo_image_surface_get_format(target) != CAIRO_FORMAT_RGB24)
    return false;
  if (!VecClipCoversTarget(cr)) return false;
  const int width = cairo_image_surface_get_width(target);
  const int height = cairo_image_surface_get_height(target);
  // The pixels the fill covers: a rectangle's from its edges, any other
  // outline's as Cairo covers them in a mask of its box (its pixel centres
  // inside, whatever the device pixel the box starts on).
  int64_t left, top, right, bottom;
  int64_t box[4];
  const bool rectangle = PathRectangle(cr, box);
  if (rectangle) {
    left = EdgePixel(box[0]);
    top = EdgePixel(box[1]);
    right = EdgePixel(box[2]);
    bottom = EdgePixel(box[3]);
  } else {
    double ex0, ey0, ex1, ey1;
    cairo_path_extents(cr, &ex0, &ey0, &ex1, &ey1);
    if (!(ex0 <= ex1 && ey0 <= ey1)) return false;
    left = static_cast<int64_t>(std::floor(ex0)) - 1;
    top = static_cast<int64_t>(std::floor(ey0)) - 1;
    right = static_cast<int64_t>(std::ceil(ex1)) + 1;
    bottom = static_cast<int64_t>(std::ceil(ey1)) + 1;
  }
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  right = std::min<int64_t>(right, width);
  bottom = std::min<int64_t>(bottom, height);
  if (left >= right || top >= bottom) {
    cairo_new_path(cr);  // nothing of it on the bitmap
    return true;
  }
  const int x0 = static_cast<int>(left), x1 = static_cast<int>(right);
  const int y0 = static_cast<int>(top), y1 = static_cast<int>(bottom);
  const size_t columns = static_cast<size_t>(x1 - x0);
  // The texture: one colour, or the pattern as FillPattern lays it.
  const uint8_t* texels = nullptr;
  int textureWidth = 0, textureHeight = 0, textureStride = 0;
  cairo_matrix_t toPattern{};
  uint32_t colour = 0;
  if (brush->style == kBrushPattern) {
    cairo_surface_t* surface = VecPatternSurface(p, pattern);
    if (!surface || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24) return false;
    cairo_surface_flush(surface);
    texels = cairo_image_surface_get_data(surface);
    textureWidth = cairo_image_surface_get_width(surface);
    textureHeight = cairo_image_surface_get_height(surface);
    textureStride = cairo_image_surface_get_stride(surface);
    cairo_matrix_t flip;
    cairo_matrix_init(&flip, 1, 0, 0, -1, p->anchorX, p->anchorY);
    cairo_matrix_multiply(&toPattern, &flip, &p->toDevice);
    if (cairo_matrix_invert(&toPattern) != CAIRO_STATUS_SUCCESS || toPattern.xy != 0 ||
        toPattern.yx != 0 || !ExactSampling(toPattern.xx, toPattern.x0, x0, x1) ||
        !ExactSampling(toPattern.yy, toPattern.y0, y0, y1))
      return false;
  } else {
    const uint32_t c = brush->color;  // 0x00BBGGRR
    colour = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  // Scratch: a row of texture per pattern row the fill reaches (a colour:
  // one), which row holds which, the pattern column of each device column,
  // and the mask.
  const size_t textureRows = texels ? static_cast<size_t>(std::min(textureHeight, y1 - y0)) : 1;
  const size_t slots = texels ? static_cast<size_t>(textureHeight) : 0;
  const int maskStride = rectangle ? 0 : (x1 - x0 + 7) / 8 * 8;
  const size_t maskWords = (static_cast<size_t>(maskStride) * static_cast<size_t>(y1 - y0) + 3) / 4;
  const size_t sampledWords = texels ? columns : 0;
  uint32_t* rows = Scratch(p, columns * textureRows + slots + sampledWords + maskWords + 2);
  if (!rows) return false;
  int* slot = reinterpret_cast<int*>(rows + columns * textureRows);
  int* sampled = slot + slots;
  // The mask on an 8-byte boundary.
  auto* mask = reinterpret_cast<uint8_t*>(
      (reinterpret_cast<uintptr_t>(sampled + sampledWords) + 7) & ~static_cast<uintptr_t>(7));
  if (!rectangle) {
    std::memset(mask, 0, static_cast<size_t>(maskStride) * static_cast<size_t>(y1 - y0));
    cairo_surface_t* maskSurface =
        cairo_image_surface_create_for_data(mask, CAIRO_FORMAT_A8, x1 - x0, y1 - y0, maskStride);
    cairo_t* mcr = cairo_create(maskSurface);
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_translate(mcr, -x0, -y0);
    cairo_append_path(mcr, path);
    cairo_path_destroy(path);
    cairo_set_antialias(mcr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(mcr, brush->nonZero ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgb(mcr, 1, 1, 1);
    cairo_fill(mcr);
    const bool ok = cairo_status(mcr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(mcr);
    cairo_surface_finish(maskSurface);
    cairo_surface_destroy(maskSurface);
    if (!ok) return false;
  }
  if (texels) {
    std::memset(slot, 0xFF, sizeof(int) * slots);
  } else {
    for (size_t i = 0; i < columns; ++i) rows[i] = colour;
  }
  size_t period = columns;  // device columns after which the pattern's columns repeat
  if (texels) {
    // The pattern column under each device column, stepping the fixed
    // point position as Cairo does.
    const auto step = static_cast<int64_t>(toPattern.xx * 65536);
    const auto start = static_cast<int64_t>((toPattern.xx * (x0 + 0.5) + toPattern.x0) * 65536) - 1;
    int64_t whole = FloorDiv(start, 65536), part = start - whole * 65536;
    whole %= textureWidth;
    if (whole < 0) whole += textureWidth;
    const int64_t patternWidth = static_cast<int64_t>(textureWidth) * 65536;
    if (step > 0 && patternWidth % step == 0) period = static_cast<size_t>(patternWidth / step);
    // Whole pattern widths of the step leave the column where it is.
    int64_t stepped = step % patternWidth;
    if (stepped < 0) stepped += patternWidth;
    for (size_t i = 0; i < columns; ++i) {
      sampled[i] = static_cast<int>(whole);
      part += stepped;
      whole += part >> 16;
      part &= 0xFFFF;
      while (whole >= textureWidth) whole -= textureWidth;
    }
  }
  int filled = 0;
  const RowCombiner combine = CombinerFor(StepsOf(brush->rasterOp));
  cairo_surface_flush(target);
  uint8_t* pixels = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  for (int y = y0; y < y1; ++y) {
    const uint32_t* texture = rows;
    if (texels) {
      const int r = SampleOf(toPattern.yy, toPattern.y0, y, textureHeight);
      if (slot[r] < 0) {
        slot[r] = filled++;
        uint32_t* out = rows + columns * static_cast<size_t>(slot[r]);
        const auto* in = reinterpret_cast<const uint32_t*>(texels + static_cast<size_t>(r) * textureStride);
        // A whole number of device columns a pattern width: one period
        // sampled, then copied along, doubling.
        size_t done = std::min(period, columns);
        for (size_t i = 0; i < done; ++i) out[i] = in[sampled[i]];
        for (; done < columns; done *= 2)
          std::memcpy(out + done, out, sizeof(uint32_t) * std::min(done, columns - done));
      }
      texture = rows + columns * static_cast<size_t>(slot[r]);
    }
    uint8_t* row = pixels + static_cast<size_t>(y) * stride + static_cast<size_t>(x0) * 4;
    if (rectangle) {
      combine(row, reinterpret_cast<const uint8_t*>(texture), columns * 4);
      continue;
    }
    // Runs of covered pixels; without antialiasing the mask is 0 or 255.
    const uint8_t* covered = mask + static_cast<size_t>(y - y0) * maskStride;
    for (size_t x = 0; x < columns;) {
      x = RunEnd(covered, x, columns, 0);
      const size_t from = x;
      x = RunEnd(covered, x, columns, 0xFF);
      if (x > from)
        combine(row + from * 4, reinterpret_cast<const uint8_t*>(texture + from), (x - from) * 4);
    }
  }
  cairo_surface_mark_dirty_rectangle(target, x0, y0, x1 - x0, y1 - y0);
  cairo_new_path(cr);
  return true;
}

bool VecPaintsOver(uint16_t rasterOp) {
  // Bits 4T + D of the code (the source black) give the texture alone.
  return !(rasterOp & kRasterOpSet) || (rasterOp & 0x33) == 0x30;
}

void VecPaintRasterOp(VecPainter* p, uint16_t rasterOp, void (*paint)(void* context, bool texture),
                      void* context) {
  cairo_t* cr = p->cr;
  const Steps& steps = StepsOf(rasterOp);
  cairo_path_t* path = cairo_copy_path(cr);
  auto again = [&] {
    cairo_new_path(cr);
    if (path->status == CAIRO_STATUS_SUCCESS) cairo_append_path(cr, path);
  };
  auto invert = [&] {
    again();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    paint(context, false);
  };
  // Pixels are wholly in or out, and patterns keep their pixels: an edge
  // pixel or a pattern's mean grey that is XORed twice would not come back.
  const cairo_antialias_t antialias = cairo_get_antialias(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  p->exactPixels = true;
  if (steps.invertBefore) invert();
  if (steps.combine != kNothing) {
    again();
    cairo_set_operator(cr, OperatorOf(steps.combine));
    if (steps.combine == kBlack || steps.combine == kWhite) {
      const double level = steps.combine == kWhite ? 1 : 0;
      cairo_set_source_rgb(cr, level, level, level);
      paint(context, false);
    } else {
      paint(context, true);
    }
  }
  if (steps.invertAfter) invert();
  cairo_path_destroy(path);
  cairo_new_path(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_antialias(cr, antialias);
  p->exactPixels = false;
}
