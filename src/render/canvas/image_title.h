// The title of an image window: the image's name (with its size for an HDR image), the zoom, and
// for the known colour models the model, depth, colour profiles and edit target, in the interface
// font's faces (code 7 switches to the bold face, code 6 back). GUI thread only.
#pragma once
#include <cstdint>

#include "os/shortstr.h"

// The title procedure of image windows; an empty title for a window without an image in use.
void image_title(int32_t window, string255& title);
