// One page of a file held for Python: the drawing fltInfo cached for it, or
// a copy of a page handed over by fltWalkPages. Painting sets the drawing's
// view, so one render or write runs at a time on a page; different pages
// render in parallel.
#pragma once

#include <climits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "cli/FilterHost.h"

// A refusal on its way to Python: the filter's result code (or one of the
// two kinds of refusal that do not come from the filter) and the tool's words.
struct Failure : std::runtime_error {
  enum : int { kPage = INT_MIN, kOutput = INT_MIN + 1 };
  Failure(int resultCode, const std::string& subject, const std::string& reason)
      : std::runtime_error(subject + ": " + reason), code(resultCode), subject(subject),
        reason(reason) {}
  int code;
  std::string subject;
  std::string reason;
};

class Page {
 public:
  // fltInfo of page `number` (counting all pages when asked); throws Failure.
  static std::unique_ptr<Page> Load(const std::string& path, int number, bool countPages);
  // A page of a walk, copied so that it outlives the walk's callback; null
  // when out of memory.
  static std::unique_ptr<Page> Copy(const std::string& path, int number, const VecDrawing* walked);
  ~Page();

  const std::string& path() const { return path_; }
  int number() const { return filter_.page(); }
  const FileInfo& info() const { return filter_.info(); }
  FilterPage* filter() { return &filter_; }
  std::mutex& busy() { return busy_; }

 private:
  explicit Page(const std::string& path) : path_(path) {}
  const std::string path_;  // FilterPage keeps a pointer to its characters
  FilterPage filter_;
  VecDrawing* copy_ = nullptr;
  std::mutex busy_;
};
