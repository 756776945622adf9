/*
 * Converts text between Windows-1252 bytes and UTF-16 units, one byte to one unit, so the count is
 * the same in both directions. Both directions share one table for bytes 0x80 to 0x9F and take
 * other bytes as equal to their code points. Code page and flags are ignored. A call with capacity
 * 0 returns the count needed; a second call with that much room converts.
 */
#include <cstring>

#include "host/win/Win.h"

namespace {

// Code points of 0x80..0x9F; the five unassigned bytes map to themselves, as
// the Windows conversion does.
const char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Gives -1 for a unit with no byte; 0x20AC sits at index 0 and gives 0x80.
int UnicodeToWindows1252(char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return unit;
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == unit) return 0x80 + i;
  return -1;
}

}  // namespace

char16_t Windows1252ToUnicode(uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
  return byte;
}

int MultiByteToWideChar(uint32_t, uint32_t, const char* bytes, int count, char16_t* out,
                        int outCapacity) {
  if (!bytes) return 0;
  // A negative count means terminated text, and the terminator is converted too: "abc" counts as
  // 4.
  if (count < 0) count = static_cast<int>(std::strlen(bytes)) + 1;
  if (outCapacity == 0) return count;
  if (!out || outCapacity < count) return 0;
  for (int i = 0; i < count; ++i) out[i] = Windows1252ToUnicode(static_cast<uint8_t>(bytes[i]));
  return count;
}

int WideCharToMultiByte(uint32_t, uint32_t, const char16_t* text, int count, char* out,
                        int outCapacity, const char* defaultChar, int* usedDefault) {
  if (!text) return 0;
  if (count < 0) {
    count = 0;
    while (text[count]) ++count;
    ++count;
  }
  // Cleared before the size query returns, so only a real conversion can set it.
  if (usedDefault) *usedDefault = 0;
  if (outCapacity == 0) return count;
  if (!out || outCapacity < count) return 0;
  const char fallback = defaultChar ? *defaultChar : '?';
  for (int i = 0; i < count; ++i) {
    const int byte = UnicodeToWindows1252(text[i]);
    if (byte < 0 && usedDefault) *usedDefault = 1;
    out[i] = byte < 0 ? fallback : static_cast<char>(byte);
  }
  return count;
}

int SetRect(RECT32* rect, int left, int top, int right, int bottom) {
  if (!rect) return 0;
  *rect = {left, top, right, bottom};
  return 1;
}
