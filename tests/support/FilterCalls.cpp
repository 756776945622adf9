/*
 * Wraps fltInfo and fltLoad so that a test passes a path and gets plain results back. Each call
 * starts from a zeroed request and sets just the fields it needs. A render collects its pixels
 * through a row callback, while a drawing load hands over the caller's VecDrawing and sets no
 * callback.
 */
#include "FilterCalls.h"

#include <cstring>

#include "host/kernel/Kernel.h"

InfoResult CallInfo(const std::string& path, int page, bool countAll, bool boxOnly) {
  InfoResult out;
  const int file = KernelOpenFile(path.c_str(), kOpenBinary, 0x100);
  // An unopenable file yields -14 without fltInfo being called.
  if (file < 0) {
    out.result = -14;
    return out;
  }
  auto request = ZeroRecord<InfoRequest>();
  auto options = ZeroRecord<LoadOptions>();
  options->optionFlags = (countAll ? kOptionCountAllPages : 0) | (boxOnly ? kOptionPageBoxOnly : 0);
  request->fileHandle = file;
  request->fileInfo = &out.info;
  request->loadOptions = options.get();
  request->pageNumber = page;
  out.result = fltInfo(request.get());
  KernelCloseFile(file);
  // Runs whatever fltInfo returned, since a drawing left in the options has no other owner here.
  fltFreeData(options->cachedDrawing, 0);
  return out;
}

namespace {

int32_t PCLF_STDCALL CollectRow(FileInfo*, BitmapRecord*, const uint8_t* row, int32_t flags,
                                int32_t index, int32_t, void* user) {
  auto* out = static_cast<LoadResult*>(user);
  out->rowFlags.push_back(flags);
  const int y = out->height - 1 - index;  // rows arrive bottom row first
  for (int x = 0; x < out->width; ++x) {
    // Swaps blue-green-red input to red first; with height 16, index 0 fills y = 15.
    uint8_t* pixel = &out->rgb[(static_cast<size_t>(y) * out->width + x) * 3];
    pixel[0] = row[x * 3 + 2];
    pixel[1] = row[x * 3 + 1];
    pixel[2] = row[x * 3];
  }
  return 1;
}

}  // namespace

LoadResult CallLoad(const std::string& path, int page, int width, int height) {
  LoadResult out;
  out.width = width;
  out.height = height;
  // Sized before the load because CollectRow writes into it unchecked; undelivered rows stay
  // black.
  out.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  auto request = ZeroRecord<LoadRequest>();
  FileInfo info{};
  BitmapRecord target{};
  request->fileName = path.c_str();
  request->fileInfo = &info;
  request->pageNumber = page;
  // A zero width or height loads without a target, leaving rgb empty.
  if (width > 0 && height > 0) {
    request->targetBitmap = &target;
    request->renderWidth = width;
    request->renderHeight = height;
    request->rowCallback = CollectRow;
    request->userData = &out;
  }
  out.result = fltLoad(request.get());
  return out;
}

// The caller initialises the drawing beforehand and frees it afterwards.
int LoadIntoDrawing(const std::string& path, int page, VecDrawing* drawing) {
  auto request = ZeroRecord<LoadRequest>();
  FileInfo info{};
  request->fileName = path.c_str();
  request->fileInfo = &info;
  request->pageNumber = page;
  request->drawingMode = 1;
  request->hostDrawing = drawing;
  return fltLoad(request.get());
}
