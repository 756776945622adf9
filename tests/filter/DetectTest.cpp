/*
 * Pins down how the probe sorts a file into PCL, HP-GL/2 plot or neither. Each table row goes
 * through Probe, which writes its bytes to a temporary file, opens that through the kernel layer
 * and turns the return value and plot flag of ProbeFormat into one verdict. The Mnemonics tests
 * call the scoring function directly on memory, and the corpus test sends real files down the same
 * path as the rows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TempFile.h"
#include "filter/Detect.h"
#include "host/kernel/Kernel.h"
#include "pcl/PclInterpreter.h"

namespace {

enum Verdict { kRejected, kPcl, kPlot };

Verdict Probe(const std::string& bytes) {
  TempFile file(bytes);
  const int handle = KernelOpenFile(file.path().c_str(), kOpenBinary, 0x100);
  EXPECT_GE(handle, 0);
  bool plot = false;
  const int recognised = ProbeFormat(handle, &plot);
  KernelCloseFile(handle);
  if (!recognised) return kRejected;
  return plot ? kPlot : kPcl;
}

// Only lengthens: input already at size or beyond comes back unchanged.
std::string Pad(std::string bytes, size_t size, char fill = ' ') {
  if (bytes.size() < size) bytes.append(size - bytes.size(), fill);
  return bytes;
}

struct Case {
  // Becomes the last part of the test's name, where GoogleTest takes only letters, digits and
  // underscores and no duplicates within one instantiation.
  const char* name;
  std::string bytes;
  Verdict verdict;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// failures then show the name and not the raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DetectTable : public ::testing::TestWithParam<Case> {};

TEST_P(DetectTable, Verdict) { EXPECT_EQ(Probe(GetParam().bytes), GetParam().verdict); }

const std::string kEsc = "\x1b";

// ShortFile is 10 + 29 = 39 bytes and rejected, while the same text padded to 40 is a plot.
// Annotation and Gerber are rejected for how they start, though they hold a universal exit or four
// PCL commands.
INSTANTIATE_TEST_SUITE_P(
    Signatures, DetectTable,
    ::testing::Values(
        Case{"ShortFile", std::string("IN;SP1;PD;") + std::string(29, ' '), kRejected},
        Case{"Empty", "", kRejected},
        Case{"PlotByMnemonics", Pad("IN;SP1;PD;", 40), kPlot},
        Case{"InitAloneIsTooFew", Pad("IN;", 40), kRejected},
        Case{"Annotation", Pad("QZANN" + kEsc + "%-12345X", 60), kRejected},
        Case{"Gerber", Pad("G04" + kEsc + "E" + kEsc + "&l0O" + kEsc + "(10U" + kEsc + "&l1H", 60),
             kRejected},
        Case{"UniversalExit", Pad(kEsc + "%-12345X@PJL\nIN;SP1;PD;PA0,0;", 60), kPcl},
        Case{"PercentB", Pad("x%BIN;", 40), kPlot},
        Case{"HdiHeader", Pad("BEGMF \"HDI HP-GL/2", 40), kPlot},
        Case{"ThreeCommandsThenLetters",
             Pad(kEsc + "E" + kEsc + "&l0O" + kEsc + "(10U", 60, 'b'), kRejected},
        Case{"ExitAt1200", [] {
               std::string s(1300, '\0');
               s.replace(1200, 9, kEsc + "%-12345X");
               return s;
             }(), kPcl},
        Case{"ExitAt1199", [] {
               // One byte earlier than in the row above, the nine-byte exit sequence no longer
               // counts: 1200 is accepted, 1199 is not.
               std::string s(1300, '\0');
               s.replace(1199, 9, kEsc + "%-12345X");
               return s;
             }(), kRejected}),
    [](const auto& info) { return std::string(info.param.name); });

// The fallback that counts recognised escape sequences (runs the tokenizer).
INSTANTIATE_TEST_SUITE_P(
    TokenCount, DetectTable,
    ::testing::Values(
        Case{"TokenCount",
             Pad(kEsc + "E" + kEsc + "&l0O" + kEsc + "(10U" + kEsc + "&l1H", 60, 'a'), kPcl},
        Case{"TextWithCommandCharacters", Pad("ab9c=dYe", 100, 'q'), kPcl}),
    [](const auto& info) { return std::string(info.param.name); });

// A PCL job that sets up its page and enters HP-GL/2 early stays PCL; a plot
// that a driver merely wraps, or one with plotter device control, stays a plot.
INSTANTIATE_TEST_SUITE_P(
    JobsEnteringHpgl, DetectTable,
    ::testing::Values(
        Case{"SetupThenHpgl",
             Pad(kEsc + "E" + kEsc + "&l0o1E" + kEsc + "*p0x0Y" + kEsc + "%0BIN;SP1;PU0,0;PD100,100;", 80),
             kPcl},
        Case{"FontThenHpgl",
             Pad(kEsc + "E" + kEsc + "(10U" + kEsc + "(s0p12h10v0s0b3T" + kEsc + "%1BIN;SC;SP1;PA;", 80),
             kPcl},
        Case{"WrappedPlot", Pad(kEsc + "E" + kEsc + "%0BIN;SP1;PU0,0;PD100,100;SC0,1,0,1;", 80), kPlot},
        Case{"DeviceControl",
             Pad(kEsc + ".(" + kEsc + ".I81;;17:" + kEsc + ".N;19:IN;SP1;PU0,0;PD10,10;", 80), kPlot},
        Case{"IncompleteCommandStaysPlot",
             Pad(kEsc + "E" + kEsc + "%0BIN;SP1;PD;SC;", 80) + kEsc + "&l0O", kPlot}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mnemonics, OverlappingPairsCountAfterFirstParameters) {
  // SP (2) then the first parameters are skipped; afterwards "SPD" counts SP and PD.
  const uint8_t text[] = "SP1;SPD";
  EXPECT_EQ(CountHpglMnemonics(text, 58), 2 + 2 + 1);
}

TEST(Mnemonics, LimitBoundsTheScan) {
  std::string bytes(60, ' ');
  bytes.replace(57, 2, "IN");
  // The pair starts at index 57, so a limit of 58 still counts it although its N lies at 58; a
  // limit of 57 does not.
  EXPECT_EQ(CountHpglMnemonics(reinterpret_cast<const uint8_t*>(bytes.c_str()), 58), 4);
  EXPECT_EQ(CountHpglMnemonics(reinterpret_cast<const uint8_t*>(bytes.c_str()), 57), 0);
}

TEST(Mnemonics, LabelTextIsSkipped) {
  const uint8_t text[] = "IN;LBPDPDPD\x03;";
  // IN gives 4 and LB 2; the three PD pairs before the \x03 terminator would have added 1 each.
  EXPECT_EQ(CountHpglMnemonics(text, 58), 4 + 2);
}

TEST(DetectCorpus, PublicFiles) {
  struct Expect {
    const char* file;
    Verdict verdict;
  } expected[] = {
      {"ghostpcl-examples_owl.pcl", kPcl},     {"groff-lj4_pic-shapes.pcl", kPcl},
      {"gnuplot-pcl5_lines.pcl", kPcl},        {"gnuplot-pcl5_multipage-5p.pcl", kPcl},
      {"ghostpcl-examples_grid.pcl", kPlot},   {"hp2xx-testsuite_acad.hp", kPlot},
      {"ghostpcl-examples_fontpage.pcl", kRejected},
  };
  for (const auto& e : expected) {
    const std::string path = CorpusFile(e.file);
    // Ends the whole test at the first absent file, so it is reported as skipped; the files before
    // it have been checked.
    if (path.empty()) GTEST_SKIP() << "corpus not available";
    EXPECT_EQ(Probe(ReadWholeFile(path)), e.verdict) << e.file;
  }
}

}  // namespace
