/*
 * Builds drawing objects by hand and runs them through the PCL and HP-GL writers, handing the
 * written bytes to a test. EmitPcl and EmitHpgl set up a writer context themselves and feed it
 * bare objects one at a time, while SavePcl and SaveHpgl pass a whole drawing, such as one filled
 * through TestDrawing, to the full-file writers. All four write to a temporary path and read it
 * back only once the writing call or the close has returned.
 */
#include "WriterTestSupport.h"

#include <gtest/gtest.h>

#include "TempFile.h"
#include "host/kernel/Kernel.h"
#include "writers/HpglWriter.h"
#include "writers/PclWriter.h"
#include "writers/Writers.h"

TextFixture::TextFixture(const std::u16string& content, const std::u16string& face, double height,
                         PointRecord position)
    : text(content) {
  object = MakeObject<TextObject>(kKindText);
  object.position = position;
  // Points into this fixture's own string, so the object is usable only while the fixture is
  // alive.
  object.text = text.data();
  object.height = height;
  object.pen = MakePen(kPenSolid);
  object.font.size = 92;
  object.font.logFont.lfWeight = 400;
  // Stops at 31 units: MakeObject zeroed the record, so the last of the 32 stays zero as the
  // terminator.
  for (size_t i = 0; i < face.size() && i < 31; ++i) object.font.logFont.lfFaceName[i] = face[i];
}

PclRun EmitPcl(const std::vector<const ObjectHeader*>& objects, int32_t formatCode, int32_t options,
               PointRecord origin) {
  TempPath path(".pcl");
  PclRun run;
  PclWriterContext context;
  EXPECT_EQ(OpenWriterOutput(&context.out, path.path().c_str()), 1);
  VecDrawing bounds;
  std::memset(&bounds, 0, sizeof(bounds));
  // The origin reaches the context through the lower corner of an otherwise zeroed drawing.
  bounds.boundsMin = origin;
  InitPclWriterContext(&context, &bounds, formatCode, options);
  // A failing object does not stop the run, so results[i] belongs to objects[i].
  for (const ObjectHeader* object : objects)
    run.results.push_back(WritePclObject(nullptr, object, &context));
  CloseWriterOutput(&context.out, 1);
  run.bytes = ReadWholeFile(path.path());
  return run;
}

HpglRun EmitHpgl(const std::vector<const ObjectHeader*>& objects, double scale,
                 PointRecord origin) {
  TempPath path(".plt");
  HpglRun run;
  HpglWriterContext context;
  EXPECT_EQ(OpenWriterOutput(&context.out, path.path().c_str()), 1);
  context.scale = scale;
  context.currentPen = context.currentLineType = context.currentFillType = -1;
  context.originX = origin.x;
  context.originY = origin.y;
  for (const ObjectHeader* object : objects)
    run.results.push_back(WriteHpglObject(nullptr, object, &context));
  CloseWriterOutput(&context.out, 1);
  run.bytes = ReadWholeFile(path.path());
  return run;
}

TestDrawing::TestDrawing(bool withFrame, PointRecord frameMin, PointRecord frameMax) {
  drawing_ = static_cast<VecDrawing*>(KernelAlloc(kVecDrawingSize));
  std::memset(drawing_, 0, kVecDrawingSize);
  VecInitDrawing(drawing_);
  if (withFrame) {
    // Corners run around the rectangle, by default (0,0), (2480,0), (2480,3507), (0,3507); the
    // close flag on the last one supplies the fourth edge.
    PointRecord corners[4] = {frameMin, Pt(frameMax.x, frameMin.y), frameMax,
                              Pt(frameMin.x, frameMax.y)};
    uint8_t types[4] = {kPathMoveTo, kPathLineTo, kPathLineTo, kPathLineTo | kPathCloseFigure};
    auto frame = MakeObject<PathObject>(kKindPath);
    frame.header.headerField = kHeaderFramePath;
    frame.points = corners;
    frame.count = 4;
    frame.types = types;
    frame.pen = MakePen(kPenNull);
    frame.brush = MakeBrush(kBrushHollow);
    Add(&frame.header);
  }
  // Add has already done this when there is a frame; an empty drawing gets its bounds here.
  UpdateBounds();
}

TestDrawing::~TestDrawing() {
  VecFreeDrawing(drawing_);
  KernelFree(drawing_);
}

void TestDrawing::Add(const ObjectHeader* object) {
  EXPECT_EQ(VecAddObject(drawing_, 0, object->kind, object, nullptr), 1);
  UpdateBounds();
}

void TestDrawing::UpdateBounds() { VecSetDrawingBounds(drawing_, nullptr, nullptr); }

std::string SavePcl(VecDrawing* drawing, int* result, int32_t formatCode, int32_t options) {
  TempPath path(".pcl");
  *result = WritePclJob(drawing, formatCode, path.path().c_str(), options);
  return ReadWholeFile(path.path());
}

std::string SaveHpgl(VecDrawing* drawing, int* result) {
  TempPath path(".plt");
  *result = WriteHpglFile(drawing, path.path().c_str());
  return ReadWholeFile(path.path());
}
