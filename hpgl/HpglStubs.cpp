// Placeholder bodies until the HP-GL/2 interpreter lands.
#include "hpgl/Hpgl.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

int InterpretHpgl(PclInterpreter* state, const char* text) { return 1; }
void ReleaseHpglState(PclInterpreter* state) {}
