// Documents: several drawings as one PCL job or one plot file through
// fltSaveBegin / fltSavePage / fltSaveEnd.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include <string>
#include <vector>

#include "DrawingDump.h"
#include "FilterCalls.h"
#include "TempFile.h"
#include "WriterTestSupport.h"
#include "host/kernel/Kernel.h"
#include "writers/PclWriter.h"

namespace {

// The document of `pages` written to `path`; the last call's result.
int SaveDocument(const std::string& path, const std::vector<VecDrawing*>& pages, int32_t format,
                 int32_t options = 0) {
  ::SaveDocument* document = nullptr;
  int result = fltSaveBegin(path.c_str(), format, options, &document);
  if (result != 1) return result;
  for (VecDrawing* page : pages) fltSavePage(document, page);
  return fltSaveEnd(document, 1);
}

std::string DocumentBytes(const std::vector<VecDrawing*>& pages, int32_t format,
                          int32_t options = 0) {
  TempPath path(format == 137 ? ".plt" : ".pcl");
  EXPECT_EQ(SaveDocument(path.path(), pages, format, options), 1);
  return ReadWholeFile(path.path());
}

int Occurrences(const std::string& text, const std::string& piece) {
  int n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Names in the directory of `path` that start with its file name.
std::vector<std::string> FilesLike(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string dir = path.substr(0, slash), stem = path.substr(slash + 1);
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name).rfind(stem, 0) == 0) names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

// A one-page document is what fltSave writes for that drawing, whatever the
// format, for pages on A4 and pages of no known paper that fit on A4.
TEST(Document, OnePageEqualsTheSingleSave) {
  auto line = MakeLine(Pt(100, 200), Pt(300, 400), kPenDash, 0x0000FF);
  TextFixture text(u"Hi", u"Arial", 100, Pt(400, 500));
  TextFixture unknownFace(u"Ho", u"Nowhere Sans", 80, Pt(40, 50));
  TestDrawing a4;
  a4.Add(&line.header);
  a4.Add(&text.object.header);
  a4.Add(&unknownFace.object.header);
  TestDrawing small(false);
  small.Add(&line.header);
  small.Add(&unknownFace.object.header);
  TestDrawing empty;
  for (VecDrawing* drawing : {a4.get(), small.get(), empty.get()}) {
    for (int32_t format : {251, 299}) {
      int result = 0;
      const std::string single = SavePcl(drawing, &result, format);
      EXPECT_EQ(result, 1);
      EXPECT_EQ(DocumentBytes({drawing}, format), single) << format;
    }
    int result = 0;
    const std::string plot = SaveHpgl(drawing, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(DocumentBytes({drawing}, 137), plot);
  }
}

TEST(Document, PaperOfPage) {
  struct Case {
    double width, height;
    int32_t code, orientation;
  } cases[] = {
      {2480, 3507, 26, 0},  // A4
      {2550, 3300, 2, 0},   // Letter
      {3300, 2550, 2, 1},   // Letter landscape
      {2540, 3290, 2, 0},   // within a hundredth of Letter
      {3507, 2480, 26, 1},  // A4 landscape
      {2000, 3000, 26, 0},  // no known paper, fits A4: A4
      {2877, 2274, 2, 1},   // wider than A4: the smallest paper that holds it
      {2500, 3600, 3, 0},   // Legal holds it
      {9000, 9000, 26, 0},  // nothing holds it: A4
  };
  for (const Case& c : cases) {
    const PclPaper paper = PaperOfPage(c.width, c.height);
    EXPECT_EQ(paper.code, c.code) << c.width << "x" << c.height;
    EXPECT_EQ(paper.orientation, c.orientation) << c.width << "x" << c.height;
  }
}

// Pages of a job: the header once (naming the first page's paper), a page
// break between pages, each page's own paper, the end of job once; read back
// with the same page count and page sizes, empty pages included.
TEST(Document, PclJobKeepsPagesAndPapers) {
  auto line = MakeLine(Pt(100, 200), Pt(300, 400));
  TextFixture text(u"Hi", u"Arial", 100, Pt(400, 200));
  TestDrawing letter(true, Pt(0, 0), Pt(2550, 3300));
  letter.Add(&line.header);
  letter.Add(&text.object.header);
  TestDrawing a4;
  a4.Add(&line.header);
  TestDrawing landscape(true, Pt(0, 0), Pt(3300, 2550));
  landscape.Add(&line.header);
  TestDrawing blank;
  TempPath path(".pcl");
  ASSERT_EQ(SaveDocument(path.path(), {letter.get(), a4.get(), blank.get(), landscape.get()}, 251),
            1);
  const std::string bytes = ReadWholeFile(path.path());
  EXPECT_EQ(Occurrences(bytes, "@PJL JOB"), 1);
  EXPECT_EQ(Occurrences(bytes, "@PJL SET PAPER=LETTER"), 1);
  EXPECT_EQ(Occurrences(bytes, "@PJL EOJ"), 1);
  EXPECT_EQ(Occurrences(bytes, kPclPageBreak), 3);
  EXPECT_EQ(Occurrences(bytes, "\x1b&l2ASC0,2550,0,3300") +
                Occurrences(bytes, "\x1b&l2A\x1b*p0x0Y\x1b*c6120x7920y0T"),
            1);
  EXPECT_EQ(Occurrences(bytes, "\x1b&l1O\x1b&l2A\x1b*p0x0Y\x1b*c7920x6120y0T"), 1);
  // Text rows count down from the letter page's top.
  EXPECT_NE(bytes.find("\x1b*p400x3100Y"), std::string::npos);

  const InfoResult info = CallInfo(path.path());
  ASSERT_EQ(info.result, 1);
  EXPECT_EQ(info.info.pageCount, 4);
  const double sizes[][2] = {{2550, 3300}, {2480, 3507}, {2480, 3507}, {3300, 2550}};
  for (int page = 1; page <= 4; ++page) {
    auto* drawing = static_cast<VecDrawing*>(KernelAlloc(kVecDrawingSize));
    std::memset(drawing, 0, kVecDrawingSize);
    VecInitDrawing(drawing);
    EXPECT_EQ(LoadIntoDrawing(path.path(), page, drawing), 1);
    EXPECT_NEAR(drawing->boundsMax.x - drawing->boundsMin.x, sizes[page - 1][0], 1) << page;
    EXPECT_NEAR(drawing->boundsMax.y - drawing->boundsMin.y, sizes[page - 1][1], 1) << page;
    VecFreeDrawing(drawing);
    KernelFree(drawing);
  }
}

// A page that states its bounds (a loaded job: its paper) keeps that paper
// when something lies off it.
TEST(Document, StatedBoundsChooseThePaper) {
  TestDrawing page(false);
  auto beyond = MakeLine(Pt(100, 200), Pt(3500, 2700));
  page.Add(&beyond.header);
  const PointRecord paperMin = Pt(0, 0), paperMax = Pt(3300, 2550);
  VecSetDrawingBounds(page.get(), &paperMin, &paperMax);
  const std::string bytes = DocumentBytes({page.get()}, 251);
  EXPECT_NE(bytes.find("PAPER=LETTER"), std::string::npos);
  EXPECT_NE(bytes.find("\x1b&l1O\x1b&l2A"), std::string::npos);
}

// A plot file's pages are each page's single save joined by PG, and the
// reader gives them back as pages.
TEST(Document, PlotFilePagesAreJoinedByPg) {
  auto line = MakeLine(Pt(100, 200), Pt(300, 400), kPenSolid, 0x0000FF);
  TestDrawing first;
  first.Add(&line.header);
  TestDrawing second(true, Pt(0, 0), Pt(1000, 2000));
  second.Add(&line.header);
  int result = 0;
  const std::string one = SaveHpgl(first.get(), &result), two = SaveHpgl(second.get(), &result);
  EXPECT_EQ(DocumentBytes({first.get(), second.get()}, 137), one + "PG;" + two);
  TempPath path(".plt");
  ASSERT_EQ(SaveDocument(path.path(), {first.get(), second.get(), first.get()}, 137), 1);
  EXPECT_EQ(CallInfo(path.path()).info.pageCount, 3);
}

// Nothing is left under the final name, nor a temporary file beside it, when
// the document fails or is discarded; an existing file stays as it was.
TEST(Document, FailuresLeaveNoFile) {
  TestDrawing page;
  TempPath path(".pcl");
  ::SaveDocument* document = nullptr;
  EXPECT_EQ(fltSaveBegin("/nonexistent-dir/x.pcl", 251, 0, &document), -14);
  EXPECT_EQ(document, nullptr);

  for (int32_t format : {251, 137}) {
    // A missing drawing fails the page and sticks to the document.
    ASSERT_EQ(fltSaveBegin(path.path().c_str(), format, 0, &document), 1);
    EXPECT_EQ(fltSavePage(document, page.get()), 1);
    EXPECT_EQ(fltSavePage(document, nullptr), -13);
    EXPECT_EQ(fltSavePage(document, page.get()), -13);
    EXPECT_EQ(fltSaveEnd(document, 1), -13);
    EXPECT_TRUE(FilesLike(path.path()).empty());
    // Discarded.
    ASSERT_EQ(fltSaveBegin(path.path().c_str(), format, 0, &document), 1);
    EXPECT_EQ(fltSavePage(document, page.get()), 1);
    EXPECT_EQ(fltSaveEnd(document, 0), 1);
    EXPECT_TRUE(FilesLike(path.path()).empty());
    // No pages.
    ASSERT_EQ(fltSaveBegin(path.path().c_str(), format, 0, &document), 1);
    EXPECT_EQ(fltSaveEnd(document, 1), -13);
    EXPECT_TRUE(FilesLike(path.path()).empty());
  }
  {
    FILE* f = std::fopen(path.path().c_str(), "wb");
    std::fputs("old", f);
    std::fclose(f);
  }
  ASSERT_EQ(fltSaveBegin(path.path().c_str(), 251, 0, &document), 1);
  EXPECT_EQ(fltSavePage(document, nullptr), -13);
  EXPECT_EQ(fltSaveEnd(document, 1), -13);
  EXPECT_EQ(ReadWholeFile(path.path()), "old");
  EXPECT_EQ(FilesLike(path.path()).size(), 1u);
}

// With the text option a plot file's texts are labels: pen, font, size,
// direction and origin, then the characters; read back as the same texts.
TEST(Document, PlotTextsAsLabels) {
  TextFixture plain(u"Hello", u"Arial", 50, Pt(100, 200));
  TextFixture turned(u"Up\x03", u"Courier New", 50, Pt(300, 400));
  turned.object.font.logFont.lfEscapement = 900;
  turned.object.font.logFont.lfWeight = 700;
  turned.object.flags = kTextAlignCenter;
  // 8.636 units a dot: 50 dots are 432 units, 30.61 points.
  TestDrawing drawing(true, Pt(0, 0), Pt(1000, 2000));
  TextFixture again(u"Again", u"Arial", 0, Pt(100, 100));  // sized by its font, as labels load
  again.object.font.logFont.lfHeight = 50;
  drawing.Add(&plain.object.header);
  drawing.Add(&turned.object.header);
  drawing.Add(&again.object.header);
  const std::string bytes = DocumentBytes({drawing.get()}, 137, PCLF_SAVE_TEXT_AS_TEXT);
  // The state written is only written again when it changes.
  EXPECT_NE(bytes.find("DI1,0;LO1;PU864,864;LBAgain\x03"), std::string::npos) << bytes;
  EXPECT_EQ(Occurrences(bytes, "SD1,629,2,1,4,30.6142,5,0,6,0,7,16602;"), 2);
  EXPECT_NE(bytes.find("SD1,629,2,1,4,30.6142,5,0,6,0,7,16602;PU864,1727;LBHello\x03"),
            std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find("SD1,629,2,0,3,3.9198,4,30.6142,5,0,6,3,7,4099;DI0,1;LO4;"
                       "PU2591,3454;LBUp \x03"),
            std::string::npos)
      << bytes;
  // Without the option texts are traced, as fltSave traces them.
  int result = 0;
  EXPECT_EQ(DocumentBytes({drawing.get()}, 137), SaveHpgl(drawing.get(), &result));
  EXPECT_EQ(DocumentBytes({drawing.get()}, 137).find("LB"), std::string::npos);

  TempPath path(".plt");
  ASSERT_EQ(SaveDocument(path.path(), {drawing.get()}, 137, PCLF_SAVE_TEXT_AS_TEXT), 1);
  auto* loaded = static_cast<VecDrawing*>(KernelAlloc(kVecDrawingSize));
  std::memset(loaded, 0, kVecDrawingSize);
  VecInitDrawing(loaded);
  ASSERT_EQ(LoadIntoDrawing(path.path(), 1, loaded), 1);
  std::vector<std::string> texts;
  for (const DumpedObject& o : DumpDrawing(loaded))
    if (o.kind == kKindText) texts.push_back(o.Line());
  VecFreeDrawing(loaded);
  KernelFree(loaded);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_NE(texts[0].find("\"Hello\""), std::string::npos) << texts[0];
  EXPECT_NE(texts[1].find("\"Up \""), std::string::npos) << texts[1];
  EXPECT_NE(texts[1].find("esc=900"), std::string::npos) << texts[1];
}

// A plot's labels saved as labels come back with their size, their
// characters' stretch (SI, SR) and their font, the standard or the alternate.
namespace labels {

struct Label {
  double height = 0, second = 0;
  std::string face;
  int weight = 0, italic = 0;
};

struct Loaded {
  double scale = 0;  // drawing units per plotter unit: the reference line
  std::vector<Label> labels;
};

int Collect(VecDrawing*, const ObjectHeader* object, void* data) {
  auto* loaded = static_cast<Loaded*>(data);
  if (object->kind == kKindLine && loaded->scale == 0) {
    auto* line = reinterpret_cast<const LineObject*>(object);
    loaded->scale = (line->end.x - line->start.x) / 4000;
  } else if (object->kind == kKindText) {
    auto* text = reinterpret_cast<const TextObject*>(object);
    loaded->labels.push_back({text->height, text->second,
                              Utf16ToUtf8(text->font.logFont.lfFaceName),
                              int{text->font.logFont.lfWeight}, +text->font.logFont.lfItalic});
  }
  return 1;
}

Loaded Load(const std::string& path, VecDrawing* drawing) {
  Loaded loaded;
  EXPECT_EQ(LoadIntoDrawing(path, 1, drawing), 1) << path;
  VecEnumObjects(drawing, Collect, &loaded, 0);
  return loaded;
}

}  // namespace labels

TEST(Document, PlotLabelsKeepTheirSizeStretchAndFont) {
  struct Case {
    const char* name;
    const char* plot;  // labels after a reference line 4000 units long
  } cases[] = {
      {"OwnSize", "SD1,21,2,1,4,14,5,0,6,0,7,4148;PU0,1000;LBOwn\x03"},
      {"Stretched", "SI0.5,0.3;PU0,1000;LBWide\x03"},
      {"Narrowed", "SI0.1,0.4;PU0,1000;LBNarrow\x03"},
      {"StretchedThenOwnSize",
       "SD1,21,2,1,4,14,5,0,6,0,7,4148;SI0.5,0.3;PU0,1000;LBWide\x03SI;PU0,2000;LBOwn\x03"},
      {"RelativeSize", "IP0,0,4000,4000;SR2,3;PU0,1000;LBRelative\x03"},
      {"FixedFace", "SD1,21,2,0,3,8,4,12,5,0,6,0,7,4099;PU0,1000;LBPitch\x03"},
      {"AlternateFont",
       "SD1,21,2,1,4,10,5,0,6,0,7,4148;AD1,21,2,1,4,18,5,1,6,3,7,4101;"
       "PU0,1000;LBStandard\x03SA;PU0,2000;LBAlternate\x0eshifted\x0f\x03SS;PU0,3000;LBBack\x03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempPath input(".plt"), output(".plt");
    {
      FILE* f = std::fopen(input.path().c_str(), "wb");
      std::fprintf(f, "IN;SP1;PU0,0;PD4000,0;%s", c.plot);
      std::fclose(f);
    }
    auto* original = static_cast<VecDrawing*>(KernelAlloc(kVecDrawingSize));
    auto* again = static_cast<VecDrawing*>(KernelAlloc(kVecDrawingSize));
    std::memset(original, 0, kVecDrawingSize);
    std::memset(again, 0, kVecDrawingSize);
    VecInitDrawing(original);
    VecInitDrawing(again);
    const labels::Loaded before = labels::Load(input.path(), original);
    ASSERT_EQ(SaveDocument(output.path(), {original}, 137, PCLF_SAVE_TEXT_AS_TEXT), 1);
    const labels::Loaded after = labels::Load(output.path(), again);
    VecFreeDrawing(original);
    VecFreeDrawing(again);
    KernelFree(original);
    KernelFree(again);

    ASSERT_GT(before.scale, 0);
    ASSERT_GT(after.scale, 0);
    ASSERT_FALSE(before.labels.empty());
    ASSERT_EQ(after.labels.size(), before.labels.size()) << ReadWholeFile(output.path());
    for (size_t i = 0; i < before.labels.size(); ++i) {
      const labels::Label &a = before.labels[i], &b = after.labels[i];
      SCOPED_TRACE(i);
      // Sizes as em sizes (negative), in plotter units; the em's width is
      // its height unless stretched. No weight is the normal one.
      EXPECT_LT(a.height, 0);
      EXPECT_NEAR(b.height / after.scale, a.height / before.scale,
                  -a.height / before.scale * 0.01);
      auto emWidth = [](const labels::Label& l) { return l.second > 0 ? l.second : -l.height; };
      EXPECT_NEAR(emWidth(b) / after.scale, emWidth(a) / before.scale,
                  emWidth(a) / before.scale * 0.01);
      EXPECT_EQ(b.face, a.face);
      EXPECT_EQ(b.weight, a.weight ? a.weight : 400);
      EXPECT_EQ(b.italic, a.italic);
    }
  }
}

// The stretch written for a label's em width: none when it is no number, not
// positive or the em's height; a huge one is held to the largest whole number
// of plotter units.
TEST(Document, LabelStretchStaysWithinBounds) {
  struct Case {
    double second;  // dots; the text is 50 dots high, 8.636 units a dot
    const char* expected;  // the start of the SI written, or null for none
  } cases[] = {
      {100, "SI1.1339,"},  {50, nullptr},         {0, nullptr},
      {-100, nullptr},     {NAN, nullptr},        {1e30, "SI2818220.0092,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    TextFixture text(u"Wide", u"Arial", 50, Pt(100, 200));
    text.object.height = -50;
    text.object.second = c.second;
    TestDrawing drawing(true, Pt(0, 0), Pt(1000, 2000));
    drawing.Add(&text.object.header);
    const std::string bytes = DocumentBytes({drawing.get()}, 137, PCLF_SAVE_TEXT_AS_TEXT);
    const size_t at = bytes.find("SI");
    if (!c.expected) {
      EXPECT_EQ(at, std::string::npos) << bytes;
    } else {
      EXPECT_EQ(bytes.compare(at, std::strlen(c.expected), c.expected), 0) << bytes;
    }
  }
}

}  // namespace
