// Raster objects of a PCL job as PCL raster graphics: resampled to one
// pixel per dot, reduced to one bit (coloured images: 24-bit RGB rows
// after ESC * v # W), rows compressed with method 2.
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
constexpr char kColourSetUp[] = "\033*v6W\x00\x03\x08\x08\x08\x08";
constexpr char kColourEnd[] = "\033*rC\033*r1U";  // black and white again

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

// An image with a pixel (or, for 1 bit, a palette entry) that is not grey.
bool IsColourBitmap(const BitmapRecord& bmp) {
  const auto grey = [](uint32_t c) {
    return (c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF);
  };
  if (bmp.bitsPerPixel == 1) return !grey(bmp.palette[0]) || !grey(bmp.palette[1]);
  for (int y = 0; y < bmp.height; ++y)
    for (int x = 0; x < bmp.width; ++x)
      if (!grey(KernelGetPixel(&bmp, x, y))) return true;
  return false;
}

// The bitmap at w x h pixels and 24 bits per pixel, in `bmp`.
int PrepareColourBitmap(const BitmapRecord& source, int w, int h, BitmapRecord* bmp) {
  int result = KernelCopyBitmap(bmp, &source);
  if (result == 1) result = KernelResizeBitmap(bmp, w, h, kResampleFlags);
  if (result == 1 && bmp->bitsPerPixel != 24)
    result = KernelConvertBitmap(bmp, bmp, kBitmapRecordSize, 24);
  if (result != 1) KernelFreeBitmap(bmp);
  return result;
}

// Direct-by-pixel rows, 8 bits per primary: R, G, B.
int WriteColourRows(PclWriterContext* context, const BitmapRecord& bmp, int w, int h) {
  const int width = std::min(w, bmp.width);
  const int rows = std::min(h, bmp.height);
  auto* row = static_cast<uint8_t*>(KernelAlloc(static_cast<size_t>(width) * 3 + 1));
  if (!row) return kNoMemory;
  int result = 1;
  for (int r = 0; r < rows && result == 1; ++r) {
    for (int x = 0; x < width; ++x) {
      const uint32_t c = KernelGetPixel(&bmp, x, r);
      row[3 * x] = static_cast<uint8_t>(c);
      row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(c >> 16);
    }
    uint8_t* encoded = nullptr;
    int encodedLength = 0;
    result = EncodeRowMethod2(row, width * 3, &encoded, &encodedLength);
    if (result == 1) result = WriteFormatted(&context->out, "\033*b2m%dW", encodedLength);
    if (result == 1) result = WriteBytes(&context->out, encoded, encodedLength);
    KernelFree(encoded);
  }
  KernelFree(row);
  return result;
}

int WriteRows(PclWriterContext* context, const BitmapRecord& bmp, int w, int h) {
  const int stride = ((bmp.width + 31) / 32) * 4;
  const int rowBytes = std::min((w + 7) / 8, stride);
  const int rows = std::min(h, bmp.height);
  auto* row = static_cast<uint8_t*>(KernelAlloc(stride));
  if (!row) return kNoMemory;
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

  // Pen 1 shares the palette with the image: it is black again first.
  int result = WritePenColour(context, 0);
  if (result != 1) return result;
  const bool colour = IsColourBitmap(raster->bitmap);
  BitmapRecord bmp;
  result = colour ? PrepareColourBitmap(raster->bitmap, w, h, &bmp)
                  : PrepareBitmap(raster->bitmap, w, h, &bmp);
  if (result != 1) return result;

  // The top edge is the larger y; PCL rows count down from the top of the
  // page, as text positions do.
  const int32_t x = PclX(context, raster->corner.x);
  const int32_t top = std::max(PclY(context, raster->corner.y), PclY(context, raster->opposite.y));
  const int32_t y = ToInt32(context->pageHeight - static_cast<double>(top));
  result = WriteFormatted(&context->out, "\033%%A\033*p%dx%dY", x, y);
  // A colour image sets up RGB rows and gives the page black and white back after.
  if (result == 1 && colour)
    result = WriteBytes(&context->out, kColourSetUp, sizeof(kColourSetUp) - 1);
  if (result == 1) result = WriteFormatted(&context->out, "\033*r%ds%dt1A", w, h);
  if (result == 1) {
    result = colour ? WriteColourRows(context, bmp, w, h) : WriteRows(context, bmp, w, h);
    if (result == 1 && colour)
      result = WriteBytes(&context->out, kColourEnd, sizeof(kColourEnd) - 1);
    const int ended = WriteBytes(&context->out, kRasterEnd, sizeof(kRasterEnd) - 1);
    if (result == 1) result = ended;
  }
  KernelFreeBitmap(&bmp);
  return result;
}
