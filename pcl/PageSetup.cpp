// ESC & l (page size, orientation, offsets, line spacing, page breaks) and
// ESC & u (unit of measure). Positions are 300-dpi dots; decipoints
// (1/720 inch) convert by 300/720.
#include "host/kernel/Numbers.h"
#include "pcl/CoreInternal.h"
#include "pcl/InputStream.h"
#include "pcl/PageSink.h"
#include "pcl/PclInterpreter.h"

namespace {

struct PageSize {
  int32_t code;
  double width;   // dots, portrait
  double height;
};

constexpr PageSize kPageSizes[] = {
    {1, 2175, 3150},    // Executive
    {2, 2550, 3300},    // Letter
    {3, 2550, 4200},    // Legal
    {6, 3300, 5100},    // Ledger, 11 x 17 in
    {26, 2480, 3507},   // A4
    {27, 3507, 4960},   // A3
    {80, 1162, 2250},   // Monarch envelope
    {81, 1237, 2850},   // Commercial 10 envelope
    {90, 1299, 2598},   // DL envelope
    {91, 1913, 2704},   // C5 envelope
    {100, 2078, 2952},  // B5 envelope
};
constexpr PageSize kLetter = kPageSizes[1];

const PageSize* FindPageSize(int32_t code) {
  for (const PageSize& size : kPageSizes)
    if (size.code == code) return &size;
  return nullptr;
}

}  // namespace

double DefaultLeftOffset(const PclInterpreter* state) {
  return state->orientation == 1 || state->orientation == 3 ? 60 : 75;
}

void ComputePageGeometry(PclInterpreter* state) {
  const PageSize* size = FindPageSize(state->pageSizeCode);
  if (!size) size = &kLetter;
  const bool landscape = state->orientation == 1 || state->orientation == 3;
  state->pageWidthDots = landscape ? size->height : size->width;
  state->pageHeightDots = landscape ? size->width : size->height;
}

void DefaultPictureFrame(PclInterpreter* state) {
  state->frameAnchored = false;
  state->frameWidth = 0;
  state->frameHeight = 0;
  state->plotWidth = 0;
  state->plotHeight = 0;
}

void MoveToFirstLine(PclInterpreter* state) {
  state->cursorX = state->leftMargin;
  state->cursorY = state->topMargin + state->topOffset + state->vmi * 0.75;
  state->lastTextWidth = 0;
}

void SelectDefaultPaper(PclInterpreter* state) {
  if (state->pageSizeCode != 0) return;
  state->pageSizeCode = kLetter.code;
  ComputePageGeometry(state);
}

// Page length (p) and duplex side (ESC & a #G) count a page while a page
// break is armed, and arm one.
void PageBreakCommand(PclInterpreter* state) {
  if (state->pageBreakArmed == 1) EndPageIfMarked(state);
  state->pageBreakArmed = 1;
}

// ESC & l: #A page size, #C vmi (1/48 in), #E top margin, #H eject (0),
// #L perforation skip, #O orientation, #P page length, #U/#Z offsets.
int PageSetupCommand(PclInterpreter* state, InputStream*) {
  for (int32_t i = 0; i < state->paramCount; ++i) {
    const PclParam& param = state->params[i];
    const int32_t whole = ToInt32(param.value);
    switch (param.letter) {
      case 'a':
        if (FindPageSize(whole)) {
          if (state->pageBreakArmed == 0) EndPageIfMarked(state);
          state->pageSizeCode = whole;
          state->pageBreakArmed = 0;
          ComputePageGeometry(state);
          DefaultPictureFrame(state);
        }
        break;
      case 'c':
        state->vmi = param.value * 300 / 48;
        break;
      case 'e':
        if (param.value < 0) break;
        state->topMargin = param.value * state->vmi;
        MoveToFirstLine(state);
        break;
      case 'h':
        if (whole == 0) {
          EndPageIfMarked(state);
          state->pageBreakArmed = 1;
        }
        break;
      case 'l':
        if (param.value != 0 && param.value != 1) return kRefused;
        break;
      case 'o':
        if (whole < 0 || whole > 3) return kRefused;
        {
          // The logical page's inset follows the orientation; a registration
          // shift and what stands relative to the logical page move with it.
          const double before = DefaultLeftOffset(state);
          state->orientation = whole;
          const double shift = DefaultLeftOffset(state) - before;
          if (shift != 0) {
            state->leftOffset += shift;
            state->leftMargin += shift;
            state->cursorX += shift;
          }
        }
        ComputePageGeometry(state);
        DefaultPictureFrame(state);
        break;
      case 'p':
        PageBreakCommand(state);
        break;
      case 'u': {
        // A registration shift of the logical page from where it normally
        // sits, not a new left edge: drivers send ESC & l 0 U to mean "no
        // shift", and the page must not lose its quarter inch. The left
        // margin moves with the logical page.
        const double offset = DefaultLeftOffset(state) + param.value * 300 / 720;
        state->leftMargin += offset - state->leftOffset;
        state->leftOffset = offset;
        break;
      }
      case 'z':
        state->topOffset = param.value * 300 / 720;
        break;
      default:
        break;
    }
  }
  return 1;
}

// ESC & u #D: PCL units per inch.
int UnitOfMeasureCommand(PclInterpreter* state, InputStream*) {
  for (int32_t i = 0; i < state->paramCount; ++i) {
    if (state->params[i].letter != 'd') continue;
    const double scale = state->params[i].value / 300;
    state->unitScale = scale != 0 ? scale : 1.0;
    ComputePageGeometry(state);
  }
  return 1;
}
