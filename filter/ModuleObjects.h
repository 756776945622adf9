// The interpreter states and drawings the entry points make for themselves.
#pragma once

#include "host/records/FilterRecords.h"

struct PclInterpreter;

// A zero-filled state; null when out of memory.
PclInterpreter* NewInterpreterState();
// A drawing of the module's own, initialised (*result: VecInitDrawing's
// result, -1 when out of memory); null when out of memory.
VecDrawing* NewModuleDrawing(int* result);
void FreeModuleDrawing(VecDrawing* drawing);
