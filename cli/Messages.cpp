/*
 * Turns failures into the short reasons the tool prints on standard error. Result codes and errno
 * values become words, an input path is tested without opening it, and Complain clears the
 * progress line before writing so the two do not mix.
 */
#include "cli/Messages.h"

#include "cli/Progress.h"
#include "host/records/FilterRecords.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

const char* FormatName(int format) { return format == kFormatHpgl ? "HP-GL/2" : "PCL"; }

std::string ResultWords(int result) {
  // Callers that take 1 as success test for it first. A code without a case keeps its number: -7
  // reads "failed with result -7".
  switch (result) {
    case 0: return "malformed escape sequence";
    case -1: return "out of memory";
    case -2: return "invalid argument to the vector library";
    case -3: return "object not found";
    case -9: return "not a PCL 5 or HP-GL/2 stream this reader accepts";
    case -13: return "no drawing to work on";
    case -14: return "cannot open the file";
    default: return "failed with result " + std::to_string(result);
  }
}

namespace {

// strerror's text, starting lower-case like the tool's other reasons.
std::string ErrnoText() {
  std::string text = std::strerror(errno);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

}  // namespace

std::string InputProblem(const char* path) {
  struct stat info;
  if (::stat(path, &info) != 0) return ErrnoText();
  if (S_ISDIR(info.st_mode)) return "is a directory";
  // The filter seeks and reads to the end: devices and pipes are refused.
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  // Tested before the size, so an unreadable empty file reports the permission problem.
  if (::access(path, R_OK) != 0) return ErrnoText();
  if (info.st_size == 0) return "empty file";
  return "";
}

void Complain(const std::string& subject, const std::string& reason) {
  ClearProgressLine();
  std::fprintf(stderr, "pclfilter: %s: %s\n", subject.c_str(), reason.c_str());
}
