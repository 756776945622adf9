/*
 * Gathers bytes one at a time in a zero-filled block that grows on demand. AppendText opens the
 * buffer itself when it holds no block, so a record emptied by FreeTextBuffer can be filled again,
 * and each growth clears the new tail so that a zero still follows the text.
 */
#include "pcl/TextBuffer.h"

#include <cstring>

#include "host/kernel/Kernel.h"

bool OpenTextBuffer(TextBuffer* buffer) {
  buffer->length = 0;
  buffer->bytes = static_cast<uint8_t*>(KernelAlloc(kTextBufferStep));
  if (!buffer->bytes) {
    buffer->capacity = 0;
    return false;
  }
  std::memset(buffer->bytes, 0, kTextBufferStep);
  buffer->capacity = kTextBufferStep;
  return true;
}

bool AppendText(TextBuffer* buffer, uint8_t byte) {
  if (!buffer->bytes && !OpenTextBuffer(buffer)) return false;
  if (buffer->length >= buffer->capacity - 1) {
    // Grows by half again (at least 255 bytes) so that long texts are not
    // copied over and over.
    const int64_t step = buffer->capacity / 2 > kTextBufferStep ? buffer->capacity / 2 : kTextBufferStep;
    // From 255 the capacity goes to 510, 765 and then 1147. The sum is 64-bit, so the limit test
    // itself cannot overflow.
    if (buffer->capacity + step > INT32_MAX) return false;
    const int32_t capacity = static_cast<int32_t>(buffer->capacity + step);
    void* grown = KernelRealloc(buffer->bytes, static_cast<size_t>(capacity));
    if (!grown) return false;
    buffer->bytes = static_cast<uint8_t*>(grown);
    std::memset(buffer->bytes + buffer->capacity, 0, static_cast<size_t>(capacity - buffer->capacity));
    buffer->capacity = capacity;
  }
  buffer->bytes[buffer->length++] = byte;
  return true;
}

void FreeTextBuffer(TextBuffer* buffer) {
  KernelFree(buffer->bytes);
  buffer->bytes = nullptr;
  buffer->length = 0;
  buffer->capacity = 0;
}
