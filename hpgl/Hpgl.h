// The HP-GL/2 interpreter.
#pragma once

#include <cstdint>

#include "pcl/Reset.h"

struct PclInterpreter;

// Interprets a block of HP-GL/2 text (`length` bytes, its zero included).
[[nodiscard]] int InterpretHpgl(PclInterpreter* state, const char* text, int32_t length);

// A plain plot file read one page at a time: each ContinueHpglRun goes on to
// the next page end (PG) or to the end of the text; the plotter's state
// carries over from page to page.
struct HpglInstruction;
struct HpglPageRun {
  const char* text;
  int32_t position;
  HpglInstruction* instruction;
};
// Entry defaults for `length` bytes of text (its zero included); 1, or out of memory.
[[nodiscard]] int OpenHpglRun(PclInterpreter* state, HpglPageRun* run, const char* text,
                              int32_t length);
// 1 at a page end or at the end of the text, or the failing instruction's result.
[[nodiscard]] int ContinueHpglRun(PclInterpreter* state, HpglPageRun* run);
bool HpglRunFinished(const PclInterpreter* state, const HpglPageRun* run);
void CloseHpglRun(HpglPageRun* run);
// The HP-GL/2 group's share of a reset: zero at the start of a load, the
// unit factors at a printer reset, the defaults of an entry, IN and DF.
void ResetHpgl(PclInterpreter* state, ResetKind kind);
// Releases the point buffer and a pattern bitmap the HP-GL/2 fill still owns.
void ReleaseHpglState(PclInterpreter* state);
// ESC % # B: the plot about to run starts its pen at the PCL cursor when #
// is 1; the cursor is kept for the return.
void EnterHpglMode(PclInterpreter* state, int32_t mode);
// ESC % # A after a plot: the PCL cursor goes to the pen when # is 1, else
// back to where it stood when the plot began.
void ReturnToPcl(PclInterpreter* state, int32_t mode);
