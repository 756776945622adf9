// Texts and rasters of the PCL writer: PCL font selection and cursor, the
// characters, and compressed raster rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TempFile.h"
#include "WriterTestSupport.h"
#include "host/kernel/Kernel.h"
#include "writers/PclWriter.h"
#include "writers/TypefaceNames.h"

namespace {

// The table carries no count: the entry with a null name ends it. Names must match exactly, upper
// and lower case included.
bool TableHas(const char* name) {
  for (const TypefaceName* e = TypefaceNameTable; e->name; ++e)
    if (std::strcmp(e->name, name) == 0) return true;
  return false;
}

// Builds the bytes expected ahead of the characters: ESC%A enters PCL mode, ESC(s1p...T selects a
// proportional font by point size, style, weight and typeface number, and ESC*p...Y sets the
// cursor in dots. At 300 dots an inch a height of 100 is 100 * 72 / 300 = 24 points.
std::string FontSequence(int size, int style, int weight, int typeface, int x, int y) {
  return "\x1b%A\x1b(s1p" + std::to_string(size) + "v" + std::to_string(style) + "s" +
         std::to_string(weight) + "b" + std::to_string(typeface) + "T\x1b*p" + std::to_string(x) +
         "x" + std::to_string(y) + "Y";
}

// With the 1, HP-GL/2 mode resumes with its pen at the PCL cursor, that is, where the text has
// left it.
const std::string kBack = "\x1b%1B";

// One text and the bytes it should give. A height of 4 dots is 0.96 points and goes out as 1;
// weight 700 selects bold, 600 does not; a lone percent sign in Courier New drops from 24 points
// to 18.
struct TextCase {
  const char* name;
  std::u16string text, face;
  double height;
  int weight;
  uint8_t italic;
  int32_t formatCode;
  std::string expected;  // from WritePclText
  // 1 when the text was written, 2 when its face is unknown and no byte went out.
  int result;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class PclTextTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(PclTextTable, WritesFontCursorAndCharacters) {
  // Without these faces the typeface numbers 16602 and 4099 cannot be looked up, so the cases are
  // skipped and do not fail.
  if (!TableHas("Arial") || !TableHas("Courier")) GTEST_SKIP() << "typeface table not in place";
  const TextCase& c = GetParam();
  TextFixture text(c.text, c.face, c.height, Pt(300.7, 200.2));
  text.object.font.logFont.lfWeight = c.weight;
  text.object.font.logFont.lfItalic = c.italic;
  TempPath file(".pcl");
  PclWriterContext context;
  ASSERT_EQ(OpenWriterOutput(&context.out, file.path().c_str()), 1);
  // Zero bounds leave the coordinates unshifted, so x 300.7 gives cursor 300: the fraction is cut
  // off, not rounded.
  VecDrawing bounds{};
  InitPclWriterContext(&context, &bounds, c.formatCode, 0);
  EXPECT_EQ(WritePclText(&text.object, &context), c.result);
  // Output is buffered, so the file must be closed before it is read back.
  CloseWriterOutput(&context.out, 1);
  EXPECT_EQ(ReadWholeFile(file.path()), c.expected);
  EXPECT_EQ(text.object.height, c.height) << "the record handed over stays as it was";
}

// Position (300.7, 200.2): cursor 300, 3507 - 200.
INSTANTIATE_TEST_SUITE_P(
    Texts, PclTextTable,
    ::testing::Values(
        TextCase{"ArialAt100Dots", u"Hi", u"Arial", 100, 400, 0, 251,
                 FontSequence(24, 0, 0, 16602, 300, 3307) + "Hi" + kBack, 1},
        TextCase{"NegativeHeightIsItsSize", u"Hi", u"Arial", -100, 400, 0, 251,
                 FontSequence(24, 0, 0, 16602, 300, 3307) + "Hi" + kBack, 1},
        TextCase{"CourierNewMatchesCourier", u"A", u"Courier New", 100, 400, 0, 251,
                 FontSequence(24, 0, 0, 4099, 300, 3307) + "A" + kBack, 1},
        TextCase{"LonePercentInCourierNewIsSmaller", u"%", u"Courier New", 100, 400, 0, 251,
                 FontSequence(18, 0, 0, 4099, 300, 3307) + "%" + kBack, 1},
        TextCase{"PercentAmongOthersKeepsItsSize", u"5%", u"Courier New", 100, 400, 0, 251,
                 FontSequence(24, 0, 0, 4099, 300, 3307) + "5%" + kBack, 1},
        TextCase{"TinyTextIsOnePoint", u"x", u"Arial", 4, 400, 0, 251,
                 FontSequence(1, 0, 0, 16602, 300, 3307) + "x" + kBack, 1},
        TextCase{"BoldItalic", u"x", u"Arial", 100, 700, 1, 251,
                 FontSequence(24, 1, 3, 16602, 300, 3307) + "x" + kBack, 1},
        TextCase{"SemiBoldIsNotBold", u"x", u"Arial", 100, 600, 0, 251,
                 FontSequence(24, 0, 0, 16602, 300, 3307) + "x" + kBack, 1},
        TextCase{"UnknownFaceWritesNothing", u"x", u"Zzyzx Grotesk", 100, 400, 0, 251, "", 2},
        TextCase{"UnknownFaceKeptAsTextUnder299", u"x", u"Zzyzx Grotesk", 100, 400, 0, 299,
                 FontSequence(24, 0, 0, 4099, 300, 3307) + "x" + kBack, 1},
        TextCase{"UnknownFaceWithLeadingSpaceIsText", u" x", u"Zzyzx Grotesk", 100, 400, 0, 251,
                 FontSequence(24, 0, 0, 4099, 300, 3307) + " x" + kBack, 1},
        TextCase{"CharactersGoOutInWindows1252", u"\u20ac\u00e9\u4e00", u"Arial", 100, 400, 0, 251,
                 FontSequence(24, 0, 0, 16602, 300, 3307) + "\x80\xe9?" + kBack, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A loaded label keeps its size in its font, its own height 0: the text
// goes out at that size, not at one point.
TEST(PclText, HeightZeroTakesTheFontsHeight) {
  if (!TableHas("Arial")) GTEST_SKIP() << "typeface table not in place";
  for (const int32_t fontHeight : {100, -100}) {
    TextFixture text(u"Hi", u"Arial", 0, Pt(300.7, 200.2));
    // With the object's own height 0 the size comes from here, and either sign has to give 24
    // points.
    text.object.font.logFont.lfHeight = fontHeight;
    TempPath file(".pcl");
    PclWriterContext context;
    ASSERT_EQ(OpenWriterOutput(&context.out, file.path().c_str()), 1);
    VecDrawing bounds{};
    InitPclWriterContext(&context, &bounds, 251, 0);
    EXPECT_EQ(WritePclText(&text.object, &context), 1);
    CloseWriterOutput(&context.out, 1);
    EXPECT_EQ(ReadWholeFile(file.path()), FontSequence(24, 0, 0, 16602, 300, 3307) + "Hi" + kBack);
  }
}

// ---------------------------------------------------------------------------
// Rasters

// A 1-bit raster of `width` x `rows` pixels (bit 1 black, as loads make
// them), row r filled with `fill[r]`, placed with its first corner at
// `corner` and its opposite corner at `opposite`.
struct RasterFixture {
  RasterObject object;
  // The check below is an EXPECT because ASSERT returns from its function and does not compile in
  // a constructor.
  RasterFixture(int width, const std::vector<uint8_t>& fill, PointRecord corner,
                PointRecord opposite) {
    object = MakeObject<RasterObject>(kKindRaster);
    object.corner = corner;
    object.opposite = opposite;
    BitmapRecord& bmp = object.bitmap;
    EXPECT_EQ(KernelCreateBitmap(&bmp, kBitmapRecordSize, 1, width, static_cast<int>(fill.size()),
                                 1, 0, nullptr, 1, 0, 0),
              1);
    // Whole rows are filled, the bits past the width too: a 20 pixel row of 0xFF has four set
    // padding bits, which the writer has to clear.
    for (size_t r = 0; r < fill.size(); ++r)
      std::memset(bmp.data + r * bmp.bytesPerRow, fill[r], bmp.bytesPerRow);
  }
  ~RasterFixture() { KernelFreeBitmap(&object.bitmap); }
};

// Width and height are in dots, after resampling, not in pixels of the bitmap. The closing 1A
// starts the raster at the cursor set just before.
std::string RasterHeader(int x, int y, int w, int h) {
  return "\x1b%A\x1b*p" + std::to_string(x) + "x" + std::to_string(y) + "Y\x1b*r" +
         std::to_string(w) + "s" + std::to_string(h) + "t1A";
}
// Without a number ESC%B returns to the pen position HP-GL/2 had before, unlike kBack, which takes
// over the PCL cursor.
const std::string kRasterEnd = "\x1b*rC\x1b%B";

TEST(PclRaster, RowsCarryInkBitsWithThePaddingCleared) {
  // 20 pixels: three bytes a row, the last four bits of the third always 0.
  RasterFixture raster(20, {0xFF, 0x00, 0xAA}, Pt(10, 100), Pt(30, 97));
  const uint8_t bits[4] = {raster.object.bitmap.data[0], 0, 0, 0};
  const PclRun run = EmitPcl({&raster.object.header});
  EXPECT_EQ(run.results, std::vector<int>{1});
  // Each row announces compression method 2 and its byte count. In the first, 0xFF repeats the
  // next byte twice and 0x00 copies one byte, so FF FF 00 F0 stands for FF FF F0. The strings
  // contain zero bytes and need explicit lengths: 7 for the sequence plus 4 of data is 11.
  EXPECT_EQ(run.bytes, RasterHeader(10, 3407, 20, 3) +
                           std::string("\x1b*b2m4W\xff\xff\x00\xf0", 11) +
                           std::string("\x1b*b2m2W\xfe\x00", 9) +
                           std::string("\x1b*b2m4W\xff\xaa\x00\xa0", 11) + kRasterEnd);
  EXPECT_EQ(raster.object.bitmap.data[0], bits[0]) << "the object's bitmap stays as it was";
  EXPECT_EQ(raster.object.bitmap.bitsPerPixel, 1);
}

TEST(PclRaster, CornersInEitherOrderGiveTheSamePlaceExceptTheLeftEdge) {
  // The top edge is the larger y; the left position is the first corner's x.
  RasterFixture raster(8, {0xFF}, Pt(18, 100), Pt(10, 99));
  // The size is the distance between the corners: 18 - 10 = 8 dots wide and 100 - 99 = 1 high.
  EXPECT_EQ(EmitPcl({&raster.object.header}).bytes,
            RasterHeader(18, 3407, 8, 1) + std::string("\x1b*b2m2W\x00\xff", 9) + kRasterEnd);
}

TEST(PclRaster, IsResampledToOnePixelPerDot) {
  // 4 x 2 pixels spread over 8 x 4 dots: every pixel doubled both ways.
  RasterFixture raster(4, {0xA0, 0x50}, Pt(0, 4), Pt(8, 0));
  // Pixels 1010 become 11001100, which is 0xCC, and 0101 becomes 00110011, which is 0x33. Each row
  // goes out twice, from 3507 - 4 = 3503 downwards.
  EXPECT_EQ(EmitPcl({&raster.object.header}).bytes,
            RasterHeader(0, 3503, 8, 4) + std::string("\x1b*b2m2W\x00\xcc", 9) +
                std::string("\x1b*b2m2W\x00\xcc", 9) + std::string("\x1b*b2m2W\x00\x33", 9) +
                std::string("\x1b*b2m2W\x00\x33", 9) + kRasterEnd);
}

TEST(PclRaster, SitsWhereTextAtTheSameHeightSits) {
  // In a drawing that is not A4-sized both count down from the A4 top.
  RasterFixture raster(8, {0xFF}, Pt(60, 500), Pt(68, 499));
  TextFixture text(u"x", u"", 100, Pt(60, 500));
  // With the drawing's minimum corner at (50, 50), x is 60 - 50 = 10 and y is 3507 - (500 - 50) =
  // 3057.
  const PclRun run = EmitPcl({&raster.object.header, &text.object.header}, 299, 0, Pt(50, 50));
  EXPECT_NE(run.bytes.find(RasterHeader(10, 3057, 8, 1)), std::string::npos) << run.bytes;
  EXPECT_NE(run.bytes.find("\x1b*p10x3057Y"), std::string::npos) << run.bytes;
}

TEST(PclRaster, WithoutPixelsOrAreaNothingIsWritten) {
  // This raster has pixels but no height, as both corners share y 10; the next has an area but no
  // bitmap.
  RasterFixture flat(8, {0xFF}, Pt(0, 10), Pt(8, 10));
  auto empty = MakeObject<RasterObject>(kKindRaster);
  empty.opposite = Pt(8, 8);
  const PclRun run = EmitPcl({&flat.object.header, &empty.header});
  // Having nothing to write counts as success, not as a failure that would end the job.
  EXPECT_EQ(run.results, (std::vector<int>{1, 1}));
  EXPECT_EQ(run.bytes, "");
}

}  // namespace
