// Placeholder bodies until painting, outlines and exports land.
#include "host/vector/Vector.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Opening hands back a null document, while painting a page and closing answer 1 without reading
// their arguments, so a null document passes through both.
VecVectorDocument* VecOpenVectorDocument(const char* fileName, int svg, double widthPoints, double heightPoints) { return nullptr; }
int VecPaintToVectorPage(VecVectorDocument* document, VecDrawing* drawing, double widthPoints, double heightPoints) { return 1; }
int VecCloseVectorDocument(VecVectorDocument* document) { return 1; }
