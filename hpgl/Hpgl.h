// The HP-GL/2 interpreter.
#pragma once

#include <cstdint>

struct PclInterpreter;

// Interprets a block of HP-GL/2 text (hpglTextLength bytes, zero-terminated).
[[nodiscard]] int InterpretHpgl(PclInterpreter* state, const char* text);
// Releases the point buffer and a pattern bitmap the HP-GL/2 fill still owns.
void ReleaseHpglState(PclInterpreter* state);
// Gives back a pattern bitmap the HP-GL/2 fill owns (FT 22); the fill is then
// solid. Whatever replaces a fill calls this first.
void ReleaseHpglFill(PclInterpreter* state);
