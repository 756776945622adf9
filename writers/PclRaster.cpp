// Raster objects of a PCL job as PCL raster graphics: resampled to one
// pixel per dot, reduced to one bit, rows compressed with method 2.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/image/Image.h"
#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"
#include "writers/PclWriter.h"
#include "writers/RowEncoder.h"

namespace {

constexpr int kResampleFlags = 2;
constexpr char kRasterEnd[] = "\033*rC\033%B";

int Luminance(uint32_t c) {
  return (c & 0xFF) * 299 + ((c >> 8) & 0xFF) * 587 + ((c >> 16) & 0xFF) * 114;
}

// PCL prints the 1 bits. When index 1 of the bilevel palette is the lighter
// colour the bits mark paper, and every byte is inverted.
bool BitsMarkPaper(const BitmapRecord& bmp) {
  return Luminance(bmp.palette[1]) > Luminance(bmp.palette[0]);
}

// The bitmap at w x h pixels and one bit per pixel, in `bmp` (a copy: the
// object's own bitmap is left alone).
int PrepareBitmap(const BitmapRecord& source, int w, int h, BitmapRecord* bmp) {
  int result = KernelCopyBitmap(bmp, &source);
  if (result == 1) result = KernelResizeBitmap(bmp, w, h, kResampleFlags);
  if (result == 1) {
    ImgPrepareBilevel(bmp, 1, 0, 0, 0);
    result = KernelConvertBitmap(bmp, bmp, kBitmapRecordSize, 1);
  }
  if (result != 1) KernelFreeBitmap(bmp);
  return result;
}

int WriteRows(PclWriterContext* context, const BitmapRecord& bmp, int w, int h) {
  const int stride = ((bmp.width + 31) / 32) * 4;
  const int rowBytes = std::min((w + 7) / 8, stride);
  const int rows = std::min(h, bmp.height);
  auto* row = static_cast<uint8_t*>(KernelAlloc(stride));
  if (!row) return kWriterNoMemory;
  const bool invert = BitsMarkPaper(bmp);
  const int tailBits = bmp.width % 8;
  int result = 1;
  for (int r = 0; r < rows && result == 1; ++r) {
    std::memset(row, 0, stride);
    KernelGetBitmapRow(&bmp, row, r, stride);
    if (invert)
      for (int i = 0; i < stride; ++i) row[i] = static_cast<uint8_t>(~row[i]);
    if (tailBits) row[bmp.width / 8] &= static_cast<uint8_t>(0xFF << (8 - tailBits));
    uint8_t* encoded = nullptr;
    int encodedLength = 0;
    result = EncodeRowMethod2(row, rowBytes, &encoded, &encodedLength);
    if (result == 1) result = WriteFormatted(&context->out, "\033*b2m%dW", encodedLength);
    if (result == 1) result = WriteBytes(&context->out, encoded, encodedLength);
    KernelFree(encoded);
  }
  KernelFree(row);
  return result;
}

}  // namespace

int WritePclRaster(const RasterObject* raster, PclWriterContext* context) {
  const int32_t w = ToInt32(std::fabs(raster->opposite.x - raster->corner.x) * context->scaleX);
  const int32_t h = ToInt32(std::fabs(raster->opposite.y - raster->corner.y) * context->scaleY);
  // Nothing to print: no pixels, or no area at one pixel per dot.
  if (!raster->bitmap.data || w <= 0 || h <= 0) return 1;

  BitmapRecord bmp;
  int result = PrepareBitmap(raster->bitmap, w, h, &bmp);
  if (result != 1) return result;

  // The top edge is the larger y; PCL rows count down from the top of the
  // page, as text positions do.
  const int32_t x = PclX(context, raster->corner.x);
  const int32_t top = std::max(PclY(context, raster->corner.y), PclY(context, raster->opposite.y));
  const int32_t y = ToInt32(context->pageHeight - static_cast<double>(top));
  result = WriteFormatted(&context->out, "\033%%A\033*p%dx%dY\033*r%ds%dt1A", x, y, w, h);
  if (result == 1) {
    result = WriteRows(context, bmp, w, h);
    const int ended = WriteBytes(&context->out, kRasterEnd, sizeof(kRasterEnd) - 1);
    if (result == 1) result = ended;
  }
  KernelFreeBitmap(&bmp);
  return result;
}
