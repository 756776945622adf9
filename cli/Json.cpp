/*
 * Builds JSON string literals and numbers as text. Both string functions go through the input one
 * code point at a time and pass it to AppendCharacter, which chooses between a short escape, a
 * numeric escape and plain UTF-8. Malformed UTF-8 turns into U+FFFD, whereas an unpaired UTF-16
 * surrogate is kept as a numeric escape.
 */
#include "cli/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

void AppendEscape(std::string* out, unsigned unit) {
  char text[8];
  std::snprintf(text, sizeof(text), "\\u%04x", unit & 0xFFFF);
  *out += text;
}

void AppendUtf8(std::string* out, char32_t c) {
  // U+20AC takes the three-byte branch and becomes E2 82 AC.
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (c >> 18));
    *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// One character into a string literal under construction.
void AppendCharacter(std::string* out, char32_t c) {
  switch (c) {
    case '"': *out += "\\\""; return;
    case '\\': *out += "\\\\"; return;
    case '\n': *out += "\\n"; return;
    case '\r': *out += "\\r"; return;
    case '\t': *out += "\\t"; return;
    default: break;
  }
  if (c < 0x20 || c == 0x7F) {
    AppendEscape(out, c);
  } else {
    AppendUtf8(out, c);
  }
}

// Decodes one UTF-8 sequence at `i`; U+FFFD and one byte for a bad one.
char32_t DecodeUtf8(const std::string& text, size_t* i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(*i);
  int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  // Tested before any continuation byte is read, so a sequence cut off at the end of the text is
  // not read past.
  if (length == 0 || *i + length > text.size()) {
    ++*i;
    return 0xFFFD;
  }
  // The mask strips the length bits from the lead: 0x1F, 0x0F or 0x07 for two, three or four
  // bytes.
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    // Advancing by one byte lets the offending byte be decoded afresh: C3 41 gives U+FFFD and then
    // A.
    if ((byte(*i + k) & 0xC0) != 0x80) {
      ++*i;
      return 0xFFFD;
    }
    c = (c << 6) | (byte(*i + k) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  *i += length;
  // Rejects overlong forms, surrogates and values past Unicode's end. The whole sequence is
  // already consumed, so C0 80 gives one U+FFFD.
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
  return c;
}

}  // namespace

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (size_t i = 0; i < utf8.size();) AppendCharacter(&out, DecodeUtf8(utf8, &i));
  return out + "\"";
}

std::string JsonStringUtf16(const char16_t* text, size_t limit) {
  std::string out = "\"";
  // Stops at a zero unit or after limit units, whichever is first; null text gives an empty
  // literal.
  for (size_t i = 0; text && i < limit && text[i]; ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < limit && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      AppendUtf8(&out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendEscape(&out, unit);
    } else {
      AppendCharacter(&out, unit);
    }
  }
  return out + "\"";
}

std::string JsonNumber(double value) {
  // JSON has no infinity or NaN.
  if (!std::isfinite(value)) return "null";
  char text[32];
  // Writes the shortest digits that read back to the same double, with a point whatever the
  // locale. No terminator is added, hence the end pointer.
  const auto result = std::to_chars(text, text + sizeof(text), value);
  return std::string(text, result.ptr);
}
