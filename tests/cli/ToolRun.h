// Runs the built tool (or python3) as a user would and collects what it
// printed, for the end-to-end tests of the command-line tool.
#pragma once

#include <string>
#include <vector>

struct ToolRun {
  int status = -1;  // exit status; -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs `program` with `args` in `directory` ("" = the current one).
ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& directory = "");
// Runs the pclfilter tool.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& directory = "");

// A fresh empty directory, removed with its files at scope end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> Names() const;  // sorted file names in it

 private:
  std::string path_;
};

bool FileExists(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// Width and height from a PNG's header; false when it is not a PNG.
bool PngSize(const std::string& path, int* width, int* height);
// The tool's tests need python3 to check JSON; "" when it parsed, else why not.
std::string JsonProblem(const std::string& json, const std::string& pythonCheck = "");
std::string Fixture(const std::string& name);
