#include <cstring>
#include <mutex>
#include <vector>

#include "host/kernel/Kernel.h"
#include "host/win/Win.h"

namespace {

// Handles index this table from 1; freed slots are reused. The table is shared
// by all threads, like the GDI handles it stands in for.
std::mutex gLock;
std::vector<BitmapRecord*> gBitmaps;

}  // namespace

HDC GetDC(void*) { return 1; }
int ReleaseDC(void*, HDC) { return 1; }

uint32_t CreatePatternBitmap(int width, int height, int bytesPerRow, const uint8_t* bits,
                             uint32_t foreground, uint32_t background) {
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || !bits ||
      bytesPerRow < (width + 7) / 8)
    return 0;
  auto* bmp = static_cast<BitmapRecord*>(KernelAlloc(sizeof(BitmapRecord)));
  if (!bmp) return 0;
  const uint32_t palette[2] = {background, foreground};
  if (KernelCreateBitmap(bmp, kBitmapRecordSize, 1, width, height, 1, 0, palette, 1, 0, 0) != 1) {
    KernelFree(bmp);
    return 0;
  }
  const int copy = bytesPerRow < bmp->bytesPerRow ? bytesPerRow : bmp->bytesPerRow;
  for (int y = 0; y < height; ++y)
    std::memcpy(bmp->data + static_cast<size_t>(y) * bmp->bytesPerRow,
                bits + static_cast<size_t>(y) * bytesPerRow, copy);
  std::lock_guard<std::mutex> hold(gLock);
  for (size_t i = 0; i < gBitmaps.size(); ++i) {
    if (!gBitmaps[i]) {
      gBitmaps[i] = bmp;
      return static_cast<uint32_t>(i + 1);
    }
  }
  gBitmaps.push_back(bmp);
  return static_cast<uint32_t>(gBitmaps.size());
}

uint32_t CreateDIBitmap(HDC, const BITMAPINFOHEADER* header, uint32_t init, const void* bits,
                        const BITMAPINFO* info, uint32_t usage) {
  if (!header || !info || !bits || init != CBM_INIT || usage != DIB_RGB_COLORS ||
      header->biBitCount != 1 || header->biCompression != BI_RGB || header->biWidth <= 0 ||
      header->biWidth > 4096 || header->biHeight == 0 || header->biHeight < -4096 ||
      header->biHeight > 4096)
    return 0;
  const int width = header->biWidth;
  const bool bottomUp = header->biHeight > 0;
  const int height = bottomUp ? header->biHeight : -header->biHeight;
  const int stride = (width + 31) / 32 * 4;
  auto colour = [](const RGBQUAD& q) -> uint32_t {
    return q.rgbRed | (q.rgbGreen << 8) | (static_cast<uint32_t>(q.rgbBlue) << 16);
  };
  const auto* source = static_cast<const uint8_t*>(bits);
  if (!bottomUp)
    return CreatePatternBitmap(width, height, stride, source, colour(info->bmiColors[1]),
                               colour(info->bmiColors[0]));
  // Bottom-up rows: turn them over so that the bitmap stores the top row first.
  auto* flipped = static_cast<uint8_t*>(KernelAlloc(static_cast<size_t>(stride) * height));
  if (!flipped) return 0;
  for (int y = 0; y < height; ++y)
    std::memcpy(flipped + static_cast<size_t>(y) * stride,
                source + static_cast<size_t>(height - 1 - y) * stride, stride);
  const uint32_t handle = CreatePatternBitmap(width, height, stride, flipped,
                                              colour(info->bmiColors[1]), colour(info->bmiColors[0]));
  KernelFree(flipped);
  return handle;
}

const BitmapRecord* GetPatternBitmap(uint32_t handle) {
  std::lock_guard<std::mutex> hold(gLock);
  if (handle == 0 || handle > gBitmaps.size()) return nullptr;
  return gBitmaps[handle - 1];
}

int DeleteObject(uint32_t handle) {
  BitmapRecord* bmp = nullptr;
  {
    std::lock_guard<std::mutex> hold(gLock);
    if (handle == 0 || handle > gBitmaps.size() || !gBitmaps[handle - 1]) return 0;
    bmp = gBitmaps[handle - 1];
    gBitmaps[handle - 1] = nullptr;
  }
  KernelFreeBitmap(bmp);
  KernelFree(bmp);
  return 1;
}

int LivePatternBitmaps() {
  std::lock_guard<std::mutex> hold(gLock);
  int live = 0;
  for (auto* bmp : gBitmaps) live += bmp != nullptr;
  return live;
}
