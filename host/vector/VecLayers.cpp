// Layers: a drawing's objects are grouped in layers, painted in layer order.
#include <cstring>

#include "host/vector/VecInternal.h"

namespace {

// Private layout of the opaque VecLayerRef, copied in and out with memcpy. The index counts from
// 0, while the layer argument VecTargetLayer takes counts from 1.
struct LayerRefBytes {
  uint32_t magic;
  int32_t index;
  uint8_t unused[8];
};
static_assert(sizeof(LayerRefBytes) == sizeof(VecLayerRef));

void WriteLayerRef(VecLayerRef* reference, int index) {
  if (!reference) return;
  LayerRefBytes bytes{kVecLayerRefMagic, index, {}};
  std::memcpy(reference, &bytes, sizeof(bytes));
}

}  // namespace

// Returns the new layer's index, or kVecNoMemory. Growing may move the array, so a VecLayerData
// pointer or reference held across this call can dangle.
int VecAppendLayer(VecDrawingData* data, const LayerDescription* description) {
  if (data->layerCount == data->layerCapacity) {
    // Capacity runs 4, 8, 16 and so on; the fields change only once the larger block is there.
    const int capacity = data->layerCapacity ? data->layerCapacity * 2 : 4;
    auto* grown = static_cast<VecLayerData*>(
        KernelRealloc(data->layers, sizeof(VecLayerData) * static_cast<size_t>(capacity)));
    if (!grown) return kVecNoMemory;
    data->layers = grown;
    data->layerCapacity = capacity;
  }
  VecLayerData& layer = data->layers[data->layerCount];
  std::memset(&layer, 0, sizeof(layer));
  if (description) {
    layer.description = *description;
    layer.description.name[40] = 0;
  } else {
    const char16_t name[] = u"Layer 1";
    layer.description.size = sizeof(LayerDescription);
    // sizeof(name) includes the terminator: 8 units, 16 bytes.
    std::memcpy(layer.description.name, name, sizeof(name));
    layer.description.visible = 1;
  }
  return data->layerCount++;
}

// A positive layer is a 1-based position: with three layers, 2 gives index 1 and 4 gives
// kVecNotFound. Zero or less means the active layer, else the first, else a new default one.
int VecTargetLayer(VecDrawingData* data, int layer) {
  if (layer > 0) return layer <= data->layerCount ? layer - 1 : kVecNotFound;
  if (data->activeLayer >= 0) return data->activeLayer;
  if (data->layerCount > 0) return 0;
  return VecAppendLayer(data, nullptr);
}

void VecFreeLayers(VecDrawingData* data) {
  for (int l = 0; l < data->layerCount; ++l) {
    VecLayerData& layer = data->layers[l];
    for (int i = 0; i < layer.count; ++i) VecFreeNode(layer.nodes[i]);
    KernelFree(layer.nodes);
  }
  KernelFree(data->layers);
  data->layers = nullptr;
  data->layerCount = data->layerCapacity = 0;
  // An old index would point past the now empty array, and VecTargetLayer returns it unchecked.
  data->activeLayer = -1;
}

// Closes the gaps in place, keeping the order and so the ascending ids the binary search needs: A,
// deleted B, C becomes A, C. During an enumeration it does nothing, since nodes would slide under
// the running index.
void VecCompactLayer(VecDrawingData* data, VecLayerData* layer) {
  if (data->enumerating > 0 || layer->deletedCount == 0) return;
  int kept = 0;
  for (int i = 0; i < layer->count; ++i) {
    if (layer->nodes[i]->deleted) {
      VecFreeNode(layer->nodes[i]);
    } else {
      layer->nodes[kept++] = layer->nodes[i];
    }
  }
  layer->count = kept;
  layer->deletedCount = 0;
}

int VecGetActiveLayer(VecDrawing* drawing, VecLayerRef* layer) {
  const VecDrawingData* data = VecData(drawing);
  if (!data) return kVecBadArgument;
  // No fallback to the first layer here, unlike VecTargetLayer.
  if (data->activeLayer < 0) return kVecNotFound;
  WriteLayerRef(layer, data->activeLayer);
  return kVecOk;
}

int VecAddLayer(VecDrawing* drawing, const LayerDescription* description, VecLayerRef* layer,
                int /*flags*/) {
  VecDrawingData* data = VecData(drawing);
  if (!data || !description) return kVecBadArgument;
  const int index = VecAppendLayer(data, description);
  // A negative index is the error code itself.
  if (index < 0) return index;
  WriteLayerRef(layer, index);
  return kVecOk;
}

int VecSetActiveLayer(VecDrawing* drawing, const VecLayerRef* layer) {
  VecDrawingData* data = VecData(drawing);
  if (!data || !layer) return kVecBadArgument;
  LayerRefBytes bytes;
  std::memcpy(&bytes, layer, sizeof(bytes));
  // The index is checked here because later uses of activeLayer rely on it.
  if (bytes.magic != kVecLayerRefMagic || bytes.index < 0 || bytes.index >= data->layerCount)
    return kVecNotFound;
  data->activeLayer = bytes.index;
  return kVecOk;
}
