// Steps of the interpreter core shared between its files.
#pragma once

#include <cstdint>

#include "host/records/Records.h"

struct PclInterpreter;

// Dots from the left edge of the page to the logical page's left edge: a
// quarter inch in portrait, a fifth of an inch in landscape.
double DefaultLeftOffset(const PclInterpreter* state);
// The default top margin, and the default top and bottom margins together
// (the default text length is the page's less these), dots.
inline constexpr double kDefaultTopMargin = 150;
inline constexpr double kDefaultFrameMargins = 300;
struct InputStream;

// The end of the page: pending raster, re-ordering, the page that never got
// content, the page frame, bounds, views, and the lists of the load. Returns
// -1 when memory ran out on the way (the page then lacks objects), else 1.
[[nodiscard]] int FinishPage(PclInterpreter* state, const VecObjectRef* frame, bool frameAdded, bool pclSeen);

// The drawing-side steps of closing a page: re-ordering, the page frame,
// bounds and views. -1 when re-ordering ran out of memory, else 1.
[[nodiscard]] int ClosePageDrawing(PclInterpreter* state, const VecObjectRef* frame,
                                   bool frameAdded, bool pclSeen);

// Hands a finished page of a walk to the page handler and starts the next
// page on a fresh drawing, keeping everything else the stream set up.
[[nodiscard]] int HandOverPage(PclInterpreter* state, VecObjectRef* frame, bool* frameAdded, bool pclSeen);

// Sizes or removes the page frame and sets the drawing's bounds; -1 when
// memory ran out on the way.
[[nodiscard]] int FitFrameAndBounds(PclInterpreter* state, const VecObjectRef* frame, bool frameAdded,
                                    bool pclSeen);

// Page length and duplex side: a page break while one is armed.
void PageBreakCommand(PclInterpreter* state);

void ReleasePageObjects(PclInterpreter* state);
void ReleaseMacros(PclInterpreter* state);
void ReleaseCursorStack(PclInterpreter* state);
