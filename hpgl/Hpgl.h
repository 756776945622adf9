// The HP-GL/2 interpreter.
#pragma once

#include <cstdint>

#include "pcl/Reset.h"

struct PclInterpreter;

// Interprets a block of HP-GL/2 text (`length` bytes, its zero included).
[[nodiscard]] int InterpretHpgl(PclInterpreter* state, const char* text, int32_t length);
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
