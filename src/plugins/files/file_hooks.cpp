// The procedure variables of opening and saving images (see file_hooks.h).
#include "plugins/files/file_hooks.h"

void (*image_mgmt_apply_hook)(int32_t, std::string_view) = nullptr;
const int32_t* newimage_dpi_ptr = nullptr;
void (*set_slice_filename_hook)(int32_t, int32_t, int32_t) = nullptr;
const int32_t* web_dither_amount_ptr = nullptr;
bool (*web_slice_stream_hook)(int32_t image, int32_t slice, std::string& bytes) = nullptr;

int32_t thumbnail_request = 0;
int32_t thumbnail_width = 0;
int32_t thumbnail_height = 0;
