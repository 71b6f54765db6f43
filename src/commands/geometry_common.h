// What the commands that change an image's geometry (size, canvas, quarter turns, free rotation,
// crop) share: the refit of the image window after the image changed size, the end of a change
// (modified, change stamp, layer panels, re-render), the lift of the selected pixels that the Edit
// menu's transforms start with and the folding of its steps with the transform's into one undo,
// the progress that stops on Esc, and the set of new planes that replaces a layer's planes only
// once all of them exist. GUI thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "image/memory/vbuffer.h"

// With a window: the zoom that fits the desktop, the window sized for it and kept on the desktop.
// The scroll position becomes 0, 0 in every case.
void refit_image_window(int32_t image);

// The image is modified with a new change stamp and the layer panels refresh; with a window it is
// re-rendered (whole_window also redraws the desktop, for a window that changed size).
void geometry_changed(int32_t image, bool whole_window);

// Edit > Transform: the selected pixels are lifted into a layer of their own, the transform runs on
// it, and the lift's three steps are folded with the transform's step (span 4) or, when the
// transform recorded nothing, with each other (span 3), so one undo takes them back.
void lift_and_transform(int32_t image, void (*transform)(int32_t image));

// Progress with a text, stepped per row; asks the event pump every 32 rows whether Esc was
// pressed. Shown only when show is set (an image being opened has no window yet).
struct tgeometryprogress {
  bool show = true;
  bool cancellable = true;
  int64_t done = 0, total = 1;
  bool stopped = false;
};
void geometry_progress_begin(tgeometryprogress& p, const char* text, int64_t total);
// One more row; true when the user asked to stop.
bool geometry_progress_row(tgeometryprogress& p);
void geometry_progress_end(const tgeometryprogress& p);
// The procedure form for resample_plane (context: the tgeometryprogress).
bool geometry_progress_proc(void* context, int32_t rows_done);

// New planes for some layers: freed unless taken. take(n) hands plane n over and forgets it.
struct tnewplanes {
  std::vector<tvbufferhandle> pixels, masks;
  explicit tnewplanes(int32_t count) : pixels(size_t(count), 0), masks(size_t(count), 0) {}
  ~tnewplanes();
  tnewplanes(const tnewplanes&) = delete;
  tnewplanes& operator=(const tnewplanes&) = delete;
};
// A plane of width x height units of unit bytes whose never-written rows read as pattern (size 1,
// 2, 4, 8 or 16; nil keeps the store's default); false with the memory message.
bool alloc_plane(tvbufferhandle& plane, int32_t width, int32_t height, int32_t unit, const uint8_t* pattern = nullptr,
                 int32_t pattern_size = 0);
// Gives the layer the planes that are not 0 (its old ones are freed, the handles given are set to
// 0). Under the tiled memory's lock, so row readers never see a freed plane.
void swap_planes(int32_t image, int32_t layer, tvbufferhandle& pixels, tvbufferhandle& mask);

// Pixels x1..x2 of image row y of the layer's own plane, read directly (no edit target, no
// selection): outside the layer the transparent pixel of the image's layout. A layer without
// pixels reads as transparent pixels.
void read_layer_span(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, uint8_t* out);
// Mask bytes x1..x2 of image row y: 255 outside the mask (and for a layer without one). The mask
// of a layer without pixels covers the image.
void read_mask_span(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, uint8_t* out);
// The image's transparent pixel (white with transparency 255, as new layer area is) and its pattern
// size.
int32_t transparent_pattern(int32_t image, uint8_t pattern[16]);
// Moves every guide: horizontal ones (kind 2) by dy, vertical ones (kind 3) by dx.
void move_guides(int32_t image, int32_t dx, int32_t dy);
