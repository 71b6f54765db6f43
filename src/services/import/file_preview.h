// The file selector's preview of the file under the cursor: the file read reduced and quietly,
// flattened, and scaled down in steps of 0.1 until it fits the preview area. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "gui/dialogs/file_selector.h"

// The scale of the preview: f from 1 upward in single-precision steps of 0.1 until the sides,
// rounded to the nearest (halves to even), fit max_width x max_height; s is f / 2 rounded likewise.
// False, nothing set, when the area is empty (a side of 0 or less) or the image has no pixels.
bool preview_scale(int32_t width, int32_t height, int32_t max_width, int32_t max_height, float& f, int32_t& s,
                   int32_t& preview_width, int32_t& preview_height);

// Installed as file_preview_hook. The picture belongs to the caller; it stays nil, and info
// untouched, when the file cannot be read or the area is empty.
void file_preview(std::string_view path, int32_t max_width, int32_t max_height, tpreviewinfo& info,
                  timagebuffer*& picture);

// The preview of an image already open (file_preview after its read).
timagebuffer* preview_picture_of(int32_t image, int32_t max_width, int32_t max_height);
