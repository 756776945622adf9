/*
 * Checks downloaded fonts by driving the parser's own steps: a font ID and a character code pick a
 * node in linked lists, a payload read from a stream fills it, and the tests look at the state,
 * the LOGFONTW or the cursor. Glyphs hang from the current soft font, so a font must be selected
 * before a code, and a code before a glyph download. Font headers are kept apart from those lists
 * and go by currentFontId alone, with no font selected. A refused payload still returns 1; only a
 * stream that ends early or a failed allocation gives another result.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TextTestState.h"
#include "text/Text.h"

namespace {

// One byte per row, top row first. The length is given because the last row is zero, where a plain
// C string would end.
const std::string kRowsA("\x18\x24\x42\x42\x7E\x42\x42\x00", 8);
const std::string kNoRows;

int Download(PclInterpreter* state, const std::string& bytes) {
  TestStream stream(bytes);
  return DownloadGlyph(state, stream.get(), static_cast<int32_t>(bytes.size()));
}

// An ASSERT in a helper leaves only the helper, so a test goes on after a failed selection.
void SelectFont(PclInterpreter* state, int id) {
  state->text.currentFontId = id;
  ASSERT_EQ(SelectFontId(state, state->text.currentFontId), 1);
}

SoftGlyph* CurrentGlyph(PclInterpreter* state) { return state->text.softFont.currentSoftFont->currentGlyph; }

struct SoftFontTest : testing::Test {
  TextTestState s;
  // The lists are released here because this body runs before the member s is destroyed.
  ~SoftFontTest() override {
    ReleaseSoftFonts(s.get());
    ReleaseFontHeaders(s.get());
  }
};

TEST_F(SoftFontTest, FontsAndCodesAreFoundOrAppended) {
  SelectFont(s.get(), 5);
  SelectFont(s.get(), 6);
  SelectFont(s.get(), 5);
  EXPECT_EQ(s->text.softFont.softFonts->fontId, 5);
  EXPECT_EQ(s->text.softFont.softFonts->next->fontId, 6);
  EXPECT_EQ(s->text.softFont.softFonts->next->next, nullptr);
  EXPECT_EQ(s->text.softFont.currentSoftFont, s->text.softFont.softFonts);
  EXPECT_EQ(s->text.softFont.softFontSelected, 1);

  s.SetParams({{'e', 65}});
  (void)SelectCharacterCode(s.get(), nullptr);
  SoftGlyph* a = CurrentGlyph(s.get());
  (void)SelectCharacterCodeValue(s.get(), 66);
  (void)SelectCharacterCodeValue(s.get(), 321);  // modulo 256: 65 again
  // The same pointer shows that the list was searched and no second node for 65 was added.
  EXPECT_EQ(CurrentGlyph(s.get()), a);
  EXPECT_EQ(a->code, 65);
  EXPECT_EQ(a->next->code, 66);
}

TEST_F(SoftFontTest, CharacterCodeWithoutFontDoesNothing) {
  EXPECT_EQ(SelectCharacterCodeValue(s.get(), 65), 1);
  EXPECT_EQ(s->text.softFont.softFonts, nullptr);
  EXPECT_EQ(Download(s.get(), GlyphDescriptor(0, 8, 8, 8, 32, &kRowsA)), 1);
}

TEST_F(SoftFontTest, DescriptorBecomesOneBitBitmap) {
  SelectFont(s.get(), 5);
  (void)SelectCharacterCodeValue(s.get(), 65);
  ASSERT_EQ(Download(s.get(), GlyphDescriptor(-2, 6, 5, 8, 40, &kRowsA)), 1);
  SoftGlyph* g = CurrentGlyph(s.get());
  ASSERT_EQ(g->hasBitmap, 1);
  EXPECT_EQ(g->bitmap.width, 5);  // the unrounded character width
  EXPECT_EQ(g->bitmap.height, 8);
  EXPECT_EQ(g->bitmap.bitsPerPixel, 1);
  EXPECT_EQ(g->leftOffset, -2);
  // Height 8 less top offset 6 leaves 2 rows below the baseline.
  EXPECT_EQ(g->descent, 2);
  // Kept in quarter dots as downloaded: 40 stands for an advance of 10 dots.
  EXPECT_EQ(g->deltaX, 40);
  EXPECT_EQ(g->bitmap.palette[0], 0xFFFFFFu);
  EXPECT_EQ(g->bitmap.palette[1], 0u);
  for (int y = 0; y < 8; ++y) {
    uint8_t row[4] = {};
    KernelGetBitmapRow(&g->bitmap, row, y, 4);
    // The whole byte is compared, so bits past the width count too: 0x42 has column 6 set although
    // the glyph is 5 wide.
    EXPECT_EQ(row[0], static_cast<uint8_t>(kRowsA[y])) << y;
    EXPECT_EQ(row[1] | row[2] | row[3], 0) << y;
  }
  // Downloading again replaces the bitmap.
  ASSERT_EQ(Download(s.get(), GlyphDescriptor(0, 1, 8, 1, 0)), 1);
  EXPECT_EQ(g->bitmap.height, 1);
}

TEST_F(SoftFontTest, MalformedDescriptorsAreRefused) {
  SelectFont(s.get(), 5);
  (void)SelectCharacterCodeValue(s.get(), 65);
  // A good bitmap goes in first, so that the refusals below can be seen to leave it alone.
  ASSERT_EQ(Download(s.get(), GlyphDescriptor(0, 8, 8, 8, 0, &kRowsA)), 1);
  SoftGlyph* g = CurrentGlyph(s.get());

  std::string notBitmap = GlyphDescriptor(0, 8, 8, 8, 0, &kRowsA);
  notBitmap[0] = 10;
  std::string continuation = GlyphDescriptor(0, 8, 8, 8, 0, &kRowsA);
  continuation[1] = 1;
  const std::string ignored[] = {notBitmap, continuation, std::string("\x04\x00\x0E", 3)};
  for (const std::string& bytes : ignored) {
    EXPECT_EQ(Download(s.get(), bytes), 1);
    EXPECT_EQ(g->hasBitmap, 1);
    EXPECT_EQ(g->bitmap.height, 8);
  }
  // Rows that do not fit width x height leave the glyph without a bitmap.
  const std::string rowsPlusOne = kRowsA + "x";
  // Nine bytes of rows against the 8 that 8 x 8 needs. Unlike the payloads above, this one costs
  // the glyph its earlier bitmap.
  EXPECT_EQ(Download(s.get(), GlyphDescriptor(0, 8, 8, 8, 0, &rowsPlusOne)), 1);
  EXPECT_EQ(g->hasBitmap, 0);
  // 65535 x 65535 is 4294836225 pixels, beyond a signed 32-bit int, so a size worked out in that
  // type would wrap.
  EXPECT_EQ(Download(s.get(), GlyphDescriptor(0, 8, 65535, 65535, 0, &kNoRows)), 1);
  EXPECT_EQ(g->hasBitmap, 0);
}

// A payload longer than the rest of the file ends the stream without
// allocating what it claims.
TEST_F(SoftFontTest, PayloadBeyondTheFileIsNotAllocated) {
  SelectFont(s.get(), 5);
  (void)SelectCharacterCodeValue(s.get(), 65);
  TestStream stream(GlyphDescriptor(0, 8, 8, 8, 0, &kRowsA));
  KernelFailAllocationAfter(1);  // any allocation would fail the call with -1
  EXPECT_EQ(DownloadGlyph(s.get(), stream.get(), 2000000000), kEndOfStream);
  EXPECT_EQ(DownloadFontHeader(s.get(), stream.get(), 2000000000), kEndOfStream);
  KernelFailAllocationAfter(0);
  TestStream empty("");
  // A count of zero or less is an empty payload and returns 1, even though the stream has nothing
  // left.
  EXPECT_EQ(DownloadGlyph(s.get(), empty.get(), -5), 1);
  EXPECT_EQ(DownloadFontHeader(s.get(), empty.get(), 0), 1);
  EXPECT_EQ(s->text.softFont.fontHeaderCount, 0);
}

TEST_F(SoftFontTest, OutOfMemoryLeavesTheListsAsTheyWere) {
  // Selected before the failure is armed, since adding a font allocates.
  SelectFont(s.get(), 5);
  KernelFailAllocationAfter(1);
  s->text.currentFontId = 6;
  EXPECT_EQ(SelectFontId(s.get(), s->text.currentFontId), -1);
  KernelFailAllocationAfter(1);
  // Without a current font this call would return 1, so -1 also shows that font 5 stayed current
  // after the failed selection.
  EXPECT_EQ(SelectCharacterCodeValue(s.get(), 65), -1);
  KernelFailAllocationAfter(0);
  EXPECT_EQ(s->text.softFont.softFonts->next, nullptr);
  EXPECT_EQ(s->text.softFont.softFonts->firstGlyph, nullptr);
}

// The header is stored under the state's currentFontId, and SelectFaceName finds it by the same
// ID, so callers set the ID beforehand.
LOGFONTW HeaderFont(PclInterpreter* state, const std::string& header) {
  TestStream stream(header);
  EXPECT_EQ(DownloadFontHeader(state, stream.get(), static_cast<int32_t>(header.size())), 1);
  LOGFONTW font;
  SelectFaceName(state, &font);
  return font;
}

TEST_F(SoftFontTest, HeaderGivesHeightWidthAndSingleByteName) {
  s->text.currentFontId = 5;
  LOGFONTW font = HeaderFont(s.get(), FontHeader(0, 30, 200, "Helv12"));
  EXPECT_EQ(font.lfHeight, 50);  // 200 quarter dots
  EXPECT_EQ(font.lfWidth, 30);
  // Seven bytes take in the terminator. The name lies one byte per character inside the wide
  // array, unlike the typeface name below.
  EXPECT_EQ(std::memcmp(font.lfFaceName, "Helv12", 7), 0);

  // The header keeps overriding the typeface while its font ID is current.
  s.SetParams({{'t', 4101}, {'v', 30}});
  (void)SelectFontAttributes(s.get(), nullptr);
  SelectFaceName(s.get(), &font);
  EXPECT_EQ(std::memcmp(font.lfFaceName, "Helv12", 7), 0);
  s->text.currentFontId = 6;
  SelectFaceName(s.get(), &font);
  EXPECT_EQ(std::u16string(font.lfFaceName), u"CG Times");

  // Same ID again: replaced, not appended.
  s->text.currentFontId = 5;
  font = HeaderFont(s.get(), FontHeader(0, 30, 400, "Other"));
  EXPECT_EQ(font.lfHeight, 100);
  EXPECT_EQ(s->text.softFont.fontHeaderCount, 1);
}

// A bitmap format with a height gives quarterDots / 4 / unitScale, so 400 at scale 2 is 50.
// Formats 10 and 11, or a height of 0, fall back to the 30 points, which come out as 124.
TEST_F(SoftFontTest, HeaderHeightByFormatAndUnit) {
  const struct {
    int format;
    double unitScale;
    int quarterDots;
    int height, width;
  } cases[] = {
      {0, 1.0, 200, 50, 30},
      {0, 2.0, 400, 50, 30},   // 600 units per inch: glyph pixels are half dots
      {10, 1.0, 200, 124, 0},  // scalable: the point size decides
      {11, 1.0, 0, 124, 0},
      {0, 1.0, 0, 124, 30},
  };
  for (auto c : cases) {
    TextTestState t;
    t->unitScale = c.unitScale;
    t->text.font.pointSize = 30;
    t->text.currentFontId = 1;
    LOGFONTW font = HeaderFont(t.get(), FontHeader(c.format, 30, c.quarterDots, "X"));
    EXPECT_EQ(font.lfHeight, c.height) << c.format;
    EXPECT_EQ(font.lfWidth, c.width) << c.format;
    // The fixture releases only its own s, so each local state has to be released here.
    ReleaseFontHeaders(t.get());
  }
  // Format 20 states its resolution (bytes 64-65).
  std::string h = FontHeader(20, 30, 800, "R") + std::string(4, '\0');
  // The header is 64 bytes long, so the four added bytes make room for this field.
  Put16(h, 64, 600);
  LOGFONTW font = HeaderFont(s.get(), h);
  // 800 quarter dots are 200 dots at 600 per inch, which is 100 at 300.
  EXPECT_EQ(font.lfHeight, 100);
  EXPECT_EQ(font.lfWidth, 0);
}

TEST_F(SoftFontTest, ShortHeaderIsRefused) {
  TestStream stream(std::string(19, '\x01'));
  EXPECT_EQ(DownloadFontHeader(s.get(), stream.get(), 19), 1);
  EXPECT_EQ(s->text.softFont.fontHeaderCount, 0);
  // A header cut short before its name still gives its height, and no
  // byte past the payload is read.
  LOGFONTW font = HeaderFont(s.get(), FontHeader(0, 10, 100, "NAME").substr(0, 50));
  EXPECT_EQ(font.lfHeight, 25);
  // The name starts at byte 48, so a 50-byte payload holds two letters; the third byte compared is
  // the terminator.
  EXPECT_EQ(std::memcmp(font.lfFaceName, "NA", 3), 0);
}

// Glyph runs off the requested page: nothing is made, but the page is
// marked and the cursor advances as it would on the requested page.
TEST_F(SoftFontTest, GlyphsOffTheRequestedPageMarkAndAdvance) {
  s->requestedPage = 2;
  SelectFont(s.get(), 5);
  (void)SelectCharacterCodeValue(s.get(), 32);  // a blank space that advances 20 dots
  ASSERT_EQ(Download(s.get(), GlyphDescriptor(0, 0, 0, 0, 80)), 1);
  (void)SelectCharacterCodeValue(s.get(), 65);
  ASSERT_EQ(Download(s.get(), GlyphDescriptor(0, 8, 8, 8, 160, &kRowsA)), 1);

  s->cursorX = 100;
  // 2 means that the run had nothing to draw, 1 that it had. The cursor moves either way, here by
  // 80 / 4 = 20 dots.
  EXPECT_EQ(DrawSoftFontText(s.get(), reinterpret_cast<const uint8_t*>(" "), 1), 2);
  EXPECT_DOUBLE_EQ(s->cursorX, 120);
  EXPECT_EQ(s->pageHasContent, 0);

  EXPECT_EQ(DrawSoftFontText(s.get(), reinterpret_cast<const uint8_t*>("A A"), 3), 1);
  EXPECT_DOUBLE_EQ(s->cursorX, 120 + 40 + 20 + 40);
  EXPECT_EQ(s->pageHasContent, 1);
  EXPECT_EQ(s->pageObjectsHead, nullptr);
  EXPECT_EQ(s->softGlyphDrawn, 0);
}

TEST_F(SoftFontTest, BytesWithoutGlyphsUseTheHeaderSpaceWidth) {
  s->requestedPage = 2;
  SelectFont(s.get(), 5);
  TestStream stream(FontHeader(0, 30, 200, "H"));
  // SelectFont left currentFontId at 5, which ties this header to the selected font, a font that
  // has no glyphs.
  ASSERT_EQ(DownloadFontHeader(s.get(), stream.get(), 64), 1);
  s->cursorX = 0;
  EXPECT_EQ(DrawSoftFontText(s.get(), reinterpret_cast<const uint8_t*>("  "), 2), 2);
  EXPECT_DOUBLE_EQ(s->cursorX, 30);  // 15 per space
  EXPECT_EQ(s->pageHasContent, 0);
  EXPECT_EQ(DrawSoftFontText(s.get(), reinterpret_cast<const uint8_t*>(""), 0), 2);
}

}  // namespace
