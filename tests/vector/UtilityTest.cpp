// Growable arrays, buffered output, points and the Windows pen/brush views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VectorTestSupport.h"

namespace {

// Sizes holds one entry per flush, and bytes the flushed data joined in order, so a test can check
// both how the output was cut up and that nothing was lost.
struct Sink {
  std::vector<int> sizes;
  std::string bytes;
};

// The context is the Sink pointer handed to VecStreamOpen, so the Sink has to outlive the stream's
// close, which can still flush.
int Collect(const uint8_t* buffer, int count, void* context) {
  auto* sink = static_cast<Sink*>(context);
  sink->sizes.push_back(count);
  sink->bytes.append(reinterpret_cast<const char*>(buffer), count);
  return 0;  // not looked at
}

TEST(VectorStream, FlushesEveryFullBufferThenTheRestAtClose) {
  VecStream stream;
  VecStreamInit(&stream);
  Sink sink;
  ASSERT_EQ(VecStreamOpen(&stream, 2048, Collect, &sink), 1);
  std::string expected;
  // The pieces take 10 * 4 + 90 * 5 + 400 * 6 = 2890 bytes, so some straddle the end of the
  // 2048-byte buffer. The block of 5000 then exceeds a whole buffer in one write.
  for (int i = 0; i < 500; ++i) {
    const std::string piece = "PD" + std::to_string(i) + ";";
    expected += piece;
    ASSERT_EQ(VecStreamWrite(&stream, piece.data(), static_cast<int>(piece.size())), 1);
  }
  const std::string big(5000, 'x');
  expected += big;
  ASSERT_EQ(VecStreamWrite(&stream, big.data(), static_cast<int>(big.size())), 1);
  ASSERT_EQ(VecStreamClose(&stream), 1);
  EXPECT_EQ(sink.bytes, expected);
  // 2890 + 5000 = 7890 bytes make three flushes of 2048 and a last one of 1746. Writing i + 1 on
  // the left keeps the unsigned bound from wrapping if there were no flushes.
  for (size_t i = 0; i + 1 < sink.sizes.size(); ++i) EXPECT_EQ(sink.sizes[i], 2048);
  EXPECT_EQ(sink.sizes.back(), static_cast<int>(expected.size() % 2048));
  EXPECT_EQ(stream.buffer, nullptr);
  EXPECT_EQ(VecStreamWrite(&stream, "a", 1), kVecBadArgument);  // closed
}

TEST(VectorStream, EmptyStreamFlushesNothing) {
  VecStream stream;
  VecStreamInit(&stream);
  Sink sink;
  ASSERT_EQ(VecStreamOpen(&stream, 2048, Collect, &sink), 1);
  ASSERT_EQ(VecStreamClose(&stream), 1);
  EXPECT_TRUE(sink.sizes.empty());
}

TEST(VectorStream, OpenFailsCleanlyWithoutMemory) {
  VecStream stream;
  VecStreamInit(&stream);
  Sink sink;
  // An argument of 1 makes the next allocation fail and 0 turns that off again. The reset matters
  // because the setting would otherwise reach later tests.
  KernelFailAllocationAfter(1);
  EXPECT_EQ(VecStreamOpen(&stream, 2048, Collect, &sink), kVecNoMemory);
  KernelFailAllocationAfter(0);
  EXPECT_EQ(stream.buffer, nullptr);
}

TEST(VectorArray, AppendsGrowAndKeepContents) {
  VecArray array;
  // Room grows in steps of 4, so ten appends take it through 4 and 8 to 12. Each append returns
  // the index of the new element.
  ASSERT_EQ(VecArrayInit(&array, sizeof(PointRecord), 4, 0x1234), 1);
  for (int i = 0; i < 10; ++i) {
    PointRecord p = Pt(i, -i);
    ASSERT_EQ(VecArrayAppend(&array, &p), i);
  }
  EXPECT_EQ(+array.count, 10);
  // The unary plus yields a temporary value, so the macro binds its reference to that and not to
  // the record's field.
  EXPECT_EQ(+static_cast<PointRecord*>(VecArrayAt(&array, 7))->y, -7);
  EXPECT_EQ(VecArrayAt(&array, 10), nullptr);
  EXPECT_EQ(VecArrayAt(&array, -1), nullptr);
  KernelFailAllocationAfter(1);
  PointRecord p = Pt(0, 0);
  // Room for 12: two more appends need no memory, the third fails.
  EXPECT_EQ(VecArrayAppend(&array, &p), 10);
  EXPECT_EQ(VecArrayAppend(&array, &p), 11);
  EXPECT_LT(VecArrayAppend(&array, &p), 0);
  KernelFailAllocationAfter(0);
  EXPECT_EQ(+array.count, 12);
  EXPECT_EQ(+static_cast<PointRecord*>(VecArrayAt(&array, 3))->x, 3);
  VecArrayFree(&array);
  EXPECT_EQ(array.data, nullptr);
}

struct AngleCase {
  double x, y, degrees;
};

TEST(VectorPoints, AngleIsCounterClockwiseInZeroTo360) {
  const PointRecord centre = Pt(10, 10);
  // Angles are taken from the centre with y upwards: (20, 0) lies at offset (10, -10), which is
  // -45 degrees and is reported as 315. A point on the centre has no direction and gives 0.
  for (const AngleCase& c : {AngleCase{20, 10, 0}, AngleCase{10, 20, 90}, AngleCase{0, 10, 180},
                             AngleCase{10, 0, 270}, AngleCase{20, 0, 315},
                             AngleCase{10, 10, 0}}) {
    const PointRecord p = Pt(c.x, c.y);
    EXPECT_NEAR(VecPointAngle(&centre, &p), c.degrees, 1e-9) << c.x << "," << c.y;
  }
  PointRecord copy{};
  const PointRecord source{1, 2, 3, 4};
  VecCopyPoint(&copy, &source);
  EXPECT_EQ(+copy.z, 3);
  EXPECT_EQ(+copy.trailing, 4);
}

TEST(VectorPoints, PenAndBrushViews) {
  LOGPEN logPen;
  const PenRecord pen = Pen(kPenDashDot, 7, 0x00112233);
  ASSERT_EQ(VecPenToLogPen(&pen, &logPen), 1);
  // These are the values of the Windows constants PS_DASHDOT, and further down BS_HATCHED (2) and
  // HS_CROSS (4).
  EXPECT_EQ(+logPen.lopnStyle, 3u);
  EXPECT_EQ(+logPen.lopnWidthX, 7);
  EXPECT_EQ(+logPen.lopnColor, 0x00112233u);
  LOGBRUSH logBrush;
  const BrushRecord brush = Brush(kBrushHatched, 0xFF, kHatchCross);
  ASSERT_EQ(VecBrushToLogBrush(&brush, &logBrush), 1);
  EXPECT_EQ(+logBrush.lbStyle, 2u);
  EXPECT_EQ(+logBrush.lbColor, 0xFFu);
  EXPECT_EQ(+logBrush.lbHatch, 4u);
}

}  // namespace
