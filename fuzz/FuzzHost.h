// The host side of the entry points, shared by the fuzz targets.
#pragma once

#include <cstring>
#include <string>

#include "filter/pclfilter.h"
#include "host/kernel/Kernel.h"

namespace fuzzhost {

inline int32_t PCLF_STDCALL IgnoreRow(FileInfo*, BitmapRecord*, const uint8_t*, int32_t, int32_t,
                                      int32_t, void*) {
  return 1;
}

// fltInfo counting all pages; the cached drawing stays in `options`.
inline int Identify(const std::string& path, LoadOptions* options, FileInfo* info) {
  const int file = KernelOpenFile(path.c_str(), kOpenBinary, 0x100);
  if (file < 0) return -14;
  static InfoRequest request;
  std::memset(&request, 0, sizeof(request));
  request.fileHandle = file;
  request.fileInfo = info;
  request.loadOptions = options;
  request.pageNumber = 1;
  options->optionFlags = kOptionCountAllPages;
  const int result = fltInfo(&request);
  KernelCloseFile(file);
  return result;
}

// fltLoad of one page into a small target bitmap.
inline int LoadSmall(const std::string& path, int page) {
  static LoadRequest request;
  static FileInfo info;
  std::memset(&request, 0, sizeof(request));
  std::memset(&info, 0, sizeof(info));
  BitmapRecord target{};
  request.fileName = path.c_str();
  request.fileInfo = &info;
  request.targetBitmap = &target;
  request.renderWidth = 48;
  request.renderHeight = 64;
  request.rowCallback = IgnoreRow;
  request.pageNumber = page;
  return fltLoad(&request);
}

// A host's whole look at a file: identify it counting pages, release the
// cached drawing, then load and render page 1.
inline void IdentifyAndLoad(const std::string& path) {
  static LoadOptions options;
  static FileInfo info;
  std::memset(&options, 0, sizeof(options));
  std::memset(&info, 0, sizeof(info));
  Identify(path, &options, &info);
  fltFreeData(options.cachedDrawing, 0);
  LoadSmall(path, 1);
}

}  // namespace fuzzhost
