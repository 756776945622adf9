// Whole files: the PCL job's frame around the objects, the plot file, and
// what happens to them when something fails on the way.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "FilterCalls.h"
#include "TempFile.h"
#include "WriterTestSupport.h"
#include "host/kernel/Kernel.h"
#include "writers/PclWriter.h"
#include "writers/Writers.h"

namespace {

// The frame expected around the objects of a page that measures 2480 x 3507 dots. Tests that use
// it state only the HP-GL/2 or PCL bytes in between, so a change to the frame is made here once.
std::string JobAround(const std::string& objects) {
  char setUp[800];
  // The formatted set-up has to fit in the buffer: snprintf cuts off what does not, and every
  // whole-job comparison would then fail.
  std::snprintf(setUp, sizeof(setUp), kPclSetUpFormat, 0, 0, 26, 5954, 8417, 0, 2480, 0, 3507);
  return std::string(kPjlHeader) + setUp + objects + kPjlEndOfJob;
}

TEST(PclJob, EmptyDrawingIsHeaderSetUpAndEndOfJob) {
  TestDrawing drawing;
  int result = 0;
  EXPECT_EQ(SavePcl(drawing.get(), &result), JobAround(""));
  EXPECT_EQ(result, 1);
  // The default drawing holds an invisible frame and this one holds no object at all; neither adds
  // a byte to a PCL job.
  TestDrawing noObjects(false);
  EXPECT_EQ(SavePcl(noObjects.get(), &result), JobAround(""));
  EXPECT_EQ(result, 1);
}

TEST(PclJob, LineOnAnA4Page) {
  TestDrawing drawing;
  auto line = MakeLine(Pt(100, 200), Pt(300, 400));
  drawing.Add(&line.header);
  int result = 0;
  // LT without a number selects the solid line. The pen moves up to the start, draws to the end
  // and is lifted there, so that the next object starts with the pen up.
  EXPECT_EQ(SavePcl(drawing.get(), &result), JobAround("LT;PU100,200;PD300,400;PU300,400;"));
  EXPECT_EQ(result, 1);
}

// A page whose bounds are stated (as a load states them, from the page's
// corner) keeps its place on the page: the objects' extent alone would move
// the line to the lower left corner.
TEST(PclJob, StatedBoundsKeepTheContentInPlace) {
  TestDrawing drawing(false);
  auto line = MakeLine(Pt(100, 200), Pt(300, 400));
  drawing.Add(&line.header);
  const PointRecord pageMin = Pt(0, 0), pageMax = Pt(2480, 3507);
  VecSetDrawingBounds(drawing.get(), &pageMin, &pageMax);
  int result = 0;
  EXPECT_EQ(SavePcl(drawing.get(), &result), JobAround("LT;PU100,200;PD300,400;PU300,400;"));
  // Objects past the stated bounds stay past the paper's edge: the page
  // keeps its paper and its content's place.
  auto outside = MakeLine(Pt(-50, 20), Pt(10, 30));
  drawing.Add(&outside.header);
  VecSetDrawingBounds(drawing.get(), &pageMin, &pageMax);
  // Nothing is clipped, so -50 goes out as it is. LT stands only once because the line type does
  // not change between the two lines.
  EXPECT_EQ(SavePcl(drawing.get(), &result),
            JobAround("LT;PU100,200;PD300,400;PU300,400;PU-50,20;PD10,30;PU10,30;"));
}

TEST(PclJob, CoordinatesCountFromTheDrawingsMinimumCorner) {
  // From 50 to 2530 and from 50 to 3557 is again 2480 x 3507, so the set-up stays the same. Only
  // the objects shift: x 100 becomes 50 and y 200 becomes 150.
  TestDrawing drawing(true, Pt(50, 50), Pt(2530, 3557));
  auto line = MakeLine(Pt(100, 200), Pt(300, 400));
  drawing.Add(&line.header);
  int result = 0;
  EXPECT_EQ(SavePcl(drawing.get(), &result), JobAround("LT;PU50,150;PD250,350;PU250,350;"));
}

TEST(PclJob, FormatCode299KeepsEveryTextAsText) {
  TestDrawing drawing;
  TextFixture text(u"Hi", u"Zzyzx Grotesk", 100, Pt(300, 200));
  drawing.Add(&text.object.header);
  int result = 0;
  const std::string kept = SavePcl(drawing.get(), &result, 299);
  EXPECT_EQ(result, 1);
  EXPECT_NE(kept.find("\x1b(s1p24v0s0b4099T\x1b*p300x3307YHi\x1b%1B"), std::string::npos);
  // For other codes a text in an unknown face is not lost: WritePclText declines it, and the job
  // draws its letters as filled polygons, which PM0 opens. The result is 1 either way.
  for (int32_t code : {251, 0, 300}) {
    const std::string drawn = SavePcl(drawing.get(), &result, code);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(drawn.find("\x1b(s1p"), std::string::npos) << code;
    EXPECT_NE(drawn.find("PM0;PM1;"), std::string::npos) << code << ": drawn as filled outlines";
  }
}

TEST(PclJob, LeavesTheCallersDrawingAsItWas) {
  TestDrawing drawing;
  // A negative height is written as its size, so the sign would be gone afterwards if the writer
  // changed the caller's object and not a copy.
  TextFixture text(u"Hi", u"Arial", -100, Pt(300, 200));
  drawing.Add(&text.object.header);
  auto raster = MakeObject<RasterObject>(kKindRaster);
  raster.corner = Pt(0, 100);
  raster.opposite = Pt(50, 80);
  // 10 x 4 pixels over 50 x 20 dots have to be resampled for the job, which gives the bitmap
  // another width in the writer's copy.
  ASSERT_EQ(KernelCreateBitmap(&raster.bitmap, kBitmapRecordSize, 1, 10, 4, 1, 0, nullptr, 1, 0, 0),
            1);
  drawing.Add(&raster.header);
  // Freed before the save, so from here on the drawing has to hold pixels of its own.
  KernelFreeBitmap(&raster.bitmap);
  int result = 0;
  SavePcl(drawing.get(), &result);
  EXPECT_EQ(result, 1);
  // The zeros differ from all three expected values, so an object that the enumeration misses
  // fails the test as well.
  struct Seen {
    double height = 0;
    int width = 0, depth = 0;
  } seen;
  VecEnumObjects(
      drawing.get(),
      [](VecDrawing*, const ObjectHeader* object, void* user) {
        // The callback captures nothing and gets its results out through the user pointer. The
        // kind is tested before each cast because the header alone does not tell the compiler
        // which record follows it.
        auto* s = static_cast<Seen*>(user);
        if (object->kind == kKindText)
          s->height = reinterpret_cast<const TextObject*>(object)->height;
        if (object->kind == kKindRaster) {
          s->width = reinterpret_cast<const RasterObject*>(object)->bitmap.width;
          s->depth = reinterpret_cast<const RasterObject*>(object)->bitmap.bitsPerPixel;
        }
        return 1;
      },
      &seen, 0);
  EXPECT_EQ(seen.height, -100);
  EXPECT_EQ(seen.width, 10);
  EXPECT_EQ(seen.depth, 1);
}

TEST(FltSave, ChoosesTheWriterByFormatCode) {
  TestDrawing drawing;
  TextFixture text(u"Hi", u"Zzyzx Grotesk", 100, Pt(300, 200));
  drawing.Add(&text.object.header);
  // The name has no ending that suggests a format: the choice rests on the format code alone.
  TempPath path;
  auto request = ZeroRecord<SaveRequest>();
  request->fileName = path.path().c_str();
  request->saveEnabled = 1;
  request->drawing = drawing.get();
  request->formatCode = 137;
  EXPECT_EQ(fltSave(request.get()), 1);
  // rfind with position 0 looks only at the start of the string, so 0 means that the file begins
  // with these bytes.
  EXPECT_EQ(ReadWholeFile(path.path()).rfind("IN;PU;PA;", 0), 0u);
  request->formatCode = 299;
  EXPECT_EQ(fltSave(request.get()), 1);
  // The second save went to the same path, and the job header at position 0 shows that it replaced
  // the plot file.
  const std::string job = ReadWholeFile(path.path());
  EXPECT_EQ(job.rfind(kPjlHeader, 0), 0u);
  EXPECT_NE(job.find("\x1b*p300x3307YHi"), std::string::npos) << "299 keeps the text as text";
}

TEST(PlotFile, EmptyDrawingIsTheInitialisationAlone) {
  // Without a frame there is nothing to draw, so neither a pen (SP1) nor a line type is selected.
  TestDrawing drawing(false);
  int result = 0;
  EXPECT_EQ(SaveHpgl(drawing.get(), &result), "IN;PU;PA;");
  EXPECT_EQ(result, 1);
}

TEST(PlotFile, ScalesTheShorterSideTo8636Units) {
  TestDrawing drawing(false);
  auto line = MakeLine(Pt(100, 200), Pt(300, 400));
  drawing.Add(&line.header);
  const PointRecord minimum = Pt(0, 0), maximum = Pt(1000, 2000);
  VecSetDrawingBounds(drawing.get(), &minimum, &maximum);
  int result = 0;
  // The shorter side is 1000, so the scale is 8.636 for both axes. Results are rounded: 100 gives
  // 863.6 and so 864, 200 gives 1727.2 and so 1727.
  EXPECT_EQ(SaveHpgl(drawing.get(), &result), "IN;PU;PA;SP1;LT;PU864,1727;PD2591,3454;");
  EXPECT_EQ(result, 1);
}

// The frame that leaves no bytes in a PCL job is drawn here, at 1000 * 8.636 = 8636 units a side.
TEST(PlotFile, DrawsTheInvisibleFrame) {
  TestDrawing drawing(true, Pt(0, 0), Pt(1000, 1000));
  int result = 0;
  EXPECT_EQ(SaveHpgl(drawing.get(), &result),
            "IN;PU;PA;SP1;LT;PU0,0;PD8636,0;PU8636,0;PD8636,8636;PU8636,8636;PD0,8636;");
}

// ---------------------------------------------------------------------------
// Failures

// Enough lines for several full output buffers.
void AddManyLines(TestDrawing* drawing, int count) {
  for (int i = 0; i < count; ++i) {
    // Dashed and solid lines alternate, so the line type changes at each line and adds to the
    // output. The record lives for one pass of the loop only, so Add must not keep a pointer to
    // it.
    auto line = MakeLine(Pt(i, 2 * i), Pt(1000 + i, 2000 - i), i % 2 ? kPenDash : kPenSolid);
    drawing->Add(&line.header);
  }
}

TEST(WriterFailures, AFullDiskIsReportedNotHidden) {
  TestDrawing drawing;
  // /dev/full is a Linux device that opens normally and fails each write for lack of space. With
  // 300 lines the buffer fills while objects are still being written, so the error shows up in the
  // middle of the job.
  AddManyLines(&drawing, 300);
  EXPECT_EQ(WritePclJob(drawing.get(), 251, "/dev/full", 0), -14);
  EXPECT_EQ(WriteHpglFile(drawing.get(), "/dev/full"), -14);
  TestDrawing small;
  // This job has no objects, so little is written before the end; the error must still reach the
  // result, which is the same -14 as for a file that cannot be opened.
  EXPECT_EQ(WritePclJob(small.get(), 251, "/dev/full", 0), -14) << "the final flush fails too";
}

// Every allocation of a save fails once in turn: each run ends with 1 or -1,
// frees what it took, and a failed job keeps only whole flushed buffers of
// the output a successful run writes, never the end of the job.
TEST(WriterFailures, AllocationFailureAnywhereEndsCleanly) {
  TestDrawing drawing;
  AddManyLines(&drawing, 150);
  static PointRecord triangle[3] = {Pt(1, 1), Pt(20, 20), Pt(30, 1)};
  auto polygon = MakeObject<PolygonObject>(kKindPolygon);
  polygon.points = triangle;
  polygon.count = 3;
  polygon.pen = MakePen(kPenSolid);
  polygon.brush = MakeBrush(kBrushSolid);
  drawing.Add(&polygon.header);
  auto raster = MakeObject<RasterObject>(kKindRaster);
  raster.corner = Pt(0, 100);
  raster.opposite = Pt(40, 80);
  ASSERT_EQ(KernelCreateBitmap(&raster.bitmap, kBitmapRecordSize, 1, 16, 8, 1, 0, nullptr, 1, 0, 0),
            1);
  drawing.Add(&raster.header);
  KernelFreeBitmap(&raster.bitmap);
  TextFixture text(u"Hi", u"Arial", 100, Pt(300, 200));
  drawing.Add(&text.object.header);
  AddManyLines(&drawing, 50);

  int result = 0;
  const std::string full = SavePcl(drawing.get(), &result, 299);
  ASSERT_EQ(result, 1);
  const std::string fullPlot = SaveHpgl(drawing.get(), &result);
  ASSERT_EQ(result, 1);

  int failures = 0;
  // n picks the allocation that fails, from the first one on. Once n is larger than the number of
  // allocations a save makes, the save succeeds and the loop ends.
  for (long n = 1; n < 200; ++n) {
    const long live = KernelLiveBlocks();
    KernelFailAllocationAfter(n);
    const std::string got = SavePcl(drawing.get(), &result, 299);
    // Switched off before anything else allocates, so that the failure can hit only the save.
    KernelFailAllocationAfter(0);
    EXPECT_EQ(KernelLiveBlocks(), live) << n;
    // Success has to mean complete output: a failed allocation that was passed over in silence
    // would show here as a difference from the full job.
    if (result == 1) {
      EXPECT_EQ(got, full) << n;
      break;
    }
    ++failures;
    ASSERT_EQ(result, -1) << n;
    // Output leaves in blocks of 2048 bytes, so a remainder would mean that a partly filled buffer
    // was written after the failure. Size 0 passes too, for failures before the first block.
    EXPECT_EQ(got.size() % 2048, 0u) << n;
    EXPECT_EQ(full.compare(0, got.size(), got), 0) << n;
  }
  // Makes sure that the loop really struck several allocations and did not succeed almost at once.
  EXPECT_GT(failures, 3);

  // The same for the plot file, whose allocations are counted from 1 again and whose output is
  // compared with fullPlot.
  for (long n = 1; n < 200; ++n) {
    const long live = KernelLiveBlocks();
    KernelFailAllocationAfter(n);
    const std::string got = SaveHpgl(drawing.get(), &result);
    KernelFailAllocationAfter(0);
    EXPECT_EQ(KernelLiveBlocks(), live) << n;
    if (result == 1) {
      EXPECT_EQ(got, fullPlot) << n;
      break;
    }
    ASSERT_EQ(result, -1) << n;
    EXPECT_EQ(got.size() % 2048, 0u) << n;
    EXPECT_EQ(fullPlot.compare(0, got.size(), got), 0) << n;
  }
}

// Each save formats in its own buffer: saves on two threads at once write
// what they write one after the other.
TEST(WriterConcurrency, TwoSavesAtOnceWriteWhatEachWritesAlone) {
  TestDrawing first, second;
  AddManyLines(&first, 200);
  for (int i = 0; i < 200; ++i) {
    auto line = MakeLine(Pt(5 * i, 7), Pt(3, 9 * i), kPenDot);
    second.Add(&line.header);
  }
  int result = 0;
  // The expected files are made one after the other before any thread starts, so they cannot be
  // disturbed by a second save.
  const std::string firstPcl = SavePcl(first.get(), &result);
  const std::string secondPcl = SavePcl(second.get(), &result);
  const std::string firstPlot = SaveHpgl(first.get(), &result);
  const std::string secondPlot = SaveHpgl(second.get(), &result);
  // Thread a writes elements 0 and 2, thread b 1 and 3. Separate elements may be written at the
  // same time without a lock, and they are read only after both joins.
  bool same[4] = {true, true, true, true};
  std::thread a([&] {
    // Each thread has its own result variable; sharing the outer one would be a data race.
    int r = 0;
    for (int i = 0; i < 20; ++i) {
      // After a first mismatch the element stays false and this save is not repeated.
      same[0] = same[0] && SavePcl(first.get(), &r) == firstPcl;
      same[2] = same[2] && SaveHpgl(first.get(), &r) == firstPlot;
    }
  });
  std::thread b([&] {
    int r = 0;
    for (int i = 0; i < 20; ++i) {
      same[1] = same[1] && SavePcl(second.get(), &r) == secondPcl;
      same[3] = same[3] && SaveHpgl(second.get(), &r) == secondPlot;
    }
  });
  a.join();
  b.join();
  for (bool s : same) EXPECT_TRUE(s);
}

}  // namespace
