// Several drawings as one PCL job or one plot file, written page by page
// into a temporary file that is renamed when the document is complete.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "host/kernel/Kernel.h"
#include "writers/HpglWriter.h"
#include "writers/PclWriter.h"
#include "writers/Writers.h"

struct WriterDocument {
  std::string fileName, tempName;
  int32_t formatCode = 0, options = 0;
  bool plot = false;
  int pages = 0;
  int result = 1;  // the first failure sticks
  PclWriterContext pcl;
  HpglWriterContext hpgl;
  WriterOutput* out() { return plot ? &hpgl.out : &pcl.out; }
};

int BeginWriterDocument(const char* fileName, int32_t formatCode, int32_t options,
                        WriterDocument** document) {
  *document = nullptr;
  auto* doc = new (std::nothrow) WriterDocument;
  if (!doc) return kNoMemory;
  doc->fileName = fileName;
  doc->tempName = doc->fileName + ".partial-XXXXXX";
  doc->formatCode = formatCode;
  doc->options = options;
  doc->plot = formatCode == kFormatHpgl;
  doc->hpgl.textAsLabels = (options & kOptionTextAsText) != 0;
  const int made = mkstemp(doc->tempName.data());
  int result = made < 0 ? kCannotOpen : 1;
  if (made >= 0) {
    // The finished file gets the usual permissions, not mkstemp's 0600.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(made, 0666 & ~mask);
    close(made);
  }
  if (result == 1) result = OpenWriterOutput(doc->out(), doc->tempName.c_str());
  if (result != 1) {
    if (made >= 0) std::remove(doc->tempName.c_str());
    delete doc;
    return result;
  }
  *document = doc;
  return 1;
}

namespace {

int WritePlotPage(WriterDocument* doc, VecDrawing* drawing) {
  int result = doc->pages > 0 ? WriteFormatted(&doc->hpgl.out, "PG;") : 1;
  if (result == 1) result = WriteHpglPage(&doc->hpgl, drawing);
  return result;
}

int WriteJobPage(WriterDocument* doc, VecDrawing* drawing) {
  VecDrawing* copy = nullptr;
  int result = CopyForPclJob(drawing, &copy);
  if (result != 1) return result;
  // The paper from the bounds the page states (a loaded job's paper), not
  // from the copy's, which also take in what lies off the page.
  const VecDrawing* sized = drawing->boundsMax.x > drawing->boundsMin.x &&
                                    drawing->boundsMax.y > drawing->boundsMin.y
                                ? drawing
                                : copy;
  const PclPaper paper = PaperOfPage(sized->boundsMax.x - sized->boundsMin.x,
                                     sized->boundsMax.y - sized->boundsMin.y);
  const bool first = doc->pages == 0;
  result = first ? WritePjlHeader(&doc->pcl.out, paper)
                 : WriteBytes(&doc->pcl.out, kPclPageBreak, static_cast<int>(std::strlen(kPclPageBreak)));
  const int32_t format = doc->options & kOptionTextAsText ? kFormatPclKeepText : doc->formatCode;
  if (result == 1) result = WritePclPage(&doc->pcl, copy, paper, format, doc->options, first);
  ReleasePclCopy(copy);
  return result;
}

}  // namespace

int WriteDocumentPage(WriterDocument* doc, VecDrawing* drawing) {
  if (doc->result != 1) return doc->result;
  if (!drawing) {
    doc->result = kNoDrawing;
  } else {
    doc->result = doc->plot ? WritePlotPage(doc, drawing) : WriteJobPage(doc, drawing);
    ++doc->pages;
  }
  // A failure that the output had already noted (a full disk) counts too.
  if (doc->result == 1 && doc->out()->result != 1) doc->result = doc->out()->result;
  return doc->result;
}

int EndWriterDocument(WriterDocument* doc, bool keep) {
  int result = doc->result;
  if (result == 1 && doc->pages == 0) result = kNoDrawing;
  if (result == 1 && keep && !doc->plot)
    result = WriteBytes(&doc->pcl.out, kPjlEndOfJob, static_cast<int>(std::strlen(kPjlEndOfJob)));
  result = CloseWriterOutput(doc->out(), result);
  if (keep && result == 1 && std::rename(doc->tempName.c_str(), doc->fileName.c_str()) != 0)
    result = kCannotOpen;
  if (!keep || result != 1) std::remove(doc->tempName.c_str());
  delete doc;
  return keep ? result : 1;
}
