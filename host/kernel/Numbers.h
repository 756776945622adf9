// Conversions from doubles to integers with defined results, for every layer:
// a value from a hostile stream (NaN, infinity, 1e300) must never reach an
// undefined float-to-int cast.
#pragma once

#include <cmath>
#include <cstdint>

// Truncates toward zero; NaN gives 0, out-of-range values clamp.
inline int32_t ToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Rounds to the nearest integer (halves away from zero), with the same limits.
inline int32_t RoundToInt32(double value) {
  return ToInt32(value < 0 ? value - 0.5 : value + 0.5);
}
