// Pattern-bitmap and hatch brushes of the PCL area fill.
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/win/Win.h"
#include "pcl/Owned.h"
#include "pcl/PclInterpreter.h"
#include "raster/AreaFill.h"
#include "raster/Colour.h"
#include "raster/Dither.h"
#include "raster/Raster.h"

namespace {

// Black pixels of a w x w shading cell per level range. The side grows with
// the level (2, 4, 8, 16); a 2 x 2 cell cannot tell 2 % from 35 %, so those
// ranges share one dot.
struct ShadingRange {
  int32_t lastLevel;
  int32_t side;
  int32_t black;
};
constexpr ShadingRange kShadingRanges[] = {
    {0, 2, 0},       // no shading: white
    {2, 2, 1},   {10, 2, 1}, {20, 2, 1}, {35, 2, 1},
    {55, 4, 7},      // 45 %
    {80, 8, 45},     // 70 %
    {99, 8, 58},     // 90 %
};

const ShadingRange& RangeOf(int32_t level) {
  static constexpr ShadingRange kFull = {INT32_MAX, 16, 256};
  const uint32_t unsignedLevel = static_cast<uint32_t>(level);
  for (const ShadingRange& range : kShadingRanges)
    if (unsignedLevel <= static_cast<uint32_t>(range.lastLevel)) return range;
  return kFull;  // 100 and above, and negative levels read as unsigned
}

// Patterns ink in the foreground colour.
RGBQUAD InkQuad(const PclInterpreter* state) {
  const uint32_t c = ForegroundColour(state);
  return {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), 0};
}

}  // namespace

double ShadingBlackShare(int32_t level) {
  const ShadingRange& range = RangeOf(level);
  return double(range.black) / (range.side * range.side);
}

int MakeShadingBrush(PclInterpreter* state) {
  const ShadingRange& range = RangeOf(state->raster.patternId);
  const int32_t side = range.side;
  // DIB rows are whole 32-bit words; index 0 is black, so ink is a clear bit.
  uint8_t bits[16 * 4];
  std::memset(bits, 0xFF, sizeof bits);
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x)
      if (BayerRank(x, y, side) < range.black) bits[y * 4 + x / 8] &= ~(0x80 >> (x % 8));
  BITMAPINFO info{};
  info.bmiHeader = {40, side, -side, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
  info.bmiColors[0] = InkQuad(state);
  info.bmiColors[1] = {255, 255, 255, 0};
  const HDC dc = GetDC(nullptr);
  PatternBitmap made(CreateDIBitmap(dc, &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS));
  ReleaseDC(nullptr, dc);
  if (!made) return kNoMemory;
  state->raster.pclPattern = {kBrushPattern, 0, made.release()};
  return 1;
}

void MakeHatchBrush(PclInterpreter* state) {
  static constexpr uint32_t kHatchOfPattern[] = {kHatchHorizontal,       kHatchVertical,
                                                 kHatchBackwardDiagonal, kHatchForwardDiagonal,
                                                 kHatchCross,            kHatchDiagonalCross};
  state->raster.pclPattern.kind = kBrushHatched;
  state->raster.pclPattern.colour = ForegroundColour(state);
  if (state->raster.patternId >= 1 && state->raster.patternId <= 6)
    state->raster.pclPattern.handle = kHatchOfPattern[state->raster.patternId - 1];
}

// Pattern data: byte 0 format (0, or 20 with a resolution), bytes 4-5 height,
// 6-7 width (big-endian), then the rows, each padded to a whole byte, top row
// first; bytes 8-11 of format 20 give the resolution.
int MakeUserPatternBrush(PclInterpreter* state, int32_t id, uint32_t brush[3]) {
  const UserPattern* pattern = nullptr;
  for (int32_t i = 0; i < state->raster.userPatternCount; ++i)
    if (state->raster.userPatterns[i].identifier == id) pattern = &state->raster.userPatterns[i];
  if (!pattern || pattern->length < 8) return 1;
  const uint8_t* data = pattern->data;
  const int32_t height = (data[4] << 8) | data[5];
  const int32_t width = (data[6] << 8) | data[7];
  const int32_t header = data[0] == 20 ? 12 : 8;
  const int32_t sourceRow = (width + 7) / 8;
  // A pattern shorter than its header says, empty or too large is ignored.
  if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
      int64_t{header} + int64_t{sourceRow} * height > pattern->length)
    return 1;
  const int32_t dibRow = (width + 31) / 32 * 4;
  KernelBlock<uint8_t> bits = AllocKernelBlock<uint8_t>(size_t(dibRow) * height);
  if (!bits) return kNoMemory;
  std::memset(bits.get(), 0, size_t(dibRow) * height);
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(bits.get() + size_t(y) * dibRow, data + header + size_t(y) * sourceRow, sourceRow);
  BITMAPINFO info{};
  info.bmiHeader = {40, width, -height, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
  info.bmiColors[0] = {255, 255, 255, 0};
  info.bmiColors[1] = InkQuad(state);
  const HDC dc = GetDC(nullptr);
  PatternBitmap made(
      CreateDIBitmap(dc, &info.bmiHeader, CBM_INIT, bits.get(), &info, DIB_RGB_COLORS));
  ReleaseDC(nullptr, dc);
  if (!made) return kNoMemory;
  brush[0] = kBrushPattern;
  brush[1] = 0;
  brush[2] = made.release();
  return 1;
}

void ReleasePatternBitmaps(PclInterpreter* state) {
  PclPatternBrush& pattern = state->raster.pclPattern;
  if (pattern.kind == kBrushPattern && pattern.handle) {
    DeleteObject(pattern.handle);
    pattern.kind = kBrushSolid;
    pattern.handle = 0;
  }
  ReleaseHpglFill(state->hpgl);
}

void ReleasePatterns(PclInterpreter* state) {
  for (int32_t i = 0; i < state->raster.userPatternCount; ++i) KernelFree(state->raster.userPatterns[i].data);
  KernelFree(state->raster.userPatterns);
  state->raster.userPatterns = nullptr;
  state->raster.userPatternCount = 0;
  ReleasePatternBitmaps(state);
}
