// fltSaveBegin, fltSavePage, fltSaveEnd: several drawings as one document.
#include "filter/pclfilter.h"
#include "host/records/Result.h"
#include "writers/Writers.h"

// SaveDocument is opaque to the host: it is the writers' document.
extern "C" {

int32_t PCLF_STDCALL fltSaveBegin(const char* fileName, int32_t formatCode, int32_t saveOptions,
                                  SaveDocument** document) {
  if (!document) return kNoDrawing;
  *document = nullptr;
  if (!fileName) return kCannotOpen;
  WriterDocument* writer = nullptr;
  const int result = BeginWriterDocument(fileName, formatCode, saveOptions, &writer);
  if (result != 1) return result;
  *document = reinterpret_cast<SaveDocument*>(writer);
  return 1;
}

int32_t PCLF_STDCALL fltSavePage(SaveDocument* document, VecDrawing* drawing) {
  if (!document) return kNoDrawing;
  return WriteDocumentPage(reinterpret_cast<WriterDocument*>(document), drawing);
}

int32_t PCLF_STDCALL fltSaveEnd(SaveDocument* document, int32_t keep) {
  if (!document) return kNoDrawing;
  return EndWriterDocument(reinterpret_cast<WriterDocument*>(document), keep != 0);
}

}  // extern "C"
