// The frame of a PCL job: drawing copy, output, fixed texts, enumeration.
#include <algorithm>
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"
#include "writers/PclWriter.h"
#include "writers/Writers.h"

const char kPjlHeader[] =
    "\x1b%-12345X@PJL JOB NAME=\"Vostrel - PCL writer\"\r\n"
    "@PJL SET RET=ON\r\n"
    "@PJL SET DUPLEX=OFF\r\n"
    "@PJL SET ECONOMODE=OFF\r\n"
    "@PJL SET OUTBIN=UPPER\r\n"
    "@PJL SET FINISH=NONE\r\n"
    "@PJL SET PAGEPROTECT=AUTO\r\n"
    "@PJL SET PAPER=A4\r\n"
    "@PJL SET HOLD=OFF\r\n"
    "@PJL SET RESOLUTION=300\r\n"
    "@PJL ENTER LANGUAGE=PCL";  // the set-up's first bytes end this line

// Reset; 300 units and dpi; portrait A4 with no top margin; a picture frame
// of the whole A4 page anchored at (0, 0); then HP-GL/2 with one user unit
// per dot, y up from the bottom of the frame.
const char kPclSetUpFormat[] =
    "\r\n\x1b"
    "E\x1b&u300D\x1b*t300R\x1b&l0O\x1b&l7H\x1b&l0E\x1b*p11x14Y\x1b*pR\x1b&a0P"
    "\x1b*p0x0Y\x1b*c0T\x1b%%A\x1b&l0O\x1b&l26A\x1b*p0x0Y\x1b*c5954x8417y0T\x1b%%1B\x1b%%B"
    "INWUAC14,4SP1PW0TD1IWSC%d,%d,%d,%d,0RO0";

const char kPjlEndOfJob[] = "\x1b%0A\x1b%-12345X@PJL EOJ NAME=\"Vostrel - PCL writer\"\x1b%-12345X";

namespace {

// The fixed SC range: an A4 page of 2480 x 3507 dots.
constexpr int kPageWidthDots = 2480;
constexpr int kPageHeightDots = 3507;

// The library computes the objects' extent for null corners. A drawing that
// states its bounds (a loaded page: origin at the page's corner) keeps them,
// widened to take in every object, so that its content keeps its place on
// the page instead of moving to the page's lower left corner.
void SetJobBounds(VecDrawing* copy) {
  const PointRecord statedMin = copy->boundsMin, statedMax = copy->boundsMax;
  VecSetDrawingBounds(copy, nullptr, nullptr);
  if (!(statedMax.x > statedMin.x && statedMax.y > statedMin.y)) return;
  PointRecord minimum = copy->boundsMin, maximum = copy->boundsMax;
  minimum.x = std::min(minimum.x, statedMin.x);
  minimum.y = std::min(minimum.y, statedMin.y);
  maximum.x = std::max(maximum.x, statedMax.x);
  maximum.y = std::max(maximum.y, statedMax.y);
  VecSetDrawingBounds(copy, &minimum, &maximum);
}

void ReleaseCopy(VecDrawing* copy) {
  VecFreeDrawing(copy);
  KernelFree(copy);
}

int WriteJobBody(PclWriterContext* context, VecDrawing* copy) {
  int result = WriteBytes(&context->out, kPjlHeader, sizeof(kPjlHeader) - 1);
  if (result == 1)
    result = WriteFormatted(&context->out, kPclSetUpFormat, 0, kPageWidthDots, 0, kPageHeightDots);
  if (result == 1) result = VecEnumObjects(copy, WritePclObject, context, 0);
  if (result == 1) result = WriteBytes(&context->out, kPjlEndOfJob, sizeof(kPjlEndOfJob) - 1);
  return result;
}

}  // namespace

void InitPclWriterContext(PclWriterContext* context, const VecDrawing* drawing, int32_t formatCode,
                          int32_t options) {
  context->scaleX = 1.0;
  context->scaleY = 1.0;
  context->currentLineType = -1;
  context->currentFillType = -1;
  context->originX = drawing->boundsMin.x;
  context->originY = drawing->boundsMin.y;
  context->keepText = formatCode == kFormatPclKeepText ? 1 : 0;
  context->saveOptions = options;
}

int WritePclJob(VecDrawing* drawing, int32_t formatCode, const char* fileName, int32_t options) {
  // The bounds are recomputed on a copy, so that the caller's drawing stays
  // as it was.
  auto* copy = static_cast<VecDrawing*>(KernelAlloc(kVecDrawingSize));
  if (!copy) return kWriterNoMemory;
  std::memset(copy, 0, kVecDrawingSize);
  int result = VecInitDrawing(copy);
  if (result == 1) result = VecCopyDrawing(copy, drawing, 0);
  if (result != 1) {
    ReleaseCopy(copy);
    return result;
  }
  SetJobBounds(copy);

  PclWriterContext context;
  result = OpenWriterOutput(&context.out, fileName);
  if (result != 1) {
    ReleaseCopy(copy);
    return result;
  }
  InitPclWriterContext(&context, copy, formatCode, options);
  result = CloseWriterOutput(&context.out, WriteJobBody(&context, copy));
  ReleaseCopy(copy);
  return result;
}
