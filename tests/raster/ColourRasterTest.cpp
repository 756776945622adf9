#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RasterFixture.h"
#include "TempFile.h"
#include "pcl/InputStream.h"

using namespace std::string_literals;

namespace {

// ESC * v 6 W with direct-by-pixel RGB, 8 bits per primary, read from a stream.
struct ColourRasterTest : ::testing::Test, RasterFixture {
  std::unique_ptr<TempFile> file;
  InputStream stream{};
  int handle = -1;

  int Configure(const std::string& data, const std::string& after = "") {
    file = std::make_unique<TempFile>(data + after);
    handle = KernelOpenFile(file->path().c_str(), kOpenBinary, 0);
    EXPECT_GE(handle, 0);
    OpenInputStream(&stream, handle);
    Params({{'w', double(data.size())}});
    return PatternControlCommand(state, &stream);
  }
  ~ColourRasterTest() override {
    if (handle >= 0) KernelCloseFile(handle);
  }
  void SetUp() override {
    state->raster.rasterWidth = 16;
    state->raster.rasterResolution = 300;
  }
};

const std::string kRgb = "\x00\x03\x00\x08\x08\x08"s;

TEST_F(ColourRasterTest, ConfigurationDataIsConsumed) {
  ASSERT_EQ(Configure(kRgb, "T"), 1);
  EXPECT_EQ(state->raster.pixelBytes, 3);
  uint8_t next = 0;
  ASSERT_EQ(ReadByte(&stream, &next), 1);
  EXPECT_EQ(next, 'T');
  // Counts the model cannot take leave it as it was; black and white
  // indexed rows are 1-bit rows again.
  ASSERT_EQ(Configure("\x00\x01\x03\x08\x08\x08"s), 1);
  EXPECT_EQ(state->raster.pixelBytes, 3);
  ASSERT_EQ(Configure("\x00\x00\x01\x08\x08\x08"s), 1);
  EXPECT_EQ(state->raster.pixelBytes, 0);
  // Data cut short by the end of the stream.
  file = std::make_unique<TempFile>("\x00\x03"s);
  KernelCloseFile(handle);
  handle = KernelOpenFile(file->path().c_str(), kOpenBinary, 0);
  OpenInputStream(&stream, handle);
  Params({{'w', 6}});
  EXPECT_EQ(PatternControlCommand(state, &stream), kEndOfStream);
}

TEST_F(ColourRasterTest, RgbRowsKeepTheirColours) {
  ASSERT_EQ(Configure(kRgb), 1);
  // Pixels 0-7 black, 8-15 white, kept as 24-bit rows (B, G, R).
  std::string row;
  for (int x = 0; x < 16; ++x) row += x < 8 ? "\x00\x00\x00"s : "\xFF\xFF\xFF"s;
  ASSERT_EQ(Transfer(row), 1);
  ASSERT_GE(Stride(), 48);
  EXPECT_EQ(Row(0)[0], 0x00);
  EXPECT_EQ(Row(0)[24], 0xFF);
  // Delta rows seed from the previous RGB row: pixel 0 turns red, the
  // white half stays white.
  ASSERT_EQ(Method(3), 1);
  ASSERT_EQ(Transfer("\x40\xFF\x00\x00"s), 1);
  const auto next = Row(1);
  EXPECT_EQ(next[0], 0x00);
  EXPECT_EQ(next[1], 0x00);
  EXPECT_EQ(next[2], 0xFF);
  EXPECT_EQ(next[3], 0x00);
  for (int i = 24; i < 48; ++i) EXPECT_EQ(next[i], 0xFF) << i;
}

TEST_F(ColourRasterTest, PrinterResetReturnsToOneBitRows) {
  ASSERT_EQ(Configure(kRgb), 1);
  ASSERT_EQ(PrinterReset(state, nullptr), 1);
  EXPECT_EQ(state->raster.pixelBytes, 0);
}

}  // namespace
