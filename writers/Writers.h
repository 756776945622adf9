// The two writers fltSave dispatches to.
#pragma once

#include <cstdint>

#include "host/records/Records.h"

// A PCL job: 1 success, -1 out of memory, -14 file cannot be opened, or the
// first failing result of the output or an object.
int WritePclJob(VecDrawing* drawing, int32_t formatCode, const char* fileName, int32_t options);
// A plain HP-GL/2 plot file.
int WriteHpglFile(VecDrawing* drawing, const char* fileName);

// A document: several drawings as one PCL job (the PJL header once, each
// page on its own paper after a page break, the end of job once) or as one
// plot file (pages joined by PG). Each page goes out as the writer above
// writes that drawing alone, a job's page on the paper of its size. The file is written under a temporary name
// beside `fileName` and takes that name only when the document is complete.
struct WriterDocument;

// Save option of a document: texts stay text, as labels in a plot file and
// as PCL text in a job (what format 299 does).
inline constexpr int32_t kOptionTextAsText = 0x400000;

// Starts a document: 1, -1 out of memory, -14 the file cannot be created.
int BeginWriterDocument(const char* fileName, int32_t formatCode, int32_t options,
                        WriterDocument** document);
// Appends a page: 1, or the failure, which sticks to the document.
int WriteDocumentPage(WriterDocument* document, VecDrawing* drawing);
// Completes the document when `keep` is true and every page went out (the
// result; -13 for a document without pages), else discards it (1). The
// document is released either way.
int EndWriterDocument(WriterDocument* document, bool keep);
