/*
 * Interprets a file in a single run and passes its pages to a caller's callback. ForwardPage sits
 * between the two: the interpreter calls it with a Forward record, from which it takes the
 * callback and the caller's own pointer. One drawing, owned by the walk, serves the whole run.
 */
#include <cstring>

#include "filter/Detect.h"
#include "filter/ModuleObjects.h"
#include "filter/pclfilter.h"
#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"
#include "pcl/PclInterpreter.h"

namespace {

struct Forward {
  PageCallback callback;
  void* userData;
};

int ForwardPage(int32_t page, VecDrawing* drawing, void* data) {
  const auto* forward = static_cast<const Forward*>(data);
  return forward->callback(page, drawing, forward->userData);
}

}  // namespace

extern "C" int32_t PCLF_STDCALL fltWalkPages(const char* fileName, int32_t firstPage,
                                             const LoadOptionsBlock* options,
                                             PageCallback callback, void* userData) {
  if (!callback) return kNotThisFormat;
  OwnedState state(NewInterpreterState());
  if (!state) return kNoMemory;
  int result = 1;
  // Declared after the state, so it is freed before the state is cleaned up.
  OwnedDrawing drawing(NewModuleDrawing(&result));
  if (!drawing) return kNoMemory;
  if (result != 1) return result;
  const int file = KernelOpenFile(fileName, kOpenBinary, 0x100);
  if (file < 0) return kCannotOpen;
  const int probed = ProbeFormat(file, &state->probedPlot, &state->probedPclAfterPlot);
  if (probed != 1) {
    KernelCloseFile(file);
    return probed < 0 ? probed : kNotThisFormat;  // out of memory stays -1
  }
  Forward forward = {callback, userData};
  state->drawing = drawing.get();
  if (options) std::memcpy(&state->loadOptions, options, sizeof(LoadOptionsBlock));
  // Zero and negative page numbers both start at page 1.
  state->requestedPage = firstPage > 0 ? firstPage : 1;
  state->pageHandler = ForwardPage;
  // `forward` is a local, so the handler may be called only until this function returns.
  state->pageHandlerData = &forward;
  FileInfo info = {};
  result = RunInterpreter(state.get(), &info, file);
  KernelCloseFile(file);
  return result;
}
