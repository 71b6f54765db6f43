// Where the configuration finds the size offered for a new image: the image commands own the two
// values and publish their addresses here during their set-up, so that the configuration can read
// "ImageX" and "ImageY" at start-up and write them at exit without depending on that code. While
// the pointers are nil the configuration neither reads nor writes those keys.
#pragma once
#include <cstdint>

extern int32_t* newimage_width_ptr;
extern int32_t* newimage_height_ptr;
