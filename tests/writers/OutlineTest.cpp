// Objects that reach the writers only as outlines from the library: texts
// in faces the PCL writer cannot name, library shapes, and library paths.
#include <gtest/gtest.h>

#include <string>

#include "WriterTestSupport.h"

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
  // The size test comes first because the subtraction is unsigned: with a shorter s it would wrap
  // round, and compare throws on a start past the end.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

size_t Count(const std::string& s, const std::string& part) {
  size_t n = 0;
  // The search resumes one character after the last match's start, so overlapping matches would
  // count too; "PD" and "PU" cannot overlap themselves, so here the result is the plain number of
  // instructions.
  for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
  return n;
}

EllipseObject Ellipse() {
  auto ellipse = MakeObject<EllipseObject>(kKindEllipse);
  ellipse.centre = Pt(500, 500);
  ellipse.radiusX = 200;
  ellipse.radiusY = 100;
  ellipse.pen = MakePen(kPenDash);
  ellipse.brush = MakeBrush(kBrushSolid);
  return ellipse;
}

TEST(PclOutlines, TextInAnUnknownFaceIsFilledGlyphOutlines) {
  TextFixture text(u"Ho", u"Zzyzx Grotesk", -100, Pt(300, 200));
  const PclRun run = EmitPcl({&text.object.header});
  EXPECT_EQ(run.results, std::vector<int>{1});
  // rfind from position 0 can match only at the very start, which makes it a prefix test that does
  // not scan the whole job.
  EXPECT_EQ(run.bytes.rfind("LT;PM0;PM1;PU", 0), 0u) << run.bytes.substr(0, 40);
  EXPECT_TRUE(EndsWith(run.bytes, "PM1;PM2;FP;"));
  EXPECT_EQ(run.bytes.find('\x1b'), std::string::npos);
  EXPECT_GT(Count(run.bytes, "PD"), 20u);
  // The writer is handed the test's own object, so its height must still be -100 after the run,
  // whatever was done to size the outlines.
  EXPECT_EQ(text.object.height, -100);
}

TEST(PclOutlines, LibraryShapeIsAFilledPath) {
  const EllipseObject ellipse = Ellipse();
  const PclRun run = EmitPcl({&ellipse.header});
  EXPECT_EQ(run.results, std::vector<int>{1});
  // Four quarter curves, three points each inside a fill.
  EXPECT_EQ(run.bytes.rfind("LT2;PM0;PM1;", 0), 0u) << run.bytes;
  EXPECT_TRUE(EndsWith(run.bytes, "PM1;PM2;FP;")) << run.bytes;
  EXPECT_EQ(Count(run.bytes, "PD"), 12u) << run.bytes;
}

TEST(HpglOutlines, TextIsTracedNotWritten) {
  TextFixture text(u"Ho", u"Arial", -100, Pt(300, 200));
  const HpglRun run = EmitHpgl({&text.object.header});
  EXPECT_EQ(run.results, std::vector<int>{1});
  EXPECT_EQ(run.bytes.rfind("SP1;LT;PU", 0), 0u) << run.bytes.substr(0, 40);
  EXPECT_EQ(run.bytes.find('\x1b'), std::string::npos);
  // No polygon mode here, unlike the PCL writer's glyphs: each PU is matched by one PD, so the
  // text goes out as separate strokes and not as a fill.
  EXPECT_EQ(run.bytes.find("PM"), std::string::npos);
  EXPECT_EQ(Count(run.bytes, "PU"), Count(run.bytes, "PD"));
  EXPECT_GT(Count(run.bytes, "PD"), 20u);
}

TEST(HpglOutlines, LibraryShapeIsTracedInElevenPiecesPerCurve) {
  const EllipseObject ellipse = Ellipse();
  const HpglRun run = EmitHpgl({&ellipse.header});
  EXPECT_EQ(run.results, std::vector<int>{1});
  EXPECT_EQ(run.bytes.rfind("SP1;LT2;PU", 0), 0u) << run.bytes;
  // The ellipse is four quarter curves, and 4 curves of 11 pieces make 44 pen-down moves, against
  // 12 inside a PCL fill.
  EXPECT_EQ(Count(run.bytes, "PD"), 44u);
}

TEST(HpglOutlines, LibraryPathGoesOutThroughTheDrawing) {
  TestDrawing drawing(false);
  // Static, so the arrays still exist when drawing, declared before them, is destroyed.
  static PointRecord corners[3] = {Pt(0, 0), Pt(100, 0), Pt(100, 50)};
  static uint8_t types[3] = {kPathMoveTo, kPathLineTo, kPathLineTo};
  auto path = MakeObject<CompoundPathObject>(kKindCompoundPath);
  path.points = corners;
  path.count = 3;
  path.types = types;
  path.pen = MakePen(kPenSolid, 0x0000FF);
  path.brush = MakeBrush(kBrushHollow);
  drawing.Add(&path.header);
  const PointRecord minimum = Pt(0, 0), maximum = Pt(8636, 8636);
  VecSetDrawingBounds(drawing.get(), &minimum, &maximum);
  int result = 0;
  // Three points give two lines, each with its own PU and PD; the second starts at 100,0, where
  // the first ended.
  EXPECT_EQ(SaveHpgl(drawing.get(), &result), "IN;PU;PA;SP2;LT;PU0,0;PD100,0;PU100,0;PD100,50;");
  EXPECT_EQ(result, 1);
  // The PCL writer has no use for library paths.
  const std::string job = SavePcl(drawing.get(), &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(job.find("PD"), std::string::npos);
}

}  // namespace
