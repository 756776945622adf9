// Output files of one run. Each file is written under a temporary name in
// the same directory and renamed when complete, so an interrupted run leaves
// no half-written file under the final name. An existing file is replaced
// only with --force, or when this run wrote it itself.
#pragma once

#include <set>
#include <string>

class OutputFiles {
 public:
  explicit OutputFiles(bool force);
  ~OutputFiles();

  // "" when `name` may be written, else the reason.
  std::string Refusal(const std::string& name) const;
  // Creates an empty temporary file beside `name`; false with a reason.
  bool Begin(const std::string& name, std::string* temp, std::string* error);
  // Puts the finished temporary file in place of `name`; false with a reason
  // (the temporary file is removed then).
  bool Commit(const std::string& temp, const std::string& name, std::string* error);
  // Removes an unfinished temporary file.
  void Abandon(const std::string& temp);

 private:
  bool force_;
  std::set<std::string> written_;
};
