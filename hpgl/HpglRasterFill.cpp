// RF (raster fill patterns) and the FT 11 fill made from one.
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"
#include "host/win/Win.h"
#include "hpgl/Hpgl.h"
#include "hpgl/HpglInternal.h"
#include "pcl/PclInterpreter.h"

namespace {

constexpr int32_t kMaxRasterFillSide = 255;

void ClearRasterFill(HpglRasterFill& fill) {
  KernelFree(fill.pens);
  fill = HpglRasterFill{};
}

}  // namespace

void ReleaseRasterFills(PclInterpreter* state) {
  for (HpglRasterFill& fill : state->hpgl.style.rasterFills) ClearRasterFill(fill);
}

// RF [index[,width,height,pen,...]]: a pattern of width x height pens (0 the
// background), rows top first; pens left out are 0. RF index alone removes
// that pattern, RF alone all. Sides past 255 refuse the instruction.
int HandleRF(PclInterpreter* state, const HpglInstruction* ins) {
  const int count = ParamCount(ins);
  if (count == 0) {
    ReleaseRasterFills(state);
    return 1;
  }
  const int32_t index = ToInt32(Param(ins, 0));
  if (index < 1 || index > kHpglRasterFills) return 1;
  HpglRasterFill& fill = state->hpgl.style.rasterFills[index - 1];
  if (count < 3) {
    ClearRasterFill(fill);
    return 1;
  }
  const int32_t width = ToInt32(Param(ins, 1)), height = ToInt32(Param(ins, 2));
  if (width < 1 || height < 1 || width > kMaxRasterFillSide || height > kMaxRasterFillSide) return 1;
  const int32_t cells = width * height;
  auto* pens = static_cast<uint8_t*>(KernelAlloc(static_cast<size_t>(cells)));
  if (!pens) return kNoMemory;
  std::memset(pens, 0, static_cast<size_t>(cells));
  for (int32_t i = 0; i < cells && 3 + i < count; ++i) {
    const int32_t pen = ToInt32(Param(ins, 3 + i));
    pens[i] = static_cast<uint8_t>(pen > 0 && pen <= 255 ? pen : 0);
  }
  ClearRasterFill(fill);
  fill = HpglRasterFill{width, height, pens};
  return 1;
}

// Pattern bitmaps hold two colours: the pattern's pens are drawn in the
// colour of its first pen other than 0 (or the selected pen's), pen 0 white.
int SetRasterFill(PclInterpreter* state, int32_t index, bool inPen) {
  HpglState& hpgl = state->hpgl;
  hpgl.fillKind = kBrushHollow;
  if (index < 1 || index > kHpglRasterFills) return 1;
  const HpglRasterFill& fill = hpgl.style.rasterFills[index - 1];
  if (fill.width == 0) return 1;
  const int32_t stride = (fill.width + 7) / 8;
  auto* bits = static_cast<uint8_t*>(KernelAlloc(static_cast<size_t>(stride) * fill.height));
  if (!bits) return kNoMemory;
  std::memset(bits, 0, static_cast<size_t>(stride) * fill.height);
  int32_t firstPen = 0;
  for (int32_t y = 0; y < fill.height; ++y)
    for (int32_t x = 0; x < fill.width; ++x) {
      const uint8_t pen = fill.pens[y * fill.width + x];
      if (pen == 0) continue;
      if (firstPen == 0) firstPen = pen;
      bits[y * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  uint32_t colour = HpglPenColor(state);
  if (!inPen && firstPen != 0) {
    const int32_t selected = hpgl.selectedPen;
    hpgl.selectedPen = UsesPclPalette(state) ? firstPen : firstPen & 7;
    colour = HpglPenColor(state);
    hpgl.selectedPen = selected;
  }
  const uint32_t handle = CreatePatternBitmap(fill.width, fill.height, stride, bits, colour, 0xFFFFFF);
  KernelFree(bits);
  if (handle == 0) return kNoMemory;
  hpgl.fillKind = kBrushPattern;
  hpgl.fillColor = 0;
  hpgl.fillHatch = handle;
  return 1;
}
