// Files of the kernel library. Reads go through a user-space buffer so that
// reading one byte per call costs about as much as reading memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <atomic>
#include <memory>
#include <mutex>

#include "host/kernel/Kernel.h"

namespace {

constexpr int kReadBufferSize = 64 * 1024;
// Reads at least this long go straight into the caller's buffer: copying
// them through ours would only add a pass over the bytes.
constexpr int kDirectReadSize = 16 * 1024;

struct OpenFile {
  int fd = -1;
  int64_t position = 0;     // logical position of the caller
  int64_t bufferStart = 0;  // file offset of buffer[0]
  int bufferFill = 0;       // valid bytes in buffer
  std::unique_ptr<uint8_t[]> buffer;
};

// Handles index a fixed table; lookups are lock-free so that a read of one
// byte costs a few instructions. Opening and closing take the lock.
constexpr int kMaxOpenFiles = 1024;
std::mutex tableMutex;
std::atomic<OpenFile*> table[kMaxOpenFiles];

OpenFile* Lookup(int handle) {
  if (handle < 0 || handle >= kMaxOpenFiles) return nullptr;
  return table[handle].load(std::memory_order_acquire);
}

}  // namespace

int KernelOpenFile(const char* name, int flags, int permission) {
  if (!name) return -1;
  int posixFlags = (flags & kOpenReadWrite) ? O_RDWR : O_RDONLY;
  if (flags & kOpenCreate) posixFlags |= O_CREAT;
  if (flags & kOpenTruncate) posixFlags |= O_TRUNC;
  posixFlags |= O_CLOEXEC;
  // Permission 0x80 is the run-time "write allowed" bit: an ordinary file.
  mode_t mode = (permission & 0x80) ? 0666 : 0444;
  int fd = ::open(name, posixFlags, mode);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  auto file = std::make_unique<OpenFile>();
  file->fd = fd;
  file->buffer.reset(new (std::nothrow) uint8_t[kReadBufferSize]);
  if (!file->buffer) {
    ::close(fd);
    return -1;
  }
  std::lock_guard<std::mutex> lock(tableMutex);
  for (int i = 0; i < kMaxOpenFiles; ++i) {
    if (!table[i].load(std::memory_order_relaxed)) {
      table[i].store(file.release(), std::memory_order_release);
      return i;
    }
  }
  ::close(fd);
  return -1;
}

int KernelCloseFile(int handle) {
  if (handle < 0 || handle >= kMaxOpenFiles) return -1;
  OpenFile* file = nullptr;
  {
    std::lock_guard<std::mutex> lock(tableMutex);
    file = table[handle].exchange(nullptr, std::memory_order_acq_rel);
  }
  if (!file) return -1;
  ::close(file->fd);
  delete file;
  return 1;
}

int KernelReadFile(int handle, void* buffer, int count) {
  OpenFile* f = Lookup(handle);
  if (!f || count <= 0 || !buffer) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  if (count == 1) {  // the interpreter's common case
    const int64_t offset = f->position - f->bufferStart;
    if (offset >= 0 && offset < f->bufferFill) {
      *out = f->buffer[offset];
      ++f->position;
      return 1;
    }
  }
  int done = 0;
  while (done < count) {
    int64_t offset = f->position - f->bufferStart;
    if (offset >= 0 && offset < f->bufferFill) {
      int n = static_cast<int>(std::min<int64_t>(f->bufferFill - offset, count - done));
      std::memcpy(out + done, f->buffer.get() + offset, n);
      done += n;
      f->position += n;
      continue;
    }
    // Large reads bypass the buffer.
    if (count - done >= kDirectReadSize) {
      ssize_t n = ::pread(f->fd, out + done, count - done, f->position);
      if (n <= 0) break;
      done += static_cast<int>(n);
      f->position += n;
      continue;
    }
    ssize_t n = ::pread(f->fd, f->buffer.get(), kReadBufferSize, f->position);
    if (n <= 0) break;
    f->bufferStart = f->position;
    f->bufferFill = static_cast<int>(n);
  }
  return done;
}

int KernelWriteFile(int handle, const void* bytes, int count) {
  OpenFile* f = Lookup(handle);
  if (!f || count <= 0 || !bytes) return 0;
  const auto* in = static_cast<const uint8_t*>(bytes);
  int done = 0;
  while (done < count) {
    ssize_t n = ::pwrite(f->fd, in + done, count - done, f->position);
    if (n <= 0) break;
    done += static_cast<int>(n);
    f->position += n;
  }
  f->bufferFill = 0;  // the read buffer may now be stale
  return done;
}

int64_t KernelSeekFile(int handle, int64_t offset, int origin) {
  OpenFile* f = Lookup(handle);
  if (!f) return -1;
  int64_t base = 0;
  if (origin == kSeekCur) {
    base = f->position;
  } else if (origin == kSeekEnd) {
    struct stat st;
    if (::fstat(f->fd, &st) != 0) return -1;
    base = st.st_size;
  } else if (origin != kSeekSet) {
    return -1;
  }
  int64_t target = base + offset;
  if (target < 0) return -1;
  f->position = target;
  return target;
}
