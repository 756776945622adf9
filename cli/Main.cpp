// pclfilter: the command-line host of the filter.
#include <cstdio>
#include <cstring>

#include "cli/Commands.h"

// Dispatches on the first argument alone, matched exactly and case-sensitively; the chosen
// command's return value becomes the process's exit status.
int main(int argc, char** argv) {
  if (argc < 2) {
    // Help nobody asked for goes to standard error with status 2, keeping piped output clean.
    std::fputs(kMainUsage, stderr);
    return kExitUsage;
  }
  const char* command = argv[1];
  if (!std::strcmp(command, "--help") || !std::strcmp(command, "-h") || !std::strcmp(command, "help")) {
    std::fputs(kMainUsage, stdout);
    return kExitOk;
  }
  if (!std::strcmp(command, "--version")) {
    std::printf("pclfilter %s\n", PCLFILTER_VERSION);
    return kExitOk;
  }
  // Index 2 skips the program name and command: in "pclfilter render -r 75", parsing starts at
  // "-r".
  Args args(argc, argv, 2);
  if (!std::strcmp(command, "info")) return InfoCommand(&args);
  if (!std::strcmp(command, "render")) return RenderCommand(&args);
  if (!std::strcmp(command, "convert")) return ConvertCommand(&args);
  if (!std::strcmp(command, "dump")) return DumpCommand(&args);
  std::fprintf(stderr, "pclfilter: unknown command \"%s\"\n", command);
  std::fputs(kMainUsage, stderr);
  return kExitUsage;
}
