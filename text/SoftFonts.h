// Shared inside text/: payload reads and the two halves of a text run.
#pragma once

#include <cstdint>

struct PclInterpreter;
struct InputStream;

// Big-endian fields of downloaded descriptors and headers.
inline int32_t Signed16(const uint8_t* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }
inline int32_t Unsigned16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

// Reads a command's data block of `length` bytes into a new buffer (*data,
// released by the caller; null for an empty block). A block longer than the
// file still holds is never allocated: the read ends the stream (-6).
[[nodiscard]] int ReadPayload(InputStream* stream, int32_t length, uint8_t** data);

// The glyph pass of a run under a downloaded font. Bytes without a glyph may
// be rewritten for the fallback text object. 1 when something was drawn (or
// would be, off the requested page), 2 when nothing was, -1 out of memory.
[[nodiscard]] int DrawSoftFontGlyphs(PclInterpreter* state, uint8_t* segment, int32_t length);

// The text-object half of EmitTextRun.
[[nodiscard]] int EmitPlainTextRun(PclInterpreter* state, const uint8_t* segment, int32_t length);
