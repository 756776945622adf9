// The work of `render` and `convert`: identify a file, select its pages,
// then load each page and write it as pixels (PNG, PPM, PGM, PBM), vectors
// (PDF, SVG) or a PCL / HP-GL/2 file through fltSave.
#pragma once

#include <string>

#include "cli/Args.h"
#include "cli/FilterHost.h"
#include "cli/OutputName.h"
#include "cli/PageSelection.h"

class OutputFiles;
struct RgbImage;
struct VecVectorDocument;

struct PageJobOptions {
  PageSelection selection;
  double resolution = 150;  // dots per inch of raster output
  int boxWidth = 0;         // --size: fit into this box instead (0: free side)
  int boxHeight = 0;
  bool antialias = true;
  bool quiet = false;
  bool force = false;
  bool keepText = false;    // PCL output keeps text as text (format 299)
  bool bezier = false;      // PCL output writes curves as BZ
  int threads = 0;          // -j: pages painted at once (0: one per processor)
  std::string output;       // -o / OUT; "" picks a name from the input
  OutputKind kind = OutputKind::kUnknown;
  bool convert = false;     // convert: PCL and HP-GL/2 output are accepted too
  LoadSettings settings = DefaultLoadSettings();
};

// Takes one option shared by render and convert. Returns 1 when it took one,
// 0 when the current argument is not such an option, -1 on a bad value
// (`error` says why).
int TakePageJobOption(Args* args, PageJobOptions* options, std::string* error);

// Checks the options together and settles the output kind (from --format
// or the output name) and the resolution handed to the filter; "" or a
// usage error.
std::string SettleOptions(PageJobOptions* options);

// Raster size in pixels for a page spanning `spanX` x `spanY` drawing units
// (1/300 inch): at the resolution, or fitted into the --size box keeping the
// aspect ratio. Sides are at least 1.
void RasterSize(const PageJobOptions& options, double spanX, double spanY, int* width, int* height);

// Renders a loaded page into `image` at the options' resolution or box;
// "" or the reason.
std::string RenderPage(FilterPage* page, const PageJobOptions& options, RgbImage* image);
// Writes a loaded page into `file` as the options' kind says: pixels or a
// one-page PDF or SVG (PCL and HP-GL/2 go through the document writer, see
// ConvertDocument.h); "" or the reason.
std::string WritePage(FilterPage* page, const PageJobOptions& options, const std::string& file);
// Paints a page into a PDF or SVG document, which the first page opens on
// `file`; "" or the reason.
std::string PaintVectorPage(FilterPage* page, const PageJobOptions& options,
                            VecVectorDocument** document, const std::string& file);
std::string CloseVectorDocument(VecVectorDocument* document);  // "" or the reason

// Runs the job for one input file; kExitOk or kExitFailed.
int RunPageJob(const std::string& input, const PageJobOptions& options, OutputFiles* outputs);
