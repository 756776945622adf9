// The HP-GL/2 parser and interpreter alone, on a state set up as a plain plot
// file's load sets it up.
#include <cstring>
#include <vector>

#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"
#include "hpgl/Hpgl.h"
#include "pcl/PclInterpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  auto* state = static_cast<PclInterpreter*>(KernelAlloc(sizeof(PclInterpreter)));
  auto* drawing = static_cast<VecDrawing*>(KernelAlloc(sizeof(VecDrawing)));
  if (!state || !drawing) return 0;
  std::memset(state, 0, sizeof(PclInterpreter));
  std::memset(drawing, 0, sizeof(VecDrawing));
  VecInitDrawing(drawing);
  state->drawing = drawing;
  ResetForLoad(state);  // the defaults a load starts from
  state->requestedPage = 1;
  state->plotJob = true;
  const int32_t length = static_cast<int32_t>(std::strlen(text.data())) + 1;
  (void)InterpretHpgl(state, text.data(), length);  // any result will do; no crash, no leak
  CleanUpState(state);
  VecFreeDrawing(drawing);
  KernelFree(drawing);
  KernelFree(state);
  return 0;
}
