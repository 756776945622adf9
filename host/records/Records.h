// Fixed-layout records exchanged between the filter and the host libraries.
//
// Every record is packed and little-endian. Pointer fields are real pointers,
// so on a 64-bit build the records grow and the offsets after a pointer move;
// a 32-bit build reproduces the documented byte offsets exactly, which the
// static_asserts at the end of this file check (CI compiles this header with
// -m32).
#pragma once

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#else
#include <stddef.h>
#include <stdint.h>
#if defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#include <uchar.h>
#else
typedef uint_least16_t char16_t;
#endif
#endif

#if defined(_WIN32) && !defined(_WIN64)
#define PCLF_STDCALL __stdcall
#else
#define PCLF_STDCALL
#endif

// C++ gives the enumerations their record field's width; C makes them int.
#ifdef __cplusplus
#define PCLF_ENUM(type) enum : type
#else
#define PCLF_ENUM(type) enum
#endif

// C names for the records.
#ifndef __cplusplus
typedef struct RECT32 RECT32;
typedef struct LOGFONTW LOGFONTW;
typedef struct LOGPEN LOGPEN;
typedef struct LOGBRUSH LOGBRUSH;
typedef struct PointRecord PointRecord;
typedef struct PenRecord PenRecord;
typedef struct BrushRecord BrushRecord;
typedef struct FontRecord FontRecord;
typedef struct BitmapRecord BitmapRecord;
typedef struct ObjectHeader ObjectHeader;
typedef struct VertexObject VertexObject;
typedef struct LineObject LineObject;
typedef struct RectangleObject RectangleObject;
typedef struct PolylineObject PolylineObject;
typedef struct PolygonObject PolygonObject;
typedef struct EllipseObject EllipseObject;
typedef struct CompoundPathObject CompoundPathObject;
typedef struct CircleObject CircleObject;
typedef struct ArcObject ArcObject;
typedef struct PieObject PieObject;
typedef struct PathObject PathObject;
typedef struct TextObject TextObject;
typedef struct RasterObject RasterObject;
typedef struct CurveObject CurveObject;
typedef struct PathRecord PathRecord;
typedef struct VecDrawing VecDrawing;
typedef struct LayerDescription LayerDescription;
typedef struct VecObjectRef VecObjectRef;
typedef struct VecLayerRef VecLayerRef;
typedef struct VecRotation VecRotation;
#endif

#pragma pack(push, 1)

// ---------------------------------------------------------------------------
// Windows views

struct RECT32 {
  int32_t left, top, right, bottom;
};

struct LOGFONTW {
  int32_t lfHeight;
  int32_t lfWidth;
  int32_t lfEscapement;   // tenths of a degree
  int32_t lfOrientation;  // tenths of a degree
  int32_t lfWeight;       // 400 normal, 700 bold
  uint8_t lfItalic;
  uint8_t lfUnderline;
  uint8_t lfStrikeOut;
  uint8_t lfCharSet;
  uint8_t lfOutPrecision;
  uint8_t lfClipPrecision;
  uint8_t lfQuality;
  uint8_t lfPitchAndFamily;
  char16_t lfFaceName[32];
};

struct LOGPEN {
  uint32_t lopnStyle;
  int32_t lopnWidthX;
  int32_t lopnWidthY;
  uint32_t lopnColor;
};

struct LOGBRUSH {
  uint32_t lbStyle;
  uint32_t lbColor;
  uint32_t lbHatch;  // hatch code, or a pattern handle of host/win
};

// ---------------------------------------------------------------------------
// Shared sub-records

// Pen styles (Windows numbering).
PCLF_ENUM(int32_t) {
  kPenSolid = 0,
  kPenDash = 1,
  kPenDot = 2,
  kPenDashDot = 3,
  kPenDashDotDot = 4,
  kPenNull = 5,
};

// Brush styles and the hatch codes the module creates.
PCLF_ENUM(int32_t) {
  kBrushSolid = 0,
  kBrushHollow = 1,
  kBrushHatched = 2,
  kBrushPattern = 3,
};
PCLF_ENUM(int32_t) {
  kHatchHorizontal = 0,
  kHatchVertical = 1,
  kHatchForwardDiagonal = 2,
  kHatchBackwardDiagonal = 3,
  kHatchCross = 4,
  kHatchDiagonalCross = 5,
};

// Point-type codes of paths; +1 closes the figure at that point.
PCLF_ENUM(uint8_t) {
  kPathLineTo = 2,
  kPathBezierTo = 4,
  kPathMoveTo = 6,
  kPathCloseFigure = 1,
};

struct PointRecord {  // 28 bytes
  double x;
  double y;
  double z;
  int32_t trailing;
};

// Line ends and joins of a pen (zero: butt ends, mitered joins).
PCLF_ENUM(uint8_t) {
  kCapButt = 0,
  kCapSquare = 1,
  kCapRound = 2,
  kJoinMiter = 0,
  kJoinBevel = 1,
  kJoinRound = 2,
};
// kDashAdaptive in a pen's dash count: each line of a figure holds a whole
// number of patterns, starting and ending with a full dash.
PCLF_ENUM(int) { kDashAdaptive = 0x80, kMaxPenDashes = 32 };

// A pen's or brush's raster operation: kRasterOpSet | a ternary raster
// code (bit 4T + 2S + D of the code is the result for texture T, source S and
// destination D, 1 white). The shape drawn is the source, black where it
// covers; the pen's colour or the brush is the texture.
PCLF_ENUM(int) { kRasterOpSet = 0x100 };

struct PenRecord {  // 64 bytes
  int32_t size;     // 64
  int32_t style;
  int32_t width;    // drawing units, 0 = thinnest visible
  int32_t reserved;
  uint32_t color;   // 0x00BBGGRR
  // Beyond the style (all zero: butt ends, mitered joins with limit 5, the
  // style's own dashes).
  uint8_t cap;          // 20
  uint8_t join;         // 21
  uint8_t miterLimit;   // 22: 0 for 5
  uint8_t dashCount;    // 23: entries of `dashes` (dash, gap, ...), | kDashAdaptive
  float dashUnit;       // 24: drawing units per dash entry unit
  uint8_t dashes[32];   // 28: lengths in dashUnit (kMaxPenDashes)
  uint16_t rasterOp;    // 60: 0 paints over; kRasterOpSet | a raster operation
  uint8_t unused[2];
};

struct BrushRecord {  // 172 bytes
  int32_t size;       // 172
  int32_t reserved;
  int32_t style;
  uint32_t color;
  uint32_t hatch;     // hatch code (style 2) or pattern handle (style 3)
  uint8_t nonZero;    // 20: fills by the non-zero winding rule (0: even-odd)
  uint8_t pad[3];
  // Hatches of style 2 with a spacing: lines `hatchAngle` degrees counter-
  // clockwise (and at right angles to them for the two cross codes),
  // `hatchSpacing` apart, `hatchWidth` wide (0: the thinnest); zero
  // spacing: the library's own hatches for the code.
  float hatchSpacing;  // 24: drawing units
  float hatchAngle;    // 28
  float hatchWidth;    // 32: drawing units
  uint16_t rasterOp;   // 36: as the pen's
  uint8_t unused[134];
};

struct FontRecord {  // 96 bytes
  int32_t size;      // 96 in HP-GL/2 labels, 92 in PCL text
  LOGFONTW logFont;
};

// The kernel library's bitmap record (164 bytes on 32-bit). Rows are stored
// top row first (row 0 is the top of the picture); pixels of 24-bit bitmaps are
// B, G, R bytes; 1-bit rows are most significant bit first. Documented fields
// sit before the pointers so that they keep their offsets on 64-bit too.
struct BitmapRecord {
  int32_t size;          // 0: record size
  int32_t flags;         // 4
  int32_t bitsPerPixel;  // 8
  int32_t width;         // 12
  int32_t height;        // 16
  int32_t planes;        // 20
  int32_t bytesPerRow;   // 24
  int32_t imageSize;     // 28: bytesPerRow * height
  int32_t paletteCount;  // 32
  int32_t reserved36;    // 36
  int32_t hostField40;   // 40: set to 8 on a load's target
  int32_t reserved44[2]; // 44
  int32_t hostField52;   // 52: copied from a load's target
  int32_t reserved56[4]; // 56
  int32_t resolutionX;   // 72
  int32_t resolutionY;   // 76
  uint32_t palette[2];   // 80: colours of indices 0 and 1 (1-bit bitmaps)
  uint8_t reserved88[56];// 88
  uint8_t* data;         // 144: pixel rows, or null
  uint32_t* bigPalette;  // 148: 256-entry palette of 8-bit bitmaps, or null
  void* deviceContext;   // 152: the open device context, or null
  uint8_t reserved156[8];// 156
};

// ---------------------------------------------------------------------------
// Drawing objects

PCLF_ENUM(int32_t) {
  kKindVertex = 1,
  kKindLine = 2,
  kKindRectangle = 3,
  kKindPolyline = 4,
  kKindPolyBezier = 5,
  kKindPolygon = 6,
  kKindEllipse = 7,       // library outline shape
  kKindCircle = 8,
  kKindArc = 9,
  kKindCompoundPath = 10, // library path
  kKindPie = 11,
  kKindChord = 12,
  kKindPath = 13,
  kKindText = 14,
  kKindRaster = 15,
  kKindGroup = 16,        // not read by the writers
  kKindReserved17 = 17,
  kKindClosedCurve = 18,  // library outline shape
  kKindOpenCurve = 19,    // library outline shape
};

// Header field values (offset 24).
PCLF_ENUM(int32_t) {
  kHeaderFramePath = 16,
  kHeaderEncodedPolyline = 32,
};

// Text flags (offset 64).
PCLF_ENUM(int32_t) {
  kTextAlignRight = 0x01,
  kTextAlignCenter = 0x02,
  kTextPcl = 0x04,
  kTextAfterCharFill = 0x20,
  kTextLabel = 0x40,
};

struct ObjectHeader {  // 32 bytes
  int32_t size;
  int32_t kind;
  uint8_t reserved8[16];
  int32_t headerField;  // 24
  uint8_t reserved28[4];
};

struct VertexObject {
  ObjectHeader header;
  PointRecord point;  // 32
  PenRecord pen;      // 60
};

struct LineObject {  // 152
  ObjectHeader header;
  PointRecord start;  // 32
  PointRecord end;    // 60
  PenRecord pen;      // 88
};

struct RectangleObject {  // 324
  ObjectHeader header;
  PointRecord corner;    // 32
  PointRecord opposite;  // 60
  PenRecord pen;         // 88
  BrushRecord brush;     // 152
};

// Polyline (kind 4) and poly-Bezier (kind 5): 104 bytes.
struct PolylineObject {
  ObjectHeader header;
  PointRecord* points;  // 32
  int32_t count;        // 36
  PenRecord pen;        // 40
};

struct PolygonObject {
  ObjectHeader header;
  PointRecord* points;  // 32
  int32_t count;        // 36; the closing point is not repeated
  PenRecord pen;        // 40
  BrushRecord brush;    // 104
};

// Kind 7: an axis-aligned ellipse of the library.
struct EllipseObject {
  ObjectHeader header;
  PointRecord centre;  // 32
  PenRecord pen;       // 60
  BrushRecord brush;   // 124
  double radiusX;      // 296
  double radiusY;      // 304
};

// Kind 10: the library's compound path (several figures, one pen and brush).
struct CompoundPathObject {
  ObjectHeader header;
  PointRecord* points;  // 32
  int32_t count;        // 36
  uint8_t* types;       // 40
  uint8_t reserved44[16];
  PenRecord pen;        // 60
  BrushRecord brush;    // 124
};

struct CircleObject {  // 304
  ObjectHeader header;
  PointRecord centre;  // 32
  PenRecord pen;       // 60
  BrushRecord brush;   // 124
  double radius;       // 296
};

struct ArcObject {  // 148
  ObjectHeader header;
  PointRecord centre;  // 32
  PenRecord pen;       // 60
  double radius;       // 124
  double startAngle;   // 132
  double sweepAngle;   // 140
};

// Pie (kind 11) and chord (kind 12): 320 bytes.
struct PieObject {
  ObjectHeader header;
  PointRecord centre;  // 32
  PenRecord pen;       // 60
  BrushRecord brush;   // 124
  double radius;       // 296
  double startAngle;   // 304
  double sweepAngle;   // 312
};

struct PathObject {  // 280
  ObjectHeader header;  // headerField 16 frame, 32 encoded polyline
  PointRecord* points;  // 32
  int32_t count;        // 36
  uint8_t* types;       // 40
  PenRecord pen;        // 44
  BrushRecord brush;    // 108
};

struct TextObject {  // 416
  ObjectHeader header;
  PointRecord position;  // 32: baseline start
  char16_t* text;        // 60: zero-terminated UTF-16
  int32_t flags;         // 64
  double height;         // 68: < 0 em size, > 0 cell height
  double second;         // 76: > 0 the em's width (glyphs stretched), 0 in proportion
  PenRecord pen;         // 84
  BrushRecord brush;     // 148
  FontRecord font;       // 320
};

struct RasterObject {  // 256
  ObjectHeader header;
  PointRecord corner;    // 32
  PointRecord opposite;  // 60
  uint8_t reserved88[4];
  BitmapRecord bitmap;   // 92
};

// Kinds 18 and 19: library curves through their points (closed, open).
struct CurveObject {
  ObjectHeader header;
  PointRecord* points;  // 32
  int32_t count;        // 36
  PenRecord pen;        // 40
  BrushRecord brush;    // 104
};

struct PathRecord {  // 12
  int32_t count;
  PointRecord* points;
  uint8_t* types;
};

// ---------------------------------------------------------------------------
// Drawing and layer

// 973 bytes. The library keeps its own data behind `impl`; the module touches
// only the fields named here.
struct VecDrawing {
  union {
    void* impl;
    uint8_t implBytes[16];
  };                          // 0
  RECT32 view;                // 16
  uint8_t reserved32[485];
  int32_t paintField;         // 517
  uint8_t reserved521[44];
  PointRecord boundsMin;      // 565
  PointRecord boundsMax;      // 593
  uint8_t reserved621[328];
  int32_t flags;              // 949
  uint8_t reserved953[20];
};

struct LayerDescription {  // 98
  int32_t size;            // 98
  char16_t name[41];       // 4: "PCL Layer"
  int32_t visible;         // 86: 1
  int32_t locked;          // 90: 0
  int32_t reserved;        // 94: 0
};

// Opaque 32-byte reference to an object inside a drawing.
struct VecObjectRef {
  uint8_t bytes[32];
};

// Opaque reference to a layer.
struct VecLayerRef {
  uint8_t bytes[16];
};

// Rotation record of VecRotateObject: the module sets only z (degrees).
struct VecRotation {
  double x, y, z;
};

#pragma pack(pop)

#ifdef __cplusplus
inline constexpr int kVecDrawingSize = 973;
#else
enum { kVecDrawingSize = 973 };
#endif

// ---------------------------------------------------------------------------
// Documented offsets, checked by C++ builds where pointers are 4 bytes wide.

#if defined(__cplusplus) && UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(RECT32) == 16);
static_assert(sizeof(LOGFONTW) == 92);
static_assert(offsetof(LOGFONTW, lfWeight) == 16);
static_assert(offsetof(LOGFONTW, lfItalic) == 20);
static_assert(offsetof(LOGFONTW, lfFaceName) == 28);
static_assert(sizeof(LOGPEN) == 16);
static_assert(sizeof(LOGBRUSH) == 12);
static_assert(sizeof(PointRecord) == 28);
static_assert(sizeof(PenRecord) == 64);
static_assert(offsetof(PenRecord, color) == 16);
static_assert(offsetof(PenRecord, dashes) == 28);
static_assert(sizeof(BrushRecord) == 172);
static_assert(offsetof(BrushRecord, style) == 8);
static_assert(offsetof(BrushRecord, color) == 12);
static_assert(offsetof(BrushRecord, hatch) == 16);
static_assert(offsetof(BrushRecord, hatchSpacing) == 24);
static_assert(offsetof(BrushRecord, rasterOp) == 36);
static_assert(offsetof(PenRecord, rasterOp) == 60);
static_assert(sizeof(FontRecord) == 96);
static_assert(offsetof(FontRecord, logFont) + offsetof(LOGFONTW, lfWeight) == 20);
static_assert(offsetof(FontRecord, logFont) + offsetof(LOGFONTW, lfItalic) == 24);
static_assert(offsetof(FontRecord, logFont) + offsetof(LOGFONTW, lfCharSet) == 27);
static_assert(offsetof(FontRecord, logFont) + offsetof(LOGFONTW, lfFaceName) == 32);
static_assert(sizeof(BitmapRecord) == 164);
static_assert(offsetof(BitmapRecord, width) == 12);
static_assert(offsetof(BitmapRecord, height) == 16);
static_assert(offsetof(BitmapRecord, bytesPerRow) == 24);
static_assert(offsetof(BitmapRecord, hostField40) == 40);
static_assert(offsetof(BitmapRecord, hostField52) == 52);
static_assert(offsetof(BitmapRecord, resolutionX) == 72);
static_assert(offsetof(BitmapRecord, resolutionY) == 76);
static_assert(sizeof(ObjectHeader) == 32);
static_assert(offsetof(ObjectHeader, headerField) == 24);
static_assert(offsetof(VertexObject, pen) == 60);
static_assert(sizeof(LineObject) == 152);
static_assert(offsetof(LineObject, end) == 60);
static_assert(offsetof(LineObject, pen) == 88);
static_assert(sizeof(RectangleObject) == 324);
static_assert(offsetof(RectangleObject, pen) == 88);
static_assert(offsetof(RectangleObject, brush) == 152);
static_assert(sizeof(PolylineObject) == 104);
static_assert(offsetof(PolylineObject, count) == 36);
static_assert(offsetof(PolylineObject, pen) == 40);
static_assert(offsetof(PolygonObject, brush) == 104);
static_assert(offsetof(EllipseObject, pen) == 60);
static_assert(offsetof(CompoundPathObject, pen) == 60);
static_assert(sizeof(CircleObject) == 304);
static_assert(offsetof(CircleObject, brush) == 124);
static_assert(offsetof(CircleObject, radius) == 296);
static_assert(sizeof(ArcObject) == 148);
static_assert(offsetof(ArcObject, radius) == 124);
static_assert(offsetof(ArcObject, startAngle) == 132);
static_assert(offsetof(ArcObject, sweepAngle) == 140);
static_assert(sizeof(PieObject) == 320);
static_assert(offsetof(PieObject, radius) == 296);
static_assert(offsetof(PieObject, startAngle) == 304);
static_assert(offsetof(PieObject, sweepAngle) == 312);
static_assert(sizeof(PathObject) == 280);
static_assert(offsetof(PathObject, count) == 36);
static_assert(offsetof(PathObject, types) == 40);
static_assert(offsetof(PathObject, pen) == 44);
static_assert(offsetof(PathObject, brush) == 108);
static_assert(sizeof(TextObject) == 416);
static_assert(offsetof(TextObject, text) == 60);
static_assert(offsetof(TextObject, flags) == 64);
static_assert(offsetof(TextObject, height) == 68);
static_assert(offsetof(TextObject, second) == 76);
static_assert(offsetof(TextObject, pen) == 84);
static_assert(offsetof(TextObject, brush) == 148);
static_assert(offsetof(TextObject, font) == 320);
static_assert(sizeof(RasterObject) == 256);
static_assert(offsetof(RasterObject, opposite) == 60);
static_assert(offsetof(RasterObject, bitmap) == 92);
static_assert(offsetof(CurveObject, pen) == 40);
static_assert(sizeof(PathRecord) == 12);
static_assert(sizeof(VecDrawing) == 973);
static_assert(offsetof(VecDrawing, view) == 16);
static_assert(offsetof(VecDrawing, paintField) == 517);
static_assert(offsetof(VecDrawing, boundsMin) == 565);
static_assert(offsetof(VecDrawing, boundsMax) == 593);
static_assert(offsetof(VecDrawing, flags) == 949);
static_assert(sizeof(LayerDescription) == 98);
static_assert(offsetof(LayerDescription, visible) == 86);
static_assert(offsetof(LayerDescription, locked) == 90);
static_assert(offsetof(LayerDescription, reserved) == 94);
#endif
#ifdef __cplusplus
static_assert(sizeof(VecDrawing) == 973, "the drawing keeps its size on every build");
#endif
