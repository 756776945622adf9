/*
 * Turns the text of a page list into ranges, and those ranges with the -f and -l limits into
 * concrete page numbers. ParsePageList does not know the page count, so it stores an open range
 * with last 0, and ResolvePages puts the real count in its place. A malformed list fails outright,
 * while a page past the end gives both an error and the pages that exist.
 */
#include "cli/PageSelection.h"

#include <set>

namespace {

// A page number of at most six digits; advances `pos`.
bool ReadNumber(const std::string& text, size_t* pos, int* value) {
  size_t i = *pos;
  int n = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - *pos < 6) {
    n = n * 10 + (text[i] - '0');
    ++i;
  }
  // The loop stops after six digits, so a seventh one rejects the number instead of being left for
  // the caller: "1234567" fails and n never exceeds 999999. `pos` moves only on success.
  if (i == *pos || (i < text.size() && text[i] >= '0' && text[i] <= '9')) return false;
  *pos = i;
  *value = n;
  return true;
}

}  // namespace

bool ParsePageList(const std::string& text, std::vector<PageRange>* ranges, std::string* error) {
  ranges->clear();
  size_t pos = 0;
  while (true) {
    PageRange range{0, 0};
    if (!ReadNumber(text, &pos, &range.first) || range.first < 1) {
      *error = "bad page list \"" + text + "\" (expected pages like 1-3,7,9-)";
      return false;
    }
    range.last = range.first;
    if (pos < text.size() && text[pos] == '-') {
      ++pos;
      range.last = 0;
      if (pos < text.size() && text[pos] != ',') {
        // An explicit "5-0" fails here because 0 < 5, so a stored last of 0 can only mean an open
        // range.
        if (!ReadNumber(text, &pos, &range.last) || range.last < range.first) {
          *error = "bad page range in \"" + text + "\"";
          return false;
        }
      }
    }
    ranges->push_back(range);
    if (pos == text.size()) return true;
    if (text[pos] != ',') {
      *error = "bad page list \"" + text + "\" (expected pages like 1-3,7,9-)";
      return false;
    }
    // A number must follow the comma: "1," goes round once more and fails in ReadNumber.
    ++pos;
  }
}

std::vector<int> ResolvePages(const PageSelection& selection, int pageCount, std::string* error) {
  error->clear();
  std::vector<int> pages;
  if (pageCount < 1) {
    *error = "the file has no pages";
    return pages;
  }
  const int first = selection.first > 0 ? selection.first : 1;
  const int last = selection.last > 0 && selection.last < pageCount ? selection.last : pageCount;
  if (first > pageCount) {
    *error = "first page " + std::to_string(first) + " is past the last page (" +
             std::to_string(pageCount) + ")";
    return pages;
  }
  std::vector<PageRange> ranges = selection.ranges;
  if (ranges.empty()) ranges.push_back({1, 0});
  // The set gives ascending order and drops repeats: "3,1-3" becomes 1, 2, 3.
  std::set<int> chosen;
  int missing = 0;
  for (const PageRange& range : ranges) {
    const int end = range.last == 0 ? pageCount : range.last;
    if (missing == 0 && (range.first > pageCount || end > pageCount)) {
      // The first missing page is the one reported: with 5 pages, "4-9" names page 6 and "8-9"
      // names page 8.
      missing = range.first > pageCount ? range.first : pageCount + 1;
    }
    for (int page = range.first; page <= end && page <= pageCount; ++page) {
      if (page >= first && page <= last) chosen.insert(page);
    }
  }
  pages.assign(chosen.begin(), chosen.end());
  if (missing) {
    *error = "page " + std::to_string(missing) + " is past the last page (" +
             std::to_string(pageCount) + ")";
  } else if (pages.empty()) {
    *error = "no pages selected";
  }
  return pages;
}
