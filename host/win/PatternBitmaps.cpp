/*
 * Keeps one-bit pattern bitmaps in a table under numeric handles. CreateDIBitmap checks its
 * header, puts the rows in top-first order and passes them to CreatePatternBitmap, which copies
 * them into a kernel bitmap and registers it. GetPatternBitmap looks a handle up and DeleteObject
 * releases it. The table owns its bitmaps, and one lock guards both the table and the handle
 * counter.
 */
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "host/kernel/Kernel.h"
#include "host/win/Win.h"

namespace {

// The table is shared by all threads, like the GDI handles it stands in for.
// A handle is never given out twice (until the count wraps): drawings look
// patterns up by handle, and a freed handle must not come to name another
// load's or another rectangle's bitmap.
std::mutex gLock;
std::unordered_map<uint32_t, BitmapRecord*> gBitmaps;
uint32_t gLastHandle = 0;

}  // namespace

HDC GetDC(void*) { return 1; }
int ReleaseDC(void*, HDC) { return 1; }

uint32_t CreatePatternBitmap(int width, int height, int bytesPerRow, const uint8_t* bits,
                             uint32_t foreground, uint32_t background) {
  // A row needs its width rounded up to whole bytes: 9 pixels take 2.
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || !bits ||
      bytesPerRow < (width + 7) / 8)
    return 0;
  auto* bmp = static_cast<BitmapRecord*>(KernelAlloc(sizeof(BitmapRecord)));
  if (!bmp) return 0;
  // Clear bits index entry 0, the background; set bits index entry 1.
  const uint32_t palette[2] = {background, foreground};
  if (KernelCreateBitmap(bmp, kBitmapRecordSize, 1, width, height, 1, 0, palette, 1, 0, 0) != 1) {
    KernelFree(bmp);
    return 0;
  }
  // Source and bitmap rows may be padded differently, so only the shorter length is copied and
  // neither row is overrun.
  const int copy = bytesPerRow < bmp->bytesPerRow ? bytesPerRow : bmp->bytesPerRow;
  for (int y = 0; y < height; ++y)
    std::memcpy(bmp->data + static_cast<size_t>(y) * bmp->bytesPerRow,
                bits + static_cast<size_t>(y) * bytesPerRow, copy);
  std::lock_guard<std::mutex> hold(gLock);
  // Skips 0, which means failure to callers, and after a wrap any handle still in use.
  do {
    ++gLastHandle;
  } while (gLastHandle == 0 || gBitmaps.count(gLastHandle));
  try {
    gBitmaps.emplace(gLastHandle, bmp);
  } catch (...) {
    KernelFreeBitmap(bmp);
    KernelFree(bmp);
    return 0;
  }
  return gLastHandle;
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
  // DIB rows are padded to 4 bytes: width 32 takes 4, width 33 takes 8.
  const int stride = (width + 31) / 32 * 4;
  // Red goes in the lowest byte: red 0x11, green 0x22, blue 0x33 give 0x332211.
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
  // The bitmap has its own copy of the rows, so this buffer goes whether or not a handle was made.
  KernelFree(flipped);
  return handle;
}

// The table keeps ownership; the pointer must not be used once DeleteObject has taken the handle.
const BitmapRecord* GetPatternBitmap(uint32_t handle) {
  std::lock_guard<std::mutex> hold(gLock);
  const auto found = gBitmaps.find(handle);
  return found == gBitmaps.end() ? nullptr : found->second;
}

int DeleteObject(uint32_t handle) {
  BitmapRecord* bmp = nullptr;
  {
    std::lock_guard<std::mutex> hold(gLock);
    const auto found = gBitmaps.find(handle);
    if (found == gBitmaps.end()) return 0;
    bmp = found->second;
    // Removed under the lock, so of two threads deleting one handle only one finds the entry and
    // frees the bitmap.
    gBitmaps.erase(found);
  }
  KernelFreeBitmap(bmp);
  KernelFree(bmp);
  return 1;
}

int LivePatternBitmaps() {
  std::lock_guard<std::mutex> hold(gLock);
  return static_cast<int>(gBitmaps.size());
}
