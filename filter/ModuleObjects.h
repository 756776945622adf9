// The interpreter states and drawings the entry points make for themselves.
#pragma once

#include <memory>

#include "host/records/FilterRecords.h"

struct PclInterpreter;

// A zero-filled state; null when out of memory.
PclInterpreter* NewInterpreterState();
// A drawing of the module's own, initialised (*result: VecInitDrawing's
// result, -1 when out of memory); null when out of memory.
VecDrawing* NewModuleDrawing(int* result);
void FreeModuleDrawing(VecDrawing* drawing);

// Owners the entry points unwind with: a state is cleaned up and freed, a
// module drawing freed.
struct OwnedStateDeleter {
  void operator()(PclInterpreter* state) const;
};
using OwnedState = std::unique_ptr<PclInterpreter, OwnedStateDeleter>;
struct ModuleDrawingDeleter {
  void operator()(VecDrawing* drawing) const { FreeModuleDrawing(drawing); }
};
using OwnedDrawing = std::unique_ptr<VecDrawing, ModuleDrawingDeleter>;
