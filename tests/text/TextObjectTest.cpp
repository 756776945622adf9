// Text and glyph objects on the requested page, read back from the drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TextTestState.h"
#include "host/vector/Vector.h"
#include "text/Text.h"

namespace {

// Sends bytes through OutputText and checks what ends up in the vector drawing. A fixture owns an
// interpreter state and the drawing that state points to; Output runs the bytes, then Objects
// walks the drawing through the Record callback and returns copies, which Texts narrows to text
// objects. The derived fixture selects a soft font first, so that runs can be drawn from
// downloaded glyphs as rasters instead. Positions are in dots at 300 per inch, with y flipped
// against the 3300-dot height of the Letter page.
struct Recorded {
  int kind = 0;
  TextObject text{};
  std::u16string string;
  RasterObject raster{};
};

int Record(VecDrawing*, const ObjectHeader* header, void* user) {
  auto* list = static_cast<std::vector<Recorded>*>(user);
  Recorded r;
  r.kind = header->kind;
  if (header->kind == kKindText) {
    std::memcpy(&r.text, header, sizeof(TextObject));
    // The string is copied out and the pointer in the struct copy cleared, because that address
    // belongs to the record handed to the callback. The raster copy below keeps its data pointer,
    // so tests should read its corners and size, not its pixels.
    if (r.text.text) r.string = r.text.text;
    r.text.text = nullptr;
  } else if (header->kind == kKindRaster) {
    std::memcpy(&r.raster, header, sizeof(RasterObject));
  }
  list->push_back(r);
  // Any result other than 1 would end the enumeration and hide the objects after this one.
  return 1;
}

struct TextObjectTest : testing::Test {
  TextTestState s;
  // Zeroed before VecInitDrawing runs, which matters because that call keeps the flags word it
  // finds in the memory.
  alignas(8) uint8_t drawingBlock[kVecDrawingSize] = {};
  VecDrawing* drawing = reinterpret_cast<VecDrawing*>(drawingBlock);

  TextObjectTest() {
    VecInitDrawing(drawing);
    s->drawing = drawing;
  }
  // The state is still alive here, since members are destroyed after this body; its page list,
  // fonts and font headers have to be released by hand.
  ~TextObjectTest() override {
    FreePageObjects(s.get());
    ReleaseSoftFonts(s.get());
    ReleaseFontHeaders(s.get());
    VecFreeDrawing(drawing);
  }
  // The length comes from the string's size, not from a terminator, so control bytes and bytes
  // above 0x7F pass through unchanged.
  void Output(const std::string& bytes) {
    EXPECT_EQ(OutputText(s.get(), nullptr, reinterpret_cast<const uint8_t*>(bytes.data()),
                         static_cast<int32_t>(bytes.size())),
              1);
  }
  std::vector<Recorded> Objects() {
    std::vector<Recorded> list;
    VecEnumObjects(drawing, Record, &list, 0);
    return list;
  }
  std::vector<Recorded> Texts() {
    std::vector<Recorded> texts;
    for (Recorded& r : Objects())
      if (r.kind == kKindText) texts.push_back(r);
    return texts;
  }
};

TEST_F(TextObjectTest, PlainTextObjectFields) {
  s->cursorX = 300;
  s->cursorY = 400;
  Output("Hello");
  auto texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  const TextObject& t = texts[0].text;
  EXPECT_EQ(texts[0].string, u"Hello");
  EXPECT_EQ(t.flags, kTextPcl);
  EXPECT_DOUBLE_EQ(t.height, -45);  // the em, as printers size text
  EXPECT_DOUBLE_EQ(t.position.x, 300);
  EXPECT_DOUBLE_EQ(t.position.y, 3300 - 400);
  // The text object height is negative while lfHeight further down holds the same 45 as a positive
  // number; the two signs are checked separately.
  EXPECT_EQ(t.pen.size, 64);
  EXPECT_EQ(t.pen.width, 1);
  EXPECT_EQ(t.pen.color, 0u);
  EXPECT_EQ(t.font.size, 92);
  EXPECT_EQ(std::u16string(t.font.logFont.lfFaceName), u"Courier New");
  EXPECT_EQ(t.font.logFont.lfHeight, 45);
  EXPECT_EQ(s->pageHasContent, 1);
  ASSERT_NE(s->pageObjectsHead, nullptr);
  EXPECT_EQ(s->pageObjectsHead->kind, kKindText);
  EXPECT_EQ(s->pageObjectsHead->colour, 0u);
  EXPECT_EQ(s->pageObjectsHead->next, nullptr);
  // The cursor ends at the measured right edge.
  EXPECT_GT(s->cursorX, 300 + 4 * 22);
  EXPECT_NEAR(s->lastTextWidth, s->cursorX - 300, 1e-9);
}

TEST_F(TextObjectTest, FontAttributesGoIntoTheObject) {
  s->printDirection = 90;
  // SetParams replaces the whole list, so the font command has to run before the underline
  // parameter is set. A 12-point size gives 12 / 72 * 300 = 50 dots.
  s.SetParams({{'v', 12}, {'t', 4101}, {'b', 3}, {'s', 1}});
  (void)SelectFontAttributes(s.get(), nullptr);
  s.SetParams({{'d', 0}});
  (void)SetUnderline(s.get(), nullptr);
  Output("x");
  auto texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  const LOGFONTW& f = texts[0].text.font.logFont;
  EXPECT_EQ(std::u16string(f.lfFaceName), u"CG Times");
  EXPECT_EQ(f.lfHeight, 50);
  EXPECT_EQ(f.lfWeight, 700);
  EXPECT_EQ(f.lfItalic, 1);
  EXPECT_EQ(f.lfUnderline, 1);
  // The print direction is in degrees and the LOGFONTW angles in tenths of a degree, so 90 becomes
  // 900.
  EXPECT_EQ(f.lfEscapement, 900);
  EXPECT_EQ(f.lfOrientation, 900);
  EXPECT_DOUBLE_EQ(texts[0].text.height, -50);
}

TEST_F(TextObjectTest, TextIsConvertedOrMapped) {
  const struct {
    // Symbol sets are given as the PCL number * 32 + (letter - 64): Roman-8 is 8U, so 8 * 32 + 21
    // = 277.
    int32_t primary, secondary;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {0, 0, "\x80\xE9", u"\u20AC\u00E9"},               // Windows-1252 without a symbol set
      {277, 0, "\xD0\xA9", u"\u00C5`"},                     // Roman-8
      {341, 277, "\xE4", u"\u00F0"},                      // the secondary set governs
      {341, 0, "\x01", u"\u263A"},
      {373, 0, "a b", u"a\uFFFFb"},                       // PC-8 D/N has no space
  };
  for (const auto& c : cases) {
    // A fresh state per case keeps symbol sets and cursor from carrying over, while the drawing is
    // shared and keeps growing. That is why the count is compared with the one before and the
    // newest text is taken from the back.
    TextTestState t;
    t->drawing = drawing;
    t->text.primarySymbolSet = c.primary;
    t->text.secondarySymbolSet = c.secondary;
    size_t before = Texts().size();
    EXPECT_EQ(OutputText(t.get(), nullptr, reinterpret_cast<const uint8_t*>(c.bytes.data()),
                         static_cast<int32_t>(c.bytes.size())),
              1);
    auto texts = Texts();
    ASSERT_EQ(texts.size(), before + 1) << c.bytes;
    EXPECT_EQ(texts.back().string, c.text) << c.bytes;
    // The fixture's destructor frees only the list of its own state, so the list of this local
    // state must be freed before it goes out of scope.
    FreePageObjects(t.get());
  }
}

TEST_F(TextObjectTest, SegmentsAtCarriageReturnAndSpaces) {
  s->cursorX = 100;
  s->cursorY = 500;
  s->text.font.pointSize = 12;  // height 50
  Output("   AB  \rC");
  auto texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].string, u"AB");
  // A space advances by half the height, 25 dots, so the three leading ones move the text from 100
  // to 175. The two trailing spaces are not part of the string.
  EXPECT_DOUBLE_EQ(texts[0].text.position.x, 175);
  EXPECT_EQ(texts[1].string, u"C");
  EXPECT_DOUBLE_EQ(texts[1].text.position.x, 75);  // the left margin: the logical page's edge
  EXPECT_DOUBLE_EQ(texts[1].text.position.y, 3300 - 500);
}

TEST_F(TextObjectTest, WhiteUnderWhiteFillUntilHpglWasEntered) {
  s->raster.patternType = 1;
  Output("a");
  // Only this flag changes between the two runs; the pattern type stays at 1, so the black second
  // text is due to the flag alone.
  s->hpgl.entered = 1;
  Output("b");
  auto texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text.pen.color, 0xFFFFFFu);
  EXPECT_EQ(texts[1].text.pen.color, 0u);
  ASSERT_NE(s->pageObjectsHead, nullptr);
  EXPECT_EQ(s->pageObjectsHead->colour, 0xFFFFFFu);
}

struct SoftFontObjectTest : TextObjectTest {
  // The character code must be selected before the download, because the descriptor itself does
  // not carry it.
  void Glyph(int code, const std::string& descriptor) {
    (void)SelectCharacterCodeValue(s.get(), code);
    TestStream stream(descriptor);
    ASSERT_EQ(DownloadGlyph(s.get(), stream.get(), static_cast<int32_t>(descriptor.size())), 1);
  }
  // Runs after the base constructor and before the test body, so the font is already selected when
  // the first Glyph call downloads into it.
  void SetUp() override {
    s->text.currentFontId = 5;
    ASSERT_EQ(SelectFontId(s.get(), s->text.currentFontId), 1);
  }
};

TEST_F(SoftFontObjectTest, GlyphBecomesRasterObjectAtTheCursor) {
  Glyph(65, GlyphDescriptor(0, 8, 8, 8, 0));
  s->cursorX = 200;
  s->cursorY = 1000;
  Output("A");
  auto objects = Objects();
  ASSERT_EQ(objects.size(), 1u);
  ASSERT_EQ(objects[0].kind, kKindRaster);
  const RasterObject& r = objects[0].raster;
  // The corner is the lower left and the opposite the upper right. With top and height both 8 the
  // glyph stands on the cursor line: its rows span 992 to 1000 before the flip.
  EXPECT_DOUBLE_EQ(r.corner.x, 200);
  EXPECT_DOUBLE_EQ(r.corner.y, 3300 - 1000);
  EXPECT_DOUBLE_EQ(r.opposite.x, 208);
  EXPECT_DOUBLE_EQ(r.opposite.y, 3300 - (1000 - 8));
  EXPECT_EQ(r.bitmap.width, 8);
  EXPECT_EQ(r.bitmap.height, 8);
  EXPECT_EQ(s->softGlyphDrawn, 1);
  EXPECT_EQ(s->pageHasContent, 1);
  ASSERT_NE(s->pageObjectsHead, nullptr);
  EXPECT_EQ(s->pageObjectsHead->kind, kKindRaster);
}

// Without delta X the next glyph follows by width plus left offset while the
// cursor stays; with delta X the cursor moves by it.
TEST_F(SoftFontObjectTest, GlyphPlacementAlongTheRun) {
  Glyph(65, GlyphDescriptor(1, 8, 8, 8, 0));
  Glyph(66, GlyphDescriptor(0, 6, 8, 8, 40));  // descent 2, 10 dots advance
  s->cursorX = 100;
  s->cursorY = 1000;
  Output("AAB");
  auto objects = Objects();
  ASSERT_EQ(objects.size(), 3u);
  // The first A lands at 100 + left offset 1 = 101. The run then moves by 1 + 8 to 109, so the
  // second is at 110, and by 9 more to 118, where B has no offset.
  EXPECT_DOUBLE_EQ(objects[0].raster.corner.x, 101);
  EXPECT_DOUBLE_EQ(objects[1].raster.corner.x, 110);
  EXPECT_DOUBLE_EQ(objects[2].raster.corner.x, 118);
  EXPECT_DOUBLE_EQ(objects[2].raster.corner.y, 3300 - 1002);
  EXPECT_DOUBLE_EQ(objects[2].raster.opposite.y, 3300 - 994);
  // Delta X is in quarter dots: B's 40 moves the cursor by 10, and the two A's leave it at 100.
  EXPECT_DOUBLE_EQ(s->cursorX, 110);
}

// Only A has a glyph: B draws nothing and no text object is made.
TEST_F(SoftFontObjectTest, MissingGlyphsDrawNothingOnceOneIsDrawn) {
  Glyph(65, GlyphDescriptor(0, 8, 8, 8, 32));
  Output("AB");
  auto objects = Objects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].kind, kKindRaster);
}

// No glyph at all: the run becomes a text object, with 0xB3 as '|'.
TEST_F(SoftFontObjectTest, RunWithoutGlyphsFallsBackToText) {
  Glyph(65, GlyphDescriptor(0, 8, 8, 8, 32));
  Output("x\xB3y");
  auto texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].string, u"x|y");
  // One object in total shows that the fallback did not draw a raster beside the text.
  EXPECT_EQ(Objects().size(), 1u);
}

// A blank glyph (a space downloaded with no rows) neither draws nor hides
// the glyphs downloaded after it.
TEST_F(SoftFontObjectTest, BlankGlyphAdvancesAndDoesNotHideLaterGlyphs) {
  Glyph(32, GlyphDescriptor(0, 0, 0, 0, 80));
  Glyph(65, GlyphDescriptor(0, 8, 8, 8, 40));
  s->cursorX = 100;
  Output("A A");
  auto objects = Objects();
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_DOUBLE_EQ(objects[0].raster.corner.x, 100);
  // The first A advances 40 / 4 = 10 and the space 80 / 4 = 20, so the second A starts at 130.
  EXPECT_DOUBLE_EQ(objects[1].raster.corner.x, 130);
}

// Below one unit per dot the truncated scale is 0; vertical offsets then
// use the exact scale.
TEST_F(SoftFontObjectTest, FineUnitScaleDoesNotDivideByZero) {
  s->unitScale = 0.5;  // 150 units per inch
  Glyph(65, GlyphDescriptor(0, 6, 8, 8, 0));
  s->cursorY = 1000;
  Output("A");
  auto objects = Objects();
  ASSERT_EQ(objects.size(), 1u);
  // Dots are divided by the scale of 0.5: the descent of 8 - 6 = 2 becomes 4, the top of 6 becomes
  // 12 and the width of 8 becomes 16.
  EXPECT_DOUBLE_EQ(objects[0].raster.corner.y, 3300 - (1000 + 4));
  EXPECT_DOUBLE_EQ(objects[0].raster.opposite.y, 3300 - (1000 - 12));
  EXPECT_DOUBLE_EQ(objects[0].raster.opposite.x, objects[0].raster.corner.x + 16);
}

}  // namespace

namespace {

// Fixed-pitch text advances as a printer moves: 12-point Courier is 10
// characters per inch, 30 dots each; 24-point Courier at 5 per inch, 60.
TEST_F(TextObjectTest, CourierAdvancesAtItsPitch) {
  // A Courier character is 0.6 of the em wide: 12 points are 50 dots, which gives 30 per character
  // and 300 for the ten.
  const struct {
    int points;
    double perCharacter;
  } cases[] = {{12, 30.0}, {24, 60.0}};
  for (const auto& c : cases) {
    s->text.font.typeface = 4099;
    s->text.font.pointSize = c.points;
    s->text.font.primaryPointSize = c.points;
    // Output moves the cursor, so each case puts it back before measuring the advance.
    s->cursorX = 300;
    s->cursorY = 400;
    Output("ABCDEFGHIJ");
    EXPECT_NEAR(s->cursorX - 300, 10 * c.perCharacter, 2.0) << c.points << " points";
  }
}

}  // namespace
