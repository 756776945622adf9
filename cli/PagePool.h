// Worker threads that render finished pages while the file is still being
// walked. Work is queued in page order; the caller collects the results in
// that order, so files appear and messages come out as with one thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PagePool {
 public:
  // `threads` workers; with one the work runs in the caller's thread.
  explicit PagePool(int threads);
  ~PagePool();  // waits for the queued work
  PagePool(const PagePool&) = delete;
  PagePool& operator=(const PagePool&) = delete;

  // Queues work that returns "" or a reason it failed.
  void Submit(std::function<std::string()> work);
  int threads() const { return workers_.empty() ? 1 : static_cast<int>(workers_.size()); }
  // Items submitted and not yet collected.
  size_t Queued();
  // The oldest item's result, in submission order: false when none is queued,
  // or (unless `wait`) when the oldest is not finished yet.
  bool Collect(bool wait, std::string* result);

 private:
  struct Item {
    std::function<std::string()> work;
    std::string result;
    bool started = false;
    bool done = false;
  };
  void Work();

  std::mutex lock_;
  std::condition_variable queued_;    // workers wait for work here
  std::condition_variable finished_;  // the collector waits here
  std::deque<Item> items_;  // submitted and not yet collected, oldest first
  int waiting_ = 0;         // items no worker has started
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

// Worker threads for -j 0: the number of processors.
int DefaultThreadCount();
