// Minimal JSON output: the caller writes the structure, these helpers the
// scalars.
#pragma once

#include <cstddef>
#include <string>

// A JSON string literal of UTF-8 text; bytes that are not valid UTF-8 become
// U+FFFD.
std::string JsonString(const std::string& utf8);
// A JSON string literal of zero-terminated UTF-16 text (at most `limit` code
// units); code units that are not valid characters (lone surrogates) are
// written as \uXXXX escapes.
std::string JsonStringUtf16(const char16_t* text, size_t limit);
// Shortest text that reads back as the same double; null for NaN and
// infinities, which JSON cannot hold.
std::string JsonNumber(double value);
