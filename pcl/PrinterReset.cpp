// ESC E, the printer reset (also applied before the first byte of a load),
// and the commands that have no effect here beyond ending a raster image.
#include <cstring>

#include "pcl/CoreInternal.h"
#include "pcl/PageSink.h"
#include "pcl/PclInterpreter.h"
#include "pcl/Reset.h"
#include "hpgl/Hpgl.h"
#include "raster/Raster.h"
#include "text/Text.h"

void ResetPclCore(PclInterpreter* state, ResetKind kind) {
  if (kind == ResetKind::kLoadStart) {
    state->pageCount = 1;
    state->pageBreakArmed = true;
    return;
  }
  if (kind != ResetKind::kPrinter) return;
  // Page size, offsets other than the left one, macros, the cursor stack,
  // page counters and page objects keep their values, so a reset keeps a
  // chosen paper size.
  state->twoCharCommand = false;
  state->commandChar = 0;
  state->groupChar = 0;
  state->paramCount = 0;
  if (state->params)
    std::memset(state->params, 0, sizeof(PclParam) * static_cast<size_t>(state->paramCapacity));

  if (state->unitScale == 0) state->unitScale = 1.0;
  state->printDirection = 0;
  state->orientation = state->pjlOrientation;
  // A chosen paper turns back to the job's orientation; a plot file's
  // scaling starts from A4 until a PCL job picks its paper.
  if (state->pageSizeCode != 0) ComputePageGeometry(state);
  if (state->pageWidthDots == 0) state->pageWidthDots = 2480;
  if (state->pageHeightDots == 0) state->pageHeightDots = 3507;
  state->leftOffset = DefaultLeftOffset(state);
  state->vmi = 50;
  state->hmi = 13;
  // Half an inch of top margin; the first line's baseline three quarters
  // of a line below it, at the logical page's left edge.
  state->topMargin = 150;
  state->leftMargin = state->leftOffset;
  DefaultPictureFrame(state);
  state->rightMargin = 0;
  state->bottomMargin = 150;  // the default text length ends half an inch above the bottom
  MoveToFirstLine(state);
  if (state->pclLevel == 0) state->pclLevel = 5;
}

void ResetState(PclInterpreter* state, ResetKind kind) {
  ResetPclCore(state, kind);
  ResetText(state, kind);
  ResetRaster(state, kind);
  ResetHpgl(state, kind);
}

void ResetForLoad(PclInterpreter* state) {
  ResetState(state, ResetKind::kLoadStart);
  ResetState(state, ResetKind::kPrinter);
}

int PrinterReset(PclInterpreter* state, InputStream*) {
  // A reset prints the page it interrupts (its image already written out by
  // the command's raster policy), on the paper it was set up on.
  EndPageIfMarked(state);
  ResetState(state, ResetKind::kPrinter);
  return kOk;
}

// The data some of these carry in PCL (ESC ( f #W, ESC & p #X) is not
// skipped: the main loop reads it as text or sequences.
int IgnoreCommand(PclInterpreter*, InputStream*) { return kOk; }
