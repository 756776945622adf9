// The byte reader every PCL-side pass uses over an open kernel file: single
// bytes, one byte of push-back, blocks for payloads, and a count of the bytes
// still to come that gives the end-of-stream signal.
//
// The stream reads the file through a window of its own, so a byte costs a
// few instructions. Whoever moves the file position while a stream is open
// (macro runs) must do it with SeekInputStream, never on the file handle.
#pragma once

#include <cstdint>

#include "host/records/Result.h"

// Large enough that the kernel reads it straight from the file, small enough
// for any thread's stack.
enum : int { kInputWindowSize = 16 * 1024 };

struct InputStream {
  int32_t fileHandle;
  int32_t remaining;  // may go negative; macros adjust it
  int32_t size;
  int64_t windowStart;  // file offset of window[0]
  int32_t windowFill;   // valid bytes in window
  int32_t windowPos;    // next byte to read
  uint8_t window[kInputWindowSize];
};

void OpenInputStream(InputStream* stream, int fileHandle);
[[nodiscard]] int RefillInputStream(InputStream* stream, uint8_t* byte);       // ReadByte's slow path
void UnreadByte(InputStream* stream);
[[nodiscard]] int ReadBlock(InputStream* stream, void* buffer, int32_t count);  // 1 or -6
// The next `count` bytes in place when the window holds all of them (they
// stay valid until the stream is next refilled or moved), else null and
// nothing is consumed.
const uint8_t* ReadBlockInPlace(InputStream* stream, int32_t count);
// File offset of the next byte to be read, and a move to another offset.
inline int64_t InputStreamPosition(const InputStream* stream) {
  return stream->windowStart + stream->windowPos;
}
void SeekInputStream(InputStream* stream, int64_t offset);

// 1, or -6 at the end of the stream (the byte is stored all the same when the
// count of remaining bytes ran out).
inline int ReadByte(InputStream* stream, uint8_t* byte) {
  if (stream->windowPos < stream->windowFill) {
    *byte = stream->window[stream->windowPos++];
    return --stream->remaining < 0 ? kEndOfStream : 1;
  }
  return RefillInputStream(stream, byte);
}
// Bytes between the file position and the end of the file (not `remaining`,
// which macros and push-back adjust): what a block read can still deliver.
inline int64_t BytesLeftInFile(const InputStream* stream) {
  const int64_t position = InputStreamPosition(stream);
  return position < stream->size ? stream->size - position : 0;
}
