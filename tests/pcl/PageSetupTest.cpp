#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "CoreFixtures.h"
#include "pcl/Commands.h"

namespace {

const std::string E = kEsc;

struct PageCase {
  const char* name;
  std::string bytes;
  double width, height;
  int result = 1;
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class PageSizeTable : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageSizeTable, Geometry) {
  const Interpreted run = Interpret(E + "&l0O" + GetParam().bytes);
  EXPECT_EQ(run.result, GetParam().result);
  if (run.result != 1) return;
  EXPECT_EQ(run.state->pageWidthDots, GetParam().width);
  EXPECT_EQ(run.state->pageHeightDots, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PageSizeTable,
    ::testing::Values(
        PageCase{"OrientationWithoutSizeIsLetter", "", 2550, 3300},
        PageCase{"A4Landscape", E + "&l26A" + E + "&l1O", 3507, 2480},
        // The table is consulted every time, so exchanges do not pile up.
        PageCase{"BackToPortrait", E + "&l26A" + E + "&l1O" + E + "&l0O", 2480, 3507},
        PageCase{"ReverseLandscape", E + "&l26A" + E + "&l3O", 3507, 2480},
        PageCase{"LandscapeBeforeAnySizeIsLetter", E + "&l1O", 3300, 2550},
        PageCase{"UnitOfMeasureRecomputesLetter", E + "&u600D", 2550, 3300},
        PageCase{"Legal", E + "&l3A", 2550, 4200},
        PageCase{"Ledger", E + "&l6A", 3300, 5100},
        PageCase{"A3", E + "&l27A", 3507, 4960},
        PageCase{"B5Envelope", E + "&l100A", 2078, 2952},
        PageCase{"UnknownCodeIgnored", E + "&l3A" + E + "&l99A", 2550, 4200},
        PageCase{"ResetKeepsTheSize", E + "&l3A" + E + "E", 2550, 4200},
        PageCase{"OrientationOutOfRange", E + "&l4O", 0, 0, -9},
        PageCase{"PerforationSkipNotZeroOrOne", E + "&l2L", 0, 0, -9},
        PageCase{"PerforationSkipFraction", E + "&l0.5L", 0, 0, -9}),
    [](const auto& info) { return std::string(info.param.name); });

struct CursorCase {
  const char* name;
  std::string bytes;
  double x, y;
};
void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }

class CursorTable : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorTable, Position) {
  const Interpreted run = Interpret(E + "&l0O" + GetParam().bytes);
  EXPECT_EQ(run.result, 1);
  EXPECT_DOUBLE_EQ(run.state->cursorX, GetParam().x);
  EXPECT_DOUBLE_EQ(run.state->cursorY, GetParam().y);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, CursorTable,
    ::testing::Values(
        CursorCase{"UnitOrigin", E + "*p0X" + E + "*p0Y", 75, 150},
        CursorCase{"RowZero", E + "&a0R", 75, 187.5},
        CursorCase{"OneInchDown", E + "&a720V", 75, 450},
        CursorCase{"RelativeDecipoints", E + "&a720V" + E + "&a+720V", 75, 750},
        CursorCase{"SignedRowIsAbsolute", E + "&a4R" + E + "&a+2R", 75, 287.5},
        CursorCase{"UnitsFollowUnitOfMeasure", E + "&u600D" + E + "*p600X", 375, 187.5},
        CursorCase{"DecipointsIgnoreUnitOfMeasure", E + "&u600D" + E + "&a720V", 75, 450},
        CursorCase{"RelativeUnits", E + "*p100x50Y" + E + "*p+10x-20Y", 185, 180},
        CursorCase{"LeftMarginInColumns", E + "&a5L", 140, 187.5},
        CursorCase{"LineSpacingEightPerInch", E + "&l6C" + E + "&a2R", 75, 150 + 2.75 * 37.5},
        CursorCase{"TopOffset", E + "&l72Z" + E + "*p0Y", 75, 180},
        CursorCase{"LeftOffsetShiftsTheLogicalPage", E + "&l72U" + E + "*p0X", 105, 187.5},
        CursorCase{"ZeroLeftOffsetKeepsThePage", E + "&l0U" + E + "*p0X", 75, 187.5},
        CursorCase{"ColumnsFromTheLogicalPageEdge", E + "&a5C", 140, 187.5},
        CursorCase{"HorizontalDecipoints", E + "&a720H", 375, 187.5},
        CursorCase{"RelativeHorizontalMoves", E + "&a720H" + E + "&a+360H" + E + "&a-2C", 499, 187.5},
        CursorCase{"CombinedHorizontalAndVertical", E + "&a5c720h720V", 375, 450},
        CursorCase{"ResetHomesTheCursor", E + "*p100x100Y" + E + "E", 75, 187.5}),
    [](const auto& info) { return std::string(info.param.name); });

// A signed vertical move right after text steps back over the run's width.
TEST(CursorMoves, RelativeYAfterTextStepsBack) {
  const Interpreted run = Interpret(E + "&l0O" + E + "*p300x300Y" + "Hello" + E + "*p+10Y");
  EXPECT_GT(run.state->lastTextWidth, 0);
  EXPECT_DOUBLE_EQ(run.state->cursorX, 375);
  EXPECT_DOUBLE_EQ(run.state->cursorY, 460);
}

// Every group gets its defaults from the reset the main loop applies first.
TEST(PrinterReset, DefaultsOfEveryGroup) {
  const Interpreted run = Interpret(E + "E");
  const PclInterpreter& s = *run.state;
  EXPECT_EQ(s.unitScale, 1.0);
  EXPECT_EQ(s.topMargin, 150);
  EXPECT_EQ(s.leftMargin, 75);
  EXPECT_EQ(s.cursorX, 75);  // the first line: its baseline 3/4 of a line below the margin
  EXPECT_EQ(s.cursorY, 187.5);
  EXPECT_EQ(s.leftOffset, 75);
  EXPECT_EQ(s.vmi, 50);
  EXPECT_EQ(s.hmi, 13);
  EXPECT_EQ(s.pclLevel, 5);
  EXPECT_EQ(s.hpgl.unitsPerDotX, 3.386);
  EXPECT_EQ(s.hpgl.unitsPerDotY, 3.386);
  EXPECT_EQ(s.raster.rasterResolution, 75);
  EXPECT_EQ(s.raster.rasterWidth, 6000);
  EXPECT_EQ(s.raster.rasterHeight, -1);
  EXPECT_EQ(s.pageWidthDots, 2480);  // A4 until a size or orientation is given
  EXPECT_EQ(s.pageHeightDots, 3507);
  EXPECT_EQ(s.pageCount, 1);
}

// Perforation skip and font control have no effect here: neither the
// reset's values nor any value they are given changes the page.
TEST(PrinterReset, PerforationSkipAndFontControlLeaveThePageAlone) {
  const std::string job = E + "E" + E + "&l0O";
  const Interpreted plain = Interpret(job + "Text");
  ASSERT_EQ(Texts(plain), "Text");
  for (const char* command : {"&l0L", "&l1L", "*c0F", "*c5F"}) {
    const Interpreted run = Interpret(job + E + command + "Text");
    EXPECT_EQ(run.result, plain.result) << command;
    EXPECT_EQ(Texts(run), Texts(plain)) << command;
    EXPECT_EQ(run.state->cursorX, plain.state->cursorX) << command;
    EXPECT_EQ(run.state->cursorY, plain.state->cursorY) << command;
  }
}

TEST(PrinterReset, RestoresWhatCommandsChanged) {
  const Interpreted run = Interpret(E + "&l0O" + E + "&a90P" + E + "&l6C" + E + "&a5L" + E +
                                    "&k2G" + E + "*v1N" + E + "&u600D" + E + "E");
  const PclInterpreter& s = *run.state;
  EXPECT_EQ(s.printDirection, 0);
  EXPECT_EQ(s.vmi, 50);
  EXPECT_EQ(s.leftMargin, 75);
  EXPECT_EQ(s.text.crAlsoLf + s.text.lfAlsoCr, 0);
  EXPECT_EQ(s.raster.patternTransparent, 0);
  EXPECT_EQ(s.unitScale, 2.0);  // kept: only an unset scale is reset
}

// ESC & n and ESC * o carry data that is skipped whatever it holds, up to
// the end of the file; the other ignored commands leave their data to be
// read as text or commands.
TEST(SkippedData, PayloadsOfIgnoredCommands) {
  const Interpreted skipped = Interpret(E + "&l0O" + E + "&n5W" + E + "&l1O" + E + "*p100X");
  EXPECT_EQ(skipped.state->orientation, 0);
  EXPECT_EQ(skipped.state->cursorX, 175);
  const Interpreted shortData = Interpret(E + "&l0O" + E + "*o10Wab" + E + "d");
  EXPECT_EQ(shortData.result, 1);
  const Interpreted notSkipped = Interpret(E + "&l0O" + E + "&p5X" + E + "&l1O");
  EXPECT_EQ(notSkipped.state->orientation, 1);
}

// The rows whose data is dropped say so by a flag of the table, and the
// flag alone does it: data that would be a command is skipped.
TEST(SkippedData, EveryRowWithTheFlag) {
  const std::pair<char, char> rows[] = {{'&', 'n'}, {'*', 'i'}, {'*', 'l'}, {'*', 'm'}, {'*', 'o'}};
  for (const auto& [command, group] : rows) {
    const std::string sequence = E + command + group + "5W";
    SCOPED_TRACE(sequence.substr(1));
    const PclCommand* row = FindPclCommand(command, group);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->flags & kSkipsPayload, 0u);
    const Interpreted run = Interpret(E + "&l0O" + sequence + E + "&l1O" + "Text");
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.state->orientation, 0);
    EXPECT_EQ(Texts(run), "Text");
  }
  EXPECT_EQ(FindPclCommand('&', 'p')->flags & kSkipsPayload, 0u);
}

TEST(IgnoredCommands, TextRunsStaySeparate) {
  const Interpreted run = Interpret(E + "&l0O" + "ab" + E + "=" + "cd" + E + "9" + "ef");
  EXPECT_EQ(Texts(run), "ab|cd|ef");
}

}  // namespace
