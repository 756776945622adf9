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
// Releases a pattern bitmap; 1 when the handle was known.
int DeleteObject(uint32_t handle);
// Number of live pattern bitmaps (for leak checks in tests).
int LivePatternBitmaps();
