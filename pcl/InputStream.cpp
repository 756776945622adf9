#include "pcl/InputStream.h"

#include "host/kernel/Kernel.h"

// The kernel's file layer buffers reads, so one call per byte stays cheap.

int OpenInputStream(InputStream* stream, int fileHandle) {
  stream->fileHandle = fileHandle;
  int64_t size = KernelSeekFile(fileHandle, 0, kSeekEnd);
  if (size < 0) size = 0;
  if (size > INT32_MAX) size = INT32_MAX;  // the count is 32-bit; longer files end there
  stream->size = static_cast<int32_t>(size);
  stream->remaining = stream->size;
  KernelSeekFile(fileHandle, 0, kSeekSet);
  return 1;
}

int ReadByte(InputStream* stream, uint8_t* byte) {
  if (KernelReadFile(stream->fileHandle, byte, 1) != 1) return kEndOfStream;
  --stream->remaining;
  return stream->remaining < 0 ? kEndOfStream : 1;
}

void UnreadByte(InputStream* stream) {
  KernelSeekFile(stream->fileHandle, -1, kSeekCur);
  ++stream->remaining;
}

int ReadBlock(InputStream* stream, void* buffer, int32_t count) {
  if (count < 0) return kEndOfStream;
  return KernelReadFile(stream->fileHandle, buffer, count) == count ? 1 : kEndOfStream;
}
