/*
 * Reads temporary files through an InputStream, byte by byte and in blocks. Both kinds of read
 * move one shared position, which UnreadByte steps back and SeekInputStream sets. A read returns 1
 * on success and kEndOfStream when the bytes run out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempFile.h"
#include "host/kernel/Kernel.h"
#include "pcl/InputStream.h"

namespace {

struct OpenStream {
  explicit OpenStream(const std::string& bytes) : file(bytes) {
    handle = KernelOpenFile(file.path().c_str(), kOpenBinary, 0x100);
    OpenInputStream(&stream, handle);
  }
  ~OpenStream() { KernelCloseFile(handle); }
  TempFile file;
  int handle = -1;
  InputStream stream;
};

TEST(InputStream, EmptyFileEndsAtOnce) {
  OpenStream s("");
  uint8_t b;
  EXPECT_EQ(ReadByte(&s.stream, &b), kEndOfStream);
}

TEST(InputStream, UnreadAfterTheLastByteMakesItReadableAgain) {
  OpenStream s("ab");
  uint8_t b;
  ASSERT_EQ(ReadByte(&s.stream, &b), 1);
  ASSERT_EQ(ReadByte(&s.stream, &b), 1);
  EXPECT_EQ(ReadByte(&s.stream, &b), kEndOfStream);
  // The failed read did not move the position, so one step back lands on 'b'.
  UnreadByte(&s.stream);
  ASSERT_EQ(ReadByte(&s.stream, &b), 1);
  EXPECT_EQ(b, 'b');
}

TEST(InputStream, BlockReadsDoNotCountAgainstRemaining) {
  OpenStream s("0123456789");
  uint8_t block[4];
  ASSERT_EQ(ReadBlock(&s.stream, block, 4), 1);
  EXPECT_EQ(s.stream.remaining, 10);
  EXPECT_EQ(ReadBlock(&s.stream, block, 4), 1);
  // Two blocks of 4 leave 2 of the 10 bytes, too few for a third.
  EXPECT_EQ(ReadBlock(&s.stream, block, 4), kEndOfStream);  // short read
}

// With W for the window size, the byte reads stop at W - 3, and the block of W + 10 bytes covers W
// - 3 to 2W + 6, more than a window holds. The next byte is therefore 2W + 7, and unreading it
// restores that position. The seeks then go far back and to the last byte.
TEST(InputStream, BytesBlocksAndSeeksAcrossTheWindow) {
  std::string bytes(3 * kInputWindowSize + 17, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
  OpenStream s(bytes);
  uint8_t b;
  for (int i = 0; i < kInputWindowSize - 3; ++i) ASSERT_EQ(ReadByte(&s.stream, &b), 1);
  std::vector<uint8_t> block(kInputWindowSize + 10);
  ASSERT_EQ(ReadBlock(&s.stream, block.data(), static_cast<int32_t>(block.size())), 1);
  EXPECT_EQ(block[0], (kInputWindowSize - 3) % 251);
  EXPECT_EQ(block.back(), (2 * kInputWindowSize + 6) % 251);
  ASSERT_EQ(ReadByte(&s.stream, &b), 1);
  EXPECT_EQ(b, (2 * kInputWindowSize + 7) % 251);
  UnreadByte(&s.stream);
  EXPECT_EQ(InputStreamPosition(&s.stream), 2 * kInputWindowSize + 7);
  SeekInputStream(&s.stream, 5);
  ASSERT_EQ(ReadByte(&s.stream, &b), 1);
  EXPECT_EQ(b, 5);
  SeekInputStream(&s.stream, static_cast<int64_t>(bytes.size()) - 1);
  ASSERT_EQ(ReadByte(&s.stream, &b), 1);
  EXPECT_EQ(b, (bytes.size() - 1) % 251);
}

}  // namespace
