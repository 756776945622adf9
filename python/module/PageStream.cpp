/*
 * Turns a callback-driven walk into blocking reads: the walker thread fills a one-page slot, which
 * Next empties. One mutex guards slot and flags; one condition variable wakes either side. Pages
 * already handed over come before a failure or the end.
 */
#include "python/module/PageStream.h"

#include "cli/Messages.h"

PageStream::PageStream(const std::string& path, int firstPage) : path_(path) {
  walker_ = std::thread([this, firstPage] {
    LoadOptionsBlock options;
    FillOptionsBlock(&options, DefaultLoadSettings());
    const int result = fltWalkPages(path_.c_str(), firstPage, &options, TakePage, this);
    std::lock_guard<std::mutex> lock(mutex_);
    result_ = result;
    finished_ = true;
    changed_.notify_all();
  });
}

PageStream::~PageStream() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    ready_.reset();
    changed_.notify_all();
  }
  // Joined outside the lock, since the walker needs the mutex to finish.
  walker_.join();
}

int32_t PCLF_STDCALL PageStream::TakePage(int32_t number, VecDrawing* drawing, void* self) {
  auto* stream = static_cast<PageStream*>(self);
  {
    std::unique_lock<std::mutex> lock(stream->mutex_);
    stream->changed_.wait(lock, [stream] { return stream->stop_ || !stream->ready_; });
    if (stream->stop_) return 0;
  }
  // Copied unlocked, so stop_ may be set meanwhile; the next call then returns 0.
  std::unique_ptr<Page> page = Page::Copy(stream->path_, number, drawing);
  if (!page) return -1;
  std::lock_guard<std::mutex> lock(stream->mutex_);
  stream->ready_ = std::move(page);
  stream->changed_.notify_all();
  return 1;
}

std::unique_ptr<Page> PageStream::Next() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return ready_ || finished_; });
  if (ready_) {
    // The woken walker gets the mutex only after the return has emptied the slot.
    changed_.notify_all();
    return std::move(ready_);
  }
  if (result_ != 1) {
    const int result = result_;
    result_ = 1;  // reported once; the stream then simply ends
    throw Failure(result, path_, ResultWords(result));
  }
  return nullptr;
}
