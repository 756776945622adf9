// Calls the four entry points as a host does, for tests.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "filter/pclfilter.h"

// Request records are large; tests keep them on the heap, zero-filled.
template <typename T>
std::unique_ptr<T> ZeroRecord() {
  auto record = std::make_unique<T>();
  std::memset(record.get(), 0, sizeof(T));
  return record;
}

struct InfoResult {
  int result = 0;
  FileInfo info{};
};

// fltInfo on a file with page counting on (`boxOnly`: pages only counted
// and sized); the cached drawing is released.
InfoResult CallInfo(const std::string& path, int page = 1, bool countAll = true,
                    bool boxOnly = false);

struct LoadResult {
  int result = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3, top row first
  std::vector<int> rowFlags;
};

// fltLoad of one page rendered at the given size (0 x 0: no target bitmap).
LoadResult CallLoad(const std::string& path, int page, int width, int height);

// fltLoad of one page into `drawing`, which the caller has initialised and
// frees; the filter's result.
int LoadIntoDrawing(const std::string& path, int page, VecDrawing* drawing);
