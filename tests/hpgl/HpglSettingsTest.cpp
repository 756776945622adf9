// Instructions that only change state: pen, line type, pen colours, fill,
// label settings.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "HpglHarness.h"
#include "host/win/Win.h"
#include "hpgl/HpglInternal.h"
#include "pcl/PclInterpreter.h"

namespace {

struct IntCase {
  std::vector<double> params;
  int32_t expected;
};

TEST(HpglSettings, SelectPen) {
  const IntCase cases[] = {{{3}, 3}, {{0}, 0}, {{7.9}, 7}, {{8}, 7}, {{9}, 1}, {{-1}, 1},
                           {{1e300}, 1}, {{}, 0}, {{2, 0, 0, 0, 0, 0, 0}, 2},
                           {{2, 0, 0, 0, 0, 0, 0, 0}, 0}};
  for (const IntCase& c : cases) {
    HpglRun run;
    ApplyInstruction(run.state(), HpglCode::SP, c.params);
    EXPECT_EQ(run.hpgl().selectedPen, c.expected) << testing::PrintToString(c.params);
  }
}

// MC mode[,opcode]: the raster operation pens and fills take; MC0, MC alone
// and an opcode that paints the texture alone paint over (0); other modes
// and opcodes out of range change nothing. IN and DF end merging.
TEST(HpglSettings, MergeControl) {
  const int32_t kBefore = kRasterOpSet | 90;
  const IntCase cases[] = {
      {{1}, kRasterOpSet | 168}, {{1, 0}, kRasterOpSet}, {{1, 255}, kRasterOpSet | 255},
      {{1, 6.4}, kRasterOpSet | 6}, {{1, 240}, 0}, {{1, 252}, 0}, {{0}, 0}, {{0, 90}, 0}, {{}, 0},
      {{1, 256}, kBefore}, {{1, -1}, kBefore}, {{2}, kBefore}, {{1, NAN}, kBefore},
      {{NAN}, kBefore}, {{-1}, kBefore}};
  for (const IntCase& c : cases) {
    HpglRun run;
    run.hpgl().rasterOp = kBefore;
    ApplyInstruction(run.state(), HpglCode::MC, c.params);
    EXPECT_EQ(run.hpgl().rasterOp, c.expected) << testing::PrintToString(c.params);
  }
  for (HpglCode reset : {HpglCode::IN, HpglCode::DF}) {
    HpglRun run;
    ApplyInstruction(run.state(), HpglCode::MC, {1});
    ApplyInstruction(run.state(), reset, {});
    EXPECT_EQ(run.hpgl().rasterOp, 0);
  }
}

TEST(HpglSettings, LineType) {
  const IntCase cases[] = {{{0}, kPenNull},     {{1}, kPenDot},        {{2}, kPenDash},
                           {{3}, kPenDash},     {{4}, kPenDashDot},    {{5}, kPenDashDot},
                           {{6}, kPenDashDotDot}, {{7}, kPenDashDotDot}, {{8}, kPenDashDotDot},
                           {{-1}, kPenDot},     {{-4}, kPenDashDot},   {{9}, kPenDot},
                           {{2, 0}, kPenDot},   {{}, kPenSolid},       {{1, 2, 3, 4, 5, 6, 7}, kPenSolid}};
  for (const IntCase& c : cases) {
    HpglRun run;
    run.hpgl().penStyle = kPenDot;
    ApplyInstruction(run.state(), HpglCode::LT, c.params);
    EXPECT_EQ(run.hpgl().penStyle, c.expected) << testing::PrintToString(c.params);
  }
}

TEST(HpglSettings, PenColourOnlyForPlainFilesThatAskForIt) {
  struct Case {
    bool plain;
    int32_t blockSize, flag;
    std::vector<double> params;
    int pen;
    uint32_t expected;
  };
  const Case cases[] = {
      {true, 72, 1, {2, 255, 128, 1}, 2, 0x0180FF},
      {true, 72, 1, {9, 255, 0, 0}, 0, 0x0000FF},     // out-of-range pen: pen 0
      {true, 72, 1, {3, 256 + 7, -1, 0}, 3, 0xFF07},  // low 8 bits
      {true, 72, 1, {2, 255, 0}, 2, 0x123456},        // three parameters
      {false, 72, 1, {2, 255, 0, 0}, 2, 0x123456},    // inside PCL
      {true, 71, 1, {2, 255, 0, 0}, 2, 0x123456},     // short options block
      {true, 72, 0, {2, 255, 0, 0}, 2, 0x123456},     // flag clear
  };
  for (const Case& c : cases) {
    HpglRun run(c.plain);
    LoadOptionsBlock& options = run.state()->loadOptions;
    options.blockSize = c.blockSize;
    options.flag = c.flag;
    for (uint32_t& colour : options.penColors) colour = 0x123456;
    ApplyInstruction(run.state(), HpglCode::PC, c.params);
    EXPECT_EQ(options.penColors[c.pen], c.expected) << testing::PrintToString(c.params);
  }
}

// PC pen alone gives that pen back the host's colour, PC alone every pen;
// two or three parameters change nothing.
TEST(HpglSettings, PenColourAloneRestoresTheHostsPens) {
  HpglRun run(true);
  PclInterpreter* state = run.state();
  LoadOptionsBlock& options = state->loadOptions;
  options.blockSize = 72;
  options.flag = 1;
  for (int i = 0; i < 8; ++i) state->hostPenColors[i] = options.penColors[i] = 0x100 * i;
  ApplyInstruction(state, HpglCode::PC, {2, 255, 0, 0});
  ApplyInstruction(state, HpglCode::PC, {3, 0, 0, 255});
  ApplyInstruction(state, HpglCode::PC, {2});
  EXPECT_EQ(options.penColors[2], 0x200u);
  EXPECT_EQ(options.penColors[3], 0xFF0000u);
  ApplyInstruction(state, HpglCode::PC, {3, 1});
  EXPECT_EQ(options.penColors[3], 0xFF0000u);
  ApplyInstruction(state, HpglCode::PC, {9});  // out of range: pen 0
  EXPECT_EQ(options.penColors[0], 0u);
  ApplyInstruction(state, HpglCode::PC, {});
  for (int i = 0; i < 8; ++i) EXPECT_EQ(options.penColors[i], 0x100u * i) << i;
}

// CR scales PC's components from its references to 0-255, in plot files and
// inside PCL alike; equal references, a wrong count or IN leave or bring back
// the default 0-255.
TEST(HpglSettings, ColourRangeScalesPenColours) {
  struct Case {
    std::vector<std::vector<double>> crs;  // CR instructions before PC1,50,100,0
    uint32_t pcl, plain;                   // PCL rounds a component, plot files keep its whole part
  };
  const Case cases[] = {
      {{}, 0x006432, 0x006432},
      {{{0, 100, 0, 100, 0, 100}}, 0x00FF80, 0x00FF7F},
      {{{100, 0, 0, 50, 0, 1}}, 0x00FF80, 0x00FF7F},        // reversed red; green past white clamps
      {{{0, 100, 0, 100, 0, 100}, {}}, 0x006432, 0x006432},  // CR alone: the default again
      {{{0, 0, 0, 100, 0, 100}}, 0x006432, 0x006432},        // equal references: refused
      {{{0, 100, 0, 100}}, 0x006432, 0x006432},              // four parameters: ignored
  };
  for (bool plain : {false, true}) {
    for (const Case& c : cases) {
      HpglRun run(plain);
      PclInterpreter* state = run.state();
      state->loadOptions.blockSize = 72;
      state->loadOptions.flag = 1;
      ApplyInstruction(state, HpglCode::IN, {});
      for (const std::vector<double>& cr : c.crs) ApplyInstruction(state, HpglCode::CR, cr);
      ApplyInstruction(state, HpglCode::PC, {1, 50, 100, 0});
      const uint32_t got =
          plain ? state->loadOptions.penColors[1] : state->colour.palette.entries[1];
      EXPECT_EQ(got, plain ? c.plain : c.pcl) << plain << " " << testing::PrintToString(c.crs);
    }
  }
  HpglRun run(false);
  ApplyInstruction(run.state(), HpglCode::CR, {0, 100, 0, 100, 0, 100});
  ApplyInstruction(run.state(), HpglCode::IN, {});
  EXPECT_EQ(run.hpgl().colourRange[1], 255);
}

TEST(HpglSettings, InitializeAfterDefaultsKeepsTheLineType) {
  HpglRun run;
  HpglState& hpgl = run.hpgl();
  ApplyInstruction(run.state(), HpglCode::LT, {2});
  ApplyInstruction(run.state(), HpglCode::DF, {});
  EXPECT_EQ(hpgl.penStyle, kPenSolid);  // DF clears the line type
  EXPECT_EQ(hpgl.fillColor, 0u);
  ApplyInstruction(run.state(), HpglCode::LT, {2});
  hpgl.penDown = 1;
  hpgl.selectedPen = 4;
  hpgl.labelTerminator = '*';
  ApplyInstruction(run.state(), HpglCode::IN, {});
  EXPECT_EQ(hpgl.penWidth, 1);
  EXPECT_EQ(hpgl.fillKind, kBrushSolid);
  EXPECT_EQ(hpgl.fillFromPen, 1);
  EXPECT_EQ(hpgl.selectedPen, 1);
  EXPECT_EQ(hpgl.penDown, 0);
  EXPECT_EQ(hpgl.labelTerminator, kEtx);
  EXPECT_EQ(hpgl.penStyle, kPenDash);
  EXPECT_EQ(hpgl.labelCharHeight, 40);
}

// The brush a fill type gives objects drawn in a black pen: solid, hatched
// and shaded fills take the pen's colour (shades mixed with white), the
// others keep the fill colour.
TEST(HpglSettings, FillType) {
  struct Case {
    std::vector<double> params;
    int32_t kind;
    uint32_t colour;
    uint32_t hatch;
  };
  const Case cases[] = {
      {{1}, kBrushSolid, 0, 0},
      {{2}, kBrushSolid, 0, 0},
      {{}, kBrushSolid, 0, 0},  // FT alone: the default, solid
      {{3}, kBrushHatched, 0, kHatchBackwardDiagonal},
      {{4, 10}, kBrushHatched, 0, kHatchCross},
      {{10, 30}, kBrushSolid, 0xB3B3B3, 0},
      {{10, 20}, kBrushSolid, 0xCCCCCC, 0},
      {{10, 60}, kBrushSolid, 0x666666, 0},
      {{10, 50.2}, kBrushSolid, 0x7F7F7F, 0},  // levels keep their fractions
      {{10, 80}, kBrushSolid, 0x333333, 0},
      {{10, 100}, kBrushSolid, 0, 0},
      {{10, 101}, kBrushHollow, 0x123456, 0},
      {{10}, kBrushSolid, 0xFFFFFF, 0},  // no level: 0 %
      {{21, 50}, kBrushSolid, 0x8F8F8F, 0},  // the PCL 45 % shading's share
      {{21, 100}, kBrushSolid, 0, 0},
      {{5}, kBrushHollow, 0x123456, 0},
      {{11}, kBrushHollow, 0x123456, 0},     // no RF pattern
      {{11, 3}, kBrushHollow, 0x123456, 0},
      {{-1}, kBrushHollow, 0x123456, 0},
      {{1, 2, 3, 4}, kBrushHollow, 0x123456, 0},
  };
  for (const Case& c : cases) {
    HpglRun run;
    run.hpgl().fillColor = 0x123456;
    run.hpgl().selectedPen = 1;
    run.state()->loadOptions.penColors[1] = 0;
    EXPECT_EQ(ApplyInstruction(run.state(), HpglCode::FT, c.params), 1);
    BrushRecord brush;
    SetHpglBrush(run.state(), &brush);
    EXPECT_EQ(brush.style, c.kind) << testing::PrintToString(c.params);
    EXPECT_EQ(brush.color, c.colour) << testing::PrintToString(c.params);
    if (c.kind == kBrushHatched) {
      EXPECT_EQ(brush.hatch, c.hatch);
    }
  }
}

TEST(HpglSettings, FillTypeReleasesPatternBitmaps) {
  HpglRun run;
  const uint8_t bits[4] = {0xAA, 0, 0, 0};
  const int before = LivePatternBitmaps();
  run.hpgl().fillKind = kBrushPattern;
  run.hpgl().fillHatch = CreatePatternBitmap(8, 1, 4, bits, 0, 0xFFFFFF);
  run.state()->raster.pclPattern.kind = kBrushPattern;
  run.state()->raster.pclPattern.handle = CreatePatternBitmap(8, 1, 4, bits, 0, 0xFFFFFF);
  // An undefined user pattern leaves the fill as the release left it: solid.
  EXPECT_EQ(ApplyInstruction(run.state(), HpglCode::FT, {22, 77}), 1);
  EXPECT_EQ(LivePatternBitmaps(), before);
  EXPECT_EQ(run.hpgl().fillKind, kBrushSolid);
  EXPECT_EQ(run.hpgl().fillHatch, 0u);
  EXPECT_EQ(run.state()->raster.pclPattern.kind, kBrushSolid);
}

// A pattern fill still in force at the end of a load gives its bitmap back.
TEST(HpglSettings, ReleasingTheStateReleasesThePatternFill) {
  const uint8_t bits[4] = {0xAA, 0, 0, 0};
  const int before = LivePatternBitmaps();
  {
    HpglRun run;
    run.hpgl().fillKind = kBrushPattern;
    run.hpgl().fillHatch = CreatePatternBitmap(8, 1, 4, bits, 0, 0xFFFFFF);
    EXPECT_EQ(LivePatternBitmaps(), before + 1);
  }
  EXPECT_EQ(LivePatternBitmaps(), before);
}

TEST(HpglSettings, Transparency) {
  HpglRun run;
  ApplyInstruction(run.state(), HpglCode::TR, {0});
  EXPECT_EQ(run.hpgl().fillColor, 0u);
  ApplyInstruction(run.state(), HpglCode::TR, {});
  EXPECT_EQ(run.hpgl().fillColor, 0xFFFFFFu);
  ApplyInstruction(run.state(), HpglCode::TR, {0});
  ApplyInstruction(run.state(), HpglCode::TR, {1});
  EXPECT_EQ(run.hpgl().fillColor, 0xFFFFFFu);
}

TEST(HpglSettings, LabelTerminator) {
  HpglRun run;
  ApplyInstruction(run.state(), HpglCode::DT, {}, "*");
  EXPECT_EQ(run.hpgl().labelTerminator, '*');
  ApplyInstruction(run.state(), HpglCode::DT, {}, ";");
  EXPECT_EQ(run.hpgl().labelTerminator, kEtx);
}

TEST(HpglSettings, CharacterSizes) {
  HpglRun run;
  HpglState& hpgl = run.hpgl();
  hpgl.scaleP2 = HpglPoint(8128, 10160);
  ApplyInstruction(run.state(), HpglCode::SR, {50, 50});
  EXPECT_NEAR(hpgl.labelCharWidth, 1200, 0.5);
  EXPECT_NEAR(hpgl.labelCharHeight, 1500, 0.5);
  ApplyInstruction(run.state(), HpglCode::SR, {50, 0});
  EXPECT_EQ(hpgl.labelCharHeight, 40);
  ApplyInstruction(run.state(), HpglCode::SR, {50});
  EXPECT_EQ(hpgl.labelCharHeight, 40);
  ApplyInstruction(run.state(), HpglCode::SI, {0.2, 0.254});
  EXPECT_DOUBLE_EQ(hpgl.labelCharWidth, 0.2 * 300 / 2.54);  // centimetres in dots
  EXPECT_NEAR(hpgl.labelCharHeight, 30, 1e-9);  // 0.254 cm in dots
  ApplyInstruction(run.state(), HpglCode::SI, {0.2, -1});
  EXPECT_NEAR(hpgl.labelCharHeight, 30, 1e-9);
}

TEST(HpglSettings, FontDefinitionHeight) {
  struct Case {
    const char* text;
    double height;
  };
  const Case cases[] = {
      {"1,21,2,1,4,12", 50},
      {"1,14,4,10", 10 * 300 / 72.0},  // not the "4," inside "14,"
      {"4,12,5,0,4,3", 3 * 300 / 72.0},  // pairs: the last height counts
      {"1,21,2,1", -1},                  // no height: as before
      {"4,99999999999999999999", -1},    // out of reach: as before
  };
  for (const Case& c : cases) {
    HpglRun run;
    ApplyInstruction(run.state(), HpglCode::SD, {}, c.text);
    EXPECT_NEAR(run.hpgl().labelFonts[0].points * 300 / 72, c.height < 0 ? 0 : c.height, 1e-6)
        << c.text;
  }
  // Many pairs are read one by one.
  std::string many;
  for (int i = 0; i < 200; ++i) many += "4,12,";
  HpglRun run;
  ApplyInstruction(run.state(), HpglCode::SD, {}, many.c_str());
  EXPECT_NEAR(run.hpgl().labelFonts[0].points, 12, 1e-9);
}

TEST(HpglSettings, LabelDirection) {
  struct Case {
    std::vector<double> params;
    double degrees;
  };
  const Case cases[] = {{{0, 1}, 90},    {{1, 1}, 45},   {{1, 2}, 63.434948822922},
                        {{1, 0}, 0},     {{-1, 0}, 180}, {{0, -1}, -90},
                        {{5}, 0},        {{0}, 90}};
  for (const Case& c : cases) {
    HpglRun run;
    ApplyInstruction(run.state(), HpglCode::DI, c.params);
    EXPECT_NEAR(run.hpgl().labelDirection, c.degrees, 1e-9) << testing::PrintToString(c.params);
  }
  HpglRun run;
  ApplyInstruction(run.state(), HpglCode::DR, {1, 1});
  ApplyInstruction(run.state(), HpglCode::DI, {});
  EXPECT_NEAR(run.hpgl().labelDirection, 45, 1e-9);
}

TEST(HpglSettings, OriginFillFlagAndCharacterPlot) {
  HpglRun run;
  HpglState& hpgl = run.hpgl();
  ApplyInstruction(run.state(), HpglCode::LO, {14.7});
  EXPECT_EQ(hpgl.labelOrigin, 14);
  ApplyInstruction(run.state(), HpglCode::LO, {});
  EXPECT_EQ(hpgl.labelOrigin, 14);
  ApplyInstruction(run.state(), HpglCode::CF, {1, 2});
  EXPECT_EQ(hpgl.charFillOnce, 1);
  // CP counts cells in dots (the width, two cap heights a line under SI),
  // moved in plotter units; CP alone feeds one line.
  hpgl.labelSized = true;
  hpgl.labelCharWidth = 10;
  hpgl.labelCharHeight = 20;
  hpgl.penPosition = HpglPoint(100, 100);
  ApplyInstruction(run.state(), HpglCode::CP, {2, 1});
  EXPECT_NEAR(hpgl.penPosition.x, 100 + 20 * 3.386, 1e-6);
  EXPECT_NEAR(hpgl.penPosition.y, 100 + 40 * 3.386, 1e-6);
  ApplyInstruction(run.state(), HpglCode::CP, {});
  EXPECT_NEAR(hpgl.penPosition.x, 100 + 20 * 3.386, 1e-6);
  EXPECT_NEAR(hpgl.penPosition.y, 100, 1e-6);
  ApplyInstruction(run.state(), HpglCode::ES, {0.5, 1});
  ApplyInstruction(run.state(), HpglCode::CP, {2, 1});  // ES widens the cells
  EXPECT_NEAR(hpgl.penPosition.x, 100 + 50 * 3.386, 1e-6);
  EXPECT_NEAR(hpgl.penPosition.y, 100 + 80 * 3.386, 1e-6);
}

}  // namespace
