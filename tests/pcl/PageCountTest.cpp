/*
 * Feeds short PCL jobs to the interpreter and checks how many pages they make and what lands on
 * each. The table test takes the count from CallInfo on a temporary file, then calls Interpret on
 * the same bytes once per expected page, so counting and page loading must agree on where pages
 * break. The later tests cover plot pages and the effect of counting on where interpretation
 * stops.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixtures.h"
#include "FilterCalls.h"

namespace {

// Kept apart from the letters that follow: in a single literal, \x1b followed by E would be read
// as one longer hex escape.
const std::string E = kEsc;

// A job that sets up its page, then the case's bytes; the letters are text,
// which marks the page it lands on.
std::string PageJob(const std::string& bytes) { return Job(E + "E" + E + "&l0O" + bytes); }

struct Case {
  const char* name;
  std::string bytes;
  // The list's length is also the expected page count. "A|B" is one page holding two text runs,
  // while {"A", "B"} is two pages.
  std::vector<std::string> pages;  // per page, the texts its own load builds
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in Case's namespace;
// failures then show the name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PageTable : public ::testing::TestWithParam<Case> {};

TEST_P(PageTable, CountAndTextsOfEachPage) {
  const Case& c = GetParam();
  TempFile file(PageJob(c.bytes));
  const InfoResult info = CallInfo(file.path());
  ASSERT_EQ(info.result, 1);
  EXPECT_EQ(info.info.pageCount, static_cast<int>(c.pages.size()));
  // Bounded by the expected list, not the reported count, so a wrong count still gets each
  // expected page compared. Pages count from 1, hence page - 1 below.
  for (size_t page = 1; page <= c.pages.size(); ++page) {
    SCOPED_TRACE(page);
    const Interpreted run = Interpret(PageJob(c.bytes), static_cast<int>(page), false);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(Texts(run), c.pages[page - 1]);
  }
}

// What follows a form feed decides: "A\fB" stays one page, but a command in between gives two. An
// eject with nothing after it adds none. GoogleTest needs the names to be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Breaks, PageTable,
    ::testing::Values(
        Case{"OneTextPage", "A", {"A"}},
        Case{"NothingAtAll", "", {""}},
        Case{"FormFeedAtTheEnd", "A\f", {"A"}},
        Case{"FormFeedThenTextIsNoBreak", "A\fB", {"A|B"}},
        Case{"FormFeedThenCommand", "A\f" + E + "&l0OB", {"A", "B"}},
        Case{"ThreePagesByFormFeed", "A\f" + E + "&l0OB\f" + E + "&l0OC\f", {"A", "B", "C"}},
        Case{"FinalFormFeedThenReset", "A\f" + E + "E", {"A"}},
        Case{"ResetAfterContentThenCommand", "A" + E + "E" + E + "&l0OB", {"A", "B"}},
        Case{"ResetAtTheEnd", "A" + E + "E", {"A"}},
        Case{"ResetAfterContentThenText", "A" + E + "E" + "B", {"A", "B"}},
        Case{"TwoResetsAfterContent", "A" + E + "E" + E + "E" + "B", {"A", "B"}},
        Case{"ResetOnAnUnmarkedPage", "A\f" + E + "E" + E + "&l0OB", {"A", "B"}},
        Case{"Eject", "A" + E + "&l0HB", {"A", "B"}},
        Case{"TrailingEject", "A" + E + "&l0H", {"A"}},
        Case{"TwoEjectsInARow", "A" + E + "&l0H" + E + "&l0HB", {"A", "B"}},
        Case{"TwoTrailingEjects", "A" + E + "&l0H" + E + "&l0H", {"A"}},
        Case{"EjectThenPageSize", "A" + E + "&l0H" + E + "&l26AB", {"A", "B"}},
        Case{"PageSizeRepeatedAtStartAndAfterFormFeeds",
             E + "&l26A" + E + "&l26AA\f" + E + "&l26A" + E + "&l26AB\f" + E + "&l26A" + E + "&l26A",
             {"A", "B"}},
        Case{"PageSizeAfterContent", E + "&l26AA" + E + "&l26AB", {"A", "B"}},
        Case{"PageLengthOnUnmarkedPage", E + "&l66PA", {"A"}},
        Case{"PageLengthAfterPageSize", E + "&l26A" + E + "&l66PA", {"A"}},
        Case{"PageLengthOnMarkedPage", "A" + E + "&l66PB", {"A", "B"}},
        Case{"DuplexSideOnMarkedPage", "A" + E + "&a2GB", {"A", "B"}},
        Case{"DuplexSideOnUnmarkedPage", E + "&a2GA", {"A"}},
        Case{"IgnoredPageSizeCode", "A" + E + "&l26A" + E + "&l99AB", {"A|B"}}),
    [](const auto& info) { return std::string(info.param.name); });

// HP-GL/2 drawing marks the page too, so plot pages ended by an eject count.
TEST(PlotPages, EjectAfterPlotsInsidePcl) {
  const std::string plot = E + "%1BIN;SP1;PU0,0;PD1000,1000;" + E + "%1A";
  // The second eject trails the job, so two plots make two pages, not three.
  const std::string job = PageJob(plot + E + "&l0H" + plot + E + "&l0H");
  TempFile file(job);
  const InfoResult info = CallInfo(file.path());
  ASSERT_EQ(info.result, 1);
  EXPECT_EQ(info.info.pageCount, 2);
  for (int page = 1; page <= 2; ++page) {
    const Interpreted run = Interpret(job, page, false);
    // Either object kind may hold the stroke, so the two counts are summed.
    EXPECT_GE(CountKind(run, kKindPolyline) + CountKind(run, kKindLine), 1) << page;
  }
}

// With counting off the loop stops once the page after the requested one
// has begun.
TEST(PageSelection, StopsAfterTheRequestedPage) {
  const std::string three = E + "&l0OA\f" + E + "&l0OB\f" + E + "&l0OC";
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    Interpreted run = Interpret(three, page, false);
    EXPECT_EQ(run.result, 1);
    // For page 1 the count stays 1, although page 2 has already begun when the loop stops.
    EXPECT_EQ(run.state->pageCount, page);
  }
  // With counting on, the same request for page 1 runs through all three pages.
  Interpreted all = Interpret(three, 1, true);
  EXPECT_EQ(all.state->pageCount, 3);
}

}  // namespace
