// The page sink: where content is offered for the page. It applies the
// requested-page rule (every page is marked, so that counting pages sees
// it; only the requested page keeps objects), adds PCL objects to the
// drawing and to the page object list, and ends pages.
#pragma once

#include <cstdint>

#include "host/kernel/Kernel.h"
#include "host/records/Records.h"

struct PclInterpreter;

// Content that makes no object of its own (a row that is only counted).
void MarkPageContent(PclInterpreter* state);
// Content that would make an object: marks the page; true when the page is
// the requested one, whose objects are made.
[[nodiscard]] bool OfferToPage(PclInterpreter* state);
// Whether the current page makes objects, without marking it.
bool PageKeepsObjects(const PclInterpreter* state);
// Adds a PCL object (rectangle, text, raster) of the requested page to the
// PCL layer and to the page object list; the first failing step's result.
[[nodiscard]] int AddToPage(PclInterpreter* state, int32_t kind, const void* object,
                            uint32_t colour, VecObjectRef* reference);
// The same for a raster image whose pixels move into the page (the record's
// bitmap is left without data once added).
[[nodiscard]] int AddRasterToPage(PclInterpreter* state, RasterObject* object,
                                  VecObjectRef* reference);

// The pens the requested page's drawing lists: inside a PCL colour job the
// first eight entries of the PCL palette (wrapped to its size) as the page
// ended, else the host's.
KernelPalette PagePenPalette(const PclInterpreter* state);

// The next page starts (a form feed before more data).
void EndPage(PclInterpreter* state);
// ... only when the current page has content (page commands, a reset).
void EndPageIfMarked(PclInterpreter* state);
// The end of the stream: a page break with nothing after it does not count.
void DropUnmarkedLastPage(PclInterpreter* state);
