#include "raster/RasterDecode.h"

#include <algorithm>
#include <cstring>

int32_t DecodeUnencoded(const uint8_t* data, int32_t length, uint8_t* row, int32_t width) {
  const int32_t n = std::min(length, width);
  if (n > 0) std::memcpy(row, data, n);
  return width;
}

// Pairs of (repeat count - 1, byte). An odd length is not a valid stream.
int32_t DecodeRunLength(const uint8_t* data, int32_t length, uint8_t* row, int32_t width) {
  if (length % 2 != 0) return width;
  int32_t out = 0;
  for (int32_t in = 0; in + 1 < length && out < width; in += 2) {
    const int32_t run = std::min(data[in] + 1, width - out);
    std::memset(row + out, data[in + 1], run);
    out += run;
  }
  return width;
}

// Control byte n: 0-127 copy n + 1 literal bytes, 129-255 repeat the next
// byte 257 - n times, 128 no operation.
int32_t DecodePackBits(const uint8_t* data, int32_t length, uint8_t* row, int32_t width) {
  int32_t in = 0, out = 0;
  while (in < length && out < width) {
    const int32_t control = data[in++];
    if (control < 128) {
      const int32_t n = std::min({control + 1, length - in, width - out});
      std::memcpy(row + out, data + in, n);
      out += n;
      in += control + 1;
    } else if (control > 128) {
      if (in >= length) break;
      const int32_t n = std::min(257 - control, width - out);
      std::memset(row + out, data[in++], n);
      out += n;
    }
  }
  return width;
}

// Commands: bits 7-5 = replacement bytes - 1, bits 4-0 = offset from the
// current position; offset 31 continues in further bytes while they are 255.
int32_t DecodeDeltaRow(const uint8_t* data, int32_t length, uint8_t* row, int32_t width) {
  int32_t in = 0;
  int64_t p = 0;
  while (length - in > 1 && p < width) {
    const uint8_t command = data[in++];
    int32_t count = (command >> 5) + 1;
    const int32_t offset = command & 0x1F;
    p += offset;
    if (offset == 31) {
      for (;;) {
        if (in >= length) return width;
        const uint8_t more = data[in++];
        p += more;
        if (more != 255) break;
      }
    }
    for (; count > 0 && in < length && p < width; --count) row[p++] = data[in++];
  }
  return width;
}

// Commands: bit 7 clear, bits 6-3 offset and 2-0 count - 1 literal bytes; bit
// 7 set, bits 6-5 offset and 4-0 count - 2 repeats of one byte. A field at
// its largest continues in further bytes while they are 255.
int32_t DecodeReplacementDelta(const uint8_t* data, int32_t length, uint8_t* row,
                               int32_t width) {
  int32_t in = 0;
  int64_t p = 0;
  const auto extend = [&](int64_t* value, int32_t largest) {
    if (*value != largest) return true;
    for (;;) {
      if (in >= length) return false;
      const uint8_t more = data[in++];
      *value += more;
      if (more != 255) return true;
    }
  };
  while (in < length && p < width) {
    const uint8_t command = data[in++];
    const bool run = command & 0x80;
    int64_t offset = run ? (command >> 5) & 3 : (command >> 3) & 15;
    int64_t count = run ? command & 31 : command & 7;
    if (!extend(&offset, run ? 3 : 15) || !extend(&count, run ? 31 : 7)) break;
    count += run ? 2 : 1;
    p += offset;
    if (run) {
      if (in >= length) break;
      const uint8_t value = data[in++];
      for (; count > 0 && p < width; --count) row[p++] = value;
    } else {
      for (; count > 0 && in < length; --count, ++in)
        if (p < width) row[p++] = data[in];
    }
  }
  return width;
}
