// Identify a file with page counting, then load and render its first page.
#include "FuzzFiles.h"
#include "FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = WriteScratchFile(data, size, ".pcl");
  static LoadOptions options;
  static FileInfo info;
  std::memset(&options, 0, sizeof(options));
  std::memset(&info, 0, sizeof(info));
  fuzzhost::Identify(path, &options, &info);
  fltFreeData(options.cachedDrawing, 0);
  fuzzhost::LoadSmall(path, 1);
  return 0;
}
