// The steps that close a page: at the end of the loop, and at each page
// break of a walk.
#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"
#include "pcl/CoreInternal.h"
#include "pcl/PageSink.h"
#include "pcl/PclInterpreter.h"
#include "raster/Raster.h"
#include "text/Text.h"

// Fits the frame and bounds even when reordering ran out of memory, so the drawing is still
// brought up to date. Other failures of these two steps are not reported.
int ClosePageDrawing(PclInterpreter* state, const VecObjectRef* frame, bool frameAdded,
                     bool pclSeen) {
  const int reordered = ReorderPageObjects(state);
  const int fitted = FitFrameAndBounds(state, frame, frameAdded, pclSeen);
  VecUpdateView(state->drawing, 0);
  VecResetView(state->drawing, 0);
  return reordered == kNoMemory || fitted == kNoMemory ? kNoMemory : kOk;
}

int FinishPage(PclInterpreter* state, const VecObjectRef* frame, bool frameAdded, bool pclSeen) {
  int flushed = 1;
  // A raster image still pending is flushed before the last page is judged and the drawing closed.
  if (state->raster.rasterDataLength != 0 && state->raster.rasterRows != 0) flushed = FlushRaster(state);
  DropUnmarkedLastPage(state);
  const int closed = ClosePageDrawing(state, frame, frameAdded, pclSeen);
  // Releasing comes last and happens even after a failure, because RunInterpreter calls this once
  // its loop has ended.
  ReleaseMacros(state);
  ReleaseCursorStack(state);
  ReleaseSoftFonts(state);
  return flushed == kNoMemory || closed == kNoMemory ? kNoMemory : kOk;
}
