#include "cli/ConvertDocument.h"

#include <vector>

#include "cli/Messages.h"
#include "cli/OutputFiles.h"
#include "cli/Progress.h"
#include "filter/pclfilter.h"

namespace {

constexpr int32_t kSaveBezierCurves = 0x800000;

struct DocumentWalk {
  const std::string* input;
  const std::vector<int>* pages;
  SaveDocument* document;
  Progress* progress;
  size_t next = 0;  // index of the next selected page
  int result = 1;   // the document's failure
};

int32_t PCLF_STDCALL SaveWalkedPage(int32_t number, VecDrawing* drawing, void* userData) {
  auto* walk = static_cast<DocumentWalk*>(userData);
  if (walk->next >= walk->pages->size()) return 0;
  if (number != (*walk->pages)[walk->next]) return 1;
  walk->progress->Show(*walk->input, number, static_cast<int>(walk->next));
  ++walk->next;
  walk->result = fltSavePage(walk->document, drawing);
  if (walk->result != 1) return walk->result < 0 ? walk->result : -1;
  return walk->next < walk->pages->size() ? 1 : 0;
}

}  // namespace

bool WritesOneDocument(const PageJobOptions& options) {
  if (options.kind != OutputKind::kPcl && options.kind != OutputKind::kHpgl) return false;
  bool hasField = false;
  std::string error;
  return CheckOutputPattern(options.output, &hasField, &error) && !hasField;
}

int RunDocumentJob(const std::string& input, const PageJobOptions& options) {
  FileInfo info;
  if (!CountPages(input, options.settings, &info)) return kExitFailed;
  std::string error;
  const std::vector<int> pages = ResolvePages(options.selection, info.pageCount, &error);
  int status = kExitOk;
  if (!error.empty()) {
    Complain(input, error);
    status = kExitFailed;
  }
  if (pages.empty()) return kExitFailed;

  const std::string& name = options.output;
  OutputFiles outputs(options.force);
  std::string temp;
  if (!outputs.Begin(name, &temp, &error)) {
    Complain(name, error);
    return kExitFailed;
  }
  int code = kFormatHpgl;
  if (options.kind == OutputKind::kPcl) code = options.keepText ? kFormatPclKeepText : kFormatPcl;
  int32_t saveOptions = options.bezier ? kSaveBezierCurves : 0;
  if (options.keepText) saveOptions |= PCLF_SAVE_TEXT_AS_TEXT;
  SaveDocument* document = nullptr;
  int result = fltSaveBegin(temp.c_str(), code, saveOptions, &document);
  if (result != 1) {
    outputs.Abandon(temp);
    Complain(name, ResultWords(result));
    return kExitFailed;
  }

  Progress progress(options.quiet, static_cast<int>(pages.size()));
  DocumentWalk walk{&input, &pages, document, &progress};
  LoadOptionsBlock block;
  FillOptionsBlock(&block, options.settings);
  result = fltWalkPages(input.c_str(), pages[0], &block, SaveWalkedPage, &walk);
  progress.Clear();
  bool complete = result == 1 && walk.result == 1 && walk.next == pages.size();
  if (walk.result != 1) {
    Complain(name, ResultWords(walk.result));
  } else if (result != 1) {
    Complain(input, ResultWords(result));
  } else if (walk.next < pages.size()) {
    Complain(input, "the file ended before page " + std::to_string(pages[walk.next]));
  }
  result = fltSaveEnd(document, complete ? 1 : 0);
  if (complete && result != 1) {
    Complain(name, ResultWords(result));
    complete = false;
  }
  if (!complete) {
    outputs.Abandon(temp);
    return kExitFailed;
  }
  if (!outputs.Commit(temp, name, &error)) {
    Complain(name, error);
    return kExitFailed;
  }
  return status;
}
