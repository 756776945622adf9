// vostimg: image processing for the writers.
#pragma once

#include "host/records/Records.h"

// Prepares a bitmap for reduction to one bit per pixel (arguments: bitmap, 1, 0, 0, 0).
int ImgPrepareBilevel(BitmapRecord* bmp, int mode, int a, int b, int c);
