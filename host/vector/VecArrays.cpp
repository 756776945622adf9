// Growable arrays of fixed-size elements.
#include <cstring>

#include "host/vector/VecInternal.h"

// Elements are copied by value into one contiguous block that grows by a fixed step when it is
// full. Init records the element size from which append and lookup work out byte offsets, so it
// has to run first. It releases nothing, so an array already in use goes through VecArrayFree
// before it is initialised again.
int VecArrayInit(VecArray* array, int elementSize, int growStep, uint32_t tag) {
  if (!array || elementSize <= 0) return kVecBadArgument;
  array->data = nullptr;
  array->count = 0;
  array->capacity = 0;
  array->elementSize = elementSize;
  array->growStep = growStep > 0 ? growStep : 16;
  array->tag = tag;
  return kVecOk;
}

void VecArrayFree(VecArray* array) {
  if (!array) return;
  KernelFree(array->data);
  array->data = nullptr;
  array->count = array->capacity = 0;
}

int VecArrayAppend(VecArray* array, const void* element) {
  if (!array || !element || array->elementSize <= 0) return kVecBadArgument;
  if (array->count == array->capacity) {
    // Worked out in 64 bits so that neither the sum nor the product can wrap before the range
    // check.
    const int64_t capacity = static_cast<int64_t>(array->capacity) + array->growStep;
    const int64_t bytes = capacity * array->elementSize;
    if (capacity > INT32_MAX || bytes > INT32_MAX) return kVecNoMemory;
    void* grown = KernelRealloc(array->data, static_cast<size_t>(bytes));
    if (!grown) return kVecNoMemory;
    // The fields change only once the new block is in hand, so a failed append leaves them as they
    // were.
    array->data = grown;
    array->capacity = static_cast<int32_t>(capacity);
  }
  std::memcpy(static_cast<uint8_t*>(array->data) +
                  static_cast<size_t>(array->count) * array->elementSize,
              element, array->elementSize);
  return array->count++;
}

// The pointer is good only until the next append, which may move the block.
void* VecArrayAt(VecArray* array, int index) {
  if (!array || !array->data || index < 0 || index >= array->count) return nullptr;
  return static_cast<uint8_t*>(array->data) + static_cast<size_t>(index) * array->elementSize;
}
