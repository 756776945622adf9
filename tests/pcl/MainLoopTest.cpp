#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CoreFixtures.h"
#include "DrawingDump.h"
#include "FilterCalls.h"

namespace {

const std::string E = kEsc;

std::vector<int> Kinds(const Interpreted& run) {
  std::vector<int> kinds;
  for (const DumpedObject& o : DumpDrawing(run.state->drawing)) kinds.push_back(o.kind);
  return kinds;
}

int Frames(const Interpreted& run) {
  int frames = 0;
  for (const DumpedObject& o : DumpDrawing(run.state->drawing))
    frames += o.kind == kKindPath && o.headerField == kHeaderFramePath;
  return frames;
}

// Until the first PCL command each byte is taken for an ESC and the byte
// after it for a command character, so no text is gathered there (resets
// are no PCL command of their own).
TEST(Modes, BytesBeforeTheFirstCommandAreReadAsCommands) {
  EXPECT_EQ(Texts(Interpret("xExE" + E + "&l0O" + "World")), "World");
  EXPECT_EQ(Texts(Interpret("Hello" + E + "&l0O" + "World")), "llo|World");
}

// A stream whose only commands before ESC % 1 B are resets is a plot: it
// is read again whole, from its first byte, as HP-GL/2.
TEST(Modes, ResetsThenHpglIsAPlainPlot) {
  const Interpreted run = Interpret(E + "E" + E + "%1BIN;SP1;PU0,0;PD500,500;");
  EXPECT_EQ(run.result, 1);
  EXPECT_TRUE(run.state->plotJob);
  EXPECT_GE(CountKind(run, kKindPolyline) + CountKind(run, kKindLine), 1);
}

// Embedded HP-GL/2 is interpreted once, then PCL resumes (ESC % 0 A is
// code 33 and does nothing).
TEST(Modes, EmbeddedHpglThenPclAgain) {
  const Interpreted run =
      Interpret(E + "&l0O" + E + "%1BIN;SP1;PU0,0;PD500,500;" + E + "%0A" + "Text");
  EXPECT_FALSE(run.state->plotJob);
  EXPECT_EQ(CountKind(run, kKindPolyline) + CountKind(run, kKindLine), 1);
  EXPECT_EQ(Texts(run), "Text");
}

TEST(Modes, MalformedSequenceEndsTheLoadWithZero) {
  EXPECT_EQ(Interpret(E + "&l0O" + E + "&l1.5.2D" + "Text").result, 0);
}

TEST(Modes, EndInsideASequenceStopsWithSuccess) {
  const Interpreted run = Interpret(E + "&l0O" + "Text" + E + "&l1");
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(Texts(run), "Text");
}

// A driver may send a page as one combined ESC * b sequence of thousands of
// row transfers; the load takes it and the image has every row.
TEST(LongSequences, SixThousandCombinedRowTransfersLoad) {
  std::string rows;
  for (int i = 0; i < 5999; ++i) rows += "1w\xff";
  const Interpreted run =
      Interpret(E + "&l0O" + E + "*t300R" + E + "*r1A" + E + "*b" + rows + "1W\xff" + E + "*rB");
  EXPECT_EQ(run.result, 1);
  int height = 0;
  for (const DumpedObject& o : DumpDrawing(run.state->drawing))
    if (o.kind == kKindRaster) height += o.rasterHeight;
  EXPECT_EQ(height, 6000);
}

// The invisible frame stays only for PCL3GUI jobs, sized to the page; the
// bounds get the page extent whenever PJL named a language.
TEST(PageFrame, KeptForPcl3GuiOnly) {
  struct {
    std::string language;
    int frames;
  } cases[] = {{"PCL", 0}, {"PCL3GUI", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    const Interpreted run = Interpret(E + "%-12345X@PJL ENTER LANGUAGE = " + c.language + "\r\n" +
                                      E + "E" + E + "&l26A" + "Text");
    EXPECT_EQ(Frames(run), c.frames);
    const PointRecord boundsMax = run.state->drawing->boundsMax;  // a copy: the field is packed
    EXPECT_EQ(boundsMax.x, 2480);
    EXPECT_EQ(boundsMax.y, 3507);
    if (c.frames == 1) {
      const DumpedObject frame = DumpDrawing(run.state->drawing)[0];
      ASSERT_EQ(frame.points.size(), 4u);
      EXPECT_EQ(frame.points[2].x, 2480);
      EXPECT_EQ(frame.points[2].y, 3507);
    }
  }
}

// On a transparent stretch the image goes lowest, black rectangles and text
// over it, and a white rectangle vanishes; opaque objects keep their order
// and come last.
TEST(Reordering, TransparentStretchThenOpaque) {
  const std::string whiteRect = E + "*c100a100b1P";
  const std::string blackRect = E + "*c100a100b0P";
  const std::string image = E + "*r1A" + E + "*b1W\xff" + E + "*rB";
  const Interpreted run = Interpret(E + "&l0O" + E + "*p300x300Y" + whiteRect + image + blackRect +
                                    "Text" + E + "*v1O" + whiteRect + blackRect);
  const std::vector<int> expected = {kKindRaster, kKindRectangle, kKindText, kKindRectangle,
                                     kKindRectangle};
  EXPECT_EQ(Kinds(run), expected);
}

// With source transparency on and a glyph or image drawn, the page keeps
// the order the objects were made in.
TEST(Reordering, SourceTransparentPageKeepsItsOrder) {
  const std::string whiteRect = E + "*c100a100b1P";
  const std::string image = E + "*r1A" + E + "*b1W\xff" + E + "*rB";
  const Interpreted run = Interpret(E + "&l0O" + E + "*v1N" + whiteRect + image + "Text");
  const std::vector<int> expected = {kKindRectangle, kKindRaster, kKindText};
  EXPECT_EQ(Kinds(run), expected);
}

// Every PCL and plot file of the public corpus reports the page count and
// format its manifest expects, or is refused when the manifest says so.
TEST(Corpus, PageCountsAndFormats) {
  const std::string manifest = CorpusFile("MANIFEST.tsv");
  if (manifest.empty()) GTEST_SKIP() << "corpus not present";
  std::ifstream in(manifest);
  std::string line;
  std::getline(in, line);  // header
  int checked = 0;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream row(line);
    for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
    if (fields.size() < 7) continue;
    const std::string path = CorpusFile(fields[0]);
    if (path.empty()) continue;
    SCOPED_TRACE(fields[0]);
    const InfoResult info = CallInfo(path);
    if (fields[5] == "refused") {
      EXPECT_NE(info.result, 1);
    } else {
      ASSERT_EQ(info.result, 1);
      EXPECT_EQ(info.info.format, std::stoi(fields[5]));
      EXPECT_EQ(info.info.pageCount, std::stoi(fields[6]));
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
