// Cursor moves: ESC & a (rows, decipoints, left margin, print direction,
// duplex side) and ESC * p (PCL units). Dots from the page's top left, y down,
// in the frame of the print direction; vertical positions count from the top
// margin, rows to their baselines.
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

// The logical page on the orientation's page: its left edge at the left
// offset, its top at the top offset, its width the paper's less the
// default inset each side.
struct LogicalPage {
  double left;
  double top;
  double width;
  double height;
};

LogicalPage LogicalPageOf(const PclInterpreter* state) {
  return {state->leftOffset, state->topOffset, state->pageWidthDots - 2 * DefaultLeftOffset(state),
          state->pageHeightDots};
}

// ESC & a # P: the logical page's coordinate system turns counter-clockwise
// by quarter turns. The cursor keeps its place on the paper; each margin
// moves with its side (a quarter turn makes the left margin the top one).
void SetPrintDirection(PclInterpreter* state, int32_t degrees) {
  if (degrees % 90 != 0 || degrees < 0 || degrees > 270) return;  // other values are ignored
  const PagePlace cursor = PlaceOnPage(state, state->cursorX, state->cursorY);
  double sides[4] = {state->leftMargin - state->leftOffset, state->topMargin, state->rightMargin,
                     state->bottomMargin};  // left, top, right, bottom
  for (int32_t turn = ((degrees - state->printDirection) / 90 + 4) % 4; turn > 0; --turn) {
    const double bottom = sides[3];
    sides[3] = sides[2];
    sides[2] = sides[1];
    sides[1] = sides[0];
    sides[0] = bottom;
  }
  state->printDirection = degrees;
  state->leftMargin = state->leftOffset + sides[0];
  state->topMargin = sides[1];
  state->rightMargin = sides[2];
  state->bottomMargin = sides[3];
  const PagePlace place = PlaceInFrame(state, cursor.x, cursor.y);
  state->cursorX = place.x;
  state->cursorY = place.y;
}

}  // namespace

// Frame coordinates count from the logical page's top left corner as the
// direction sees it, x with the left offset added as in direction 0.
PagePlace PlaceOnPage(const PclInterpreter* state, double x, double y) {
  if (state->printDirection == 0) return {x, y};
  const LogicalPage page = LogicalPageOf(state);
  const double fx = x - page.left, fy = y - page.top;
  switch (state->printDirection) {
    case 90: return {page.left + fy, page.top + page.height - fx};
    case 180: return {page.left + page.width - fx, page.top + page.height - fy};
    default: return {page.left + page.width - fy, page.top + fx};  // 270
  }
}

PagePlace PlaceInFrame(const PclInterpreter* state, double x, double y) {
  if (state->printDirection == 0) return {x, y};
  const LogicalPage page = LogicalPageOf(state);
  double fx, fy;
  switch (state->printDirection) {
    case 90:
      fx = page.top + page.height - y;
      fy = x - page.left;
      break;
    case 180:
      fx = page.left + page.width - x;
      fy = page.top + page.height - y;
      break;
    default:  // 270
      fx = y - page.top;
      fy = page.left + page.width - x;
      break;
  }
  return {fx + page.left, fy + page.top};
}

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
        SetPrintDirection(state, ToInt32(param.value));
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
