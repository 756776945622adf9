// The tool end to end on fixtures that load: page counts, output files and
// their sizes, page patterns, refusal to overwrite, dump's JSON, conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "TempFile.h"
#include "ToolRun.h"

namespace {

// Runs the built tool on small fixtures and judges it by exit status, messages and the files it
// leaves. Most tests open a fresh temporary directory, run a command inside it, then read the
// results back, often through info or dump, so that one command checks another. Where pixels
// matter, outputs are compared byte for byte, or a small Python script decodes a PNG and compares
// it with the PPM. The two fixture paths below are shared and are used as inputs.
const std::string kThreePages = Fixture("pjl-3pages.pcl");  // letter pages
const std::string kPlot = Fixture("plot.hpgl");

// Page extent (drawing units) of a page, read back through dump.
bool PageSpan(const std::string& file, int page, double* spanX, double* spanY) {
  const ToolRun run = RunTool({"dump", file, "-p", std::to_string(page)});
  const size_t at = run.out.find("\"bounds\": [");
  // This return must come before the pointer arithmetic below, since adding 11 to npos would wrap
  // round to a wrong offset.
  if (run.status != 0 || at == std::string::npos) return false;
  double b[4];
  // The search text is 11 characters long, so the scan starts right after the opening bracket.
  // Fewer than four numbers count as a failure, and the caller's spans stay untouched.
  if (std::sscanf(run.out.c_str() + at + 11, "%lf, %lf, %lf, %lf", &b[0], &b[1], &b[2], &b[3]) != 4) {
    return false;
  }
  *spanX = b[2] - b[0];
  *spanY = b[3] - b[1];
  return true;
}

TEST(Pipeline, InfoCountsPages) {
  const ToolRun run = RunTool({"info", kThreePages, kPlot});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("pjl-3pages.pcl: PCL (format 251), 3 pages, 8.50 x 11.00 in"), std::string::npos)
      << run.out;
  // The comma after "1 page" matters: it keeps a wrong plural "1 pages" from matching.
  EXPECT_NE(run.out.find("plot.hpgl: HP-GL/2 (format 137), 1 page,"), std::string::npos) << run.out;
  const ToolRun json = RunTool({"info", "--json", kThreePages});
  // With --json the result is a list with one object per input, hence d[0] even for a single file.
  EXPECT_EQ(JsonProblem(json.out, "assert d[0]['pages'] == 3 and d[0]['formatCode'] == 251\n"
                                  "assert abs(d[0]['pageWidth'] - 8.5) < 1e-9\n"),
            "")
      << json.out;
}

// info prints the pixels render writes at its default resolution.
TEST(Pipeline, InfoShowsTheDefaultRenderSize) {
  for (const std::string& file : {kThreePages, kPlot}) {
    TempDir dir;
    // No -r is passed on purpose, so that the default resolution is what gets tested.
    ASSERT_EQ(RunTool({"render", file, "-l", "1", "-o", "p.png"}, dir.path()).status, 0) << file;
    int w = 0, h = 0;
    ASSERT_TRUE(PngSize(dir.File("p.png"), &w, &h));
    // The expected text is built from the PNG just written, so info and render have to agree with
    // each other rather than with a number fixed in this test.
    const std::string pixels = std::to_string(w) + "x" + std::to_string(h) + " pixels at 150 dpi";
    const ToolRun run = RunTool({"info", file});
    EXPECT_NE(run.out.find(pixels), std::string::npos) << pixels << "\n" << run.out;
    const ToolRun json = RunTool({"info", "--json", file});
    EXPECT_EQ(JsonProblem(json.out, "assert (d[0]['pixelWidth'], d[0]['pixelHeight']) == (" +
                                        std::to_string(w) + ", " + std::to_string(h) + ")\n"),
              "")
        << json.out;
  }
}

TEST(Pipeline, PngSizeFollowsResolution) {
  for (const std::string& file : {kThreePages, kPlot}) {
    double spanX = 0, spanY = 0;
    ASSERT_TRUE(PageSpan(file, 1, &spanX, &spanY)) << file;
    // Drawing units are 300 to the inch, so a letter page of 2550 units at 75 dpi should be about
    // 2550 * 75 / 300 = 637.5 pixels wide. The tolerance of one pixel covers the rounding.
    for (int dpi : {75, 150}) {
      TempDir dir;
      const ToolRun run = RunTool({"render", file, "-l", "1", "-r", std::to_string(dpi), "-o", "p.png"}, dir.path());
      ASSERT_EQ(run.status, 0) << run.err;
      int w = 0, h = 0;
      ASSERT_TRUE(PngSize(dir.File("p.png"), &w, &h));
      // The library's fitting keeps the aspect ratio and may take a pixel off one side.
      EXPECT_NEAR(w, spanX * dpi / 300, 1.0) << file << " at " << dpi;
      EXPECT_NEAR(h, spanY * dpi / 300, 1.0) << file << " at " << dpi;
    }
  }
  TempDir dir;  // a letter page at 75 dpi, and --size fitting it into a box
  // Equal -f and -l select a single page, which is why a plain file name without a page field is
  // accepted here.
  ASSERT_EQ(RunTool({"render", kThreePages, "-f", "2", "-l", "2", "-r", "75", "-o", "a.png"}, dir.path()).status, 0);
  ASSERT_EQ(RunTool({"render", kThreePages, "-l", "1", "--size", "200x200", "-o", "b.ppm"}, dir.path()).status, 0);
  int w = 0, h = 0;
  ASSERT_TRUE(PngSize(dir.File("a.png"), &w, &h));
  EXPECT_EQ(w, 638);
  EXPECT_EQ(h, 825);
  // Height limits the fit: 200 * 2550 / 3300 is 154.5, rounded to 155. The header is exactly 15
  // bytes long, so the comparison stops before the pixel data.
  EXPECT_EQ(ReadWholeFile(dir.File("b.ppm")).substr(0, 15), "P6\n155 200\n255\n");
}

TEST(Pipeline, SeveralPagesNeedAPatternAndFollowTheSelection) {
  TempDir dir;
  ToolRun run = RunTool({"render", kThreePages, "-o", "page.png"}, dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("3 pages selected but \"page.png\" names one file"), std::string::npos) << run.err;
  // The refusal has to come before any page is written, not after the first one.
  EXPECT_TRUE(dir.Names().empty());

  run = RunTool({"render", kThreePages, "--pages", "1,3", "-o", "page-%02d.png", "-q"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  // The field takes the page number of the document, not a running count: the second file written
  // is page 3, so it is called page-03.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"page-01.png", "page-03.png"}));

  run = RunTool({"render", kThreePages, "--pages", "2,5", "-o", "x%d.pgm"}, dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("page 5 is past the last page (3)"), std::string::npos) << run.err;
  // Page 2 is valid and is still written, although the run as a whole fails because of page 5.
  EXPECT_TRUE(FileExists(dir.File("x2.pgm")));

  TempDir names;  // without -o: named after the input, in the current directory
  run = RunTool({"render", kThreePages, kPlot, "--format", "pbm"}, names.path());
  EXPECT_EQ(run.status, 0) << run.err;
  // The page number is added for the input with three pages and left out for the one with a single
  // page, even though both belong to the same run.
  EXPECT_EQ(names.Names(), (std::vector<std::string>{"pjl-3pages-1.pbm", "pjl-3pages-2.pbm",
                                                     "pjl-3pages-3.pbm", "plot.pbm"}));
}

TEST(Pipeline, PagesOfOnePassMatchPagesLoadedOneByOne) {
  TempDir dir;
  ASSERT_EQ(RunTool({"render", kThreePages, "-r", "50", "-o", "all-%d.ppm"}, dir.path()).status, 0);
  for (int page = 1; page <= 3; ++page) {
    const std::string n = std::to_string(page);
    ASSERT_EQ(RunTool({"render", kThreePages, "-r", "50", "-f", n, "-l", n, "-o", "one-" + n + ".ppm"}, dir.path()).status, 0);
    const std::string one = ReadWholeFile(dir.File("one-" + n + ".ppm"));
    // Guards the comparison below, where two files that were missing or empty could otherwise
    // count as equal.
    EXPECT_GT(one.size(), 100u);
    EXPECT_EQ(ReadWholeFile(dir.File("all-" + n + ".ppm")), one) << "page " << page;
  }
  // Pages 1 and 2 must differ, or the loop above could not notice a page rendered in place of
  // another.
  EXPECT_NE(ReadWholeFile(dir.File("one-1.ppm")), ReadWholeFile(dir.File("one-2.ppm")));
}

// A black line at the top of a plot and a red one at its foot: at 300 dpi
// the colour comes in the second of the painter's bands.
const char kLateColour[] = "IN;SP1;PU0,4000;PD4000,4000;SP2;PU0,0;PD4000,0;";

// A PNG's pixels as PPM bytes (grey widened), compared with a PPM: "" when
// they match, else why not.
std::string PngMatchesPpm(const std::string& png, const std::string& ppm) {
  // Width, height, depth and colour type are read from byte 16 on. The chunk walk starts after the
  // 8-byte signature and steps by the data length plus 12 for length, tag and checksum. Each row
  // of the joined data has a filter byte in front, so a grey row 4 pixels wide takes 5 bytes and
  // an RGB one 13. Filters are undone using the row above, which starts as zeros. Filter 1 has a
  // faster path that sums each channel. Colour types other than 0 are read as three bytes a pixel.
  const char* check = R"(import itertools, sys, zlib, struct
png = open(sys.argv[1], 'rb').read(); ppm = open(sys.argv[2], 'rb').read()
w, h, depth, kind = struct.unpack('>IIBB', png[16:26])
data = b''; at = 8
while at < len(png):
    n, tag = struct.unpack('>I4s', png[at:at + 8])
    if tag == b'IDAT': data += png[at + 8:at + 8 + n]
    at += 12 + n
raw = zlib.decompress(data); bpp = 1 if kind == 0 else 3; stride = w * bpp
out = bytearray(); prior = bytearray(stride)
for y in range(h):
    f = raw[y * (stride + 1)]; row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    if f == 1:
        for c in range(bpp):
            row[c::bpp] = bytes(itertools.accumulate(row[c::bpp], lambda s, v: (s + v) & 255))
        f = 0
    for x in range(stride if f else 0):
        a = row[x - bpp] if x >= bpp else 0; b = prior[x]; c = prior[x - bpp] if x >= bpp else 0
        if f == 1: row[x] = (row[x] + a) & 255
        elif f == 2: row[x] = (row[x] + b) & 255
        elif f == 3: row[x] = (row[x] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    out += row if bpp == 3 else bytes(v for v in row for _ in range(3)); prior = row
header = b'P6\n%d %d\n255\n' % (w, h)
sys.exit(0 if ppm == header + bytes(out) else 'pixels differ (colour type %d)' % kind)
)";
  // Arguments after the script text become sys.argv[1] and [2]. Exiting with a string prints it to
  // stderr and gives status 1, so the reason for a mismatch comes back through run.err.
  const ToolRun run = RunProgram("python3", {"-c", check, png, ppm});
  return run.status == 0 ? "" : run.err + run.out;
}

int PngColourType(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  // The colour type follows the signature, the chunk head, both sizes and the depth: 8 + 8 + 4 + 4
  // + 1 = 25. A file too short to hold it gives -1, which matches no colour type.
  return bytes.size() > 25 ? static_cast<unsigned char>(bytes[25]) : -1;
}

TEST(Pipeline, ParallelPagesMatchOneThread) {
  TempDir dir;
  WriteFile(dir.File("late.hpgl"), kLateColour);
  std::vector<std::string> inputs = {kThreePages, dir.File("late.hpgl")};
  // A larger job when the corpus is beside the checkout.
  const std::string multi = std::string(PCLFILTER_CORPUS_DIR) + "/gnuplot-pcl5_multipage-5p.pcl";
  // The extra input is optional, so the test does the same checks with or without it, just on
  // fewer files.
  if (std::filesystem::exists(multi)) inputs.push_back(multi);
  for (const std::string& input : inputs) {
    for (const char* format : {"png", "ppm", "pgm", "pbm"}) {
      // Fresh directories for each format keep the name lists down to the files of this one pair
      // of runs.
      TempDir one, many;
      const std::vector<std::string> args = {"render", input, "-r", "100", "--format", format};
      std::vector<std::string> j1 = args, j8 = args;
      j1.insert(j1.end(), {"-j", "1"});
      j8.insert(j8.end(), {"-j", "8"});
      const ToolRun first = RunTool(j1, one.path());
      const ToolRun second = RunTool(j8, many.path());
      EXPECT_EQ(first.status, 0) << input << " " << format << ": " << first.err;
      EXPECT_EQ(second.status, 0) << input << " " << format << ": " << second.err;
      // This stops the test on a mismatch, because the loop below uses the names from one
      // directory to read files in the other.
      ASSERT_EQ(one.Names(), many.Names()) << input << " " << format;
      // With no files at all the loop would compare nothing and pass.
      EXPECT_FALSE(one.Names().empty()) << input << " " << format;
      for (const std::string& name : one.Names())
        EXPECT_TRUE(ReadWholeFile(one.File(name)) == ReadWholeFile(many.File(name))) << name;
    }
  }
  // PNGs hold the pixels of the PPMs: a grey page as grey, the plot whose
  // colour comes late written again as RGB.
  for (const std::string& input : {kThreePages, dir.File("late.hpgl")}) {
    // The plot needs 300 dpi for its red line to fall in a later band than the black one. The grey
    // page has no such need and stays small.
    const std::string dpi = input == kThreePages ? "50" : "300";
    // Both rounds of the loop write p.png and p.ppm into the same directory, so the second round
    // needs --force.
    ASSERT_EQ(RunTool({"render", input, "-l", "1", "-r", dpi, "-o", "p.png", "--force"}, dir.path()).status, 0);
    ASSERT_EQ(RunTool({"render", input, "-l", "1", "-r", dpi, "-o", "p.ppm", "--force"}, dir.path()).status, 0);
    // In a PNG, colour type 0 is grey and 2 is RGB.
    EXPECT_EQ(PngColourType(dir.File("p.png")), input == kThreePages ? 0 : 2) << input;
    EXPECT_EQ(PngMatchesPpm(dir.File("p.png"), dir.File("p.ppm")), "") << input;
  }
}

TEST(Pipeline, NeverOverwritesWithoutForce) {
  TempDir dir;
  WriteFile(dir.File("page-1.png"), "keep");
  ToolRun run = RunTool({"render", kThreePages, "-o", "page-%d.png"}, dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("page-1.png: exists (use --force to overwrite)"), std::string::npos) << run.err;
  EXPECT_EQ(ReadWholeFile(dir.File("page-1.png")), "keep");
  // The clash on page 1 fails the run but does not end it: pages 2 and 3 are still written.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"page-1.png", "page-2.png", "page-3.png"}));

  run = RunTool({"render", kThreePages, "-l", "1", "-o", "page-%d.png", "--force"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  int w = 0, h = 0;
  // The old content "keep" is no PNG, so reading a size from the file proves that it was replaced.
  EXPECT_TRUE(PngSize(dir.File("page-1.png"), &w, &h));

  WriteFile(dir.File("out.pcl"), "keep");
  run = RunTool({"convert", kPlot, "out.pcl"}, dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadWholeFile(dir.File("out.pcl")), "keep");
  // The four are the three pages and out.pcl. A temporary file left by either refused run would
  // raise the count.
  EXPECT_EQ(dir.Names().size(), 4u);  // no temporary files left behind
}

TEST(Pipeline, DumpWritesTheDrawingAsJson) {
  const ToolRun run = RunTool({"dump", kPlot});
  ASSERT_EQ(run.status, 0) << run.err;
  // The key test is a subset test, so dump may gain new top-level keys without breaking it, while
  // a pen must have exactly the three keys listed. Colours hold red in the lowest byte: pen 1 is
  // 0, black, and pen 2 is 255, red. The script also requires at least one object of kind 8 and
  // one of kind 14, so the checks on them inside the loop cannot be passed over.
  EXPECT_EQ(JsonProblem(run.out,
                        "assert set(['file', 'format', 'page', 'pages', 'bounds', 'penColors', 'objects']) <= set(d)\n"
                        "assert d['format'] == 'HP-GL/2' and d['formatCode'] == 137\n"
                        "assert d['page'] == 1 and d['pages'] == 1\n"
                        "assert len(d['bounds']) == 4 and len(d['penColors']) == 8\n"
                        "assert d['penColors'][1] == 0 and d['penColors'][2] == 255\n"
                        "kinds = [o['kind'] for o in d['objects']]\n"
                        "assert 8 in kinds and 14 in kinds, kinds\n"
                        "for o in d['objects']:\n"
                        "    assert isinstance(o['header'], int) and 'points' in o\n"
                        "    if o['kind'] != 15: assert set(o['pen']) == {'style', 'width', 'color'}\n"
                        "    if o['kind'] == 8: assert o['radius'] > 0 and 'brush' in o\n"
                        "    if o['kind'] == 14:\n"
                        "        assert o['text'] == 'plot label', o['text']\n"
                        "        assert set(o['font']) >= {'face', 'height', 'width', 'weight', 'italic', 'underline', 'escapement'}\n"
                        "        assert 'height' in o and 'flags' in o and 'brush' in o\n"),
            "")
      << run.out;

  // Raster rows top first as hex: unencoded, then run-length encoded.
  const ToolRun raster = RunTool({"dump", Fixture("raster.pcl")});
  // A row of 64 one-bit pixels is 8 bytes, hence 16 hex digits. Both encodings must come out as
  // plain decoded bytes, and an object of kind 15 carries no pen.
  EXPECT_EQ(JsonProblem(raster.out,
                        "r = [o for o in d['objects'] if o['kind'] == 15][0]\n"
                        "b = r['bitmap']\n"
                        "assert len(r['points']) == 2 and 'pen' not in r\n"
                        "assert b['width'] == 64 and len(b['rows']) == b['height'], b\n"
                        "assert b['rows'][:2] == ['aa55aa55aa55aa55', 'ffffffff0f0f0000'], b['rows']\n"),
            "")
      << raster.out;

  const ToolRun past = RunTool({"dump", kThreePages, "-p", "4"});
  EXPECT_EQ(past.status, 1);
  EXPECT_NE(past.err.find("page 4 is past the last page (3)"), std::string::npos) << past.err;
  // The page count stays that of the whole document when a single page is dumped.
  const ToolRun second = RunTool({"dump", kThreePages, "-p", "2"});
  EXPECT_EQ(JsonProblem(second.out, "assert d['page'] == 2 and d['pages'] == 3\n"
                                    "assert d['format'] == 'PCL' and d['formatCode'] == 251\n"),
            "");
}

// PC in a plain plot file changes its pen unless the pens are fixed.
TEST(Pipeline, PlotFilePcChangesPensUnlessFixed) {
  TempFile plot("IN;SP2;PC2,0,0,255;PU100,100;PD3000,100,3000,3000;", ".plt");
  // The script contains one %d, filled in with the expected colour later. Asserting that lines is
  // not empty matters because all() is true for an empty list.
  const std::string check = "lines = [o for o in d['objects'] if o['kind'] in (2, 4)]\n"
                            "assert lines and all(o['pen']['color'] == %d for o in lines), lines\n";
  // A failing ASSERT returns from this lambda only, so the second call below still runs after a
  // failure in the first. ASSERT also requires that the lambda return nothing.
  const auto Expect = [&](const std::vector<std::string>& extra, int colour) {
    std::vector<std::string> args{"dump", plot.path()};
    args.insert(args.end(), extra.begin(), extra.end());
    const ToolRun run = RunTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    char script[256];
    // The buffer of 256 bytes leaves room for the present script. A much longer one would be cut
    // off by snprintf without an error here.
    std::snprintf(script, sizeof script, check.c_str(), colour);
    EXPECT_EQ(JsonProblem(run.out, script), "") << run.out;
  };
  // PC gives pen 2 the red, green and blue values 0, 0, 255. With blue in the highest of the three
  // bytes that is 0xFF0000.
  Expect({}, 0xFF0000);               // blue, as PC asks
  Expect({"--fixed-pens"}, 0x0000FF);  // pen 2 stays red
}

TEST(Pipeline, ConvertWritesPclAndPlotFiles) {
  TempDir dir;
  ToolRun run = RunTool({"convert", kPlot, "plot.pcl"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  // A job opens with the escape sequence that printers know as the universal exit, nine bytes with
  // the escape character counted as one.
  EXPECT_EQ(ReadWholeFile(dir.File("plot.pcl")).substr(0, 9), "\x1b%-12345X");
  run = RunTool({"convert", kThreePages, "-f", "2", "-l", "2", "p2.plt"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  // Both conversions are read back by the tool itself. This run has no working directory argument,
  // so the files are named by their paths in the temporary directory.
  run = RunTool({"info", dir.File("plot.pcl"), dir.File("p2.plt")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("p2.plt: HP-GL/2 (format 137), 1 page"), std::string::npos) << run.out;
  // The output's extension alone picks the kind of result here, as no format option is given.
  run = RunTool({"convert", kPlot, "plot.png", "-r", "30"}, dir.path());  // pictures as render makes them
  int w = 0, h = 0;
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(PngSize(dir.File("plot.png"), &w, &h));
}

// A job or plot file holds every selected page; %d still writes one file a
// page; --keep-text makes a plot file's texts labels.
TEST(Pipeline, ConvertWritesOneDocumentOfAllPages) {
  TempDir dir;
  ToolRun run = RunTool({"convert", kThreePages, "all.pcl"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  run = RunTool({"info", dir.File("all.pcl")});
  EXPECT_NE(run.out.find("all.pcl: PCL (format 251), 3 pages, 8.50 x 11.00 in"), std::string::npos)
      << run.out;
  run = RunTool({"convert", kThreePages, "--pages", "1,3", "two.pcl"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(RunTool({"info", dir.File("two.pcl")}).out.find("2 pages"), std::string::npos);
  run = RunTool({"convert", kThreePages, "all.plt", "--keep-text"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string plot = ReadWholeFile(dir.File("all.plt"));
  int breaks = 0;
  for (size_t at = plot.find("PG;"); at != std::string::npos; at = plot.find("PG;", at + 1)) ++breaks;
  // PG advances the page between two pages and is not written after the last, so three pages give
  // two of them.
  EXPECT_EQ(breaks, 2);
  // LB is the HP-GL label instruction, so finding it shows that text was kept as text instead of
  // being drawn as lines.
  EXPECT_NE(plot.find(";LB"), std::string::npos);
  run = RunTool({"convert", kThreePages, "p%d.pcl"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  run = RunTool({"convert", kThreePages, "-l", "1", "--keep-text", "q%d.plt"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(ReadWholeFile(dir.File("q1.plt")).find(";LB"), std::string::npos);
  // The full list also shows what was not written: the %d run with -l 1 made q1.plt and no q2 or
  // q3, and the runs with plain names made one file each.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"all.pcl", "all.plt", "p1.pcl", "p2.pcl",
                                                   "p3.pcl", "q1.plt", "two.pcl"}));
  // A page past the end: the pages that exist are written, the run fails.
  run = RunTool({"convert", kThreePages, "--pages", "2-3,9", "late.pcl"}, dir.path());
  EXPECT_EQ(run.status, 1);
  // Two pages are 2 and 3 from the range. The missing page 9 costs the run its status but not the
  // document.
  EXPECT_NE(RunTool({"info", dir.File("late.pcl")}).out.find("2 pages"), std::string::npos);
}

TEST(Pipeline, PdfHoldsEverySelectedPageAndSvgOnePage) {
  TempDir dir;
  ToolRun run = RunTool({"render", kThreePages, "-o", "all.pdf"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string pdf = ReadWholeFile(dir.File("all.pdf"));
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  int pages = 0;
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
    // Page tree nodes match the search as well and add 0, so they do not raise the count above the
    // three real pages.
    pages += pdf.compare(at, 12, "/Type /Pages") != 0;
  }
  EXPECT_EQ(pages, 3);
  // The plot has a single page, so it fits the one-page SVG format without a page selection.
  run = RunTool({"render", kPlot, "-o", "plot.svg"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(ReadWholeFile(dir.File("plot.svg")).find("<svg"), std::string::npos);
}

}  // namespace
