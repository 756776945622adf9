/*
 * Supplies scratch paths for fuzz input and output, one per role and suffix, reused on each run.
 */
#include "FuzzFiles.h"

#include <unistd.h>

#include <cstdio>
#include <map>

namespace {

std::string ScratchName(const char* role, const char* suffix) {
  const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  // The process id keeps fuzzers running in parallel off each other's files.
  return std::string(dir) + "/pclfilter-fuzz-" + std::to_string(getpid()) + "-" + role + suffix;
}

}  // namespace

const std::string& WriteScratchFile(const uint8_t* data, size_t size, const char* suffix) {
  static std::map<std::string, std::string> paths;
  // References to map elements stay valid as the map grows, so the returned path does too.
  std::string& path = paths[suffix];
  if (path.empty()) path = ScratchName("in", suffix);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

const std::string& ScratchOutputPath(const char* suffix) {
  static std::map<std::string, std::string> paths;
  std::string& path = paths[suffix];
  if (path.empty()) path = ScratchName("out", suffix);
  return path;
}
