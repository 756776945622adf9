// The tool's side of the filter boundary: fills the request records as a
// host does, calls fltInfo / fltLoad and keeps the drawing that
// fltInfo leaves behind until the page is done with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "filter/pclfilter.h"

// What the tool hands the filter with every request.
struct LoadSettings {
  uint32_t penColors[8];  // initial HP-GL/2 pen colours, 0x00BBGGRR
  int32_t resolution;     // dots per inch, reported back in FileInfo and the target
  bool fixedPens;         // PC instructions of plot files leave penColors as they are
};

// White, black, red, green, yellow, blue, magenta, cyan: pens 0 to 7.
LoadSettings DefaultLoadSettings();

// The 72-byte options block of the requests: the pen colours, and PC
// instructions of a plot file allowed to change them.
void FillOptionsBlock(LoadOptionsBlock* block, const LoadSettings& settings);

// One page of one file, identified by fltInfo. The drawing fltInfo cached
// belongs to this object and is released with fltFreeData.
class FilterPage {
 public:
  FilterPage();
  ~FilterPage();
  FilterPage(const FilterPage&) = delete;
  FilterPage& operator=(const FilterPage&) = delete;

  // fltInfo for `page` of `path`, counting all pages when asked. With
  // `boxOnly` the drawing of a PCL page holds its box only, not its content
  // (for callers that look at its size alone). Returns the filter's result
  // (1 success); -14 when the file cannot be opened.
  int Identify(const char* path, int page, bool countPages, const LoadSettings& settings,
               bool boxOnly = false);

  // Takes `drawing` (a page of fltWalkPages, which keeps owning it) as
  // though fltInfo had cached it.
  int Borrow(int page, VecDrawing* drawing);

  const FileInfo& info() const;
  VecDrawing* drawing() const;  // null until Identify succeeded
  int page() const { return page_; }
  // The drawing's bounds in drawing units (1/300 inch); false when it has none.
  bool Bounds(double* minX, double* minY, double* maxX, double* maxY) const;

 private:
  struct Records;
  std::unique_ptr<Records> records_;
  int page_ = 0;
};

// The reason a request on `page` failed with `result`, in words.
std::string FailureWords(const FilterPage& page, int result);

// Checks that `path` is a readable file and identifies it with page
// counting; false after reporting why not.
bool CountPages(const std::string& path, const LoadSettings& settings, FileInfo* info);
