#include "cli/PagePool.h"

#include "cli/MallocTuning.h"

PagePool::PagePool(int threads) {
  if (threads <= 1) return;
  // Pages are made on one thread and freed on another: with a heap per
  // thread the freed memory stays scattered over many heaps, and a 600-dpi
  // raster job's memory grows with the number of threads.
  SetMallocOption(M_ARENA_MAX, 4);
  for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

PagePool::~PagePool() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void PagePool::Submit(std::function<std::string()> work) {
  if (workers_.empty()) {
    std::string result = work();
    std::lock_guard<std::mutex> hold(lock_);
    items_.push_back(Item{nullptr, std::move(result), true, true});
    return;
  }
  std::lock_guard<std::mutex> hold(lock_);
  items_.push_back(Item{std::move(work), "", false, false});
  ++waiting_;
  queued_.notify_one();
}

size_t PagePool::Queued() {
  std::lock_guard<std::mutex> hold(lock_);
  return items_.size();
}

bool PagePool::Collect(bool wait, std::string* result) {
  std::unique_lock<std::mutex> hold(lock_);
  if (items_.empty()) return false;
  if (wait) finished_.wait(hold, [&] { return items_.front().done; });
  if (!items_.front().done) return false;
  *result = std::move(items_.front().result);
  items_.pop_front();
  return true;
}

void PagePool::Work() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    queued_.wait(hold, [&] { return stopping_ || waiting_ > 0; });
    if (waiting_ == 0) return;  // stopping with nothing left to start
    // A deque's elements stay put while others are added at the back, and
    // an item is collected only once done.
    Item* item = nullptr;
    for (Item& candidate : items_) {
      if (!candidate.started) {
        item = &candidate;
        break;
      }
    }
    item->started = true;
    --waiting_;
    std::function<std::string()> work = std::move(item->work);
    hold.unlock();
    std::string result = work();
    work = nullptr;  // releases the page before the next is taken
    hold.lock();
    item->result = std::move(result);
    item->done = true;
    finished_.notify_one();
  }
}

int DefaultThreadCount() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n > 64 ? 64 : static_cast<int>(n);
}
