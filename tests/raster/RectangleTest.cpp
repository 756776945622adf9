/*
 * Checks how area fill commands become rectangles with the right size, pen and brush. Params loads
 * the letters and values, the command runs directly or through the command table, and the tests
 * read the result from the dumped drawing or from the state. The current brush is kept in
 * state->raster.pclPattern, which owns a bitmap when its kind is kBrushPattern, so each fill that
 * chooses a new brush has to release the old one. The picture frame and pattern control letters
 * are checked on the state alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "DrawingDump.h"
#include "RasterFixture.h"
#include "host/win/Win.h"
#include "pcl/Commands.h"
#include "raster/AreaFill.h"

namespace {

struct RectangleTest : ::testing::Test, RasterFixture {
  int Command(std::initializer_list<std::pair<char, double>> list) {
    Params(list);
    // Through the command table, which ends a pending image first.
    return RunPclCommand(state, nullptr, FindPclCommand('*', 'c'));
  }
  std::string LastLine() {
    const auto objects = DumpDrawing(&drawing);
    return objects.empty() ? "" : objects.back().Line();
  }
};

TEST_F(RectangleTest, SizeInUnitsAndDecipoints) {
  // The drawing's y axis points up: 3507 - 200 = 3307 is the top edge. With a unit scale of 2, 300
  // by 150 units become 150 by 75 dots, giving (250,3232). Letters h and v are in decipoints, 720
  // to the inch, so they come to 300 dots whatever the unit scale is.
  struct Case {
    double unitScale;
    std::initializer_list<std::pair<char, double>> params;
    const char* line;
  } cases[] = {
      {1, {{'a', 300}, {'b', 150}, {'p', 0}},
       "rectangle (100,3307) (400,3157) pen=solid/0/000000 brush=solid/000000"},
      {2, {{'a', 300}, {'b', 150}, {'p', 0}},
       "rectangle (100,3307) (250,3232) pen=solid/0/000000 brush=solid/000000"},
      {1, {{'h', 720}, {'v', 720}, {'p', 1}},
       "rectangle (100,3307) (400,3007) pen=solid/0/FFFFFF brush=solid/FFFFFF"},
      {2, {{'h', 720}, {'v', 720}, {'p', 1}},
       "rectangle (100,3307) (400,3007) pen=solid/0/FFFFFF brush=solid/FFFFFF"},
      // A negative size draws nothing instead of wrapping to 2^32 - 5 units.
      {1, {{'a', -5}, {'b', 10}, {'p', 0}},
       "rectangle (100,3307) (100,3297) pen=solid/0/000000 brush=solid/000000"},
  };
  for (const auto& c : cases) {
    // A fresh fixture for each case, so that no size or pattern carries over and exactly one
    // object is drawn.
    RasterFixture f;
    f.state->unitScale = c.unitScale;
    f.state->pageHeightDots = 3507;
    f.state->cursorX = 100;
    f.state->cursorY = 200;
    f.Params(c.params);
    ASSERT_EQ(RectangleCommand(f.state, nullptr), 1);
    const auto objects = DumpDrawing(&f.drawing);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].Line(), c.line);
  }
}

TEST_F(RectangleTest, BrushPerPatternType) {
  struct Case {
    double id, type;
    int style;
    uint32_t colour;
    int hatch;  // -1: a pattern bitmap
  } cases[] = {
      {0, 0, kBrushSolid, 0, 0},
      {3, 3, kBrushHatched, 0, kHatchBackwardDiagonal},
      {3, 0, kBrushSolid, 0, 0},  // solid after a hatch
      {1, 3, kBrushHatched, 0, kHatchHorizontal},
      {2, 3, kBrushHatched, 0, kHatchVertical},
      {4, 3, kBrushHatched, 0, kHatchForwardDiagonal},
      {5, 3, kBrushHatched, 0, kHatchCross},
      {6, 3, kBrushHatched, 0, kHatchDiagonalCross},
      {25, 2, kBrushPattern, 0, -1},
      {25, 5, kBrushPattern, 0, -1},   // unknown types shade
      {77, 4, kBrushSolid, 0, 0},      // no such user pattern: solid after the shading is released
      {0, 1, kBrushSolid, 0xFFFFFF, 0},
  };
  // The state is shared between cases and their order matters: solid after a hatch, and a missing
  // user pattern after a shading, show that the earlier brush does not linger.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << "g" << c.type << "P");
    ASSERT_EQ(Command({{'g', c.id}, {'p', c.type}}), 1);
    const auto objects = DumpDrawing(&drawing);
    ASSERT_FALSE(objects.empty());
    EXPECT_EQ(objects.back().brushStyle, c.style);
    EXPECT_EQ(objects.back().brushColor, c.colour);
    EXPECT_EQ(objects.back().penColor, c.colour);
    // brushHatch holds a hatch style for solid and hatched brushes but a bitmap handle for pattern
    // brushes, so -1 selects the check that the handle resolves.
    if (c.hatch >= 0) {
      EXPECT_EQ(objects.back().brushHatch, uint32_t(c.hatch));
    } else {
      EXPECT_NE(GetPatternBitmap(objects.back().brushHatch), nullptr);
    }
  }
}

TEST_F(RectangleTest, ShadingSidesAndBlackShareGrowWithTheLevel) {
  // The bitmap's side grows with the level because a side of n pixels can only show shares in
  // steps of 1/(n * n): quarters for 2, sixteenths for 4. Levels outside 0 to 100 get the 16-pixel
  // side, as 100 does.
  struct Side {
    int32_t level;
    int side;
  } sides[] = {{0, 2}, {25, 2}, {35, 2}, {36, 4}, {55, 4}, {56, 8}, {99, 8}, {100, 16},
               {5000, 16}, {-3, 16}};
  for (const Side& s : sides) {
    state->raster.patternId = s.level;
    ASSERT_EQ(MakeShadingBrush(state), 1);
    const BitmapRecord* bmp = GetPatternBitmap(state->raster.pclPattern.handle);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->width, s.side) << s.level;
    EXPECT_EQ(bmp->height, s.side) << s.level;
    // The bitmap's black pixels are the share the level asks for.
    int black = 0;
    for (int y = 0; y < bmp->height; ++y)
      for (int x = 0; x < bmp->width; ++x) black += KernelGetPixel(bmp, x, y) == 0;
    // The pixel count of every side is a power of two, so the quotient is exact and can be
    // compared with the expected share.
    EXPECT_DOUBLE_EQ(double(black) / (s.side * s.side), ShadingBlackShare(s.level)) << s.level;
    // MakeShadingBrush is called directly here, so the test frees the bitmap and clears the record
    // itself; otherwise a stale handle would go into the next round.
    DeleteObject(state->raster.pclPattern.handle);
    state->raster.pclPattern = {};
  }
  EXPECT_EQ(ShadingBlackShare(0), 0);
  EXPECT_EQ(ShadingBlackShare(100), 1);
  // Even level 1 must show some black. Neighbouring levels may share a value, hence "not less"
  // rather than "greater".
  for (int32_t level = 1; level <= 100; ++level) {
    EXPECT_GT(ShadingBlackShare(level), 0) << level;
    EXPECT_GE(ShadingBlackShare(level), ShadingBlackShare(level - 1)) << level;
  }
  // Each range from 36 % up is darker than the one below it.
  EXPECT_LT(ShadingBlackShare(35), ShadingBlackShare(36));
  EXPECT_LT(ShadingBlackShare(55), ShadingBlackShare(56));
  EXPECT_LT(ShadingBlackShare(80), ShadingBlackShare(81));
  EXPECT_LT(ShadingBlackShare(99), ShadingBlackShare(100));
}

TEST_F(RectangleTest, EachFillReleasesThePreviousPatternBitmap) {
  const int live = LivePatternBitmaps();
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Command({{'g', 40}, {'p', 2}}), 1);
  // Five fills create five bitmaps, but each one releases its predecessor, so only the last is
  // alive.
  EXPECT_EQ(LivePatternBitmaps(), live + 1);
  // The HP-GL/2 fill's bitmap goes too.
  state->hpgl.fillKind = kBrushPattern;
  // One row of 8 pixels, padded to the 4-byte stride that is passed below.
  const uint8_t bits[4] = {0x55};
  state->hpgl.fillHatch = CreatePatternBitmap(8, 1, 4, bits, 0, 0xFFFFFF);
  ASSERT_EQ(Command({{'p', 0}}), 1);
  // Two bitmaps were alive before this solid fill, the last shading and the HP-GL/2 one. A solid
  // brush needs none, so the count returns to where it started.
  EXPECT_EQ(LivePatternBitmaps(), live);
  EXPECT_EQ(state->hpgl.fillKind, 0);
  // Kind and handle are cleared together with the release, so that no later fill deletes the same
  // handle again.
  EXPECT_EQ(state->hpgl.fillHatch, 0u);
  // The drawing keeps its own copy of a pattern once the handle is gone.
  const auto objects = DumpDrawing(&drawing);
  EXPECT_EQ(objects[0].brushStyle, kBrushPattern);
}

TEST_F(RectangleTest, FillOnAnotherPageOnlyMarksContent) {
  ASSERT_EQ(Command({{'g', 3}, {'p', 3}}), 1);
  // The page being read is now past the requested one.
  state->pageCount = 2;
  state->pageHasContent = 0;
  ASSERT_EQ(Command({{'g', 50}, {'p', 2}}), 1);
  EXPECT_EQ(DumpDrawing(&drawing).size(), 1u);
  EXPECT_EQ(state->pageHasContent, 1);
  // The shading asked for on the other page was never made, so the hatch chosen before is still
  // the current brush.
  EXPECT_EQ(state->raster.pclPattern.kind, kBrushHatched);
  EXPECT_EQ(state->raster.pclPattern.handle, uint32_t(kHatchBackwardDiagonal));
}

TEST_F(RectangleTest, CommandFlushesAPendingImageFirst) {
  // No end command follows, so the image is still open when the fill arrives. It must be drawn
  // first, or the two objects would swap their order.
  Transfer("\xFF");
  ASSERT_EQ(Command({{'a', 10}, {'b', 10}, {'p', 0}}), 1);
  const auto objects = DumpDrawing(&drawing);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].kind, kKindRaster);
  EXPECT_EQ(objects[1].kind, kKindRectangle);
}

TEST_F(RectangleTest, PictureFrameAndPatternIdLetters) {
  state->cursorX = 11;
  state->cursorY = 22;
  // The t letter takes the anchor from the cursor, while x and y are stored as given, without
  // conversion to dots. There is no p letter, so nothing is drawn.
  ASSERT_EQ(Command({{'t', 0}, {'x', 7200}, {'y', 3600}, {'g', 42}, {'f', 9}}), 1);
  EXPECT_EQ(state->frameAnchorX, 11);
  EXPECT_EQ(state->frameAnchorY, 22);
  EXPECT_EQ(state->frameWidth, 7200);
  EXPECT_EQ(state->frameHeight, 3600);
  EXPECT_EQ(state->raster.patternId, 42);
  EXPECT_TRUE(DumpDrawing(&drawing).empty());
}

TEST_F(RectangleTest, PatternControlLetters) {
  Params({{'n', 0}, {'o', 5}, {'t', 1}});
  ASSERT_EQ(PatternControlCommand(state, nullptr), 1);
  EXPECT_EQ(state->raster.sourceTransparent, 0);
  // Any value other than 0 is stored as 1: the 5 above turns it on, the 0 below turns it off.
  EXPECT_EQ(state->raster.patternTransparent, 1);
  EXPECT_EQ(state->raster.patternType, 1);
  Params({{'n', 1}, {'o', 0}});
  ASSERT_EQ(PatternControlCommand(state, nullptr), 1);
  EXPECT_EQ(state->raster.sourceTransparent, 1);
  EXPECT_EQ(state->raster.patternTransparent, 0);
  Params({{'n', 0}});  // nothing sets it back
  ASSERT_EQ(PatternControlCommand(state, nullptr), 1);
  EXPECT_EQ(state->raster.sourceTransparent, 1);
}

}  // namespace
