// Reduction of any bitmap to black and white pixels in 8-bit grey.
//
// Error diffusion is the default for the writers: resampled line art stays
// sharp (pure black and white pixels carry no error), while photographs and
// grey fills keep their tone instead of collapsing to solid black or white.
#include <cstring>

#include "host/image/Image.h"
#include "host/kernel/Kernel.h"

namespace {

constexpr int kDefaultThreshold = 128;

int Grey(uint32_t c) {
  return static_cast<int>(((c & 0xFF) * 299 + ((c >> 8) & 0xFF) * 587 + ((c >> 16) & 0xFF) * 114) /
                          1000);
}

// Floyd-Steinberg weights 7/16 right, 3/16 below left, 5/16 below, 1/16 below
// right; errors are kept in sixteenths in two row buffers (with a margin
// pixel at each end).
void Diffuse(const BitmapRecord* source, BitmapRecord* out, int threshold, int* here, int* below) {
  const int width = source->width;
  std::memset(below, 0, sizeof(int) * (width + 2));
  for (int y = 0; y < source->height; ++y) {
    std::memcpy(here, below, sizeof(int) * (width + 2));
    std::memset(below, 0, sizeof(int) * (width + 2));
    uint8_t* row = out->data + static_cast<size_t>(y) * out->bytesPerRow;
    for (int x = 0; x < width; ++x) {
      const int wanted = Grey(KernelGetPixel(source, x, y)) + here[x + 1] / 16;
      const int level = wanted < threshold ? 0 : 255;
      const int error = wanted - level;
      row[x] = static_cast<uint8_t>(level);
      here[x + 2] += error * 7;
      below[x] += error * 3;
      below[x + 1] += error * 5;
      below[x + 2] += error;
    }
  }
}

void Threshold(const BitmapRecord* source, BitmapRecord* out, int threshold) {
  for (int y = 0; y < source->height; ++y) {
    uint8_t* row = out->data + static_cast<size_t>(y) * out->bytesPerRow;
    for (int x = 0; x < source->width; ++x)
      row[x] = Grey(KernelGetPixel(source, x, y)) < threshold ? 0 : 255;
  }
}

}  // namespace

int ImgPrepareBilevel(BitmapRecord* bmp, int mode, int threshold, int, int) {
  if (!bmp || !bmp->data || bmp->width <= 0 || bmp->height <= 0) return -1;
  if (threshold <= 0 || threshold > 255) threshold = kDefaultThreshold;
  BitmapRecord out;
  if (KernelInitBitmap(&out, kBitmapRecordSize, bmp->width, bmp->height, 8) != 1) return -1;
  if (KernelAllocBitmapData(&out, 0) != 1) return -1;
  if (mode == kBilevelErrorDiffusion) {
    const size_t rowErrors = sizeof(int) * (static_cast<size_t>(bmp->width) + 2);
    auto* errors = static_cast<int*>(KernelAlloc(2 * rowErrors));
    if (!errors) {
      KernelFreeBitmap(&out);
      return -1;
    }
    Diffuse(bmp, &out, threshold, errors, errors + bmp->width + 2);
    KernelFree(errors);
  } else {
    Threshold(bmp, &out, threshold);
  }
  out.flags = bmp->flags;
  out.hostField40 = bmp->hostField40;
  out.hostField52 = bmp->hostField52;
  out.resolutionX = bmp->resolutionX;
  out.resolutionY = bmp->resolutionY;
  KernelFreeBitmap(bmp);
  *bmp = out;
  return 1;
}
