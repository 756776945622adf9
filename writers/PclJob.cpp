// The frame of a PCL job: drawing copy, output, fixed texts, paper, pages.
#include <algorithm>
#include <cmath>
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

// Reset; 300 units and dpi; the orientation; no top margin; the paper; a
// picture frame of the whole paper anchored at (0, 0); then HP-GL/2 with one
// user unit per dot, y up from the bottom of the frame.
const char kPclSetUpFormat[] =
    "\r\n\x1b"
    "E\x1b&u300D\x1b*t300R\x1b&l%dO\x1b&l7H\x1b&l0E\x1b*p11x14Y\x1b*pR\x1b&a0P"
    "\x1b*p0x0Y\x1b*c0T\x1b%%A\x1b&l%dO\x1b&l%dA\x1b*p0x0Y\x1b*c%dx%dy0T\x1b%%1B\x1b%%B"
    "INWUAC14,4SP1PW0TD1IWSC%d,%d,%d,%d,0RO0";

const char kPjlEndOfJob[] = "\x1b%0A\x1b%-12345X@PJL EOJ NAME=\"Vostrel - PCL writer\"\x1b%-12345X";

// A form feed followed by an escape is a page break even for an empty page.
const char kPclPageBreak[] = "\x1b%0A\x0c";

const PclPaper kPclA4Paper = {26, "A4", 0, 2480, 3507, 5954, 8417};

namespace {

// Portrait sizes in dots; the frames are the sizes in decipoints.
const PclPaper kPapers[] = {
    {1, "EXECUTIVE", 0, 2175, 3150, 5220, 7560}, {2, "LETTER", 0, 2550, 3300, 6120, 7920},
    {3, "LEGAL", 0, 2550, 4200, 6120, 10080},    {6, "LEDGER", 0, 3300, 5100, 7920, 12240},
    kPclA4Paper,                                 {27, "A3", 0, 3507, 4960, 8417, 11904},
    {80, "MONARCH", 0, 1162, 2250, 2789, 5400},  {81, "COM10", 0, 1237, 2850, 2969, 6840},
    {90, "DL", 0, 1299, 2598, 3118, 6235},       {91, "C5", 0, 1913, 2704, 4591, 6490},
    {100, "B5", 0, 2078, 2952, 4987, 7085},
};

// A page within a hundredth of a paper's sides is that paper.
bool Near(double side, int32_t paperSide) { return std::fabs(side - paperSide) <= paperSide * 0.01; }

PclPaper Landscape(PclPaper paper) {
  std::swap(paper.width, paper.height);
  std::swap(paper.frameWidth, paper.frameHeight);
  paper.orientation = 1;
  return paper;
}

// A drawing that states its bounds (a loaded page: its paper) keeps them:
// what lies past the paper's edge stays there, clipped as on the printer,
// and the page keeps its size. Otherwise the objects' extent is the page.
void SetJobBounds(VecDrawing* copy) {
  const PointRecord statedMin = copy->boundsMin, statedMax = copy->boundsMax;
  if (statedMax.x > statedMin.x && statedMax.y > statedMin.y) return;
  VecSetDrawingBounds(copy, nullptr, nullptr);
}

}  // namespace

PclPaper PaperOfPage(double width, double height) {
  for (const PclPaper& paper : kPapers) {
    if (Near(width, paper.width) && Near(height, paper.height)) return paper;
    if (Near(width, paper.height) && Near(height, paper.width)) return Landscape(paper);
  }
  if (width <= kPclA4Paper.width && height <= kPclA4Paper.height) return kPclA4Paper;
  const PclPaper* best = nullptr;
  bool turned = false;
  for (const PclPaper& paper : kPapers) {
    const double area = double(paper.width) * paper.height;
    if (best && area >= double(best->width) * best->height) continue;
    // The page's own orientation first.
    const bool upright = width <= paper.width && height <= paper.height;
    const bool sideways = width <= paper.height && height <= paper.width;
    if (!upright && !sideways) continue;
    best = &paper;
    turned = width > height ? sideways : !upright;
  }
  if (!best) return kPclA4Paper;
  return turned ? Landscape(*best) : *best;
}

void ReleasePclCopy(VecDrawing* copy) {
  if (!copy) return;
  VecFreeDrawing(copy);
  KernelFree(copy);
}

int CopyForPclJob(VecDrawing* drawing, VecDrawing** copy) {
  // The bounds are recomputed on a copy, so that the caller's drawing stays
  // as it was.
  *copy = static_cast<VecDrawing*>(KernelAlloc(kVecDrawingSize));
  if (!*copy) return kNoMemory;
  std::memset(*copy, 0, kVecDrawingSize);
  int result = VecInitDrawing(*copy);
  if (result == 1) result = VecCopyDrawing(*copy, drawing, 0);
  if (result != 1) {
    ReleasePclCopy(*copy);
    *copy = nullptr;
    return result;
  }
  SetJobBounds(*copy);
  return 1;
}

void InitPclWriterContext(PclWriterContext* context, const VecDrawing* drawing, int32_t formatCode,
                          int32_t options) {
  context->scaleX = 1.0;
  context->scaleY = 1.0;
  context->pageHeight = kPclA4Paper.height;
  context->currentLineType = -1;
  context->currentFillType = -1;
  context->lineStyle = WrittenLineStyle{};
  context->penColour = 0;
  context->originX = drawing->boundsMin.x;
  context->originY = drawing->boundsMin.y;
  context->keepText = formatCode == kFormatPclKeepText ? 1 : 0;
  context->saveOptions = options;
}

int WritePjlHeader(WriterOutput* out, const PclPaper& paper) {
  const char* name = std::strstr(kPjlHeader, "PAPER=") + 6;
  int result = WriteBytes(out, kPjlHeader, static_cast<int>(name - kPjlHeader));
  if (result == 1) result = WriteBytes(out, paper.pjlName, static_cast<int>(std::strlen(paper.pjlName)));
  const char* rest = std::strchr(name, '\r');
  if (result == 1) result = WriteBytes(out, rest, static_cast<int>(std::strlen(rest)));
  return result;
}

int WritePclPage(PclWriterContext* context, VecDrawing* copy, const PclPaper& paper,
                 int32_t formatCode, int32_t options, bool first) {
  InitPclWriterContext(context, copy, formatCode, options);
  context->pageHeight = paper.height;
  // The first page's set-up starts by ending the PJL header's last line.
  int result = WriteFormatted(&context->out, first ? kPclSetUpFormat : kPclSetUpFormat + 2,
                              paper.orientation, paper.orientation, paper.code, paper.frameWidth,
                              paper.frameHeight, 0, paper.width, 0, paper.height);
  if (result == 1) result = VecEnumObjects(copy, WritePclObject, context, 0);
  return result;
}

int WritePclJob(VecDrawing* drawing, int32_t formatCode, const char* fileName, int32_t options) {
  VecDrawing* copy = nullptr;
  int result = CopyForPclJob(drawing, &copy);
  if (result != 1) return result;
  PclWriterContext context;
  result = OpenWriterOutput(&context.out, fileName);
  if (result != 1) {
    ReleasePclCopy(copy);
    return result;
  }
  result = WritePjlHeader(&context.out, kPclA4Paper);
  if (result == 1) result = WritePclPage(&context, copy, kPclA4Paper, formatCode, options, true);
  if (result == 1) result = WriteBytes(&context.out, kPjlEndOfJob, sizeof(kPjlEndOfJob) - 1);
  result = CloseWriterOutput(&context.out, result);
  ReleasePclCopy(copy);
  return result;
}
