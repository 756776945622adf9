// Placeholder bodies until the Cairo-backed library lands: every call
// succeeds and draws nothing.
#include "host/vector/Vector.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

int VecInitDrawing(VecDrawing* drawing) { return 1; }
int VecFreeDrawing(VecDrawing* drawing) { return 1; }
int VecCopyDrawing(VecDrawing* destination, const VecDrawing* source, int flags) { return 1; }
int VecSetDrawingBounds(VecDrawing* drawing, const PointRecord* minimum, const PointRecord* maximum) { return 1; }
int VecSetDrawingPalette(VecDrawing* drawing, const KernelPalette* palette) { return 1; }
const KernelPalette* VecGetDrawingPalette(const VecDrawing* drawing) { return nullptr; }
int VecGetRenderSize(VecDrawing* drawing, int mode, int* width, int* height) { return 1; }
int VecSetViewOffset(VecDrawing* drawing, const int32_t offset[2]) { return 1; }
int VecUpdateView(VecDrawing* drawing, int flags) { return 1; }
int VecResetView(VecDrawing* drawing, int flags) { return 1; }
int VecPaintDrawing(KernelDeviceContext* dc, VecDrawing* drawing, int flags) { return 1; }
void VecSetAntialias(VecDrawing* drawing, int on) {}
VecVectorDocument* VecOpenVectorDocument(const char* fileName, int svg, double widthPoints, double heightPoints) { return nullptr; }
int VecPaintToVectorPage(VecVectorDocument* document, VecDrawing* drawing, double widthPoints, double heightPoints) { return 1; }
int VecCloseVectorDocument(VecVectorDocument* document) { return 1; }
int VecGetActiveLayer(VecDrawing* drawing, VecLayerRef* layer) { return 1; }
int VecAddLayer(VecDrawing* drawing, const LayerDescription* description, VecLayerRef* layer, int flags) { return 1; }
int VecSetActiveLayer(VecDrawing* drawing, const VecLayerRef* layer) { return 1; }
int VecInitObject(void* record) { return 1; }
int VecAddObject(VecDrawing* drawing, int layer, int kind, const void* record, VecObjectRef* reference) { return 1; }
int VecGetObject(VecDrawing* drawing, const VecObjectRef* reference, int kind, void* record) { return 1; }
int VecUpdateObject(VecDrawing* drawing, const VecObjectRef* reference, int kind, const void* record) { return 1; }
int VecFreeObjectData(int kind, void* record) { return 1; }
int VecDeleteObject(VecDrawing* drawing, const VecObjectRef* reference, int flags) { return 1; }
int VecGetObjectExtent(VecDrawing* drawing, const VecObjectRef* reference, PointRecord* first, PointRecord* second, int flags) { return 1; }
int VecMeasureText(VecDrawing* drawing, const TextObject* text, double* width) { return 1; }
int VecRotateObject(VecDrawing* drawing, const VecRotation* rotation, const VecObjectRef* reference, const PointRecord* centre, int flags) { return 1; }
int VecQueryDrawing(VecDrawing* drawing, int32_t record[7]) { return 1; }
int VecEnumObjects(VecDrawing* drawing, VecEnumCallback callback, void* userData, int flags) { return 1; }
int VecObjectToPath(const ObjectHeader* object, PathRecord* path) { return 1; }
void VecFreePath(PathRecord* path) {}
const PathRecord* VecGetObjectPath(VecDrawing* drawing, const ObjectHeader* object) { return nullptr; }
int VecPenToLogPen(const PenRecord* pen, LOGPEN* logPen) { return 1; }
int VecBrushToLogBrush(const BrushRecord* brush, LOGBRUSH* logBrush) { return 1; }
void VecCopyPoint(PointRecord* destination, const PointRecord* source) {}
double VecPointAngle(const PointRecord* centre, const PointRecord* point) { return 0; }
int VecArrayInit(VecArray* array, int elementSize, int growStep, uint32_t tag) { return 1; }
void VecArrayFree(VecArray* array) {}
int VecArrayAppend(VecArray* array, const void* element) { return 1; }
void* VecArrayAt(VecArray* array, int index) { return nullptr; }
void VecStreamInit(VecStream* stream) {}
int VecStreamOpen(VecStream* stream, int bufferSize, VecFlushCallback flush, void* context) { return 1; }
int VecStreamWrite(VecStream* stream, const void* bytes, int count) { return 1; }
int VecStreamClose(VecStream* stream) { return 1; }
