// The few Windows calls the filter makes, for this platform: code-page text
// conversion (Windows-1252 as the ANSI code page), SetRect, and pattern
// bitmaps behind small integer handles that fit the 32-bit brush fields.
#pragma once

#include <cstdint>

#include "host/records/Records.h"

enum : uint32_t { CP_ACP = 0 };

// Converts `count` bytes (-1: up to and including the zero byte) to UTF-16.
// With outCapacity 0 returns the length needed; otherwise the units written,
// or 0 when the output is too small.
int MultiByteToWideChar(uint32_t codePage, uint32_t flags, const char* bytes, int count,
                        char16_t* out, int outCapacity);
// The reverse: characters outside Windows-1252 become '?'.
int WideCharToMultiByte(uint32_t codePage, uint32_t flags, const char16_t* text, int count,
                        char* out, int outCapacity, const char* defaultChar, int* usedDefault);
// The code point of one Windows-1252 byte.
char16_t Windows1252ToUnicode(uint8_t byte);

int SetRect(RECT32* rect, int left, int top, int right, int bottom);

// A device context stands for the screen; pattern bitmaps need one to exist.
using HDC = uintptr_t;
HDC GetDC(void* window);
int ReleaseDC(void* window, HDC dc);

// A pattern bitmap: `width` x `height` pixels, 1 bit per pixel, rows of
// `bytesPerRow` bytes top row first, set bits in `foreground`, clear bits in
// `background`. Returns a handle > 0, or 0 when out of memory.
uint32_t CreatePatternBitmap(int width, int height, int bytesPerRow, const uint8_t* bits,
                             uint32_t foreground, uint32_t background);
// The bitmap behind a handle (1-bit, palette[0] background, palette[1]
// foreground), or null for an unknown handle.
const BitmapRecord* GetPatternBitmap(uint32_t handle);
// Device-independent bitmap description (only 1-bit, uncompressed, is
// supported). A positive height stores the bottom row first, a negative one
// the top row first; every row is padded to whole 32-bit words.
#pragma pack(push, 1)
struct BITMAPINFOHEADER {
  uint32_t biSize;  // 40
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
struct RGBQUAD {
  uint8_t rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[2];
};
#pragma pack(pop)
enum : uint32_t { BI_RGB = 0, CBM_INIT = 4, DIB_RGB_COLORS = 0 };

// A pattern bitmap from DIB bits: `bits` must hold |biHeight| rows of
// ((biWidth + 31) / 32) * 4 bytes. Returns a handle > 0, or 0 when the format
// is not supported, the size is out of range or memory runs out.
uint32_t CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, uint32_t init, const void* bits,
                        const BITMAPINFO* info, uint32_t usage);
// Releases a pattern bitmap; 1 when the handle was known.
int DeleteObject(uint32_t handle);
// Number of live pattern bitmaps (for leak checks in tests).
int LivePatternBitmaps();
