/*
 * Writes each output under a hidden temporary name beside its target and puts it in place once
 * complete. A caller gets that name from Begin, fills the file, then passes it to Commit or
 * Abandon, both of which end its entry in the pending table. The table is global because the
 * signal handler, which deletes the files listed there, has no object to reach. Names already
 * committed are remembered so this run may replace them.
 */
#include "cli/OutputFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The temporary files being written (several while pages are painted in
// parallel), removed when the run is interrupted. Only the main thread
// changes the table; a slot's name is complete before it is marked in use.
constexpr int kPendingSlots = 160;
char gPending[kPendingSlots][4096];
volatile sig_atomic_t gPendingUsed[kPendingSlots];

extern "C" void RemovePendingAndExit(int signalNumber) {
  // A signal handler may call unlink and _exit, while exit would run cleanup in the middle of
  // interrupted code. SIGINT, 2, ends with status 130.
  for (int i = 0; i < kPendingSlots; ++i)
    if (gPendingUsed[i]) ::unlink(gPending[i]);
  ::_exit(128 + signalNumber);
}

void SetPending(const std::string& temp) {
  if (temp.size() >= sizeof(gPending[0])) return;
  for (int i = 0; i < kPendingSlots; ++i) {
    if (gPendingUsed[i]) continue;
    std::memcpy(gPending[i], temp.c_str(), temp.size() + 1);
    // Stops the compiler from setting the flag ahead of the copied bytes, or the handler could
    // unlink a partial name.
    std::atomic_signal_fence(std::memory_order_release);
    gPendingUsed[i] = 1;
    return;
  }
}

void ClearPending(const std::string& temp) {
  for (int i = 0; i < kPendingSlots; ++i)
    if (gPendingUsed[i] && temp == gPending[i]) gPendingUsed[i] = 0;
}

bool Exists(const std::string& name) {
  struct stat info;
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  return ::lstat(name.c_str(), &info) == 0;
}

const char kExists[] = "exists (use --force to overwrite)";

}  // namespace

OutputFiles::OutputFiles(bool force) : force_(force) {
  struct sigaction action;
  std::memset(&action, 0, sizeof(action));
  action.sa_handler = RemovePendingAndExit;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

OutputFiles::~OutputFiles() {
  for (int i = 0; i < kPendingSlots; ++i) gPendingUsed[i] = 0;
}

std::string OutputFiles::Refusal(const std::string& name) const {
  if (force_ || written_.count(name)) return "";
  return Exists(name) ? kExists : "";
}

bool OutputFiles::Begin(const std::string& name, std::string* temp, std::string* error) {
  const size_t slash = name.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  std::string pattern = dir + "." + base + ".XXXXXX.part";
  // The 5 is the length of .part, which stays after the random letters: out/a.png gives
  // out/.a.png.XXXXXX.part with the X's filled in.
  const int fd = ::mkstemps(pattern.data(), 5);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  // Finished files get the usual permissions, not mkstemp's 0600.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  *temp = pattern;
  SetPending(pattern);
  return true;
}

bool OutputFiles::Commit(const std::string& temp, const std::string& name, std::string* error) {
  const bool replace = force_ || written_.count(name) > 0;
  bool done = false;
  if (replace) {
    done = ::rename(temp.c_str(), name.c_str()) == 0;
    if (!done) *error = std::strerror(errno);
  } else if (::link(temp.c_str(), name.c_str()) == 0) {
    // A hard link never replaces a file that appeared meanwhile.
    ::unlink(temp.c_str());
    done = true;
  } else if (errno == EEXIST) {
    *error = kExists;
  } else if (Exists(name)) {
    *error = kExists;
  } else {
    // File systems without hard links.
    done = ::rename(temp.c_str(), name.c_str()) == 0;
    if (!done) *error = std::strerror(errno);
  }
  if (!done) ::unlink(temp.c_str());
  // Comes after the rename or unlink, so a signal before this point still finds the temporary
  // name.
  ClearPending(temp);
  if (done) written_.insert(name);
  return done;
}

void OutputFiles::Abandon(const std::string& temp) {
  ::unlink(temp.c_str());
  ClearPending(temp);
}
