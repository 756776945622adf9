// ESC * p # P palette push and pop (beside the cursor's # X and # Y) and
// ESC & p # S / # I / # C palette selection and control.
#include "host/kernel/Numbers.h"
#include "pcl/PclInterpreter.h"
#include "raster/Colour.h"
#include "raster/Raster.h"

int PositionAndPaletteCommand(PclInterpreter* state, InputStream* stream) {
  for (int32_t i = 0; i < state->paramCount; ++i)
    if (state->params[i].letter == 'p') PushPopPalette(state, ToInt32(state->params[i].value));
  return UnitPositionCommand(state, stream);
}

// Palettes are not kept by identifier: the one palette is the active one.
// Control 0 and 1 (delete all, clear the stack) empty the stack.
int PaletteControlCommand(PclInterpreter* state, InputStream* /*stream*/) {
  for (int32_t i = 0; i < state->paramCount; ++i) {
    const PclParam& param = state->params[i];
    if (param.letter == 'c' && (param.value == 0 || param.value == 1)) state->colour.stackDepth = 0;
  }
  return kOk;
}
