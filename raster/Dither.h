// Ordered dithering shared by the shading brushes and colour rows.
#pragma once

#include <cstdint>

// Rank of (x, y) in a Bayer matrix of side 2^k (0 ... side² − 1): inking the
// positions ranked below n spreads n dots evenly over the cell.
inline int32_t BayerRank(int32_t x, int32_t y, int32_t side) {
  int32_t rank = 0;
  for (int32_t bit = 1; bit < side; bit <<= 1) {
    const int32_t qx = (x & bit) != 0, qy = (y & bit) != 0;
    rank = rank * 4 + (((qx ^ qy) << 1) | qy);
  }
  return rank;
}
