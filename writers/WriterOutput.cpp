/*
 * Sends formatted text and raw bytes through a buffered stream into a file. The stream hands its
 * data to a callback that writes to the handle. The first failure stays in the output's result,
 * and later writes then return it without writing.
 */
#include "writers/WriterOutput.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/kernel/Kernel.h"

namespace {

// Read-write, create, truncate, text: a new, empty file; text mode
// translates nothing on this platform.
constexpr int kCreateFlags = kOpenText | kOpenTruncate | kOpenCreate | kOpenReadWrite;
constexpr int kWritePermission = 0x80;

}  // namespace

int FlushToFile(const uint8_t* buffer, int count, void* context) {
  auto* out = static_cast<WriterOutput*>(context);
  if (!buffer || out->result != 1 || count <= 0) return 0;
  // A short write counts as a failure too. It is kept in the result, since the return value is 0
  // either way.
  if (KernelWriteFile(out->fileHandle, buffer, count) != count) out->result = kCannotOpen;
  return 0;
}

int OpenWriterOutput(WriterOutput* out, const char* fileName) {
  out->fileHandle = KernelOpenFile(fileName, kCreateFlags, kWritePermission);
  if (out->fileHandle < 0) return kCannotOpen;
  VecStreamInit(&out->stream);
  // Set before the stream opens, because the callback drops data unless the result is 1.
  out->result = 1;
  const int opened = VecStreamOpen(&out->stream, kWriterBufferSize, FlushToFile, out);
  if (opened != 1) {
    out->result = opened;
    KernelCloseFile(out->fileHandle);
    VecStreamClose(&out->stream);
    return opened;
  }
  return 1;
}

int CloseWriterOutput(WriterOutput* out, int result) {
  if (result != 1 && out->result == 1) out->result = result;
  // Closed before the file, so that a flush made here still has an open handle; its failure shows
  // in the result returned below.
  VecStreamClose(&out->stream);
  KernelCloseFile(out->fileHandle);
  return result != 1 ? result : out->result;
}

int WriteBytes(WriterOutput* out, const void* bytes, int count) {
  if (out->result != 1) return out->result;
  const int written = VecStreamWrite(&out->stream, bytes, count);
  if (written != 1) out->result = written;
  return out->result;
}

int WriteFormatted(WriterOutput* out, const char* format, ...) {
  int length = 0;
  if (format) {
    va_list values;
    va_start(values, format);
    length = std::vsnprintf(out->text, sizeof(out->text), format, values);
    va_end(values);
    if (length < 0) length = 0;
    // vsnprintf returns the untruncated length, so text too long for the buffer is cut to what it
    // holds, without the terminator.
    if (length >= static_cast<int>(sizeof(out->text))) length = sizeof(out->text) - 1;
  }
  return WriteBytes(out, out->text, length);
}
