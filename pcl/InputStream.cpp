/*
 * Reads a file through one window, where `windowStart + windowPos` is the true position; the
 * kernel's own file position is set again before each read. ReadByte drains the window and comes
 * here once it is empty. Block reads take buffered bytes first, then go to the file.
 */
#include "pcl/InputStream.h"

#include <cstring>

#include "host/kernel/Kernel.h"

void OpenInputStream(InputStream* stream, int fileHandle) {
  stream->fileHandle = fileHandle;
  int64_t size = KernelSeekFile(fileHandle, 0, kSeekEnd);
  // A failed seek counts as an empty file: `remaining` starts at 0, so the first ReadByte already
  // reports the end.
  if (size < 0) size = 0;
  if (size > INT32_MAX) size = INT32_MAX;  // the count is 32-bit; longer files end there
  stream->size = static_cast<int32_t>(size);
  stream->remaining = stream->size;
  stream->windowStart = 0;
  stream->windowFill = 0;
  stream->windowPos = 0;
  KernelSeekFile(fileHandle, 0, kSeekSet);
}

// With windowStart 100 and windowFill 50, offset 150 only sets windowPos to 50, and the next read
// refills. `remaining` is left to the caller, as macro runs set it themselves.
void SeekInputStream(InputStream* stream, int64_t offset) {
  if (offset < 0) offset = 0;
  if (offset >= stream->windowStart && offset <= stream->windowStart + stream->windowFill) {
    stream->windowPos = static_cast<int32_t>(offset - stream->windowStart);
    return;
  }
  stream->windowStart = offset;
  stream->windowFill = 0;
  stream->windowPos = 0;
}

int RefillInputStream(InputStream* stream, uint8_t* byte) {
  // Taken before the window fields change, since it is computed from them.
  const int64_t next = InputStreamPosition(stream);
  KernelSeekFile(stream->fileHandle, next, kSeekSet);
  const int got = KernelReadFile(stream->fileHandle, stream->window, kInputWindowSize);
  stream->windowStart = next;
  stream->windowPos = 0;
  stream->windowFill = got > 0 ? got : 0;
  if (stream->windowFill == 0) return kEndOfStream;
  // The window now holds data, so this takes the fast path, which also counts the byte.
  return ReadByte(stream, byte);
}

void UnreadByte(InputStream* stream) {
  if (stream->windowPos > 0) {
    --stream->windowPos;
  } else {
    SeekInputStream(stream, InputStreamPosition(stream) - 1);
  }
  ++stream->remaining;
}

int ReadBlock(InputStream* stream, void* buffer, int32_t count) {
  if (count < 0) return kEndOfStream;
  auto* out = static_cast<uint8_t*>(buffer);
  const int32_t buffered = stream->windowFill - stream->windowPos;
  const int32_t fromWindow = count < buffered ? count : buffered;
  std::memcpy(out, stream->window + stream->windowPos, fromWindow);
  stream->windowPos += fromWindow;
  if (fromWindow == count) return 1;
  // The rest straight from the file; the window restarts after it.
  const int64_t next = InputStreamPosition(stream);
  KernelSeekFile(stream->fileHandle, next, kSeekSet);
  const int32_t rest = count - fromWindow;
  const int got = KernelReadFile(stream->fileHandle, out + fromWindow, rest);
  // Moves past only the bytes that arrived, even when the read fell short.
  SeekInputStream(stream, next + (got > 0 ? got : 0));
  return got == rest ? 1 : kEndOfStream;
}

const uint8_t* ReadBlockInPlace(InputStream* stream, int32_t count) {
  if (count < 0 || count > stream->windowFill - stream->windowPos) return nullptr;
  const uint8_t* block = stream->window + stream->windowPos;
  stream->windowPos += count;
  return block;
}
