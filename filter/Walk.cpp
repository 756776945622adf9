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
  PclInterpreter* state = NewInterpreterState();
  if (!state) return kNoMemory;
  int result = 1;
  VecDrawing* drawing = NewModuleDrawing(&result);
  if (!drawing) {
    KernelFree(state);
    return kNoMemory;
  }
  const int file = result == 1 ? KernelOpenFile(fileName, kOpenBinary, 0x100) : -1;
  if (result == 1 && file < 0) result = kCannotOpen;
  if (result == 1) {
    const int probed = ProbeFormat(state, file);
    if (probed != 1) result = probed < 0 ? probed : -9;  // out of memory stays -1
  }
  if (result == 1) {
    Forward forward = {callback, userData};
    state->drawing = drawing;
    state->ownsDrawing = 1;
    if (options) std::memcpy(&state->loadOptions, options, sizeof(LoadOptionsBlock));
    state->requestedPage = firstPage > 0 ? firstPage : 1;
    state->pageHandler = ForwardPage;
    state->pageHandlerData = &forward;
    FileInfo info = {};
    result = RunInterpreter(state, &info, file);
    CleanUpState(state);
  }
  if (file >= 0) KernelCloseFile(file);
  FreeModuleDrawing(drawing);
  KernelFree(state);
  return result;
}
