// Labels of HP-GL/2 inside a PCL job, laid out as a plotter lays them out:
// the default font, transparent data (NUL and undefined characters), and SR
// before any IP or IR.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixtures.h"
#include "DrawingDump.h"
#include "hpgl/HpglState.h"

namespace {

const std::string E = kEsc;
const std::string NUL(1, '\0');
constexpr double kDotsPerPoint = 300.0 / 72;

// A PCL job entering HP-GL/2 for `plot`, run through the main loop.
Interpreted RunPlot(const std::string& plot) {
  return Interpret(Job(E + "E" + E + "&l0O" + E + "%0B" + plot + E + "%0A" + E + "E"), 1, false);
}

std::vector<DumpedObject> TextObjects(const Interpreted& run) {
  std::vector<DumpedObject> texts;
  for (const DumpedObject& o : DumpDrawing(run.state->drawing))
    if (o.kind == kKindText) texts.push_back(o);
  return texts;
}

// Without SD, or with one that leaves kinds out, labels in a PCL job take
// the plotter's default font: the stick font, fixed at 9 characters per
// inch, 11.5 points. "HELLO WORLD" then spans 11 cells of 300/9 dots (a
// second label shows where the pen went). A fixed-spaced font is sized by
// its pitch, whatever height SD gives.
TEST(HpglLabelLayout, DefaultFontIsTheStickFontAtNinePitch) {
  struct Case {
    const char* setup;
    const char* face;
    double points;
    double cell;  // dots per character; 0: proportional, not checked
  };
  const Case cases[] = {
      {"", "Stick", 11.5, 300.0 / 9},
      {"SD;", "Stick", 11.5, 300.0 / 9},
      {"SD3,12;", "Stick", 11.5 * 9 / 12, 25},  // the stick font keeps its shape
      {"SD4,20;", "Stick", 11.5, 300.0 / 9},    // a fixed font ignores the height
      {"SD2,0,3,9,4,18,7,4099;", "Courier New", 120.0 / 9, 300.0 / 9},  // 10 pitch is 12 points
      {"SD2,1,4,20,7,4148;", "Univers", 20, 0},  // a proportional font takes it
  };
  for (const Case& test : cases) {
    const Interpreted run =
        RunPlot(std::string("IN;SP1;") + test.setup + "PA1000,1000;LBHELLO WORLD\x03LBX\x03");
    ASSERT_EQ(run.result, 1) << test.setup;
    const std::vector<DumpedObject> texts = TextObjects(run);
    ASSERT_EQ(texts.size(), 2u) << test.setup;
    EXPECT_EQ(texts[0].text, "HELLO WORLD");
    EXPECT_EQ(texts[0].face, test.face) << test.setup;
    EXPECT_NEAR(texts[0].textHeight, -test.points * kDotsPerPoint, 1e-6) << test.setup;
    if (test.cell > 0) {
      EXPECT_NEAR(texts[1].points[0].x - texts[0].points[0].x, 11 * test.cell, 0.5) << test.setup;
    }
    EXPECT_NEAR(texts[1].points[0].y, texts[0].points[0].y, 1e-6) << test.setup;
  }
}

// TD1 prints every byte but the terminator: a NUL, a control code and a
// character the symbol set leaves undefined each take a space's width; with
// TD0 the NUL is a no-op and takes none. (Univers 20 points, Roman-8; "X"
// after the label shows how far the pen went.)
TEST(HpglLabelLayout, TransparentDataPrintsEveryByte) {
  struct Case {
    const char* name;
    std::string label;
    std::string drawn;  // the text objects, joined by "|"
    const char* sameAdvanceAs;
  };
  const Case cases[] = {
      {"NulInTd1", "TD1;LBH" + NUL + "H\x03", "H H", "LBH H\x03"},
      {"ControlCodeInTd1", "TD1;LBH\x01H\x03", "H H", "LBH H\x03"},
      {"UndefinedInTd1", "TD1;LBH\x80H\x03", "H H", "LBH H\x03"},
      {"NulInTd0", "LBH" + NUL + "H\x03", "HH", "LBHH\x03"},
  };
  const std::string font = "IN;SP1;SD1,277,2,1,4,20,7,4148;PA1000,1000;";
  for (const Case& test : cases) {
    const Interpreted run = RunPlot(font + test.label + "TD0;LBX\x03");
    const Interpreted same = RunPlot(font + test.sameAdvanceAs + "LBX\x03");
    ASSERT_EQ(run.result, 1) << test.name;
    ASSERT_EQ(same.result, 1) << test.name;
    const std::vector<DumpedObject> texts = TextObjects(run), expected = TextObjects(same);
    ASSERT_GE(texts.size(), 2u) << test.name;
    ASSERT_EQ(expected.size(), 2u) << test.name;
    std::string drawn;
    for (size_t i = 0; i + 1 < texts.size(); ++i) drawn += (drawn.empty() ? "" : "|") + texts[i].text;
    EXPECT_EQ(drawn, test.drawn) << test.name;
    EXPECT_NEAR(texts.back().points[0].x, expected.back().points[0].x, 1e-6) << test.name;
  }

  // Outside labels a NUL is still passed over, inside a number too.
  const Interpreted line = RunPlot("IN;SP1;PA0,0;PD10" + NUL + "00,0;");
  const Interpreted plain = RunPlot("IN;SP1;PA0,0;PD1000,0;");
  ASSERT_EQ(line.result, 1);
  ASSERT_EQ(plain.result, 1);
  EXPECT_EQ(DumpDrawing(line.state->drawing)[0].Line(), DumpDrawing(plain.state->drawing)[0].Line());
}

// ES adds the width of the font's own space after each character, whatever
// the face: "HH" with ES1 leaves the pen where "H H " does.
TEST(HpglLabelLayout, ExtraSpaceIsTheFontsSpace) {
  const char* const fonts[] = {"", "SD2,1,4,20,7,4148;", "SD2,1,4,20,7,4101;", "SD3,12;"};
  for (const char* font : fonts) {
    const std::string start = std::string("IN;SP1;") + font + "PA1000,1000;";
    const Interpreted spaced = RunPlot(start + "ES1;LBHH\x03" "ES;LBX\x03");
    const Interpreted typed = RunPlot(start + "LBH H \x03LBX\x03");
    ASSERT_EQ(spaced.result, 1) << font;
    ASSERT_EQ(typed.result, 1) << font;
    const std::vector<DumpedObject> a = TextObjects(spaced), b = TextObjects(typed);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NEAR(a.back().points[0].x, b.back().points[0].x, 1e-6) << font;
  }
}

// SR sizes characters in percent of P2 - P1; before any IP or IR those are
// the picture frame's corners, so SR sizes as it does after IR0,0,100,100.
TEST(HpglLabelLayout, RelativeSizeBeforeInputPointsUsesTheFrame) {
  const Interpreted before = RunPlot("IN;SP1;SR2,4;PA1000,1000;LBHH\x03");
  const Interpreted framed = RunPlot("IN;SP1;IR0,0,100,100;SR2,4;PA1000,1000;LBHH\x03");
  ASSERT_EQ(before.result, 1);
  ASSERT_EQ(framed.result, 1);
  const HpglState& a = before.state->hpgl;
  const HpglState& b = framed.state->hpgl;
  EXPECT_TRUE(a.labelSized);
  EXPECT_GT(a.labelCharHeight, 50);  // 4 % of a frame several inches high
  EXPECT_NEAR(a.labelCharHeight, b.labelCharHeight, 1e-6);
  EXPECT_NEAR(a.labelCharWidth, b.labelCharWidth, 1e-6);
  const std::vector<DumpedObject> texts = TextObjects(before), expected = TextObjects(framed);
  ASSERT_EQ(texts.size(), 1u);
  ASSERT_EQ(expected.size(), 1u);
  EXPECT_NEAR(texts[0].textHeight, expected[0].textHeight, 1e-6);
}

}  // namespace
