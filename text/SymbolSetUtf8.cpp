// Symbol set 18N, UTF-8: multi-byte sequences decoded to UTF-16. Each invalid
// sequence (a stray or overlong byte, a surrogate, a sequence cut short)
// gives one U+FFFD; an unfinished sequence at the end of a run can be held
// over to the start of the next.
#include "text/SymbolSetTables.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Bytes in the sequence a lead byte starts; 0 for a byte that starts none.
int SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The second byte's range rules out overlong forms, surrogates and code
// points above U+10FFFF; later bytes are plain continuation bytes.
bool Continues(uint8_t lead, int index, uint8_t byte) {
  if (index == 1) {
    if (lead == 0xE0) return byte >= 0xA0 && byte <= 0xBF;
    if (lead == 0xED) return byte >= 0x80 && byte <= 0x9F;
    if (lead == 0xF0) return byte >= 0x90 && byte <= 0xBF;
    if (lead == 0xF4) return byte >= 0x80 && byte <= 0x8F;
  }
  return byte >= 0x80 && byte <= 0xBF;
}

int32_t Put(uint32_t c, char16_t* out) {
  if (c < 0x10000) {
    out[0] = static_cast<char16_t>(c);
    return 1;
  }
  c -= 0x10000;
  out[0] = static_cast<char16_t>(0xD800 + (c >> 10));
  out[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  return 2;
}

uint32_t Value(const uint8_t* s, int length) {
  static constexpr uint8_t kLeadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  uint32_t c = s[0] & kLeadMask[length];
  for (int i = 1; i < length; ++i) c = (c << 6) | (s[i] & 0x3F);
  return c;
}

}  // namespace

int32_t DecodeUtf8(const uint8_t* bytes, int32_t count, char16_t* out, Utf8Pending* pending) {
  int32_t n = 0;
  uint8_t sequence[4];
  int have = 0, need = 0;
  if (pending && pending->count > 0 && pending->count < 4) {
    have = pending->count;
    for (int i = 0; i < have; ++i) sequence[i] = pending->bytes[i];
    need = SequenceLength(sequence[0]);
  }
  if (pending) pending->count = 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t b = bytes[i];
    if (have > 0) {
      if (Continues(sequence[0], have, b)) {
        sequence[have++] = b;
        if (have == need) {
          n += Put(Value(sequence, need), out + n);
          have = 0;
        }
        continue;
      }
      out[n++] = kReplacement;  // cut short: the byte starts afresh
      have = 0;
    }
    const int length = SequenceLength(b);
    if (length == 1) {
      out[n++] = b < 0x20 || b == 0x7F ? kNoCharacter : b;
    } else if (length == 0) {
      out[n++] = kReplacement;
    } else {
      sequence[0] = b;
      have = 1;
      need = length;
    }
  }
  if (have > 0) {
    if (pending) {
      for (int i = 0; i < have; ++i) pending->bytes[i] = sequence[i];
      pending->count = have;
    } else {
      out[n++] = kReplacement;
    }
  }
  return n;
}
