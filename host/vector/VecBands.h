// Painting a drawing in horizontal bands: how tall the bands of a bitmap
// paint are, and a band-by-band paint that hands each band to the caller
// instead of a bitmap, for encoders that stream rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/records/Records.h"

// Tests paint in very thin bands to check that bands join up exactly; 0
// restores the default (a few megabytes of band).
void VecSetPaintBandRows(int rows);

// Tests compare the painter's own blend of glyphs into bitmaps with Cairo's:
// false leaves every text to Cairo.
void VecSetOwnGlyphBlend(bool on);
// The same for 1-bit images filtered down by whole factors: false leaves
// them to Cairo.
void VecSetOwnImageShrink(bool on);
// The same for fills with raster operations: false leaves them to Cairo's
// blend operators.
void VecSetOwnRasterOps(bool on);
// Whether this thread's own shrinking agrees with Cairo's at these whole
// factors (it checks once, and leaves factors that disagree to Cairo).
bool VecOwnImageShrinkAgrees(int sx, int sy);
// The same for scales that are not whole.
bool VecOwnPhasedShrinkAgrees(double sx, double sy);
// Boxes of fewer device pixels than this are shrunk by Cairo when the scales
// are not whole (checking and making a new filter costs more); tests lower
// it to reach small images; a negative number restores the default.
void VecSetPhasedShrinkLeast(int64_t pixels);

// Scratch memory of VecPaintBands, kept by the caller so that it is reused
// from page to page; release it with VecFreeBandBuffer.
struct VecBandBuffer {
  uint8_t* pixels = nullptr;
  size_t capacity = 0;
  // How big a band may be (0: the default): smaller bands stay in a core's
  // cache. Drawings with raster images or pattern fills keep the default.
  size_t bandBytes = 0;
  // Bands of a drawing of lines and fills alone painted at once, each by a
  // painter of its own (0 or 1: one at a time). The pixels are the same.
  int threads = 0;
};
void VecFreeBandBuffer(VecBandBuffer* buffer);

// Receives rows [top, top + rows) of the page: `stride` bytes a row, each
// pixel a native-endian 32-bit 0x??RRGGBB (Cairo's RGB24). Returns 1 to go
// on; anything else stops the paint and is returned from it.
typedef int (*VecBandSink)(int top, int rows, const uint8_t* pixels, int stride, void* user);

// Maps the drawing onto a white `width` x `height` page as VecPaintDrawing
// maps it onto a bitmap of that size, and paints it band by band into
// `buffer`, handing each band to `sink` top band first. 1, kVecNoMemory,
// kVecBadArgument, or the sink's stopping result.
int VecPaintBands(VecDrawing* drawing, int width, int height, VecBandBuffer* buffer,
                  VecBandSink sink, void* user);

// About how much memory such a paint takes besides the drawing, with bands
// of `bandBytes` (0: the default): a band, and the rows of an image a band
// copies.
size_t VecPaintBandsBytes(VecDrawing* drawing, int width, int height, size_t bandBytes);
