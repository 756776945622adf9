// Texts (provisional until fonts land: nothing is painted).
#include "host/vector/VecPaint.h"

void VecPaintText(VecPainter*, const TextObject*) {}
