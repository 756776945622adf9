// The tool's commands. Each takes the arguments after its name and returns
// the exit status: 0 all went well, 1 some input failed, 2 usage error.
#pragma once

#include <string>

#include "cli/Args.h"

class FilterPage;
struct LoadSettings;

int InfoCommand(Args* args);
int RenderCommand(Args* args);
int ConvertCommand(Args* args);
int DumpCommand(Args* args);

// The JSON document `dump` prints for a loaded page of a file of `pages`
// pages; "" when its drawing cannot be walked (`*result` says why).
std::string DumpJson(const std::string& file, int format, int pages, const FilterPage& page,
                     const LoadSettings& settings, int* result);

// Help texts.
extern const char kMainUsage[];
extern const char kInfoUsage[];
extern const char kRenderUsage[];
extern const char kConvertUsage[];
extern const char kDumpUsage[];

// Prints "pclfilter: reason" and the command's usage line on standard error;
// returns kExitUsage.
int UsageError(const std::string& reason, const char* usage);
