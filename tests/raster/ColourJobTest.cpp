// Small colour jobs rendered through the entry points: the colours of the
// pixels of a 2 x 2 image (or of text and rectangles) in the render.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FilterCalls.h"
#include "TempFile.h"
#include "host/vector/Vector.h"

using namespace std::string_literals;

namespace {

const std::string kStart =
    "\x1b"
    "E\x1b*t75R\x1b*p300x300Y"s;
const std::string kEnd = "\x1b*rC\x0c"s;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Esc(const std::string& command) { return "\x1b" + command; }
// ESC * b # V / # W with the bytes as payload.
std::string Plane(const std::string& bytes, bool last = false) {
  return Esc("*b" + std::to_string(bytes.size()) + (last ? "W" : "V")) + bytes;
}
std::string Row(const std::string& bytes) { return Plane(bytes, true); }
std::string Cid(const std::string& bytes) {
  return Esc("*v" + std::to_string(bytes.size()) + "W") + bytes;
}
// Palette entry `index` = r, g, b.
std::string Entry(int index, int r, int g, int b) {
  return Esc("*v" + std::to_string(r) + "a" + std::to_string(g) + "b" + std::to_string(b) + "c" +
             std::to_string(index) + "I");
}

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kCyan = 0x00FFFF,
                   kMagenta = 0xFF00FF, kYellow = 0xFFFF00, kBlack = 0x000000, kWhite = 0xFFFFFF;

struct Render {
  LoadResult load;
  uint32_t At(int x, int y) const {
    const uint8_t* p = &load.rgb[(static_cast<size_t>(y) * load.width + x) * 3];
    return uint32_t{p[0]} << 16 | p[1] << 8 | p[2];
  }
  // The box of the pixels that are not white: {left, top, right, bottom}, or
  // all -1 when the render is white.
  std::vector<int> InkBox() const {
    std::vector<int> box{-1, -1, -1, -1};
    for (int y = 0; y < load.height; ++y)
      for (int x = 0; x < load.width; ++x)
        if (At(x, y) != kWhite) {
          if (box[0] < 0 || x < box[0]) box[0] = x;
          if (box[1] < 0) box[1] = y;
          box[2] = std::max(box[2], x);
          box[3] = y;
        }
    return box;
  }
};

// Renders at 150 dpi (four times the size the information gives): a 75-dpi raster pixel covers 2 x
// 2 pixels.
Render RenderJob(const std::string& job) {
  TempFile file(job, ".pcl");
  const InfoResult info = CallInfo(file.path());
  EXPECT_EQ(info.result, 1);
  Render render;
  render.load = CallLoad(file.path(), 1, info.info.width * 4, info.info.height * 4);
  EXPECT_EQ(render.load.result, 1);
  return render;
}

struct ImageCase {
  const char* name;
  std::string job;
  uint32_t colours[4];  // top left, top right, bottom left, bottom right
};

std::vector<ImageCase> ImageCases() {
  const std::string w2 = Esc("*r2S") + Esc("*r1A");
  // Minimum and maximum of L*, a*, b* (big-endian floats): 0, 100, -128, 127, -128, 127.
  const std::string kLabRanges =
      "\x00\x00\x00\x00\x42\xC8\x00\x00\xC3\x00\x00\x00\x42\xFE\x00\x00"
      "\xC3\x00\x00\x00\x42\xFE\x00\x00"s;
  return {
      {"simple RGB by plane",
       Esc("*r3U") + w2 + Plane("\x80") + Plane("\x40") + Row("\x00"s) + Plane("\x00"s) +
           Plane("\x40") + Row("\xC0"),
       {kRed, kGreen, kBlue, kCyan}},
      {"simple CMY by plane",
       Esc("*r-3U") + w2 + Plane("\xC0") + Plane("\x40") + Row("\x40") + Plane("\x40") +
           Plane("\x40") + Row("\xC0"),
       {kCyan, kBlack, kYellow, kBlack}},
      {"KCMY planes",
       Esc("*r-4U") + w2 + Plane("\x80") + Plane("\x40") + Plane("\x00"s) + Row("\x00"s) +
           Plane("\x00"s) + Plane("\x00"s) + Plane("\x80") + Row("\x40"),
       {kBlack, kCyan, kMagenta, kYellow}},
      {"indexed by plane, 2 bits, own palette",
       Cid("\x00\x00\x02\x08\x08\x08"s) + Entry(0, 255, 0, 0) + Entry(1, 0, 255, 0) +
           Entry(2, 0, 0, 255) + Entry(3, 255, 255, 0) + w2 + Plane("\x40") + Row("\x00"s) +
           Plane("\x40") + Row("\xC0"),
       {kRed, kGreen, kBlue, kYellow}},
      {"indexed by pixel, 8 bits",
       Cid("\x00\x01\x08\x08\x08\x08"s) + Entry(200, 0, 0, 255) + Entry(3, 255, 0, 255) + w2 +
           Row("\x01\x02"s) + Row("\xC8\x03"s),
       {kRed, kGreen, kBlue, kMagenta}},
      {"indexed by pixel, 4 bits, CMY",
       Cid("\x01\x01\x04\x08\x08\x08"s) + w2 + Row("\x12") + Row("\x47"),
       {kCyan, kMagenta, kYellow, kBlack}},
      {"indexed by pixel, 2 bits",
       Cid("\x00\x01\x02\x08\x08\x08"s) + w2 + Row("\x60") + Row("\xC0"),
       {kRed, kGreen, kYellow, kBlack}},
      {"direct by plane",
       Cid("\x00\x02\x01\x01\x01\x01"s) + w2 + Plane("\x80") + Plane("\x40") + Row("\x00"s) +
           Plane("\x40") + Plane("\x00"s) + Row("\xC0"),
       {kRed, kGreen, kBlue, kMagenta}},
      {"direct by pixel RGB",
       Cid("\x00\x03\x08\x08\x08\x08"s) + w2 + Row("\xFF\x00\x00\x00\xFF\x00"s) +
           Row("\x00\x00\xFF\x00\x00\x00"s),
       {kRed, kGreen, kBlue, kBlack}},
      {"direct by pixel CMY",
       Cid("\x01\x03\x08\x08\x08\x08"s) + w2 + Row("\xFF\x00\x00\x00\xFF\x00"s) +
           Row("\x00\x00\xFF\xFF\xFF\xFF"s),
       {kCyan, kMagenta, kYellow, kBlack}},
      {"direct by pixel, run length",
       Cid("\x00\x03\x08\x08\x08\x08"s) + w2 + Esc("*b1M") +
           Row("\x00\xFF\x01\x00\x00\x00\x00\x00"s) + Row("\x02\x00\x01\xFF\x00\x00"s),
       {kRed, kBlue, kBlack, kYellow}},
      {"direct by pixel, packbits and delta rows",
       Cid("\x00\x03\x08\x08\x08\x08"s) + w2 + Esc("*b2M") + Row("\x05\xFF\x00\x00\x00\xFF\x00"s) +
           Esc("*b3M") + Row("\x20\x00\xFF"s),
       {kRed, kGreen, kGreen, kGreen}},
      {"direct by pixel, adaptive",
       Cid("\x00\x03\x08\x08\x08\x08"s) + w2 + Esc("*b5M") +
           Row("\x00\x00\x06\xFF\x00\xFF\x00\xFF\xFF\x05\x00\x01"s),
       {kMagenta, kCyan, kMagenta, kCyan}},
      // Long forms: white then black references (sint16) of each primary.
      {"direct by pixel, RGB references 0-100",
       Cid("\x00\x03\x08\x08\x08\x08\x00\x64\x00\x64\x00\x64\x00\x00\x00\x00\x00\x00"s) + w2 +
           Row("\x64\x00\x00\x00\xC8\x00"s) + Row("\x00\x00\x32\x64\x64\x64"s),
       {kRed, kGreen, 0x000080, kWhite}},
      {"indexed, 8 bits per primary: components 0-255",
       Cid("\x00\x01\x08\x08\x08\x08"s) + Entry(1, 128, 0, 255) + Entry(2, 0, 64, 0) + w2 +
           Row("\x01\x02"s) + Row("\x01\x02"s),
       {0x8000FF, 0x004000, 0x8000FF, 0x004000}},
      {"indexed, CMY references 0-10",
       Cid("\x01\x01\x08\x08\x08\x08\x00\x00\x00\x00\x00\x00\x00\x0A\x00\x0A\x00\x0A"s) +
           Entry(1, 10, 0, 0) + Entry(2, 0, 10, 10) + w2 + Row("\x01\x02"s) + Row("\x02\x01"s),
       {kCyan, kRed, kRed, kCyan}},
      // L* 0-100, a* and b* -128-127 as floats: pixel byte 128 is a* or b* 0.
      {"direct by pixel, CIE L*a*b*", Cid("\x03\x03\x08\x08\x08\x08"s + kLabRanges) + w2 +
                                          Row("\x00\x80\x80\xFF\x80\x80"s) +
                                          Row("\x00\x80\x80\xFF\x80\x80"s),
       {kBlack, kWhite, kBlack, kWhite}},
      {"indexed, CIE L*a*b* components",
       Cid("\x03\x01\x08\x08\x08\x08"s + kLabRanges) +
           Entry(1, 100, 0, 0) + Entry(2, 0, 0, 0) + w2 + Row("\x01\x02"s) + Row("\x02\x01"s),
       {kWhite, kBlack, kBlack, kWhite}},
      {"CMY planes in mode 9",
       Esc("*r-3U") + w2 + Esc("*b9M") +
           // literal: 1 byte at offset 0; run: 2 x 0x80 at offset 0
           Plane("\x00\x80"s) + Plane("\x00\x40"s) + Row(""s) +
           // the cyan plane keeps its seed; yellow gets a run
           Plane(""s) + Plane("\x00\x00"s) + Row("\x80\xC0"s),
       {kCyan, kMagenta, kGreen, kYellow}},
  };
}

// Faults in colour jobs are clamped or ignored as the 1-bit path does.
std::vector<ImageCase> BadCases() {
  const std::string w2 = Esc("*r2S") + Esc("*r1A");
  const std::string rgbRows = Row("\xFF\x00\x00\x00\xFF\x00"s) + Row("\x00\x00\xFF\x00\x00\x00"s);
  return {
      {"planes past the colour space's count are dropped",
       Esc("*r3U") + w2 + Plane("\x80") + Plane("\x00"s) + Plane("\x00"s) + Plane("\xFF") +
           Plane("\xFF") + Row("\xFF") + Plane("\x00"s) + Plane("\x40") + Row("\xC0"),
       {kRed, kBlack, kBlue, kCyan}},
      {"a row longer than the width is cut",
       Cid("\x00\x03\x08\x08\x08\x08"s) + w2 +
           Row("\xFF\x00\x00\x00\xFF\x00\x00\x00\x00\x00\x00\x00"s) +
           rgbRows.substr(rgbRows.size() / 2),
       {kRed, kGreen, kBlue, kBlack}},
      {"impossible bit counts leave the model as it was",
       Cid("\x00\x03\x08\x05\x08\x08"s) + Cid("\x00\x01\x03\x08\x08\x08"s) +
           Cid("\x00\x00\x09\x08\x08\x08"s) + Cid("\x00\x07\x08\x08\x08\x08"s) + Cid("\x00\x03"s) +
           Esc("*r3U") + Cid("\x00\x02\x01\x08\x08\x08"s) + w2 + Plane("\x80") + Plane("\x40") +
           Row("\x00"s) + Plane("\x00"s) + Plane("\x40") + Row("\xC0"),
       {kRed, kGreen, kBlue, kCyan}},
      // NP32 leaves five bits per index, so the second pixel's index spans
      // two bytes: pens 2, 3 / 5, 7 are red, green / blue, cyan.
      {"a pen count that is not a power of two of bits per index",
       Cid("\x00\x01\x08\x08\x08\x08"s) + Esc("%0B") + "NP32;" + Esc("%0A") + w2 +
           Row("\x10\xC0"s) + Row("\x29\xC0"s),
       {kRed, kGreen, kBlue, kCyan}},
      // Planes sized for one model must not be read as another's.
      // A palette pop between rows brings its model back for the next row
      // (direct by pixel here, after rows of RGB by plane).
      {"a model changed between rows",
       Cid("\x00\x03\x08\x08\x08\x08"s) + Esc("*p0P") + Esc("*r3U") + w2 + Plane("\x80") +
           Plane("\x40") + Row("\x00"s) + Esc("*p1P") + Row("\x00\x00\xFF\x00\xFF\xFF"s),
       {kRed, kGreen, kBlue, kCyan}},
      {"palette indices out of range are ignored",
       Esc("*r3U") + Entry(8, 0, 0, 0) + Entry(-1, 0, 0, 0) + Entry(1000, 0, 0, 0) + Esc("*v99S") +
           Esc("*v-2S") + w2 + Plane("\x80") + Plane("\x40") + Row("\x00"s) + Plane("\x00"s) +
           Plane("\x40") + Row("\xC0"),
       {kRed, kGreen, kBlue, kCyan}},
      {"components are clamped",
       Esc("*r3U") + Entry(1, 900, -5, 0) + w2 + Plane("\xC0") + Plane("\x00"s) + Row("\x00"s) +
           Plane("\xC0") + Plane("\x00"s) + Row("\x00"s),
       {kRed, kRed, kRed, kRed}},
      {"long-form references that are equal or not numbers keep the defaults",
       Cid("\x00\x03\x08\x08\x08\x08\x00\x05\x00\x05\x00\x05\x00\x05\x00\x05\x00\x05"s) +
           Cid("\x03\x02\x01\x01\x01\x01"s) +  // direct by plane has no L*a*b*
           w2 + rgbRows,
       {kRed, kGreen, kBlue, kBlack}},
      // Bytes 0: L* 0 with a* and b* at the default minimum, -127.
      {"L*a*b* ranges that are not numbers keep the defaults",
       Cid("\x03\x03\x08\x08\x08\x08"s + std::string(24, '\xFF')) + w2 +
           Row("\x00\x00\x00\x00\x00\x00"s) + Row("\x00\x00\x00\x00\x00\x00"s),
       {0x0040C0, 0x0040C0, 0x0040C0, 0x0040C0}},
      {"too many pops and pushes",
       Esc("*r3U") + Esc("*p1P") + Esc("*p0P") + Esc("*p0P") + Esc("*p0P") + Esc("*p0P") +
           Esc("*p0P") + Esc("*p0P") + Esc("*p0P") + Esc("*p0P") + Esc("*p0P") + Esc("*p1P") + w2 +
           Plane("\x80") + Plane("\x40") + Row("\x00"s) + Plane("\x00"s) + Plane("\x40") +
           Row("\xC0"),
       {kRed, kGreen, kBlue, kCyan}},
  };
}

TEST(ColourJobTest, BadColourInputIsClampedOrIgnored) {
  for (const ImageCase& c : BadCases()) {
    SCOPED_TRACE(c.name);
    const Render render = RenderJob(kStart + c.job + kEnd);
    const std::vector<int> box = render.InkBox();
    ASSERT_GE(box[0], 0);
    for (int i = 0; i < 4; ++i) {
      const int x = box[0] + (i % 2) * 2 + 1, y = box[1] + (i / 2) * 2 + 1;
      EXPECT_EQ(render.At(x, y), c.colours[i]) << i;
    }
  }
  // A width past the limit and a mode 9 stream that runs off its row.
  const std::string wide = Esc("*r-3U") + Esc("*r99999S") + Esc("*r1A") + Esc("*b9M") +
                           Plane("\xFF\xFF\xFF\xFF\x01\xFF\xFF\xFF\xFF\xFF\xFF\x80"s) +
                           Plane("\x9F\xFF\xFF\xFF\x80"s) + Row("\x07\x01\x02"s);
  EXPECT_GE(RenderJob(kStart + wide + kEnd).InkBox()[0], 0);
}

TEST(ColourJobTest, ImagesRenderInTheirColours) {
  for (const ImageCase& c : ImageCases()) {
    SCOPED_TRACE(c.name);
    const Render render = RenderJob(kStart + c.job + kEnd);
    const std::vector<int> box = render.InkBox();
    ASSERT_GE(box[0], 0);
    for (int i = 0; i < 4; ++i) {
      const int x = box[0] + (i % 2) * 2 + 1, y = box[1] + (i / 2) * 2 + 1;
      EXPECT_EQ(render.At(x, y), c.colours[i]) << i;
    }
  }
}

// Every pixel that is not white is `colour` blended with white, and (for a
// solid colour) some pixel is `colour` itself.
void ExpectInkOf(const Render& render, uint32_t colour, bool solid = true) {
  bool pure = false;
  int ink = 0;
  for (int y = 0; y < render.load.height; ++y)
    for (int x = 0; x < render.load.width; ++x) {
      const uint32_t c = render.At(x, y);
      if (c == kWhite) continue;
      ++ink;
      pure = pure || c == colour;
      for (int shift = 0; shift < 24; shift += 8) {
        if (((colour >> shift) & 0xFF) != 0xFF) continue;
        EXPECT_EQ((c >> shift) & 0xFF, 0xFFu) << x << "," << y;
      }
    }
  EXPECT_GT(ink, 0);
  EXPECT_TRUE(pure || !solid);
}

TEST(ColourJobTest, ForegroundColourOnTextAndRectangles) {
  // ESC * v # S picks a palette entry; later palette changes leave it.
  ExpectInkOf(RenderJob(kStart + Esc("*r3U") + Esc("*v1S") + Entry(1, 0, 0, 255) +
                        Esc("*c40a40b0P") + "\x0c"),
              kRed);
  ExpectInkOf(RenderJob(kStart + Esc("*r3U") + Esc("*v4S") + Esc("(s0p4h24v0s0b3T") + "HI\x0c"),
              kBlue);
  // Shaded and hatched fills ink in it too.
  ExpectInkOf(RenderJob(kStart + Esc("*r3U") + Esc("*v2S") + Esc("*c80a80b50g2P") + "\x0c"), kGreen,
              false);
  ExpectInkOf(RenderJob(kStart + Esc("*r3U") + Esc("*v2S") + Esc("*c80a80b5g3P") + "\x0c"), kGreen,
              false);
  // ESC E puts black back.
  ExpectInkOf(RenderJob(kStart + Esc("*r3U") + Esc("*v2S") + Esc("E") + Esc("*c40a40b0P") + "\x0c"),
              kBlack);
}

TEST(ColourJobTest, PaletteChangesBetweenImagesKeepTheFirstImagesColours) {
  const std::string image =
      Esc("*r2S") + Esc("*r1A") + Row("\xC0") + Row("\xC0") + kEnd.substr(0, 4);
  const Render render = RenderJob(kStart + Cid("\x00\x00\x01\x08\x08\x08"s) + Entry(1, 255, 0, 0) +
                                  image + Esc("*p320x300Y") + Entry(1, 0, 0, 255) + image + "\x0c");
  const std::vector<int> box = render.InkBox();
  ASSERT_GE(box[0], 0);
  EXPECT_EQ(render.At(box[0] + 1, box[1] + 1), kRed);
  EXPECT_EQ(render.At(box[2] - 1, box[1] + 1), kBlue);
  // Push and pop bring a palette back.
  const Render popped = RenderJob(kStart + Cid("\x00\x00\x01\x08\x08\x08"s) + Entry(1, 255, 0, 0) +
                                  Esc("*p0P") + Entry(1, 0, 0, 255) + Esc("*p1P") + image + "\x0c");
  const std::vector<int> at = popped.InkBox();
  ASSERT_GE(at[0], 0);
  EXPECT_EQ(popped.At(at[0] + 1, at[1] + 1), kRed);
}

// A second image over a red one: under a transparent source (the default)
// its white pixels leave the red; ESC * v 1 N makes them cover it.
TEST(ColourJobTest, WhitePixelsOfAColourImageFollowSourceTransparency) {
  const std::string rgb = Cid("\x00\x03\x08\x08\x08\x08"s) + Esc("*r2S");
  const std::string red = Esc("*p300x300Y") + Esc("*r1A") + Row("\xFF\x00\x00\xFF\x00\x00"s) +
                          Row("\xFF\x00\x00\xFF\x00\x00"s) + kEnd.substr(0, 4);
  // White on the left, blue on the right.
  const std::string over = Esc("*p300x300Y") + Esc("*r1A") + Row("\xFF\xFF\xFF\x00\x00\xFF"s) +
                           Row("\xFF\xFF\xFF\x00\x00\xFF"s) + kEnd.substr(0, 4);
  const std::pair<std::string, uint32_t> modes[] = {{"", kRed}, {Esc("*v1N"), kWhite}};
  for (const auto& [mode, left] : modes) {
    const Render render = RenderJob(kStart + rgb + red + mode + over + "\x0c");
    const std::vector<int> box = render.InkBox();
    ASSERT_GE(box[0], 0);
    EXPECT_EQ(render.At(box[2] - 1, box[1] + 1), kBlue);
    // The image's left column: red shows through or white covers it.
    EXPECT_EQ(render.At(box[2] - 3, box[1] + 1), left) << mode.size();
  }
}

// Palettes kept by ID: ESC & p # I names one, # C copies (6) and deletes (0,
// 2), # S selects; the image's index 1 shows which palette is active.
TEST(ColourJobTest, PalettesAreKeptAndSelectedById) {
  const std::string image =
      Esc("*r2S") + Esc("*r1A") + Row("\xC0") + Row("\xC0") + kEnd.substr(0, 4);
  const std::string red = Cid("\x00\x00\x01\x08\x08\x08"s) + Entry(1, 255, 0, 0);
  std::string manyCopies;
  for (int id = 1; id <= 40; ++id) manyCopies += Esc("&p" + std::to_string(id) + "i6C");
  struct Case {
    const char* name;
    std::string job;
    uint32_t colour;
  } cases[] = {
      {"a copy selected", red + Esc("&p5i6C") + Entry(1, 0, 0, 255) + Esc("&p5S"), kRed},
      {"the first selected back", red + Esc("&p5i6C") + Entry(1, 0, 0, 255) + Esc("&p5s0S"), kBlue},
      {"copy and select in one", red + Esc("&p44i6c44S") + Entry(1, 0, 255, 0) + Esc("&p0S"), kRed},
      {"an unknown ID is ignored", red + Esc("&p9S") + Esc("&p-1s40000S"), kRed},
      {"a deleted copy is gone", red + Esc("&p5i6C") + Entry(1, 0, 0, 255) + Esc("&p2c5S"), kBlue},
      {"deleting all leaves black and white", red + Esc("&p5i6C") + Esc("&p0c5S"), kBlack},
      {"deleting the active one leaves black and white", red + Esc("&p0i2C"), kBlack},
      {"a popped palette brings its model back",
       red + Esc("*p0P") + Cid("\x00\x03\x08\x08\x08\x08"s) + Esc("*p1P"), kRed},
      // At most 32 palettes are kept besides the active one.
      {"the store is bounded", red + manyCopies + Entry(1, 0, 0, 255) + Esc("&p40S"), kBlue},
      {"the store keeps the first ones", red + manyCopies + Entry(1, 0, 0, 255) + Esc("&p32S"),
       kRed},
      {"ESC E forgets kept palettes",
       red + Esc("&p5i6C") + kStart + Cid("\x00\x00\x01\x08\x08\x08"s) + Esc("&p5S"), kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Render render = RenderJob(kStart + c.job + image + "\x0c");
    const std::vector<int> box = render.InkBox();
    ASSERT_GE(box[0], 0);
    EXPECT_EQ(render.At(box[0] + 1, box[1] + 1), c.colour);
  }
}

// The drawing's pen list (what dump shows) is the PCL palette as the page
// ended in a colour job, even when a reset follows; the host's otherwise.
TEST(ColourJobTest, DrawingListsThePagesPenColours) {
  const auto Pens = [](const std::string& job) {
    TempFile file(job, ".pcl");
    alignas(8) uint8_t block[kVecDrawingSize] = {};
    auto* drawing = reinterpret_cast<VecDrawing*>(block);
    VecInitDrawing(drawing);
    FileInfo info{};
    LoadOptions options{};
    InfoRequest request{};
    request.fileInfo = &info;
    request.loadOptions = &options;
    request.pageNumber = 1;
    request.hostDrawing = drawing;
    request.fileHandle = KernelOpenFile(file.path().c_str(), kOpenBinary, 0x100);
    EXPECT_EQ(fltInfo(&request), 1);
    KernelCloseFile(request.fileHandle);
    fltFreeData(options.cachedDrawing, 0);
    const KernelPalette* palette = VecGetDrawingPalette(drawing);
    std::vector<uint32_t> pens;
    for (int i = 0; palette && i < palette->count && i < 8; ++i) pens.push_back(palette->colors[i]);
    VecFreeDrawing(drawing);
    return pens;
  };
  const std::string page = Esc("*c40a40b0P") + "\x0c" + Esc("E");
  // 0x00BBGGRR: simple RGB's black, red, green ... with entry 2 set to blue.
  EXPECT_EQ(Pens(kStart + Esc("*r3U") + Entry(2, 0, 0, 255) + page),
            (std::vector<uint32_t>{0x000000, 0x0000FF, 0xFF0000, 0x00FFFF, 0xFF0000, 0xFF00FF,
                                   0xFFFF00, 0xFFFFFF}));
  // Two entries wrap.
  EXPECT_EQ(Pens(kStart + Cid("\x00\x00\x01\x08\x08\x08"s) + Entry(0, 0, 255, 0) + page),
            (std::vector<uint32_t>{0x00FF00, 0, 0x00FF00, 0, 0x00FF00, 0, 0x00FF00, 0}));
  const std::vector<uint32_t> host = Pens(kStart + Esc("&l0O") + Esc("&l0O") + page);
  ASSERT_EQ(host.size(), 8u);
  EXPECT_EQ(host[1], 0u);  // the host's black pen
}

TEST(ColourJobTest, EmbeddedPensTakeThePclPalette) {
  const std::string lines = "PU100,100;PD3000,100,3000,3000,100,3000,100,100;";
  const auto Plot = [&](const std::string& before, const std::string& plot) {
    return RenderJob(kStart + before + Esc("%0B") + "IN;" + plot + lines + Esc("%0A") + "\x0c");
  };
  struct Case {
    const char* name;
    std::string before, plot;
    uint32_t colour;
  } cases[] = {
      {"NP, then PC with a colour", "", "NP8;SP1;PC1,255,0,0;", kRed},
      {"PC with a pen alone resets it", "", "NP8;SP1;PC1,255,0,0;PC1;", kBlack},
      {"NP's default pens", "", "NP8;SP5;", kBlue},
      {"the palette of simple colour", Esc("*r3U"), "SP2;", kGreen},
      {"a PCL palette entry", Esc("*r3U") + Entry(6, 255, 0, 255), "SP6;", kMagenta},
      {"pen numbers wrap", "", "NP4;SP6;PC2,0,255,255;", kCyan},
      {"pens out of range are ignored", "", "NP8;SP1;PC9,255,0,0;", kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectInkOf(Plot(c.before, c.plot), c.colour, false);
  }
}

// A page saved as a PCL job and read back keeps the colours of its image
// and of its pens; without colour no PC is written.
TEST(ColourJobTest, PclJobsWrittenBackKeepTheirColours) {
  const std::string job = kStart + Cid("\x00\x03\x08\x08\x08\x08"s) + Esc("*r2S") + Esc("*r1A") +
                          Row("\xFF\x00\x00\x00\xFF\x00"s) + Row("\x00\x00\xFF\xFF\xFF\x00"s) +
                          Esc("*rC") + Esc("%0B") +
                          "IN;NP8;SP1;PC1,255,0,255;PU100,1000;PD2000,1000;" + Esc("%0A") + "\x0c";
  TempFile in(job, ".pcl");
  TempPath out(".pcl");
  VecDrawing drawing{};
  drawing.flags = 0x2002;
  VecInitDrawing(&drawing);
  ASSERT_EQ(LoadIntoDrawing(in.path(), 1, &drawing), 1);
  auto save = ZeroRecord<SaveRequest>();
  save->fileName = out.path().c_str();
  save->saveEnabled = 1;
  save->drawing = &drawing;
  save->formatCode = 251;
  EXPECT_EQ(fltSave(save.get()), 1);
  VecFreeDrawing(&drawing);

  const Render render = RenderJob(ReadFile(out.path()));
  bool red = false, green = false, blue = false, yellow = false, magenta = false;
  for (int y = 0; y < render.load.height; ++y)
    for (int x = 0; x < render.load.width; ++x) {
      const uint32_t c = render.At(x, y);
      red |= c == kRed, green |= c == kGreen, blue |= c == kBlue, yellow |= c == kYellow;
      magenta |= (c & 0xFF00FF) == kMagenta && c != kWhite;  // blended with white at its edges
    }
  EXPECT_TRUE(red && green && blue && yellow);
  EXPECT_TRUE(magenta);
}

}  // namespace
