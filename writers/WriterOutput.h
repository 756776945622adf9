// The output path both writers share: the file, the running result, the
// buffered output of the vector library and the text buffer that formatted
// pieces are built in. One WriterOutput belongs to one save, so two saves can
// run at the same time.
#pragma once

#include <cstdint>

#include "host/records/Result.h"
#include "host/vector/Vector.h"

inline constexpr int kWriterBufferSize = 2048;
inline constexpr int kFormatBufferSize = 800;

struct WriterOutput {
  int fileHandle;
  // 1 while all is well; the first failure sticks, and from then on nothing
  // more reaches the file.
  int result;
  VecStream stream;
  char text[kFormatBufferSize];
};

// Opens `fileName` as a new, empty file and starts buffered output:
// 1, kCannotOpen, or the stream's failure (the file is closed again).
int OpenWriterOutput(WriterOutput* out, const char* fileName);
// Sends the remainder to the file while the result is 1, closes the file and
// returns `result` — or the failure of the final flush.
int CloseWriterOutput(WriterOutput* out, int result);

// Flush callback of the buffered output: writes while the result is 1, drops
// the bytes otherwise; a short write turns the result into kCannotOpen.
int FlushToFile(const uint8_t* buffer, int count, void* context);

// Appends bytes as they stand; the result of the append (or the earlier
// failure that stuck).
int WriteBytes(WriterOutput* out, const void* bytes, int count);
// Formats into the per-save text buffer and appends the text. The writers use
// only "%d", "%s" and "%%". A null format appends nothing.
int WriteFormatted(WriterOutput* out, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
