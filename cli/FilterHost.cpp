/*
 * Wraps the filter's info request for the command-line tool. A FilterPage holds the request
 * records; Identify opens the file, links the records together and calls fltInfo, after which
 * info, drawing and Bounds read what the filter left in them. Borrow puts a drawing from elsewhere
 * in the same slot, so those accessors work on it too. CountPages runs one request for page 1 and
 * copies out the FileInfo.
 */
#include "cli/FilterHost.h"

#include <cstring>

#include "cli/Messages.h"
#include "host/kernel/Kernel.h"
#include "host/records/Result.h"

// infoRequest is given the addresses of info and options, so the three live together in one heap
// block that doesn't move.
struct FilterPage::Records {
  FileInfo info;
  LoadOptions options;
  InfoRequest infoRequest;
};

void FillOptionsBlock(LoadOptionsBlock* block, const LoadSettings& settings) {
  std::memset(block, 0, sizeof(*block));
  block->blockSize = sizeof(LoadOptionsBlock);
  std::memcpy(block->penColors, settings.penColors, sizeof(block->penColors));
  // The block's flag has the opposite sense: fixedPens false gives 1, which lets plot files change
  // the colours.
  block->flag = settings.fixedPens ? 0 : 1;
}

LoadSettings DefaultLoadSettings() {
  return LoadSettings{{0xFFFFFF, 0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF,
                       0xFFFF00},
                      150, false};
}

FilterPage::FilterPage() : records_(std::make_unique<Records>()) {
  std::memset(records_.get(), 0, sizeof(Records));
}

FilterPage::~FilterPage() { fltFreeData(records_->options.cachedDrawing, 0); }

const FileInfo& FilterPage::info() const { return records_->info; }

VecDrawing* FilterPage::drawing() const {
  const CachedDrawing* cached = records_->options.cachedDrawing;
  return cached ? cached->drawing : nullptr;
}

int FilterPage::Identify(const char* path, int page, bool countPages,
                         const LoadSettings& settings, bool boxOnly) {
  page_ = page;
  const int file = KernelOpenFile(path, kOpenBinary, 0x100);
  if (file < 0) return kCannotOpen;
  Records& r = *records_;
  // Only info and infoRequest are cleared. options holds cachedDrawing, the pointer the destructor
  // releases, and wiping it would lose that drawing.
  std::memset(&r.info, 0, sizeof(r.info));
  std::memset(&r.infoRequest, 0, sizeof(r.infoRequest));
  r.options.optionFlags =
      (countPages ? kOptionCountAllPages : 0) | (boxOnly ? kOptionPageBoxOnly : 0);
  r.infoRequest.fileHandle = file;
  r.infoRequest.fileInfo = &r.info;
  r.infoRequest.loadOptions = &r.options;
  r.infoRequest.resolutionX = settings.resolution;
  r.infoRequest.resolutionY = settings.resolution;
  r.infoRequest.pageNumber = page;
  FillOptionsBlock(&r.infoRequest.optionsBlock, settings);
  const int result = fltInfo(&r.infoRequest);
  KernelCloseFile(file);
  return result;
}

int FilterPage::Borrow(int page, VecDrawing* drawing) {
  page_ = page;
  fltFreeData(records_->options.cachedDrawing, 0);
  // fltFreeData releases this record only: the drawing is not owned.
  auto* cached = static_cast<CachedDrawing*>(KernelAlloc(sizeof(CachedDrawing)));
  if (!cached) return kNoMemory;
  cached->drawing = drawing;
  cached->owned = 0;
  records_->options.cachedDrawing = cached;
  return 1;
}

// Without a drawing the outputs stay untouched; with an empty box they are written although the
// result is false. A box of zero width or height counts as empty.
bool FilterPage::Bounds(double* minX, double* minY, double* maxX, double* maxY) const {
  const VecDrawing* d = drawing();
  if (!d) return false;
  *minX = d->boundsMin.x;
  *minY = d->boundsMin.y;
  *maxX = d->boundsMax.x;
  *maxY = d->boundsMax.y;
  return *maxX > *minX && *maxY > *minY;
}

std::string FailureWords(const FilterPage& page, int result) {
  // The flag is tested before the result code, so its more specific reason wins.
  if (page.info().infoFlags & kInfoPostScriptJob) return "a PostScript job, not PCL";
  return ResultWords(result);
}

bool CountPages(const std::string& path, const LoadSettings& settings, FileInfo* info) {
  const std::string problem = InputProblem(path.c_str());
  if (!problem.empty()) {
    Complain(path, problem);
    return false;
  }
  FilterPage counter;
  // Box only is enough here, since just the FileInfo is kept and the drawing goes with counter.
  const int result = counter.Identify(path.c_str(), 1, true, settings, true);
  if (result != 1) {
    Complain(path, FailureWords(counter, result));
    return false;
  }
  *info = counter.info();
  return true;
}
