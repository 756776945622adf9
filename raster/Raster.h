// PCL raster graphics, rectangles, patterns and colour.
#pragma once

#include <cstdint>

#include "pcl/Reset.h"

struct PclInterpreter;
struct InputStream;

// Turns a raster image in progress into a raster object (if any).
[[nodiscard]] int FlushRaster(PclInterpreter* state);
[[nodiscard]] int RasterControlCommand(PclInterpreter* state, InputStream* stream);     // ESC * r
[[nodiscard]] int RasterResolutionCommand(PclInterpreter* state, InputStream* stream);  // ESC * t
[[nodiscard]] int RasterTransferCommand(PclInterpreter* state, InputStream* stream);    // ESC * b
// ESC * b # V plane or # W row of `count` bytes, as the command does it
// (data null: not read).
[[nodiscard]] int TransferRow(PclInterpreter* state, uint8_t letter, double count,
                              const uint8_t* data);
// Whether row transfers need their data: a page that is only counted keeps
// no rows, but an adaptive block's data says how many rows it holds.
bool RowDataNeeded(const PclInterpreter* state);
[[nodiscard]] int RectangleCommand(PclInterpreter* state, InputStream* stream);         // ESC * c
[[nodiscard]] int PatternControlCommand(PclInterpreter* state, InputStream* stream);    // ESC * v
[[nodiscard]] int PositionAndPaletteCommand(PclInterpreter* state, InputStream* stream);  // ESC * p
[[nodiscard]] int PaletteControlCommand(PclInterpreter* state, InputStream* stream);  // ESC & p
// A downloaded pattern as a pattern-bitmap brush: fills {style, colour, handle}.
[[nodiscard]] int MakeUserPatternBrush(PclInterpreter* state, int32_t id, uint32_t brush[3]);
// Releases user patterns, the PCL and HP-GL/2 pattern bitmaps and the
// colour-row buffer.
void ReleasePatterns(PclInterpreter* state);
// The raster group's share of a reset, and what it owns at the end of a
// load (rows, user patterns, pattern bitmaps, the colour row).
void ResetRaster(PclInterpreter* state, ResetKind kind);
void ReleaseRaster(PclInterpreter* state);
