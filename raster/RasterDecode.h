// Row decoders of the PCL raster compression methods. Each decodes `length`
// bytes of `data` into `row` (`width` bytes, prepared by the caller: zeros, or
// the seed row for delta rows) and returns the number of valid row bytes,
// which is `width`. Short or malformed data stops the decoding; the rest of
// the row keeps what it held. Nothing is read or written out of bounds.
#pragma once

#include <cstdint>

int32_t DecodeUnencoded(const uint8_t* data, int32_t length, uint8_t* row, int32_t width);  // 0
int32_t DecodeRunLength(const uint8_t* data, int32_t length, uint8_t* row, int32_t width);  // 1
int32_t DecodePackBits(const uint8_t* data, int32_t length, uint8_t* row, int32_t width);   // 2
int32_t DecodeDeltaRow(const uint8_t* data, int32_t length, uint8_t* row, int32_t width);   // 3
int32_t DecodeReplacementDelta(const uint8_t* data, int32_t length, uint8_t* row,
                               int32_t width);  // 9
