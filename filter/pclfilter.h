// The filter's exported entry points (C linkage). The request records are in
// filter/FilterRecords.h.
#pragma once

#include "filter/FilterRecords.h"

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

#ifdef __cplusplus
}
#endif
