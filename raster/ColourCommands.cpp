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

// ESC & p # S select, # I control ID, # C control, in the order given.
int PaletteControlCommand(PclInterpreter* state, InputStream* /*stream*/) {
  for (int32_t i = 0; i < state->paramCount; ++i) {
    const PclParam& param = state->params[i];
    // Out of range: ignored.
    if (!(param.value >= 0 && param.value <= static_cast<double>(kMaxPaletteId))) continue;
    const int32_t value = ToInt32(param.value);
    switch (param.letter) {
      case 's': SelectPalette(state, value); break;
      case 'i': SetPaletteControlId(state, value); break;
      case 'c': PaletteControl(state, value); break;
      default: break;
    }
  }
  return kOk;
}
