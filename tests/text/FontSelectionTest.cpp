/*
 * Checks how font commands change the interpreter's text state and which Windows font results.
 * Tests load parameters with SetParams, run SelectFontAttributes or a sibling, then read the state
 * directly or through Face, which calls SelectFaceName. The last test pins the writer's typeface
 * table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TextTestState.h"
#include "text/Text.h"
#include "writers/TypefaceNames.h"

namespace {

std::u16string FaceOf(const LOGFONTW& font) { return std::u16string(font.lfFaceName); }

LOGFONTW Face(PclInterpreter* state) {
  LOGFONTW font;
  // The fill pattern exposes fields that SelectFaceName leaves alone: a later check that lfWidth
  // is 0 passes only if it was really written.
  std::memset(&font, 0x5A, sizeof(font));
  EXPECT_EQ(SelectFaceName(state, &font), 1);
  return font;
}

TEST(FontSelectionTest, StrokeWeightTable) {
  // Strokes -7 to 7 map to weights; -8, 8 and 9 lie outside and expect 400, the same as stroke 0.
  const std::pair<int, int> cases[] = {{-8, 400}, {-7, 100}, {-5, 100}, {-4, 200}, {-3, 300},
                                       {-2, 300}, {-1, 300}, {0, 400},  {1, 600},  {2, 600},
                                       {3, 700},  {4, 800},  {5, 900},  {7, 900},  {8, 400},
                                       {9, 400}};
  for (auto [stroke, weight] : cases) EXPECT_EQ(StrokeWeightToWindowsWeight(stroke), weight) << stroke;
  TextTestState s;
  s.SetParams({{'b', -2.7}});  // truncated toward zero: -2
  (void)SelectFontAttributes(s.get(), nullptr);
  EXPECT_EQ(s->text.font.weight, 300);
}

TEST(FontSelectionTest, NoFontCommandGivesCourierNewAt45) {
  TextTestState s;
  LOGFONTW font = Face(s.get());
  EXPECT_EQ(FaceOf(font), u"Courier New");
  EXPECT_EQ(font.lfHeight, 45);
  EXPECT_EQ(font.lfWeight, 0);
  EXPECT_EQ(font.lfWidth, 0);
}

TEST(FontSelectionTest, PointSizesBecomeTruncatedDots) {
  // 30 points expects 124, not the 125 of 30 * 300 / 72, so don't recompute these by that formula.
  // 1e12 expects the height of 999.75, which shows an upper limit; 0.5 and -12 expect the default
  // 45.
  const std::pair<double, int> cases[] = {{12, 50}, {30, 124}, {10, 41}, {0.5, 45}, {999.75, 4162}, {1e12, 4162}, {-12, 45}};
  for (auto [points, dots] : cases) {
    TextTestState s;
    s.SetParams({{'v', points}});
    (void)SelectFontAttributes(s.get(), nullptr);
    EXPECT_EQ(Face(s.get()).lfHeight, dots) << points;
  }
}

TEST(FontSelectionTest, TypefaceNumbersPickLoaderFaces) {
  const std::pair<int, const char16_t*> cases[] = {
      {4101, u"CG Times"},   {4148, u"Univers"},      {16602, u"Arial"},
      {6826, u"Windings"},   {31402, u"Winding"},     {16901, u"Times New Roman"},
      {4099, u"Courier New"}, {4362, u"Courier New"}, {1, u"Courier New"}};
  for (auto [typeface, name] : cases) {
    // A fresh state for each case keeps one typeface from carrying over into the next. The face
    // names are compared exactly, unusual spellings included.
    TextTestState s;
    s.SetParams({{'v', 12}, {'t', double(typeface)}});
    (void)SelectFontAttributes(s.get(), nullptr);
    LOGFONTW font = Face(s.get());
    EXPECT_EQ(FaceOf(font), name) << typeface;
    EXPECT_EQ(font.lfHeight, 50);
  }
}

// A typeface equal to the secondary font's takes the secondary size.
TEST(FontSelectionTest, SecondaryTypefaceLendsItsSize) {
  TextTestState s;
  s.SetParams({{'t', 4148}, {'v', 12}});
  EXPECT_EQ(SelectSecondaryFontAttributes(s.get(), nullptr), 1);
  // The primary font asks for 10 points, but its typeface matches the secondary one, so 12 is
  // expected. Changing the typeface alone then brings back 10, so the requested size must be
  // remembered, not overwritten.
  s.SetParams({{'v', 10}, {'t', 4148}});
  (void)SelectFontAttributes(s.get(), nullptr);
  EXPECT_EQ(s->text.font.pointSize, 12);
  s.SetParams({{'t', 4101}});
  (void)SelectFontAttributes(s.get(), nullptr);
  EXPECT_EQ(s->text.font.pointSize, 10);
}

TEST(FontSelectionTest, TypefaceZeroSwitchesSoftFontsOn) {
  TextTestState s;
  // Typeface 0 also sets the size to 12 despite the 20 requested; choosing a numbered typeface
  // afterwards switches soft fonts off again.
  s.SetParams({{'v', 20}, {'t', 0}});
  (void)SelectFontAttributes(s.get(), nullptr);
  EXPECT_EQ(s->text.softFont.softFontSelected, 1);
  EXPECT_EQ(s->text.font.pointSize, 12);
  s.SetParams({{'t', 4101}});
  (void)SelectFontAttributes(s.get(), nullptr);
  EXPECT_EQ(s->text.softFont.softFontSelected, 0);
}

TEST(FontSelectionTest, StyleAndSpacing) {
  TextTestState s;
  s.SetParams({{'p', 1}, {'s', 1}, {'h', 10}, {'q', 2}});
  EXPECT_EQ(SelectFontAttributes(s.get(), nullptr), 1);
  EXPECT_EQ(s->text.font.style, 1);
  // No 'v' was given, so the size stays 0: pitch-like parameters such as 'h' must not set it.
  EXPECT_EQ(s->text.font.pointSize, 0);
}

TEST(FontSelectionTest, UnderlineOnWithAnyValueOffWithAt) {
  TextTestState s;
  s.SetParams({{'d', 0}});
  (void)SetUnderline(s.get(), nullptr);
  EXPECT_EQ(s->text.font.underline, 1);
  // The folding adds 0x20: '@' is 0x40 and the backquote 0x60. The parameter's letter, not its
  // value, turns underlining off, since 'd' with 0 turned it on above.
  s.SetParams({{'`', 0}});  // '@' folded
  (void)SetUnderline(s.get(), nullptr);
  EXPECT_EQ(s->text.font.underline, 0);
  s.SetParams({{'d', 3}});
  (void)SetUnderline(s.get(), nullptr);
  EXPECT_EQ(s->text.font.underline, 1);
}

TEST(FontSelectionTest, WriterTableKeepsItsOrderAndSpellings) {
  // A null name ends the table, so after the loop rows indexes that end row, whose typeface must
  // be 0. The checks by index below fail if a row is inserted or moved.
  int rows = 0;
  while (TypefaceNameTable[rows].name) ++rows;
  EXPECT_EQ(rows, 21);
  EXPECT_EQ(TypefaceNameTable[rows].typeface, 0);
  EXPECT_STREQ(TypefaceNameTable[0].name, "Arial");
  EXPECT_EQ(TypefaceNameTable[1].typeface, 4362);
  EXPECT_STREQ(TypefaceNameTable[18].name, "Claredon");
  EXPECT_EQ(TypefaceNameTable[18].typeface, 4140);
  EXPECT_STREQ(TypefaceNameTable[20].name, "Wingdings");
  EXPECT_EQ(TypefaceNameTable[16].typeface, 16602);  // Verdana
  EXPECT_EQ(TypefaceNameTable[17].typeface, 4099);   // Courier
}

}  // namespace
