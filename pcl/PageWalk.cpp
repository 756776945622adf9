// A walk over all pages in one pass: at each page break the finished page's
// drawing goes to the handler, then the next page starts on a fresh drawing
// with the state the stream left (fonts, macros, cursor, patterns), so each
// page comes out as a load of that page alone would build it.
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"
#include "pcl/CoreInternal.h"
#include "pcl/PageSink.h"
#include "pcl/PclInterpreter.h"

int HandOverPage(PclInterpreter* state, VecObjectRef* frame, bool* frameAdded, bool pclSeen) {
  while (state->pageCount > state->requestedPage) {
    // A page that lost objects or its palette to memory is not handed over
    // as if whole.
    if (ClosePageDrawing(state, frame, *frameAdded, pclSeen) != kOk) return kNoMemory;
    const KernelPalette palette = PagePenPalette(state);
    if (VecSetDrawingPalette(state->drawing, &palette) == kVecNoMemory) return kNoMemory;
    const int handled = state->pageHandler(state->requestedPage, state->drawing,
                                           state->pageHandlerData);
    VecDrawing* drawing = state->drawing;
    VecFreeDrawing(drawing);
    std::memset(drawing, 0, sizeof(VecDrawing));
    drawing->flags = kModuleDrawingFlags;
    const int initialised = VecInitDrawing(drawing);
    ++state->requestedPage;
    state->pageBoxKept = false;
    if (handled == 0) {
      state->pageWalkStopped = 1;
      state->stopRequested = 1;
      return 1;
    }
    if (handled != 1) return handled;
    if (initialised != 1) return initialised;
    *frameAdded = AddPageFrame(state, frame) == 1;
  }
  return 1;
}
