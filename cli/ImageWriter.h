// Paints a drawing straight into an image file: the painter hands over bands
// of rows and each band is converted into the encoder's rows and written,
// so a page never exists whole in memory. Scratch memory is kept per thread
// and reused from page to page.
#pragma once

#include <string>

#include "host/records/Records.h"

struct RgbImage;

// Image file formats the tool writes from pixels.
enum class ImageFormat { kPng, kPpm, kPgm, kPbm };

// Paints `drawing` onto a white `width` x `height` page and writes it to
// `fileName`; "" on success, else the reason. A PNG is grey when every pixel
// is a shade of grey.
// Threads that may paint the bands of one page at once (1: one), for a job
// whose pages cannot keep the workers busy.
void SetBandThreads(int threads);

std::string PaintImageFile(VecDrawing* drawing, int width, int height, ImageFormat format,
                           const char* fileName);

// Paints `drawing` onto a white page the size of `image`, filling every
// pixel; 1 or the painter's failure.
int PaintRgbImage(VecDrawing* drawing, RgbImage* image);

// About how much memory painting and encoding the drawing as a `width` x
// `height` image takes besides the drawing.
size_t PaintImageBytes(VecDrawing* drawing, int width, int height);
