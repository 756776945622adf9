/*
 * Maps extensions and format words to output kinds through one table, and turns page-number
 * patterns into file names. The check and the expansion measure a field with the same helper, so
 * they agree on what a percent sign starts. DefaultOutputName returns a pattern, not a finished
 * name, so its result must go through ExpandOutputPattern too.
 */
#include "cli/OutputName.h"

#include <cstdio>

namespace {

struct KindName {
  const char* word;
  OutputKind kind;
};

// Order matters: ExtensionOf returns the first word listed for a kind, so kHpgl is written as plt,
// and the later spellings are only recognised.
constexpr KindName kExtensions[] = {
    {"png", OutputKind::kPng}, {"ppm", OutputKind::kPpm},  {"pgm", OutputKind::kPgm},
    {"pbm", OutputKind::kPbm}, {"pdf", OutputKind::kPdf},  {"svg", OutputKind::kSvg},
    {"pcl", OutputKind::kPcl}, {"plt", OutputKind::kHpgl}, {"hpgl", OutputKind::kHpgl},
    {"hgl", OutputKind::kHpgl}, {"hpg", OutputKind::kHpgl}, {"gl", OutputKind::kHpgl},
};

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Length of the page-number field at `pos` (which holds '%'), 0 when none.
size_t FieldLength(const std::string& pattern, size_t pos) {
  // Takes an optional 0, an optional digit 1 to 9, then d. In %03d the d is at offset 3, giving 4;
  // %12d stops at the 2 and gives 0.
  size_t i = pos + 1;
  if (i < pattern.size() && pattern[i] == '0') ++i;
  if (i < pattern.size() && pattern[i] >= '1' && pattern[i] <= '9') ++i;
  if (i < pattern.size() && pattern[i] == 'd') return i + 1 - pos;
  return 0;
}

}  // namespace

OutputKind KindFromWord(const std::string& word) {
  const std::string lower = Lower(word);
  for (const KindName& k : kExtensions) {
    if (lower == k.word) return k.kind;
  }
  return OutputKind::kUnknown;
}

OutputKind KindFromName(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  // A dot before the last slash belongs to a directory: out.d/page has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return OutputKind::kUnknown;
  }
  return KindFromWord(name.substr(dot + 1));
}

const char* ExtensionOf(OutputKind kind) {
  for (const KindName& k : kExtensions) {
    if (k.kind == kind) return k.word;
  }
  return "";
}

bool IsRaster(OutputKind kind) {
  return kind == OutputKind::kPng || kind == OutputKind::kPpm || kind == OutputKind::kPgm ||
         kind == OutputKind::kPbm;
}

bool CheckOutputPattern(const std::string& pattern, bool* hasField, std::string* error) {
  *hasField = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      ++i;
      continue;
    }
    const size_t length = FieldLength(pattern, i);
    if (length == 0) {
      *error = "output name \"" + pattern + "\": use %d, %03d or %% after a percent sign";
      return false;
    }
    if (*hasField) {
      *error = "output name \"" + pattern + "\" has more than one page-number field";
      return false;
    }
    *hasField = true;
    i += length - 1;
  }
  return true;
}

std::string ExpandOutputPattern(const std::string& pattern, int page) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      out += pattern[i];
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    const size_t length = FieldLength(pattern, i);
    if (length == 0) {
      out += '%';
      continue;
    }
    const std::string format = pattern.substr(i, length);
    char number[32];
    // The format holds just the field, so page is its one argument and the width is at most 9:
    // page 7 through %03d gives 007.
    std::snprintf(number, sizeof(number), format.c_str(), page);
    out += number;
    i += length - 1;
  }
  return out;
}

std::string DefaultOutputName(const std::string& input, OutputKind kind, bool severalPages) {
  const size_t slash = input.find_last_of('/');
  std::string stem = slash == std::string::npos ? input : input.substr(slash + 1);
  const size_t dot = stem.find_last_of('.');
  // A leading dot is part of the name: .pcl stays whole, while a.b.pcl becomes a.b.
  if (dot != std::string::npos && dot > 0) stem.resize(dot);
  if (stem.empty()) stem = "page";
  std::string escaped;
  for (char c : stem) {
    escaped += c;
    // Doubled so the expansion gives back one sign: 50%.pcl as several PNG pages becomes
    // 50%%-%d.png, and page 2 is 50%-2.png.
    if (c == '%') escaped += '%';
  }
  return escaped + (severalPages ? "-%d." : ".") + ExtensionOf(kind);
}
