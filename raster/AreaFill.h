// Internal operations of the rectangle fill and its brushes (raster/ only).
#pragma once

#include <cstdint>

struct PclInterpreter;
struct InputStream;

// One filled rectangle at the cursor, `patternType` as in ESC * c # P.
[[nodiscard]] int FillRectangle(PclInterpreter* state, int32_t patternType);
// Deletes the pattern bitmaps of the PCL brush and of the HP-GL/2 fill,
// leaving them solid without a handle.
void ReleasePatternBitmaps(PclInterpreter* state);
// Brushes for the current patternId, stored in state->raster.pclPattern.
[[nodiscard]] int MakeShadingBrush(PclInterpreter* state);
void MakeHatchBrush(PclInterpreter* state);
// Share of black pixels (0 ... 1) of the shading brush for a level.
double ShadingBlackShare(int32_t level);
// ESC * c # W: reads `length` bytes of pattern for state->raster.patternId.
[[nodiscard]] int DownloadUserPattern(PclInterpreter* state, InputStream* stream, int32_t length);

// Downloads past these limits (identifier, bytes) are read past and ignored.
enum : int32_t { kMaxPatternId = 32767, kMaxUserPatternBytes = 12 + 4096 * 512 };
