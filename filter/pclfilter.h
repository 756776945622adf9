// The filter's exported entry points (C linkage). The request records are in
// host/records/FilterRecords.h.
#pragma once

#include "host/records/FilterRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

// Identifies a file, interprets the requested page and fills FileInfo.
int32_t PCLF_STDCALL fltInfo(InfoRequest* request);
// Builds (or reuses) one page's drawing and, with a target bitmap, renders it
// row by row through the request's callback.
int32_t PCLF_STDCALL fltLoad(LoadRequest* request);
// Writes a drawing as an HP-GL/2 plot file (format 137) or a PCL job.
int32_t PCLF_STDCALL fltSave(SaveRequest* request);
// Releases a drawing cached by fltInfo; a nonzero flag releases nothing.
int32_t PCLF_STDCALL fltFreeData(CachedDrawing* cached, int32_t flag);

// Receives one finished page of fltWalkPages: its number and its drawing,
// which belongs to the walk and is valid during the call. Return 1 to go on,
// 0 to stop early (the walk then succeeds), a negative value to fail it.
typedef int32_t(PCLF_STDCALL* PageCallback)(int32_t page, VecDrawing* drawing, void* userData);

// Interprets a file once and hands every page from `firstPage` on (1 when 0)
// to `callback`, each page as fltLoad of that page alone builds it. `options`
// is the 72-byte options block (pen colours), or null for zeros. Results as
// fltLoad's: 1, -1, -9, -14, 0, or the callback's negative result.
int32_t PCLF_STDCALL fltWalkPages(const char* fileName, int32_t firstPage,
                                  const LoadOptionsBlock* options, PageCallback callback,
                                  void* userData);

// A document being saved: several drawings as one PCL job or one HP-GL/2
// plot file, written page by page.
typedef struct SaveDocument SaveDocument;

// Save option of a document: texts stay text, as HP-GL/2 labels in a plot
// file instead of traced outlines, and as PCL text in a job (as format 299).
#define PCLF_SAVE_TEXT_AS_TEXT 0x400000

// Starts a document at `fileName`. `formatCode` and `saveOptions` as in
// fltSave's request: 137 a plot file (pages joined by PG), any other code a
// PCL job (each page on the paper of its size). Until fltSaveEnd keeps it,
// the file is written under a temporary name beside `fileName`. Results: 1,
// -1 out of memory, -13 no `document`, -14 the file cannot be created.
int32_t PCLF_STDCALL fltSaveBegin(const char* fileName, int32_t formatCode, int32_t saveOptions,
                                  SaveDocument** document);
// Appends a page, written as fltSave writes that drawing alone (a job's page
// on the known paper of its size: A4 when it has none and fits A4, else the
// smallest paper that holds it). 1, or fltSave's failure, which then sticks
// to the document (-13 for no drawing).
int32_t PCLF_STDCALL fltSavePage(SaveDocument* document, VecDrawing* drawing);
// Releases the document. With `keep` nonzero it is completed and put under
// its name: 1, the first failure of its pages (no file is left then), or -13
// when it has no page. With `keep` 0 it is discarded: 1.
int32_t PCLF_STDCALL fltSaveEnd(SaveDocument* document, int32_t keep);

#ifdef __cplusplus
}
#endif
