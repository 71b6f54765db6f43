// What the compositor's files share: the thumbnail plan of a render call, and the display
// preparation of a composite row (checkerboard, channel hiding, histogram counts).
#pragma once
#include <cstdint>
#include <vector>

#include "image/records/images.h"

// ---- Thumbnails ----

struct tthumbplan {
  int32_t width = 0, height = 0;  // cells
  std::vector<int32_t> rows;      // image row sampled by thumbnail row i (non-decreasing)
  std::vector<int32_t> columns;   // image column sampled by thumbnail column j (non-decreasing)
};

// The plan of the image's size.
void thumbnail_plan(int32_t image_width, int32_t image_height, tthumbplan& plan);
// Frees the blocks of another size and makes the missing ones (pixel thumbnail for every layer, mask
// thumbnail for every layer with a mask), filled with 255.
void prepare_thumbnails(timagerecord& image, const tthumbplan& plan);
// True when some thumbnail row samples image row y.
bool thumbnail_row_sampled(const tthumbplan& plan, int32_t y);
// Copies into the block every cell whose sample row is y and whose sample column lies in x1..x2,
// from row (pixels x1.. of bytes bytes each; for a mask thumbnail bytes is 1 and only the cell's
// first byte is written, its cells having pixel_bytes bytes).
void sample_thumbnail_row(tthumbnailblock* block, const tthumbplan& plan, int32_t y, int32_t x1, int32_t x2,
                          const uint8_t* row, int32_t bytes, int32_t pixel_bytes);

// ---- Display preparation ----

struct tdisplayrow;  // render/kernels/display_rows.h

// The checkerboard pattern rows A and B of a model and depth (32 pixels of its layout each).
struct tcheckerpair {
  const uint8_t* rows[2];
};
tcheckerpair checker_pair_for(int32_t model, int32_t bytes_per_channel);
// Pattern pixel of image pixel (x, y).
inline const uint8_t* checker_pixel(const tcheckerpair& pair, int32_t x, int32_t y, int32_t bytes_per_pixel) {
  return pair.rows[(y >> 3) & 1] + (x & 15) * bytes_per_pixel;
}

// What the preparation of one row needs and reports.
struct tdisplayprep {
  tcheckerpair checker;
  int32_t x1 = 0, y = 0;
  int32_t* counts = nullptr;  // histogram counters, 257 per colour channel; null: no counting
  // Three more sets of counters (display_lane_stride apart) that the 8-bit and 16-bit counting
  // spreads pixels over with counts, pixel i into set i mod 4, so that a run of one colour does not
  // wait on one counter; display_add_lanes adds them into counts. Null: everything into counts.
  int32_t* lanes = nullptr;
  bool hidden[4] = {};        // colour channels whose display is blanked
  bool transparent = false;   // set when a pixel with transparency above 0 was met
};

// Counters of one set of lanes: 257 for each of at most four colour channels.
constexpr int32_t display_lane_stride = 4 * 257;
// Adds the three sets of lanes into counts (channels x 257 counters each) and clears them.
void display_add_lanes(int32_t* counts, int32_t* lanes, int32_t channels);

// The 8-bit RGB fast path: writes the display pixels of count composite pixels (R, G, B, T) straight
// into row y of the display composite, in the byte order given.
void display_fast_row(tdisplayprep& prep, int32_t order, int32_t count, const uint8_t* composite,
                      int32_t display);
// The general path: prepares the composite row in place (transparency laid over the checkerboard
// and cleared, hidden channels zeroed, counts taken) for any layout.
void display_prepare_row(tdisplayprep& prep, int32_t model, int32_t bytes_per_channel, int32_t count,
                         uint8_t* composite);
// display_prepare_row and then write_display_row of row prep.y into the display composite, with the
// same bytes, counts and flags; but page piece by page piece, so that each piece of the composite row
// is converted while it is still in the cache nearest the processor (HDR rows take the two calls).
void display_prepared_row(tdisplayprep& prep, const tdisplayrow& display, int32_t model, int32_t bytes_per_channel,
                          int32_t count, uint8_t* composite, int32_t display_composite);
