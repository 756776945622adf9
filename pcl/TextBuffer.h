// A growable, always zero-terminated byte buffer for the text the main loop
// gathers (PJL lines, PCL text runs, HP-GL/2 instructions).
#pragma once

#include <cstdint>

struct TextBuffer {
  uint8_t* bytes;
  int32_t length;
  int32_t capacity;
};

enum : int32_t { kTextBufferStep = 255 };

// Allocates the first 255 zeroed bytes; false when out of memory.
bool OpenTextBuffer(TextBuffer* buffer);
// Grows (zero-filled) whenever the length reaches capacity - 1, so a zero
// byte always follows the text. False when out of memory.
bool AppendText(TextBuffer* buffer, uint8_t byte);
void FreeTextBuffer(TextBuffer* buffer);
