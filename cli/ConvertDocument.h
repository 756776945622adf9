// pclfilter convert into PCL jobs and plot files: every selected page in one
// file, or one file per page when the name has a page-number field.
#pragma once

#include <string>

#include "cli/PageJob.h"

// True for PCL and plot-file output, which the filter's document writer makes.
bool WritesDocuments(const PageJobOptions& options);

// Converts the selected pages of `input`, each page written as the one-pass
// walk finishes it; kExitOk or kExitFailed.
int RunDocumentJob(const std::string& input, const PageJobOptions& options);
