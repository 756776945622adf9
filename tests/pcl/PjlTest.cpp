/*
 * Checks how PJL lines at the head of a job steer it, at two depths. The table feeds bare text to
 * InterpretPjl and compares the state fields it leaves behind. The later tests put such lines
 * between a universal exit and a job body and go through CallInfo, CallLoad or Interpret, so they
 * see what a caller gets: a refusal, a format or an early stop.
 */
#include <gtest/gtest.h>

#include <string>

#include "CoreFixtures.h"
#include "FilterCalls.h"

namespace {

const std::string E = kEsc;

// The defaults describe a line without effect, so a case written with {} expects a fresh state's
// zeros and an untouched plotJob.
struct Expect {
  int languageSet = 0;
  int plainHpgl = -1;  // -1: left alone
  int postScript = 0;
  int pclXl = 0;
  int level = 0;
  int eoj = 0;
};

struct Case {
  const char* name;
  std::string text;
  Expect expect;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PjlTable : public ::testing::TestWithParam<Case> {};

TEST_P(PjlTable, LineEffects) {
  const Case& c = GetParam();
  // From either verdict, so that "left alone" shows.
  for (const bool plotBefore : {false, true}) {
    // A new state for each pass keeps fields set in the first from satisfying the second.
    StatePtr state = NewState();
    state->plotJob = plotBefore;
    // The result is 1 even for lines that are ignored, so only the fields below tell the cases
    // apart.
    EXPECT_EQ(InterpretPjl(state.get(), c.text.c_str()), 1);
    EXPECT_EQ(state->pjlLanguageSet, c.expect.languageSet);
    EXPECT_EQ(state->plotJob, c.expect.plainHpgl == -1 ? plotBefore : c.expect.plainHpgl == 1)
        << "plot job before: " << plotBefore;
    EXPECT_EQ(state->postScriptJob, c.expect.postScript);
    EXPECT_EQ(state->pclXlJob, c.expect.pclXl);
    EXPECT_EQ(state->pclLevel, c.expect.level);
    EXPECT_EQ(state->eojSeen, c.expect.eoj);
  }
}

// Expectations are positional: {1, 0, 0, 0, 5, 0} means language set, plotJob cleared, neither
// PostScript nor PCL XL, level 5, no end of job.
INSTANTIATE_TEST_SUITE_P(
    Lines, PjlTable,
    ::testing::Values(
        Case{"EnterPcl", "@PJL JOB NAME = \"x\"\r\n@PJL ENTER LANGUAGE = PCL\r\n", {1, 0, 0, 0, 5, 0}},
        Case{"EnterHpgl2", "@PJL ENTER LANGUAGE = HPGL2\r\n", {1, 1, 0, 0, 5, 0}},
        Case{"EnterHpgl", "@PJL ENTER LANGUAGE=HPGL\n", {1, 1, 0, 0, 5, 0}},
        Case{"SpacesDoNotCount", "@PJL ENTER LANGUAGE=HP GL2\n", {1, 1, 0, 0, 5, 0}},
        Case{"PostScript", "@PJL ENTER LANGUAGE = POSTSCRIPT\r\n", {1, -1, 1, 0, 5, 0}},
        Case{"PclXl", "@PJL ENTER LANGUAGE = PCLXL\r\n", {1, -1, 0, 1, 5, 0}},
        Case{"Pcl3Gui", "@PJL ENTER LANGUAGE = PCL3GUI\r\n", {1, 0, 0, 0, 3, 0}},
        Case{"EndOfJob", "@PJL EOJ NAME = \"x\"\r\n", {0, -1, 0, 0, 0, 1}},
        // A line is evaluated only once it holds '='.
        Case{"BareEndOfJob", "@PJL EOJ\r\n", {}},
        Case{"CommentSwallowsTheNextCommand", "@PJL COMMENT hello\r\n@PJL ENTER LANGUAGE = PCL\r\n", {}},
        Case{"SetIsIgnored", "@PJL SET RESOLUTION = 600\r\n", {}},
        Case{"NoPjlPrefix", "ENTER LANGUAGE = PCL\r\n", {}},
        Case{"UnterminatedLine", "@PJL ENTER LANGUAGE = PCL", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The body follows the PJL text directly, so `pjl` must bring its own line end; UnterminatedLine
// shows that a line without one has no effect.
std::string Wrapped(const std::string& pjl, const std::string& pcl) {
  return E + "%-12345X" + pjl + pcl + std::string(40, ' ');
}

TEST(PjlJobs, PostScriptIsRefusedAndFlagged) {
  TempFile file(Wrapped("@PJL ENTER LANGUAGE = POSTSCRIPT\r\n", E + "E%!PS-Adobe-3.0\n"));
  const InfoResult info = CallInfo(file.path());
  EXPECT_EQ(info.result, -9);
  // Compares the whole flag word, so an additional flag would fail too.
  EXPECT_EQ(info.info.infoFlags, kInfoPostScriptJob);
}

// PCL XL is binary and no PCL text: refused like PostScript, without the
// PostScript flag.
TEST(PjlJobs, PclXlIsRefused) {
  TempFile file(Wrapped("@PJL ENTER LANGUAGE = PCLXL\r\n", E + ") HP-PCL XL;2;0\r\n"));
  const InfoResult info = CallInfo(file.path());
  EXPECT_EQ(info.result, -9);
  EXPECT_EQ(info.info.infoFlags, 0);
  // Loading must refuse the job as well, not just the information call.
  EXPECT_EQ(CallLoad(file.path(), 1, 0, 0).result, -9);
}

TEST(PjlJobs, Hpgl2JobReportsThePlotFormat) {
  TempFile file(Wrapped("@PJL ENTER LANGUAGE = HPGL2\r\n", "IN;SP1;PU0,0;PD100,100;"));
  const InfoResult info = CallInfo(file.path());
  EXPECT_EQ(info.result, 1);
  EXPECT_EQ(info.info.format, kFormatHpgl);
}

// The end of the job stops the interpretation: what follows is not read.
TEST(PjlJobs, EndOfJobStops) {
  const Interpreted run =
      Interpret(Wrapped("@PJL EOJ NAME = \"x\"\r\n", E + "E" + E + "&l1O" + E + "*p100X"));
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.state->eojSeen, 1);
  // ESC &l1O in the body asks for landscape; 0 shows it was not carried out.
  EXPECT_EQ(run.state->orientation, 0);
}

}  // namespace
