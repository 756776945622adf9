/*
 * Checks a block's length against the bytes left before allocating, and hands over only a filled
 * buffer.
 */
#include "host/kernel/Kernel.h"
#include "pcl/InputStream.h"
#include "text/SoftFonts.h"

int ReadPayload(InputStream* stream, int32_t length, uint8_t** data) {
  *data = nullptr;
  if (length <= 0) return 1;
  int64_t position = InputStreamPosition(stream);
  if (position < 0 || length > stream->size - position) {
    SeekInputStream(stream, stream->size);  // where a short read would leave it
    return kEndOfStream;
  }
  auto* buffer = static_cast<uint8_t*>(KernelAlloc(static_cast<size_t>(length)));
  if (!buffer) return kNoMemory;
  int result = ReadBlock(stream, buffer, length);
  // *data is still null, so a failed read leaves the caller nothing to free.
  if (result != 1) {
    KernelFree(buffer);
    return result;
  }
  *data = buffer;
  return 1;
}
