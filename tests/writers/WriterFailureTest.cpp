// Failure paths of both writers: nothing is touched beyond the requested
// file, and the results say what went wrong.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TempFile.h"
#include "WriterTestSupport.h"
#include "host/kernel/Kernel.h"
#include "writers/Writers.h"

namespace {

TEST(WriterFailures, UnopenableFileGivesMinus14AndCreatesNothing) {
  TestDrawing drawing;
  const char* path = "/nonexistent-directory-of-pclfilter/out.pcl";
  EXPECT_EQ(WritePclJob(drawing.get(), 251, path, 0), -14);
  EXPECT_EQ(WriteHpglFile(drawing.get(), path), -14);
  EXPECT_NE(::access(path, F_OK), 0);
  TempPath directory;  // a directory is no file to write
  ASSERT_EQ(::mkdir(directory.path().c_str(), 0700), 0);
  EXPECT_EQ(WritePclJob(drawing.get(), 251, directory.path().c_str(), 0), -14);
  EXPECT_EQ(WriteHpglFile(drawing.get(), directory.path().c_str()), -14);
  ::rmdir(directory.path().c_str());
}

TEST(WriterFailures, NoMemoryForTheDrawingCopyTouchesNoFile) {
  TestDrawing drawing;
  TempPath path(".pcl");
  KernelFailAllocationAfter(1);
  EXPECT_EQ(WritePclJob(drawing.get(), 251, path.path().c_str(), 0), -1);
  KernelFailAllocationAfter(0);
  EXPECT_NE(::access(path.path().c_str(), F_OK), 0);
}

}  // namespace
