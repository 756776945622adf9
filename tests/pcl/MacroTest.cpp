#include <gtest/gtest.h>

#include <string>

#include "CoreFixtures.h"

namespace {

const std::string E = kEsc;

// A macro whose body moves the cursor right by `step` dots.
std::string Define(int id, const std::string& body) {
  return E + "&f" + std::to_string(id) + "Y" + E + "&f0X" + body + E + "&f1X";
}
std::string Run(int id) { return E + "&f" + std::to_string(id) + "Y" + E + "&f2X"; }
std::string Right(int dots) { return E + "*p+" + std::to_string(dots) + "X"; }
// The last command of each stream: its final byte R must still be read
// (cursor row 5 = 5 x 50 dots + the baseline offset, which a macro's end
// sets to 3).
const std::string kLastRow = E + "&a5R";
// Row 5 of the default page: top margin, then five and three quarter lines.
constexpr double kRowFiveBaseline = 150 + 5.75 * 50;
// The cursor starts at the logical page's left edge; the cases count from it.
constexpr double kFirstColumn = 75;

struct Case {
  const char* name;
  std::string bytes;
  double cursorX;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class MacroTable : public ::testing::TestWithParam<Case> {};

TEST_P(MacroTable, BodyRunsAndEveryByteAfterItIsRead) {
  const Interpreted run = Interpret(GetParam().bytes + kLastRow);
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.state->cursorX, kFirstColumn + GetParam().cursorX);
  EXPECT_EQ(run.state->cursorY, kRowFiveBaseline);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, MacroTable,
    ::testing::Values(
        Case{"DefinedOnly", Define(5, Right(10)), 0},
        Case{"RunOnce", Define(5, Right(10)) + Run(5), 10},
        Case{"RunTwice", Define(5, Right(10)) + Run(5) + Run(5), 20},
        Case{"CallAndOverlayRunToo", Define(5, Right(10)) + E + "&f5y3X" + E + "&f4X", 20},
        Case{"FromInsideAnother", Define(5, Right(10)) + Define(6, Right(100) + Run(5)) + Run(6), 110},
        Case{"NestedTwiceInARow",
             Define(5, Right(10)) + Define(6, Right(100) + Run(5)) + Run(6) + Run(6), 220},
        // Two levels may nest; a third call (here the macro itself) is ignored.
        Case{"RunsItself", Define(7, Right(1) + E + "&f2X") + Run(7), 2},
        Case{"MutualRecursion", Define(8, Right(1) + Run(9)) + Define(9, Right(10) + Run(8)) + Run(8), 11},
        Case{"NoMacroSelected", E + "&f2X", 0},
        Case{"SelectedButNeverDefined", Run(3), 0},
        // A stop with no run in progress does not jump anywhere.
        Case{"StrayStopAfterARun", Define(5, Right(10)) + Run(5) + E + "&f1X" + Right(1), 11},
        Case{"CombinedStopEndsTheDefinition", E + "&f5Y" + E + "&f0X" + Right(10) + E + "&f10y1X" + Run(5), 10},
        // "1X" far from the last "&f" is body, not the stop command.
        Case{"OneXFarFromAmpF", Define(5, E + "&f0S" + E + "*p+21X") + Run(5), 21},
        // "1X" with no "&f" before it at all is body too.
        Case{"OneXWithoutAmpF", Define(5, E + "*p+21X") + Run(5), 21}),
    [](const auto& info) { return std::string(info.param.name); });

// A body whose stop command hides in skipped data reads on past its end, to
// the next real stop: every run then re-reads everything up to it. Such runs
// are charged for what they read, so a file cannot multiply its own size
// without bound; past the allowance further calls are ignored.
TEST(MacroRuns, ReplaysPastTheBodyAreBounded) {
  const int calls = 20000;
  std::string bytes = E + "&f1Y" + E + "&f0X" + Right(1) + E + "*o5W" + E + "&f1X";
  bytes += E + "*o50000W" + std::string(50000, 'x') + E + "&f1X";
  for (int i = 0; i < calls; ++i) bytes += E + "&f2X";
  const Interpreted run = Interpret(bytes + kLastRow);
  EXPECT_EQ(run.result, 1);
  EXPECT_GT(run.state->cursorX, 10);
  EXPECT_LT(run.state->cursorX, calls / 10);
  EXPECT_EQ(run.state->cursorY, kRowFiveBaseline);
}

TEST(MacroDefinition, FileEndingInsideItEndsThePageNormally) {
  const Interpreted run = Interpret(E + "*p100X" + E + "&f5Y" + E + "&f0X" + Right(10));
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.state->cursorX, 175);
}

// Text as the very last byte of the file after macro runs is still read
// (each run once cut the stream one byte short).
TEST(MacroRuns, TextAsTheLastByteIsRead) {
  const std::string macro = E + "&f1Y" + E + "&f0X" + E + "*p+10X" + E + "&f1X";
  for (int runs = 1; runs <= 3; ++runs) {
    std::string bytes = E + "E" + macro;
    for (int i = 0; i < runs; ++i) bytes += E + "&f1Y" + E + "&f2X";
    bytes += "Zq";
    const Interpreted run = Interpret(bytes);
    EXPECT_EQ(Texts(run), "Zq") << runs;
  }
}

TEST(CursorStack, PushPopAndTheBottomEntry) {
  struct {
    std::string bytes;
    double x;
  } cases[] = {
      {E + "*p100X" + E + "&f0S" + E + "*p200X" + E + "&f1S", 175},
      // Popping past the pushes returns to the bottom entry once, then
      // leaves the cursor where it is.
      {E + "*p100X" + E + "&f0S" + E + "*p200X" + E + "&f1S" + E + "*p300X" + E + "&f1S", 175},
      {E + "*p100X" + E + "&f0S" + E + "&f1S" + E + "&f1S" + E + "*p400X" + E + "&f1S", 475},
      {E + "*p100X" + E + "&f1S", 175},
  };
  for (const auto& c : cases) {
    const Interpreted run = Interpret(c.bytes);
    EXPECT_EQ(run.state->cursorX, c.x);
  }
}

// A push beyond the depth a printer keeps is ignored: the pops then return
// to the deepest position kept.
TEST(CursorStack, DepthIsLimited) {
  std::string bytes;
  for (int i = 1; i <= 30; ++i) bytes += E + "*p" + std::to_string(i) + "X" + E + "&f0S";
  for (int i = 0; i < 25; ++i) bytes += E + "&f1S";
  const Interpreted run = Interpret(bytes);
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.state->cursorX, 75 + 1);
}

}  // namespace
