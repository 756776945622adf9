#include <cstring>

#include "filter/Detect.h"
#include "filter/ModuleObjects.h"
#include "filter/pclfilter.h"
#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"
#include "pcl/PclInterpreter.h"
#include "writers/Writers.h"

namespace {

void FreeCached(CachedDrawing* cached) {
  if (cached->owned) FreeModuleDrawing(cached->drawing);
  KernelFree(cached);
}

int32_t BytesPerRow24(int32_t width) { return ((24 * width + 31) / 32) * 4; }

// Renders the drawing into a 24-bit bitmap and hands it over row by row,
// bottom row first. The caller cleans up the interpreter state afterwards.
int RenderRows(LoadRequest* request, VecDrawing* drawing) {
  auto* bitmap = static_cast<BitmapRecord*>(KernelAlloc(sizeof(BitmapRecord)));
  if (!bitmap) return kNoMemory;
  KernelInitBitmap(bitmap, kBitmapRecordSize, request->renderWidth, request->renderHeight, 24);
  bitmap->hostField52 = request->targetBitmap->hostField52;
  int result = KernelAllocBitmapData(bitmap, 1);
  if (result != 1) {
    KernelFree(bitmap);
    return result;
  }
  KernelDeviceContext* dc = KernelGetBitmapDC(bitmap);
  if (!dc) {
    KernelFreeBitmap(bitmap);
    KernelFree(bitmap);
    return kNoMemory;
  }
  KernelClearBitmap(bitmap, 0);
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
  KernelPrepareTarget(target, bitmap);
  target->hostField52 = 0;

  auto* row = static_cast<uint8_t*>(KernelAlloc(bitmap->bytesPerRow > 0 ? bitmap->bytesPerRow : 1));
  if (!row) {
    KernelFreeBitmap(bitmap);
    KernelFree(bitmap);
    return kNoMemory;
  }
  KernelAccessBitmap(bitmap);
  result = 1;
  const int32_t height = bitmap->height;
  for (int32_t i = 0; i < height && result == 1; ++i) {
    KernelGetBitmapRow(bitmap, row, height - 1 - i, bitmap->bytesPerRow);
    int32_t flags = 0;
    if (i == 0) flags |= kRowFirst;
    if (i == height - 1) flags |= kRowLast;
    result = request->rowCallback ? request->rowCallback(request->fileInfo, target, row, flags, i, 1,
                                                         request->userData)
                                  : 1;
  }
  KernelReleaseBitmap(bitmap);
  KernelFree(row);
  KernelFreeBitmap(bitmap);
  KernelFree(bitmap);
  return result;
}

}  // namespace

extern "C" {

int32_t PCLF_STDCALL fltInfo(InfoRequest* request) {
  LoadOptions* options = request->loadOptions;
  FileInfo* info = request->fileInfo;
  if (options && options->cachedDrawing) {
    FreeCached(options->cachedDrawing);
    options->cachedDrawing = nullptr;
  }
  PclInterpreter* state = NewInterpreterState();
  if (!state) return kNoMemory;
  const int probed = ProbeFormat(state, request->fileHandle);
  if (probed != 1) {
    KernelFree(state);
    return probed < 0 ? probed : kNotThisFormat;
  }
  state->countAllPages = options && (options->optionFlags & kOptionCountAllPages) ? 1 : 0;

  auto* cached = static_cast<CachedDrawing*>(KernelAlloc(sizeof(CachedDrawing)));
  if (!cached) {
    KernelFree(state);
    return kNoMemory;
  }
  if (request->hostDrawing) {
    cached->drawing = request->hostDrawing;
    cached->owned = 0;
  } else {
    int result = 1;
    cached->drawing = NewModuleDrawing(&result);
    if (result != 1) {
      if (cached->drawing) KernelFree(cached->drawing);
      KernelFree(cached);
      KernelFree(state);
      return result;
    }
    cached->owned = 1;
  }
  VecDrawing* drawing = cached->drawing;
  state->drawing = drawing;

  const int32_t savedFlags = drawing->flags;
  drawing->flags = kModuleDrawingFlags;
  std::memcpy(&state->loadOptions, &request->optionsBlock, sizeof(LoadOptionsBlock));
  state->requestedPage = request->pageNumber;
  if (state->requestedPage == 0 || state->requestedPage == 32000) {
    state->requestedPage = 1;
    info->currentPage = 1;
  }
  int result = RunInterpreter(state, info, request->fileHandle);
  drawing->flags = savedFlags;
  if (result == 1) {
    uint32_t colours[8] = {};
    std::memcpy(colours, state->loadOptions.penColors, sizeof(colours));
    const KernelPalette palette = KernelCreateColorPalette(colours, 8);
    result = VecSetDrawingPalette(drawing, &palette);
  }
  info->format = state->plainHpglFile == 1 ? kFormatHpgl : kFormatPcl;
  if (result != 1) {
    FreeCached(cached);
    CleanUpState(state);
    KernelFree(state);
    return result;
  }

  info->currentPage = state->requestedPage;
  if (state->countAllPages == 1) info->pageCount = state->pageCount;
  if (request->pageNumber > info->pageCount) {
    info->currentPage = state->pageCount;
    state->requestedPage = state->pageCount;
  }

  int32_t width = request->widthHint > 0 ? request->widthHint : 400;
  int32_t height = request->heightHint > 0 ? request->heightHint : 400;
  const int sized = VecGetRenderSize(drawing, request->renderMode, &width, &height);

  if (options) {
    options->cachedDrawing = cached;
  } else {
    FreeCached(cached);
  }
  CleanUpState(state);
  KernelFree(state);
  if (sized != 1) return sized;
  if (width < 1 || height < 1) return kNotThisFormat;

  info->constant1 = 1;
  info->constant2 = 1;
  info->width = width;
  info->height = height;
  info->resolutionX = request->resolutionX;
  info->resolutionY = request->resolutionY;
  info->bitsPerPixel = 24;
  info->imageSize = BytesPerRow24(width) * height;
  const char16_t none[] = u"None";
  std::memcpy(info->compression, none, sizeof(none));
  return 1;
}

int32_t PCLF_STDCALL fltLoad(LoadRequest* request) {
  LoadOptions* options = request->loadOptions;
  CachedDrawing* cached = options ? options->cachedDrawing : nullptr;
  if (request->drawingMode == 1 && cached) return 1;

  PclInterpreter* state = NewInterpreterState();
  if (!state) return kNoMemory;
  state->ownsDrawing = 0;

  VecDrawing* drawing = nullptr;
  bool interpret = true;
  int32_t savedFlags = 0;
  int result = 1;
  if (request->drawingMode == 0 && cached) {
    drawing = cached->drawing;
    interpret = false;
    result = kNotThisFormat;
  } else if (request->drawingMode == 0) {
    int initialised = 1;
    drawing = NewModuleDrawing(&initialised);
    if (!drawing) {
      KernelFree(state);
      return kNoMemory;
    }
    // A drawing the library could not set up takes no objects.
    if (initialised != 1) {
      FreeModuleDrawing(drawing);
      KernelFree(state);
      return initialised;
    }
    state->ownsDrawing = 1;
  } else if (request->drawingMode == 1) {
    if (!request->hostDrawing) {
      KernelFree(state);
      return kNoDrawing;
    }
    drawing = request->hostDrawing;
    savedFlags = drawing->flags;
  } else {
    KernelFree(state);
    return kNotThisFormat;
  }
  state->drawing = drawing;

  // Releases what this call made, restoring a host drawing's flags.
  auto finish = [&](int code, bool cleanUp) {
    if (request->drawingMode == 1) drawing->flags = savedFlags;
    if (cleanUp) CleanUpState(state);
    if (state->ownsDrawing) FreeModuleDrawing(drawing);
    KernelFree(state);
    return code;
  };

  if (interpret) {
    const int file = KernelOpenFile(request->fileName, kOpenBinary, 0x100);
    if (file < 0) return finish(kCannotOpen, false);
    const int probed = ProbeFormat(state, file);
    if (probed != 1) {
      KernelCloseFile(file);
      return finish(probed < 0 ? probed : kNotThisFormat, false);
    }
    std::memcpy(&state->loadOptions, &request->optionsBlock, sizeof(LoadOptionsBlock));
    if (request->pageNumber == 0) request->pageNumber = 1;
    state->requestedPage = request->pageNumber;
    state->countAllPages = 0;
    result = RunInterpreter(state, request->fileInfo, file);
    KernelCloseFile(file);
    if (result != 1) return finish(result, true);
  }

  if (!request->targetBitmap) return finish(result, interpret);

  // The state is cleaned up only after painting: pattern brushes of the
  // drawing refer to bitmaps the state owns.
  return finish(RenderRows(request, drawing), interpret);
}

int32_t PCLF_STDCALL fltSave(SaveRequest* request) {
  if (request->saveEnabled != 1) return kNotThisFormat;
  if (!request->drawing) return kNoDrawing;
  if (request->formatCode == kFormatHpgl) return WriteHpglFile(request->drawing, request->fileName);
  return WritePclJob(request->drawing, request->formatCode, request->fileName, request->saveOptions);
}

int32_t PCLF_STDCALL fltFreeData(CachedDrawing* cached, int32_t flag) {
  if (flag != 0 || !cached) return 1;
  FreeCached(cached);
  return 1;
}

}  // extern "C"
