// Cursor moves: ESC & a (rows, decipoints, left margin, print direction,
// duplex side) and ESC * p (PCL units). Dots from the page's top left, y down;
// vertical positions count from the top margin, rows to their baselines.
#include "host/kernel/Numbers.h"
#include "pcl/CoreInternal.h"
#include "pcl/InputStream.h"
#include "pcl/PclInterpreter.h"

namespace {

double DecipointsToDots(double value) { return value * 300 / 720; }

// A horizontal move of `d` dots: relative with a sign, else from the left edge
// of the logical page.
void MoveHorizontally(PclInterpreter* state, double d, int32_t isSigned) {
  if (isSigned) {
    state->cursorX += d;
  } else {
    state->cursorX = d + state->leftOffset;
    state->lastTextWidth = 0;
  }
}

}  // namespace

int CursorCommand(PclInterpreter* state, InputStream*) {
  for (int32_t i = 0; i < state->paramCount; ++i) {
    const PclParam& param = state->params[i];
    switch (param.letter) {
      case 'g':
        PageBreakCommand(state);
        break;
      case 'l':
        state->leftMargin = state->leftOffset + param.value * state->hmi;
        state->cursorX = state->leftMargin;
        break;
      case 'p':
        state->printDirection = ToInt32(param.value);
        break;
      // Horizontal moves by column and by decipoints: measured from the left
      // edge of the logical page like ESC * p X, relative with a sign. Jobs
      // from word processors place most of their text this way.
      case 'c':
        MoveHorizontally(state, param.value * state->hmi, param.isSigned);
        break;
      case 'h':
        MoveHorizontally(state, DecipointsToDots(param.value), param.isSigned);
        break;
      case 'r':
        // A sign does not make a row move relative.
        state->cursorY = state->topMargin + state->topOffset + (param.value + 0.75) * state->vmi;
        break;
      case 'v': {
        const double d = DecipointsToDots(param.value);
        state->lastTextWidth = 0;
        if (param.isSigned) state->cursorY += d;
        else state->cursorY = d + state->topMargin + state->topOffset;
        break;
      }
      default:
        break;
    }
  }
  return 1;
}

int UnitPositionCommand(PclInterpreter* state, InputStream*) {
  for (int32_t i = 0; i < state->paramCount; ++i) {
    const PclParam& param = state->params[i];
    const double d = param.value / state->unitScale;
    if (param.letter == 'x') {
      MoveHorizontally(state, d, param.isSigned);
    } else if (param.letter == 'y') {
      if (param.isSigned) {
        state->cursorY += d;
        state->cursorX -= state->lastTextWidth;
      } else {
        state->cursorY = d + state->topMargin + state->topOffset;
        state->lastTextWidth = 0;
      }
    }
  }
  return 1;
}
