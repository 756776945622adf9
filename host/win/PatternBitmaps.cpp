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
