/*
 * Runs the four row decoders on hand-made and pseudo-random bytes and compares the whole output
 * row. A decoder works in place on a buffer that holds the previous row on entry, which matters
 * for delta rows, where untouched bytes must survive. It returns the number of bytes in the
 * finished row, expected to be the full width even when the data is short or empty. The table
 * covers ordinary and cut-off input at a width of eight bytes, and the later tests cover long
 * offsets and writes beyond the row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raster/RasterDecode.h"

using namespace std::string_literals;

namespace {

struct DecodeCase {
  const char* name;
  int method;
  std::string data;
  std::string seed;      // row on entry (zeros when shorter)
  std::string expected;  // row on exit (zeros beyond)
};

// Zero-fills short strings and cuts long ones at `width`, so seed and expectation can list just
// the bytes that matter.
std::vector<uint8_t> Padded(const std::string& bytes, size_t width) {
  std::vector<uint8_t> row(width, 0);
  for (size_t i = 0; i < bytes.size() && i < width; ++i) row[i] = static_cast<uint8_t>(bytes[i]);
  return row;
}

constexpr int32_t kWidth = 8;

// Delta example: 0x02 has count bits 0 and offset 2, so one byte, 0x99, replaces C; 0x21 means two
// bytes after skipping one, so D stays and 0x55 0x66 replace E and F. Literals are split after
// some escapes because a following letter such as C would be read as another hex digit.
const DecodeCase kCases[] = {
    {"unencoded copies", 0, "\x12\x34"s, "", "\x12\x34"s},
    {"unencoded cut at the row end", 0, "123456789ABC", "", "12345678"},
    {"unencoded empty", 0, "", "", ""},
    {"run length pairs", 1, "\x02\xFF\x00\x0F"s, "", "\xFF\xFF\xFF\x0F"s},
    {"run length odd length gives a zero row", 1, "\x02\xFF\x00"s, "", ""},
    {"run length cut at the row end", 1, "\xFF\xAA\x05\xBB"s, "", "\xAA\xAA\xAA\xAA\xAA\xAA\xAA\xAA"s},
    {"packbits repeat", 2, "\xFE\xAA"s, "", "\xAA\xAA\xAA"s},
    {"packbits literal", 2, "\x02\x01\x02\x03"s, "", "\x01\x02\x03"s},
    {"packbits no-op alone", 2, "\x80"s, "", ""},
    {"packbits no-op between runs", 2, "\x00\x11\x80\xFF\x22"s, "", "\x11\x22\x22"s},
    {"packbits literal past the data", 2, "\x05\x01\x02"s, "", "\x01\x02"s},
    {"packbits repeat without its byte", 2, "\x00\x07\xFE"s, "", "\x07"s},
    {"packbits repeat cut at the row end", 2, "\x81\x33"s, "", "\x33\x33\x33\x33\x33\x33\x33\x33"s},
    {"packbits literal cut at the row end", 2, "\x09" "ABCDEFGHIJ" "\xFF\x01"s, "", "ABCDEFGH"},
    {"delta replaces at the start", 3, "\x20\x12\x34"s, "ABCDEFGH", "\x12\x34" "CDEFGH"s},
    {"delta offset and count", 3, "\x02\x99\x21\x55\x66"s, "ABCDEFGH", "AB\x99" "D\x55\x66GH"s},
    {"delta from a zero seed", 3, "\x00\x7F"s, "", "\x7F"s},
    {"delta empty keeps the seed", 3, "", "ABCDEFGH", "ABCDEFGH"},
    {"delta single byte is no command", 3, "\x20"s, "ABCDEFGH", "ABCDEFGH"},
    {"delta count past the data", 3, "\xE0\x01\x02"s, "ABCDEFGH", "\x01\x02" "CDEFGH"s},
    {"delta count past the row", 3, "\xE6\x01\x02\x03\x04"s, "ABCDEFGH", "ABCDEF\x01\x02"s},
    {"delta offset past the row", 3, "\x1E\x01"s, "ABCDEFGH", "ABCDEFGH"},
    {"delta extended offset ends in the data", 3, "\x1F\xFF\xFF"s, "ABCDEFGH", "ABCDEFGH"},
};

TEST(RasterDecode, TableOfByteStrings) {
  for (const DecodeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> row = Padded(c.seed, kWidth);
    const auto* data = reinterpret_cast<const uint8_t*>(c.data.data());
    const auto length = static_cast<int32_t>(c.data.size());
    // Stays 0 if a case names a method outside the switch, so the width check then fails.
    int32_t valid = 0;
    switch (c.method) {
      case 0: valid = DecodeUnencoded(data, length, row.data(), kWidth); break;
      case 1: valid = DecodeRunLength(data, length, row.data(), kWidth); break;
      case 2: valid = DecodePackBits(data, length, row.data(), kWidth); break;
      case 3: valid = DecodeDeltaRow(data, length, row.data(), kWidth); break;
    }
    EXPECT_EQ(valid, kWidth);
    EXPECT_EQ(row, Padded(c.expected, kWidth));
  }
}

// 0x1F asks for one byte at offset 31, and 31 means more offset follows; 0xFF adds 255 and
// continues, 2 ends it: 31 + 255 + 2 = 288.
TEST(RasterDecode, DeltaExtendedOffsetReachesFarIntoTheRow) {
  std::vector<uint8_t> row(400, 0xEE);
  const std::string data = "\x1F\xFF\x02\x5A"s;
  DecodeDeltaRow(reinterpret_cast<const uint8_t*>(data.data()), 4, row.data(), 400);
  for (int i = 0; i < 400; ++i) ASSERT_EQ(row[i], i == 288 ? 0x5A : 0xEE) << i;
}

// Each decoder writes exactly the row it is given, however hostile the data:
// a row one byte short of a guard shows any overrun.
TEST(RasterDecode, HostileDataNeverWritesPastTheRow) {
  std::vector<uint8_t> noise(4096);
  // A fixed seed gives the same noise on every run, so a failure can be repeated.
  uint32_t seed = 12345;
  for (auto& b : noise) {
    seed = seed * 1103515245 + 12345;
    b = static_cast<uint8_t>(seed >> 16);
  }
  for (int method = 0; method < 4; ++method) {
    for (int32_t width : {0, 1, 4, 31, 300}) {
      for (int32_t length : {0, 1, 2, 3, 17, 4096}) {
        // Sixteen guard bytes follow the row, so even width 0 has a valid buffer, and the decoder
        // is told only `width`.
        std::vector<uint8_t> row(width + 16, 0xC5);
        const int32_t n = (method == 0 ? DecodeUnencoded
                           : method == 1 ? DecodeRunLength
                           : method == 2 ? DecodePackBits
                                         : DecodeDeltaRow)(noise.data(), length, row.data(), width);
        EXPECT_EQ(n, width);
        for (int i = width; i < width + 16; ++i)
          ASSERT_EQ(row[i], 0xC5) << "method " << method << " width " << width << " length " << length;
      }
    }
  }
}

}  // namespace
