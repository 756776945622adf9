// Placeholder bodies until raster graphics and fills land.
#include "raster/Raster.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

// Answers raster, rectangle and pattern calls with 1, which callers test for as success, without
// reading the stream or changing the state.
int FlushRaster(PclInterpreter* state) { return 1; }
int RasterControlCommand(PclInterpreter* state, InputStream* stream) { return 1; }
int RasterResolutionCommand(PclInterpreter* state, InputStream* stream) { return 1; }
int RasterTransferCommand(PclInterpreter* state, InputStream* stream) { return 1; }
int RectangleCommand(PclInterpreter* state, InputStream* stream) { return 1; }
int PatternControlCommand(PclInterpreter* state, InputStream* stream) { return 1; }
// `brush` is left untouched, so a caller must fill it before the call.
int MakeUserPatternBrush(PclInterpreter* state, int32_t id, uint32_t brush[3]) { return 1; }
void ReleasePatterns(PclInterpreter* state) {}
