// The print direction turns the logical page's coordinate system: cursor
// moves, margins, rectangles, text and images placed after it follow it,
// while the cursor keeps its place on the paper.
#include <gtest/gtest.h>

#include <string>

#include "CoreFixtures.h"
#include "DrawingDump.h"
#include "FilterCalls.h"
#include "TempFile.h"

namespace {

const std::string E = kEsc;
const std::string kFont = E + "(10U" + E + "(s0p10h12v0s0b3T";

// Text at (300, 300), an image 16 x 4 pixels at 75 dpi (first row full, the
// others 4 pixels at the left) at (300, 600), a 75 x 30 rectangle at (300, 900).
std::string Job(int degrees) {
  return E + "E" + kFont + E + "&a" + std::to_string(degrees) + "P" + E + "*p300x300YAB" + E +
         "*p300x600Y" + E + "*t75R" + E + "*r1A" + E + "*b2W\xff\xff" + E + "*b2W\xf0" +
         std::string(1, '\0') + E + "*b2W\xf0" + std::string(1, '\0') + E + "*b2W\xf0" +
         std::string(1, '\0') + E + "*rB" + E + "*p300x900Y" + E + "*c75a30b0P" + E + "E";
}

struct Box {
  double left, top, right, bottom;  // dots from the paper's top left
};

struct DirectionCase {
  int degrees;
  double textX, textTop;  // the text's baseline start
  Box image, rectangle;
};
void PrintTo(const DirectionCase &c, std::ostream *os) { *os << c.degrees; }

class PrintDirection : public ::testing::TestWithParam<DirectionCase> {};

// Letter, portrait: the logical page runs 75 to 2475 across; the top margin
// of a turned frame is the margin of the side that turned to the top (half
// an inch at the bottom, none at the sides). Images keep their rows across
// the paper, upside down from 180 on.
INSTANTIATE_TEST_SUITE_P(
    Directions, PrintDirection,
    ::testing::Values(DirectionCase{0, 375, 450, {375, 750, 439, 766}, {375, 1050, 450, 1080}},
                      DirectionCase{90, 375, 3000, {675, 3000, 739, 3016}, {975, 2925, 1005, 3000}},
                      DirectionCase{180, 2175, 2850, {2111, 2534, 2175, 2550}, {2100, 2220, 2175, 2250}},
                      DirectionCase{270, 2175, 300, {1811, 284, 1875, 300}, {1545, 300, 1575, 375}}),
    [](const auto &info) { return std::to_string(info.param.degrees); });

Box BoxOf(const DumpedObject &object, double page) {
  const double x0 = object.points[0].x, x1 = object.points[1].x;
  const double y0 = page - object.points[0].y, y1 = page - object.points[1].y;
  return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

void ExpectBox(const Box &got, const Box &want) {
  EXPECT_DOUBLE_EQ(got.left, want.left);
  EXPECT_DOUBLE_EQ(got.top, want.top);
  EXPECT_DOUBLE_EQ(got.right, want.right);
  EXPECT_DOUBLE_EQ(got.bottom, want.bottom);
}

TEST_P(PrintDirection, EverythingPlacedFollowsTheFrame) {
  const DirectionCase &c = GetParam();
  const Interpreted run = Interpret(Job(c.degrees));
  ASSERT_EQ(run.result, 1);
  const auto objects = DumpDrawing(run.state->drawing);
  const DumpedObject *text = nullptr, *image = nullptr, *rectangle = nullptr;
  for (const auto &object : objects) {
    if (object.kind == kKindText && !text) text = &object;
    if (object.kind == kKindRaster) image = &object;
    if (object.kind == kKindRectangle) rectangle = &object;
  }
  ASSERT_TRUE(text && image && rectangle);
  EXPECT_DOUBLE_EQ(text->points[0].x, c.textX);
  EXPECT_DOUBLE_EQ(3300 - text->points[0].y, c.textTop);
  EXPECT_EQ(text->escapement, c.degrees * 10);
  ExpectBox(BoxOf(*image, 3300), c.image);
  ExpectBox(BoxOf(*rectangle, 3300), c.rectangle);
}

// A second run goes on along the frame's x from where the first ended.
TEST_P(PrintDirection, TextAdvancesAlongTheDirection) {
  const DirectionCase &c = GetParam();
  const Interpreted run =
      Interpret(E + "E" + kFont + E + "&a" + std::to_string(c.degrees) + "P" + E + "*p300x300YAB" +
                E + "(s1BCD");
  ASSERT_EQ(run.result, 1);
  const auto objects = DumpDrawing(run.state->drawing);
  ASSERT_EQ(objects.size(), 2u);
  const double dx = objects[1].points[0].x - objects[0].points[0].x;
  const double dy = objects[1].points[0].y - objects[0].points[0].y;  // drawing y is up
  const double along = 60;  // two characters at 10 per inch
  const double want[4][2] = {{along, 0}, {0, along}, {-along, 0}, {0, -along}};
  EXPECT_NEAR(dx, want[c.degrees / 90][0], 3);
  EXPECT_NEAR(dy, want[c.degrees / 90][1], 3);
}

// The image of direction 180 is upside down: its full row is the bottom one
// and its column of four pixels is on the right.
TEST(PrintDirectionImage, UpsideDownFrom180) {
  const TempFile job(Job(180), ".pcl");
  const LoadResult load = CallLoad(job.path(), 1, 638, 825);  // 75 dpi
  ASSERT_EQ(load.result, 1);
  ASSERT_EQ(load.width, 638);
  auto ink = [&](int x, int y) { return load.rgb[(static_cast<size_t>(y) * load.width + x) * 3] < 128; };
  // The image covers x 528-543, y 634-637 (2111-2175, 2534-2550 in dots).
  EXPECT_TRUE(ink(530, 637));
  EXPECT_FALSE(ink(530, 634));
  EXPECT_TRUE(ink(542, 634));
}

// Turning back keeps the cursor on the paper; unknown angles are ignored.
TEST(PrintDirectionCursor, TurnsKeepThePlaceOnThePaper) {
  const Interpreted run = Interpret(E + "E" + E + "*p300x600Y" + E + "&a90P" + E + "&a45P" + E +
                                    "&a180P" + E + "&a0P");
  ASSERT_EQ(run.result, 1);
  EXPECT_EQ(run.state->printDirection, 0);
  EXPECT_DOUBLE_EQ(run.state->cursorX, 375);
  EXPECT_DOUBLE_EQ(run.state->cursorY, 750);
  EXPECT_DOUBLE_EQ(run.state->topMargin, 150);
  EXPECT_DOUBLE_EQ(run.state->leftMargin, 75);
}

}  // namespace
