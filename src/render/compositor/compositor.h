// The layer compositor: renders the next step of an image's pending band (the rectangle and next
// row of its render state) into the image's two composites. For each row it lays the visible
// layers over one another from the bottom up, with their live effects, blend modes, masks and
// transparency; stores the flattened row in the native composite (the image's own layout); and
// writes the display composite (4-byte screen pixels) with transparent areas over the checkerboard,
// hidden channels blanked, the selection tint while the selection is edited, and colour management.
// On the way it samples the layers' thumbnails and counts the histograms of whole renders.
//
// The composites, the histogram block (calloc, counts calloc) and the thumbnail blocks (malloc) are
// made here on first use and freed with the image by the image unit.
#pragma once
#include <cstdint>

// Renders at most rows_per_step rows of the image's band; when the band is complete, takes up the
// next pending band of the image or marks it done, and (while render_full is -1) redraws the image
// window and reports that the layers changed. Nothing for an image that is not in use or has
// nothing pending.
void render_image(int32_t image);
// The whole image in one pass, without its window redrawn (a quiet open leaves the composite
// unrendered): rows_per_step is put back to 256 and render_full to what it was.
void render_whole_image_now(int32_t image);

// How many threads a step of a large render shares its rows among: 0 (the start value) as many as
// the machine runs at once, 1 every row on the calling thread. The result is the same either way.
extern int32_t render_thread_count;
// The steps whose rows were shared among threads so far (the tests read it).
extern int64_t render_shared_steps;

// The thumbnail size of an image (the same for every layer): 60 rows, or 96 columns when the width
// would exceed them; computed in single precision. step is the image pixels per thumbnail cell.
void thumbnail_size(int32_t image_width, int32_t image_height, int32_t& width, int32_t& height, float& step);
