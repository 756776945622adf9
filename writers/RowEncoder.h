// PCL raster compression method 2 (PackBits): control byte 0..127 = that
// many plus one literal bytes follow; 129..255 = the next byte repeated
// 257 - c times. 128 is never written.
#pragma once

#include <cstdint>

// Encodes `count` bytes into a new buffer of 2 * count + 1 bytes, which the
// caller frees with KernelFree (null when count is 0). 1, or -1 out of memory.
int EncodeRowMethod2(const uint8_t* bytes, int count, uint8_t** encoded, int* encodedLength);
