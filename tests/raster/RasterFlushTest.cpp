/*
 * Feeds raster rows to the interpreter and checks what a flush leaves behind: the image object in
 * the drawing, the cursor and the raster state. Rows collect in `state->raster` until an end
 * command, a long Y offset or a direct FlushRaster call turns them into one object. The cursor
 * counts dots downwards from the top, while object corners count upwards from the bottom of a
 * 3300-dot page, so expected heights are often written as 3300 minus the cursor. Resolution has to
 * be set before the rows for the sizes to follow from it.
 */
#include <gtest/gtest.h>

#include <string>

#include "DrawingDump.h"
#include "RasterFixture.h"

using namespace std::string_literals;

namespace {

// A failed ASSERT inside these void helpers leaves just the helper; the test body carries on after
// it.
struct FlushTest : ::testing::Test, RasterFixture {
  void Resolution(double dpi) {
    Params({{'r', dpi}});
    ASSERT_EQ(RasterResolutionCommand(state, nullptr), 1);
  }
  void Control(std::initializer_list<std::pair<char, double>> list) {
    Params(list);
    ASSERT_EQ(RasterControlCommand(state, nullptr), 1);
  }
  // `rows` rows whose last ink sits in byte `lastByte`.
  void Rows(int rows, int lastByte) {
    std::string row(lastByte + 1, '\0');
    row[0] = '\x80';
    // OR keeps the left mark when both fall in one byte: with `lastByte` 0 the row is 0x81, inked
    // at pixels 0 and 7.
    row[lastByte] = static_cast<char>(row[lastByte] | 0x01);
    for (int i = 0; i < rows; ++i) ASSERT_EQ(Transfer(row), 1);
  }
};

// Cursor Y 200 puts the top edge at 3300 - 200 = 3100, and ten rows at 300 dpi reach down to 3090.
// One byte of ink makes the width 8, hence 100 to 108. Ending the image also clears the stored
// rows and sets the height back to -1.
TEST_F(FlushTest, TenRowsWithoutHeightMakeATenRowBitmapAtTheCursor) {
  Resolution(300);
  state->cursorX = 100;
  state->cursorY = 200;
  Control({{'a', 1}});
  Rows(10, 0);
  Control({{'c', 0}});
  const auto objects = DumpDrawing(&drawing);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].Line(), "raster (100,3100) (108,3090) 8x10@1");
  EXPECT_EQ(state->cursorY, 210);
  EXPECT_EQ(state->raster.rasterActive, 0);
  EXPECT_EQ(state->raster.rasterHeight, -1);
  EXPECT_EQ(state->raster.rasterRows, 0);
  EXPECT_EQ(state->raster.rasterData, nullptr);
  EXPECT_EQ(state->softGlyphDrawn, 1);
  EXPECT_EQ(state->pageHasContent, 1);
}

TEST_F(FlushTest, PixelsKeepTheirBitOrderAndPalette) {
  Resolution(300);
  ASSERT_EQ(Transfer("\x80\x01"s), 1);
  // One byte shorter than the row before it; the missing byte must read as white. The high bit is
  // the leftmost pixel, so 0x40 inks x = 1.
  ASSERT_EQ(Transfer("\x40"s), 1);
  ASSERT_EQ(FlushRaster(state), 1);
  const auto rasters = RastersOf(&drawing);
  ASSERT_EQ(rasters.size(), 1u);
  const RasterSeen& r = rasters[0];
  EXPECT_EQ(r.palette[0], 0xFFFFFFu);
  EXPECT_EQ(r.palette[1], 0u);
  ASSERT_EQ(r.width, 16);
  ASSERT_EQ(r.height, 2);
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(r.pixels[0][x], x == 0 || x == 15) << x;
    EXPECT_EQ(r.pixels[1][x], x == 1) << x;
  }
}

TEST_F(FlushTest, AnnouncedHeightWinsOverRowsReceived) {
  Resolution(300);
  Control({{'t', 100}, {'a', 1}});
  Rows(10, 0);
  Control({{'b', 0}});
  auto rasters = RastersOf(&drawing);
  ASSERT_EQ(rasters.size(), 1u);
  EXPECT_EQ(rasters[0].height, 100);
  // Row 9 is the last one received; the 90 announced rows below it are filled with white.
  EXPECT_EQ(rasters[0].pixels[9][0], 1);
  for (int y = 10; y < 100; ++y) ASSERT_EQ(rasters[0].pixels[y][0], 0) << y;
  // Surplus rows are not shown.
  Control({{'t', 3}, {'a', 1}});
  Rows(5, 0);
  Control({{'b', 0}});
  rasters = RastersOf(&drawing);
  ASSERT_EQ(rasters.size(), 2u);
  EXPECT_EQ(rasters[1].height, 3);
}

TEST_F(FlushTest, WhiteColumnsOnTheRightAreCut) {
  Resolution(300);
  // Ink in the last bit of byte 3 keeps four bytes, or 32 pixels. The 40 blank bytes further down
  // shrink to one, or 8 pixels.
  Rows(4, 3);
  ASSERT_EQ(FlushRaster(state), 1);
  // A blank image keeps one byte column.
  ASSERT_EQ(Transfer(std::string(40, '\0')), 1);
  ASSERT_EQ(FlushRaster(state), 1);
  const auto rasters = RastersOf(&drawing);
  ASSERT_EQ(rasters.size(), 2u);
  EXPECT_EQ(rasters[0].width, 32);
  EXPECT_EQ(rasters[1].width, 8);
}

// The image is sized by its resolution, whatever the unit of measure: a pixel
// is 300 / resolution dots, and the cursor moves down by the image's height.
TEST_F(FlushTest, SizeAndCursorFollowTheResolution) {
  // Rows are 96 pixels wide and 50 high. At 600 dpi a pixel is half a dot, giving 48 x 25; at 75
  // dpi it is four dots, giving 384 x 200. Pairs that differ in `unitScale` alone expect equal
  // sizes.
  struct Case {
    double dpi;
    double unitScale;
    double width, height;  // dots
  } cases[] = {
      {300, 2, 96, 50}, {600, 2, 48, 25}, {600, 1, 48, 25}, {150, 1, 192, 100},
      {75, 1, 384, 200}, {75, 4, 384, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    // A fresh interpreter and drawing for each case, so that one object is expected and the cursor
    // starts from a known place.
    RasterFixture f;
    f.state->unitScale = c.unitScale;
    f.state->cursorY = 1000;
    f.Params({{'r', c.dpi}});
    ASSERT_EQ(RasterResolutionCommand(f.state, nullptr), 1);
    std::string row(12, '\0');
    // Ink in the very last pixel stops the trimming of white columns from narrowing the image.
    row[11] = '\x01';
    for (int i = 0; i < 50; ++i) ASSERT_EQ(f.Transfer(row), 1);
    ASSERT_EQ(FlushRaster(f.state), 1);
    const auto objects = DumpDrawing(&f.drawing);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].points[1].x - objects[0].points[0].x, c.width);
    EXPECT_EQ(objects[0].points[0].y - objects[0].points[1].y, c.height);
    EXPECT_EQ(f.state->cursorY, 1000 + c.height);
  }
}

// A long Y offset ends the image and moves the cursor by raster rows.
TEST_F(FlushTest, LongYOffsetFlushesAndMovesByRasterRows) {
  Resolution(600);
  state->cursorY = 100;
  Rows(4, 0);
  Params({{'y', 2000}});
  ASSERT_EQ(RasterTransferCommand(state, nullptr), 1);
  // At 600 dpi the four rows take 2 dots and the 2000 skipped rows take 1000, so the next image
  // starts at 1102.
  EXPECT_EQ(state->cursorY, 100 + 2 + 1000);
  EXPECT_EQ(state->raster.rasterOriginY, 1102);
  Rows(2, 0);
  ASSERT_EQ(FlushRaster(state), 1);
  const auto objects = DumpDrawing(&drawing);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[1].points[0].y, 3300 - 1102);
}

// Drivers skip blank rows with a short Y offset: inside an image those are
// white rows of it, so the strips stay one image and cannot part or overlap
// at any scale; the cursor ends up as far down as before.
TEST_F(FlushTest, ShortYOffsetIsWhiteRowsOfTheImage) {
  Resolution(600);
  state->cursorY = 100;
  Rows(4, 0);
  Params({{'y', 10}});
  ASSERT_EQ(RasterTransferCommand(state, nullptr), 1);
  // The skipped rows are held in the image, so the cursor waits for the flush; then 4 + 10 + 2 =
  // 16 rows move it 8 dots.
  EXPECT_EQ(state->cursorY, 100);
  Rows(2, 0);
  ASSERT_EQ(FlushRaster(state), 1);
  EXPECT_EQ(state->cursorY, 100 + 8);
  const auto objects = DumpDrawing(&drawing);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].points[0].y - objects[0].points[1].y, 8);  // 16 rows
}

// Rows for a page that was not requested are still consumed and still mark the page as having
// content, but they draw nothing and do not move the cursor.
TEST_F(FlushTest, ImageOnAnotherPageMakesNoObjectAndLeavesTheCursor) {
  state->requestedPage = 2;
  const double cursorY = state->cursorY;
  Rows(3, 0);
  ASSERT_EQ(FlushRaster(state), 1);
  EXPECT_TRUE(DumpDrawing(&drawing).empty());
  EXPECT_EQ(state->cursorY, cursorY);
  EXPECT_EQ(state->pageHasContent, 1);
}

// A flush with nothing stored succeeds without ending the image, so rows sent afterwards still
// belong to it.
TEST_F(FlushTest, ActiveImageWithoutRowsStaysActive) {
  Control({{'a', 1}});
  ASSERT_EQ(FlushRaster(state), 1);
  EXPECT_EQ(state->raster.rasterActive, 1);
  EXPECT_EQ(state->pageHasContent, 0);
}

// The announced height, not the two rows received, sets the bitmap's size, so it is capped at
// `kMaxRasterRows`.
TEST_F(FlushTest, HugeAnnouncedHeightIsBounded) {
  Control({{'t', 1e9}});
  Rows(2, 0);
  ASSERT_EQ(FlushRaster(state), 1);
  const auto objects = DumpDrawing(&drawing);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].rasterHeight, kMaxRasterRows);
}

// Zero selects 75, and of several supported values the last one wins. 123 is stored although
// unsupported, and the 300 after it is not reached.
TEST_F(FlushTest, ResolutionValues) {
  struct Case {
    std::initializer_list<std::pair<char, double>> params;
    int32_t expected;
  } cases[] = {
      {{{'r', 0}}, 75},
      {{{'r', 600}}, 600},
      {{{'r', 600}, {'r', 150}}, 150},
      {{{'r', 123}, {'r', 300}}, 123},  // an unsupported value ends the command
  };
  for (const Case& c : cases) {
    Params(c.params);
    EXPECT_EQ(RasterResolutionCommand(state, nullptr), 1);
    EXPECT_EQ(state->raster.rasterResolution, c.expected);
  }
}

TEST_F(FlushTest, FlushOutOfMemoryReleasesTheRows) {
  Rows(3, 0);
  // Armed after the rows are stored, so that the failure falls inside the flush. The result is
  // kept in a variable so that the setting is back at 0 before the checks and the teardown run.
  KernelFailAllocationAfter(1);
  const int result = FlushRaster(state);
  KernelFailAllocationAfter(0);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(state->raster.rasterData, nullptr);
  EXPECT_EQ(state->raster.rasterRows, 0);
  EXPECT_TRUE(DumpDrawing(&drawing).empty());
}

}  // namespace
