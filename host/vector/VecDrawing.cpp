// Drawings: life cycle, copies, bounds, palette, render size and view.
#include <cmath>
#include <cstring>

#include "host/vector/VecInternal.h"

// Keeps a drawing's content in a private block behind `impl`, while its bounds, view and flags
// stay in the public struct. Calls reach the block through a check of its magic value, so a
// drawing has to be initialised before anything else is done with it. Copy and move allocate what
// they need before they release the destination's old content. Sizing starts from the stored
// bounds and falls back to the extent of the objects that are not deleted.
VecDrawingData* VecData(const VecDrawing* drawing) {
  if (!drawing || !drawing->impl) return nullptr;
  auto* data = static_cast<VecDrawingData*>(drawing->impl);
  return data->magic == kVecDrawingMagic ? data : nullptr;
}

namespace {

VecDrawingData* NewData() {
  auto* data = static_cast<VecDrawingData*>(KernelAlloc(sizeof(VecDrawingData)));
  if (!data) return nullptr;
  std::memset(data, 0, sizeof(*data));
  data->magic = kVecDrawingMagic;
  // Zero would name the first layer, so having no active layer needs a value of its own.
  data->activeLayer = -1;
  data->nextId = 1;
  data->antialias = 1;
  return data;
}

void FreeData(VecDrawingData* data) {
  if (!data) return;
  // Layers and patterns are reached through the block, so they go before it does.
  VecFreeLayers(data);
  VecFreePatterns(data);
  data->magic = 0;
  KernelFree(data);
}

// Copies layers and objects of `source` into the empty `destination`.
int CopyContent(VecDrawingData* destination, const VecDrawingData* source) {
  for (int l = 0; l < source->layerCount; ++l) {
    const VecLayerData& from = source->layers[l];
    const int index = VecAppendLayer(destination, &from.description);
    // A failure returns with the destination partly filled; the caller frees it as a whole.
    if (index < 0) return index;
    VecLayerData& to = destination->layers[index];
    // Only live objects get a slot: 5 nodes of which 2 are deleted make a table of 3. The loop
    // below appends without a capacity check, so deletedCount has to agree with the nodes' deleted
    // flags.
    if (from.count - from.deletedCount > 0) {
      to.nodes = static_cast<VecNode**>(
          KernelAlloc(sizeof(VecNode*) * static_cast<size_t>(from.count - from.deletedCount)));
      if (!to.nodes) return kVecNoMemory;
      to.capacity = from.count - from.deletedCount;
    }
    for (int i = 0; i < from.count; ++i) {
      if (from.nodes[i]->deleted) continue;
      int r;
      VecNode* copy = VecCloneNode(from.nodes[i], &r);
      if (!copy) return r;
      // The count rises only after a successful clone, so it covers filled slots alone if a later
      // clone fails.
      to.nodes[to.count++] = copy;
    }
  }
  return kVecOk;
}

void Include(double box[4], const double other[4], bool* any) {
  // The first box is taken whole, so the caller's starting values never enter the union. After
  // that {2, 3, 5, 6} and {4, 1, 9, 5} give {2, 1, 9, 6}.
  if (!*any) {
    std::memcpy(box, other, sizeof(double) * 4);
    *any = true;
    return;
  }
  box[0] = std::fmin(box[0], other[0]);
  box[1] = std::fmin(box[1], other[1]);
  box[2] = std::fmax(box[2], other[2]);
  box[3] = std::fmax(box[3], other[3]);
}

// Union of the extents of every object; false when there is none.
bool ContentExtent(const VecDrawingData* data, double box[4]) {
  bool any = false;
  for (int l = 0; l < data->layerCount; ++l) {
    const VecLayerData& layer = data->layers[l];
    for (int i = 0; i < layer.count; ++i) {
      const VecNode* node = layer.nodes[i];
      double one[4];
      if (!node->deleted && VecRecordExtent(node->kind, node->record, one)) Include(box, one, &any);
    }
  }
  // When nothing was found the box is left untouched, and VecSetDrawingBounds relies on that for
  // its zero default.
  return any;
}

}  // namespace

int VecInitDrawing(VecDrawing* drawing) {
  if (!drawing) return kVecBadArgument;
  // The creator sets the flags word before initialising; it survives.
  const int32_t flags = drawing->flags;
  // This overwrites `impl` without releasing it, so a drawing that already holds content goes
  // through VecFreeDrawing first.
  std::memset(drawing, 0, sizeof(VecDrawing));
  drawing->flags = flags;
  drawing->impl = NewData();
  return drawing->impl ? kVecOk : kVecNoMemory;
}

int VecFreeDrawing(VecDrawing* drawing) {
  if (!drawing) return kVecBadArgument;
  FreeData(VecData(drawing));
  // With `impl` null, a second call finds nothing to free and still returns kVecOk.
  drawing->impl = nullptr;
  return kVecOk;
}

int VecCopyDrawing(VecDrawing* destination, const VecDrawing* source, int /*flags*/) {
  VecDrawingData* to = VecData(destination);
  const VecDrawingData* from = VecData(source);
  if (!to || !from) return kVecBadArgument;
  if (to == from) return kVecOk;
  // Build the copy aside so that a failure leaves the destination as it was.
  VecDrawingData* fresh = NewData();
  if (!fresh) return kVecNoMemory;
  int r = VecCopyPatterns(fresh, from);
  if (r == kVecOk) r = CopyContent(fresh, from);
  if (r != kVecOk) {
    FreeData(fresh);
    return r;
  }
  // The index still fits because every layer was copied in order, even those left without objects.
  fresh->activeLayer = from->activeLayer;
  fresh->nextId = from->nextId;
  fresh->palette = from->palette;
  fresh->hasPalette = from->hasPalette;
  fresh->antialias = from->antialias;
  std::memcpy(fresh->viewOffset, from->viewOffset, sizeof(fresh->viewOffset));
  // The old content goes only now that nothing further can fail. The destination keeps its own
  // flags word, unlike in a move.
  FreeData(to);
  destination->impl = fresh;
  destination->view = source->view;
  destination->boundsMin = source->boundsMin;
  destination->boundsMax = source->boundsMax;
  return kVecOk;
}

int VecMoveDrawing(VecDrawing* destination, VecDrawing* source) {
  if (!destination || !VecData(source) || destination == source) return kVecBadArgument;
  // Allocated before anything is released, so running out of memory leaves both drawings intact.
  VecDrawingData* fresh = NewData();
  if (!fresh) return kVecNoMemory;
  FreeData(VecData(destination));
  std::memcpy(destination, source, sizeof(VecDrawing));
  // The destination now owns the old block. The source gets the empty one and so stays an
  // initialised drawing, with its public fields unchanged.
  source->impl = fresh;
  return kVecOk;
}

int VecSetDrawingBounds(VecDrawing* drawing, const PointRecord* minimum,
                        const PointRecord* maximum) {
  const VecDrawingData* data = VecData(drawing);
  if (!data) return kVecBadArgument;
  double box[4] = {0, 0, 0, 0};
  // Objects are measured only when a corner is missing. If there are none, the missing corner
  // becomes 0, 0.
  if (!minimum || !maximum) ContentExtent(data, box);
  if (minimum) {
    drawing->boundsMin = *minimum;
  } else {
    drawing->boundsMin = PointRecord{box[0], box[1], 0, 0};
  }
  if (maximum) {
    drawing->boundsMax = *maximum;
  } else {
    drawing->boundsMax = PointRecord{box[2], box[3], 0, 0};
  }
  return kVecOk;
}

int VecSetDrawingPalette(VecDrawing* drawing, const KernelPalette* palette) {
  VecDrawingData* data = VecData(drawing);
  if (!data || !palette) return kVecBadArgument;
  data->palette = *palette;
  data->hasPalette = 1;
  return kVecOk;
}

const KernelPalette* VecGetDrawingPalette(const VecDrawing* drawing) {
  const VecDrawingData* data = VecData(drawing);
  // The pointer leads into the drawing's own block, so it ends with that block when the drawing is
  // freed or becomes the destination of a copy or move.
  return data && data->hasPalette ? &data->palette : nullptr;
}

int VecGetDrawingBox(const VecDrawing* drawing, double box[4]) {
  const VecDrawingData* data = VecData(drawing);
  if (!data) return 0;
  box[0] = drawing->boundsMin.x;
  box[1] = drawing->boundsMin.y;
  box[2] = drawing->boundsMax.x;
  box[3] = drawing->boundsMax.y;
  // Bounds are stored unchecked, so they are judged here: finite and with a positive width and
  // height. Bounds left at zero after initialising fail this and lead to the objects' extent.
  const bool usable = std::isfinite(box[0]) && std::isfinite(box[1]) && std::isfinite(box[2]) &&
                      std::isfinite(box[3]) && box[2] > box[0] && box[3] > box[1];
  if (usable) return 1;
  // Testing the differences also catches finite corners too far apart: -1e308 to 1e308 overflows
  // to infinity. On a 0 result the box may still have been overwritten.
  return ContentExtent(data, box) && box[2] > box[0] && box[3] > box[1] &&
         std::isfinite(box[2] - box[0]) && std::isfinite(box[3] - box[1]);
}

int VecGetRenderSize(VecDrawing* drawing, int /*mode*/, int* width, int* height) {
  if (!VecData(drawing) || !width || !height) return kVecBadArgument;
  double box[4];
  // Without usable hints or a usable box the hints stay as they came, and the result is still
  // kVecOk.
  if (*width <= 0 || *height <= 0 || !VecGetDrawingBox(drawing, box)) return kVecOk;
  const double w = box[2] - box[0], h = box[3] - box[1];
  // The smaller ratio fits both sides and keeps the proportions: a 200 x 100 box with hints 300 x
  // 300 scales by 1.5 to 300 x 150. A 1000 x 1 box with hints 100 x 100 gives a height of 0.1,
  // which rounds to 0 and is raised to 1.
  const double scale = std::fmin(*width / w, *height / h);
  // Never larger than the hints, never smaller than one pixel.
  const int fitW = static_cast<int>(std::lround(std::fmin(w * scale, *width)));
  const int fitH = static_cast<int>(std::lround(std::fmin(h * scale, *height)));
  *width = fitW < 1 ? 1 : fitW;
  *height = fitH < 1 ? 1 : fitH;
  return kVecOk;
}

int VecSetViewOffset(VecDrawing* drawing, const int32_t offset[2]) {
  VecDrawingData* data = VecData(drawing);
  if (!data || !offset) return kVecBadArgument;
  data->viewOffset[0] = offset[0];
  data->viewOffset[1] = offset[1];
  return kVecOk;
}

// The view follows the bounds at paint time, so there is nothing to refresh.
int VecUpdateView(VecDrawing* drawing, int /*flags*/) {
  return VecData(drawing) ? kVecOk : kVecBadArgument;
}

int VecResetView(VecDrawing* drawing, int /*flags*/) {
  VecDrawingData* data = VecData(drawing);
  if (!data) return kVecBadArgument;
  // Only the offset is cleared; the public view and the bounds keep their values.
  data->viewOffset[0] = data->viewOffset[1] = 0;
  return kVecOk;
}

void VecSetAntialias(VecDrawing* drawing, int on) {
  // Any nonzero value is stored as 1, and an invalid drawing is passed over silently.
  if (VecDrawingData* data = VecData(drawing)) data->antialias = on ? 1 : 0;
}

int VecQueryDrawing(VecDrawing* drawing, int32_t record[7]) {
  return VecData(drawing) && record ? kVecOk : kVecBadArgument;
}
