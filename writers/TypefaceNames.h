// Face name -> PCL typeface number, for the PCL writer's texts.
#pragma once

#include <cstdint>

// Closed by {nullptr, 0}.
struct TypefaceName {
  const char* name;
  int32_t typeface;
};
extern const TypefaceName TypefaceNameTable[];
