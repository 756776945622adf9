// pclfilter render and pclfilter convert: option parsing; the work is in
// PageJob.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/ConvertDocument.h"
#include "cli/OutputFiles.h"
#include "cli/PageJob.h"

namespace {

// Reads options and positional arguments; kExitOk, or the usage error's
// status (after printing it), or -1 after --help.
int ReadJobArguments(Args* args, const char* usage, PageJobOptions* options,
                     std::vector<std::string>* positional) {
  while (!args->AtEnd()) {
    // Arguments are taken in order, so --help wins only over what follows it; a bad option before
    // it is reported first.
    if (args->Flag("-h", "--help")) {
      std::fputs(usage, stdout);
      return -1;
    }
    std::string error;
    const int taken = TakePageJobOption(args, options, &error);
    if (taken < 0) return UsageError(error, usage);
    if (taken > 0) continue;
    // The shared options have already declined the argument by now, so anything that still looks
    // like an option is unknown.
    if (args->AtOption()) return UsageError("unknown option " + args->Current(), usage);
    positional->push_back(args->Positional());
  }
  return kExitOk;
}

// A failed input does not stop the ones after it, but one failure is enough to make the whole run
// return kExitFailed. All inputs share one OutputFiles.
int RunJobs(const std::vector<std::string>& inputs, const PageJobOptions& options) {
  OutputFiles outputs(options.force);
  int status = kExitOk;
  for (const std::string& input : inputs) {
    if (RunPageJob(input, options, &outputs) != kExitOk) status = kExitFailed;
  }
  return status;
}

}  // namespace

int RenderCommand(Args* args) {
  PageJobOptions options;
  std::vector<std::string> inputs;
  const int read = ReadJobArguments(args, kRenderUsage, &options, &inputs);
  // The -1 that stands for --help becomes a successful exit here; a usage error's status passes
  // through unchanged.
  if (read != kExitOk) return read < 0 ? kExitOk : read;
  if (inputs.empty()) return UsageError("render needs a FILE", kRenderUsage);
  if (inputs.size() > 1 && !options.output.empty()) {
    return UsageError("-o names the output of one FILE; leave it out to render several files",
                      kRenderUsage);
  }
  const std::string error = SettleOptions(&options);
  if (!error.empty()) return UsageError(error, kRenderUsage);
  // This has to follow SettleOptions, because the kind may come from the extension of the output
  // name rather than from --format.
  if (options.kind == OutputKind::kPcl || options.kind == OutputKind::kHpgl) {
    return UsageError("PCL and HP-GL/2 output is written by pclfilter convert", kRenderUsage);
  }
  return RunJobs(inputs, options);
}

int ConvertCommand(Args* args) {
  PageJobOptions options;
  options.convert = true;
  std::vector<std::string> names;
  const int read = ReadJobArguments(args, kConvertUsage, &options, &names);
  if (read != kExitOk) return read < 0 ? kExitOk : read;
  // -o stands in for OUT and is appended last, so it may come before IN on the command line: "-o
  // b.pdf a.pcl" gives a.pcl, b.pdf. Giving OUT both ways makes three names and fails the count
  // below.
  if (!options.output.empty()) names.push_back(options.output);
  if (names.size() != 2) return UsageError("convert needs IN and OUT", kConvertUsage);
  // Set before SettleOptions, which reads the output kind from this name when --format is absent.
  options.output = names[1];
  const std::string error = SettleOptions(&options);
  if (!error.empty()) return UsageError(error, kConvertUsage);
  // Output that gathers pages into documents has its own job; other kinds take the same path as
  // render.
  if (WritesDocuments(options)) return RunDocumentJob(names[0], options);
  return RunJobs({names[0]}, options);
}
