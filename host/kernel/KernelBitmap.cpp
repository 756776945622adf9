// Bitmaps of the kernel library: top row first, 24-bit pixels as B, G, R.
#include <algorithm>
#include <cstring>

#include "host/kernel/Kernel.h"

namespace {

// Builds, reads, converts and frees bitmap records whose pixel memory comes from KernelAlloc.
// KernelInitBitmap fills in the geometry, KernelAllocBitmapData then attaches the pixels, and
// KernelFreeBitmap releases them. Conversion and resizing read through KernelGetPixel, which turns
// each supported depth into one 0x00BBGGRR colour, so their loops need no source-depth cases. Both
// finish a separate record before replacing the destination, so a failed allocation leaves the
// destination as it was.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kMaxDimension = 1 << 20;

bool ValidDepth(int bpp) { return bpp == 1 || bpp == 8 || bpp == 24 || bpp == 32; }

// The weights add up to 1000, so white stays exactly 255; pure red gives 255 * 299 / 1000 = 76.
uint8_t Luminance(uint32_t c) {
  unsigned r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return static_cast<uint8_t>((r * 299 + g * 587 + b * 114) / 1000);
}

}  // namespace

int KernelBytesPerRow(int width, int bitsPerPixel) {
  // The product is 64-bit so that a large width cannot overflow. Ten 24-bit pixels are 240 bits,
  // rounded up to 8 words, or 32 bytes.
  int64_t bits = static_cast<int64_t>(width) * bitsPerPixel;
  return static_cast<int>(((bits + 31) / 32) * 4);
}

// Overwrites the whole record without freeing anything, so it must not be called on one that still
// owns pixels. Zero width or height is accepted.
int KernelInitBitmap(BitmapRecord* bmp, int recordSize, int width, int height, int bitsPerPixel) {
  if (!bmp || recordSize < kBitmapRecordSize) return -1;
  if (!ValidDepth(bitsPerPixel) || width < 0 || height < 0 || width > kMaxDimension ||
      height > kMaxDimension)
    return -1;
  int64_t rowBytes = KernelBytesPerRow(width, bitsPerPixel);
  // imageSize is a 32-bit field: 30000 x 30000 at 24 bits needs 2,700,000,000 bytes and is refused
  // before the record is touched.
  if (rowBytes * height > INT32_MAX) return -1;
  std::memset(bmp, 0, sizeof(BitmapRecord));
  bmp->size = kBitmapRecordSize;
  bmp->bitsPerPixel = bitsPerPixel;
  bmp->width = width;
  bmp->height = height;
  bmp->planes = 1;
  bmp->bytesPerRow = static_cast<int32_t>(rowBytes);
  bmp->imageSize = static_cast<int32_t>(rowBytes * height);
  // Index 0 is white and 1 is black, so zeroed 1-bit rows read as a white page.
  if (bitsPerPixel == 1) {
    bmp->paletteCount = 2;
    bmp->palette[0] = kWhite;
    bmp->palette[1] = 0;
  }
  return 1;
}

int KernelAllocBitmapData(BitmapRecord* bmp, int clear) {
  // Needs a record set up by KernelInitBitmap; existing pixels are refused because replacing the
  // pointer would leak them.
  if (!bmp || bmp->data) return -1;
  bmp->data = static_cast<uint8_t*>(KernelAlloc(bmp->imageSize));
  if (!bmp->data) return -1;
  if (clear) std::memset(bmp->data, 0, bmp->imageSize);
  if (bmp->bitsPerPixel == 8) {
    bmp->bigPalette = static_cast<uint32_t*>(KernelAlloc(256 * sizeof(uint32_t)));
    if (!bmp->bigPalette) {
      // Undoes the first allocation, so a failure leaves the record without pixels and the call
      // can be repeated.
      KernelFree(bmp->data);
      bmp->data = nullptr;
      return -1;
    }
    // A grey ramp: index 128 becomes 0x808080, so 8-bit pixel values act directly as grey levels.
    for (uint32_t i = 0; i < 256; ++i) bmp->bigPalette[i] = i | (i << 8) | (i << 16);
    bmp->paletteCount = 256;
  }
  return 1;
}

// Depth comes before the size here, but after it in KernelInitBitmap. Allocated pixels start at
// zero, which is black at 24 bits.
int KernelCreateBitmap(BitmapRecord* bmp, int recordSize, int bitsPerPixel, int width, int height,
                       int /*planes*/, int /*flags*/, const uint32_t* palette, int allocate,
                       int /*reserved1*/, int /*reserved2*/) {
  int r = KernelInitBitmap(bmp, recordSize, width, height, bitsPerPixel);
  if (r != 1) return r;
  if (palette && bitsPerPixel == 1) {
    bmp->palette[0] = palette[0];
    bmp->palette[1] = palette[1];
  }
  if (allocate) return KernelAllocBitmapData(bmp, 1);
  return 1;
}

// Leaves size and resolution in place, which KernelResizeBitmap relies on; the cleared pointers
// make a second call harmless.
void KernelFreeBitmap(BitmapRecord* bmp) {
  if (!bmp) return;
  KernelFree(bmp->data);
  KernelFree(bmp->bigPalette);
  bmp->data = nullptr;
  bmp->bigPalette = nullptr;
}

int KernelAccessBitmap(BitmapRecord* bmp) { return bmp && bmp->data ? 1 : -1; }
int KernelReleaseBitmap(BitmapRecord* bmp) { return bmp ? 1 : -1; }

int KernelGetBitmapRow(const BitmapRecord* bmp, void* buffer, int row, int byteCount) {
  if (!bmp || !bmp->data || !buffer || row < 0 || row >= bmp->height || byteCount < 0) return -1;
  // A request longer than the row is cut to bytesPerRow and still returns 1, leaving the rest of
  // the buffer untouched.
  int n = std::min(byteCount, bmp->bytesPerRow);
  std::memcpy(buffer, bmp->data + static_cast<size_t>(row) * bmp->bytesPerRow, n);
  return 1;
}

int KernelPutBitmapRow(BitmapRecord* bmp, const void* buffer, int row, int byteCount) {
  if (!bmp || !bmp->data || !buffer || row < 0 || row >= bmp->height || byteCount < 0) return -1;
  int n = std::min(byteCount, bmp->bytesPerRow);
  std::memcpy(bmp->data + static_cast<size_t>(row) * bmp->bytesPerRow, buffer, n);
  return 1;
}

void KernelClearBitmap(BitmapRecord* bmp, int /*value*/) {
  if (!bmp || !bmp->data) return;
  // 0xFF bytes are white at 24 bits and, through the grey ramp, at 8 bits; 1-bit rows get index 0
  // instead.
  std::memset(bmp->data, bmp->bitsPerPixel == 1 ? 0x00 : 0xFF, bmp->imageSize);
}

// Copies only the geometry; the target's pixel pointers, palette and resolution stay as they are.
int KernelPrepareTarget(BitmapRecord* target, const BitmapRecord* rendered) {
  if (!target || !rendered) return -1;
  target->width = rendered->width;
  target->height = rendered->height;
  target->bitsPerPixel = rendered->bitsPerPixel;
  target->bytesPerRow = rendered->bytesPerRow;
  target->imageSize = rendered->imageSize;
  target->planes = 1;
  return 1;
}

uint32_t KernelGetPixel(const BitmapRecord* bmp, int x, int y) {
  // Outside the picture everything reads as white, so callers may sample past the edges.
  if (!bmp || !bmp->data || x < 0 || y < 0 || x >= bmp->width || y >= bmp->height) return kWhite;
  const uint8_t* row = bmp->data + static_cast<size_t>(y) * bmp->bytesPerRow;
  switch (bmp->bitsPerPixel) {
    case 1:
      // The leftmost pixel is the top bit: x = 10 reads byte 1, shifted right by 5.
      return bmp->palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
    case 8:
      return bmp->bigPalette ? bmp->bigPalette[row[x]] : row[x] * 0x010101u;
    case 24: {
      const uint8_t* p = row + 3 * x;
      return p[2] | (p[1] << 8) | (p[0] << 16);
    }
    case 32: {
      const uint8_t* p = row + 4 * x;
      return p[2] | (p[1] << 8) | (p[0] << 16);
    }
  }
  return kWhite;
}

int KernelCopyBitmap(BitmapRecord* dst, const BitmapRecord* src) {
  if (!dst || !src) return -1;
  std::memcpy(dst, src, sizeof(BitmapRecord));
  // The copied pointers still belong to src; clearing them first keeps a failed copy from freeing
  // the source's memory.
  dst->data = nullptr;
  dst->bigPalette = nullptr;
  dst->deviceContext = nullptr;
  if (!src->data) return 1;
  dst->data = static_cast<uint8_t*>(KernelAlloc(src->imageSize));
  if (!dst->data) return -1;
  std::memcpy(dst->data, src->data, src->imageSize);
  if (src->bigPalette) {
    dst->bigPalette = static_cast<uint32_t*>(KernelAlloc(256 * sizeof(uint32_t)));
    if (!dst->bigPalette) {
      KernelFree(dst->data);
      dst->data = nullptr;
      return -1;
    }
    std::memcpy(dst->bigPalette, src->bigPalette, 256 * sizeof(uint32_t));
  }
  return 1;
}

// Area-averaging resample into a 24-bit bitmap of the new size.
int KernelResizeBitmap(BitmapRecord* bmp, int width, int height, int /*flags*/) {
  if (!bmp || !bmp->data || width <= 0 || height <= 0) return -1;
  BitmapRecord out;
  int r = KernelInitBitmap(&out, kBitmapRecordSize, width, height, 24);
  if (r != 1) return r;
  if (KernelAllocBitmapData(&out, 0) != 1) return -1;
  const double sx = static_cast<double>(bmp->width) / width;
  const double sy = static_cast<double>(bmp->height) / height;
  for (int y = 0; y < height; ++y) {
    // Each target row covers source rows y0 up to but excluding y1. Shrinking 1000 rows to 300,
    // row 1 covers 3 to 5; when enlarging, the minimum of one row repeats source rows.
    int y0 = static_cast<int>(y * sy), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
    y1 = std::min(y1, bmp->height);
    uint8_t* dstRow = out.data + static_cast<size_t>(y) * out.bytesPerRow;
    for (int x = 0; x < width; ++x) {
      int x0 = static_cast<int>(x * sx), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
      x1 = std::min(x1, bmp->width);
      // Sample at most 8x8 source pixels per target pixel: enough for a fair average.
      int stepX = std::max(1, (x1 - x0) / 8), stepY = std::max(1, (y1 - y0) / 8);
      unsigned long sr = 0, sg = 0, sb = 0, n = 0;
      for (int yy = y0; yy < y1; yy += stepY)
        for (int xx = x0; xx < x1; xx += stepX) {
          uint32_t c = KernelGetPixel(bmp, xx, yy);
          sr += c & 0xFF;
          sg += (c >> 8) & 0xFF;
          sb += (c >> 16) & 0xFF;
          ++n;
        }
      // An empty block becomes white instead of dividing by zero.
      if (n == 0) n = 1, sr = sg = sb = 255;
      dstRow[3 * x] = static_cast<uint8_t>(sb / n);
      dstRow[3 * x + 1] = static_cast<uint8_t>(sg / n);
      dstRow[3 * x + 2] = static_cast<uint8_t>(sr / n);
    }
  }
  KernelFreeBitmap(bmp);
  // Still readable, since freeing cleared only the two buffer pointers.
  out.hostField40 = bmp->hostField40;
  out.hostField52 = bmp->hostField52;
  out.resolutionX = bmp->resolutionX;
  out.resolutionY = bmp->resolutionY;
  *bmp = out;
  return 1;
}

int KernelConvertBitmap(BitmapRecord* dst, BitmapRecord* src, int recordSize, int bitsPerPixel) {
  if (!dst || !src || !src->data || recordSize < kBitmapRecordSize) return -1;
  BitmapRecord out;
  int r = KernelInitBitmap(&out, kBitmapRecordSize, src->width, src->height, bitsPerPixel);
  if (r != 1) return r;
  // Cleared because 1-bit output only sets bits, and 32-bit output leaves the fourth byte
  // unwritten.
  if (KernelAllocBitmapData(&out, 1) != 1) return -1;
  for (int y = 0; y < src->height; ++y) {
    uint8_t* row = out.data + static_cast<size_t>(y) * out.bytesPerRow;
    for (int x = 0; x < src->width; ++x) {
      uint32_t c = KernelGetPixel(src, x, y);
      switch (bitsPerPixel) {
        case 1:
          // Dark pixels set index 1, black in the new record's default palette; grey 127 is black,
          // 128 white.
          if (Luminance(c) < 128) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
          break;
        case 8:
          row[x] = Luminance(c);
          break;
        case 24:
        case 32: {
          uint8_t* p = row + (bitsPerPixel / 8) * x;
          p[0] = (c >> 16) & 0xFF;
          p[1] = (c >> 8) & 0xFF;
          p[2] = c & 0xFF;
          break;
        }
      }
    }
  }
  out.resolutionX = src->resolutionX;
  out.resolutionY = src->resolutionY;
  // Converting in place frees the old buffers before they are overwritten. A separate dst is not
  // freed, so it must not own any.
  if (dst == src) KernelFreeBitmap(src);
  *dst = out;
  return 1;
}

KernelDeviceContext* KernelGetBitmapDC(BitmapRecord* bmp) {
  if (!bmp || !bmp->data) return nullptr;
  auto* dc = static_cast<KernelDeviceContext*>(KernelAlloc(sizeof(KernelDeviceContext)));
  if (!dc) return nullptr;
  // The context stores the record's address, so the record must stay in place until
  // KernelReleaseBitmapDC clears the link back.
  dc->bitmap = bmp;
  bmp->deviceContext = dc;
  return dc;
}

void KernelReleaseBitmapDC(KernelDeviceContext* dc) {
  if (!dc) return;
  if (dc->bitmap) dc->bitmap->deviceContext = nullptr;
  KernelFree(dc);
}

KernelPalette KernelCreateColorPalette(const uint32_t* colors, int count) {
  KernelPalette palette{};
  // Extra colours beyond 16 are dropped; with null colors the count stays and the entries are
  // zero.
  palette.count = std::clamp(count, 0, 16);
  for (int i = 0; i < palette.count && colors; ++i) palette.colors[i] = colors[i];
  return palette;
}
