#include "python/module/Page.h"

#include <cstring>

#include "cli/Messages.h"
#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"

std::unique_ptr<Page> Page::Load(const std::string& path, int number, bool countPages) {
  // The tool's check first: it names what is wrong with a file that cannot be opened.
  const std::string problem = InputProblem(path.c_str());
  if (!problem.empty()) throw Failure(-14, path, problem);
  std::unique_ptr<Page> page(new Page(path));
  const int result =
      page->filter_.Identify(page->path_.c_str(), number, countPages, DefaultLoadSettings());
  if (result != 1) throw Failure(result, path, FailureWords(page->filter_, result));
  return page;
}

std::unique_ptr<Page> Page::Copy(const std::string& path, int number, const VecDrawing* walked) {
  std::unique_ptr<Page> page(new Page(path));
  auto* drawing = static_cast<VecDrawing*>(KernelAlloc(sizeof(VecDrawing)));
  if (!drawing) return nullptr;
  std::memset(drawing, 0, sizeof(VecDrawing));
  page->copy_ = drawing;
  if (VecInitDrawing(drawing) != 1 || VecCopyDrawing(drawing, walked, 0) != 1 ||
      page->filter_.Borrow(number, drawing) != 1) {
    return nullptr;
  }
  return page;
}

Page::~Page() {
  if (!copy_) return;
  // The FilterPage releases only its record of a borrowed drawing.
  VecFreeDrawing(copy_);
  KernelFree(copy_);
}
