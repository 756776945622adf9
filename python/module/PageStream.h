// The pages of a file in one pass: fltWalkPages runs on a thread of its own
// and hands each page over as a copy, one page ahead of the reader, so that
// Python takes pages one at a time while the next one is being interpreted.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "python/module/Page.h"

class PageStream {
 public:
  PageStream(const std::string& path, int firstPage);
  // Stops the walk at its next page and waits for it.
  ~PageStream();
  PageStream(const PageStream&) = delete;
  PageStream& operator=(const PageStream&) = delete;

  // The next page; null after the last one. Throws Failure when the walk
  // failed. Blocks: call it without the GIL.
  std::unique_ptr<Page> Next();

 private:
  static int32_t PCLF_STDCALL TakePage(int32_t number, VecDrawing* drawing, void* self);

  const std::string path_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::unique_ptr<Page> ready_;  // the page the reader takes next
  bool stop_ = false;            // the reader went away
  bool finished_ = false;
  int result_ = 1;
  std::thread walker_;
};
