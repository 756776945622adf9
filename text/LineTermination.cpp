// ESC & k: line termination (#G) and horizontal motion index (#H).
#include "host/kernel/Numbers.h"
#include "pcl/PclInterpreter.h"
#include "text/Text.h"

int SetLineTermination(PclInterpreter* state, InputStream* /*stream*/) {
  for (int32_t i = 0; i < state->paramCount; ++i) {
    const PclParam& param = state->params[i];
    if (param.letter == 'g') {
      // 1: CR also feeds a line; 2: LF also returns; 3: both.
      int32_t mode = ToInt32(param.value);
      state->text.crAlsoLf = mode == 1 || mode == 3 ? 1 : 0;
      state->text.lfAlsoCr = mode == 2 || mode == 3 ? 1 : 0;
    } else if (param.letter == 'h') {
      state->hmi = param.value * (1.0 / 120.0) * 300.0;  // 1/120 inch to dots
    }
  }
  return 1;
}
