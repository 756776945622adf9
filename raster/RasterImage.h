// Internal operations of the raster-image code (raster/ only).
#pragma once

#include <cstdint>

struct PclInterpreter;

// ESC * r # A: a new image at the cursor. Rows of an unfinished image are
// flushed first, so that they keep their place instead of being lost.
[[nodiscard]] int StartRaster(PclInterpreter* state);
// Decodes a transfer of `count` bytes (ESC * b # V plane or # W row; data
// null: not read) into rows of the image, starting one implicitly when none
// is active.
[[nodiscard]] int TransferRasterRow(PclInterpreter* state, uint8_t letter, double count,
                                    const uint8_t* data);
// Bytes per row for a source width: 1 bit per pixel padded to whole 32-bit
// words, the width limited to 0 ... kMaxRasterWidth.
int32_t RasterRowStride(double width);
// Size of one raster pixel in dots (1/300 inch) at the current resolution.
double RasterDotsPerPixel(const PclInterpreter* state);
// Adds a row at the end of rasterData, zero-filled or, for `seeded`, a copy
// of the row before it. *row is null when the row is not kept. kNoMemory
// when out of memory (the collected rows are then released).
[[nodiscard]] int AppendRasterRow(PclInterpreter* state, bool seeded, uint8_t** row);
// `count` white rows of a 1-bit image (zero rows, which also zero the seed).
[[nodiscard]] int AppendBlankRasterRows(PclInterpreter* state, int32_t count);
// Drops the collected rows and their storage.
void ReleaseRasterData(PclInterpreter* state);
