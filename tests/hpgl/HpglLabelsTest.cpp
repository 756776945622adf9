// LB: text objects, their flags and the advance of the current position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HpglHarness.h"
#include "pcl/PclInterpreter.h"

namespace {

TEST(HpglLabels, LabelAdvancesByItsMeasuredWidth) {
  HpglRun run;
  ASSERT_EQ(run.Run("PA3386,0;LBABC\x03LBABC\x03"), 1);
  std::vector<DumpedObject> objects = run.Objects();
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].text, "ABC");
  EXPECT_EQ(objects[0].points[0].x, 1000);
  EXPECT_EQ(objects[0].textFlags, 0x40);
  EXPECT_EQ(objects[0].textHeight, 40);
  const double width = objects[1].points[0].x - objects[0].points[0].x;
  EXPECT_GT(width, 0);
  EXPECT_EQ(objects[1].points[0].y, 0);
  // In plotter units: the width in dots times 3.386.
  EXPECT_NEAR(run.hpgl().penPosition.x, 3386 + 2 * width * 3.386, 1e-6);
}

// The pen moves along the label's direction, so labels in a row join up
// (a producer measures text by drawing it backwards with an invisible pen).
TEST(HpglLabels, AdvanceFollowsTheDirection) {
  HpglRun run;
  ASSERT_EQ(run.Run("DI0,1;LBab\x03" "LBcd\x03"), 1);
  std::vector<DumpedObject> objects = run.Objects();
  ASSERT_EQ(objects.size(), 2u);
  const double width = objects[1].points[0].y - objects[0].points[0].y;
  EXPECT_GT(width, 0);
  EXPECT_NEAR(objects[1].points[0].x, 0, 1e-9);
  EXPECT_NEAR(run.hpgl().penPosition.y, 2 * width * 3.386, 1e-6);

  HpglRun back(false);
  back.state()->cursorX = 1000;
  back.state()->cursorY = 1000;
  back.state()->hpgl.entryMode = 1;  // the pen starts at the cursor, 925 dots into the frame
  ASSERT_EQ(back.Run("DI-1,0;LBab\x03" "DI1,0;LBab\x03"), 1);
  objects = back.Objects();
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].escapement, 1800);
  EXPECT_NEAR(back.hpgl().penPosition.x, 925 * 3.386, 1e-6);  // back where it started
}

// Control codes break a label into runs and are not drawn: CR returns to the
// carriage-return point (moved by each LF), LF drops one line across the
// label direction, BS backs up one character, SO/SI and the rest draw nothing.
TEST(HpglLabels, ControlCodesLayOutTheLines) {
  // Run positions in plotter units, from a label at 3386,3386 in each of the
  // four directions: the second line starts one line spacing (1.2 x 40 dots)
  // below the first, across the direction.
  struct Case {
    const char* direction;
    double lineX, lineY;  // from the first run to the run after CR LF
  };
  const double line = 1.2 * 40 * 3.386;
  const Case cases[] = {
      {"DI1,0;", 0, -line}, {"DI0,1;", line, 0}, {"DI-1,0;", 0, line}, {"DI0,-1;", -line, 0}};
  for (const Case& test : cases) {
    HpglRun run;
    ASSERT_EQ(run.Run(std::string(test.direction) + "PA3386,3386;LBAB\r\nCD\x03"), 1);
    std::vector<DumpedObject> objects = run.Objects();
    ASSERT_EQ(objects.size(), 2u) << test.direction;
    EXPECT_EQ(objects[0].text, "AB");
    EXPECT_EQ(objects[1].text, "CD");
    EXPECT_NEAR((objects[1].points[0].x - objects[0].points[0].x) * 3.386, test.lineX, 1e-6)
        << test.direction;
    EXPECT_NEAR((objects[1].points[0].y - objects[0].points[0].y) * 3.386, test.lineY, 1e-6)
        << test.direction;
  }

  // LF alone keeps the column; the next label continues on the new line.
  HpglRun feed;
  ASSERT_EQ(feed.Run("LBAB\n\x03LBCD\x03"), 1);
  std::vector<DumpedObject> objects = feed.Objects();
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_GT(objects[1].points[0].x, objects[0].points[0].x);
  EXPECT_NEAR(objects[1].points[0].y - objects[0].points[0].y, -1.2 * 40, 1e-6);

  // CR after a feed returns to the new line's start; BS backs up by the last
  // character drawn, so "A BS B" overstrikes.
  HpglRun back;
  ASSERT_EQ(back.Run("PA1000,0;LBWW\nX\rY\x0eZ\x0f\x01\bQ\x03"), 1);
  objects = back.Objects();
  ASSERT_EQ(objects.size(), 5u);
  std::vector<std::string> texts;
  for (const DumpedObject& object : objects) texts.push_back(object.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"WW", "X", "Y", "Z", "Q"}));
  EXPECT_NEAR(objects[2].points[0].x, objects[0].points[0].x, 1e-6);  // Y at the line start
  EXPECT_NEAR(objects[2].points[0].y, objects[1].points[0].y, 1e-6);
  EXPECT_NEAR(objects[4].points[0].x, objects[3].points[0].x, 1e-6);  // Q over Z
}

TEST(HpglLabels, EmptyLabelDrawsNothingAndStays) {
  HpglRun run;
  ASSERT_EQ(run.Run("PA100,0;LB\x03"), 1);
  EXPECT_TRUE(run.Objects().empty());
  EXPECT_DOUBLE_EQ(run.hpgl().penPosition.x, 100);
}

TEST(HpglLabels, TerminatorChosenByDefineTerminator) {
  HpglRun run;
  ASSERT_EQ(run.Run("DT*;LBHELLO*DT;LBBYE\x03"), 1);
  std::vector<DumpedObject> objects = run.Objects();
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].text, "HELLO");
  EXPECT_EQ(objects[1].text, "BYE");
}

// Every label carries 0x40; CF marks the next label only. LO places labels
// by their positions (the flags no longer align them).
TEST(HpglLabels, OriginAndCharacterFillFlags) {
  HpglRun run;
  ASSERT_EQ(run.Run("LO5;LBa\x03LO8;LBb\x03LO1;LBc\x03LO12;CF;LBd\x03LBe\x03LO16;LBf\x03LO17;LBg\x03"), 1);
  std::vector<int> flags;
  for (const DumpedObject& object : run.Objects()) flags.push_back(object.textFlags);
  EXPECT_EQ(flags, (std::vector<int>{0x40, 0x40, 0x40, 0x60, 0x40, 0x40, 0x40}));
}

// LO about one point (SI 1 cm wide, 1 cm capitals): the columns align the
// text left, centred or right, the rows put the baseline, the middle or the
// top of the capitals on the point; 11-19 move half a cell away from it.
// Left origins leave the pen after the label, the others where it was.
TEST(HpglLabels, OriginsPlaceTheLabel) {
  const double cm = 300 / 2.54;
  struct Case {
    int origin;
    double alignShare, du, capShare, dv;  // x: -share x width + du; y: -capShare x cap + dv
    bool penMoves;
  };
  const Case cases[] = {
      {1, 0, 0, 0, 0, true},        {2, 0, 0, 0.5, 0, true},     {3, 0, 0, 1, 0, true},
      {4, 0.5, 0, 0, 0, false},     {5, 0.5, 0, 0.5, 0, false},  {9, 1, 0, 1, 0, false},
      {11, 0, 0.5, 0, 0.5, true},   {13, 0, 0.5, 1, -0.5, true}, {15, 0.5, 0, 0.5, 0, false},
      {17, 1, -0.5, 0, 0.5, false}, {19, 1, -0.5, 1, -0.5, false}, {21, 0, 0, 0, 0, true},
  };
  for (const Case& test : cases) {
    HpglRun run;
    ASSERT_EQ(run.Run("SI1,1;PA3386,3386;LO" + std::to_string(test.origin) + ";LBHH\x03"), 1);
    std::vector<DumpedObject> objects = run.Objects();
    ASSERT_EQ(objects.size(), 1u) << test.origin;
    HpglRun plain;
    ASSERT_EQ(plain.Run("SI1,1;PA3386,3386;LBHH\x03"), 1);
    const double width = (plain.hpgl().penPosition.x - 3386) / 3.386;
    EXPECT_NEAR(objects[0].points[0].x, 1000 - test.alignShare * width + test.du * cm, 1e-6)
        << test.origin;
    EXPECT_NEAR(objects[0].points[0].y, 1000 - test.capShare * cm + test.dv * cm, 1e-6)
        << test.origin;
    EXPECT_NEAR(run.hpgl().penPosition.x, test.penMoves ? 3386 + width * 3.386 : 3386, 1e-6)
        << test.origin;
  }
}

// The other label instructions, each shown on a small label file: where its
// runs go (dots from the first) and in which face.
TEST(HpglLabels, LabelInstructionsLayOutText) {
  struct Run {
    std::string text;
    double dx, dy;
    std::string face;
  };
  struct Case {
    const char* file;
    std::vector<Run> runs;  // dx, dy < -1e8: not checked
  };
  constexpr double kAny = -1e9;
  const double cm = 300 / 2.54;
  const Case cases[] = {
      // SO and SI switch between the standard and alternate fonts in a label.
      {"SD7,4148;AD7,4101;LBab\x0e" "cd\x0f" "ef\x03",
       {{"ab", 0, 0, "Univers"}, {"cd", kAny, 0, "CG Times"}, {"ef", kAny, 0, "Univers"}}},
      // SA selects the alternate font until SS; CA gives it a symbol set.
      {"AD7,52;CA14;SA;LBa\xe9\x03SS;LBb\x03",
       {{"a\xc3\xa9", 0, 0, "Univers"}, {"b", kAny, 0, "Courier New"}}},
      // Typeface numbers: stick, line printer, Helvetica, Times; a fixed
      // spacing asked of a proportional face gives Courier New.
      {"SD7,48;LBa\x03SD7,0;LBb\x03SD7,4;LBc\x03SD7,5;LBd\x03SD2,0,7,4148;LBe\x03",
       {{"a", 0, 0, "Stick"}, {"b", kAny, 0, "Line Printer"}, {"c", kAny, 0, "Helvetica"},
        {"d", kAny, 0, "CG Times"}, {"e", kAny, 0, "Courier New"}}},
      // DV1: characters go down one em each (1 cm capitals of Courier New).
      {"SI1,1;DV1;LBab\x03", {{"a", 0, 0, ""}, {"b", 0, kAny, ""}}},
      // ES1: one cell (1 cm) after each character.
      {"SI1,1;ES1;LBab\x03", {{"a", 0, 0, ""}, {"b", kAny, 0, ""}}},
      // Drawn one by one, UTF-8 characters stay whole.
      {"SD1,590;ES1;LBa\xc3\xa9\xe2\x80\x94\x03",
       {{"a", 0, 0, ""}, {"\xc3\xa9", kAny, 0, ""}, {"\xe2\x80\x94", kAny, 0, ""}}},
      // ES0,1: a line feed moves two lines (two cap heights each).
      {"SI1,1;ES0,1;LBa\r\nb\x03", {{"a", 0, 0, ""}, {"b", 0, -4 * cm, ""}}},
      // DT mode 0 draws the terminator; mode 1 does not.
      {"DT*,0;LBab*DT*,1;LBc*", {{"ab*", 0, 0, ""}, {"c", kAny, 0, ""}}},
      // A label ends at its terminator only: ";" and quotes are text.
      {"LBa;b\"c\x03LBd\x03", {{"a;b\"c", 0, 0, ""}, {"d", kAny, 0, ""}}},
      // TD1 draws control codes as characters (CR has no glyph: a space);
      // TD0 gives CR its effect again.
      {"TD1;LBa\rb\x03TD0;LBc\rd\x03", {{"a b", 0, 0, ""}, {"c", kAny, 0, ""}, {"d", kAny, 0, ""}}},
      // SM draws its symbol centred at each point of PU, PD and PA.
      {"SMx;PU100,100;PD200,100;PA300,300;SM;PA400,400",
       {{"x", 0, 0, ""}, {"x", 100 / 3.386, 0, ""}, {"x", 200 / 3.386, 200 / 3.386, ""}}},
  };
  for (const Case& test : cases) {
    HpglRun run;
    ASSERT_EQ(run.Run(test.file), 1) << test.file;
    std::vector<DumpedObject> objects;
    for (const DumpedObject& object : run.Objects())
      if (!object.text.empty()) objects.push_back(object);
    ASSERT_EQ(objects.size(), test.runs.size()) << test.file;
    for (size_t i = 0; i < objects.size(); ++i) {
      const Run& want = test.runs[i];
      EXPECT_EQ(objects[i].text, want.text) << test.file;
      if (want.dx > kAny) {
        EXPECT_NEAR(objects[i].points[0].x - objects[0].points[0].x, want.dx, 1e-6) << test.file;
      }
      if (want.dy > kAny) {
        EXPECT_NEAR(objects[i].points[0].y - objects[0].points[0].y, want.dy, 1e-6) << test.file;
      }
      if (!want.face.empty()) {
        EXPECT_EQ(objects[i].face, want.face) << test.file;
      }
    }
  }
  // Along a vertical path the second character is below the first; ES
  // widens the advance by one cell.
  HpglRun down;
  ASSERT_EQ(down.Run("SI1,1;DV1;LBab\x03"), 1);
  std::vector<DumpedObject> objects = down.Objects();
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_LT(objects[1].points[0].y, objects[0].points[0].y - cm);
  // LO along a vertical path: LO1 puts the column's last baseline on the
  // point going down, its first going up; LO3 the first capital's top.
  struct Column {
    const char* file;
    size_t index;
    double y;
  };
  const Column columns[] = {{"SI1,1;DV1;PA3386,3386;LBab\x03", 1, 1000},
                            {"SI1,1;DV3;PA3386,3386;LBab\x03", 0, 1000},
                            {"SI1,1;DV1;LO3;PA3386,3386;LBab\x03", 0, 1000 - cm}};
  for (const Column& column : columns) {
    HpglRun run;
    ASSERT_EQ(run.Run(column.file), 1);
    objects = run.Objects();
    ASSERT_EQ(objects.size(), 2u) << column.file;
    EXPECT_NEAR(objects[column.index].points[0].y, column.y, 1e-6) << column.file;
    EXPECT_NEAR(objects[0].points[0].x, 1000, 1e-6) << column.file;
  }
  HpglRun spaced, tight;
  ASSERT_EQ(spaced.Run("SI1,1;ES1;LBab\x03"), 1);
  ASSERT_EQ(tight.Run("SI1,1;LBab\x03"), 1);
  EXPECT_NEAR(spaced.hpgl().penPosition.x - tight.hpgl().penPosition.x, 2 * cm * 3.386, 1e-6);
}

// Bad input stays bounded: odd pair counts, unknown kinds and typefaces,
// out-of-range ES, DV and SM values, and a label of thousands of lines.
TEST(HpglLabels, OddLabelInstructionsAreBounded) {
  HpglRun run;
  std::string many = "DT*,0;LO9;LB";
  for (int i = 0; i < 5000; ++i) many += "a\r\n";
  many += "*";
  ASSERT_EQ(run.Run("SD1,2,3;SD7,99999;AD9,9,7;ES1000,1;DV7;DV1,5;LM1;SM\x01;CS-5;CA99999999;SI-1,-1;" + many), 1);
  EXPECT_EQ(run.hpgl().labelPath, 0);
  EXPECT_EQ(run.hpgl().labelExtraWidth, 0);
  EXPECT_EQ(run.hpgl().symbolChar, 0);
  EXPECT_EQ(run.Objects().size(), 5001u);
}

TEST(HpglLabels, LabelTakesTheFillAndCharacterHeight) {
  HpglRun run;
  ASSERT_EQ(run.Run("FT1;SD1,21,4,12;LBx\x03"), 1);
  std::vector<DumpedObject> objects = run.Objects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_NEAR(objects[0].textHeight, -50, 1e-9);  // SD's points are the em
  EXPECT_EQ(objects[0].brushStyle, kBrushSolid);
}

// SD's text is kind,value pairs: only a kind 4 reads as the height, not a
// "4," inside another field; broken pairs and a lone last kind change nothing;
// a fixed-spaced font without a height takes it from its pitch.
TEST(HpglLabels, FontDefinitionReadsKindValuePairs) {
  struct Case {
    const char* definition;
    double height;  // dots: the em (drawn as a negative height); 40, the cell before SD
  };
  const Case cases[] = {
      {"SD1,14,2,1,4,12.0,5,0,6,0,7,16602", -50},
      {"SD1,14,4,18", -75},
      {"SD4,9,1,14", -37.5},
      {"SD1,14,2,4", 40},
      {"SD1,21,4", 40},
      {"SD4,x12", 40},
      {"SD4,-3", 40},
      {"SD4", 40},
      {"SD5.9e24,1,4,12", -50},  // a kind past any integer is no kind; the next pair stands
      {"SD", 40},
      {"SD,4,12", 40},
      {"SD 4 , 12 ", -50},
      {"SD1,277,2,0,3,10,5,0", -50},  // fixed pitch without a height: 10 pitch is 12 points
      {"SD1,277,2,0,3,9.0,4,18", -75},  // the height wins
      {"SD1,277,2,1,3,10", 40},  // proportional: the pitch does not size it
      {"SD3,0", 40},
  };
  for (const Case& test : cases) {
    HpglRun run;
    ASSERT_EQ(run.Run(std::string(test.definition) + ";LBx\x03"), 1) << test.definition;
    std::vector<DumpedObject> objects = run.Objects();
    ASSERT_EQ(objects.size(), 1u) << test.definition;
    EXPECT_NEAR(objects[0].textHeight, test.height, 1e-9) << test.definition;
  }
}

// SD's typeface (full number or family alone), weight and posture choose the
// label's face; an SD without them, or with numbers nobody knows, goes back
// to the defaults.
TEST(HpglLabels, FontDefinitionChoosesTheFace) {
  struct Case {
    const char* definition;
    const char* face;
    int weight;
    bool italic;
  };
  const Case cases[] = {
      {"SD1,21,2,1,4,12,5,0,6,0,7,4148", "Univers", 400, false},
      {"SD1,14,2,1,4,12.0,5,0,6,0,7,16602", "Arial", 400, false},
      {"SD7,5,6,3,5,1", "CG Times", 700, true},
      {"SD7,52,6,9999", "Univers", 400, false},
      {"SD7,4099", "Courier New", 400, false},
      {"SD7,123456,5,7", "Courier New", 0, false},  // the PCL font, as before
      {"SD7,4148;SD4,10", "Courier New", 0, false},
  };
  for (const Case& test : cases) {
    HpglRun run;
    ASSERT_EQ(run.Run(std::string(test.definition) + ";LBx\x03"), 1) << test.definition;
    std::vector<DumpedObject> objects = run.Objects();
    ASSERT_EQ(objects.size(), 1u) << test.definition;
    EXPECT_EQ(objects[0].face, test.face) << test.definition;
    EXPECT_EQ(objects[0].weight, test.weight) << test.definition;
    EXPECT_EQ(objects[0].italic, test.italic) << test.definition;
  }
}

TEST(HpglLabels, DirectionRotatesTheLabels) {
  HpglRun run;
  ASSERT_EQ(run.Run("DI0,1;LBup\x03LBon\x03" "DI1,1;LBx\x03" "DI1,0;LBy\x03" "DI;LBz\x03"), 1);
  std::vector<int> escapements;
  for (const DumpedObject& object : run.Objects()) escapements.push_back(object.escapement);
  EXPECT_EQ(escapements, (std::vector<int>{900, 900, 450, 0, 0}));
}

// RO turns labels with the coordinate system, in a plain plot and in PCL,
// and the pen still advances along them.
TEST(HpglLabels, RotationTurnsTheLabels) {
  for (const bool plain : {true, false}) {
    HpglRun run(plain);
    ASSERT_EQ(run.Run("RO90;LBab\x03" "LBcd\x03" "DI0,1;LBx\x03" "RO270;DI1,0;LBy\x03"), 1);
    std::vector<DumpedObject> objects = run.Objects();
    ASSERT_EQ(objects.size(), 4u);
    std::vector<int> escapements;
    for (const DumpedObject& object : objects) escapements.push_back(object.escapement);
    EXPECT_EQ(escapements, (std::vector<int>{900, 900, 1800, 2700})) << plain;
    // The second label goes on up the page from where the first ended.
    EXPECT_NEAR(objects[1].points[0].x, objects[0].points[0].x, 1e-6) << plain;
    EXPECT_GT(objects[1].points[0].y, objects[0].points[0].y) << plain;
  }
}

TEST(HpglLabels, CodePageTextBecomesUtf16) {
  HpglRun run;
  ASSERT_EQ(run.Run("LB\x80 \xE9\x03"), 1);
  std::vector<DumpedObject> objects = run.Objects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].text, "\xE2\x82\xAC \xC3\xA9");  // euro sign, e acute
}

}  // namespace
