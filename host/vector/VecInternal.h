// Inner data of a drawing: what VecDrawing::impl points to. Everything is
// allocated through the kernel library, so the allocation-failure hook of
// the tests reaches every path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/vector/Vector.h"

// A pattern bitmap copied out of the handle table when an object using it was
// added, so the drawing stays paintable after the creator deletes the handle.
struct VecPatternSnapshot {
  uint32_t handle;
  BitmapRecord bitmap;  // 1-bit, palette[0] background, palette[1] foreground
};

// One object. Deleted objects keep their slot (and id) until the layer is
// compacted, so that lookups by id stay a binary search.
struct VecNode {
  uint64_t id;
  int32_t kind;
  int32_t deleted;
  int32_t pattern;  // index into VecDrawingData::patterns, or -1
  int32_t recordSize;
  void* record;     // deep-owned copy of the object record
  PathRecord path;  // kind 10: view of the record's own arrays
};

struct VecLayerData {
  LayerDescription description;
  VecNode** nodes;
  int32_t count;
  int32_t capacity;
  int32_t deletedCount;
};

struct VecDrawingData {
  uint32_t magic;
  VecLayerData* layers;
  int32_t layerCount;
  int32_t layerCapacity;
  int32_t activeLayer;  // -1 until VecSetActiveLayer
  int32_t enumerating;  // > 0 while VecEnumObjects runs: no compaction then
  uint64_t nextId;
  KernelPalette palette;
  int32_t hasPalette;
  int32_t antialias;
  int32_t viewOffset[2];
  VecPatternSnapshot** patterns;
  int32_t patternCount;
  int32_t patternCapacity;
};

inline constexpr uint32_t kVecDrawingMagic = 0x56445257;  // "WRDV"
inline constexpr uint32_t kVecObjectRefMagic = 0x52424F56;
inline constexpr uint32_t kVecLayerRefMagic = 0x52594C56;
// Objects of kinds the library does not know are kept as opaque records of
// their header's size, clamped to this.
inline constexpr int kVecMaxOpaqueRecord = 4096;

VecDrawingData* VecData(const VecDrawing* drawing);  // null when not initialised
// The box painting maps: the bounds fields when they span an area, else the
// objects' extents. 0 when neither spans an area. box = min x, min y, max x, max y.
int VecGetDrawingBox(const VecDrawing* drawing, double box[4]);

// --- Records (VecRecords.cpp) -----------------------------------------------

// Size of the stored record for `kind`; for kinds without a layout of their
// own, the header's size within [32, kVecMaxOpaqueRecord]. 0: not storable.
int VecRecordSize(int kind, const void* record);
// The pen / brush inside a record of `kind`, or null for kinds without one.
PenRecord* VecPenOf(int kind, void* record);
const PenRecord* VecPenOf(int kind, const void* record);
BrushRecord* VecBrushOf(int kind, void* record);
const BrushRecord* VecBrushOf(int kind, const void* record);
// `destination` (recordSize bytes) receives `source` with everything it points
// to copied; on failure nothing stays allocated. 1, -1 or kVecBadArgument.
int VecDeepCopyRecord(int kind, const void* source, void* destination, int recordSize);
// Releases what a record of `kind` points to and clears the pointers.
void VecReleaseRecordData(int kind, void* record);
// Length of a zero-terminated UTF-16 text (without the terminator).
size_t VecTextLength(const char16_t* text);

// --- Nodes and layers (VecObjects.cpp, VecLayers.cpp) -------------------------

VecNode* VecFindNode(VecDrawingData* data, const VecObjectRef* reference);
// The node an enumerated or fetched record belongs to (by the id stamped into
// its header), or null.
VecNode* VecFindNodeOfRecord(VecDrawingData* data, const ObjectHeader* record);
// A node with a deep copy of the record (same id); null with *result set.
VecNode* VecCloneNode(const VecNode* node, int* result);
void VecFreeNode(VecNode* node);
void VecFreeLayers(VecDrawingData* data);
// Index of the layer new objects go to, creating a default layer when the
// drawing has none; < 0 on failure.
int VecTargetLayer(VecDrawingData* data, int layer);
int VecAppendLayer(VecDrawingData* data, const LayerDescription* description);
void VecCompactLayer(VecDrawingData* data, VecLayerData* layer);

// --- Patterns (VecPatterns.cpp) -------------------------------------------------

// The snapshot index for a brush of style 3: the handle's current bitmap when
// it is alive (sharing an equal snapshot), else the last snapshot taken of
// that handle; -1 when there is none. -2 when out of memory.
int VecSnapshotPattern(VecDrawingData* data, uint32_t handle);
void VecFreePatterns(VecDrawingData* data);
int VecCopyPatterns(VecDrawingData* destination, const VecDrawingData* source);

// --- Geometry (VecExtent.cpp) -----------------------------------------------------

// Bounding box of a stored record; 0 when the object has no extent.
int VecRecordExtent(int kind, const void* record, double box[4]);
