// Duplicate image: a new untitled document in a window of its own that copies an image whole (size,
// resolution, colour model and depth, every layer with its properties, pixels, mask and live
// effects, the selection, the web view's buffers and flags, the image maps and the slices), named
// after it with " copy" before the last point. It starts modified, with an empty history; the copy
// of an animation is a layered image. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// "photo.png" gives "photo copy.png", "notes" gives "notes copy"; cut to the record's 63 bytes at a
// whole character.
std::string duplicate_name(std::string_view name);

// The copy of the image, made current by its window; nothing without a free image or window slot.
void duplicateimage(int32_t image);
