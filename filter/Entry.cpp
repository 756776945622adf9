/*
 * Turns a PCL or HP-GL/2 file into a vector drawing, renders that drawing into 24-bit rows, and
 * passes drawings on to the writers. Identifying and loading take the same path: make a zeroed
 * interpreter state, probe the file, copy the options block and page number into the state, then
 * run the interpreter into a drawing. fltInfo can leave its drawing in the caller's LoadOptions. A
 * later fltLoad in mode 0 renders that drawing without opening the file, and fltFreeData or the
 * next fltInfo with the same options releases it.
 */
#include <cstring>
#include <memory>
#include <optional>

#include "filter/Detect.h"
#include "filter/ModuleObjects.h"
#include "filter/pclfilter.h"
#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"
#include "pcl/Owned.h"
#include "pcl/PageSink.h"
#include "pcl/PclInterpreter.h"
#include "writers/Writers.h"

namespace {

// The record may wrap a drawing that belongs to the host, so the drawing is freed only when
// `owned` is set; the record itself is freed either way.
void FreeCached(CachedDrawing* cached) {
  if (cached->owned) FreeModuleDrawing(cached->drawing);
  KernelFree(cached);
}
struct CachedDeleter {
  void operator()(CachedDrawing* cached) const { FreeCached(cached); }
};
using OwnedCached = std::unique_ptr<CachedDrawing, CachedDeleter>;

// Rows are padded to whole 32-bit words: width 5 needs 120 bits, (120 + 31) / 32 gives 4 words, so
// 16 bytes for 15 bytes of pixels.
int32_t BytesPerRow24(int32_t width) { return ((24 * width + 31) / 32) * 4; }

// Renders the drawing into a 24-bit bitmap and hands it over row by row,
// bottom row first. The caller cleans up the interpreter state afterwards.
int RenderRows(LoadRequest* request, VecDrawing* drawing) {
  KernelBitmap bitmap = AllocKernelBitmap();
  if (!bitmap) return kNoMemory;
  // A size the kernel cannot make is refused before anything reads the record.
  if (KernelInitBitmap(bitmap.get(), kBitmapRecordSize, request->renderWidth,
                       request->renderHeight, 24) != 1)
    return kNotThisFormat;
  bitmap->hostField52 = request->targetBitmap->hostField52;
  int result = KernelAllocBitmapData(bitmap.get(), 1);
  if (result != 1) return result;
  KernelDeviceContext* dc = KernelGetBitmapDC(bitmap.get());
  if (!dc) return kNoMemory;
  KernelClearBitmap(bitmap.get(), 0);
  VecUpdateView(drawing, 0);
  VecResetView(drawing, 0);
  drawing->view = {0, 0, request->renderWidth, request->renderHeight};
  const int32_t origin[2] = {0, 0};
  VecSetViewOffset(drawing, origin);
  if (request->paintFlag == 1) drawing->paintField = 1;
  VecPaintDrawing(dc, drawing, 1);
  KernelReleaseBitmapDC(dc);

  BitmapRecord* target = request->targetBitmap;
  target->resolutionX = request->resolutionX;
  target->resolutionY = request->resolutionY;
  target->hostField40 = 8;
  KernelPrepareTarget(target, bitmap.get());
  target->hostField52 = 0;

  // At least one byte is requested, so a row size of zero is not mistaken for a failed allocation.
  KernelBlock<uint8_t> row = AllocKernelBlock<uint8_t>(bitmap->bytesPerRow > 0 ? bitmap->bytesPerRow : 1);
  if (!row) return kNoMemory;
  KernelAccessBitmap(bitmap.get());
  result = 1;
  const int32_t height = bitmap->height;
  // With height 3 the callback gets kernel rows 2, 1, 0 as i = 0, 1, 2; a single row carries both
  // the first and the last flag. A result other than 1 ends the loop and becomes the return value,
  // after the bitmap has been released.
  for (int32_t i = 0; i < height && result == 1; ++i) {
    KernelGetBitmapRow(bitmap.get(), row.get(), height - 1 - i, bitmap->bytesPerRow);
    int32_t flags = 0;
    if (i == 0) flags |= kRowFirst;
    if (i == height - 1) flags |= kRowLast;
    result = request->rowCallback ? request->rowCallback(request->fileInfo, target, row.get(), flags,
                                                         i, 1, request->userData)
                                  : 1;
  }
  KernelReleaseBitmap(bitmap.get());
  return result;
}

// A host drawing's flags while the module draws into it, restored at scope end.
class BorrowedFlags {
 public:
  // The old flags are saved in the initialiser list, before the body overwrites them.
  BorrowedFlags(VecDrawing* drawing, int32_t flags) : drawing_(drawing), saved_(drawing->flags) {
    drawing->flags = flags;
  }
  ~BorrowedFlags() { drawing_->flags = saved_; }
  // A copy would write the saved flags back a second time, possibly after its drawing is gone.
  BorrowedFlags(const BorrowedFlags&) = delete;
  BorrowedFlags& operator=(const BorrowedFlags&) = delete;

 private:
  VecDrawing* drawing_;
  int32_t saved_;
};

}  // namespace

// Each entry point unwinds the same way: what it makes is held by an owner
// (state, drawings, blocks), so every return gives it back.
extern "C" {

int32_t PCLF_STDCALL fltInfo(InfoRequest* request) {
  LoadOptions* options = request->loadOptions;
  FileInfo* info = request->fileInfo;
  // A record left by an earlier call is freed first and its pointer cleared, so an early failure
  // below leaves no stale pointer in the options.
  if (options && options->cachedDrawing) {
    FreeCached(options->cachedDrawing);
    options->cachedDrawing = nullptr;
  }
  OwnedState state(NewInterpreterState());
  if (!state) return kNoMemory;
  const int probed =
      ProbeFormat(request->fileHandle, &state->probedPlot, &state->probedPclAfterPlot);
  if (probed != 1) return probed < 0 ? probed : kNotThisFormat;
  state->countAllPages = options && (options->optionFlags & kOptionCountAllPages);
  state->pageBoxOnly = options && (options->optionFlags & kOptionPageBoxOnly);

  OwnedCached cached(static_cast<CachedDrawing*>(KernelAlloc(sizeof(CachedDrawing))));
  if (!cached) return kNoMemory;
  *cached = CachedDrawing{};
  if (request->hostDrawing) {
    cached->drawing = request->hostDrawing;
  } else {
    int result = 1;
    // `own` holds the drawing until its set-up has succeeded, so a failed one is freed on return.
    // After release() the cached record is the only owner, which `owned` records.
    OwnedDrawing own(NewModuleDrawing(&result));
    if (result != 1) return result;
    cached->drawing = own.release();
    cached->owned = 1;
  }
  VecDrawing* drawing = cached->drawing;
  state->drawing = drawing;

  std::memcpy(&state->loadOptions, &request->optionsBlock, sizeof(LoadOptionsBlock));
  state->requestedPage = request->pageNumber;
  // Page numbers 0 and 32000 both make the interpreter build page 1.
  if (state->requestedPage == 0 || state->requestedPage == 32000) {
    state->requestedPage = 1;
    info->currentPage = 1;
  }
  int result = kOk;
  {
    // The inner scope ends the loan right after the run, so a host drawing has its own flags back
    // before the palette is set and on every later return.
    BorrowedFlags flags(drawing, kModuleDrawingFlags);
    result = RunInterpreter(state.get(), info, request->fileHandle);
  }
  if (result == 1) {
    const KernelPalette palette = PagePenPalette(state.get());
    result = VecSetDrawingPalette(drawing, &palette);
  }
  info->format = state->plotJob ? kFormatHpgl : kFormatPcl;
  if (result != 1) return result;

  info->currentPage = state->requestedPage;
  if (state->countAllPages) info->pageCount = state->pageCount;
  // When all pages are counted, asking for page 9 of a 3-page file reports page 3 as the current
  // one.
  if (request->pageNumber > info->pageCount) {
    info->currentPage = state->pageCount;
    state->requestedPage = state->pageCount;
  }

  // The hints go in as the wanted size, 400 standing in for a missing one, and VecGetRenderSize
  // may replace both values.
  int32_t width = request->widthHint > 0 ? request->widthHint : 400;
  int32_t height = request->heightHint > 0 ? request->heightHint : 400;
  const int sized = VecGetRenderSize(drawing, request->renderMode, &width, &height);

  // Without options nobody takes the record and the reset below frees it; after release() that
  // reset does nothing. The hand-over comes before the size checks, so the caller can hold a
  // cached drawing even when this call returns a failure.
  if (options) options->cachedDrawing = cached.release();
  cached.reset();
  state.reset();
  if (sized != 1) return sized;
  if (width < 1 || height < 1) return kNotThisFormat;

  info->constant1 = 1;
  info->constant2 = 1;
  info->width = width;
  info->height = height;
  info->resolutionX = request->resolutionX;
  info->resolutionY = request->resolutionY;
  info->bitsPerPixel = 24;
  // A 400 by 400 page has rows of 1200 bytes, which gives 480000.
  info->imageSize = BytesPerRow24(width) * height;
  const char16_t none[] = u"None";
  // sizeof counts the terminating zero, so it is copied too.
  std::memcpy(info->compression, none, sizeof(none));
  return 1;
}

// Mode 0 renders the cached drawing or builds one of its own; mode 1 interprets into the host's
// drawing, and returns 1 at once when a cached drawing is present.
int32_t PCLF_STDCALL fltLoad(LoadRequest* request) {
  LoadOptions* options = request->loadOptions;
  CachedDrawing* cached = options ? options->cachedDrawing : nullptr;
  if (request->drawingMode == 1 && cached) return 1;
  if (request->drawingMode == 1 && !request->hostDrawing) return kNoDrawing;
  if (request->drawingMode != 0 && request->drawingMode != 1) return kNotThisFormat;

  // Cleaned up on return, after painting: pattern brushes of the drawing
  // refer to bitmaps the state owns.
  OwnedState state(NewInterpreterState());
  if (!state) return kNoMemory;

  // Locals are destroyed in reverse order: a host drawing's flags are put back first, then an own
  // drawing is freed, then the state. Keep the three declarations in this order.
  OwnedDrawing own;
  VecDrawing* drawing = nullptr;
  bool interpret = true;
  int result = 1;
  if (request->drawingMode == 0 && cached) {
    drawing = cached->drawing;
    interpret = false;
    // Returned only when there is no target bitmap, since a cached drawing then leaves nothing to
    // do; with a target, RenderRows supplies the result.
    result = kNotThisFormat;
  } else if (request->drawingMode == 0) {
    int initialised = 1;
    own.reset(NewModuleDrawing(&initialised));
    if (!own) return kNoMemory;
    // A drawing the library could not set up takes no objects.
    if (initialised != 1) return initialised;
    drawing = own.get();
  } else {
    drawing = request->hostDrawing;
  }
  state->drawing = drawing;
  // A host drawing keeps its own flags (the record is packed: copied, not bound).
  std::optional<BorrowedFlags> flags;
  // The flags are set to their present value, so nothing changes here; the loan only undoes what
  // the run and the painting do to them.
  if (request->drawingMode == 1) flags.emplace(drawing, int32_t{drawing->flags});

  if (interpret) {
    const int file = KernelOpenFile(request->fileName, kOpenBinary, 0x100);
    if (file < 0) return kCannotOpen;
    const int probed = ProbeFormat(file, &state->probedPlot, &state->probedPclAfterPlot);
    if (probed != 1) {
      // The file handle has no owner object, so each path after a successful open closes it by
      // hand.
      KernelCloseFile(file);
      return probed < 0 ? probed : kNotThisFormat;
    }
    std::memcpy(&state->loadOptions, &request->optionsBlock, sizeof(LoadOptionsBlock));
    // Written back into the request, so the caller sees page 1 afterwards.
    if (request->pageNumber == 0) request->pageNumber = 1;
    state->requestedPage = request->pageNumber;
    state->countAllPages = false;
    result = RunInterpreter(state.get(), request->fileInfo, file);
    KernelCloseFile(file);
    if (result != 1) return result;
  }

  if (!request->targetBitmap) return result;
  return RenderRows(request, drawing);
}

int32_t PCLF_STDCALL fltSave(SaveRequest* request) {
  if (request->saveEnabled != 1) return kNotThisFormat;
  if (!request->drawing) return kNoDrawing;
  // Only the HP-GL/2 code is told apart here; any other code goes to the PCL writer unchanged.
  if (request->formatCode == kFormatHpgl) return WriteHpglFile(request->drawing, request->fileName);
  return WritePclJob(request->drawing, request->formatCode, request->fileName, request->saveOptions);
}

int32_t PCLF_STDCALL fltFreeData(CachedDrawing* cached, int32_t flag) {
  // A null record counts as success, so callers may pass on whatever the options hold.
  if (flag != 0 || !cached) return 1;
  FreeCached(cached);
  return 1;
}

}  // extern "C"
