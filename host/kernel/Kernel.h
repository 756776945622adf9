// vostcore: the host kernel library — memory, files and bitmaps.
//
// Results follow the host convention: 1 success, negative on failure, unless a
// function says otherwise. Nothing here knows about the filter.
#pragma once

#include "host/records/Records.h"

#ifdef __cplusplus
extern "C" {
#endif

// --- Memory ---------------------------------------------------------------

void* KernelAlloc(size_t size);                 // null when out of memory
void* KernelRealloc(void* block, size_t size);  // null: the old block stays owned
void KernelFree(void* block);

// Test hook: make the allocation `n` calls from now fail (1 = the next one);
// 0 turns failures off. KernelAlloc and KernelRealloc both count.
void KernelFailAllocationAfter(long n);
// Allocations made by this thread since the start (for sweeps and leak checks).
long KernelAllocationCount();
long KernelLiveBlocks();
// Most bytes held at once by this thread's blocks since the last reset.
size_t KernelPeakBytes();
void KernelResetPeakBytes();

// --- Files ----------------------------------------------------------------

// Run-time open-flag numbering, mapped to POSIX open(); nothing is translated.
PCLF_ENUM(int) {
  kOpenReadWrite = 0x0002,
  kOpenCreate = 0x0100,
  kOpenTruncate = 0x0200,
  kOpenText = 0x4000,
  kOpenBinary = 0x8000,
};
PCLF_ENUM(int) { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };

int KernelOpenFile(const char* name, int flags, int permission);  // handle >= 0 or < 0
int KernelCloseFile(int handle);
int KernelReadFile(int handle, void* buffer, int count);           // bytes read
int KernelWriteFile(int handle, const void* bytes, int count);     // bytes written
int64_t KernelSeekFile(int handle, int64_t offset, int origin);    // new position, < 0 error

// --- Bitmaps --------------------------------------------------------------

#ifdef __cplusplus
inline constexpr int kBitmapRecordSize = static_cast<int>(sizeof(BitmapRecord));
#else
enum { kBitmapRecordSize = sizeof(BitmapRecord) };
#endif

// A bitmap's flags bit: its white pixels (24-bit bitmaps) are not painted,
// as a printer's transparent source leaves them.
enum { kBitmapWhiteTransparent = 0x100 };

// Bytes per row: bits padded to whole 32-bit words.
int KernelBytesPerRow(int width, int bitsPerPixel);

int KernelInitBitmap(BitmapRecord* bmp, int recordSize, int width, int height, int bitsPerPixel);
int KernelAllocBitmapData(BitmapRecord* bmp, int clear);
// Describe and allocate in one call: the palette (two colours for 1-bit) may be null.
int KernelCreateBitmap(BitmapRecord* bmp, int recordSize, int bitsPerPixel, int width, int height,
                       int planes, int flags, const uint32_t* palette, int allocate, int reserved1,
                       int reserved2);
void KernelFreeBitmap(BitmapRecord* bmp);
int KernelAccessBitmap(BitmapRecord* bmp);
int KernelReleaseBitmap(BitmapRecord* bmp);
int KernelGetBitmapRow(const BitmapRecord* bmp, void* buffer, int row, int byteCount);
int KernelPutBitmapRow(BitmapRecord* bmp, const void* buffer, int row, int byteCount);
void KernelClearBitmap(BitmapRecord* bmp, int value);  // 24/32-bit: white; 1-bit: index 0
int KernelPrepareTarget(BitmapRecord* target, const BitmapRecord* rendered);
int KernelResizeBitmap(BitmapRecord* bmp, int width, int height, int flags);
int KernelConvertBitmap(BitmapRecord* dst, BitmapRecord* src, int recordSize, int bitsPerPixel);
// Deep copy of pixels and palette into an uninitialised record.
int KernelCopyBitmap(BitmapRecord* dst, const BitmapRecord* src);
// Colour of pixel (x, y) as 0x00BBGGRR, for any depth.
uint32_t KernelGetPixel(const BitmapRecord* bmp, int x, int y);

// The device context the vector library paints through: it only names the
// bitmap; the painter writes the bitmap's 24-bit rows itself.
typedef struct KernelDeviceContext {
  BitmapRecord* bitmap;
} KernelDeviceContext;
KernelDeviceContext* KernelGetBitmapDC(BitmapRecord* bmp);  // null on failure
void KernelReleaseBitmapDC(KernelDeviceContext* dc);

typedef struct KernelPalette {
  int32_t count;
  uint32_t colors[16];
} KernelPalette;
KernelPalette KernelCreateColorPalette(const uint32_t* colors, int count);

#ifdef __cplusplus
}
#endif
