// Placeholder bodies until the writers land.
#include "writers/Writers.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

int WritePclJob(VecDrawing* drawing, int32_t formatCode, const char* fileName, int32_t options) { return -9; }
int WriteHpglFile(VecDrawing* drawing, const char* fileName) { return -9; }
