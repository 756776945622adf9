// The painter: draws a drawing's objects onto a Cairo context, whether that
// paints a kernel bitmap or a PDF / SVG page.
#pragma once

#include <cairo.h>

#include "host/vector/VecOutline.h"

struct VecPainter {
  cairo_t* cr;
  VecDrawingData* data;
  cairo_matrix_t toDevice;  // drawing units (y up) to device units (y down)
  double scale;             // device units per drawing unit
  double minLineWidth;      // thinnest stroke, device units
  double anchorX, anchorY;  // drawing point where hatches and patterns start
  bool vectorTarget;        // a PDF or SVG page: Cairo keeps image sources past the paint
  int failed;  // an allocation failed: something was left out
  bool strokesPending;  // the current path holds lines still to be stroked
  int32_t pendingPoints;  // points in the piece of the run so far
  double dashPhase;       // where the pen's dashes stand at the piece's start
  double pieceLength;     // device length of the piece's lines
  double pieceBox[4];     // the piece's box, drawing units
  PenRecord pendingPen;
  VecOutline outline;
  cairo_surface_t** patternSurfaces;  // per pattern snapshot, made on first use
  uint8_t** patternPixels;
  // Painting in bands: the device rows each node can reach (top, bottom per
  // node, in painting order) and the rows of the band being painted. Nodes
  // outside the band are skipped. Null: every node is painted.
  const float* nodeRows;
  double bandTop, bandBottom;
  // Painting beside other painters of the same drawing, whose caller holds
  // the drawing still: the paint leaves the drawing's counters alone.
  bool sharedPaint;
  // The pixels raster objects copy for a band, kept from band to band of
  // the paint (fresh memory each band costs a fault per page of it).
  uint8_t* imageScratch;
  size_t imageScratchBytes;
  // A raster operation paints: pattern pixels are sampled, never blended.
  bool exactPixels;
  // Texture rows of a raster operation painted into the bitmap directly,
  // kept from fill to fill.
  uint32_t* opScratch;
  size_t opScratchCount;
};

// Maps the drawing's box onto the device rectangle (left, top, width,
// height), keeping the aspect ratio and centring. 0 when there is nothing to
// map (no box); -1 out of memory.
int VecPainterBegin(VecPainter* painter, VecDrawing* drawing, double left, double top,
                    double width, double height, double minLineWidth);
// Paints every object on `cr`, whose device space is the one given to Begin
// shifted by (-shiftX, -shiftY).
int VecPainterPaint(VecPainter* painter, VecDrawing* drawing, cairo_t* cr, double shiftX,
                    double shiftY);
void VecPainterEnd(VecPainter* painter);
// The rows every node of the drawing can reach in the device space given to
// Begin, for `nodeRows`; the caller frees the block. Null when out of memory
// (bands then paint every node).
float* VecPainterNodeRows(VecPainter* painter, VecDrawing* drawing);

// Device coordinates are held within this distance of the page: Cairo's
// fixed-point paths hold about eight million units.
inline constexpr double kVecFarDevice = 1e6;
// A drawing point in device space, clamped to kVecFarDevice.
void VecToDevice(const VecPainter* painter, const PointRecord& point, double* x, double* y);

// Paths for strokes and fills, thinned, strokes in pieces (VecStrokes.cpp).
// The device width of a pen's lines.
double VecPenWidth(const VecPainter* painter, const PenRecord* pen);
// Adds the painter's outline to the run of lines to be stroked with `pen`
// (adding nothing to Cairo's path where not `visible`, but cutting the run
// into the same pieces), stroking the run so far first if the pen differs.
void VecAddToStrokeRun(VecPainter* painter, const PenRecord& pen, bool visible);
// Strokes the run of lines gathered so far with their common pen.
void VecFlushStrokes(VecPainter* painter);
// Adds the painter's outline to Cairo's path for a fill; whether the fill is
// too dense to paint with antialiasing.
bool VecAddFillOutline(VecPainter* painter);

// Raster operations (VecRasterOps.cpp). Whether a pen's or brush's
// operation paints over as usual (none, or one that is the texture alone).
bool VecPaintsOver(uint16_t rasterOp);
// Paints the current path (consumed) with the operation: `paint` fills or
// strokes the path it finds, in the pen's or brush's own source when
// `texture`, else in the source and operator set.
void VecPaintRasterOp(VecPainter* painter, uint16_t rasterOp, void (*paint)(void* context, bool texture),
                      void* context);
// Fills the current path with the brush and operation straight into the
// bitmap under `cr` (an unclipped RGB24 image) where that gives the pixels
// VecPaintRasterOp would: a solid brush, or a pattern brush whose pixels
// fall on whole 1/65536 pattern units; a rectangle by its edges, any other
// outline through a mask Cairo covers. The path is consumed when true;
// false leaves both path and bitmap as they were.
bool VecFillRasterOpDirect(VecPainter* painter, const BrushRecord* brush, int pattern);

// Pieces of the painter in their own files.
void VecSetColor(cairo_t* cr, uint32_t color);
// Whether `cr` draws on an image surface in its own pixels (identity matrix,
// no device offset), so a painter's own loops may write the pixels.
bool VecDrawsInPixels(cairo_t* cr);
// Whether no clip of `cr` is narrower than its image target.
bool VecClipCoversTarget(cairo_t* cr);
// Fills the current path (in device space) with the brush; the path is
// consumed.
void VecFillWithBrush(VecPainter* painter, const BrushRecord* brush, int pattern);
// The pattern's RGB24 (or ARGB32 with clear white) surface, made on first
// use and kept until VecPainterEnd; null when it cannot be had.
cairo_surface_t* VecPatternSurface(VecPainter* painter, int pattern);
void VecPaintRaster(VecPainter* painter, const RasterObject* raster);
// A 1-bit bitmap filtered down by whole factors `sx`, `sy` (source pixels per
// device pixel) from the whole device pixel (originX, originY), painted over
// the clip of `cr` with the pixels Cairo's good filter gives (VecShrinkBits.cpp).
// False, with nothing painted, where that cannot be done exactly.
bool VecPaintShrunkBits(cairo_t* cr, const BitmapRecord& bitmap, double originX, double originY,
                        double sx, double sy);
// Whether such a bitmap at those factors is painted so (from any whole pixel).
bool VecShrinksOwnBits(const BitmapRecord& bitmap, double sx, double sy);
// A 1-bit bitmap filtered down by scales that need not be whole, through
// pattern matrix `m` (no rotation, edges padded), painted over the clip of
// `cr` with the pixels Cairo's good filter gives; false, with nothing
// painted, where that cannot be done exactly.
bool VecPaintShrunkBitsThrough(cairo_t* cr, const BitmapRecord& bitmap, const cairo_matrix_t& m);
void VecPaintText(VecPainter* painter, const TextObject* text);
// A 1-bit or deeper kernel bitmap as a Cairo RGB24 surface; null when it
// cannot be converted. With `pixels` the surface lies over a kernel block the
// caller frees after the surface; without, Cairo owns the pixels (needed
// where a vector surface keeps the image until the document is written).
// With `into` (room for the RGB24 rows) the surface lies over that instead.
cairo_surface_t* VecSurfaceFromBitmap(const BitmapRecord* bitmap, uint8_t** pixels,
                                      int* noMemory, uint8_t* into = nullptr);
