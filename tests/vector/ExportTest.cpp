// PDF and SVG exports through the same painter.
#include <gtest/gtest.h>

#include <string>

#include "TempFile.h"
#include "VectorTestSupport.h"

namespace {

// Paints one small drawing into PDF and SVG files and looks for telltale strings in the bytes
// written. Fill puts a rectangle, a text and a raster into an initialised drawing; a test then
// opens a document, paints pages and closes it before reading the file back. Occurrences counts
// matches, and the format argument is 0 for PDF and 1 for SVG.
size_t Occurrences(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
    ++n;
  return n;
}

void Fill(VecDrawing* d) {
  // The bounds are Letter at 300 units per inch, the same shape as the 612 by 792 point page.
  PointRecord lo = Pt(0, 0), hi = Pt(2550, 3300);
  VecSetDrawingBounds(d, &lo, &hi);
  auto rect = Prepared<RectangleObject>(kKindRectangle);
  rect.corner = Pt(300, 300);
  rect.opposite = Pt(900, 600);
  rect.pen = Pen(kPenDash, 4, 0xFF);
  rect.brush = Brush(kBrushHatched, 0xFF0000, kHatchCross);
  VecAddObject(d, 0, kKindRectangle, &rect, nullptr);
  auto text = MakeText(u"Exported", 300, 3000, -100, u"Arial");
  VecAddObject(d, 0, kKindText, &text, nullptr);
  auto raster = Prepared<RasterObject>(kKindRaster);
  raster.corner = Pt(1000, 2000);
  raster.opposite = Pt(1016, 1984);
  KernelCreateBitmap(&raster.bitmap, kBitmapRecordSize, 1, 16, 16, 1, 0, nullptr, 1, 0, 0);
  raster.bitmap.data[0] = 0xFF;
  VecAddObject(d, 0, kKindRaster, &raster, nullptr);
  // Freed only after the add, which takes its own copy of the pixels.
  KernelFreeBitmap(&raster.bitmap);
}

TEST(VectorExport, PdfHasOnePagePerCallWithTextAsText) {
  ScopedDrawing d;
  Fill(&d.drawing);
  TempPath file(".pdf");
  VecVectorDocument* document = VecOpenVectorDocument(file.path().c_str(), 0, 612, 792);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(VecPaintToVectorPage(document, &d.drawing, 612, 792), 1);
  // Width and height are swapped here, so pages of one document may differ in size.
  EXPECT_EQ(VecPaintToVectorPage(document, &d.drawing, 792, 612), 1);
  ASSERT_EQ(VecCloseVectorDocument(document), 1);
  const std::string pdf = ReadWholeFile(file.path());
  ASSERT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
  // The character after "Page" is part of the search so that the "/Type /Pages" tree node is not
  // counted.
  EXPECT_EQ(Occurrences(pdf, "/Type /Page\n") + Occurrences(pdf, "/Type /Page "), 2u);
  EXPECT_NE(pdf.find("LiberationSans"), std::string::npos);  // the font is embedded
}

TEST(VectorExport, SvgHoldsOnePage) {
  ScopedDrawing d;
  Fill(&d.drawing);
  TempPath file(".svg");
  VecVectorDocument* document = VecOpenVectorDocument(file.path().c_str(), 1, 612, 792);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(VecPaintToVectorPage(document, &d.drawing, 612, 792), 1);
  // A second page is refused, yet the document still closes with 1 and keeps its first page.
  EXPECT_EQ(VecPaintToVectorPage(document, &d.drawing, 612, 792), kVecBadArgument);
  ASSERT_EQ(VecCloseVectorDocument(document), 1);
  const std::string svg = ReadWholeFile(file.path());
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("glyph"), std::string::npos);
  EXPECT_NE(svg.find("<image"), std::string::npos);  // the raster
}

TEST(VectorExport, UnwritableFileOrSillySizeIsRefused) {
  EXPECT_EQ(VecOpenVectorDocument("/nonexistent-dir/x.pdf", 0, 612, 792), nullptr);
  TempPath file(".pdf");
  EXPECT_EQ(VecOpenVectorDocument(file.path().c_str(), 0, 0, 792), nullptr);
  EXPECT_EQ(VecCloseVectorDocument(nullptr), kVecBadArgument);
}

}  // namespace
