// The progress line of a multi-page job on standard error, shown only when
// standard error is a terminal and -q was not given.
#pragma once

#include <string>

// Clears the line of the progress display that is showing, if any, so that a
// message starts on a clean line.
void ClearProgressLine();

class Progress {
 public:
  Progress(bool quiet, int total);
  ~Progress();
  void Show(const std::string& file, int page, int done);
  // Clears the line before a message is printed.
  void Clear();

 private:
  bool enabled_;
  int total_;
  bool shown_ = false;
};
