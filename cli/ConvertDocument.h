// pclfilter convert into one PCL job or one plot file holding every
// selected page.
#pragma once

#include <string>

#include "cli/PageJob.h"

// True when the output is a PCL job or a plot file named without a
// page-number field: all pages then go into that one file.
bool WritesOneDocument(const PageJobOptions& options);

// Converts the selected pages of `input` into the one file `options.output`,
// each page written as the one-pass walk finishes it; kExitOk or kExitFailed.
int RunDocumentJob(const std::string& input, const PageJobOptions& options);
