// A walk over all pages in one pass: at each page break the finished page's
// drawing goes to the handler, then the next page starts on a fresh drawing
// with the state the stream left (fonts, macros, cursor, patterns), so each
// page comes out as a load of that page alone would build it.
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"
#include "pcl/CoreInternal.h"
#include "pcl/PclInterpreter.h"

namespace {

// The drawing-side steps of the end of a page; the lists of the load stay.
void CloseWalkPage(PclInterpreter* state, const VecObjectRef* frame, bool frameAdded,
                   bool pclSeen) {
  (void)ReorderPageObjects(state);  // its failure goes unreported here
  FitFrameAndBounds(state, frame, frameAdded, pclSeen);
  VecUpdateView(state->drawing, 0);
  VecResetView(state->drawing, 0);
  const KernelPalette palette = KernelCreateColorPalette(state->loadOptions.penColors, 8);
  VecSetDrawingPalette(state->drawing, &palette);
}

}  // namespace

int HandOverPage(PclInterpreter* state, VecObjectRef* frame, bool* frameAdded, bool pclSeen) {
  while (state->pageCount > state->requestedPage) {
    CloseWalkPage(state, frame, *frameAdded, pclSeen);
    const int handled = state->pageHandler(state->requestedPage, state->drawing,
                                           state->pageHandlerData);
    VecDrawing* drawing = state->drawing;
    VecFreeDrawing(drawing);
    std::memset(drawing, 0, sizeof(VecDrawing));
    drawing->flags = kModuleDrawingFlags;
    const int initialised = VecInitDrawing(drawing);
    ++state->requestedPage;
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
