/*
 * Draws one status line on standard error that overwrites itself; gShowing remembers the Progress
 * that drew last, so ClearProgressLine can wipe it from code that holds no Progress.
 */
#include "cli/Progress.h"

#include <unistd.h>

#include <cstdio>

namespace {

Progress* gShowing = nullptr;

}  // namespace

void ClearProgressLine() {
  if (gShowing) gShowing->Clear();
}

Progress::Progress(bool quiet, int total)
    : enabled_(!quiet && total > 1 && ::isatty(STDERR_FILENO)), total_(total) {}

Progress::~Progress() {
  Clear();
  // Otherwise ClearProgressLine would call into a destroyed object.
  if (gShowing == this) gShowing = nullptr;
}

void Progress::Show(const std::string& file, int page, int done) {
  if (!enabled_) return;
  std::fprintf(stderr, "\r\033[Kpclfilter: %s: page %d (%d of %d)", file.c_str(), page, done + 1,
               total_);
  std::fflush(stderr);
  shown_ = true;
  gShowing = this;
}

void Progress::Clear() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}
