/*
 * Converts the selected pages of one input in a single forward walk. RunDocumentJob counts the
 * pages, resolves the selection and starts fltWalkPages, which calls SaveWalkedPage with each
 * finished drawing; a DocumentWalk passed through the user pointer carries the position and the
 * outcome. Without a page-number field one DocumentFile stays open for the whole walk, otherwise
 * each page begins and ends its own. Output goes to a temporary file that takes the final name
 * only when its document ended well.
 */
#include "cli/ConvertDocument.h"

#include <vector>

#include "cli/Messages.h"
#include "cli/OutputFiles.h"
#include "cli/Progress.h"
#include "filter/pclfilter.h"

namespace {

constexpr int32_t kSaveBezierCurves = 0x800000;

// An output file being written through the filter: its temporary file and
// the document in it.
class DocumentFile {
 public:
  DocumentFile(OutputFiles* outputs, std::string name) : outputs_(outputs), name_(std::move(name)) {}

  // After false nothing is left open and the reason has been reported, so neither Page nor End may
  // follow.
  bool Begin(int32_t formatCode, int32_t saveOptions) {
    std::string error = outputs_->Refusal(name_);
    if (error.empty() && !outputs_->Begin(name_, &temp_, &error)) temp_.clear();
    if (!error.empty()) {
      Complain(name_, error);
      return false;
    }
    const int result = fltSaveBegin(temp_.c_str(), formatCode, saveOptions, &document_);
    if (result != 1) {
      outputs_->Abandon(temp_);
      Complain(name_, ResultWords(result));
      return false;
    }
    return true;
  }

  // The page's failure (reported), which also ends the document.
  int Page(VecDrawing* drawing) {
    const int result = fltSavePage(document_, drawing);
    if (result != 1) Complain(name_, ResultWords(result));
    return result;
  }

  // Puts the file in place when `keep` and all went well; else removes it.
  bool End(bool keep) {
    // The document is ended in both cases, and before its temporary file is dropped or moved into
    // place.
    const int result = fltSaveEnd(document_, keep ? 1 : 0);
    document_ = nullptr;
    std::string error;
    // Without `keep` the cause was already reported by whoever decided to discard the file, so a
    // second message is left out.
    if (keep && result != 1) Complain(name_, ResultWords(result));
    if (!keep || result != 1) {
      outputs_->Abandon(temp_);
      return false;
    }
    if (!outputs_->Commit(temp_, name_, &error)) {
      Complain(name_, error);
      return false;
    }
    return true;
  }

 private:
  OutputFiles* outputs_;
  std::string name_, temp_;
  SaveDocument* document_ = nullptr;
};

// The pointers borrow locals of RunDocumentJob, which outlive the walk.
struct DocumentWalk {
  const std::string* input;
  const std::vector<int>* pages;
  const std::string* pattern;
  int32_t formatCode, saveOptions;
  OutputFiles* outputs;
  DocumentFile* whole;  // the one file of all pages, or null: a file a page
  Progress* progress;
  size_t next = 0;      // index of the next selected page
  bool failed = false;
};

// Returns 1 to go on, 0 to stop and a negative value to fail. For pages 2 and 5 the walk saves 2,
// passes over 3 and 4, saves 5 and stops. The list must be in ascending order, as the walk doesn't
// come back to an earlier page.
int32_t PCLF_STDCALL SaveWalkedPage(int32_t number, VecDrawing* drawing, void* userData) {
  auto* walk = static_cast<DocumentWalk*>(userData);
  if (walk->next >= walk->pages->size()) return 0;
  if (number != (*walk->pages)[walk->next]) return 1;
  walk->progress->Show(*walk->input, number, static_cast<int>(walk->next));
  ++walk->next;
  const bool more = walk->next < walk->pages->size();
  if (walk->whole) {
    const int result = walk->whole->Page(drawing);
    if (result == 1) return more ? 1 : 0;
    walk->failed = true;
    // A failure of 0 or above becomes -1, because the walk would take it for an ordinary stop or
    // for leave to go on.
    return result < 0 ? result : -1;
  }
  DocumentFile file(walk->outputs, ExpandOutputPattern(*walk->pattern, number));
  // A failed Begin skips the rest. Otherwise the page is saved first, as End's argument, and its
  // result decides whether the file is kept.
  const bool written =
      file.Begin(walk->formatCode, walk->saveOptions) && file.End(file.Page(drawing) == 1);
  // With a file per page, one failure doesn't stop the walk: later pages are still written, and
  // only the exit status shows it.
  if (!written) walk->failed = true;
  return more ? 1 : 0;
}

}  // namespace

bool WritesDocuments(const PageJobOptions& options) {
  return options.kind == OutputKind::kPcl || options.kind == OutputKind::kHpgl;
}

int RunDocumentJob(const std::string& input, const PageJobOptions& options) {
  FileInfo info;
  if (!CountPages(input, options.settings, &info)) return kExitFailed;
  std::string error;
  const std::vector<int> pages = ResolvePages(options.selection, info.pageCount, &error);
  int status = kExitOk;
  // A selection that is only partly valid still converts the pages that exist, but the command
  // ends with kExitFailed.
  if (!error.empty()) {
    Complain(input, error);
    status = kExitFailed;
  }
  if (pages.empty()) return kExitFailed;

  int32_t code = kFormatHpgl;
  if (options.kind == OutputKind::kPcl) code = options.keepText ? kFormatPclKeepText : kFormatPcl;
  int32_t saveOptions = options.bezier ? kSaveBezierCurves : 0;
  if (options.keepText) saveOptions |= PCLF_SAVE_TEXT_AS_TEXT;
  bool hasField = false;
  CheckOutputPattern(options.output, &hasField, &error);
  OutputFiles outputs(options.force);
  DocumentFile whole(&outputs, options.output);
  // With a page-number field `whole` is never begun, so it must not be ended either.
  if (!hasField && !whole.Begin(code, saveOptions)) return kExitFailed;

  Progress progress(options.quiet, static_cast<int>(pages.size()));
  DocumentWalk walk{&input,  &pages, &options.output,           code, saveOptions,
                    &outputs, hasField ? nullptr : &whole, &progress};
  LoadOptionsBlock block;
  FillOptionsBlock(&block, options.settings);
  // Starting at the first selected page spares the callback the ones before it.
  const int result = fltWalkPages(input.c_str(), pages[0], &block, SaveWalkedPage, &walk);
  progress.Clear();
  // A failed save also ends the walk with a bad result; it has been reported by then, so only the
  // walk's own failures are reported here.
  if (result != 1 && !walk.failed) Complain(input, ResultWords(result));
  if (result == 1 && walk.next < pages.size())
    Complain(input, "the file ended before page " + std::to_string(pages[walk.next]));
  // The single file is kept only when every selected page is in it; one missing page discards the
  // whole document.
  const bool complete = result == 1 && !walk.failed && walk.next == pages.size();
  if (!hasField && !whole.End(complete)) return kExitFailed;
  return complete ? status : kExitFailed;
}
