// Cursor motion of text runs. The requested page is another page, so that
// the runs move the cursor without making objects.
#include <gtest/gtest.h>

#include <string>

#include "TextTestState.h"
#include "text/Text.h"

namespace {

void OutputBytes(PclInterpreter* state, const std::string& bytes) {
  EXPECT_EQ(OutputText(state, nullptr, reinterpret_cast<const uint8_t*>(bytes.data()),
                       static_cast<int32_t>(bytes.size())),
            1);
}

TEST(LineTerminationTest, ModesSetBothFlags) {
  const struct {
    double value;
    int crAlsoLf, lfAlsoCr;
  } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}, {4, 0, 0}, {-1, 0, 0}, {2.9, 0, 1}};
  for (auto c : cases) {
    TextTestState s;
    s->text.crAlsoLf = s->text.lfAlsoCr = 7;
    s.SetParams({{'g', c.value}});
    EXPECT_EQ(SetLineTermination(s.get(), nullptr), 1);
    EXPECT_EQ(s->text.crAlsoLf, c.crAlsoLf) << c.value;
    EXPECT_EQ(s->text.lfAlsoCr, c.lfAlsoCr) << c.value;
  }
  TextTestState s;
  s.SetParams({{'h', 12}});
  (void)SetLineTermination(s.get(), nullptr);
  EXPECT_DOUBLE_EQ(s->hmi, 30.0);  // 12/120 inch
}

struct MotionCase {
  const char* name;
  std::string bytes;
  int mode;       // ESC & k #G
  double vmi;
  double x, y;    // cursor afterwards, starting at (500, 1000); the margin at 75
};

TEST(LineTerminationTest, CarriageReturnAndLineFeedMoveTheCursor) {
  const MotionCase cases[] = {
      {"cr returns to the margin", "A\rB", 0, 50, 75, 1000},
      {"cr with mode 1 also feeds", "A\r", 1, 50, 75, 1050},
      {"lf feeds only", "\n", 0, 40, 500, 1040},
      {"lf with mode 2 also returns", "A\nB", 2, 50, 75, 1050},
      {"vmi 0 feeds 50", "\n\n", 0, 0, 500, 1100},
      {"cr lf is two terminators", "\r\n", 0, 50, 75, 1050},
      {"mode 3", "\r\n", 3, 50, 75, 1100},
  };
  for (const MotionCase& c : cases) {
    TextTestState s;
    s->requestedPage = 2;
    s->cursorX = 500;
    s->cursorY = 1000;
    s->vmi = c.vmi;
    s.SetParams({{'g', double(c.mode)}});
    (void)SetLineTermination(s.get(), nullptr);
    OutputBytes(s.get(), c.bytes);
    EXPECT_DOUBLE_EQ(s->cursorX, c.x) << c.name;
    EXPECT_DOUBLE_EQ(s->cursorY, c.y) << c.name;
  }
}

// Initial spaces advance by half the height each; trailing ones do not.
TEST(LineTerminationTest, SpacesAdvanceByHalfTheHeight) {
  const struct {
    std::string bytes;
    double points;
    double advance;
  } cases[] = {
      {"   A", 12, 75},      // height 50
      {"    ", 0, 88},       // height 45: 22 per space
      {"A   ", 12, 0},
      {std::string("\0\0 A", 4), 12, 25},  // NUL bytes are dropped
  };
  for (const auto& c : cases) {
    TextTestState s;
    s->requestedPage = 2;
    s->text.font.pointSize = static_cast<int32_t>(c.points);
    s->cursorX = 100;
    OutputBytes(s.get(), c.bytes);
    EXPECT_DOUBLE_EQ(s->cursorX, 100 + c.advance) << c.bytes;
  }
}

// A segment that would make an object marks its page even when that page
// is not the requested one; a segment of spaces does not.
TEST(LineTerminationTest, TextMarksEveryPageItWouldDrawOn) {
  TextTestState s;
  s->requestedPage = 1;
  s->pageCount = 3;
  OutputBytes(s.get(), "  \r\n  ");
  EXPECT_EQ(s->pageHasContent, 0);
  OutputBytes(s.get(), "x");
  EXPECT_EQ(s->pageHasContent, 1);
  EXPECT_EQ(s->pageObjectsHead, nullptr);
}

}  // namespace
