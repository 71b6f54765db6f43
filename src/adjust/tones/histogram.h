// The histogram block of an image's composite: per channel counts over 256 levels (512 for HDR,
// whose upper half holds the values above 1.0), with the totals, maxima and HDR scale; the Histogram
// window that shows one channel of it and reads out the level under the pointer. GUI thread only.
#pragma once
#include <cstdint>

struct thistogram {
  int32_t totals[4];
  int32_t counts[4][512];
  int32_t normalised[4][512];  // bar heights, filled by the window and by Levels
  int32_t pixel_count;
  int32_t maxima[4];
  int32_t image;
  int32_t range_marks[2];  // bins drawn as marks, -1 none
  float hdr_scale;         // F = 255 / (Lmax - 1), 0 when not HDR or when Lmax <= 1
  float hdr_maxima[3];
  float hdr_luminance_maximum;
};
static_assert(sizeof(thistogram) == 4113 * 4, "thistogram: 4113 int32");

// Zeroes the block and counts the image's composite into it, with progress.
void histogram_create(int32_t image, thistogram& block);
// The bin of an HDR value at scale F: nearest of 255 v up to 1.0, of 256 + (v - 1) F above; NaN and
// negatives in bin 0, everything within 0..511, and with F not above 0 every value above 1.0 in 256.
int32_t histogram_hdr_bin(float v, float scale);
// normalised[k][b] := counts[k][b] div (maximum k div 96, at least 1) for every bin.
void histogram_normalise(thistogram& block);
// The "Range:" text of a channel choice (1..4) of the block for the image's colour model.
void histogram_range_text(const thistogram& block, int32_t color_model, int32_t channel, char* text, int32_t size);
// The count array a channel choice shows: 1 the fourth array, 2..4 the first three.
int32_t histogram_array(int32_t channel);

// The Histogram window.
void open_histogram(int32_t image);
void update_histogramheader(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
extern int32_t histogram_window;
extern thistogram* histogram_block;
extern int32_t histogram_level;  // hovered level, -1 none
