/*
 * Checks the way of a user pattern from downloaded bytes to a brush. Pattern builds the data and
 * Download puts it in a file, opens that as the input stream and runs the command, which reads as
 * many bytes as its w value says. Brush then asks for the brush of an id, whose bitmap the caller
 * must delete. The last test sends a whole job through the loader and looks at the rendered pixels
 * instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "FilterCalls.h"
#include "RasterFixture.h"
#include "TempFile.h"
#include "host/win/Win.h"
#include "pcl/InputStream.h"
#include "raster/AreaFill.h"

using namespace std::string_literals;

namespace {

// Pattern data: format, continuation, encoding, reserved, height, width (16-bit
// big-endian), then rows of whole bytes.
std::string Pattern(int format, int width, int height, const std::string& rows) {
  // Built from a list of chars, because the zero bytes in it would end a plain C string.
  std::string header = {char(format), 0, 1, 0, char(height >> 8), char(height), char(width >> 8),
                        char(width)};
  // Two more 16-bit values, 0x012C = 300 each, make this header 12 bytes long instead of 8.
  if (format == 20) header += "\x01\x2C\x01\x2C"s;  // 300 x 300 dpi
  return header + rows;
}

struct UserPatternTest : ::testing::Test, RasterFixture {
  std::unique_ptr<TempFile> file;
  InputStream stream{};
  int handle = -1;

  // The previous handle is closed before its file is replaced. The new one stays open after the
  // call, because the stream reads through it while the command runs.
  void Open(const std::string& bytes) {
    Close();
    file = std::make_unique<TempFile>(bytes);
    handle = KernelOpenFile(file->path().c_str(), kOpenBinary, 0);
    ASSERT_GE(handle, 0);
    OpenInputStream(&stream, handle);
  }
  void Close() {
    if (handle >= 0) KernelCloseFile(handle);
    // Resetting to -1 makes a second Close do nothing, as when Open and later the destructor both
    // call it.
    handle = -1;
  }
  // The body runs before the members are destroyed, so the handle is closed while the TempFile
  // still exists.
  ~UserPatternTest() override { Close(); }

  // ESC * c # G # W followed by the pattern bytes.
  int Download(int id, const std::string& data) {
    Open(data);
    Params({{'g', double(id)}, {'w', double(data.size())}});
    return RectangleCommand(state, &stream);
  }
  // brush holds kind, colour and handle, in that order. Returns null when the brush is not a
  // pattern, so a caller can tell that no bitmap was made.
  const BitmapRecord* Brush(int id, uint32_t brush[3]) {
    EXPECT_EQ(MakeUserPatternBrush(state, id, brush), 1);
    return brush[0] == kBrushPattern ? GetPatternBitmap(brush[2]) : nullptr;
  }
};

TEST_F(UserPatternTest, DownloadedPatternBecomesABitmapBrushTopRowFirst) {
  // 12 x 3: rows of two bytes, not whole 32-bit words.
  ASSERT_EQ(Download(7, Pattern(0, 12, 3, "\x80\x10" "\x00\x00" "\xFF\xF0"s)), 1);
  // The odd start colour shows that the call sets it to 0.
  uint32_t brush[3] = {0, 0x123456, 0};
  const BitmapRecord* bmp = Brush(7, brush);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(brush[1], 0u);
  ASSERT_EQ(bmp->width, 12);
  ASSERT_EQ(bmp->height, 3);
  for (int x = 0; x < 12; ++x) {
    // A set bit is black, the highest bit leftmost: 0x80 is pixel 0, and 0x10 in the second byte
    // is pixel 8 + 3 = 11.
    EXPECT_EQ(KernelGetPixel(bmp, x, 0), x == 0 || x == 11 ? 0u : 0xFFFFFFu) << x;
    EXPECT_EQ(KernelGetPixel(bmp, x, 1), 0xFFFFFFu) << x;
    EXPECT_EQ(KernelGetPixel(bmp, x, 2), 0u) << x;
  }
  DeleteObject(brush[2]);
}

TEST_F(UserPatternTest, ResolutionFormatHasALongerHeader) {
  state->raster.rasterResolution = 75;
  ASSERT_EQ(Download(1, Pattern(20, 8, 1, "\x81"s)), 1);
  uint32_t brush[3] = {};
  const BitmapRecord* bmp = Brush(1, brush);
  ASSERT_NE(bmp, nullptr);
  // 0x81 sets pixels 0 and 7. With a header taken as 8 bytes, the row would be 0x01 from the
  // resolution, and pixel 0 would be white.
  EXPECT_EQ(KernelGetPixel(bmp, 0, 0), 0u);
  EXPECT_EQ(KernelGetPixel(bmp, 1, 0), 0xFFFFFFu);
  EXPECT_EQ(KernelGetPixel(bmp, 7, 0), 0u);
  DeleteObject(brush[2]);
}

TEST_F(UserPatternTest, SecondDownloadReplacesAndOthersAppend) {
  ASSERT_EQ(Download(3, Pattern(0, 8, 1, "\xFF"s)), 1);
  ASSERT_EQ(Download(3, Pattern(0, 8, 2, "\x0F\xF0"s)), 1);
  for (int id = 10; id < 30; ++id) ASSERT_EQ(Download(id, Pattern(0, 8, 1, "\x01"s)), 1);
  // Ids 10 to 29 add twenty patterns; the two downloads for id 3 count once.
  EXPECT_EQ(state->raster.userPatternCount, 21);
  uint32_t brush[3] = {};
  const BitmapRecord* bmp = Brush(3, brush);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->height, 2);
  DeleteObject(brush[2]);
  ASSERT_NE(Brush(29, brush), nullptr);
  DeleteObject(brush[2]);
}

TEST_F(UserPatternTest, UnknownShortOrEmptyPatternsLeaveTheBrush) {
  // Data too short for its size is not an error: the download still returns 1, and only the brush
  // shows that the pattern is unusable.
  ASSERT_EQ(Download(1, Pattern(0, 16, 16, "\xFF\xFF\xFF\xFF"s)), 1);  // 4 of 32 row bytes
  ASSERT_EQ(Download(2, Pattern(0, 0, 4, "\xFF\xFF\xFF\xFF"s)), 1);
  ASSERT_EQ(Download(3, "\x00\x00\x01"s), 1);  // shorter than a header
  ASSERT_EQ(Download(4, Pattern(20, 8, 2, "\xFF"s)), 1);  // format 20 needs 14 bytes
  for (int id : {1, 2, 3, 4, 99}) {
    // Filled with a hatch beforehand, so an untouched brush can be told from one that was cleared.
    uint32_t brush[3] = {kBrushHatched, 0x00FF00, 5};
    EXPECT_EQ(MakeUserPatternBrush(state, id, brush), 1);
    EXPECT_EQ(brush[0], uint32_t(kBrushHatched)) << id;
    EXPECT_EQ(brush[2], 5u) << id;
  }
}

TEST_F(UserPatternTest, FillWithUserPattern) {
  ASSERT_EQ(Download(5, Pattern(0, 8, 8, std::string(8, '\xAA'))), 1);
  Params({{'g', 5}, {'a', 30}, {'b', 30}, {'p', 4}});
  ASSERT_EQ(RectangleCommand(state, nullptr), 1);
  EXPECT_EQ(state->raster.pclPattern.kind, kBrushPattern);
  EXPECT_NE(GetPatternBitmap(state->raster.pclPattern.handle), nullptr);
}

TEST_F(UserPatternTest, OversizedOrOutOfRangeDownloadsAreSkippedInStep) {
  const std::string big(kMaxUserPatternBytes + 1, '\x01');
  Open(big + "Z");
  Params({{'g', 1}, {'w', double(big.size())}});
  ASSERT_EQ(RectangleCommand(state, &stream), 1);
  uint8_t next = 0;
  ASSERT_EQ(ReadByte(&stream, &next), 1);
  // The refused data must be read to its last byte. If any were left, the parser would take
  // pattern bytes for commands; reading Z next proves it stands right behind them.
  EXPECT_EQ(next, 'Z');
  EXPECT_EQ(state->raster.userPatternCount, 0);

  Open(Pattern(0, 8, 1, "\xFF"s) + "Q");
  // 9 bytes are the 8-byte header and one row. The id is refused, but the data is still consumed.
  Params({{'g', 40000}, {'w', 9}});
  ASSERT_EQ(RectangleCommand(state, &stream), 1);
  ASSERT_EQ(ReadByte(&stream, &next), 1);
  EXPECT_EQ(next, 'Q');
  EXPECT_EQ(state->raster.userPatternCount, 0);
}

TEST_F(UserPatternTest, ShortReadAndOutOfMemory) {
  Open("\x00\x00"s);
  Params({{'g', 1}, {'w', 9}});
  // The command promises 9 bytes and the file has 2. The end of input has its own result, distinct
  // from the -1 for a failed allocation below.
  EXPECT_EQ(RectangleCommand(state, &stream), kEndOfStream);
  EXPECT_EQ(state->raster.userPatternCount, 0);

  Open(Pattern(0, 8, 1, "\xFF"s));
  Params({{'g', 1}, {'w', 9}});
  KernelFailAllocationAfter(1);
  EXPECT_EQ(RectangleCommand(state, &stream), -1);
  KernelFailAllocationAfter(0);
  EXPECT_EQ(state->raster.userPatternCount, 0);
}

// Each rectangle keeps its own pattern to the end of the page, where the
// re-ordering adds it again: a bitmap released when the next rectangle chose
// its pattern must not lend its handle to that rectangle's bitmap.
TEST(UserPatternPage, RectanglesKeepTheirOwnPatterns) {
  const std::string E = "\x1b";
  // Sends the id and then the data with its length: 8 header bytes and 8 rows make 16W.
  auto pattern = [&](int id, char row) {
    const std::string data = Pattern(0, 8, 8, std::string(8, row));
    return E + "*c" + std::to_string(id) + "G" + E + "*c" + std::to_string(data.size()) + "W" + data;
  };
  const std::string job = E + "%-12345X" + std::string(40, ' ') + E + "E" + pattern(1, '\xFF') +
                          pattern(2, '\x00') + E + "*p300x300Y" + E + "*c600a600b1g4P" + E +
                          "*p1200x300Y" + E + "*c600a600b2g4P" + "x" + E + "E";
  TempFile file(job, ".pcl");
  const LoadResult load = CallLoad(file.path(), 1, 255, 330);  // a tenth of the Letter page's dots
  ASSERT_EQ(load.result, 1);
  auto pixel = [&](int x, int y) { return load.rgb[(static_cast<size_t>(y) * load.width + x) * 3]; };
  // Each rectangle's middle: 300 + 300 dots across, 300 + 300 dots below the top margin.
  EXPECT_EQ(pixel(60, 75), 0) << "the first rectangle's pattern is black";
  // Across, 1200 + 300 = 1500 dots, a tenth of which is 150.
  EXPECT_EQ(pixel(150, 75), 255) << "the second rectangle's pattern is white";
}

}  // namespace
