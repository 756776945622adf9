// Output file names: the format chosen by the extension, page-number
// patterns ("page-%d.png", "page-%03d.png"; "%%" is a percent sign) and the
// names used when no -o is given.
#pragma once

#include <string>

enum class OutputKind { kUnknown, kPng, kPpm, kPgm, kPbm, kPdf, kSvg, kPcl, kHpgl };

// By the extension, ignoring case: .png .ppm .pgm .pbm .pdf .svg .pcl
// .plt/.hpgl/.hgl.
OutputKind KindFromName(const std::string& name);
// By a --format word: png ppm pgm pbm pdf svg pcl hpgl.
OutputKind KindFromWord(const std::string& word);
const char* ExtensionOf(OutputKind kind);  // "png", ...
bool IsRaster(OutputKind kind);

// Checks a pattern: at most one page-number field (%d, %Nd or %0Nd with N up
// to 9), no other % directive. Sets `hasField`; false with a reason.
bool CheckOutputPattern(const std::string& pattern, bool* hasField, std::string* error);
// The pattern with its page-number field replaced by `page`.
std::string ExpandOutputPattern(const std::string& pattern, int page);

// "dir/report.pcl" -> "report.png", or "report-%d.png" for several pages:
// written into the current directory, as pdftoppm names its pages.
std::string DefaultOutputName(const std::string& input, OutputKind kind, bool severalPages);
