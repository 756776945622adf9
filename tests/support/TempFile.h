// Test fixtures on disk: a file holding given bytes, removed when the
// fixture goes out of scope.
#pragma once

#include <string>

class TempFile {
 public:
  explicit TempFile(const std::string& bytes, const std::string& suffix = ".bin");
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A fresh path in the temporary directory that does not exist yet (removed
// at scope end if something created it).
class TempPath {
 public:
  explicit TempPath(const std::string& suffix = "");
  ~TempPath();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string ReadWholeFile(const std::string& path);
// The corpus file's path, or "" when the corpus is not next to the checkout.
std::string CorpusFile(const std::string& name);
