/*
 * Makes and releases the zero-filled interpreter states and drawings that the owner types hold.
 */
#include "filter/ModuleObjects.h"

#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"
#include "pcl/PclInterpreter.h"

PclInterpreter* NewInterpreterState() {
  auto* state = static_cast<PclInterpreter*>(KernelAlloc(sizeof(PclInterpreter)));
  if (state) std::memset(state, 0, sizeof(PclInterpreter));
  return state;
}

VecDrawing* NewModuleDrawing(int* result) {
  auto* drawing = static_cast<VecDrawing*>(KernelAlloc(sizeof(VecDrawing)));
  if (!drawing) {
    *result = kNoMemory;
    return nullptr;
  }
  std::memset(drawing, 0, sizeof(VecDrawing));
  drawing->flags = kModuleDrawingFlags;
  *result = VecInitDrawing(drawing);
  // Returned even when the set-up failed: the caller must check *result and still free the
  // drawing.
  return drawing;
}

void FreeModuleDrawing(VecDrawing* drawing) {
  VecFreeDrawing(drawing);
  KernelFree(drawing);
}

void OwnedStateDeleter::operator()(PclInterpreter* state) const {
  // Clean-up reads the state, so it has to come before the memory is freed.
  CleanUpState(state);
  KernelFree(state);
}
