#include <gtest/gtest.h>

#include <string>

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

// The sets beyond the first eleven: where each departs from its neighbours.
TEST(SymbolSetTest, PublishingMathAndEuropeanSets) {
  const MappingCase cases[] = {
      // ISO 8859-2 and Windows 3.1 Latin 2: the same letters at different bytes
      {Id(2, 'N'), 0xA1, 0x0104}, {Id(2, 'N'), 0xB9, 0x0161}, {Id(2, 'N'), 0x8A, 0xFFFF},
      {Id(2, 'N'), 0xFF, 0x02D9}, {Id(9, 'E'), 0x8A, 0x0160}, {Id(9, 'E'), 0xB9, 0x0105},
      {Id(9, 'E'), 0x80, 0x20AC}, {Id(9, 'E'), 0x81, 0xFFFF}, {Id(9, 'E'), 0xA5, 0x0104},
      // ISO 8859-9 and Windows Latin 5: Latin 1 but for the Turkish letters
      {Id(5, 'N'), 0xD0, 0x011E}, {Id(5, 'N'), 0xDD, 0x0130}, {Id(5, 'N'), 0xFD, 0x0131},
      {Id(5, 'N'), 0xE9, 0x00E9}, {Id(5, 'N'), 0x9E, 0xFFFF}, {Id(5, 'T'), 0xFE, 0x015F},
      {Id(5, 'T'), 0x8A, 0x0160}, {Id(5, 'T'), 0x9E, 0xFFFF}, {Id(5, 'T'), 0x96, 0x2013},
      // PS Text: curly quotes in the ASCII places, ligatures and dashes above
      {Id(10, 'J'), 0x27, 0x2019}, {Id(10, 'J'), 0x60, 0x2018}, {Id(10, 'J'), 0xAE, 0xFB01},
      {Id(10, 'J'), 0xAF, 0xFB02}, {Id(10, 'J'), 0xB1, 0x2013}, {Id(10, 'J'), 0xD0, 0x2014},
      {Id(10, 'J'), 0xA9, 0x0027}, {Id(10, 'J'), 0xC1, 0x0060}, {Id(10, 'J'), 0xA0, 0xFFFF},
      // PS Math: Greek for Latin letters, the angle brackets and brace pieces
      {Id(5, 'M'), 0x61, 0x03B1}, {Id(5, 'M'), 0x43, 0x03A7}, {Id(5, 'M'), 0x2D, 0x2212},
      {Id(5, 'M'), 0xE1, 0x27E8}, {Id(5, 'M'), 0xF1, 0x27E9}, {Id(5, 'M'), 0xE5, 0x2211},
      {Id(5, 'M'), 0x7E, 0x223C}, {Id(5, 'M'), 0xBF, 0x21B5}, {Id(5, 'M'), 0xF0, 0xFFFF},
      // Math-8: Greek in letter order (not the symbol encoding's), arrows above
      {Id(8, 'M'), 0x43, 0x0393}, {Id(8, 'M'), 0x63, 0x03B3}, {Id(8, 'M'), 0x21, 0x221A},
      {Id(8, 'M'), 0x2D, 0x2212}, {Id(8, 'M'), 0xA2, 0x2192}, {Id(8, 'M'), 0xFE, 0x00B1},
      {Id(8, 'M'), 0x31, u'1'},
      // Microsoft Publishing: superscript digits where ASCII has punctuation
      {Id(6, 'J'), 0x24, 0x2074}, {Id(6, 'J'), 0x29, 0x2070}, {Id(6, 'J'), 0x6D, 0x2003},
      {Id(6, 'J'), 0xAB, 0xFB00}, {Id(6, 'J'), 0xAC, 0xFB03}, {Id(6, 'J'), 0x41, 0xFFFF},
      // Desktop: ASCII below, the fi and fl ligatures groff asks for above
      {Id(7, 'J'), 0x41, u'A'}, {Id(7, 'J'), 0xAD, 0xFB01}, {Id(7, 'J'), 0xAE, 0xFB02},
      {Id(7, 'J'), 0xC0, 0x2212}, {Id(7, 'J'), 0xA6, 0x00AE}, {Id(7, 'J'), 0xA7, 0x2122},
  };
  TextTestState s;
  for (const MappingCase& c : cases) {
    s->text.primarySymbolSet = c.id;
    EXPECT_EQ(MapOne(s.get(), c.byte), c.expected) << "id " << c.id << " byte " << int(c.byte);
  }
}

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::u16string expected;
};

// One U+FFFD for each bad sequence, however long; good characters either side
// come through.
TEST(SymbolSetTest, Utf8DecodesAndReplacesEachBadSequenceOnce) {
  const Utf8Case cases[] = {
      {"ascii", "Ab 1", u"Ab 1"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80", u"\u00E9\u2014\U0001F600"},
      {"stray continuation", "a\x80\x80" "b", u"a\uFFFD\uFFFDb"},
      {"cut short by ASCII", "\xE2\x80z", u"\uFFFDz"},
      {"cut short at the end", "z\xF0\x9F\x98", u"z\uFFFD"},
      {"overlong", "\xC0\xAF\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"invalid leads", "\xF5\xFF\xFE", u"\uFFFD\uFFFD\uFFFD"},
      {"lead after lead", "\xE2\xC3\xA9", u"\uFFFD\u00E9"},
      {"control bytes carry no character", "\x01\x7F", u"\uFFFF\uFFFF"},
  };
  for (const Utf8Case& c : cases) {
    std::u16string out(c.bytes.size() + 2, u'\0');
    const int32_t n = DecodeUtf8(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                 static_cast<int32_t>(c.bytes.size()), out.data(), nullptr);
    out.resize(n);
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

// A sequence the end of one run cut is finished by the next; one the next run
// does not continue gives one U+FFFD before that run's text.
TEST(SymbolSetTest, Utf8SequenceSplitAcrossRuns) {
  TextTestState s;
  s->text.primarySymbolSet = kSymbolSetUtf8;
  const uint8_t first[] = {'a', 0xE2, 0x80};
  const uint8_t second[] = {0x94, 'b'};
  char16_t out[8] = {};
  EXPECT_EQ(MapSymbolSet(s.get(), first, 3, out), 1);
  EXPECT_EQ(out[0], u'a');
  EXPECT_EQ(s->text.utf8Pending.count, 2);
  EXPECT_EQ(MapSymbolSet(s.get(), second, 2, out), 2);
  EXPECT_EQ(out[0], 0x2014);
  EXPECT_EQ(out[1], u'b');
  EXPECT_EQ(s->text.utf8Pending.count, 0);

  const uint8_t cut[] = {0xF0, 0x9F};
  const uint8_t plain[] = {'c'};
  EXPECT_EQ(MapSymbolSet(s.get(), cut, 2, out), 0);
  EXPECT_EQ(MapSymbolSet(s.get(), plain, 1, out), 2);
  EXPECT_EQ(out[0], 0xFFFD);
  EXPECT_EQ(out[1], u'c');

  // A change of set drops what was held.
  EXPECT_EQ(MapSymbolSet(s.get(), cut, 2, out), 0);
  s->text.primarySymbolSet = Id(8, 'U');
  EXPECT_EQ(MapSymbolSet(s.get(), plain, 1, out), 1);
  EXPECT_EQ(s->text.utf8Pending.count, 0);
}

// Long runs of bad bytes stay one unit a byte at most.
TEST(SymbolSetTest, Utf8OutputStaysWithinTheByteCount) {
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(0x80 + (i * 37) % 128);
  bytes += "\xF0\x9F\x98";
  std::u16string out(bytes.size() + 2, u'\0');
  Utf8Pending pending{{0xF0, 0x9F, 0x98}, 3};
  const int32_t n = DecodeUtf8(reinterpret_cast<const uint8_t*>(bytes.data()),
                               static_cast<int32_t>(bytes.size()), out.data(), &pending);
  EXPECT_LE(n, static_cast<int32_t>(bytes.size()) + 2);
  EXPECT_EQ(pending.count, 3);
}

TEST(SymbolSetTest, IdsWithoutATableMapThroughRoman8) {
  for (int32_t id : {0, Id(2, 'U'), Id(4, 'Q'), 99999, -5, kSymbolSetUtf8})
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
  EXPECT_EQ(MapSymbolSet(s.get(), bytes, 4, out), 4);
  EXPECT_EQ(out[0], 0xFFFF);
  EXPECT_EQ(out[1], 0x263A);
  EXPECT_EQ(out[2], 0x266A);
  EXPECT_EQ(out[3], u'A');
  EXPECT_EQ(out[4], 0x7777);  // nothing written past the count
  EXPECT_EQ(MapSymbolSet(s.get(), bytes, 0, out), 0);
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
