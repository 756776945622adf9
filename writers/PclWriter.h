// The PCL writer: a PJL job holding a fixed A4 set-up at 300 dpi, the
// drawing's shapes as HP-GL/2, its texts as PCL text and its rasters as PCL
// raster graphics.
#pragma once

#include <cstdint>

#include "host/records/FilterRecords.h"  // kFormatPclKeepText: texts always stay PCL text
#include "host/records/Records.h"
#include "writers/LineStyle.h"
#include "writers/WriterOutput.h"

// Save option: Bezier curves go out as BZ instructions, not straight pieces.
inline constexpr int32_t kOptionBezierAsBz = 0x800000;

struct PclWriterContext {
  WriterOutput out;
  double scaleX, scaleY;    // output units per drawing unit
  double pageHeight;        // dots; PCL cursor rows count down from it
  int currentLineType;      // pen style last written as LT, -1 none yet (or kOwnStyleWritten)
  int currentFillType;      // FT value last written, -1 none yet (or kOwnStyleWritten)
  WrittenLineStyle lineStyle;  // ends, joins, own dashes and hatches written
  uint32_t penColour = 0;   // colour of pen 1 (PC), black until a coloured shape
  double originX, originY;  // minimum corner of the drawing's bounds
  int keepText;
  int32_t saveOptions;
};

// The job's fixed texts. The set-up is a format ("%%" becomes "%") of the
// page's paper: orientation twice, page-size code, picture frame width and
// height in decipoints, then the SC range 0, width, 0, height in dots.
extern const char kPjlHeader[];
extern const char kPclSetUpFormat[];
extern const char kPjlEndOfJob[];
// Between the pages of a job: back to PCL and a form feed.
extern const char kPclPageBreak[];

// A paper of the job, as oriented: width and height in dots.
struct PclPaper {
  int32_t code;         // PCL page-size code
  const char* pjlName;  // PJL PAPER value
  int32_t orientation;  // 0 portrait, 1 landscape
  int32_t width, height;
  int32_t frameWidth, frameHeight;  // decipoints
};
// The paper of a single-drawing job (and of fltSave): A4, portrait.
extern const PclPaper kPclA4Paper;
// The paper for a page of `width` x `height` dots: the known paper of that
// size (either way round); else A4 when the page fits it; else the smallest
// known paper that holds it; else A4.
PclPaper PaperOfPage(double width, double height);

// Fills a context for a job on an open output.
void InitPclWriterContext(PclWriterContext* context, const VecDrawing* drawing, int32_t formatCode,
                          int32_t options);

// A private copy of `drawing` whose bounds are the page's: 1, or the failure
// (-1 without memory), `*copy` then null. Release with ReleasePclCopy.
int CopyForPclJob(VecDrawing* drawing, VecDrawing** copy);
void ReleasePclCopy(VecDrawing* copy);
// The PJL header naming `paper`.
int WritePjlHeader(WriterOutput* out, const PclPaper& paper);
// One page of a job on `paper`: its set-up (the job's first ends the PJL
// header's last line) and its objects.
int WritePclPage(PclWriterContext* context, VecDrawing* copy, const PclPaper& paper,
                 int32_t formatCode, int32_t options, bool first);

// Per-object callback of VecEnumObjects: 1 goes on.
int WritePclObject(VecDrawing* drawing, const ObjectHeader* object, void* context);

enum PolylineMode { kPolylineFull, kPolylineInner };

int WritePclAttributes(PclWriterContext* context, const PenRecord* pen, const BrushRecord* brush);
// PC for pen 1 when `colour` (black for white) is not the colour it has.
int WritePenColour(PclWriterContext* context, uint32_t colour);
int WritePclPolyline(PclWriterContext* context, const PointRecord* points, int count,
                     const PenRecord* pen, PolylineMode mode);
// Four consecutive points P0..P3; step 0.1 for outlines, 0.5 inside fills.
int WritePclBezier(PclWriterContext* context, const PointRecord* points, const PenRecord* pen,
                   double step);
// An arc, or the arc of a chord (with its brush): PU to the start, then AA.
int WritePclArc(PclWriterContext* context, const PointRecord& centre, const PenRecord* pen,
                const BrushRecord* brush, double radius, double start, double sweep);
// The path filled in the current fill type, by the non-zero rule when told.
int WritePclFilledPath(PclWriterContext* context, const PathRecord* path, const PenRecord* pen,
                       bool nonZero = false);
int WritePclPathOutline(const PathObject* path, PclWriterContext* context);

// 1 written; 2 the face is unknown and the text may not go out as PCL text
// (only then does the caller fill its outlines instead); -1 out of memory, or
// the output's failure, which end the job.
int WritePclText(const TextObject* text, PclWriterContext* context);
// The PCL typeface number of a face name, 0 for a face the table lacks.
int TypefaceOfFace(const char16_t* face);
int WritePclRaster(const RasterObject* raster, PclWriterContext* context);

// HP-GL/2 pair of a drawing point: offsets from the origin, cut toward zero.
int32_t PclX(const PclWriterContext* context, double x);
int32_t PclY(const PclWriterContext* context, double y);
