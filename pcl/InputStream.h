// The byte reader every PCL-side pass uses over an open kernel file: single
// bytes, one byte of push-back, blocks for payloads, and a count of the bytes
// still to come that gives the end-of-stream signal.
#pragma once

#include <cstdint>

enum : int { kEndOfStream = -6 };

struct InputStream {
  int32_t fileHandle;
  int32_t remaining;  // may go negative; macros adjust it
  int32_t size;
};

int OpenInputStream(InputStream* stream, int fileHandle);        // 1
int ReadByte(InputStream* stream, uint8_t* byte);                // 1 or -6
void UnreadByte(InputStream* stream);
int ReadBlock(InputStream* stream, void* buffer, int32_t count);  // 1 or -6
