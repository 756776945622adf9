// Load a page, save it with both writers, and load what they wrote.
#include "FuzzFiles.h"
#include "FuzzHost.h"

// Identifies the input, saves the cached page drawing in three formats (PCL, PCL with kept text,
// HP-GL/2), and identifies and loads each file that was saved successfully.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = WriteScratchFile(data, size, ".pcl");
  static LoadOptions options;
  static FileInfo info;
  std::memset(&options, 0, sizeof(options));
  std::memset(&info, 0, sizeof(info));
  if (fuzzhost::Identify(path, &options, &info) == 1 && options.cachedDrawing) {
    const struct {
      int32_t format;
      const char* suffix;
    } writers[] = {{kFormatPcl, ".out.pcl"}, {kFormatPclKeepText, ".text.pcl"}, {kFormatHpgl, ".out.hpgl"}};
    for (const auto& w : writers) {
      static SaveRequest save;
      std::memset(&save, 0, sizeof(save));
      const std::string& out = ScratchOutputPath(w.suffix);
      save.fileName = out.c_str();
      save.formatCode = w.format;
      save.saveEnabled = 1;
      save.drawing = options.cachedDrawing->drawing;
      if (fltSave(&save) == 1) fuzzhost::IdentifyAndLoad(out);
    }
  }
  // Freed after the loop because every save reads this drawing. This also covers a failed
  // identification, which may leave a record or null.
  fltFreeData(options.cachedDrawing, 0);
  return 0;
}
