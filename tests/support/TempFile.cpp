/*
 * Creates uniquely named files for tests and removes them in the destructors. Both classes get
 * their name from MakeTemplate, which also creates the file; TempFile fills it, while TempPath
 * deletes it at once and keeps the name.
 */
#include "TempFile.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::string MakeTemplate(const std::string& suffix, int* fd) {
  const char* dir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkstemps replaces the six X characters in this string, and
  // needs the suffix length to find them.
  std::string name = std::string(dir && *dir ? dir : "/tmp") + "/pclfilter-test-XXXXXX" + suffix;
  *fd = mkstemps(name.data(), static_cast<int>(suffix.size()));
  if (*fd < 0) throw std::runtime_error("cannot create a temporary file");
  return name;
}

}  // namespace

TempFile::TempFile(const std::string& bytes, const std::string& suffix) {
  int fd = -1;
  path_ = MakeTemplate(suffix, &fd);
  size_t done = 0;
  while (done < bytes.size()) {
    // One write may take fewer bytes than asked, so the loop goes on from what is done.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

TempFile::~TempFile() { std::remove(path_.c_str()); }

TempPath::TempPath(const std::string& suffix) {
  int fd = -1;
  path_ = MakeTemplate(suffix, &fd);
  ::close(fd);
  std::remove(path_.c_str());
}

TempPath::~TempPath() { std::remove(path_.c_str()); }

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string CorpusFile(const std::string& name) {
  const std::string path = std::string(PCLFILTER_CORPUS_DIR) + "/" + name;
  return ::access(path.c_str(), R_OK) == 0 ? path : std::string();
}
