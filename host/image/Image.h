// vostimg: image processing for the writers.
#pragma once

#include "host/records/Records.h"

// Bilevel preparation modes.
enum : int {
  kBilevelThreshold = 0,       // each pixel to black or white by its grey level
  kBilevelErrorDiffusion = 1,  // Floyd-Steinberg: grey areas keep their density
};

// Prepares a bitmap for reduction to one bit per pixel: replaces it by an
// 8-bit grey bitmap of the same size whose pixels are all 0 (black) or 255
// (white), so that any later reduction at mid-grey keeps exactly these
// levels. `threshold` is the grey level below which a pixel counts as black
// (0: 128). `reserved1`, `reserved2` must be 0.
// 1 success; -1 out of memory or no pixels (the bitmap is left as it was).
int ImgPrepareBilevel(BitmapRecord* bmp, int mode, int threshold, int reserved1, int reserved2);
