// Texts of the canvas: the size label under the picture and the numbers of the rulers, in pixels
// or in the ruler unit ("RulerUnits").
#pragma once
#include <cstdint>

#include "os/shortstr.h"

struct timagerecord;

// "640x480px" in pixels; in a unit each side with one decimal and the unit's sign
// ("8.9x6.7cm"). Empty for an HDR image.
string63 canvas_size_label(const timagerecord& image);
// A ruler number: the image coordinate in pixels, or converted to the unit with the image's
// vertical (vertical ruler) or horizontal resolution, one decimal.
string15 ruler_label(const timagerecord& image, int32_t value, bool vertical);
