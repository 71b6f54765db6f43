// The published new-image size pointers (see image_settings.h); nil until the image commands set
// them.
#include "image/records/image_settings.h"

int32_t* newimage_width_ptr = nullptr;
int32_t* newimage_height_ptr = nullptr;
