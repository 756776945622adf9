// pclfilter info: what fltInfo with page counting reports for each file.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/FilterHost.h"
#include "cli/Json.h"
#include "cli/MallocTuning.h"
#include "cli/Messages.h"
#include "cli/PageJob.h"
#include "host/vector/Vector.h"

namespace {

// One file's findings, gathered before anything is printed so that text and JSON output share
// them. The zero defaults matter: a pixelWidth of 0 and hasSize false tell both printers to leave
// those parts out.
struct InfoLine {
  std::string file;
  std::string error;  // "" when identified
  int result = 1;
  int format = 0;
  int pages = 0;
  bool hasSize = false;
  double widthInches = 0;
  double heightInches = 0;
  int renderWidth = 0;   // the filter's own render-size hint (fltInfo's width x height)
  int renderHeight = 0;
  int pixelWidth = 0;    // what render writes at its default resolution
  int pixelHeight = 0;
};

InfoLine Identify(const std::string& path, const LoadSettings& settings) {
  InfoLine line;
  line.file = path;
  // Checked before the filter is involved, so a bad path gets its own wording; -14 is the code
  // FilterPage uses for a file that cannot be opened.
  line.error = InputProblem(path.c_str());
  if (!line.error.empty()) {
    line.result = -14;
    return line;
  }
  FilterPage page;
  // Asks for page 1 with all pages counted. The sizes therefore describe the first page, while
  // pages covers the whole file.
  line.result = page.Identify(path.c_str(), 1, true, settings, true);
  const FileInfo& info = page.info();
  if (line.result != 1) {
    line.error = FailureWords(page, line.result);
    return line;
  }
  line.format = info.format;
  line.pages = info.pageCount;
  line.renderWidth = info.width;
  line.renderHeight = info.height;
  double minX, minY, maxX, maxY;
  // Bounds come in units of 1/300 inch: a box 2550 by 3300 units becomes 8.5 x 11 inches.
  if (page.Bounds(&minX, &minY, &maxX, &maxY)) {
    line.hasSize = true;
    line.widthInches = (maxX - minX) / 300.0;
    line.heightInches = (maxY - minY) / 300.0;
    // Default job options give the size render would choose without switches. VecGetRenderSize
    // then gets the same two variables and may adjust them, so RasterSize has to run first; if it
    // fails, both are zeroed and no pixel size is reported.
    const PageJobOptions defaults;
    RasterSize(defaults, maxX - minX, maxY - minY, &line.pixelWidth, &line.pixelHeight);
    if (VecGetRenderSize(page.drawing(), 0, &line.pixelWidth, &line.pixelHeight) != 1) {
      line.pixelWidth = line.pixelHeight = 0;
    }
  }
  return line;
}

void PrintText(const InfoLine& line) {
  std::printf("%s: %s (format %d), %d page%s", line.file.c_str(), FormatName(line.format),
              line.format, line.pages, line.pages == 1 ? "" : "s");
  if (line.hasSize) {
    // For 8.5 x 11 inches this prints 216 x 279 mm, rounded from 215.9 and 279.4.
    std::printf(", %.2f x %.2f in (%.0f x %.0f mm)", line.widthInches, line.heightInches,
                line.widthInches * 25.4, line.heightInches * 25.4);
  }
  if (line.pixelWidth > 0) {
    std::printf(", %dx%d pixels at %.0f dpi", line.pixelWidth, line.pixelHeight,
                PageJobOptions().resolution);
  }
  std::printf("\n");
}

std::string JsonObject(const InfoLine& line) {
  std::string out = "{\"file\": " + JsonString(line.file);
  // A failed file yields an object with just file, error and result, so a reader can tell it by
  // the error key. The other fields would hold defaults.
  if (!line.error.empty()) {
    return out + ", \"error\": " + JsonString(line.error) +
           ", \"result\": " + std::to_string(line.result) + "}";
  }
  out += ", \"format\": " + JsonString(FormatName(line.format));
  out += ", \"formatCode\": " + std::to_string(line.format);
  out += ", \"pages\": " + std::to_string(line.pages);
  // Sizes that are not known are left out as keys, not written as 0 or null.
  if (line.hasSize) {
    out += ", \"pageWidth\": " + JsonNumber(line.widthInches);
    out += ", \"pageHeight\": " + JsonNumber(line.heightInches);
  }
  out += ", \"renderWidth\": " + std::to_string(line.renderWidth);
  out += ", \"renderHeight\": " + std::to_string(line.renderHeight);
  if (line.pixelWidth > 0) {
    out += ", \"pixelWidth\": " + std::to_string(line.pixelWidth);
    out += ", \"pixelHeight\": " + std::to_string(line.pixelHeight);
  }
  out += "}";
  return out;
}

}  // namespace

int InfoCommand(Args* args) {
  bool json = false;
  std::vector<std::string> files;
  while (!args->AtEnd()) {
    // Help ends the command as soon as it is met, before any file is opened, even if names came
    // earlier.
    if (args->Flag("-h", "--help")) {
      std::fputs(kInfoUsage, stdout);
      return kExitOk;
    }
    if (args->Flag(nullptr, "--json")) {
      json = true;
    } else if (args->AtOption()) {
      return UsageError("unknown option " + args->Current(), kInfoUsage);
    } else {
      files.push_back(args->Positional());
    }
  }
  if (files.empty()) return UsageError("info needs at least one FILE", kInfoUsage);

  // Counting makes and frees blocks of the same sizes page after page (a
  // raster image's rows): kept in the heap, they are not faulted in afresh.
  SetMallocOption(M_MMAP_THRESHOLD, 64 << 20);
  // Freed memory at the top of the heap is kept up to 256 MiB instead of going back to the system
  // between pages.
  SetMallocOption(M_TRIM_THRESHOLD, 256 << 20);
  const LoadSettings settings = DefaultLoadSettings();
  int status = kExitOk;
  if (json) std::fputs("[", stdout);
  // One bad file doesn't stop the run: the rest are still reported and the exit status remembers
  // the failure. In JSON mode it is both complained about and listed.
  for (size_t i = 0; i < files.size(); ++i) {
    const InfoLine line = Identify(files[i], settings);
    if (!line.error.empty()) {
      Complain(line.file, line.error);
      status = kExitFailed;
    }
    if (json) {
      // The comma goes before each object but the first, so no trailing comma is left before the
      // closing bracket.
      std::printf("%s\n  %s", i ? "," : "", JsonObject(line).c_str());
    } else if (line.error.empty()) {
      PrintText(line);
    }
    // Each file's result is handed on before the next one, which may take long to count.
    std::fflush(stdout);
  }
  if (json) std::fputs("\n]\n", stdout);
  return status;
}
