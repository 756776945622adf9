// Inside PCL, HP-GL/2 mode ends only at ESC % (the return to PCL, a new
// entry, the universal exit) and at ESC E. Another ESC inside a label is one
// of the label's bytes (a control code, not drawn); outside a label the PCL
// sequence it starts is ignored and the plot goes on after it.
#include <gtest/gtest.h>

#include <string>

#include "CoreFixtures.h"
#include "DrawingDump.h"

namespace {

const std::string E = kEsc;

struct EndCase {
  const char* name;
  std::string plot;   // after ESC % 0 B
  std::string texts;  // the text objects, joined by "|"
  int lines;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class HpglModeEnd : public ::testing::TestWithParam<EndCase> {};

INSTANTIATE_TEST_SUITE_P(
    Streams, HpglModeEnd,
    ::testing::Values(
        // A terminated label, the return to PCL, PCL text.
        EndCase{"ReturnAfterLabel", "IN;LBAB\x03;" + E + "%0AXY", "AB|XY", 0},
        // A label that runs into the return ends there.
        EndCase{"ReturnEndsOpenLabel", "IN;LBAB" + E + "%0AXY", "AB|XY", 0},
        // So does a printer reset: the label ends page 1, the text goes on page 2.
        EndCase{"ResetEndsOpenLabel", "IN;LBAB" + E + "EXY", "AB", 0},
        // An ESC and a control byte in a label: the label goes on to its
        // terminator (control codes are not drawn and split its text).
        EndCase{"EscapeInLabel", "IN;LBAB" + E + "\x1c" + "CD\x03;PD100,0;" + E + "%0A", "AB|CD", 1},
        // A PCL sequence in a label is label text after its ESC.
        EndCase{"SequenceInLabel", "IN;LBAB" + E + "(s3BCD\x03;" + E + "%0A", "AB|(s3BCD", 0},
        // Between instructions, and inside parameters, a PCL sequence is
        // passed over whole: the lines after it are drawn.
        EndCase{"SequenceBetweenInstructions",
                "IN;PD100,0;PU;" + E + "&a0R" + "PA0,100;PD100,100;" + E + "%0A", "", 2},
        EndCase{"SequenceInParameters",
                "IN;PD100,0;PU0" + E + "*c100G" + ",100;PD100,100;" + E + "%0A", "", 2},
        // A lone ESC before a byte no sequence starts with is dropped.
        EndCase{"StrayEscape", "IN;PD100,0" + E + "\x01;PD100,100;" + E + "%0A", "", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(HpglModeEnd, ReadsTheStreamAsPclDefinesIt) {
  const EndCase& c = GetParam();
  const Interpreted run = Interpret(Job(E + "E" + E + "&l0O" + E + "%0B" + c.plot + E + "E"), 1, false);
  ASSERT_EQ(run.result, 1);
  std::string texts;
  int lines = 0;
  for (const DumpedObject& o : DumpDrawing(run.state->drawing)) {
    if (o.kind == kKindText) texts += (texts.empty() ? "" : "|") + o.text;
    lines += o.kind == kKindLine || o.kind == kKindPolyline;
  }
  EXPECT_EQ(texts, c.texts);
  EXPECT_EQ(lines, c.lines);
}

// An ESC that ends the stream still ends the HP-GL/2 text before it.
TEST(HpglModeEndOfStream, TrailingEscapeDrawsThePlot) {
  const Interpreted run = Interpret(Job(E + "E" + E + "&l0O" + E + "%0BIN;PD100,0;" + E));
  EXPECT_EQ(CountKind(run, kKindLine), 1);
}

}  // namespace
