/*
 * Starts a program in a child process, waits for it and returns its exit status with what it wrote
 * to standard output and standard error. The two streams go to temporary files that are read back
 * after the wait, so a child with much to say never blocks on a full pipe. The other helpers set
 * up and inspect the files such runs use; JsonProblem goes through the same runner, with python3
 * as the judge.
 */
#include "ToolRun.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "TempFile.h"

ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& directory) {
  TempPath outPath, errPath;
  ToolRun run;
  // Under the leak checker: its report of suppressed blocks would be part of
  // the tool's messages.
  const char* leakOptions = std::getenv("LSAN_OPTIONS");
  const std::string quietLeakOptions = std::string(leakOptions ? leakOptions : "") + ":print_suppressions=0";
  const pid_t child = fork();
  if (child == 0) {
    // Opened before the chdir below, so a relative temporary path still means the parent's
    // directory; a relative program path with a slash is looked up after it, in the new one.
    const int out = ::open(outPath.path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, 1);
    ::dup2(err, 2);
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(127);
    if (leakOptions) ::setenv("LSAN_OPTIONS", quietLeakOptions.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  // A failed fork or a child ended by a signal leaves run.status at -1, whereas a failed chdir or
  // exec shows up as 127.
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  }
  run.out = ReadWholeFile(outPath.path());
  run.err = ReadWholeFile(errPath.path());
  return run;
}

ToolRun RunTool(const std::vector<std::string>& args, const std::string& directory) {
  return RunProgram(PCLFILTER_TOOL, args, directory);
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string name = std::string(base && *base ? base : "/tmp") + "/pclfilter-cli-XXXXXX";
  if (::mkdtemp(name.data())) path_ = name;
}

TempDir::~TempDir() {
  for (const std::string& name : Names()) ::unlink(File(name).c_str());
  ::rmdir(path_.c_str());
}

std::vector<std::string> TempDir::Names() const {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path_.c_str());
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") && std::strcmp(entry->d_name, "..")) names.push_back(entry->d_name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool FileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

void WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

bool PngSize(const std::string& path, int* width, int* height) {
  const std::string bytes = ReadWholeFile(path);
  // The signature takes bytes 0 to 7, the first chunk's length 8 to 11 and its type 12 to 15;
  // width and height follow at 16 and 20, hence at least 24 bytes.
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) {
    return false;
  }
  // Big-endian: 00 00 01 2C gives 256 + 44 = 300. The uint8_t casts keep a byte of 0x80 or more
  // from being sign-extended.
  const auto word = [&](size_t at) {
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint8_t(bytes[at + 3]);
  };
  *width = static_cast<int>(word(16));
  *height = static_cast<int>(word(20));
  return true;
}

std::string JsonProblem(const std::string& json, const std::string& pythonCheck) {
  TempFile file(json, ".json");
  const std::string code =
      "import json, sys\n"
      "d = json.load(open(sys.argv[1], encoding='utf-8'))\n" + pythonCheck;
  const ToolRun run = RunProgram("python3", {"-c", code, file.path()});
  if (run.status == 0) return "";
  return "python3 exit " + std::to_string(run.status) + ": " + run.err + run.out;
}

std::string Fixture(const std::string& name) { return std::string(PCLFILTER_FIXTURE_DIR) + "/" + name; }
