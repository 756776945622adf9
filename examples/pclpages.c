/* A host written in C: prints each file's format, page count and size, then
 * walks its pages (the shared module exports only the fltXxx entry points;
 * a drawing's objects are read with host/vector's functions of the static
 * library).
 *
 *   pclpages FILE...
 */
#include <filter/pclfilter.h>
#include <host/kernel/Kernel.h>

#include <stdio.h>
#include <string.h>

static int32_t PCLF_STDCALL CountPage(int32_t page, VecDrawing* drawing, void* userData) {
  (void)page;
  (void)drawing;
  ++*(int*)userData;
  return 1;
}

static int Describe(const char* name) {
  static FileInfo info;
  static LoadOptions options;
  static InfoRequest request;
  int32_t result;
  int walked = 0;
  memset(&info, 0, sizeof info);
  memset(&options, 0, sizeof options);
  memset(&request, 0, sizeof request);
  options.optionFlags = kOptionCountAllPages;
  request.fileInfo = &info;
  request.loadOptions = &options;
  request.pageNumber = 1;
  request.fileHandle = KernelOpenFile(name, kOpenBinary, 0x100);
  if (request.fileHandle < 0) {
    fprintf(stderr, "pclpages: %s: cannot open\n", name);
    return 1;
  }
  result = fltInfo(&request);
  KernelCloseFile(request.fileHandle);
  fltFreeData(options.cachedDrawing, 0);
  if (result != 1) {
    fprintf(stderr, "pclpages: %s: not readable (%d)\n", name, (int)result);
    return 1;
  }
  printf("%s: format %d, %d page(s), %dx%d\n", name, (int)info.format, (int)info.pageCount,
         (int)info.width, (int)info.height);
  result = fltWalkPages(name, 1, NULL, CountPage, &walked);
  if (result != 1 || walked != info.pageCount) {
    fprintf(stderr, "pclpages: %s: walk failed (%d, %d pages)\n", name, (int)result, walked);
    return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  int status = 0;
  int i;
  if (argc < 2) {
    fprintf(stderr, "usage: pclpages FILE...\n");
    return 2;
  }
  for (i = 1; i < argc; ++i) status |= Describe(argv[i]);
  return status;
}
