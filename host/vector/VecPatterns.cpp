// Pattern bitmaps of brushes, copied into the drawing when an object that uses
// one is added: creators delete their pattern handles once the page is built.
#include <cstring>

#include "host/vector/VecInternal.h"
#include "host/win/Win.h"

namespace {

// The sizes are compared before the bytes, so memcmp runs only when both images have the same
// length. A bitmap without data equals nothing, not even itself.
bool SameBitmap(const BitmapRecord& a, const BitmapRecord& b) {
  return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
         a.imageSize == b.imageSize && a.palette[0] == b.palette[0] &&
         a.palette[1] == b.palette[1] && a.data && b.data &&
         std::memcmp(a.data, b.data, a.imageSize) == 0;
}

// Returns the new index, or -2 when the table cannot grow; the snapshot then still belongs to the
// caller. The table holds pointers, so growing it (8, 16, 32 and so on) does not move the
// snapshots.
int Append(VecDrawingData* data, VecPatternSnapshot* snapshot) {
  if (data->patternCount == data->patternCapacity) {
    const int capacity = data->patternCapacity ? data->patternCapacity * 2 : 8;
    // The result is kept apart until it is checked: after a failure the old table and its count
    // are still valid.
    auto* grown = static_cast<VecPatternSnapshot**>(KernelRealloc(
        data->patterns, sizeof(VecPatternSnapshot*) * static_cast<size_t>(capacity)));
    if (!grown) return -2;
    data->patterns = grown;
    data->patternCapacity = capacity;
  }
  data->patterns[data->patternCount] = snapshot;
  return data->patternCount++;
}

VecPatternSnapshot* Copy(uint32_t handle, const BitmapRecord* bitmap) {
  auto* snapshot = static_cast<VecPatternSnapshot*>(KernelAlloc(sizeof(VecPatternSnapshot)));
  if (!snapshot) return nullptr;
  snapshot->handle = handle;
  if (KernelCopyBitmap(&snapshot->bitmap, bitmap) != 1) {
    // The bitmap copy did not succeed, so only the snapshot's own memory is released, not its
    // bitmap as Free would do.
    KernelFree(snapshot);
    return nullptr;
  }
  return snapshot;
}

void Free(VecPatternSnapshot* snapshot) {
  KernelFreeBitmap(&snapshot->bitmap);
  KernelFree(snapshot);
}

}  // namespace

// Returns the index of the snapshot for the handle, -1 when the handle has no bitmap and was not
// seen before, or -2 when memory runs out.
int VecSnapshotPattern(VecDrawingData* data, uint32_t handle) {
  const BitmapRecord* live = GetPatternBitmap(handle);
  if (!live || !live->data) {
    // The handle is gone: an object re-added after its creator released the
    // pattern keeps the pattern it had.
    for (int i = data->patternCount - 1; i >= 0; --i)
      if (data->patterns[i]->handle == handle) return i;
    return -1;
  }
  // One handle can have several snapshots if its bitmap changed in between. A changed bitmap gets
  // a new entry, so indexes given out earlier keep their picture. The search starts at the newest.
  for (int i = data->patternCount - 1; i >= 0; --i)
    if (data->patterns[i]->handle == handle && SameBitmap(data->patterns[i]->bitmap, *live))
      return i;
  VecPatternSnapshot* snapshot = Copy(handle, live);
  if (!snapshot) return -2;
  const int index = Append(data, snapshot);
  if (index < 0) Free(snapshot);
  return index;
}

void VecFreePatterns(VecDrawingData* data) {
  for (int i = 0; i < data->patternCount; ++i) Free(data->patterns[i]);
  KernelFree(data->patterns);
  data->patterns = nullptr;
  data->patternCount = data->patternCapacity = 0;
}

// Appends in the order of the source, so indexes stay the same when the destination starts empty.
// After a failure the copies made so far stay in the destination, for VecFreePatterns to release.
int VecCopyPatterns(VecDrawingData* destination, const VecDrawingData* source) {
  for (int i = 0; i < source->patternCount; ++i) {
    VecPatternSnapshot* snapshot = Copy(source->patterns[i]->handle, &source->patterns[i]->bitmap);
    if (!snapshot) return kVecNoMemory;
    if (Append(destination, snapshot) < 0) {
      Free(snapshot);
      return kVecNoMemory;
    }
  }
  return kVecOk;
}
