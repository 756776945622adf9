// Placeholder body until the bilevel preparation lands.
#include "host/image/Image.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

int ImgPrepareBilevel(BitmapRecord* bmp, int mode, int a, int b, int c) { return 1; }
