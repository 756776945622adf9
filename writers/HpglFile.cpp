// The frame of a plain HP-GL/2 plot file.
#include "host/vector/Vector.h"
#include "writers/HpglWriter.h"
#include "writers/Writers.h"

namespace {

constexpr double kShortSidePlotterUnits = 8636;  // 8.5 inches at 1016 per inch

}  // namespace

double HpglScaleOfBounds(const PointRecord& minimum, const PointRecord& maximum) {
  const double width = maximum.x - minimum.x;
  const double height = maximum.y - minimum.y;
  if (!(width > 0) || !(height > 0)) return 0;
  return kShortSidePlotterUnits / (width < height ? width : height);
}

int WriteHpglPage(HpglWriterContext* context, VecDrawing* drawing) {
  // The bounds as the drawing holds them: this writer works on the drawing
  // itself and changes none of its records.
  context->scale = HpglScaleOfBounds(drawing->boundsMin, drawing->boundsMax);
  context->currentPen = -1;
  context->pen1Colour = 0;
  context->currentLineType = -1;
  context->currentFillType = -1;
  context->lineStyle = WrittenLineStyle{};
  context->originX = drawing->boundsMin.x;
  context->originY = drawing->boundsMin.y;
  context->labelFont[0] = 0;
  context->labelSize[0] = 0;
  context->labelOrigin = 1;
  context->labelDirection = 0;
  const int result = WriteFormatted(&context->out, "IN;PU;PA;");
  return result == 1 ? VecEnumObjects(drawing, WriteHpglObject, context, 0) : result;
}

int WriteHpglFile(VecDrawing* drawing, const char* fileName) {
  HpglWriterContext context;
  const int result = OpenWriterOutput(&context.out, fileName);
  if (result != 1) return result;
  return CloseWriterOutput(&context.out, WriteHpglPage(&context, drawing));
}
