// Whole loads of small PCL streams with text and a downloaded font.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DrawingDump.h"
#include "FilterCalls.h"
#include "TempFile.h"
#include "TextTestState.h"
#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"

namespace {

const std::string E = "\x1b";

// ESC * c #D, a font header, and one 8 x 8 glyph for code 65.
std::string SoftFontA(int fontId) {
  const std::string rows("\x18\x24\x42\x42\x7E\x42\x42\x00", 8);
  return E + "*c" + std::to_string(fontId) + "D" + E + ")s64W" + FontHeader(0, 40, 200, "Soft") +
         E + "*c65E" + E + "(s24W" + GlyphDescriptor(0, 8, 8, 8, 40, &rows);
}

// The universal exit and PJL white space make the probe take any job for PCL.
std::string Job(const std::string& pcl) { return E + "%-12345X" + std::string(40, ' ') + pcl; }

std::vector<DumpedObject> Load(const std::string& bytes, int page = 1) {
  TempFile file(Job(bytes), ".pcl");
  alignas(8) uint8_t block[kVecDrawingSize] = {};
  auto* drawing = reinterpret_cast<VecDrawing*>(block);
  VecInitDrawing(drawing);
  EXPECT_EQ(LoadIntoDrawing(file.path(), page, drawing), 1);
  std::vector<DumpedObject> objects = DumpDrawing(drawing);
  VecFreeDrawing(drawing);
  return objects;
}

std::vector<std::string> Texts(const std::vector<DumpedObject>& objects) {
  std::vector<std::string> texts;
  for (const DumpedObject& o : objects)
    if (o.kind == kKindText) texts.push_back(o.text);
  return texts;
}

int Rasters(const std::vector<DumpedObject>& objects) {
  int n = 0;
  for (const DumpedObject& o : objects) n += o.kind == kKindRaster;
  return n;
}

TEST(TextLoadTest, FontsSizesWeightsAndSymbolSets) {
  const std::string job = E + "E" + E + "&l0O" + E + "*p300x300Y" + "Courier" + E + "*p300x400Y" +
                          E + "(s12V" + E + "(s4101T" + "Times 12" + E + "*p300x500Y" + E +
                          "(s3B" + E + "(s24V" + "Bold 24" + E + "*p300x600Y" + E + "(s0B" +
                          E + "(8U" + "Roman-8 \xC5" + E + "*p300x700Y" + E + "(19M" + "\x61\x62" +
                          E + "E";
  auto objects = Load(job);
  std::vector<DumpedObject> texts;
  for (const DumpedObject& o : objects)
    if (o.kind == kKindText) texts.push_back(o);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0].text, "Courier");
  EXPECT_EQ(texts[0].face, "Courier New");
  EXPECT_EQ(texts[0].fontHeight, 45);
  EXPECT_EQ(texts[1].face, "CG Times");
  EXPECT_EQ(texts[1].fontHeight, 50);
  EXPECT_EQ(texts[2].text, "Bold 24");
  EXPECT_EQ(texts[2].weight, 700);
  EXPECT_EQ(texts[2].fontHeight, 100);
  EXPECT_EQ(texts[3].text, "Roman-8 \xC3\xA9");  // 0xC5 is e-acute in Roman-8
  EXPECT_EQ(texts[4].text, "\xCE\xB1\xCE\xB2");   // alpha, beta
}

// groff -Tlj4 output of "fi", an em dash, angle brackets and quotes: it
// switches to Desktop (7J) for the ligature and PS Math (5M) for the brackets.
TEST(TextLoadTest, GroffSymbolSetsGiveTheirCharacters) {
  alignas(8) uint8_t block[kVecDrawingSize] = {};
  auto* drawing = reinterpret_cast<VecDrawing*>(block);
  VecInitDrawing(drawing);
  const std::string path = std::string(PCLFILTER_FIXTURE_DIR) + "/groff-lj4-symbols.pcl";
  ASSERT_EQ(LoadIntoDrawing(path, 1, drawing), 1);
  const std::vector<std::string> texts = Texts(DumpDrawing(drawing));
  VecFreeDrawing(drawing);
  const std::vector<std::string> expected = {"\xEF\xAC\x81", "nd", "\xE2\x80\x94", "\xE2\x9F\xA8",
                                             "x", "\xE2\x9F\xA9", "\xE2\x80\x9C", "q\xE2\x80\x9D"};
  EXPECT_EQ(texts, expected);
}

// UTF-8 text, with a sequence cut in two by a command between the runs; then
// a set without a table, which reads as Roman-8.
TEST(TextLoadTest, Utf8TextAcrossCommands) {
  const std::string job = E + "E" + E + "(18N" + E + "*p300x300Y" + "caf\xC3" + E + "&d@" +
                          "\xA9 \xE2\x80\x94\xFF!" + E + "(4Q" + E + "*p300x400Y" + "\xC5" + E + "E";
  const std::vector<std::string> texts = Texts(Load(job));
  const std::vector<std::string> expected = {"caf", "\xC3\xA9 \xE2\x80\x94\xEF\xBF\xBD!", "\xC3\xA9"};
  EXPECT_EQ(texts, expected);
}

TEST(TextLoadTest, DownloadedFontDrawsGlyphs) {
  const std::string job = E + "E" + SoftFontA(5) + E + "(5X" + E + "*p300x300Y" + "AA" + E +
                          "*p300x400Y" + "zz" + E + "E";
  auto objects = Load(job);
  EXPECT_EQ(Rasters(objects), 2);
  EXPECT_EQ(Texts(objects), std::vector<std::string>{"zz"});
}

// A downloaded glyph inks in the foreground colour of a colour job (and in
// black without one).
TEST(TextLoadTest, DownloadedGlyphsTakeTheForegroundColour) {
  const std::pair<std::string, uint32_t> cases[] = {
      {E + "*r3U" + E + "*v1S", 0xFF0000}, {E + "*r3U" + E + "*v6S", 0x00FFFF}, {"", 0x000000}};
  for (const auto& [colour, rgb] : cases) {
    const std::string block(8, '\xFF');  // a solid 8 x 8 glyph for code 65
    const std::string font = E + "*c5D" + E + ")s64W" + FontHeader(0, 40, 200, "Soft") + E +
                             "*c65E" + E + "(s24W" + GlyphDescriptor(0, 8, 8, 8, 40, &block);
    TempFile file(Job(E + "E" + colour + font + E + "(5X" + E + "*p300x300Y" + "AA\x0c"), ".pcl");
    const InfoResult info = CallInfo(file.path());
    const LoadResult load = CallLoad(file.path(), 1, info.info.width * 4, info.info.height * 4);
    ASSERT_EQ(load.result, 1);
    // Each inked pixel is the colour blended with white: full channels stay
    // full, the others alike.
    int pure = 0, wrong = 0;
    for (size_t i = 0; i + 2 < load.rgb.size(); i += 3) {
      const uint8_t* p = &load.rgb[i];
      const uint32_t c = uint32_t{p[0]} << 16 | p[1] << 8 | p[2];
      pure += c == rgb;
      int empty = -1;
      for (int k = 0; k < 3; ++k) {
        const bool full = (rgb >> (16 - 8 * k) & 0xFF) == 0xFF;
        if (full) wrong += p[k] != 0xFF;
        else if (empty < 0) empty = p[k];
        else wrong += p[k] != empty;
      }
    }
    EXPECT_GT(pure, 0) << rgb;
    EXPECT_EQ(wrong, 0) << rgb;
  }
}

// Glyphs mark their page whichever page is requested, so a page of
// downloaded-font text is counted and its own load draws it.
TEST(TextLoadTest, GlyphPagesAreCounted) {
  const std::string job = E + "E" + SoftFontA(1) + E + "(1X" + "A" + E + "&l0H" + "AA" + E + "&l0H";
  TempFile file(Job(job), ".pcl");
  InfoResult info = CallInfo(file.path());
  EXPECT_EQ(info.result, 1);
  EXPECT_EQ(info.info.pageCount, 2);
  EXPECT_EQ(Rasters(Load(job, 1)), 1);
  EXPECT_EQ(Rasters(Load(job, 2)), 2);
}

}  // namespace

// Failing each allocation of a load in turn: the load either reports out of
// memory or keeps every line of text (a lost line must not pass for success).
TEST(TextLoadTest, OutOfMemoryNeverDropsTextSilently) {
  const std::string job = E + "E" + "First line\r\nSecond line" + E + "*p300x600Y" + "Third" + E + "E";
  TempFile file(Job(job), ".pcl");
  alignas(8) uint8_t block[kVecDrawingSize] = {};
  auto* drawing = reinterpret_cast<VecDrawing*>(block);
  const long before = KernelAllocationCount();
  VecInitDrawing(drawing);
  ASSERT_EQ(LoadIntoDrawing(file.path(), 1, drawing), 1);
  const size_t texts = Texts(DumpDrawing(drawing)).size();
  VecFreeDrawing(drawing);
  const long allocations = KernelAllocationCount() - before;
  ASSERT_EQ(texts, 3u);
  for (long k = 1; k <= allocations; ++k) {
    std::memset(block, 0, sizeof(block));
    if (VecInitDrawing(drawing) != 1) continue;
    KernelFailAllocationAfter(k);
    const int result = LoadIntoDrawing(file.path(), 1, drawing);
    KernelFailAllocationAfter(0);
    if (result == 1) EXPECT_EQ(Texts(DumpDrawing(drawing)).size(), texts) << "allocation " << k;
    else EXPECT_EQ(result, -1) << "allocation " << k;
    VecFreeDrawing(drawing);
  }
}
