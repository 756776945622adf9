// The two writers fltSave dispatches to.
#pragma once

#include <cstdint>

#include "host/records/Records.h"

// A PCL job: 1 success, -1 out of memory, -14 file cannot be opened, or the
// first failing result of the output or an object.
int WritePclJob(VecDrawing* drawing, int32_t formatCode, const char* fileName, int32_t options);
// A plain HP-GL/2 plot file.
int WriteHpglFile(VecDrawing* drawing, const char* fileName);
