// The tool's argument conventions: page lists, output patterns, sizes,
// colours and the JSON scalars of dump.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cli/Args.h"
#include "cli/Json.h"
#include "cli/OutputName.h"
#include "cli/PageJob.h"
#include "cli/PageSelection.h"

namespace {

// Calls the argument and JSON helpers directly, without starting the tool, and mostly compares
// tables of inputs with their expected results. Resolved chains list parsing and page resolving
// and joins the pages with commas, so one string comparison covers order, repeats and bounds. The
// option test depends on call order, because each call takes the next option from the same Args
// object. The size test likewise keeps changing one options object, so later checks build on
// earlier settings.
std::string Resolved(const std::string& list, int first, int last, int count, std::string* error) {
  PageSelection selection;
  selection.first = first;
  selection.last = last;
  // An empty list is malformed to ParsePageList, so it is not parsed here. The ranges stay empty,
  // which selects by first and last alone, where 0 means no bound.
  if (!list.empty()) {
    EXPECT_TRUE(ParsePageList(list, &selection.ranges, error)) << list;
  }
  std::string out;
  // Pages and error can both come back: "1-3,7" of 4 pages yields 1,2,3 together with the message
  // about page 7.
  for (int page : ResolvePages(selection, count, error)) out += (out.empty() ? "" : ",") + std::to_string(page);
  return out;
}

TEST(PageSelection, ResolvesListsAndBoundsAgainstThePageCount) {
  struct Case {
    const char* list;
    int first, last, count;
    const char* pages;
    const char* error;  // substring, "" for none
  } cases[] = {
      {"", 0, 0, 3, "1,2,3", ""},
      {"", 2, 0, 5, "2,3,4,5", ""},
      {"", 0, 9, 3, "1,2,3", ""},           // -l past the end stops at the last page
      {"", 4, 0, 3, "", "first page 4 is past the last page (3)"},
      {"1-3,5", 0, 0, 6, "1,2,3,5", ""},
      {"5,1-2,2", 0, 0, 6, "1,2,5", ""},    // sorted, no repeats
      {"4-", 0, 0, 6, "4,5,6", ""},
      {"2-", 0, 0, 1, "", "page 2 is past the last page (1)"},
      {"1-3,7", 0, 0, 4, "1,2,3", "page 7 is past the last page (4)"},
      {"2-9", 0, 0, 4, "2,3,4", "page 5 is past the last page (4)"},
      {"1-6", 2, 4, 9, "2,3,4", ""},        // -f/-l narrow the list
      {"1", 2, 0, 9, "", "no pages selected"},
      {"", 0, 0, 0, "", "no pages"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(Resolved(c.list, c.first, c.last, c.count, &error), c.pages) << c.list;
    if (*c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.list << ": " << error;
    } else {
      // A successful case must leave the error string empty, not just return the right pages.
      EXPECT_EQ(error, "") << c.list;
    }
  }
}

TEST(PageSelection, RejectsMalformedLists) {
  for (const char* list : {"", ",", "1,", "0", "3-2", "a", "1-b", "1--2", "-3", "1 2", "9999999"}) {
    std::vector<PageRange> ranges;
    std::string error;
    EXPECT_FALSE(ParsePageList(list, &ranges, &error)) << list;
    EXPECT_FALSE(error.empty()) << list;
  }
}

TEST(OutputName, ExpandsOnePageNumberField) {
  struct Case {
    const char* pattern;
    int page;
    bool hasField;
    const char* name;
  } cases[] = {
      {"page.png", 3, false, "page.png"},
      {"page-%d.png", 3, true, "page-3.png"},
      {"page-%03d.png", 7, true, "page-007.png"},
      {"p%3d.png", 12, true, "p 12.png"},
      {"100%%-%d.pgm", 2, true, "100%-2.pgm"},
      {"out/%02d.svg", 123, true, "out/123.svg"},
      {"%%d.png", 5, false, "%d.png"},
  };
  // A pattern without a field is valid, and hasField reports the difference. The width is a
  // minimum: "%02d" with page 123 gives "123", nothing cut.
  for (const Case& c : cases) {
    bool hasField = false;
    std::string error;
    EXPECT_TRUE(CheckOutputPattern(c.pattern, &hasField, &error)) << c.pattern << ": " << error;
    EXPECT_EQ(hasField, c.hasField) << c.pattern;
    EXPECT_EQ(ExpandOutputPattern(c.pattern, c.page), c.name);
  }
  // Refused here are other conversions, a second field, a lone percent sign, a two-digit width and
  // a minus flag.
  for (const char* bad : {"%s.png", "%d-%d.png", "a%.png", "%x", "%10d", "%-3d"}) {
    bool hasField = false;
    std::string error;
    EXPECT_FALSE(CheckOutputPattern(bad, &hasField, &error)) << bad;
  }
}

TEST(OutputName, KindsAndDefaultNames) {
  EXPECT_EQ(KindFromName("a/b.PNG"), OutputKind::kPng);
  EXPECT_EQ(KindFromName("x.plt"), OutputKind::kHpgl);
  EXPECT_EQ(KindFromName("x.hgl"), OutputKind::kHpgl);
  EXPECT_EQ(KindFromName("x.pcl"), OutputKind::kPcl);
  // The dot belongs to the directory, so it must not be taken for the start of an extension.
  EXPECT_EQ(KindFromName("dir.v2/file"), OutputKind::kUnknown);
  EXPECT_EQ(KindFromWord("Pdf"), OutputKind::kPdf);
  EXPECT_EQ(DefaultOutputName("in/report.pcl", OutputKind::kPng, false), "report.png");
  EXPECT_EQ(DefaultOutputName("in/report.pcl", OutputKind::kPpm, true), "report-%d.ppm");
  EXPECT_EQ(DefaultOutputName("50%.pcl", OutputKind::kPng, false), "50%%.png");  // stays a plain name
  // The default name doubles the input's own percent sign, giving "50%%-%d.png". Expansion then
  // turns the pair back into one sign and fills in the page.
  EXPECT_EQ(ExpandOutputPattern(DefaultOutputName("50%.pcl", OutputKind::kPng, true), 2), "50%-2.png");
}

TEST(Args, SizesColoursAndNumbers) {
  int w = -1, h = -1;
  EXPECT_TRUE(ParseSize("800x600", &w, &h));
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  // A side left blank is stored as 0.
  EXPECT_TRUE(ParseSize("800x", &w, &h));
  EXPECT_EQ(h, 0);
  EXPECT_TRUE(ParseSize("x600", &w, &h));
  EXPECT_EQ(w, 0);
  // A written 0 is refused, so that 0 in a result can stand for a blank side.
  for (const char* bad : {"x", "800", "0x5", "-1x5", "5x99999", "axb"}) EXPECT_FALSE(ParseSize(bad, &w, &h)) << bad;

  uint32_t colors[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::string error;
  EXPECT_TRUE(ParsePenColors("#ff0000,,Blue,00ff80", colors, &error)) << error;
  EXPECT_EQ(colors[0], 0x0000FFu);  // stored as 0x00BBGGRR
  EXPECT_EQ(colors[1], 2u);         // an empty item keeps the pen's colour
  EXPECT_EQ(colors[2], 0xFF0000u);
  EXPECT_EQ(colors[3], 0x80FF00u);
  // Pens beyond the end of the list keep their colours as well.
  EXPECT_EQ(colors[4], 5u);
  // Nine items are one more than the eight pens of the array.
  EXPECT_FALSE(ParsePenColors("red,green,blue,red,green,blue,red,green,blue", colors, &error));
  EXPECT_FALSE(ParsePenColors("#12345", colors, &error));
  EXPECT_FALSE(ParsePenColors("purplish", colors, &error));

  double dpi = 0;
  EXPECT_TRUE(ParseReal("72.5", 1, 4800, &dpi));
  // NaN compares false with both limits, so a test for "too small or too large" alone would let it
  // through.
  EXPECT_FALSE(ParseReal("nan", 1, 4800, &dpi));
  EXPECT_FALSE(ParseReal("0", 1, 4800, &dpi));
  EXPECT_FALSE(ParseReal("150dpi", 1, 4800, &dpi));
}

TEST(Args, OptionForms) {
  const char* argv[] = {"pclfilter", "render", "-r75", "--pages=2-3", "-o", "x.png", "--", "-file.pcl"};
  // The 2 is the index of the first argument to read, past the program and command names.
  Args args(8, const_cast<char**>(argv), 2);
  PageJobOptions options;
  std::string error;
  // The result is 1 when an option was taken and -1 on an error. The three calls cover a value
  // attached to the letter, one after an equals sign and one in the next argument.
  EXPECT_EQ(TakePageJobOption(&args, &options, &error), 1);
  EXPECT_EQ(options.resolution, 75);
  EXPECT_EQ(TakePageJobOption(&args, &options, &error), 1);
  ASSERT_EQ(options.selection.ranges.size(), 1u);
  EXPECT_EQ(options.selection.ranges[0].last, 3);
  EXPECT_EQ(TakePageJobOption(&args, &options, &error), 1);
  EXPECT_EQ(options.output, "x.png");
  EXPECT_FALSE(args.AtOption());  // after "--" a leading dash is a file name
  EXPECT_EQ(args.Positional(), "-file.pcl");

  const char* missing[] = {"pclfilter", "render", "-r"};
  Args short_args(3, const_cast<char**>(missing), 2);
  EXPECT_EQ(TakePageJobOption(&short_args, &options, &error), -1);
  EXPECT_NE(error.find("needs a value"), std::string::npos);
}

TEST(RasterSize, FollowsResolutionOrBox) {
  PageJobOptions options;
  int w = 0, h = 0;
  options.resolution = 75;  // a letter page, 2550 x 3300 dots
  RasterSize(options, 2550, 3300, &w, &h);
  // 2550 * 75 / 300 is 637.5, which rounds up to 638.
  EXPECT_EQ(w, 638);
  EXPECT_EQ(h, 825);
  options.resolution = 150;
  RasterSize(options, 2550, 3300, &w, &h);
  EXPECT_EQ(w, 1275);
  EXPECT_EQ(h, 1650);
  options.boxWidth = 500;  // --size 500x: height follows the aspect ratio
  RasterSize(options, 2550, 3300, &w, &h);
  EXPECT_EQ(w, 500);
  // The box replaces the resolution still set above: 500 * 3300 / 2550 is 647.06, so 647.
  EXPECT_EQ(h, 647);
  options.boxHeight = 100;
  RasterSize(options, 2550, 3300, &w, &h);
  EXPECT_EQ(h, 100);
  // With both sides given the tighter one decides: height 100 allows a width of 100 * 2550 / 3300
  // = 77.27, so 77, well inside 500.
  EXPECT_EQ(w, 77);
  RasterSize(options, 1e9, 1, &w, &h);  // a sliver keeps one pixel
  EXPECT_EQ(h, 1);
}

TEST(Json, StringsAndNumbers) {
  EXPECT_EQ(JsonString("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\n\\u0001\"");
  EXPECT_EQ(JsonString("caf\xc3\xa9 \xff"), "\"caf\xc3\xa9 \xef\xbf\xbd\"");  // bad byte -> U+FFFD
  const char16_t text[] = {u'H', 0x00E9, 0xD83D, 0xDE00, 0xD800, u'x', 0xDC00, 0};
  // The pair D83D DE00 joins into one four-byte UTF-8 character. The lone halves D800 and DC00
  // have no UTF-8 form and stay as escapes. The zero unit ends the text before the limit of 100.
  EXPECT_EQ(JsonStringUtf16(text, 100), "\"H\xc3\xa9\xf0\x9f\x98\x80\\ud800x\\udc00\"");
  // The limit counts UTF-16 units, not UTF-8 bytes: two units give three bytes here.
  EXPECT_EQ(JsonStringUtf16(text, 2), "\"H\xc3\xa9\"");
  EXPECT_EQ(JsonStringUtf16(nullptr, 5), "\"\"");
  EXPECT_EQ(JsonNumber(0.1), "0.1");
  EXPECT_EQ(JsonNumber(2550), "2550");
  // Enough digits must be written for the exact same double to be read back.
  EXPECT_EQ(std::strtod(JsonNumber(1.0 / 3).c_str(), nullptr), 1.0 / 3);
  // JSON has no notation for NaN.
  EXPECT_EQ(JsonNumber(0.0 / 0.0), "null");
}

}  // namespace
