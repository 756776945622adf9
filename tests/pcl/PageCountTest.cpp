#include <gtest/gtest.h>

#include <string>

#include "CoreFixtures.h"
#include "FilterCalls.h"

namespace {

const std::string E = kEsc;

// A job that sets up its page, then the case's bytes; "A" and "B" are text,
// which marks the page it lands on.
std::string PageJob(const std::string& bytes) { return Job(E + "E" + E + "&l0O" + bytes); }

struct Case {
  const char* name;
  std::string bytes;
  int pages;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PageCountTable : public ::testing::TestWithParam<Case> {};

TEST_P(PageCountTable, FltInfoCountsPages) {
  TempFile file(PageJob(GetParam().bytes));
  const InfoResult info = CallInfo(file.path());
  ASSERT_EQ(info.result, 1);
  EXPECT_EQ(info.info.pageCount, GetParam().pages);
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, PageCountTable,
    ::testing::Values(
        Case{"OneTextPage", "A", 1},
        Case{"NothingAtAll", "", 1},
        Case{"FormFeedAtTheEnd", "A\f", 1},
        Case{"FormFeedThenTextIsNoBreak", "A\fB", 1},
        Case{"FormFeedThenCommand", "A\f" + E + "&l0OB", 2},
        Case{"FinalFormFeedThenReset", "A\f" + E + "E", 1},
        Case{"ResetAfterContentThenCommand", "A" + E + "E" + E + "&l0OB", 2},
        Case{"ResetAtTheEnd", "A" + E + "E", 1},
        Case{"Eject", "A" + E + "&l0HB", 2},
        Case{"TrailingEject", "A" + E + "&l0H", 1},
        Case{"TwoEjectsInARow", "A" + E + "&l0H" + E + "&l0HB", 2},
        Case{"TwoTrailingEjects", "A" + E + "&l0H" + E + "&l0H", 1},
        Case{"EjectThenPageSize", "A" + E + "&l0H" + E + "&l26AB", 2},
        Case{"PageSizeRepeatedAtStartAndAfterFormFeeds",
             E + "&l26A" + E + "&l26AA\f" + E + "&l26A" + E + "&l26AB\f" + E + "&l26A" + E + "&l26A", 2},
        Case{"PageSizeAfterContent", E + "&l26AA" + E + "&l26AB", 2},
        Case{"PageLengthOnUnmarkedPage", E + "&l66PA", 1},
        Case{"PageLengthAfterPageSize", E + "&l26A" + E + "&l66PA", 1},
        Case{"PageLengthOnMarkedPage", "A" + E + "&l66PB", 2},
        Case{"DuplexSideOnMarkedPage", "A" + E + "&a2GB", 2},
        Case{"DuplexSideOnUnmarkedPage", E + "&a2GA", 1},
        Case{"PageSizeIgnoredCode", "A" + E + "&l26A" + E + "&l99AB", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// With counting off the loop stops once the page after the requested one
// has begun, and reads no further.
TEST(PageSelection, StopsAfterTheRequestedPage) {
  const std::string three = E + "&l0OA\f" + E + "&l0OB\f" + E + "&l0OC";
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    Interpreted run = Interpret(three, page, false);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.state->pageCount, page);
  }
  Interpreted all = Interpret(three, 1, true);
  EXPECT_EQ(all.state->pageCount, 3);
}

}  // namespace
