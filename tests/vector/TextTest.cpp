// Texts: font substitution, measuring, layout flags, painting and outlines
// agree with each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "DrawingDump.h"
#include "VectorTestSupport.h"
#include "host/vector/VecText.h"
#include "host/win/Win.h"

namespace {

struct Ink {
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1, pixels = 0;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

// Paints the drawing 1:1 (one unit per pixel, bounds (0,0)-(w,h)) and finds
// its ink in drawing coordinates (y up).
Ink PaintAndFindInk(VecDrawing* d, int w, int h) {
  PointRecord lo = Pt(0, 0), hi = Pt(w, h);
  VecSetDrawingBounds(d, &lo, &hi);
  BitmapRecord bmp;
  KernelCreateBitmap(&bmp, kBitmapRecordSize, 24, w, h, 1, 0, nullptr, 1, 0, 0);
  KernelClearBitmap(&bmp, 0);
  SetRect(&d->view, 0, 0, w, h);
  KernelDeviceContext* dc = KernelGetBitmapDC(&bmp);
  EXPECT_EQ(VecPaintDrawing(dc, d, 1), 1);
  KernelReleaseBitmapDC(dc);
  Ink ink;
  for (int row = 0; row < h; ++row)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = KernelGetPixel(&bmp, x, row);
      if ((c & 0xFF) > 160) continue;  // paper or faint edge
      const int y = h - 1 - row;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);  // lowest y
      ink.bottom = std::max(ink.bottom, y);
      ++ink.pixels;
    }
  KernelFreeBitmap(&bmp);
  return ink;
}

Ink InkOf(TextObject text, int w = 600, int h = 300) {
  ScopedDrawing d;
  EXPECT_EQ(VecAddObject(&d, 0, kKindText, &text, nullptr), 1);
  return PaintAndFindInk(&d.drawing, w, h);
}

double Measure(const TextObject& text) {
  double width = -1;
  EXPECT_EQ(VecMeasureText(nullptr, &text, &width), 1);
  return width;
}

struct FamilyCase {
  const char16_t* face;
  int bold;
  const char* family;
};

TEST(VectorFonts, FaceNamesMapToInstalledFamilies) {
  const FamilyCase cases[] = {
      {u"Arial", 0, "Liberation Sans"},
      {u"Times New Roman", 1, "Liberation Serif"},
      {u"Courier New", 0, "Liberation Mono"},
      {u"CG Times", 0, "Nimbus Roman"},
      {u"Helvetica", 0, "Nimbus Sans"},
      {u"Univers", 0, "Nimbus Sans"},
      {u"Courier", 0, "Nimbus Mono PS"},
      {u"Letter Gothic", 0, "DejaVu Sans Mono"},
      {u"Symbol", 0, "Standard Symbols PS"},
      {u"ITC Zap Dingbats", 0, "D050000L"},
      {u"Coronet", 0, "Z003"},
      {u"Garamond", 0, "P052"},
      {u"Clarendon Cond", 0, "C059"},
      {u"No Such Face", 0, "DejaVu Sans"},
      {u"", 0, "DejaVu Sans"},
  };
  for (const FamilyCase& c : cases) {
    char family[100];
    EXPECT_STREQ(VecFontFamilyFor(c.face, c.bold, 0, family, sizeof(family)), c.family)
        << Utf16ToUtf8(c.face);
  }
}

TEST(VectorFonts, ByteCopiedDownloadedFontNamesAreRead) {
  // A downloaded font's name copied byte by byte into the UTF-16 field.
  const char name[] = "Arial Bold";
  char16_t face[32] = {};
  std::memcpy(face, name, sizeof(name));
  char family[100];
  EXPECT_STREQ(VecFontFamilyFor(face, 0, 0, family, sizeof(family)), "Liberation Sans");
}

TEST(VectorText, CourierAdvanceIsSixTenthsOfTheEm) {
  // The cursor after PCL text moves by this width.
  auto text = MakeText(u"Hello", 0, 0, -50, u"Courier New");
  EXPECT_NEAR(Measure(text), 150, 0.05);
  text.height = -100;
  EXPECT_NEAR(Measure(text), 300, 0.1);
}

TEST(VectorText, PositiveHeightIsTheCellHeight) {
  auto em = MakeText(u"H", 50, 100, -200);
  auto cell = MakeText(u"H", 50, 100, 200);
  const Ink emInk = InkOf(em), cellInk = InkOf(cell);
  // Arial's capital H is 0.688 em tall; its cell is 1.117 em.
  EXPECT_NEAR(emInk.Height(), 0.688 * 200, 2);
  EXPECT_NEAR(cellInk.Height(), 0.688 * 200 / 1.117, 2);
  // The position is the baseline start.
  EXPECT_NEAR(emInk.top, 100, 1);
}

TEST(VectorText, MeasuredWidthMatchesThePaintedAdvance) {
  for (const char16_t* face : {u"Arial", u"CG Times", u"Courier New", u"Univers"}) {
    auto text = MakeText(u"Hello World", 20, 100, -60, face);
    const double width = Measure(text);
    const Ink ink = InkOf(text);
    EXPECT_GE(ink.left, 20 - 1) << Utf16ToUtf8(face);
    EXPECT_LE(ink.right, 20 + width + 1) << Utf16ToUtf8(face);
    // "d" ends close to the advance: its right bearing is small.
    EXPECT_GE(ink.right, 20 + width - 0.15 * 60) << Utf16ToUtf8(face);
  }
}

TEST(VectorText, AlignmentFlagsPlaceTheTextAroundThePosition) {
  auto left = MakeText(u"Mid", 300, 100, -60);
  const double width = Measure(left);
  auto right = left;
  right.flags = kTextAlignRight | kTextLabel;
  auto centre = left;
  centre.flags = kTextAlignCenter | kTextLabel;
  const Ink l = InkOf(left), r = InkOf(right), c = InkOf(centre);
  EXPECT_NEAR(l.left - r.left, width, 1.5);
  EXPECT_NEAR(l.left - c.left, width / 2, 1.5);
  EXPECT_LE(r.right, 301);
  // Extents follow the same placement.
  ScopedDrawing d;
  VecObjectRef ref;
  VecAddObject(&d, 0, kKindText, &right, &ref);
  PointRecord a, b;
  ASSERT_EQ(VecGetObjectExtent(&d, &ref, &a, &b, 0), 1);
  EXPECT_NEAR(+a.x, 300 - width, 1e-9);
  EXPECT_NEAR(+b.x, 300, 1e-9);
  EXPECT_LT(+a.y, 100);
  EXPECT_GT(+b.y, 140);
}

TEST(VectorText, EscapementTurnsTheBaseline) {
  auto text = MakeText(u"Vertical", 150, 20, -40);
  const double width = Measure(text);
  text.font.logFont.lfEscapement = 900;
  const Ink ink = InkOf(text);
  EXPECT_GT(ink.Height(), ink.Width() * 2);
  EXPECT_NEAR(ink.bottom, 20 + width, 0.15 * 40);
  EXPECT_LE(ink.right, 151);  // glyph tops point left of the baseline
}

TEST(VectorText, WeightUnderlineAndPenColour) {
  auto regular = MakeText(u"Weight", 20, 100, -60);
  auto bold = regular;
  bold.font.logFont.lfWeight = 700;
  EXPECT_GT(InkOf(bold).pixels, InkOf(regular).pixels * 1.2);
  EXPECT_GT(Measure(bold), Measure(regular));  // Arial Bold is wider
  auto underlined = regular;
  underlined.font.logFont.lfUnderline = 1;
  underlined.text = regular.text = const_cast<char16_t*>(u"Wait");  // no descender
  EXPECT_LT(InkOf(underlined).top, InkOf(regular).top - 3);
  auto invisible = regular;
  invisible.pen.color = 0xFFFFFF;
  EXPECT_EQ(InkOf(invisible).pixels, 0);
}

TEST(VectorText, TextOutlineSitsWhereTheGlyphsArePainted) {
  auto text = MakeText(u"H", 100, 50, -100);
  PathRecord path;
  ASSERT_EQ(VecObjectToPath(&text.header, &path), 1);
  ASSERT_GT(+path.count, 4);
  EXPECT_EQ(path.types[0], kPathMoveTo);
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  int closes = 0;
  for (int i = 0; i < path.count; ++i) {
    const int base = path.types[i] & ~kPathCloseFigure;
    EXPECT_TRUE(base == kPathMoveTo || base == kPathLineTo || base == kPathBezierTo);
    closes += path.types[i] & kPathCloseFigure;
    minX = std::fmin(minX, path.points[i].x);
    maxX = std::fmax(maxX, path.points[i].x);
    minY = std::fmin(minY, path.points[i].y);
    maxY = std::fmax(maxY, path.points[i].y);
  }
  EXPECT_GE(closes, 1);
  const Ink ink = InkOf(text);
  EXPECT_NEAR(minY, 50, 0.5);          // on the baseline
  EXPECT_NEAR(maxY, 50 + 68.8, 0.5);   // cap height, y up
  EXPECT_NEAR(minX, ink.left, 1.5);
  EXPECT_NEAR(maxX, ink.right + 1, 1.5);
  VecFreePath(&path);
  EXPECT_EQ(+path.points, nullptr);
}

// The extent of a text's outline: min x, max x, min y, max y (all 0 when
// there is none).
std::array<double, 4> OutlineBox(const TextObject& text) {
  PathRecord path;
  EXPECT_EQ(VecObjectToPath(&text.header, &path), 1);
  std::array<double, 4> box{0, 0, 0, 0};
  if (path.count > 0) box = {1e300, -1e300, 1e300, -1e300};
  for (int i = 0; i < path.count; ++i) {
    box[0] = std::fmin(box[0], path.points[i].x);
    box[1] = std::fmax(box[1], path.points[i].x);
    box[2] = std::fmin(box[2], path.points[i].y);
    box[3] = std::fmax(box[3], path.points[i].y);
  }
  VecFreePath(&path);
  return box;
}

// FreeType sets no size of 2^16 pixels or more; asked for one, the font's
// face used to fail for good, so that every later text in it lost its glyphs
// (and a scaled font's table leaked each time).
TEST(VectorText, GlyphsBeyondTheLargestFontSizeKeepTheirFaceWorking) {
  struct Case {
    const char* what;
    double em, width;
  } cases[] = {
      {"tall", 70000, 0},
      {"stretched along the baseline", 20000, 80000},
      {"just under the limit", 65000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto big = MakeText(u"H", 0, 0, -c.em, u"Courier New");
    big.second = c.width;
    const auto box = OutlineBox(big);
    EXPECT_NEAR(box[2], 0, c.em * 1e-3);  // on the baseline
    EXPECT_GT(box[3], c.em * 0.5);        // a capital's height
    EXPECT_LT(box[3], c.em * 0.8);
    const double wide = c.width > 0 ? c.width : c.em;
    EXPECT_GT(box[1] - box[0], wide * 0.3);  // stretched with the em's width
    EXPECT_LT(box[1] - box[0], wide * 0.6);
    // The same face at an ordinary size, outlined and painted.
    auto small = MakeText(u"H", 100, 50, -61, u"Courier New");
    const auto after = OutlineBox(small);
    EXPECT_GT(after[3] - after[2], 61 * 0.5);
    EXPECT_GT(InkOf(small).pixels, 100);
  }
  // Painted 1:1, a glyph that large is filled as an outline: the stem of
  // the H covers the whole bitmap.
  auto painted = MakeText(u"H", -9000, -1000, -70000, u"Courier New");
  EXPECT_EQ(InkOf(painted, 200, 100).pixels, 200 * 100);
  EXPECT_GT(InkOf(MakeText(u"H", 100, 50, -63, u"Courier New")).pixels, 100);
}

// On a vector page a glyph that large goes as its outline too: shown as
// text, it failed the page and the face with it.
TEST(VectorText, GlyphsBeyondTheLargestFontSizeOnAVectorPage) {
  for (const int svg : {0, 1}) {
    SCOPED_TRACE(svg ? "svg" : "pdf");
    const std::string file =
        ::testing::TempDir() + "huge-glyph-" + std::to_string(svg) + (svg ? ".svg" : ".pdf");
    auto big = MakeText(u"H", -9000, -1000, -70000, u"Courier New");
    ScopedDrawing d;
    ASSERT_EQ(VecAddObject(&d, 0, kKindText, &big, nullptr), 1);
    PointRecord lo = Pt(0, 0), hi = Pt(600, 300);
    VecSetDrawingBounds(&d, &lo, &hi);
    VecVectorDocument* document = VecOpenVectorDocument(file.c_str(), svg, 600, 300);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(VecPaintToVectorPage(document, &d, 600, 300), kVecOk);
    EXPECT_EQ(VecCloseVectorDocument(document), kVecOk);
    EXPECT_EQ(cairo_font_face_status(VecFindFont(&big.font.logFont)->face), CAIRO_STATUS_SUCCESS);
    std::remove(file.c_str());
  }
}

TEST(VectorText, MeasuringReportsMemoryFailure) {
  auto text = MakeText(u"Hello", 0, 0, -50);
  Measure(text);  // the font is cached from here on
  const long live = KernelLiveBlocks();
  KernelFailAllocationAfter(1);
  double width = 0;
  EXPECT_EQ(VecMeasureText(nullptr, &text, &width), kVecNoMemory);
  KernelFailAllocationAfter(0);
  EXPECT_EQ(KernelLiveBlocks(), live);
}

TEST(VectorText, EmptyAndNullTextsMeasureZero) {
  auto empty = MakeText(u"", 0, 0, -50);
  EXPECT_EQ(Measure(empty), 0);
  auto none = MakeText(u"x", 0, 0, -50);
  none.text = nullptr;
  EXPECT_EQ(Measure(none), 0);
  EXPECT_EQ(InkOf(none).pixels, 0);
}

}  // namespace

#include "host/vector/VecFonts.h"

namespace {

// Face names come from the files being read: thousands of distinct unknown
// names share the one fallback font instead of loading a face each.
TEST(VectorFonts, UnknownNamesShareTheFallbackFont) {
  LOGFONTW font{};
  font.lfWeight = 400;
  const VecFont* first = nullptr;
  for (int i = 0; i < 2000; ++i) {
    const std::u16string name = u"NoSuchFace" + std::u16string(1, char16_t(u'A' + i % 26)) +
                                std::u16string(1, char16_t(u'a' + i / 26 % 26)) +
                                std::u16string(1, char16_t(u'a' + i / 676));
    std::memset(font.lfFaceName, 0, sizeof(font.lfFaceName));
    std::memcpy(font.lfFaceName, name.data(), name.size() * sizeof(char16_t));
    const VecFont* found = VecFindFont(&font);
    ASSERT_NE(found, nullptr) << i;
    if (!first) first = found;
    EXPECT_EQ(found, first) << i;
  }
}

}  // namespace

namespace {

// A character the face lacks (Courier has no mathematical angle bracket) is
// taken from a face that has it: real ink, not a box, and the width the
// stand-in's glyph gives, so what follows starts where it should.
TEST(TextFallbackTest, MissingCharactersComeFromAFaceThatHasThem) {
  auto text = MakeText(u"a\u27E8b", 20, 100, -100, u"Courier");
  VecTextLayout layout;
  VecGlyphRun run;
  ASSERT_EQ(VecLayoutText(&text, &layout, &run), 1);
  ASSERT_EQ(run.count, 3);
  ASSERT_NE(run.fonts, nullptr);
  EXPECT_EQ(run.fonts[0], layout.font);
  EXPECT_NE(run.fonts[1], layout.font);
  EXPECT_EQ(run.fonts[2], layout.font);
  for (int i = 0; i < 3; ++i) EXPECT_NE(run.glyphs[i].index, 0u) << i;
  // Courier's advance is 600/1000 em; the bracket's is its own face's.
  const double bracket = run.glyphs[2].x - run.glyphs[1].x;
  EXPECT_GT(bracket, 0);
  EXPECT_NEAR(run.glyphs[1].x, 600, 1);
  EXPECT_NEAR(run.advance, 600 + bracket + 600, 1);
  VecFreeGlyphRun(&run);
  // Painted, the bracket inks between the letters; measured, the same width.
  const Ink ink = InkOf(text);
  EXPECT_GT(ink.pixels, 0);
  EXPECT_NEAR(Measure(text), (1200 + bracket) / 10, 0.5);

  // Text the face covers keeps its plain run.
  auto plain = MakeText(u"ab", 20, 100, -100, u"Courier");
  ASSERT_EQ(VecLayoutText(&plain, &layout, &run), 1);
  EXPECT_EQ(run.fonts, nullptr);
  VecFreeGlyphRun(&run);
}

// A symbol set's mark for a byte without a character takes neither ink nor
// room, and the rest of the text is drawn (it used to vanish whole).
TEST(TextFallbackTest, BytesWithoutACharacterAreLeftOut) {
  auto marked = MakeText(u"A\uFFFF\uFFFFB\uFDD0", 20, 100, -100, u"Courier");
  auto plain = MakeText(u"AB", 20, 100, -100, u"Courier");
  EXPECT_DOUBLE_EQ(Measure(marked), Measure(plain));
  EXPECT_GT(Measure(plain), 0);
  const Ink a = InkOf(marked), b = InkOf(plain);
  EXPECT_EQ(a.pixels, b.pixels);
  EXPECT_EQ(a.left, b.left);
  EXPECT_EQ(a.right, b.right);
}

// Text spread over many blocks of characters: measured, and the faces
// loaded for it stay few.
TEST(TextFallbackTest, CharactersNoFaceHasAndManyBlocks) {
  std::u16string many;
  for (char16_t c = 0x3400; c < 0xD000; c += 97) many += c;
  auto text = MakeText(many.c_str(), 20, 100, -10, u"Courier");
  double width = 0;
  EXPECT_EQ(VecMeasureText(nullptr, &text, &width), 1);
  EXPECT_GT(width, 0);
  int faces = 0, names = 0;
  VecFontCacheCounts(&faces, &names);
  EXPECT_LT(faces, 200);
}

}  // namespace

namespace {

// Layout reads each font's table of characters; its runs must be the ones
// the font's own text-to-glyphs gives: indices, positions and advance to
// the last bit, for plain, accented and control characters, and for texts
// past the table or with a character the face lacks (laid out the other way).
TEST(VectorFonts, TableRunsMatchTheFontsOwn) {
  const char16_t* texts[] = {u"Hello, world", u"\u00C9t\u00E9 \u00FC\u00DF\u00F8", u"tab\tend",
                             u"\u2014\u201Cquoted\u201D\u2026", u"A\xD835\xDC00Z", u"W"};
  for (const char16_t* face : {u"Courier", u"Times New Roman", u"Arial"})
    for (const char16_t* s : texts) {
      auto text = MakeText(s, 0, 0, -100, face);
      VecTextLayout layout;
      VecGlyphRun run;
      ASSERT_EQ(VecLayoutText(&text, &layout, &run), 1);
      ASSERT_NE(layout.font, nullptr);
      std::string utf8;
      for (size_t i = 0; s[i]; ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && s[i + 1]) c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        char bytes[4];
        utf8.append(bytes, VecEncodeUtf8(c, bytes));
      }
      cairo_glyph_t* own = nullptr;
      int count = 0;
      ASSERT_EQ(cairo_scaled_font_text_to_glyphs(layout.font->reference, 0, 0, utf8.data(),
                                                 static_cast<int>(utf8.size()), &own, &count,
                                                 nullptr, nullptr, nullptr),
                CAIRO_STATUS_SUCCESS);
      ASSERT_EQ(run.count, count);
      for (int i = 0; i < count; ++i) {
        if (run.fonts && run.fonts[i] != layout.font) continue;  // a stand-in's glyph
        EXPECT_EQ(run.glyphs[i].index, own[i].index) << i;
        if (!run.fonts) {
          EXPECT_EQ(run.glyphs[i].x, own[i].x) << i;
        }
      }
      cairo_glyph_free(own);
      VecFreeGlyphRun(&run);
    }
}

}  // namespace
