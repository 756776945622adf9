// Objects: adding (deep copy in), fetching (deep copy out), replacing and
// deleting by reference.
#include <cstring>

#include "host/vector/VecInternal.h"

namespace {

// A reference carries a layer index and an id but no pointer, so one kept after its object is
// deleted makes the lookup fail instead of reaching a freed record.
struct ObjectRefBytes {
  uint32_t magic;
  int32_t layer;
  uint64_t id;
  uint8_t unused[16];
};
// References are filled and read by memcpy of this struct's whole size, so both types must stay
// equally large: 4 + 4 + 8 + 16 = 32 bytes.
static_assert(sizeof(ObjectRefBytes) == sizeof(VecObjectRef));

// The library's stamp in header bytes 8-19, which creators leave as
// VecInitObject prepared them: which object a handed-out record copies.
struct HeaderStamp {
  uint64_t id;
  int32_t layer;
};
static_assert(sizeof(HeaderStamp) <= sizeof(ObjectHeader::reserved8));

// Must run after the deep copy, because that copy may bring along whatever the caller's header
// held in these bytes.
void Stamp(void* record, uint64_t id, int layer) {
  HeaderStamp stamp{id, layer};
  std::memcpy(static_cast<ObjectHeader*>(record)->reserved8, &stamp, sizeof(stamp));
}

// Binary search, which works only while a layer's nodes stay in ascending id order; anything that
// reorders them breaks every lookup. Id 0 is refused because a header cleared by VecInitObject
// reads as id 0.
VecNode* FindById(VecDrawingData* data, int layerIndex, uint64_t id) {
  if (layerIndex < 0 || layerIndex >= data->layerCount || id == 0) return nullptr;
  const VecLayerData& layer = data->layers[layerIndex];
  int low = 0, high = layer.count - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    VecNode* node = layer.nodes[middle];
    // A deleted node keeps its id and its slot, so the search can still land on it and has to
    // report it as missing.
    if (node->id == id) return node->deleted ? nullptr : node;
    if (node->id < id) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return nullptr;
}

// Checks nothing itself: call it only once VecFindNode has accepted the reference, which proves
// the layer index is in range.
int LayerOfReference(const VecObjectRef* reference) {
  ObjectRefBytes bytes;
  std::memcpy(&bytes, reference, sizeof(bytes));
  return bytes.layer;
}

// Pattern snapshot for the record's brush: -1 none, -2 out of memory.
int PatternFor(VecDrawingData* data, int kind, const void* record) {
  const BrushRecord* brush = VecBrushOf(kind, record);
  if (!brush || brush->style != kBrushPattern) return -1;
  return VecSnapshotPattern(data, brush->hatch);
}

// A deep copy of `record` in a fresh block of `size` bytes, or null.
void* CopyIn(int kind, const void* record, int size, int* result) {
  void* copy = KernelAlloc(size);
  if (!copy) {
    *result = kVecNoMemory;
    return nullptr;
  }
  *result = VecDeepCopyRecord(kind, record, copy, size);
  if (*result != kVecOk) {
    KernelFree(copy);
    return nullptr;
  }
  // Taken from the argument, since a header prepared by VecInitObject has kind 0. Enumeration
  // callbacks are handed this header.
  static_cast<ObjectHeader*>(copy)->kind = kind;
  return copy;
}

// Leaves id and deletion mark alone and does not free the former record; VecUpdateObject releases
// that one first.
void SetNodeRecord(VecNode* node, int kind, void* record, int size, int pattern) {
  node->kind = kind;
  node->record = record;
  node->recordSize = size;
  node->pattern = pattern;
  // Cleared for every kind, so a node that stops being a compound path does not keep pointers into
  // its released record.
  node->path = PathRecord{0, nullptr, nullptr};
  if (kind == kKindCompoundPath) {
    const auto* path = static_cast<const CompoundPathObject*>(record);
    // These arrays still belong to the record. The node only borrows them, and they must not be
    // freed through node->path.
    node->path = PathRecord{path->count, path->points, path->types};
  }
}

}  // namespace

VecNode* VecFindNode(VecDrawingData* data, const VecObjectRef* reference) {
  if (!data || !reference) return nullptr;
  ObjectRefBytes bytes;
  std::memcpy(&bytes, reference, sizeof(bytes));
  // Memory that never held a reference is turned away here, before its layer and id are used.
  if (bytes.magic != kVecObjectRefMagic) return nullptr;
  return FindById(data, bytes.layer, bytes.id);
}

// Works on the shallow copies that VecEnumObjects hands out, since the stamp travels in the
// header. Layer and id are range-checked in FindById, so an unstamped record gives null.
VecNode* VecFindNodeOfRecord(VecDrawingData* data, const ObjectHeader* record) {
  if (!data || !record) return nullptr;
  HeaderStamp stamp;
  std::memcpy(&stamp, record->reserved8, sizeof(stamp));
  return FindById(data, stamp.layer, stamp.id);
}

// The clone keeps the original's id. The node must still have its record, which a deleted node
// lacks.
VecNode* VecCloneNode(const VecNode* node, int* result) {
  auto* copy = static_cast<VecNode*>(KernelAlloc(sizeof(VecNode)));
  if (!copy) {
    *result = kVecNoMemory;
    return nullptr;
  }
  *copy = *node;
  copy->record = CopyIn(node->kind, node->record, node->recordSize, result);
  if (!copy->record) {
    KernelFree(copy);
    return nullptr;
  }
  // The struct assignment left the path pointing at the original's arrays; this points it at the
  // clone's own, which outlive the original.
  SetNodeRecord(copy, node->kind, copy->record, node->recordSize, node->pattern);
  return copy;
}

void VecFreeNode(VecNode* node) {
  if (!node) return;
  // Null after VecDeleteObject, which has already released the record.
  if (node->record) {
    VecReleaseRecordData(node->kind, node->record);
    KernelFree(node->record);
  }
  KernelFree(node);
}

int VecInitObject(void* record) {
  if (!record) return kVecBadArgument;
  std::memset(record, 0, sizeof(ObjectHeader));
  return kVecOk;
}

// On success the drawing owns the pixels and raster->bitmap.data is null; on failure the pointer
// is put back and the caller still owns them. With a big palette the pixels are copied, so the
// pointer stays set even on success. Callers tell the cases apart by that pointer.
int VecAddRasterMovingBits(VecDrawing* drawing, int layer, RasterObject* raster,
                           VecObjectRef* reference) {
  if (!raster) return kVecBadArgument;
  // A palette of 256 entries is copied with the pixels, as VecAddObject does.
  if (raster->bitmap.bigPalette) return VecAddObject(drawing, layer, kKindRaster, raster, reference);
  // The new node is found again through its reference, so one is needed even when the caller wants
  // none.
  VecObjectRef own{};
  if (!reference) reference = &own;
  uint8_t* bits = raster->bitmap.data;
  raster->bitmap.data = nullptr;  // the record is copied without its pixels
  const int result = VecAddObject(drawing, layer, kKindRaster, raster, reference);
  VecNode* node = result == kVecOk ? VecFindNode(VecData(drawing), reference) : nullptr;
  if (!node) {
    raster->bitmap.data = bits;
    return result == kVecOk ? kVecNoMemory : result;
  }
  static_cast<RasterObject*>(node->record)->bitmap.data = bits;
  return kVecOk;
}

int VecAddRasterAgain(VecDrawing* drawing, const VecObjectRef* reference, VecObjectRef* added) {
  VecNode* node = VecFindNode(VecData(drawing), reference);
  if (!node || node->deleted) return kVecNotFound;
  if (node->kind != kKindRaster) return kVecBadArgument;
  auto* first = static_cast<RasterObject*>(node->record);
  RasterObject again = *first;  // the pixels are not copied but moved below
  const int result = VecAddRasterMovingBits(drawing, 0, &again, added);
  // A null pointer here means the pixels now belong to the new record, so the first must let go of
  // them or both would free the same block. If they were copied instead, the first keeps its own.
  if (result == kVecOk && !again.bitmap.data) first->bitmap.data = nullptr;
  return result;
}

// The node is linked into the layer only after every step that can fail, so a failed add never
// leaves a half-built object behind.
int VecAddObject(VecDrawing* drawing, int layer, int kind, const void* record,
                 VecObjectRef* reference) {
  VecDrawingData* data = VecData(drawing);
  const int size = VecRecordSize(kind, record);
  if (!data || !record || size <= 0) return kVecBadArgument;
  const int layerIndex = VecTargetLayer(data, layer);
  if (layerIndex < 0) return layerIndex;
  const int pattern = PatternFor(data, kind, record);
  if (pattern == -2) return kVecNoMemory;

  VecLayerData& target = data->layers[layerIndex];
  // Compaction is tried first and the array grows only if that gave no room. Capacity goes 0, 64,
  // 128 and so on.
  if (target.count == target.capacity) {
    VecCompactLayer(data, &target);
    if (target.count == target.capacity) {
      const int capacity = target.capacity ? target.capacity * 2 : 64;
      auto* grown = static_cast<VecNode**>(
          KernelRealloc(target.nodes, sizeof(VecNode*) * static_cast<size_t>(capacity)));
      // A failed realloc leaves the old array valid, so target.nodes is replaced only after this
      // check.
      if (!grown) return kVecNoMemory;
      target.nodes = grown;
      target.capacity = capacity;
    }
  }
  auto* node = static_cast<VecNode*>(KernelAlloc(sizeof(VecNode)));
  if (!node) return kVecNoMemory;
  int result;
  void* copy = CopyIn(kind, record, size, &result);
  if (!copy) {
    KernelFree(node);
    return result;
  }
  std::memset(node, 0, sizeof(*node));
  // One counter serves all layers. Appending nodes with rising ids gives each layer the order
  // FindById relies on.
  node->id = data->nextId++;
  SetNodeRecord(node, kind, copy, size, pattern);
  Stamp(copy, node->id, layerIndex);
  target.nodes[target.count++] = node;
  if (reference) {
    // Holds the resolved layer index, not the `layer` argument, which VecTargetLayer may have
    // mapped to another.
    ObjectRefBytes bytes{kVecObjectRefMagic, layerIndex, node->id, {}};
    std::memcpy(reference, &bytes, sizeof(bytes));
  }
  return kVecOk;
}

int VecGetObject(VecDrawing* drawing, const VecObjectRef* reference, int kind, void* record) {
  VecNode* node = VecFindNode(VecData(drawing), reference);
  if (!record) return kVecBadArgument;
  if (!node) return kVecNotFound;
  // Checked before anything is written, because the caller's buffer is laid out for the kind it
  // named and must have room for the stored record's size.
  if (kind != node->kind) return kVecBadArgument;
  return VecDeepCopyRecord(kind, node->record, record, node->recordSize);
}

int VecUpdateObject(VecDrawing* drawing, const VecObjectRef* reference, int kind,
                    const void* record) {
  VecDrawingData* data = VecData(drawing);
  VecNode* node = VecFindNode(data, reference);
  const int size = VecRecordSize(kind, record);
  if (!record || size <= 0) return kVecBadArgument;
  if (!node) return kVecNotFound;
  const int pattern = PatternFor(data, kind, record);
  if (pattern == -2) return kVecNoMemory;
  int result;
  // The new copy is complete before the old record is released, so a failure leaves the object
  // unchanged. The id and the place in drawing order stay, so existing references remain good even
  // if the kind changes.
  void* copy = CopyIn(kind, record, size, &result);
  if (!copy) return result;
  VecReleaseRecordData(node->kind, node->record);
  KernelFree(node->record);
  SetNodeRecord(node, kind, copy, size, pattern);
  Stamp(copy, node->id, LayerOfReference(reference));
  return kVecOk;
}

int VecFreeObjectData(int kind, void* record) {
  if (!record) return kVecBadArgument;
  // Frees what the record points to; the record's own memory stays with the caller.
  VecReleaseRecordData(kind, record);
  return kVecOk;
}

int VecDeleteObject(VecDrawing* drawing, const VecObjectRef* reference, int /*flags*/) {
  VecDrawingData* data = VecData(drawing);
  VecNode* node = VecFindNode(data, reference);
  if (!node) return data && reference ? kVecNotFound : kVecBadArgument;
  VecReleaseRecordData(node->kind, node->record);
  KernelFree(node->record);
  // The node stays in its slot as a marker, so the indexes of a running enumeration do not shift.
  node->record = nullptr;
  node->deleted = 1;
  VecLayerData& layer = data->layers[LayerOfReference(reference)];
  ++layer.deletedCount;
  // Compacts when more than 32 nodes and over half the layer are deleted: with 64 nodes at the
  // 33rd deletion, with 200 at the 101st. The node must not be used after this.
  if (layer.deletedCount > 32 && layer.deletedCount * 2 > layer.count) VecCompactLayer(data, &layer);
  return kVecOk;
}

int VecGetObjectExtent(VecDrawing* drawing, const VecObjectRef* reference, PointRecord* first,
                       PointRecord* second, int /*flags*/) {
  VecNode* node = VecFindNode(VecData(drawing), reference);
  if (!first || !second) return kVecBadArgument;
  if (!node) return kVecNotFound;
  // Stays zero where VecRecordExtent writes nothing; the call then still succeeds, with both
  // points at the origin.
  double box[4] = {0, 0, 0, 0};
  VecRecordExtent(node->kind, node->record, box);
  *first = PointRecord{box[0], box[1], 0, 0};
  *second = PointRecord{box[2], box[3], 0, 0};
  return kVecOk;
}

int VecEnumObjects(VecDrawing* drawing, VecEnumCallback callback, void* userData, int /*flags*/) {
  VecDrawingData* data = VecData(drawing);
  if (!data || !callback) return kVecBadArgument;
  // The callback gets a shallow copy: it may change the fields it is handed
  // (writers do) without touching the stored object. Records are at most
  // kVecMaxOpaqueRecord bytes.
  alignas(8) uint8_t scratch[kVecMaxOpaqueRecord];
  int result = kVecOk;
  // Must be matched by the decrement below, so the loops are left by break and never by return.
  ++data->enumerating;
  // Objects added by the callback are visited too; indexes stay valid
  // because layers are not compacted meanwhile.
  for (int l = 0; l < data->layerCount && result == kVecOk; ++l) {
    // Count and node array are read afresh on each pass, because an add from the callback can move
    // the array.
    for (int i = 0; i < data->layers[l].count; ++i) {
      const VecNode* node = data->layers[l].nodes[i];
      if (node->deleted) continue;
      // Arrays the record points to are still the stored object's, so the callback must not free
      // them.
      std::memcpy(scratch, node->record, node->recordSize);
      result = callback(drawing, reinterpret_cast<const ObjectHeader*>(scratch), userData);
      // Ends the inner loop; the outer loop's condition then stops too, and the callback's code
      // becomes the return value.
      if (result != kVecOk) break;
    }
  }
  --data->enumerating;
  return result;
}
