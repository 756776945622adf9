/*
 * Checks how transfers of raster data become stored rows. A test sets width, compression method or
 * page on the shared state, feeds bytes through Transfer and compares what Row, RowsStored and
 * Stride give back. Two counts run side by side: rasterRows counts the rows received, RowsStored
 * those whose bytes were kept, and they part when a row can't be stored. The first transfer opens
 * an image, and FlushRaster, or a new start command, ends it and resets the counters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RasterFixture.h"

using namespace std::string_literals;

namespace {

// Pads with zeros up to the stride, so comparing whole rows also proves that the bytes after the
// data are blank.
std::vector<uint8_t> RowOf(const std::string& bytes, int32_t stride) {
  std::vector<uint8_t> row(stride, 0);
  for (size_t i = 0; i < bytes.size() && i < row.size(); ++i) row[i] = uint8_t(bytes[i]);
  return row;
}

// 64 pixels: rows of 8 bytes.
struct RowsTest : ::testing::Test, RasterFixture {
  void SetUp() override { state->raster.rasterWidth = 64; }
};

TEST_F(RowsTest, StrideIsTheWidthInWholeWords) {
  // 6000 pixels take 750 bytes, rounded up to a multiple of 4 gives 752; 33 pixels take 5 bytes,
  // so 8.
  EXPECT_EQ(RasterRowStride(6000), 752);
  EXPECT_EQ(RasterRowStride(1), 4);
  EXPECT_EQ(RasterRowStride(32), 4);
  EXPECT_EQ(RasterRowStride(33), 8);
  EXPECT_EQ(RasterRowStride(0), 0);
  // Hostile widths are bounded: 16384 pixels at most, nothing for negatives.
  EXPECT_EQ(RasterRowStride(1e12), kMaxRasterWidth / 8);
  EXPECT_EQ(RasterRowStride(-100), 0);
  // NaN compares false with every bound, so it can slip past a plain clamp, and converting it to
  // an integer is undefined.
  EXPECT_EQ(RasterRowStride(std::nan("")), 0);
}

TEST_F(RowsTest, FirstTransferStartsAnImageAtTheCursor) {
  state->cursorX = 120;
  state->cursorY = 340;
  ASSERT_EQ(Transfer("\xF0"s), 1);
  EXPECT_EQ(state->raster.rasterActive, 1);
  EXPECT_EQ(state->raster.rasterOriginX, 120);
  EXPECT_EQ(state->raster.rasterOriginY, 340);
  ASSERT_EQ(RowsStored(), 1);
  EXPECT_EQ(Row(0), RowOf("\xF0"s, 8));
  EXPECT_EQ(state->raster.rasterRows, 1);
  EXPECT_EQ(state->raster.rasterHeight, -2);  // counts down from -1 when no height is announced
  EXPECT_EQ(state->pageHasContent, 1);
}

TEST_F(RowsTest, EachMethodAppendsOneRow) {
  // Method 1 reads pairs of repeat count minus one and value: 02 FF gives three FF, 00 0F one 0F.
  // In method 2 the control byte FE is -2, which repeats the next byte three times. An empty
  // payload still adds a blank row.
  struct Case {
    int method;
    std::string payload;
    std::string row;
  } cases[] = {
      {0, "\x01\x02"s, "\x01\x02"s},
      {1, "\x02\xFF\x00\x0F"s, "\xFF\xFF\xFF\x0F"s},
      {1, "\x02\xFF\x00"s, ""},  // odd: an all-zero row
      {2, "\xFE\xAA"s, "\xAA\xAA\xAA"s},
      {0, "", ""},
      {1, "", ""},
      {2, "", ""},
  };
  // All cases feed one image, so changing the method must not end it, and row i belongs to case i.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    ASSERT_EQ(Method(c.method), 1);
    ASSERT_EQ(Transfer(c.payload), 1);
  }
  ASSERT_EQ(RowsStored(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Row(i), RowOf(cases[i].row, 8)) << i;
  EXPECT_EQ(state->raster.rasterRows, 7);
}

TEST_F(RowsTest, DeltaRowsSeedFromTheLastRow) {
  ASSERT_EQ(Method(3), 1);
  // A delta command byte holds the byte count minus one in its top three bits and the offset in
  // the low five. 0x20 replaces two bytes at offset 0; 0x03 replaces one at offset 3 and leaves
  // the others as the seed had them.
  ASSERT_EQ(Transfer("\x20\x12\x34"s), 1);  // first row: from zeros
  ASSERT_EQ(Transfer("\x03\x56"s), 1);
  ASSERT_EQ(Transfer(""), 1);  // empty: a copy of the seed
  ASSERT_EQ(RowsStored(), 3);
  EXPECT_EQ(Row(0), RowOf("\x12\x34"s, 8));
  EXPECT_EQ(Row(1), RowOf("\x12\x34\x00\x56"s, 8));
  EXPECT_EQ(Row(2), Row(1));
}

TEST_F(RowsTest, MethodFourCountsRowsWithoutData) {
  ASSERT_EQ(Method(4), 1);
  ASSERT_EQ(Transfer("\xFF\xFF"s), 1);
  ASSERT_EQ(Transfer("\xFF"s), 1);
  EXPECT_EQ(state->raster.rasterDataLength, 0);
  EXPECT_EQ(state->raster.rasterRows, 2);
  // No height was announced, so each counted row takes one off: -1 becomes -3 after two.
  EXPECT_EQ(state->raster.rasterHeight, -3);
}

TEST_F(RowsTest, MethodValuesOutsideOneToFiveSelectUnencoded) {
  for (double value : {7.0, -1.0, 0.0, 6.0}) {
    // Method 3 is set first each time, so that the 0 checked below comes from the second command
    // and is not left over.
    ASSERT_EQ(Method(3), 1);
    ASSERT_EQ(Method(value), 1);
    EXPECT_EQ(state->raster.compressionMethod, 0) << value;
  }
}

TEST_F(RowsTest, AdaptiveBlockMixesMethodsDuplicatesAndBlankRows) {
  ASSERT_EQ(Method(5), 1);
  // Each block starts with a method byte and a 16-bit big-endian number: a byte length for data
  // rows, a row count for methods 4 and 5. Packbits FD 77 gives four 77. Delta 0x22 asks for two
  // bytes at offset 2, but only 99 follows, so byte 3 keeps the seed's 77.
  const std::string block =
      "\x00\x00\x02\xAB\xCD"s   // unencoded row
      "\x05\x00\x03"s           // three duplicates of it
      "\x04\x00\x02"s           // two blank rows
      "\x01\x00\x03\x01\x11\x00"s  // odd run-length row: counted, not kept
      "\x02\x00\x02\xFD\x77"s   // packbits row
      "\x03\x00\x02\x22\x99"s   // delta row seeded by the packbits row
      "\x09\x00\x01\x42"s       // unknown method: unencoded
      "\x00\x00"s;              // a header cut short is ignored
  ASSERT_EQ(Transfer(block), 1);
  const std::vector<std::vector<uint8_t>> expected = {
      RowOf("\xAB\xCD"s, 8), RowOf("\xAB\xCD"s, 8), RowOf("\xAB\xCD"s, 8), RowOf("\xAB\xCD"s, 8),
      RowOf("", 8),          RowOf("", 8),          RowOf("\x77\x77\x77\x77"s, 8),
      RowOf("\x77\x77\x99\x77"s, 8), RowOf("\x42"s, 8)};
  ASSERT_EQ(RowsStored(), int32_t(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Row(int32_t(i)), expected[i]) << i;
  // 1 + 3 + 2 + 1 + 1 + 1 + 1 = 10 rows are counted, yet 9 are stored, because the odd run-length
  // row is not kept. rasterHeight becomes the row count here instead of counting down from -1.
  EXPECT_EQ(state->raster.rasterRows, 10);
  EXPECT_EQ(state->raster.rasterHeight, 10);
  // The methods named inside the block apply to their own rows only; the selected method stays
  // adaptive.
  EXPECT_EQ(state->raster.compressionMethod, 5);
}

TEST_F(RowsTest, AdaptiveEdgeCases) {
  ASSERT_EQ(Method(5), 1);
  // Duplicates before any decoded row are blank; a length past the end is cut.
  ASSERT_EQ(Transfer("\x05\x00\x02" "\x00\x01\x00\xEE\xFF"s), 1);
  // Two blank duplicates and one data row, whose header claims 0x0100 = 256 bytes where only two
  // are left.
  ASSERT_EQ(RowsStored(), 3);
  EXPECT_EQ(Row(0), RowOf("", 8));
  EXPECT_EQ(Row(2), RowOf("\xEE\xFF"s, 8));
  // Duplicates copy the last row decoded by the same transfer only.
  ASSERT_EQ(Transfer("\x05\x00\x01"s), 1);
  EXPECT_EQ(Row(3), RowOf("", 8));
}

TEST_F(RowsTest, TransferLongerThanTheAnnouncedImageIsDropped) {
  state->raster.rasterHeight = 2;  // (64 + 4) * 2 = 136 bytes at most
  // One byte over the limit drops the whole transfer, but the result is still 1: dropping is no
  // error.
  ASSERT_EQ(Transfer(std::string(137, '\x01')), 1);
  EXPECT_EQ(state->raster.rasterRows, 0);
  ASSERT_EQ(Transfer(std::string(136, '\x01')), 1);
  EXPECT_EQ(state->raster.rasterRows, 1);
  state->raster.rasterHeight = 0;  // an announced height of 0 refuses every row with data
  ASSERT_EQ(Transfer("\x01"s), 1);
  EXPECT_EQ(state->raster.rasterRows, 1);
}

TEST_F(RowsTest, WidthChangeInsideAnImageKeepsItsStride) {
  ASSERT_EQ(Transfer("\x01"s), 1);
  Params({{'s', 6000}});
  ASSERT_EQ(RasterControlCommand(state, nullptr), 1);
  ASSERT_EQ(Transfer("\x02"s), 1);
  // 6000 pixels would need 752 bytes a row; the stride was fixed at 8 by the first row and holds
  // until the image ends.
  EXPECT_EQ(Stride(), 8);
  EXPECT_EQ(RowsStored(), 2);
}

TEST_F(RowsTest, HugeWidthAndRowCountsStayBounded) {
  Params({{'s', 1e9}});
  ASSERT_EQ(RasterControlCommand(state, nullptr), 1);
  ASSERT_EQ(Method(5), 1);
  // Each block asks for 65535 * 4 duplicates of a full-width row.
  const std::string block = "\x02\x00\x02\x81\xFF" "\x05\xFF\xFF\x05\xFF\xFF\x05\xFF\xFF\x05\xFF\xFF"s;
  for (int i = 0; i < 4; ++i) ASSERT_EQ(Transfer(block), 1);
  EXPECT_EQ(Stride(), kMaxRasterWidth / 8);
  EXPECT_EQ(RowsStored(), kMaxRasterRows);
  // Each block counts 1 + 4 * 65535 = 262141 rows, four blocks 1048564. Counting goes on after
  // storage stops at kMaxRasterRows, and rowsUnstored records that rows were left out.
  EXPECT_EQ(state->raster.rasterRows, 4 * (1 + 4 * 65535.0));
  EXPECT_EQ(state->raster.rowsUnstored, 1);
}

TEST_F(RowsTest, NegativeWidthKeepsNoRows) {
  Params({{'s', -64}});
  ASSERT_EQ(RasterControlCommand(state, nullptr), 1);
  ASSERT_EQ(Transfer("\xFF\xFF"s), 1);
  // A negative width gives a stride of 0, so the row has no bytes to keep but is still counted,
  // and flushing such an image must succeed.
  EXPECT_EQ(state->raster.rasterDataLength, 0);
  EXPECT_EQ(state->raster.rasterRows, 1);
  EXPECT_EQ(FlushRaster(state), 1);
  EXPECT_EQ(state->raster.rasterRows, 0);
  EXPECT_EQ(state->raster.rasterActive, 0);
}

TEST_F(RowsTest, RowsOnAnotherPageAreCountedNotKept) {
  state->requestedPage = 2;
  ASSERT_EQ(Transfer("\xFF"s), 1);
  ASSERT_EQ(Transfer("\xFF"s), 1);
  EXPECT_EQ(state->raster.rasterDataLength, 0);
  EXPECT_EQ(state->raster.rasterRows, 2);
  EXPECT_EQ(state->pageHasContent, 1);
  const double y = state->cursorY;
  ASSERT_EQ(FlushRaster(state), 1);
  // Flushing an image of another page resets the counters without moving the cursor, unlike the
  // flush in StartDropsNothing.
  EXPECT_EQ(state->cursorY, y);
  EXPECT_EQ(state->raster.rasterActive, 0);
  EXPECT_EQ(state->raster.rasterRows, 0);
  EXPECT_EQ(state->raster.rasterHeight, -1);
}

TEST_F(RowsTest, OutOfMemoryReleasesTheImage) {
  ASSERT_EQ(Transfer("\x01"s), 1);
  for (long n = 1; n <= 2; ++n) {
    KernelFailAllocationAfter(n);
    int result = 1;
    // Not every row needs a new allocation, so rows are added until storage has to grow and the
    // armed failure strikes. The second round begins without an image, since the first released
    // it.
    for (int i = 0; i < 64 && result == 1; ++i) result = Transfer("\x02"s);
    KernelFailAllocationAfter(0);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(state->raster.rasterData, nullptr);
    EXPECT_EQ(state->raster.rasterDataLength, 0);
  }
}

TEST_F(RowsTest, StartDropsNothing) {
  // A new ESC * r # A inside an unfinished image: its rows are flushed, not lost.
  state->raster.rasterResolution = 300;
  const double firstLine = state->cursorY;
  ASSERT_EQ(Transfer("\x01"s), 1);
  ASSERT_EQ(Transfer("\x01"s), 1);
  Params({{'a', 1}});
  ASSERT_EQ(RasterControlCommand(state, nullptr), 1);
  EXPECT_EQ(state->cursorY, firstLine + 2);  // the flushed image moved the cursor
  EXPECT_EQ(state->raster.rasterOriginY, firstLine + 2);
  EXPECT_EQ(state->raster.rasterRows, 0);
  // The start command opens the new image at once, before any row arrives.
  EXPECT_EQ(state->raster.rasterActive, 1);
}

}  // namespace
