// Page selection in the conventions of pdftoppm and Ghostscript: -f FIRST,
// -l LAST and a list such as "1-3,7,9-".
#pragma once

#include <string>
#include <vector>

struct PageRange {
  int first;
  int last;  // 0: to the last page
};

struct PageSelection {
  std::vector<PageRange> ranges;  // empty: every page
  int first = 0;                  // -f, 0 when not given
  int last = 0;                   // -l, 0 when not given
};

// Parses "1-3,7,9-" into ranges; false with a reason on a malformed list.
bool ParsePageList(const std::string& text, std::vector<PageRange>* ranges, std::string* error);

// The selected pages of a file with `pageCount` pages, ascending and without
// repeats. -l and open ranges stop at the last page; a page named past the
// end is reported in `error` while the pages that exist are still returned.
std::vector<int> ResolvePages(const PageSelection& selection, int pageCount, std::string* error);
