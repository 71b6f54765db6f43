// The slices and the image maps drawn over the picture of an image window at any zoom: outlines,
// the highlight of the current map or of the other slices, the handles of the current one, and the
// labels. Both draw under the clip rectangle of the view and change nothing. GUI thread only.
#pragma once
#include <cstdint>
#include <string>

// The painters the image window calls (render/canvas/view_settings.h): the view's picture starts
// at (left, top) and ends at (right, bottom), scrolled by (scroll_x, scroll_y) screen pixels.
void draw_slices(int32_t image, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t scroll_x,
                 int32_t scroll_y);
void draw_image_maps(int32_t image, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t scroll_x,
                     int32_t scroll_y);

// A slice's second label: its web format's name, its estimated size in kb with one decimal, and its
// size in pixels ("GIF, 3.2kb (120x40)").
std::string slice_size_label(int32_t image, int32_t slice);
