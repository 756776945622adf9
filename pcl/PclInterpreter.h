// The per-call interpreter state. One zero-filled record per fltInfo/fltLoad
// call; each group of fields belongs to the folder that declares its type.
#pragma once

#include <cstdint>

#include "hpgl/HpglState.h"
#include "host/records/FilterRecords.h"
#include "host/records/Records.h"
#include "pcl/Reset.h"
#include "host/records/Result.h"
#include "pcl/Tokenizer.h"
#include "raster/ColourState.h"
#include "raster/RasterState.h"
#include "text/TextState.h"

struct InputStream;
struct PclCommand;

// One node per PCL object added to the page, in the order they were added; the
// end of the page re-orders them to reproduce PCL transparency.
struct PageObjectNode {
  VecObjectRef objectRef;
  int32_t kind;    // 3 rectangle, 14 text, 15 raster
  int32_t opaque;  // patternTransparent when the object was made
  uint32_t colour;
  PageObjectNode* next;
};

struct MacroRecord {
  int32_t startPos;   // first byte after the ESC & f 0 X that opened it; 0 = undefined
  int32_t length;     // bytes counted in the definition
  int32_t id;
  MacroRecord* next;
};

// One macro run in progress: where the stream goes on when it ends.
struct MacroFrame {
  int64_t startPos;      // where the replay began
  int64_t returnPos;
  int32_t remaining;     // the stream's count to restore on return
  MacroRecord* running;  // the macro this run interprets
};
enum : int32_t { kMaxMacroDepth = 2, kMaxMacros = 1024, kMaxCursorStackDepth = 20 };

// ESC & f #S pushes and pops: the bottom entry is the cursor when the
// first push came, so a pop past the pushes returns there once.
struct CursorStack {
  struct Entry {
    double x;
    double y;
  } entries[kMaxCursorStackDepth];
  int32_t depth;  // entries in use; 0 = empty
};

// Flags of the drawings the module makes for its loads.
inline constexpr int32_t kModuleDrawingFlags = 0x2002;

struct PclInterpreter;
// Receives a finished page: 1 goes on, 0 ends the walk early (with success),
// a negative value ends it with that result.
typedef int (*PclPageHandler)(int32_t page, VecDrawing* drawing, void* data);

// The core's record holds the tokenizer's sequence as its base, so that
// handlers read state->params.
struct PclInterpreter : PclSequence {
  // --- The interpreter core (pcl/) -------------------------------------
  int32_t pclLevel;  // 3 (PCL3GUI) or 5

  VecDrawing* drawing;

  int32_t pageCount;      // page being interpreted, from 1
  int32_t requestedPage;
  bool countAllPages;
  // Only counted and sized: a PCL page makes no objects (its box is its
  // paper); a plot file is still drawn, for its extent.
  bool pageBoxOnly;
  bool pageBreakArmed;
  bool pageHasContent;    // written by the page sink only
  // A raster object (image or glyph) was added since the load began; the
  // page sink's, read by the transparency ordering.
  bool softGlyphDrawn;

  // Page geometry and the cursor.
  double unitScale;        // PCL units per dot
  int32_t printDirection;  // degrees: 0, 90, 180 or 270, counter-clockwise from the orientation
  double frameAnchorX;     // picture frame, dots on the page, y down
  double frameAnchorY;
  bool frameAnchored;      // ESC * c 0 T since the frame was last defaulted
  double frameWidth;       // decipoints as received; 0 = the default
  double frameHeight;
  double plotWidth;        // HP-GL/2 plot size, plotter units; 0 = the frame's
  double plotHeight;
  double topMargin;        // dots from the logical page's top; PCL's y = 0 lies there
  double leftMargin;       // dots from the paper's left edge (carriage returns go there)
  // The two margins nothing sets: they become the top or left margin when
  // the print direction turns. Dots from the logical page's edges.
  double rightMargin;
  double bottomMargin;
  double cursorX;          // dots, y grows down the page; in the print direction's frame
  double cursorY;
  double lastTextWidth;    // dots of the last character printed, what a backspace undoes
  int32_t orientation;
  double pageWidthDots;
  double pageHeightDots;
  int32_t pageSizeCode;    // 0 until a PCL job selects or defaults its paper
  double pageBoxWidth;     // the requested page's paper as its eject found it
  double pageBoxHeight;
  bool pageBoxKept;
  uint32_t pagePenColors[8];  // the pens the requested page drew with, kept with its box
  double topOffset;
  double leftOffset;
  double vmi;
  double hmi;
  CursorStack cursorStack;

  // PJL.
  bool eojSeen;
  bool postScriptJob;
  bool pjlLanguageSet;
  int32_t pjlOrientation;  // what a reset returns to: 0, or 1 after PJL ORIENTATION=LANDSCAPE
  bool pclXlJob;           // PJL entered PCL XL: refused like a PostScript job
  bool stopRequested;      // code 1 or a PJL end of job
  bool viaPjl;             // a PJL section was left
  bool probedPlot;  // the probe's verdict: the file starts as a plot file
  // ... or it opens in HP-GL/2 and returns to PCL for its page (a roll-plotter
  // job): a PCL job from its first byte.
  bool probedPclAfterPlot;
  // No PCL command seen yet, or PJL entered HP-GL/2: the job is a plot, its
  // HP-GL/2 is not embedded, and bytes outside sequences are not text.
  bool plotJob;

  // The page object list (the page sink's).
  PageObjectNode* pageObjectsHead;
  PageObjectNode* pageObjectsTail;

  // Macros.
  MacroRecord* currentMacro;
  MacroRecord* macroList;
  MacroFrame macroFrames[kMaxMacroDepth];
  int32_t macroDepth;          // runs in progress
  int64_t macroBytesReplayed;  // bytes re-read by macro runs so far
  int32_t macroCount;

  LoadOptionsBlock loadOptions;  // penColors live here
  uint32_t hostPenColors[8];     // the host's pens as the load began (PC restores them)

  // Set for a walk over all pages: each finished page's drawing goes to the
  // handler, and the loop goes on with the next page on a fresh drawing.
  PclPageHandler pageHandler;
  void* pageHandlerData;
  bool pageWalkStopped;  // the handler asked to stop

  TextState text;      // text/
  RasterState raster;  // raster/
  ColourState colour;  // raster/
  HpglState hpgl;      // hpgl/
};

// Interprets the open file (the probe has run) for the requested page.
[[nodiscard]] int RunInterpreter(PclInterpreter* state, FileInfo* fileInfo, int fileHandle);
[[nodiscard]] int EnsurePclLayer(PclInterpreter* state);
[[nodiscard]] int AddPageFrame(PclInterpreter* state, VecObjectRef* reference);
[[nodiscard]] int ReorderPageObjects(PclInterpreter* state);
// Appends a node to the page object list; -1 when out of memory.
[[nodiscard]] int AppendPageObject(PclInterpreter* state, const VecObjectRef* reference, int32_t kind,
                     uint32_t colour);
// Releases what a load leaves in the state: font headers, the HP-GL/2 point
// buffer, user patterns, the parameter list, pending raster data.
void CleanUpState(PclInterpreter* state);

// Command handlers of the core: (state, stream) -> result.
[[nodiscard]] int PageSetupCommand(PclInterpreter* state, InputStream* stream);      // ESC & l
[[nodiscard]] int UnitOfMeasureCommand(PclInterpreter* state, InputStream* stream);  // ESC & u
void ComputePageGeometry(PclInterpreter* state);
// The HP-GL/2 picture frame and plot size back to the logical page's.
void DefaultPictureFrame(PclInterpreter* state);
// The cursor to the first line's baseline at the left margin.
void MoveToFirstLine(PclInterpreter* state);
// A PCL job that selects no paper prints on Letter.
void SelectDefaultPaper(PclInterpreter* state);
// Where a point of the print direction's frame (cursor coordinates) lies on
// the page (dots, y down), and back. Direction 0 is the identity.
struct PagePlace {
  double x;
  double y;
};
PagePlace PlaceOnPage(const PclInterpreter* state, double x, double y);
PagePlace PlaceInFrame(const PclInterpreter* state, double x, double y);
[[nodiscard]] int CursorCommand(PclInterpreter* state, InputStream* stream);         // ESC & a
[[nodiscard]] int UnitPositionCommand(PclInterpreter* state, InputStream* stream);   // ESC * p
[[nodiscard]] int MacroCommand(PclInterpreter* state, InputStream* stream);          // ESC & f
[[nodiscard]] int PrinterReset(PclInterpreter* state, InputStream* stream);          // ESC E
// Every group's share of a reset, and the core's own.
void ResetState(PclInterpreter* state, ResetKind kind);
void ResetPclCore(PclInterpreter* state, ResetKind kind);
// A zero-filled state as the main loop starts a load: the start and a printer
// reset (tests build their states with it too).
void ResetForLoad(PclInterpreter* state);
[[nodiscard]] int IgnoreCommand(PclInterpreter* state, InputStream* stream);
[[nodiscard]] int InterpretPjl(PclInterpreter* state, const char* text);
