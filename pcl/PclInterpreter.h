// The per-call interpreter state. One zero-filled record per fltInfo/fltLoad
// call; each group of fields belongs to the folder that declares its type.
#pragma once

#include <cstdint>

#include "hpgl/HpglState.h"
#include "host/records/FilterRecords.h"
#include "host/records/Records.h"
#include "pcl/Tokenizer.h"
#include "raster/RasterState.h"
#include "text/TextState.h"

struct InputStream;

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
  int32_t callerId;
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

struct CursorStackEntry {
  double x;
  double y;
  CursorStackEntry* up;    // newer
  CursorStackEntry* down;  // older
};

// Flags of the drawings the module makes for its loads.
inline constexpr int32_t kModuleDrawingFlags = 0x2002;

struct PclInterpreter;
// Receives a finished page: 1 goes on, 0 ends the walk early (with success),
// a negative value ends it with that result.
typedef int (*PclPageHandler)(int32_t page, VecDrawing* drawing, void* data);

struct PclInterpreter {
  int32_t pclLevel;  // 3 (PCL3GUI) or 5

  VecDrawing* drawing;
  int32_t ownsDrawing;

  int32_t pageCount;      // page being interpreted, from 1
  int32_t requestedPage;
  int32_t countAllPages;
  int32_t pageBreakArmed;
  int32_t pageHasContent;

  // The last escape sequence.
  int32_t twoCharCommand;
  uint8_t commandChar;
  uint8_t groupChar;
  int32_t paramCount;
  PclParam* params;        // grows as a sequence needs it
  int32_t paramCapacity;
  uint8_t* payloadArena;   // payloads of the sequence, back to back
  int32_t payloadArenaUsed;
  int32_t payloadArenaCapacity;

  double unitScale;        // PCL units per dot
  int32_t printDirection;  // degrees

  int32_t currentFontId;
  int32_t patternId;
  int32_t fontControl;
  double frameAnchorX;     // picture frame, dots
  double frameAnchorY;
  double frameWidth;       // decipoints as received
  double frameHeight;

  double baselineOffset;
  double leftMargin;
  double cursorX;          // dots, y grows down the page
  double cursorY;

  int32_t perforationSkip;
  int32_t orientation;
  double pageWidthDots;
  double pageHeightDots;
  int32_t pageSizeCode;

  int32_t pjlResults[9];
  int32_t eojSeen;

  HpglState hpgl;

  int32_t pjlTextCapacity;
  int32_t hpglTextLength;
  int32_t plainHpglFile;

  double rectWidth;
  double rectHeight;

  CursorStackEntry* cursorStackTop;
  CursorStackEntry* cursorStackBottom;

  double lastTextWidth;
  double lastTextHeight;

  double topOffset;
  double leftOffset;
  double vmi;
  double hmi;

  PageObjectNode* pageObjectsScan;
  PageObjectNode* pageObjectsHead;
  PageObjectNode* pageObjectsTail;

  int32_t sourceTransparent;
  int32_t transparencyReserved;
  int32_t patternTransparent;
  int32_t patternType;

  int32_t softGlyphDrawn;
  int32_t hpglEntered;
  int32_t spacing;

  MacroRecord* currentMacro;
  MacroRecord* macroList;
  int32_t outerMacroId;
  int32_t macroRunning;

  SoftFontState softFont;
  FontState font;

  RasterState raster;  // holds viaPjl

  PclPatternBrush pclPattern;

  LoadOptionsBlock loadOptions;  // penColors live here

  int32_t userPatternCount;
  UserPattern* userPatterns;

  int32_t primarySymbolSet;
  int32_t secondarySymbolSet;
  int32_t symbolSetSecondaryFlag;

  int32_t postScriptJob;
  int32_t pjlLanguageSet;

  int32_t crAlsoLf;
  int32_t lfAlsoCr;
  int32_t lineTerminationReserved;

  int32_t stopRequested;  // code 1 or a PJL end of job

  int32_t pclXlJob;  // PJL entered PCL XL: refused like a PostScript job
  MacroFrame macroFrames[kMaxMacroDepth];
  int32_t macroDepth;          // runs in progress
  int64_t macroBytesReplayed;  // bytes re-read by macro runs so far
  int32_t cursorStackDepth;
  int32_t macroCount;
  int32_t outOfMemory;  // the tokenizer's code 0 came from a failed allocation

  // Set for a walk over all pages: each finished page's drawing goes to the
  // handler, and the loop goes on with the next page on a fresh drawing.
  PclPageHandler pageHandler;
  void* pageHandlerData;
  int32_t pageWalkStopped;  // the handler asked to stop
};

// Interprets the open file (the probe has run) for the requested page.
int RunInterpreter(PclInterpreter* state, FileInfo* fileInfo, int fileHandle);
int EnsurePclLayer(PclInterpreter* state);
int AddPageFrame(PclInterpreter* state, VecObjectRef* reference);
int ReorderPageObjects(PclInterpreter* state);
// Appends a node to the page object list; -1 when out of memory.
int AppendPageObject(PclInterpreter* state, const VecObjectRef* reference, int32_t kind,
                     uint32_t colour);
// Releases what a load leaves in the state: font headers, the HP-GL/2 point
// buffer, user patterns, the parameter list, pending raster data.
int CleanUpState(PclInterpreter* state);

// Command handlers of the core: (state, stream) -> result.
int PageSetupCommand(PclInterpreter* state, InputStream* stream);      // ESC & l
int UnitOfMeasureCommand(PclInterpreter* state, InputStream* stream);  // ESC & u
int ComputePageGeometry(PclInterpreter* state);
int CursorCommand(PclInterpreter* state, InputStream* stream);         // ESC & a
int UnitPositionCommand(PclInterpreter* state, InputStream* stream);   // ESC * p
int MacroCommand(PclInterpreter* state, InputStream* stream);          // ESC & f
int PrinterReset(PclInterpreter* state, InputStream* stream);          // ESC E
int SkipDataCommand(PclInterpreter* state, InputStream* stream);       // ESC & n, ESC * o
int IgnoreCommand(PclInterpreter* state, InputStream* stream);
int InterpretPjl(PclInterpreter* state, const char* text);
