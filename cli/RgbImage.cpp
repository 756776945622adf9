/*
 * Allocates a page's pixels without throwing, leaving an empty 0 x 0 image when the size or
 * allocation fails.
 */
#include "cli/RgbImage.h"

#include <new>

bool RgbImage::Create(int imageWidth, int imageHeight) {
  pixels.reset();
  width = height = 0;
  if (imageWidth <= 0 || imageHeight <= 0) return false;
  pixels.reset(new (std::nothrow) uint8_t[static_cast<size_t>(imageWidth) * imageHeight * 3]);
  if (!pixels) return false;
  width = imageWidth;
  height = imageHeight;
  return true;
}
