// Identify a file with page counting, then load and render its first page.
#include "FuzzFiles.h"
#include "FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzhost::IdentifyAndLoad(WriteScratchFile(data, size, ".pcl"));
  return 0;
}
