// Decoding of PE numbers.
#include <gtest/gtest.h>

#include <string>

#include "hpgl/HpglInternal.h"

namespace {

struct Case {
  std::string chars;  // up to the PE end mark
  int sevenBit;
  int valid;
  int32_t value;
  int32_t used;
};
// Characters print as numbers because most codes here are not readable text. Going through
// unsigned char makes 191 print as 191, not -65, where char is signed.
void PrintTo(const Case& c, std::ostream* os) {
  for (unsigned char ch : c.chars) *os << static_cast<int>(ch) << ' ';
  *os << (c.sevenBit ? "(7-bit)" : "(8-bit)");
}

// Adds the end mark, so a row such as {63, 63} ends without a final character.
std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s.push_back(static_cast<char>(c));
  return s + ";";
}

class DecodeTable : public ::testing::TestWithParam<Case> {};

TEST_P(DecodeTable, GivesValueAndLength) {
  const Case& c = GetParam();
  // The -99 start values show whether the decoder wrote its outputs. The value is compared even
  // for invalid rows, which must give 0, while the length is checked for valid ones only.
  int32_t value = -99, used = -99;
  const auto* chars = reinterpret_cast<const uint8_t*>(c.chars.c_str());
  EXPECT_EQ(DecodeEncodedNumber(chars, c.sevenBit, &value, &used), c.valid);
  EXPECT_EQ(value, c.value);
  if (c.valid) {
    EXPECT_EQ(used, c.used);
  }
}

// In 8-bit mode 63 to 126 are continuation digits 0 to 63, and 191 to 254 final ones. In 7-bit
// mode 63 to 94 continue and 95 to 126 finish, with digits 0 to 31. The sum's lowest bit is the
// sign and the rest the magnitude: 194 is digit 3, odd, so -1.
INSTANTIATE_TEST_SUITE_P(
    EncodedNumbers, DecodeTable,
    ::testing::Values(
        Case{Bytes({191}), 0, 1, 0, 1}, Case{Bytes({192}), 0, 1, 0, 1},
        Case{Bytes({193}), 0, 1, 1, 1}, Case{Bytes({194}), 0, 1, -1, 1},
        Case{Bytes({254}), 0, 1, -31, 1},
        Case{Bytes({64, 191}), 0, 1, 0, 2},    // sum 1: negative zero
        Case{Bytes({63, 192}), 0, 1, 32, 2},   // sum 64
        Case{Bytes({126, 254}), 0, 1, -2047, 2},  // 63 + 63 * 64 = 4095
        Case{Bytes({63, 63}), 0, 0, 0, 0},     // no final character before the end mark
        Case{Bytes({'7'}), 0, 0, 0, 0},
        Case{Bytes({95}), 1, 1, 0, 1}, Case{Bytes({126}), 1, 1, -15, 1},
        Case{Bytes({95}), 0, 0, 0, 0},         // a continuation digit in 8-bit mode
        Case{Bytes({191}), 1, 0, 0, 0},        // beyond the 7-bit digits
        Case{Bytes({64, 96}), 1, 1, -16, 2}));  // 1 + 1 * 32 = 33, odd

// Sums past 32 bits wrap instead of overflowing; the power clamps.
TEST(DecodeEncodedNumber, OverlongNumbersHaveDefinedValues) {
  // Forty continuation digits and one final make 41 characters; the end mark is not counted. The
  // value itself is left unchecked.
  std::string chars(40, static_cast<char>(126));
  chars += static_cast<char>(254);
  chars += ';';
  int32_t value = 0, used = 0;
  EXPECT_EQ(DecodeEncodedNumber(reinterpret_cast<const uint8_t*>(chars.c_str()), 0, &value, &used), 1);
  EXPECT_EQ(used, 41);
  // 94 is the highest 7-bit continuation digit, so 5000 of them carry the power of 32 far past 32
  // bits.
  std::string seven(5000, static_cast<char>(94));
  seven += static_cast<char>(126);
  seven += ';';
  EXPECT_EQ(DecodeEncodedNumber(reinterpret_cast<const uint8_t*>(seven.c_str()), 1, &value, &used), 1);
  EXPECT_EQ(used, 5001);
}

}  // namespace
