#include "cli/PageJob.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "cli/ImageWriter.h"
#include "cli/MallocTuning.h"
#include "cli/Messages.h"
#include "cli/OutputFiles.h"
#include "cli/PagePool.h"
#include "cli/Progress.h"
#include "cli/RgbImage.h"
#include "host/kernel/Numbers.h"
#include "host/vector/Vector.h"

namespace {

// Cairo's limit per side, and a bound on the size of one page.
constexpr int kMaxSide = 32767;
constexpr double kMaxPixels = 150e6;

// Extent in drawing units; false for an empty drawing.
bool Span(const VecDrawing& drawing, double* spanX, double* spanY) {
  *spanX = drawing.boundsMax.x - drawing.boundsMin.x;
  *spanY = drawing.boundsMax.y - drawing.boundsMin.y;
  return *spanX > 0 && *spanY > 0 && std::isfinite(*spanX) && std::isfinite(*spanY);
}

bool Span(const FilterPage& page, double* spanX, double* spanY) {
  return page.drawing() && Span(*page.drawing(), spanX, spanY);
}

// Page size in points for PDF and SVG: the drawing's size, scaled down to
// the largest page a PDF may have (200 inches) and at least one point.
void VectorPageSize(double spanX, double spanY, double* width, double* height) {
  constexpr double kLargest = 14400;
  *width = spanX * 72.0 / 300.0;
  *height = spanY * 72.0 / 300.0;
  const double largest = std::fmax(*width, *height);
  if (largest > kLargest) {
    *width *= kLargest / largest;
    *height *= kLargest / largest;
  }
  *width = std::fmin(std::fmax(*width, 1.0), kLargest);
  *height = std::fmin(std::fmax(*height, 1.0), kLargest);
}

// The pixel size of a page at the options' resolution or box; "" or why it
// cannot be rendered.
std::string PixelSize(VecDrawing* drawing, const PageJobOptions& options, int* width,
                      int* height) {
  double spanX, spanY;
  if (!Span(*drawing, &spanX, &spanY)) return "the page is empty";
  // The hints go through the same fitting that fltInfo applies to its hints.
  RasterSize(options, spanX, spanY, width, height);
  const int sized = VecGetRenderSize(drawing, 0, width, height);
  if (sized != 1) return ResultWords(sized);
  if (*width > kMaxSide || *height > kMaxSide || double(*width) * *height > kMaxPixels) {
    return "render size " + std::to_string(*width) + "x" + std::to_string(*height) +
           " is too large (at most 32767 per side and 150 megapixels): lower -r";
  }
  return "";
}

// Thread-safe: runs on the workers, each on a drawing of its own.
std::string RenderRaster(VecDrawing* drawing, const PageJobOptions& options,
                         const std::string& file) {
  int width, height;
  const std::string error = PixelSize(drawing, options, &width, &height);
  if (!error.empty()) return error;
  VecSetAntialias(drawing, options.antialias ? 1 : 0);
  ImageFormat format = ImageFormat::kPng;
  if (options.kind == OutputKind::kPpm) format = ImageFormat::kPpm;
  if (options.kind == OutputKind::kPgm) format = ImageFormat::kPgm;
  if (options.kind == OutputKind::kPbm) format = ImageFormat::kPbm;
  return PaintImageFile(drawing, width, height, format, file.c_str());
}

}  // namespace

std::string RenderPage(FilterPage* page, const PageJobOptions& options, RgbImage* image) {
  if (!page->drawing()) return "the page is empty";
  int width, height;
  const std::string error = PixelSize(page->drawing(), options, &width, &height);
  if (!error.empty()) return error;
  if (!image->Create(width, height)) return "out of memory for a " + std::to_string(width) + "x" +
                                             std::to_string(height) + " image";
  VecSetAntialias(page->drawing(), options.antialias ? 1 : 0);
  const int result = PaintRgbImage(page->drawing(), image);
  return result == 1 ? "" : ResultWords(result);
}

// Opens a PDF or SVG document sized for the page and paints the page into it.
std::string PaintVectorPage(FilterPage* page, const PageJobOptions& options,
                            VecVectorDocument** document, const std::string& file) {
  double spanX, spanY;
  if (!Span(*page, &spanX, &spanY)) return "the page is empty";
  double width, height;
  VectorPageSize(spanX, spanY, &width, &height);
  VecSetAntialias(page->drawing(), options.antialias ? 1 : 0);
  if (!*document) {
    *document = VecOpenVectorDocument(file.c_str(), options.kind == OutputKind::kSvg ? 1 : 0,
                                      width, height);
    if (!*document) return "cannot create the document";
  }
  const int result = VecPaintToVectorPage(*document, page->drawing(), width, height);
  return result == 1 ? "" : ResultWords(result);
}

std::string CloseVectorDocument(VecVectorDocument* document) {
  return VecCloseVectorDocument(document) == 1 ? "" : "cannot write the document";
}

std::string WritePage(FilterPage* page, const PageJobOptions& options, const std::string& file) {
  if (IsRaster(options.kind)) {
    if (!page->drawing()) return "the page is empty";
    return RenderRaster(page->drawing(), options, file);
  }
  VecVectorDocument* document = nullptr;
  std::string error = PaintVectorPage(page, options, &document, file);
  if (document) {
    const std::string closed = CloseVectorDocument(document);
    if (error.empty()) error = closed;
  }
  return error;
}

namespace {

// One page into its own file, through a temporary name.
bool WriteOnePage(FilterPage* page, const PageJobOptions& options, const std::string& name,
                  OutputFiles* outputs) {
  std::string temp, error;
  if (!outputs->Begin(name, &temp, &error)) {
    Complain(name, error);
    return false;
  }
  error = WritePage(page, options, temp);
  if (!error.empty()) {
    outputs->Abandon(temp);
    Complain(name, error);
    return false;
  }
  if (!outputs->Commit(temp, name, &error)) {
    Complain(name, error);
    return false;
  }
  return true;
}

}  // namespace

int TakePageJobOption(Args* args, PageJobOptions* options, std::string* error) {
  std::string value;
  long number = 0;
  const auto bad = [&](const std::string& reason) {
    if (error->empty()) *error = reason;
    return -1;
  };
  if (args->Flag(nullptr, "--no-antialias")) {
    options->antialias = false;
  } else if (args->Flag("-q", "--quiet")) {
    options->quiet = true;
  } else if (args->Flag(nullptr, "--fixed-pens")) {
    options->settings.fixedPens = true;
  } else if (args->Flag(nullptr, "--force")) {
    options->force = true;
  } else if (args->Flag(nullptr, "--keep-text")) {
    options->keepText = true;
  } else if (args->Flag(nullptr, "--bezier")) {
    options->bezier = true;
  } else if (args->Value("-r", "--resolution", &value, error)) {
    if (!error->empty() || !ParseReal(value, 1, 4800, &options->resolution)) {
      return bad("bad resolution \"" + value + "\" (dots per inch, 1 to 4800)");
    }
  } else if (args->Value("-j", "--jobs", &value, error)) {
    if (!error->empty() || !ParseInteger(value, 1, 64, &number)) {
      return bad("bad thread count \"" + value + "\" (1 to 64)");
    }
    options->threads = static_cast<int>(number);
  } else if (args->Value("-f", "--first-page", &value, error)) {
    if (!error->empty() || !ParseInteger(value, 1, 999999, &number)) {
      return bad("bad first page \"" + value + "\"");
    }
    options->selection.first = static_cast<int>(number);
  } else if (args->Value("-l", "--last-page", &value, error)) {
    if (!error->empty() || !ParseInteger(value, 1, 999999, &number)) {
      return bad("bad last page \"" + value + "\"");
    }
    options->selection.last = static_cast<int>(number);
  } else if (args->Value(nullptr, "--pages", &value, error)) {
    if (!error->empty() || !ParsePageList(value, &options->selection.ranges, error)) return -1;
  } else if (args->Value(nullptr, "--size", &value, error)) {
    if (!error->empty() || !ParseSize(value, &options->boxWidth, &options->boxHeight)) {
      return bad("bad size \"" + value + "\" (pixels as WxH, Wx or xH)");
    }
  } else if (args->Value("-o", "--output", &value, error)) {
    if (!error->empty()) return -1;
    options->output = value;
  } else if (args->Value(nullptr, "--format", &value, error)) {
    if (!error->empty()) return -1;
    options->kind = KindFromWord(value);
    if (options->kind == OutputKind::kUnknown) {
      return bad("unknown format \"" + value + "\" (png, ppm, pgm, pbm, pdf, svg" +
                 (options->convert ? ", pcl, hpgl)" : ")"));
    }
  } else if (args->Value(nullptr, "--pen-colors", &value, error)) {
    if (!error->empty() || !ParsePenColors(value, options->settings.penColors, error)) return -1;
  } else {
    return 0;
  }
  return 1;
}

std::string SettleOptions(PageJobOptions* options) {
  const PageSelection& s = options->selection;
  if (s.first && s.last && s.first > s.last) {
    return "first page " + std::to_string(s.first) + " is after last page " + std::to_string(s.last);
  }
  if (options->kind == OutputKind::kUnknown && !options->output.empty()) {
    options->kind = KindFromName(options->output);
    if (options->kind == OutputKind::kUnknown) {
      return "cannot tell the output format from \"" + options->output +
             "\": name it .png, .ppm, .pgm, .pbm, .pdf" +
             (options->convert ? ", .svg, .pcl, .plt, .hpgl or .hgl" : " or .svg") +
             ", or give --format";
    }
  }
  if (options->kind == OutputKind::kUnknown) options->kind = OutputKind::kPng;
  if (options->threads == 0) options->threads = DefaultThreadCount();
  options->settings.resolution = RoundToInt32(options->resolution);
  bool hasField = false;
  std::string error;
  if (!CheckOutputPattern(options->output, &hasField, &error)) return error;
  return "";
}

void RasterSize(const PageJobOptions& options, double spanX, double spanY, int* width, int* height) {
  double scale = options.resolution / 300.0;
  if (options.boxWidth > 0 || options.boxHeight > 0) {
    const double sx = options.boxWidth > 0 ? options.boxWidth / spanX : 1e300;
    const double sy = options.boxHeight > 0 ? options.boxHeight / spanY : 1e300;
    scale = sx < sy ? sx : sy;
  }
  *width = RoundToInt32(spanX * scale);
  *height = RoundToInt32(spanY * scale);
  if (*width < 1) *width = 1;
  if (*height < 1) *height = 1;
}

namespace {

// The memory the process may have in use, whatever the page count and the
// number of workers: a page of a 600-dpi raster job takes several megabytes,
// and painting it as many again.
constexpr size_t kMemoryBudget = 72u << 20;

size_t ResidentBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long size = 0, resident = 0;
  if (statm) {
    if (std::fscanf(statm, "%lu %lu", &size, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

struct FreeDrawing {
  void operator()(VecDrawing* drawing) const {
    VecFreeDrawing(drawing);
    delete drawing;
  }
};
using OwnedDrawing = std::unique_ptr<VecDrawing, FreeDrawing>;

// Writes the selected pages of one input as they come, from fltInfo one at
// a time or from a walk over the whole file. Pixel pages are painted and
// encoded on the pool while the walk goes on; each finished file is put in
// place, and its failure reported, in page order.
class PageWriter {
 public:
  PageWriter(const std::string& input, const PageJobOptions& options, OutputFiles* outputs,
             const std::string& pattern, bool oneDocument, int total)
      : input_(input), options_(options), outputs_(outputs), pattern_(pattern),
        oneDocument_(oneDocument), progress_(options.quiet, total),
        pool_(IsRaster(options.kind) ? options.threads : 1) {
    // With workers, blocks of a megabyte or more (pages' images, bands, the
    // image rows a band copies) are mapped and go back to the system when
    // freed. Otherwise the heap raises this threshold as such blocks are
    // freed, and pages made on one thread and freed on others leave the
    // memory in use well above what is live. The price is faulting those
    // blocks in afresh, so one thread keeps the heap's own policy.
    if (pool_.threads() > 1) SetMallocOption(M_MMAP_THRESHOLD, 1 << 20);
  }

  // One loaded page; false when it failed (the failure is reported). A pixel
  // page takes the page's drawing away and may fail later, in Finish.
  bool Write(FilterPage* page, int number) {
    // Holds a page per worker and one waiting, and fewer when they are big:
    // the walk waits for the workers while the memory in use, with what the
    // queued pages and this one may add while painted, is over the budget.
    const size_t paintBytes = IsRaster(options_.kind) ? PaintBytes(page) : 0;
    CollectFinished(static_cast<size_t>(pool_.threads()));
    while (pool_.Queued() > 0 && ResidentBytes() + queuedBytes_ + paintBytes > kMemoryBudget) {
      CollectFinished(pool_.Queued() - 1);
    }
    progress_.Show(input_, number, done_++);
    if (!oneDocument_) {
      const std::string name = ExpandOutputPattern(pattern_, number);
      const std::string refusal = outputs_->Refusal(name);
      if (refusal.empty() && IsRaster(options_.kind)) return Queue(page, name, paintBytes);
      CollectFinished(0);
      if (!refusal.empty()) {
        Complain(name, refusal);
        return false;
      }
      return WriteOnePage(page, options_, name, outputs_);
    }
    std::string error;
    if (documentTemp_.empty() && !outputs_->Begin(pattern_, &documentTemp_, &error)) {
      Complain(pattern_, error);
      return false;
    }
    error = PaintVectorPage(page, options_, &document_, documentTemp_);
    if (!error.empty()) {
      Complain(input_ + ": page " + std::to_string(number), error);
      return false;
    }
    ++painted_;
    return true;
  }

  // Puts the pages still being painted in place, and completes the PDF of
  // all pages; false when something could not be written.
  bool Finish() {
    CollectFinished(0);
    progress_.Clear();
    if (!oneDocument_ || documentTemp_.empty()) return !laterFailure_;
    std::string error = document_ ? CloseVectorDocument(document_) : "";
    document_ = nullptr;
    if (painted_ == 0 || !error.empty()) {
      outputs_->Abandon(documentTemp_);
      if (!error.empty()) Complain(pattern_, error);
      return false;
    }
    if (!outputs_->Commit(documentTemp_, pattern_, &error)) {
      Complain(pattern_, error);
      return false;
    }
    return true;
  }

 private:
  struct Pending {
    std::string name;
    std::string temp;
    size_t paintBytes;
  };

  // What painting the page will add to the memory in use (counted for the
  // pages on the pool whether or not a worker has started them).
  size_t PaintBytes(FilterPage* page) {
    int width, height;
    if (!page->drawing() || !PixelSize(page->drawing(), options_, &width, &height).empty()) return 0;
    return PaintImageBytes(page->drawing(), width, height);
  }

  // Hands the page's drawing to the pool, to be painted into a temporary file.
  bool Queue(FilterPage* page, const std::string& name, size_t paintBytes) {
    OwnedDrawing drawing(new VecDrawing());
    std::memset(drawing.get(), 0, sizeof(VecDrawing));
    std::string temp, error;
    if (!page->drawing() || VecMoveDrawing(drawing.get(), page->drawing()) != 1) {
      CollectFinished(0);
      Complain(name, "out of memory");
      return false;
    }
    if (!outputs_->Begin(name, &temp, &error)) {
      CollectFinished(0);
      Complain(name, error);
      return false;
    }
    pending_.push_back(Pending{name, temp, paintBytes});
    queuedBytes_ += paintBytes;
    auto* shared = drawing.release();
    const PageJobOptions& options = options_;
    pool_.Submit([shared, temp, &options] {
      OwnedDrawing owned(shared);
      std::string error = RenderRaster(owned.get(), options, temp);
      owned.reset();
      // Freed pages go back to the system, not only to the heap's free
      // lists: pages are made on one thread and freed on others.
      ReturnFreedMemory();
      return error;
    });
    return true;
  }

  // Puts finished files in place in page order, waiting until at most
  // `keep` are left on the pool.
  void CollectFinished(size_t keep) {
    std::string error;
    while (pool_.Collect(pool_.Queued() > keep, &error)) {
      const Pending done = pending_.front();
      pending_.pop_front();
      queuedBytes_ -= done.paintBytes;
      if (!error.empty()) {
        outputs_->Abandon(done.temp);
      } else if (outputs_->Commit(done.temp, done.name, &error)) {
        continue;
      }
      Complain(done.name, error);
      laterFailure_ = true;
    }
  }

  const std::string& input_;
  const PageJobOptions& options_;
  OutputFiles* outputs_;
  const std::string pattern_;
  const bool oneDocument_;
  Progress progress_;
  int done_ = 0;
  VecVectorDocument* document_ = nullptr;
  std::string documentTemp_;
  int painted_ = 0;
  std::deque<Pending> pending_;  // files queued on the pool, in page order
  size_t queuedBytes_ = 0;       // their paintBytes
  bool laterFailure_ = false;
  PagePool pool_;  // last: its workers stop before the rest goes
};

struct WalkContext {
  const std::string* input;
  const std::vector<int>* pages;
  PageWriter* writer;
  size_t next = 0;  // index of the next selected page
  bool failed = false;
};

int32_t PCLF_STDCALL TakeWalkedPage(int32_t number, VecDrawing* drawing, void* userData) {
  auto* walk = static_cast<WalkContext*>(userData);
  if (walk->next >= walk->pages->size()) return 0;
  if (number != (*walk->pages)[walk->next]) return 1;
  ++walk->next;
  FilterPage page;
  const int result = page.Borrow(number, drawing);
  if (result != 1) return result;
  if (!walk->writer->Write(&page, number)) walk->failed = true;
  return walk->next < walk->pages->size() ? 1 : 0;
}

}  // namespace

int RunPageJob(const std::string& input, const PageJobOptions& options, OutputFiles* outputs) {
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

  const bool pdf = options.kind == OutputKind::kPdf;
  const std::string pattern =
      options.output.empty() ? DefaultOutputName(input, options.kind, pages.size() > 1 && !pdf)
                             : options.output;
  bool hasField = false;
  CheckOutputPattern(pattern, &hasField, &error);
  const bool oneDocument = pdf && !hasField;
  if (!hasField && !oneDocument && pages.size() > 1) {
    Complain(input, std::to_string(pages.size()) + " pages selected but \"" + pattern +
                        "\" names one file: put %d in the name (page-%d." +
                        ExtensionOf(options.kind) + ") or choose one page with -f and -l");
    return kExitFailed;
  }
  if (oneDocument) {
    const std::string refusal = outputs->Refusal(pattern);
    if (!refusal.empty()) {
      Complain(pattern, refusal);
      return kExitFailed;
    }
  }

  // Workers a single page would leave idle paint its bands instead.
  SetBandThreads(pages.size() == 1 && IsRaster(options.kind) ? options.threads : 1);
  PageWriter writer(input, options, outputs, pattern, oneDocument, static_cast<int>(pages.size()));
  if (pages.size() == 1) {
    // One page: identified and loaded as any host does.
    FilterPage page;
    const int result = page.Identify(input.c_str(), pages[0], false, options.settings);
    if (result != 1) {
      Complain(input + ": page " + std::to_string(pages[0]), FailureWords(page, result));
      status = kExitFailed;
    } else if (!writer.Write(&page, pages[0])) {
      status = kExitFailed;
    }
  } else {
    // Several pages: one pass over the file instead of one load per page.
    WalkContext walk{&input, &pages, &writer};
    LoadOptionsBlock block;
    FillOptionsBlock(&block, options.settings);
    const int result = fltWalkPages(input.c_str(), pages[0], &block, TakeWalkedPage, &walk);
    if (result != 1) {
      Complain(input, ResultWords(result));
      status = kExitFailed;
    }
    if (result == 1 && walk.next < pages.size()) {
      Complain(input, "the file ended before page " + std::to_string(pages[walk.next]));
    }
    if (walk.failed || walk.next < pages.size()) status = kExitFailed;
  }
  if (!writer.Finish()) status = kExitFailed;
  return status;
}
