// One-line messages of the tool: "pclfilter: FILE: reason".
#pragma once

#include <string>

// The filter's result codes in words.
std::string ResultWords(int result);

// A format code's name as info and dump print it: "HP-GL/2" (137) or "PCL".
const char* FormatName(int format);

// Why `path` cannot be read as an input file ("" when it looks readable):
// missing, a directory or device, unreadable, empty.
std::string InputProblem(const char* path);

// Prints "pclfilter: SUBJECT: reason" on standard error.
void Complain(const std::string& subject, const std::string& reason);
