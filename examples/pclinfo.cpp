// A minimal host of the pclfilter module: identifies a file, renders its
// first page through the row callback and prints how much of it is inked.
//
//   pclinfo FILE [WIDTH]
#include <filter/pclfilter.h>
#include <host/kernel/Kernel.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct Count {
  long inked = 0;
  long rows = 0;
};

// Rows arrive bottom row first as B, G, R bytes.
int32_t PCLF_STDCALL CountInk(FileInfo*, BitmapRecord* target, const uint8_t* row, int32_t,
                              int32_t, int32_t, void* userData) {
  auto* count = static_cast<Count*>(userData);
  for (int32_t x = 0; x < target->width; ++x) {
    if (row[3 * x] < 128 || row[3 * x + 1] < 128 || row[3 * x + 2] < 128) ++count->inked;
  }
  ++count->rows;
  return 1;
}

template <typename T>
std::unique_ptr<T> Zeroed() {
  auto record = std::make_unique<T>();
  std::memset(record.get(), 0, sizeof(T));
  return record;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pclinfo FILE [WIDTH]\n");
    return 2;
  }
  auto info = Zeroed<FileInfo>();
  auto options = Zeroed<LoadOptions>();
  auto request = Zeroed<InfoRequest>();
  options->optionFlags = kOptionCountAllPages;
  request->fileInfo = info.get();
  request->loadOptions = options.get();
  request->pageNumber = 1;
  request->widthHint = argc > 2 ? std::atoi(argv[2]) : 200;
  request->heightHint = request->widthHint;
  request->fileHandle = KernelOpenFile(argv[1], kOpenBinary, 0x100);
  if (request->fileHandle < 0) {
    std::fprintf(stderr, "pclinfo: %s: cannot open\n", argv[1]);
    return 1;
  }
  const int identified = fltInfo(request.get());
  KernelCloseFile(request->fileHandle);
  if (identified != 1) {
    std::fprintf(stderr, "pclinfo: %s: not readable (%d)\n", argv[1], identified);
    fltFreeData(options->cachedDrawing, 0);
    return 1;
  }
  std::printf("format %d, %d page(s), %dx%d\n", info->format, info->pageCount, info->width,
              info->height);

  // Render the drawing fltInfo left behind, without reading the file again.
  auto load = Zeroed<LoadRequest>();
  auto target = Zeroed<BitmapRecord>();
  target->size = sizeof(BitmapRecord);
  Count count;
  load->fileName = argv[1];
  load->targetBitmap = target.get();
  load->rowCallback = CountInk;
  load->userData = &count;
  load->renderWidth = info->width;
  load->renderHeight = info->height;
  load->fileInfo = info.get();
  load->loadOptions = options.get();
  load->pageNumber = 1;
  const int loaded = fltLoad(load.get());
  fltFreeData(options->cachedDrawing, 0);
  if (loaded != 1) {
    std::fprintf(stderr, "pclinfo: %s: render failed (%d)\n", argv[1], loaded);
    return 1;
  }
  std::printf("%ld rows, %ld inked pixels\n", count.rows, count.inked);
  return 0;
}
