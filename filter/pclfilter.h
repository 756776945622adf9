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

#ifdef __cplusplus
}
#endif
