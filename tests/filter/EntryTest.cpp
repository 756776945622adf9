/*
 * Calls the filter's entry points as a host program does and checks their result codes, the
 * records they fill and the memory they hold. RunInfo opens a file, fills an InfoRequest and calls
 * fltInfo, which leaves the drawing it built in LoadOptions; a later load may reuse that drawing,
 * and the caller releases it with fltFreeData. Many tests sample KernelLiveBlocks just before a
 * call and compare it afterwards, so the sample has to come after the setup.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FilterCalls.h"
#include "TempFile.h"
#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"

namespace {

// kPclJob below is built from this string; objects in one source file are initialised in order of
// definition, so kEsc must stay first.
const std::string kEsc = "\x1b";
// The smallest PCL job the probe accepts: a universal exit, then a page.
const std::string kPclJob = kEsc + "%-12345X@PJL ENTER LANGUAGE = PCL\r\n" + kEsc + "E" +
                            kEsc + "&l0O" + "Hello" + "\x0c" + kEsc + "E" + kEsc + "%-12345X";

// Owns the records a host keeps between calls. The destructor frees the cached drawing, so a test
// that frees it earlier must set cachedDrawing to null or it would be released twice.
struct Host {
  std::unique_ptr<InfoRequest> info = ZeroRecord<InfoRequest>();
  std::unique_ptr<LoadRequest> load = ZeroRecord<LoadRequest>();
  std::unique_ptr<LoadOptions> options = ZeroRecord<LoadOptions>();
  FileInfo fileInfo{};
  ~Host() { fltFreeData(options->cachedDrawing, 0); }
};

// The options in host survive the call, so a second call sees the drawing cached by the first. The
// handle is closed here, and the copy left in host.info is stale until the next call overwrites
// it.
int RunInfo(Host& host, const std::string& path, int page, int flags) {
  const int file = KernelOpenFile(path.c_str(), kOpenBinary, 0x100);
  EXPECT_GE(file, 0);
  host.options->optionFlags = flags;
  host.info->fileHandle = file;
  host.info->fileInfo = &host.fileInfo;
  host.info->loadOptions = host.options.get();
  host.info->pageNumber = page;
  const int result = fltInfo(host.info.get());
  KernelCloseFile(file);
  return result;
}

TEST(FltInfo, FillsFileInfoAndCachesTheDrawing) {
  TempFile file(kPclJob);
  Host host;
  ASSERT_EQ(RunInfo(host, file.path(), 0, kOptionCountAllPages), 1);
  EXPECT_EQ(host.fileInfo.format, kFormatPcl);
  EXPECT_EQ(host.fileInfo.currentPage, 1);
  EXPECT_EQ(host.fileInfo.bitsPerPixel, 24);
  EXPECT_GT(host.fileInfo.width, 0);
  EXPECT_GT(host.fileInfo.height, 0);
  // Rows of 24-bit pixels are rounded up to 32 bits: a width of 10 gives (240 + 31) / 32 = 8
  // words, or 32 bytes a row.
  EXPECT_EQ(host.fileInfo.imageSize, ((24 * host.fileInfo.width + 31) / 32) * 4 * host.fileInfo.height);
  EXPECT_EQ(std::u16string(host.fileInfo.compression), u"None");
  ASSERT_NE(host.options->cachedDrawing, nullptr);
  EXPECT_EQ(host.options->cachedDrawing->owned, 1);
}

TEST(FltInfo, ANewIdentificationReplacesTheCachedDrawing) {
  TempFile file(kPclJob);
  Host host;
  ASSERT_EQ(RunInfo(host, file.path(), 1, 0), 1);
  // Sampled with the first drawing still cached; an equal count after the second call means one
  // drawing is held, not two.
  const long live = KernelLiveBlocks();
  ASSERT_EQ(RunInfo(host, file.path(), 1, 0), 1);
  EXPECT_EQ(KernelLiveBlocks(), live);  // the first cached drawing was released
}

TEST(FltInfo, RejectedFilesGiveMinusNine) {
  const std::string cases[] = {"", "short", std::string(100, 'x'), "QZANN" + std::string(60, ' ')};
  for (const auto& bytes : cases) {
    TempFile file(bytes);
    Host host;
    const long live = KernelLiveBlocks();
    EXPECT_EQ(RunInfo(host, file.path(), 1, kOptionCountAllPages), -9) << bytes.size();
    EXPECT_EQ(host.options->cachedDrawing, nullptr);
    EXPECT_EQ(KernelLiveBlocks(), live);
  }
}

TEST(FltInfo, OutOfMemoryEverywhereIsReportedAndLeaksNothing) {
  TempFile file(kPclJob);
  // Moves the simulated failure one allocation further each round and stops at the first round
  // that succeeds, where the failure point lies beyond what the call allocates.
  for (long k = 1; k < 200; ++k) {
    Host host;
    const long live = KernelLiveBlocks();
    KernelFailAllocationAfter(k);
    const int result = RunInfo(host, file.path(), 1, kOptionCountAllPages);
    KernelFailAllocationAfter(0);
    // Any drawing left in the options is released before counting; the null then keeps the
    // destructor of host from freeing it again.
    fltFreeData(host.options->cachedDrawing, 0);
    host.options->cachedDrawing = nullptr;
    EXPECT_EQ(KernelLiveBlocks(), live) << "allocation " << k;
    if (result == 1) break;
    EXPECT_LT(result, 1) << "allocation " << k;
  }
}

TEST(FltLoad, RefusedRequests) {
  TempFile file(kPclJob);
  auto request = ZeroRecord<LoadRequest>();
  FileInfo info{};
  request->fileName = file.path().c_str();
  request->fileInfo = &info;
  // Mode 2 is refused with -9. Mode 1 gets -13 here, with no load options attached, while
  // CachedDrawing below gets 1 with them. Mode 0 goes on to open the file, so a missing path and a
  // directory both give -14.
  request->drawingMode = 2;
  EXPECT_EQ(fltLoad(request.get()), -9);
  request->drawingMode = 1;
  EXPECT_EQ(fltLoad(request.get()), -13);
  request->drawingMode = 0;
  request->fileName = "/nonexistent/pclfilter/file.pcl";
  EXPECT_EQ(fltLoad(request.get()), -14);
  request->fileName = "/tmp";
  EXPECT_EQ(fltLoad(request.get()), -14);
}

// A render size the kernel cannot make a bitmap of is refused, with nothing
// read from an unset bitmap record and nothing left behind.
TEST(FltLoad, RenderSizesTheKernelRefuses) {
  TempFile file(kPclJob);
  // One negative width, and one width just past 1 << 20 = 1048576 with a height of 1, so that only
  // the width is extreme.
  for (const auto& [width, height] : {std::pair{-5, 10}, std::pair{(1 << 20) + 1, 1}}) {
    auto request = ZeroRecord<LoadRequest>();
    FileInfo info{};
    BitmapRecord target{};
    request->fileName = file.path().c_str();
    request->fileInfo = &info;
    request->targetBitmap = &target;
    request->renderWidth = width;
    request->renderHeight = height;
    const long live = KernelLiveBlocks();
    EXPECT_EQ(fltLoad(request.get()), -9) << width << " x " << height;
    EXPECT_EQ(KernelLiveBlocks(), live);
  }
}

TEST(FltLoad, ProbeFailureLeavesNoFileOpen) {
  TempFile file(std::string(100, 'x'));
  const long live = KernelLiveBlocks();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CallLoad(file.path(), 1, 0, 0).result, -9);
  EXPECT_EQ(KernelLiveBlocks(), live);
  // Every handle was closed: the next open reuses the lowest slot.
  const int a = KernelOpenFile(file.path().c_str(), kOpenBinary, 0x100);
  const int b = KernelOpenFile(file.path().c_str(), kOpenBinary, 0x100);
  EXPECT_EQ(b, a + 1);
  KernelCloseFile(a);
  KernelCloseFile(b);
}

TEST(FltLoad, PageZeroBecomesOneInTheRequest) {
  TempFile file(kPclJob);
  auto request = ZeroRecord<LoadRequest>();
  FileInfo info{};
  request->fileName = file.path().c_str();
  request->fileInfo = &info;
  // The test never sets pageNumber, so the 1 read back was written by fltLoad into the caller's
  // record.
  EXPECT_EQ(fltLoad(request.get()), 1);
  EXPECT_EQ(request->pageNumber, 1);
}

TEST(FltLoad, CachedDrawing) {
  TempFile file(kPclJob);
  Host host;
  ASSERT_EQ(RunInfo(host, file.path(), 1, 0), 1);
  // Mode 1 with a cached drawing: nothing happens.
  host.load->drawingMode = 1;
  host.load->loadOptions = host.options.get();
  EXPECT_EQ(fltLoad(host.load.get()), 1);
  // Mode 0 reuses the cached drawing without reading the file; no target: -9.
  host.load->drawingMode = 0;
  host.load->fileName = "/nonexistent/never/read.pcl";
  host.load->fileInfo = &host.fileInfo;
  // A file that cannot be opened gives -14 in RefusedRequests, so -9 here shows that the path was
  // not tried.
  EXPECT_EQ(fltLoad(host.load.get()), -9);
  ASSERT_NE(host.options->cachedDrawing, nullptr);
}

TEST(FltLoad, RowsArriveWithTheirFlags) {
  TempFile file(kPclJob);
  const LoadResult one = CallLoad(file.path(), 1, 7, 1);
  EXPECT_EQ(one.result, 1);
  // A single row is first and last at once and has a flag of its own; in a longer transfer the
  // rows between carry 0.
  EXPECT_EQ(one.rowFlags, std::vector<int>({kRowOnly}));
  const LoadResult three = CallLoad(file.path(), 1, 5, 3);
  EXPECT_EQ(three.result, 1);
  EXPECT_EQ(three.rowFlags, std::vector<int>({kRowFirst, 0, kRowLast}));
}

int32_t PCLF_STDCALL StopAtOnce(FileInfo*, BitmapRecord*, const uint8_t*, int32_t, int32_t, int32_t,
                                void* calls) {
  ++*static_cast<int*>(calls);
  return 0;
}

TEST(FltLoad, ACallbackResultEndsTheTransfer) {
  TempFile file(kPclJob);
  auto request = ZeroRecord<LoadRequest>();
  FileInfo info{};
  BitmapRecord target{};
  int calls = 0;
  request->fileName = file.path().c_str();
  request->fileInfo = &info;
  request->targetBitmap = &target;
  request->renderWidth = 10;
  request->renderHeight = 10;
  request->rowCallback = StopAtOnce;
  request->userData = &calls;
  const long live = KernelLiveBlocks();
  // The callback's 0 becomes the result of fltLoad, and one call for a height of ten shows that
  // the transfer stopped there.
  EXPECT_EQ(fltLoad(request.get()), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(KernelLiveBlocks(), live);
}

TEST(FltSave, Dispatch) {
  auto request = ZeroRecord<SaveRequest>();
  VecDrawing drawing{};
  request->drawing = &drawing;
  request->formatCode = kFormatPcl;
  EXPECT_EQ(fltSave(request.get()), -9);  // saving not enabled
  request->saveEnabled = 1;
  request->drawing = nullptr;
  EXPECT_EQ(fltSave(request.get()), -13);
}

TEST(FltFreeData, NonzeroFlagOrNullReleasesNothing) {
  TempFile file(kPclJob);
  Host host;
  ASSERT_EQ(RunInfo(host, file.path(), 1, 0), 1);
  const long live = KernelLiveBlocks();
  // A nonzero flag reports success but keeps the drawing, which is why the same pointer can still
  // be freed below.
  EXPECT_EQ(fltFreeData(host.options->cachedDrawing, 1), 1);
  EXPECT_EQ(KernelLiveBlocks(), live);
  EXPECT_EQ(fltFreeData(nullptr, 0), 1);
  EXPECT_EQ(fltFreeData(host.options->cachedDrawing, 0), 1);
  host.options->cachedDrawing = nullptr;
  EXPECT_LT(KernelLiveBlocks(), live);
}

}  // namespace

namespace {

int CountObject(VecDrawing*, const ObjectHeader*, void* count) {
  ++*static_cast<int*>(count);
  return 1;
}

// Plain copies of what is compared, taken before IdentifyWith returns, since its Host then frees
// the drawing they come from.
struct Identified {
  int result = 0;
  FileInfo info{};
  PointRecord boundsMin{}, boundsMax{};
  int objects = 0;
};

Identified IdentifyWith(const std::string& path, int flags) {
  Host host;
  Identified out;
  out.result = RunInfo(host, path, 1, flags);
  out.info = host.fileInfo;
  if (VecDrawing* drawing = host.options->cachedDrawing ? host.options->cachedDrawing->drawing : nullptr) {
    out.boundsMin = drawing->boundsMin;
    out.boundsMax = drawing->boundsMax;
    VecEnumObjects(drawing, CountObject, &out.objects, 0);
  }
  return out;
}

}  // namespace

// Counting and sizing only: a PCL page makes no objects yet reports what a
// full identification does; a plot file is still drawn (its extent is its size).
TEST(FltInfo, PageBoxOnlyReportsTheSameWithoutContent) {
  // Each *b2W is followed by two bytes of binary data, the second pair after *b1M has changed the
  // compression, so the box-only pass must step over data by its length even though it makes no
  // object.
  const std::string raster = kEsc + "*t300R" + kEsc + "*r8S" + kEsc + "*r1A" + kEsc + "*b2W" +
                             "\x01\xff" + kEsc + "*b1M" + kEsc + "*b2W\xff\x0f" + kEsc + "*rB";
  const struct {
    const char* name;
    std::string bytes;
    bool drawn;  // objects even when only the box is asked for
  } cases[] = {
      {"text, landscape letter, then an A4 page",
       kEsc + "E" + kEsc + "&l2a1O" + "Hello" + "\x0c" + kEsc + "&l26A" + "World", false},
      {"raster and a rectangle", kEsc + "E" + raster + kEsc + "*c300a300b0P" + "\x0c" + raster,
       false},
      {"HP-GL/2 inside PCL",
       kEsc + "E" + kEsc + "&l0O" + kEsc + "%0BIN;SP1;PD;PA1000,1000;" + kEsc + "%0A" + "\x0c" +
           kEsc + "&l0O" + "x",
       false},
      {"plot file", "IN;SP1;PU0,0;PD4000,3000;PU;SP0;PU0,0;PU0,0;", true},
  };
  for (const auto& c : cases) {
    // The PCL cases are wrapped in universal exits so that the probe takes them for PCL whatever
    // their text; the plot stays bare, as an exit sequence would make it PCL too.
    TempFile file(c.drawn ? c.bytes : kEsc + "%-12345X" + c.bytes + kEsc + "%-12345X");
    const Identified full = IdentifyWith(file.path(), kOptionCountAllPages);
    const Identified box = IdentifyWith(file.path(), kOptionCountAllPages | kOptionPageBoxOnly);
    ASSERT_EQ(full.result, 1) << c.name;
    ASSERT_EQ(box.result, 1) << c.name;
    EXPECT_GT(full.objects, 0) << c.name;
    EXPECT_EQ(box.objects > 0, c.drawn) << c.name;
    if (c.drawn) {
      EXPECT_EQ(box.objects, full.objects) << c.name;
    }
    EXPECT_EQ(box.info.format, full.info.format) << c.name;
    EXPECT_EQ(box.info.pageCount, full.info.pageCount) << c.name;
    // Each PCL case has a form feed between two pages, so more than one page must be counted; the
    // plot needs only one.
    EXPECT_GT(full.info.pageCount, c.drawn ? 0 : 1) << c.name;
    EXPECT_EQ(box.info.width, full.info.width) << c.name;
    EXPECT_EQ(box.info.height, full.info.height) << c.name;
    EXPECT_EQ(box.boundsMin.x, full.boundsMin.x) << c.name;
    EXPECT_EQ(box.boundsMin.y, full.boundsMin.y) << c.name;
    EXPECT_EQ(box.boundsMax.x, full.boundsMax.x) << c.name;
    EXPECT_EQ(box.boundsMax.y, full.boundsMax.y) << c.name;
  }
}
