// The job's fixed texts, byte for byte, and a job around an empty drawing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "WriterTestSupport.h"
#include "writers/PclWriter.h"

namespace {

const std::string kHeader =
    "\x1b%-12345X@PJL JOB NAME=\"Vostrel - PCL writer\"\r\n@PJL SET RET=ON\r\n"
    "@PJL SET DUPLEX=OFF\r\n@PJL SET ECONOMODE=OFF\r\n@PJL SET OUTBIN=UPPER\r\n"
    "@PJL SET FINISH=NONE\r\n@PJL SET PAGEPROTECT=AUTO\r\n@PJL SET PAPER=A4\r\n"
    "@PJL SET HOLD=OFF\r\n@PJL SET RESOLUTION=300\r\n@PJL ENTER LANGUAGE=PCL";

// The literal is split after \x1b because E is a hexadecimal digit and would otherwise be read as
// part of the escape.
const std::string kSetUp =
    "\r\n\x1b"
    "E\x1b&u300D\x1b*t300R\x1b&l0O\x1b&l7H\x1b&l0E\x1b*p11x14Y\x1b*pR\x1b&a0P"
    "\x1b*p0x0Y\x1b*c0T\x1b%A\x1b&l0O\x1b&l26A\x1b*p0x0Y\x1b*c5954x8417y0T\x1b%1B\x1b%B"
    "INWUAC14,4SP1PW0TD1IWSC0,2480,0,3507,0RO0";

const std::string kEndOfJob =
    "\x1b%0A\x1b%-12345X@PJL EOJ NAME=\"Vostrel - PCL writer\"\x1b%-12345X";

TEST(PclFixedTexts, HeaderAndEndOfJobAreExact) {
  // Wrapping both sides in std::string compares the characters and not the addresses.
  EXPECT_EQ(std::string(kPjlHeader), kHeader);
  EXPECT_EQ(std::string(kPjlEndOfJob), kEndOfJob);
}

TEST(PclFixedTexts, SetUpFormatsToTheA4Frame) {
  char text[800];
  // 26 is the A4 paper code and ends up in &l26A, 5954 and 8417 size the frame in *c5954x8417y0T,
  // and the last four numbers become the SC ranges.
  std::snprintf(text, sizeof(text), kPclSetUpFormat, 0, 0, 26, 5954, 8417, 0, 2480, 0, 3507);
  EXPECT_EQ(std::string(text), kSetUp);
}

}  // namespace
