// Buffered output: bytes gather in a buffer that is handed to the flush
// callback whenever it fills, and once more with the remainder at close.
#include <cstring>

#include "host/vector/VecInternal.h"

namespace {
constexpr int kDefaultBuffer = 2048;
}

// An all-zero stream is a closed one. This has to run before the first VecStreamOpen, which reads
// the buffer pointer to see whether the stream is already open.
void VecStreamInit(VecStream* stream) {
  if (stream) std::memset(stream, 0, sizeof(*stream));
}

int VecStreamOpen(VecStream* stream, int bufferSize, VecFlushCallback flush, void* context) {
  if (!stream || !flush || stream->buffer) return kVecBadArgument;
  const int capacity = bufferSize > 0 ? bufferSize : kDefaultBuffer;
  stream->buffer = static_cast<uint8_t*>(KernelAlloc(capacity));
  if (!stream->buffer) return kVecNoMemory;
  stream->capacity = capacity;
  stream->used = 0;
  stream->flush = flush;
  stream->context = context;
  return kVecOk;
}

int VecStreamWrite(VecStream* stream, const void* bytes, int count) {
  if (!stream || !stream->buffer || count < 0 || (count > 0 && !bytes)) return kVecBadArgument;
  const auto* from = static_cast<const uint8_t*>(bytes);
  // The buffer is never full at the top of the loop, so each pass moves at least one byte. With a
  // capacity of 4, writing 10 bytes to an empty buffer flushes 4 twice and leaves 2.
  while (count > 0) {
    const int room = stream->capacity - stream->used;
    const int n = count < room ? count : room;
    std::memcpy(stream->buffer + stream->used, from, n);
    stream->used += n;
    from += n;
    count -= n;
    if (stream->used == stream->capacity) {
      // The callback gets the stream's own buffer, which is filled again afterwards, so it must be
      // done with the bytes when it returns.
      stream->flush(stream->buffer, stream->used, stream->context);
      stream->used = 0;
    }
  }
  return kVecOk;
}

int VecStreamClose(VecStream* stream) {
  if (!stream || !stream->buffer) return kVecBadArgument;
  if (stream->used > 0) stream->flush(stream->buffer, stream->used, stream->context);
  KernelFree(stream->buffer);
  // Back to the closed state, so the stream can be opened again.
  VecStreamInit(stream);
  return kVecOk;
}
