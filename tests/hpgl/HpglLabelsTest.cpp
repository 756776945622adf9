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

TEST(HpglLabels, OriginAndCharacterFillFlags) {
  HpglRun run;
  ASSERT_EQ(run.Run("LO5;LBa\x03LO8;LBb\x03LO1;LBc\x03LO12;CF;LBd\x03LBe\x03LO16;LBf\x03LO17;LBg\x03"), 1);
  std::vector<int> flags;
  for (const DumpedObject& object : run.Objects()) flags.push_back(object.textFlags);
  EXPECT_EQ(flags, (std::vector<int>{0x42, 0x41, 0x40, 0x60, 0x40, 0x42, 0x41}));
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

TEST(HpglLabels, CodePageTextBecomesUtf16) {
  HpglRun run;
  ASSERT_EQ(run.Run("LB\x80 \xE9\x03"), 1);
  std::vector<DumpedObject> objects = run.Objects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].text, "\xE2\x82\xAC \xC3\xA9");  // euro sign, e acute
}

}  // namespace
