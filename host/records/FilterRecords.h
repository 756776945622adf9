// The host's request records that cross the filter boundary. Only the fields
// the filter reads or writes are named; the reserved arrays keep the documented
// 32-bit offsets (checked below on 32-bit builds).
#pragma once

#include "host/records/Records.h"

#pragma pack(push, 1)

// C names for the records.
#ifndef __cplusplus
typedef struct LoadOptionsBlock LoadOptionsBlock;
typedef struct CachedDrawing CachedDrawing;
typedef struct LoadOptions LoadOptions;
typedef struct FileInfo FileInfo;
typedef struct InfoRequest InfoRequest;
typedef struct LoadRequest LoadRequest;
typedef struct SaveRequest SaveRequest;
#endif

// 72-byte options block copied into the interpreter: block size at 0, eight
// HP-GL/2 pen colours at 36..67, a flag at 68.
struct LoadOptionsBlock {
  int32_t blockSize;
  uint8_t reserved4[32];
  uint32_t penColors[8];
  int32_t flag;
};

struct CachedDrawing {  // 8
  VecDrawing* drawing;
  int32_t owned;        // 1: allocated by the module
};

struct LoadOptions {
  uint8_t reserved0[1192];
  CachedDrawing* cachedDrawing;  // 1192
  int32_t optionFlags;           // 1196: kOption* bits
};

// kOptionPageBoxOnly: the cached drawing of a PCL job holds only the page's
// box (its size), no content: for hosts that only count and size pages.
PCLF_ENUM(int32_t) { kOptionCountAllPages = 1, kOptionPageBoxOnly = 2 };

struct FileInfo {
  uint8_t reserved0[4];
  int32_t format;          // 4: 137 HP-GL/2, 251 PCL
  uint8_t reserved8[32];
  int32_t width;           // 40
  int32_t height;          // 44
  int32_t bitsPerPixel;    // 48
  uint8_t reserved52[4];
  int32_t imageSize;       // 56
  char16_t compression[20];// 60: "None"
  int32_t constant1;       // 100
  int32_t constant2;       // 104
  int32_t currentPage;     // 108
  int32_t pageCount;       // 112
  int32_t resolutionX;     // 116
  int32_t resolutionY;     // 120
  int32_t infoFlags;       // 124: 0x40000000 = PostScript job
};

PCLF_ENUM(int32_t) {
  kFormatHpgl = 137,
  kFormatPcl = 251,
  kFormatPclKeepText = 299,
};
PCLF_ENUM(int32_t) { kInfoPostScriptJob = 0x40000000 };

struct InfoRequest {
  uint8_t reserved0[4];
  int32_t fileHandle;         // 4
  FileInfo* fileInfo;         // 8
  LoadOptions* loadOptions;   // 12
  uint8_t reserved16[16];
  int32_t widthHint;          // 32
  int32_t heightHint;         // 36
  int32_t renderMode;         // 40
  VecDrawing* hostDrawing;    // 44
  uint8_t reserved48[12];
  LoadOptionsBlock optionsBlock;  // 60
  uint8_t reserved132[644];
  int32_t resolutionX;        // 776
  int32_t resolutionY;        // 780
  uint8_t reserved784[8];
  int32_t pageNumber;         // 792
};

// Row callback: (fileInfo, target, row bytes, row flags, row index, rows = 1,
// userData) -> 1 to go on. Row flags: 5 first row, 10 last row, 15 only row.
typedef int32_t(PCLF_STDCALL* RowCallback)(FileInfo* fileInfo, BitmapRecord* target,
                                           const uint8_t* row, int32_t flags,
                                           int32_t index, int32_t rows, void* userData);

PCLF_ENUM(int32_t) {
  kRowFirst = 5,
  kRowLast = 10,
  kRowOnly = 15,
};

struct LoadRequest {
  const char* fileName;       // 0
  BitmapRecord* targetBitmap; // 4
  uint8_t reserved8[4];
  RowCallback rowCallback;    // 12
  void* userData;             // 16
  uint8_t reserved20[60];
  int32_t renderWidth;        // 80
  int32_t renderHeight;       // 84
  FileInfo* fileInfo;         // 88
  LoadOptions* loadOptions;   // 92
  uint8_t reserved96[24];
  int32_t paintFlag;          // 120
  VecDrawing* hostDrawing;    // 124
  LoadOptionsBlock optionsBlock;  // 128
  uint8_t reserved200[1808];
  int32_t drawingMode;        // 2008: 0 own/cached, 1 host drawing
  uint8_t reserved2012[20];
  int32_t resolutionX;        // 2032
  int32_t resolutionY;        // 2036
  uint8_t reserved2040[8];
  int32_t pageNumber;         // 2048
};

struct SaveRequest {
  const char* fileName;       // 0
  uint8_t reserved4[8];
  int32_t formatCode;         // 12
  uint8_t reserved16[1973];
  int32_t saveEnabled;        // 1989
  uint8_t reserved1993[148];
  VecDrawing* drawing;        // 2141
  uint8_t reserved2145[594];
  int32_t saveOptions;        // 2739
};

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(LoadOptionsBlock) == 72);
static_assert(offsetof(LoadOptionsBlock, penColors) == 36);
static_assert(offsetof(LoadOptionsBlock, flag) == 68);
static_assert(sizeof(FileInfo) == 128);
static_assert(offsetof(FileInfo, compression) == 60);
static_assert(offsetof(FileInfo, infoFlags) == 124);

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(CachedDrawing) == 8);
static_assert(offsetof(LoadOptions, cachedDrawing) == 1192);
static_assert(offsetof(LoadOptions, optionFlags) == 1196);
static_assert(offsetof(InfoRequest, fileInfo) == 8);
static_assert(offsetof(InfoRequest, loadOptions) == 12);
static_assert(offsetof(InfoRequest, widthHint) == 32);
static_assert(offsetof(InfoRequest, renderMode) == 40);
static_assert(offsetof(InfoRequest, hostDrawing) == 44);
static_assert(offsetof(InfoRequest, optionsBlock) == 60);
static_assert(offsetof(InfoRequest, resolutionX) == 776);
static_assert(offsetof(InfoRequest, resolutionY) == 780);
static_assert(offsetof(InfoRequest, pageNumber) == 792);
static_assert(offsetof(LoadRequest, targetBitmap) == 4);
static_assert(offsetof(LoadRequest, rowCallback) == 12);
static_assert(offsetof(LoadRequest, userData) == 16);
static_assert(offsetof(LoadRequest, renderWidth) == 80);
static_assert(offsetof(LoadRequest, renderHeight) == 84);
static_assert(offsetof(LoadRequest, fileInfo) == 88);
static_assert(offsetof(LoadRequest, loadOptions) == 92);
static_assert(offsetof(LoadRequest, paintFlag) == 120);
static_assert(offsetof(LoadRequest, hostDrawing) == 124);
static_assert(offsetof(LoadRequest, optionsBlock) == 128);
static_assert(offsetof(LoadRequest, drawingMode) == 2008);
static_assert(offsetof(LoadRequest, resolutionX) == 2032);
static_assert(offsetof(LoadRequest, resolutionY) == 2036);
static_assert(offsetof(LoadRequest, pageNumber) == 2048);
static_assert(offsetof(SaveRequest, formatCode) == 12);
static_assert(offsetof(SaveRequest, saveEnabled) == 1989);
static_assert(offsetof(SaveRequest, drawing) == 2141);
static_assert(offsetof(SaveRequest, saveOptions) == 2739);
#endif
#endif  // __cplusplus
