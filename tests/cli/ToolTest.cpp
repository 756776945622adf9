// End-to-end tests of the pclfilter tool: the built binary is run on small
// fixtures and its exit status, messages and output files are checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempFile.h"
#include "ToolRun.h"

namespace {

// Counts newline characters, so text after the last newline adds nothing: "a\nb" gives 1.
int CountLines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

// The files named in these cases are not created here, so exit 2 shows that the arguments are
// judged before an input is opened; the BadInputs tests below get 1 for an unreadable input.
TEST(Tool, UsageErrorsExitTwoAndHelpExitsZero) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* text;  // expected on standard output (0) or standard error (2)
  } cases[] = {
      {{"--version"}, 0, "pclfilter 0."},
      {{"--help"}, 0, "render"},
      {{"render", "--help"}, 0, "--pages"},
      {{"convert", "--help"}, 0, "--keep-text"},
      {{"dump", "--help"}, 0, "-p"},
      {{"info", "--help"}, 0, "--json"},
      {{}, 2, "usage"},
      {{"frobnicate"}, 2, "unknown command"},
      {{"info"}, 2, "at least one FILE"},
      {{"info", "--bogus", "x.pcl"}, 2, "unknown option --bogus"},
      {{"render", "x.pcl", "-r", "0"}, 2, "bad resolution"},
      {{"render", "x.pcl", "-r"}, 2, "needs a value"},
      {{"render", "x.pcl", "--pages", "3-1"}, 2, "bad page range"},
      {{"render", "x.pcl", "-f", "5", "-l", "2"}, 2, "after last page"},
      {{"render", "x.pcl", "-o", "a%s.png"}, 2, "%d"},
      {{"render", "x.pcl", "-o", "a.doc"}, 2, "cannot tell the output format"},
      {{"render", "x.pcl", "-o", "a.pcl"}, 2, "convert"},
      // Each command lists only the output it writes.
      {{"render", "x.pcl", "-o", "a.jpg"}, 2, "name it .png, .ppm, .pgm, .pbm, .pdf or .svg, or"},
      {{"convert", "x.pcl", "a.jpg"}, 2, ".pdf, .svg, .pcl, .plt, .hpgl or .hgl, or"},
      {{"render", "x.pcl", "--format", "tiff"}, 2, "(png, ppm, pgm, pbm, pdf, svg)"},
      {{"convert", "x.pcl", "a.plt", "--format", "tiff"}, 2, "pdf, svg, pcl, hpgl)"},
      {{"render", "a.pcl", "b.pcl", "-o", "x.png"}, 2, "one FILE"},
      {{"render", "x.pcl", "--size", "big"}, 2, "bad size"},
      {{"render", "x.pcl", "--pen-colors", "red,mauve"}, 2, "mauve"},
      {{"convert", "x.pcl"}, 2, "IN and OUT"},
      {{"dump", "-p", "0", "x.pcl"}, 2, "bad page"},
      {{"dump", "a.pcl", "b.pcl"}, 2, "one FILE"},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunTool(c.args);
    std::string name;
    // The joined arguments label a failure, since all the cases share the same expectations.
    for (const std::string& a : c.args) name += a + " ";
    EXPECT_EQ(run.status, c.status) << name << run.err;
    const std::string& text = c.status == 0 ? run.out : run.err;
    EXPECT_NE(text.find(c.text), std::string::npos) << name << "\n" << text;
  }
}

// Inputs the filter cannot read, each with the reason the tool must give.
struct BadInput {
  std::string path;
  const char* reason;
};

// GoogleTest builds a new fixture object for each test, so SetUp writes into a fresh directory
// each time and the TempDir member removes it when the test ends.
class BadInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir.File("empty.pcl"), "");
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, \x1bE
    // would be read as one escape, not as ESC and the letter E.
    WriteFile(dir.File("short.pcl"), "\x1b" "E\x1b&l0O");
    WriteFile(dir.File("garbage.bin"), std::string(200, 'q') + "\x01\x02 not a printer stream at all");
    WriteFile(dir.File("job.ps"),
              "\x1b%-12345X@PJL JOB\r\n@PJL ENTER LANGUAGE = POSTSCRIPT\r\n%!PS-Adobe-3.0\n"
              "72 72 moveto (hi) show showpage\n\x1b%-12345X");
    // The order matters: InfoJsonStaysValidWithFailures picks the missing file as inputs[0] and
    // short.pcl as inputs[4].
    inputs = {
        {dir.File("missing.pcl"), "no such file"},
        {dir.path(), "is a directory"},
        {"/dev/zero", "not a regular file"},
        {dir.File("empty.pcl"), "empty file"},
        {dir.File("short.pcl"), "not a PCL 5 or HP-GL/2 stream"},
        {dir.File("garbage.bin"), "not a PCL 5 or HP-GL/2 stream"},
        {dir.File("job.ps"), "a PostScript job, not PCL"},
    };
  }
  TempDir dir;
  std::vector<BadInput> inputs;
};

TEST_F(BadInputs, InfoNamesEachFileAndGoesOn) {
  std::vector<std::string> args = {"info"};
  for (const BadInput& b : inputs) args.push_back(b.path);
  // The readable plot comes last, so its line on standard output shows that the seven failures
  // before it did not end the run.
  args.push_back(Fixture("plot.hpgl"));
  const ToolRun run = RunTool(args);
  EXPECT_EQ(run.status, 1);
  // Seven bad inputs must give seven lines, so the good file adds no message of its own.
  EXPECT_EQ(CountLines(run.err), static_cast<int>(inputs.size())) << run.err;
  for (const BadInput& b : inputs) {
    EXPECT_NE(run.err.find("pclfilter: " + b.path + ": " + b.reason), std::string::npos)
        << b.path << "\n" << run.err;
  }
  EXPECT_NE(run.out.find("plot.hpgl: HP-GL/2 (format 137)"), std::string::npos) << run.out;
}

TEST_F(BadInputs, EveryCommandFailsWithOneLineAndWritesNothing) {
  // The tool runs inside this directory, so the relative outputs x.pdf and x.pcl would land here
  // and the last check would see them.
  TempDir out;
  for (const BadInput& b : inputs) {
    const std::vector<std::vector<std::string>> commands = {
        {"render", b.path},
        {"render", b.path, "-o", "x.pdf"},
        {"convert", b.path, "x.pcl"},
        {"dump", b.path},
    };
    for (const std::vector<std::string>& args : commands) {
      const ToolRun run = RunTool(args, out.path());
      EXPECT_EQ(run.status, 1) << args[0] << " " << b.path;
      // rfind with start position 0 can match only at the beginning, so this checks that the
      // message starts with the program name and the path.
      EXPECT_EQ(run.err.rfind("pclfilter: " + b.path + ": ", 0), 0u) << run.err;
      EXPECT_NE(run.err.find(b.reason), std::string::npos) << run.err;
      EXPECT_EQ(CountLines(run.err), 1) << run.err;
      EXPECT_EQ(run.out, "");
    }
  }
  EXPECT_TRUE(out.Names().empty());
}

TEST_F(BadInputs, InfoJsonStaysValidWithFailures) {
  // One good file, one missing and one unrecognised: the script expects three entries in argument
  // order, so a failed file keeps its place in the list while the exit status is still 1.
  const ToolRun run = RunTool({"info", "--json", Fixture("plot.hpgl"), inputs[0].path, inputs[4].path});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(JsonProblem(run.out,
                        "assert isinstance(d, list) and len(d) == 3\n"
                        "assert d[0]['formatCode'] == 137 and d[0]['format'] == 'HP-GL/2'\n"
                        "assert isinstance(d[0]['pages'], int)\n"
                        "assert d[0]['file'].endswith('plot.hpgl')\n"
                        "assert 'error' in d[1] and d[2]['result'] == -9\n"),
            "")
      << run.out;
}

}  // namespace
