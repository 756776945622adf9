/*
 * Checks EncodeRowMethod2, which packs a raster row into control bytes and data, against bytes
 * worked out by hand and by unpacking its output with Decode. The encoder hands over a buffer that
 * the caller releases with KernelFree. A mixed row of 1000 bytes is checked through Decode and its
 * control bytes alone, and a last test makes the allocation fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/kernel/Kernel.h"
#include "writers/RowEncoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Neighbours always differ (0x00, 0x80, 0x01, 0x81 and so on), so the encoder finds no run in the
// row.
Bytes Distinct(int n) {
  Bytes b;
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(i % 2 ? 0x80 + i / 2 : i / 2));
  return b;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes Slice(const Bytes& b, size_t from, size_t to) {
  return Bytes(b.begin() + from, b.begin() + to);
}

struct Case {
  const char* name;
  Bytes row;
  Bytes encoded;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A control byte c of 0 or more copies the next c + 1 bytes; a negative one repeats the next byte
// 1 - c times. The input must end with a complete group, as lengths are not checked.
Bytes Decode(const Bytes& in) {
  Bytes out;
  for (size_t i = 0; i < in.size();) {
    const int c = static_cast<int8_t>(in[i++]);
    if (c >= 0) {
      out.insert(out.end(), in.begin() + i, in.begin() + i + c + 1);
      i += c + 1;
    } else {
      out.insert(out.end(), 1 - c, in[i++]);
    }
  }
  return out;
}

// Literals and runs hold at most 128 bytes. The 300 zeros split into 128 + 128 + 44, where 0xD5 is
// -43 and repeats 1 + 43 = 44 times; the literal of 129 splits into 127 + 2.
std::vector<Case> Cases() {
  const Bytes d128 = Distinct(128), d129 = Distinct(129);
  return {
      {"Empty", {}, {}},
      {"OneByte", {0x41}, {0x00, 0x41}},
      {"PairThenSingle", {0x41, 0x41, 0x42}, {0xFF, 0x41, 0x00, 0x42}},
      {"LiteralThenRun", {0x41, 0x42, 0x43, 0x43, 0x43}, {0x01, 0x41, 0x42, 0xFE, 0x43}},
      {"LiteralOf128EndsRow", d128, Concat({{0x7F}, d128})},
      {"LiteralOf129Splits", d129,
       Concat({{0x7E}, Slice(d129, 0, 127), {0x01}, Slice(d129, 127, 129)})},
      {"LongRunSplitsAt128", Bytes(300, 0x00), {0x81, 0x00, 0x81, 0x00, 0xD5, 0x00}},
      {"RunOf129", Bytes(129, 0x55), {0x81, 0x55, 0x00, 0x55}},
      {"RunAtEnd", {0x01, 0x02, 0x09, 0x09}, {0x01, 0x01, 0x02, 0xFF, 0x09}},
  };
}

class RowEncoderTable : public ::testing::TestWithParam<Case> {};

TEST_P(RowEncoderTable, EncodesAndDecodesBack) {
  const Case& c = GetParam();
  uint8_t* encoded = nullptr;
  // Starting at -1 shows that an empty row really sets the length to 0.
  int length = -1;
  ASSERT_EQ(EncodeRowMethod2(c.row.data(), static_cast<int>(c.row.size()), &encoded, &length), 1);
  const Bytes got(encoded, encoded + length);
  KernelFree(encoded);
  EXPECT_EQ(got, c.encoded);
  EXPECT_EQ(Decode(got), c.row);
  EXPECT_LE(got.size(), 2 * c.row.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, RowEncoderTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RowEncoder, NeverWritesControlByte128AndRoundTripsMixedRows) {
  Bytes row;
  for (int i = 0; i < 1000; ++i) row.push_back(static_cast<uint8_t>((i / 7) % 3 ? i * 31 : 0xAA));
  uint8_t* encoded = nullptr;
  int length = 0;
  ASSERT_EQ(EncodeRowMethod2(row.data(), static_cast<int>(row.size()), &encoded, &length), 1);
  const Bytes got(encoded, encoded + length);
  KernelFree(encoded);
  EXPECT_EQ(Decode(got), row);
  // Steps from one control byte to the next, since 0x80 is allowed among the data bytes.
  for (size_t i = 0; i < got.size();) {
    ASSERT_NE(got[i], 0x80);
    const int c = static_cast<int8_t>(got[i]);
    i += c >= 0 ? c + 2 : 2;
  }
}

TEST(RowEncoder, ReportsNoMemory) {
  const Bytes row(10, 1);
  // Pointer and length start out neither null nor 0, so the checks below prove that a failure
  // resets them.
  uint8_t* encoded = reinterpret_cast<uint8_t*>(&encoded);
  int length = 7;
  KernelFailAllocationAfter(1);
  EXPECT_EQ(EncodeRowMethod2(row.data(), 10, &encoded, &length), -1);
  KernelFailAllocationAfter(0);
  EXPECT_EQ(encoded, nullptr);
  EXPECT_EQ(length, 0);
}

}  // namespace
