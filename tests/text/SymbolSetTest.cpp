#include <gtest/gtest.h>

#include "TextTestState.h"
#include "text/SymbolSetTables.h"
#include "text/Text.h"

namespace {

// ID = 32 x number + (letter - 64).
constexpr int32_t Id(int number, char letter) { return 32 * number + (letter - 64); }

char16_t MapOne(PclInterpreter* state, uint8_t byte) {
  char16_t out = 0;
  MapSymbolSet(state, &byte, 1, &out);
  return out;
}

struct MappingCase {
  int32_t id;
  uint8_t byte;
  char16_t expected;
};

// Spot checks of each table, the listed departures from the usual
// code-page mappings included.
TEST(SymbolSetTest, TablesHoldTheListedEntries) {
  const MappingCase cases[] = {
      // Roman-8
      {Id(8, 'U'), 0x41, u'A'}, {Id(8, 'U'), 0x7F, 0x2592}, {Id(8, 'U'), 0x80, 0xFFFF},
      {Id(8, 'U'), 0xA9, 0x0060}, {Id(8, 'U'), 0xAF, 0x00A3}, {Id(8, 'U'), 0xE3, 0x0110},
      {Id(8, 'U'), 0xFC, 0x25AA}, {Id(8, 'U'), 0xFF, 0xFFFF}, {Id(8, 'U'), 0x00, 0xFFFF},
      {Id(8, 'U'), 0xE4, 0x00F0},
      // Windows 3.1 Latin 1
      {Id(19, 'U'), 0x80, 0x20AC}, {Id(19, 'U'), 0x81, 0xFFFF}, {Id(19, 'U'), 0x9D, 0xFFFF},
      {Id(19, 'U'), 0xAF, 0x02C9}, {Id(19, 'U'), 0xD0, 0x0110}, {Id(19, 'U'), 0xF0, 0x0111},
      {Id(19, 'U'), 0x7F, 0x2592}, {Id(19, 'U'), 0x1F, 0xFFFF}, {Id(19, 'U'), 0x99, 0x2122},
      // Windows 3.0 Latin 1
      {Id(9, 'U'), 0x80, 0x20AC}, {Id(9, 'U'), 0x91, 0x2018}, {Id(9, 'U'), 0x92, 0x2019},
      {Id(9, 'U'), 0x93, 0xFFFF}, {Id(9, 'U'), 0xAF, 0x203E}, {Id(9, 'U'), 0xE9, 0x00E9},
      // ISO 8859-1
      {Id(0, 'N'), 0x00, 0xEEEE}, {Id(0, 'N'), 0x01, 0xFFFF}, {Id(0, 'N'), 0x7F, 0x2592},
      {Id(0, 'N'), 0x85, 0xFFFF}, {Id(0, 'N'), 0xFF, 0x00FF},
      // PC-8 and its Danish/Norwegian variant
      {Id(10, 'U'), 0x00, 0xFFFF}, {Id(10, 'U'), 0x01, 0x263A}, {Id(10, 'U'), 0x1F, 0x25BC},
      {Id(10, 'U'), 0x7F, 0x2302}, {Id(10, 'U'), 0xE4, 0x2211}, {Id(10, 'U'), 0xFC, 0x006E},
      {Id(10, 'U'), 0xB3, 0x2502}, {Id(10, 'U'), 0x20, u' '},
      {Id(11, 'U'), 0x20, 0xFFFF}, {Id(11, 'U'), 0x9B, 0x00F8}, {Id(11, 'U'), 0xED, 0x00F8},
      {Id(11, 'U'), 0x41, u'A'}, {Id(11, 'U'), 0x01, 0x263A},
      // PC-850, PC-852
      {Id(12, 'U'), 0xD1, 0x0110}, {Id(12, 'U'), 0xD2, 0x00C9}, {Id(12, 'U'), 0xFE, 0x25AA},
      {Id(12, 'U'), 0x9B, 0x00F8}, {Id(12, 'U'), 0x05, 0x2663},
      {Id(17, 'U'), 0xAA, 0xFFFF}, {Id(17, 'U'), 0xFA, 0x00B7}, {Id(17, 'U'), 0xA5, 0x0105},
      // Legal
      {Id(1, 'U'), 0x00, 0x0000}, {Id(1, 'U'), 0x01, 0x0002}, {Id(1, 'U'), 0x0E, 0x001E},
      {Id(1, 'U'), 0x22, 0x2033}, {Id(1, 'U'), 0x7E, 0x2122}, {Id(1, 'U'), 0x80, 0xFFFF},
      // Pi Font and Symbol: values as listed, not character names
      {Id(15, 'U'), 0x2E, 0x0623}, {Id(15, 'U'), 0x21, 0xFFFF}, {Id(15, 'U'), 0x7F, 0x0097},
      {Id(15, 'U'), 0x02, 0x0001}, {Id(15, 'U'), 0x80, 0xFFFF},
      {Id(19, 'M'), 0x4A, 0x0546}, {Id(19, 'M'), 0x43, 0x0058}, {Id(19, 'M'), 0x60, 0xFFFF},
      {Id(19, 'M'), 0xE4, 0x1105}, {Id(19, 'M'), 0x90, 0xFFFF}, {Id(19, 'M'), 0xFF, 0xFFFF},
      {Id(19, 'M'), 0x61, 0x03B1},
  };
  TextTestState s;
  for (const MappingCase& c : cases) {
    s->text.primarySymbolSet = c.id;
    EXPECT_EQ(MapOne(s.get(), c.byte), c.expected) << "id " << c.id << " byte " << int(c.byte);
  }
}

TEST(SymbolSetTest, IdsWithoutATableMapThroughRoman8) {
  for (int32_t id : {0, Id(2, 'U'), Id(8, 'M'), 99999, -5})
    EXPECT_EQ(SymbolSetTable(id), kSymbolSetRoman8) << id;
  EXPECT_EQ(SymbolSetTable(Id(12, 'U')), kSymbolSetPc850);
}

// The secondary set governs once designated; secondary 0 hands back.
TEST(SymbolSetTest, SecondarySetGovernsUntilSetToZero) {
  TextTestState s;
  s->text.primarySymbolSet = Id(10, 'U');
  EXPECT_EQ(MapOne(s.get(), 0xE4), 0x2211);
  s->text.secondarySymbolSet = Id(8, 'U');
  EXPECT_EQ(MapOne(s.get(), 0xE4), 0x00F0);
  s->text.secondarySymbolSet = 0;
  EXPECT_EQ(MapOne(s.get(), 0xE4), 0x2211);
}

TEST(SymbolSetTest, MapsEveryByteIncludingControlsAndGaps) {
  TextTestState s;
  s->text.primarySymbolSet = Id(10, 'U');
  const uint8_t bytes[] = {0x00, 0x01, 0x0D, 'A'};
  char16_t out[5] = {1, 1, 1, 1, 0x7777};
  EXPECT_EQ(MapSymbolSet(s.get(), bytes, 4, out), 1);
  EXPECT_EQ(out[0], 0xFFFF);
  EXPECT_EQ(out[1], 0x263A);
  EXPECT_EQ(out[2], 0x266A);
  EXPECT_EQ(out[3], u'A');
  EXPECT_EQ(out[4], 0x7777);  // nothing written past the count
  EXPECT_EQ(MapSymbolSet(s.get(), bytes, 0, out), 1);
  EXPECT_EQ(out[0], 0xFFFF);
}

// ESC ( 7 X selects downloaded font 7 and keeps the primary set.
TEST(SymbolSetTest, FontIdDesignationSelectsDownloadedFont) {
  TextTestState s;
  s->text.primarySymbolSet = Id(8, 'U');
  s->text.currentFontId = 7;
  ASSERT_EQ(SelectFontId(s.get(), s->text.currentFontId), 1);
  s->text.currentFontId = 3;
  ASSERT_EQ(SelectFontId(s.get(), s->text.currentFontId), 1);
  s->text.softFont.softFontSelected = 0;

  s.SetParams({{'x', 7}});
  EXPECT_EQ(SelectSymbolSet(s.get(), nullptr), 1);
  EXPECT_EQ(s->text.primarySymbolSet, Id(8, 'U'));
  EXPECT_EQ(s->text.softFont.currentSoftFont->fontId, 7);
  EXPECT_EQ(s->text.softFont.softFontSelected, 1);
  EXPECT_EQ(s->text.currentFontId, 3);

  // An unknown ID keeps the current font but still switches soft fonts on.
  s->text.softFont.softFontSelected = 0;
  s.SetParams({{'x', 9}});
  (void)SelectSymbolSet(s.get(), nullptr);
  EXPECT_EQ(s->text.softFont.currentSoftFont->fontId, 7);
  EXPECT_EQ(s->text.softFont.softFontSelected, 1);

  // ESC ) #X has no effect at all.
  s->text.softFont.softFontSelected = 0;
  s.SetParams({{'x', 3}});
  (void)SelectSecondarySymbolSet(s.get(), nullptr);
  EXPECT_EQ(s->text.softFont.currentSoftFont->fontId, 7);
  EXPECT_EQ(s->text.softFont.softFontSelected, 0);
  ReleaseSoftFonts(s.get());
}

}  // namespace
