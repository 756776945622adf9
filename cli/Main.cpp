// pclfilter: the command-line host of the filter.
#include <cstdio>
#include <cstring>

#include "filter/pclfilter.h"
#include "host/kernel/Kernel.h"

namespace {

const char kUsage[] =
    "usage: pclfilter info FILE...\n"
    "       pclfilter --help | --version\n";

const char* ResultText(int result) {
  switch (result) {
    case -1: return "out of memory";
    case -9: return "not a PCL or HP-GL/2 file this reader accepts";
    case -13: return "no drawing";
    case -14: return "cannot open the file";
    case 0: return "malformed escape sequence";
    default: return "failed";
  }
}

int Info(const char* path) {
  const int file = KernelOpenFile(path, kOpenBinary, 0x100);
  if (file < 0) {
    std::fprintf(stderr, "pclfilter: %s: cannot open the file\n", path);
    return 1;
  }
  static InfoRequest request;
  static FileInfo info;
  static LoadOptions options;
  std::memset(&request, 0, sizeof(request));
  std::memset(&info, 0, sizeof(info));
  std::memset(&options, 0, sizeof(options));
  options.optionFlags = kOptionCountAllPages;
  request.fileHandle = file;
  request.fileInfo = &info;
  request.loadOptions = &options;
  request.pageNumber = 1;
  const int result = fltInfo(&request);
  KernelCloseFile(file);
  fltFreeData(options.cachedDrawing, 0);
  if (result != 1) {
    std::fprintf(stderr, "pclfilter: %s: %s (%d)\n", path, ResultText(result), result);
    return 1;
  }
  std::printf("%s: %s (format %d), %d page%s, %dx%d\n", path,
              info.format == kFormatHpgl ? "HP-GL/2" : "PCL", info.format, info.pageCount,
              info.pageCount == 1 ? "" : "s", info.width, info.height);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc >= 2 && !std::strcmp(argv[1], "--version")) {
    std::printf("pclfilter %s\n", PCLFILTER_VERSION);
    return 0;
  }
  if (argc < 3 || std::strcmp(argv[1], "info") != 0) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  int status = 0;
  for (int i = 2; i < argc; ++i) status |= Info(argv[i]);
  return status;
}
