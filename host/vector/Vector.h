// vostvec: the host vector library — drawings, layers, objects, paths,
// growable arrays, buffered output, text measuring and painting.
//
// A drawing owns layers; a layer owns objects in drawing order. Records are
// the fixed layouts of host/records/Records.h. VecAddObject deep-copies the
// record and everything it points to; the caller keeps its own buffers.
// Results: 1 success, -1 out of memory, other negatives as documented.
#pragma once

#include "host/kernel/Kernel.h"
#include "host/records/Records.h"

#ifdef __cplusplus
extern "C" {
#endif

PCLF_ENUM(int) {
  kVecOk = 1,
  kVecNoMemory = -1,
  kVecBadArgument = -2,
  kVecNotFound = -3,
};

// --- Drawings ---------------------------------------------------------------

int VecInitDrawing(VecDrawing* drawing);  // the caller's 973-byte block
int VecFreeDrawing(VecDrawing* drawing);  // releases what the library attached
int VecCopyDrawing(VecDrawing* destination, const VecDrawing* source, int flags);
// Hands the content and fields of `source` to `destination` (its old content
// released) without copying objects; `source` is left with no objects.
int VecMoveDrawing(VecDrawing* destination, VecDrawing* source);
// Either point may be null: the library then computes that corner from the
// objects' extents.
int VecSetDrawingBounds(VecDrawing* drawing, const PointRecord* minimum, const PointRecord* maximum);
int VecSetDrawingPalette(VecDrawing* drawing, const KernelPalette* palette);
const KernelPalette* VecGetDrawingPalette(const VecDrawing* drawing);
// In: the largest width and height wanted; out: the render size that keeps the
// drawing's aspect ratio within them (the box VecPaintDrawing maps). A drawing
// with neither bounds nor objects keeps the sizes; `mode` is not used.
int VecGetRenderSize(VecDrawing* drawing, int mode, int* width, int* height);
int VecSetViewOffset(VecDrawing* drawing, const int32_t offset[2]);
int VecUpdateView(VecDrawing* drawing, int flags);
int VecResetView(VecDrawing* drawing, int flags);
// Maps the drawing's bounds onto its view rectangle (y up in the drawing, y
// down in the bitmap), keeping the aspect ratio and centring, and paints every
// object over the 24- or 32-bit bitmap's pixels. Bounds that span no area
// give way to the objects' extents; without either nothing is painted. The
// invisible page frame (a path with header field 16) is never painted.
// -1 when memory ran out (what could be painted is).
int VecPaintDrawing(KernelDeviceContext* dc, VecDrawing* drawing, int flags);
// Anti-aliasing of VecPaintDrawing and the vector exports (on by default).
void VecSetAntialias(VecDrawing* drawing, int on);
// Paint onto a Cairo PDF or SVG file, one page per call of VecPaintToVectorPage.
typedef struct VecVectorDocument VecVectorDocument;
VecVectorDocument* VecOpenVectorDocument(const char* fileName, int svg, double widthPoints,
                                         double heightPoints);
int VecPaintToVectorPage(VecVectorDocument* document, VecDrawing* drawing, double widthPoints,
                         double heightPoints);
int VecCloseVectorDocument(VecVectorDocument* document);  // 1 when the file was written

// --- Layers -----------------------------------------------------------------

int VecGetActiveLayer(VecDrawing* drawing, VecLayerRef* layer);  // 1, or kVecNotFound
int VecAddLayer(VecDrawing* drawing, const LayerDescription* description, VecLayerRef* layer,
                int flags);
int VecSetActiveLayer(VecDrawing* drawing, const VecLayerRef* layer);

// --- Objects ----------------------------------------------------------------

// Object records are read by `kind` (the header's kind is set to it); kinds
// without a layout of their own are kept as opaque records of their header's
// size (at most 4096 bytes). Texts: the position is the start of the
// baseline; a negative height is the em size, a positive one the cell height
// (ascent + descent); flag 0x01 ends the text at the position, 0x02 centres it
// there; the font's escapement (tenths of a degree) turns it about the
// position; face, weight, italic, underline and strike-out are honoured and
// the pen colour paints the glyphs. Raster bitmaps are stretched over the
// rectangle between their corners, top row at the larger y, in their own
// palette (white pixels are painted). A brush of style 3 keeps a copy of the
// pattern bitmap its handle named when the object was added or updated.

int VecInitObject(void* record);  // clears the 32-byte header
// `layer` 0: the active layer, else the first one; when the drawing has no
// layer at all, one is made (it does not become the active layer). n > 0:
// the n-th layer. The reference stays valid until the object is deleted.
int VecAddObject(VecDrawing* drawing, int layer, int kind, const void* record,
                 VecObjectRef* reference);  // reference may be null
// As VecAddObject for a raster, but the bitmap's pixels move into the drawing
// instead of being copied (a page-sized image is not held twice while it is
// added): on success the record's bitmap has no data left, unless it has a
// 256-entry palette (that is copied, pixels and all). Free it as before.
int VecAddRasterMovingBits(VecDrawing* drawing, int layer, RasterObject* raster,
                           VecObjectRef* reference);
// Adds the raster object `reference` names once more, on top of the active
// layer, its pixels moving to the new instance: the first keeps its record
// but no pixels (it is about to be deleted). `added` may be null.
int VecAddRasterAgain(VecDrawing* drawing, const VecObjectRef* reference, VecObjectRef* added);
// Fills `record` with a deep copy; release it with VecFreeObjectData.
// kVecNotFound for a deleted or unknown reference, kVecBadArgument when
// `kind` is not the object's.
int VecGetObject(VecDrawing* drawing, const VecObjectRef* reference, int kind, void* record);
int VecUpdateObject(VecDrawing* drawing, const VecObjectRef* reference, int kind,
                    const void* record);
int VecFreeObjectData(int kind, void* record);
int VecDeleteObject(VecDrawing* drawing, const VecObjectRef* reference, int flags);
// Bounding box of an object (minimum, maximum corner) in drawing units.
int VecGetObjectExtent(VecDrawing* drawing, const VecObjectRef* reference, PointRecord* first,
                       PointRecord* second, int flags);
// Advance width of a text object's text in drawing units, with the font that
// painting uses.
int VecMeasureText(VecDrawing* drawing, const TextObject* text, double* width);
// The cap height per em of the text's face ("H" above the baseline).
int VecMeasureCapHeight(const TextObject* text, double* capPerEm);
// The installed font family that texts in `faceName` are drawn with (the
// first available choice of the library's substitution table, else
// fontconfig's match, else a sans fallback), as UTF-8 in `buffer`.
const char* VecFontFamilyFor(const char16_t* faceName, int bold, int italic, char* buffer,
                             int capacity);
// Turns an object by rotation->z degrees (counter-clockwise) about `centre`
// (null: the middle of its extent). Rectangles and ellipses at other than
// right angles become a polygon (kind 6) and a path (kind 13); rasters and
// opaque kinds cannot turn (kVecBadArgument).
int VecRotateObject(VecDrawing* drawing, const VecRotation* rotation,
                    const VecObjectRef* reference, const PointRecord* centre, int flags);
int VecQueryDrawing(VecDrawing* drawing, int32_t record[7]);

// Calls back once per object in drawing order (layers in order, objects in
// order); the record handed over belongs to the library and is valid during
// the call. A callback result other than 1 stops and is returned.
typedef int (*VecEnumCallback)(VecDrawing* drawing, const ObjectHeader* record, void* userData);
int VecEnumObjects(VecDrawing* drawing, VecEnumCallback callback, void* userData, int flags);

// Outline of an object as a path (point types 6/2/4, +1 closes): lines,
// rectangles, ellipses and arcs as Beziers, polygons, texts as glyph outlines
// (with underline and strike-out bars). Rasters and opaque kinds have none
// (kVecBadArgument). An empty text gives a path of 0 points.
int VecObjectToPath(const ObjectHeader* object, PathRecord* path);
void VecFreePath(PathRecord* path);
// The outline the library keeps for an object of kind 10; null when none.
const PathRecord* VecGetObjectPath(VecDrawing* drawing, const ObjectHeader* object);

int VecPenToLogPen(const PenRecord* pen, LOGPEN* logPen);
int VecBrushToLogBrush(const BrushRecord* brush, LOGBRUSH* logBrush);

// --- Points -----------------------------------------------------------------

void VecCopyPoint(PointRecord* destination, const PointRecord* source);
// Angle in degrees [0, 360) of `point` seen from `centre`, counter-clockwise
// with y up.
double VecPointAngle(const PointRecord* centre, const PointRecord* point);

// --- Growable arrays ----------------------------------------------------------

typedef struct VecArray {
  void* data;
  int32_t count;
  int32_t capacity;
  int32_t elementSize;
  int32_t growStep;
  uint32_t tag;
} VecArray;
int VecArrayInit(VecArray* array, int elementSize, int growStep, uint32_t tag);
void VecArrayFree(VecArray* array);
// Appends a copy of `element`; returns its index, or < 0 on failure.
int VecArrayAppend(VecArray* array, const void* element);
void* VecArrayAt(VecArray* array, int index);  // null when out of range

// --- Buffered output ----------------------------------------------------------

// Called with each full buffer, then with the remainder at close. The result
// is not looked at.
typedef int (*VecFlushCallback)(const uint8_t* buffer, int count, void* context);

typedef struct VecStream {
  uint8_t* buffer;
  int32_t capacity;
  int32_t used;
  VecFlushCallback flush;
  void* context;
} VecStream;
void VecStreamInit(VecStream* stream);
int VecStreamOpen(VecStream* stream, int bufferSize, VecFlushCallback flush, void* context);
int VecStreamWrite(VecStream* stream, const void* bytes, int count);
int VecStreamClose(VecStream* stream);  // flushes the remainder, releases the buffer

#ifdef __cplusplus
}
#endif
