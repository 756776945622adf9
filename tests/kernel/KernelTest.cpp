/*
 * Calls the kernel's memory, file and bitmap functions, the code page conversions and the pattern
 * bitmap handles directly, with no interpreter around them. Failure shows differently in each
 * group: a null pointer from allocations, a negative number from file opens, anything but 1 from
 * bitmap calls, and 0 from pattern handles. The allocation failure hook is state that outlasts the
 * call that sets it, so the tests that arm it set it back to 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TempFile.h"
#include "host/kernel/Kernel.h"
#include "host/win/Win.h"

namespace {

// The count starts at the hook call: with 3, a and b succeed and c is refused. The success of d
// shows that the hook fires once and does not go on failing.
TEST(KernelMemory, FailureHookFailsExactlyTheNthAllocation) {
  KernelFailAllocationAfter(3);
  void* a = KernelAlloc(8);
  void* b = KernelAlloc(8);
  void* c = KernelAlloc(8);
  void* d = KernelAlloc(8);
  KernelFailAllocationAfter(0);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(c, nullptr);
  EXPECT_NE(d, nullptr);
  KernelFree(a);
  KernelFree(b);
  KernelFree(d);
}

// As with realloc, a null result leaves the old block with the caller, who must still free it. The
// hook is set to 1 after the first allocation, so the one it refuses is the one inside
// KernelRealloc.
TEST(KernelMemory, FailedReallocKeepsTheOldBlock) {
  auto* block = static_cast<char*>(KernelAlloc(4));
  std::memcpy(block, "abc", 4);
  KernelFailAllocationAfter(1);
  EXPECT_EQ(KernelRealloc(block, 1 << 20), nullptr);
  KernelFailAllocationAfter(0);
  EXPECT_STREQ(block, "abc");
  KernelFree(block);
}

TEST(KernelFile, ByteReadsSeeksAndBlockReads) {
  std::string bytes(200000, '\0');
  // As 7 is odd, the pattern repeats only every 256 bytes, so a read that is off by a few bytes
  // gives a wrong value.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  TempFile file(bytes);
  const int h = KernelOpenFile(file.path().c_str(), kOpenBinary, 0x100);
  ASSERT_GE(h, 0);
  EXPECT_EQ(KernelSeekFile(h, 0, kSeekEnd), 200000);
  EXPECT_EQ(KernelSeekFile(h, 0, kSeekSet), 0);
  for (size_t i = 0; i < 70000; ++i) {  // crosses the read buffer's edge
    uint8_t c;
    ASSERT_EQ(KernelReadFile(h, &c, 1), 1);
    ASSERT_EQ(c, static_cast<uint8_t>(i * 7)) << i;
  }
  // The seek counts from the last byte handed out, not from how far the buffer has read ahead:
  // 70000 - 1 = 69999. That leaves 200000 - 69999 = 130001 bytes, which the block read takes to
  // the very end, so the next read returns 0.
  EXPECT_EQ(KernelSeekFile(h, -1, kSeekCur), 69999);
  std::vector<uint8_t> block(130001);
  EXPECT_EQ(KernelReadFile(h, block.data(), 130001), 130001);
  EXPECT_EQ(block.back(), static_cast<uint8_t>(199999 * 7));
  uint8_t c;
  EXPECT_EQ(KernelReadFile(h, &c, 1), 0);
  EXPECT_EQ(KernelCloseFile(h), 1);
  EXPECT_LT(KernelCloseFile(h), 0);
}

TEST(KernelFile, OpenRefusals) {
  EXPECT_LT(KernelOpenFile("/nonexistent/dir/file", kOpenBinary, 0x100), 0);
  EXPECT_LT(KernelOpenFile("/tmp", kOpenBinary, 0x100), 0);  // directories
  EXPECT_LT(KernelOpenFile(nullptr, kOpenBinary, 0x100), 0);
}

TEST(KernelFile, WriteCreatesAndTruncates) {
  TempFile file("old contents that are longer");
  const int h = KernelOpenFile(file.path().c_str(), 0x4302, 0x80);
  ASSERT_GE(h, 0);
  // The new text is shorter than the old, so leftover bytes would show if the file were not
  // emptied on opening.
  EXPECT_EQ(KernelWriteFile(h, "new", 3), 3);
  KernelCloseFile(h);
  EXPECT_EQ(ReadWholeFile(file.path()), "new");
}

TEST(KernelBitmap, RecordFieldsAndRows) {
  BitmapRecord bmp;
  ASSERT_EQ(KernelInitBitmap(&bmp, kBitmapRecordSize, 10, 3, 24), 1);
  // Ten pixels of 3 bytes make 30, padded to 32 bytes a row. This call only fills in the record;
  // the pixels come with KernelAllocBitmapData.
  EXPECT_EQ(bmp.bytesPerRow, 32);
  EXPECT_EQ(bmp.data, nullptr);
  ASSERT_EQ(KernelAllocBitmapData(&bmp, 1), 1);
  KernelClearBitmap(&bmp, 0);
  EXPECT_EQ(KernelGetPixel(&bmp, 9, 2), 0xFFFFFFu);
  std::vector<uint8_t> row(32, 0);
  row[0] = 0x30;  // blue
  row[1] = 0x20;  // green
  row[2] = 0x10;  // red
  ASSERT_EQ(KernelPutBitmapRow(&bmp, row.data(), 1, 32), 1);
  // Rows store blue first, while a pixel value carries blue in its high byte and red in its low
  // one.
  EXPECT_EQ(KernelGetPixel(&bmp, 0, 1), 0x302010u);
  std::vector<uint8_t> back(32);
  ASSERT_EQ(KernelGetBitmapRow(&bmp, back.data(), 1, 32), 1);
  EXPECT_EQ(back, row);
  EXPECT_NE(KernelGetBitmapRow(&bmp, back.data(), 3, 32), 1);  // out of range
  KernelFreeBitmap(&bmp);
}

// Each call spoils one argument: a negative width, a size of 30,000,000,000 bytes that overflows
// 32 bits, a depth of 7, and a wrong record size.
TEST(KernelBitmap, RefusesImpossibleSizes) {
  BitmapRecord bmp;
  EXPECT_NE(KernelInitBitmap(&bmp, kBitmapRecordSize, -1, 3, 24), 1);
  EXPECT_NE(KernelInitBitmap(&bmp, kBitmapRecordSize, 100000, 100000, 24), 1);
  EXPECT_NE(KernelInitBitmap(&bmp, kBitmapRecordSize, 10, 10, 7), 1);
  EXPECT_NE(KernelInitBitmap(&bmp, 100, 10, 10, 24), 1);
}

TEST(KernelBitmap, ConvertAndResizeKeepColours) {
  BitmapRecord one;
  const uint32_t palette[2] = {0xFFFFFF, 0x000000};
  ASSERT_EQ(KernelCreateBitmap(&one, kBitmapRecordSize, 1, 8, 2, 1, 0, palette, 1, 0, 0), 1);
  // The high bit is the leftmost pixel, and set bits take palette[1], black. The second row starts
  // at bytesPerRow, not at byte 1, because rows are padded.
  one.data[0] = 0xF0;  // both rows: four black then four white
  one.data[one.bytesPerRow] = 0xF0;
  BitmapRecord deep;
  ASSERT_EQ(KernelConvertBitmap(&deep, &one, kBitmapRecordSize, 24), 1);
  EXPECT_EQ(deep.bitsPerPixel, 24);
  EXPECT_EQ(KernelGetPixel(&deep, 0, 0), 0u);
  EXPECT_EQ(KernelGetPixel(&deep, 7, 0), 0xFFFFFFu);
  ASSERT_EQ(KernelResizeBitmap(&deep, 4, 1, 2), 1);
  EXPECT_EQ(deep.width, 4);
  EXPECT_EQ(KernelGetPixel(&deep, 0, 0) & 0xFF, 0u);
  EXPECT_GT(KernelGetPixel(&deep, 3, 0) & 0xFF, 0x80u);
  KernelFreeBitmap(&deep);
  KernelFreeBitmap(&one);
}

TEST(CodePage, Windows1252BothWays) {
  const char bytes[] = "A\x80\x81\x9f\xe9";
  char16_t wide[6];
  // A length of -1 takes in the terminator, hence 6 for five characters.
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, bytes, -1, wide, 6), 6);
  EXPECT_EQ(wide[1], 0x20AC);
  EXPECT_EQ(wide[2], 0x0081);  // unassigned bytes map to themselves
  EXPECT_EQ(wide[3], 0x0178);
  EXPECT_EQ(wide[4], 0x00E9);
  char back[6];
  int lossy = 0;
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, back, 6, nullptr, &lossy), 6);
  EXPECT_STREQ(back, bytes);
  EXPECT_EQ(lossy, 0);
  const char16_t greek[] = u"\u03b1";
  // Alpha has no place in the code page: it becomes '?', and lossy reports it. The 2 counts '?'
  // and the terminator.
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, greek, -1, back, 6, nullptr, &lossy), 2);
  EXPECT_EQ(back[0], '?');
  EXPECT_EQ(lossy, 1);
}

// The handle owns the bitmap, so DeleteObject releases it and bmp must not be used afterwards.
// Live bitmaps are compared with the count at the start, which need not be zero.
TEST(PatternBitmaps, HandlesResolveUntilDeleted) {
  const uint8_t bits[2] = {0xAA, 0x55};
  const int before = LivePatternBitmaps();
  const uint32_t h = CreatePatternBitmap(8, 2, 1, bits, 0x000000, 0xFFFFFF);
  ASSERT_NE(h, 0u);
  const BitmapRecord* bmp = GetPatternBitmap(h);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->width, 8);
  EXPECT_EQ(KernelGetPixel(bmp, 0, 0), 0x000000u);
  EXPECT_EQ(KernelGetPixel(bmp, 1, 0), 0xFFFFFFu);
  EXPECT_EQ(DeleteObject(h), 1);
  EXPECT_EQ(GetPatternBitmap(h), nullptr);
  EXPECT_EQ(DeleteObject(h), 0);
  EXPECT_EQ(LivePatternBitmaps(), before);
  EXPECT_EQ(CreatePatternBitmap(0, 2, 1, bits, 0, 0), 0u);
}

}  // namespace
