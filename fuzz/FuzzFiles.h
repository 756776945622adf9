// Fuzz inputs go through the filter as files, as a host would hand them over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Writes the bytes to this process's scratch file and returns its path.
const std::string& WriteScratchFile(const uint8_t* data, size_t size, const char* suffix);
// A second scratch path for writers' output.
const std::string& ScratchOutputPath(const char* suffix);
