// The steps that close the page at the end of the loop.
#include "host/vector/Vector.h"
#include "pcl/CoreInternal.h"
#include "pcl/PclInterpreter.h"
#include "raster/Raster.h"
#include "text/Text.h"

int FinishPage(PclInterpreter* state, const VecObjectRef* frame, bool frameAdded, bool pclSeen) {
  int flushed = 1;
  if (state->raster.rasterDataLength != 0 && state->raster.rasterRows != 0) flushed = FlushRaster(state);
  const int reordered = ReorderPageObjects(state);
  // A page break with nothing after it does not count.
  if (state->pageHasContent == 0 && state->pageCount != 1) --state->pageCount;
  FitFrameAndBounds(state, frame, frameAdded, pclSeen);
  VecUpdateView(state->drawing, 0);
  VecResetView(state->drawing, 0);
  ReleaseMacros(state);
  ReleaseCursorStack(state);
  ReleaseSoftFonts(state);
  return flushed == kNoMemory || reordered == kNoMemory ? kNoMemory : 1;
}
