// The fill can and the magic wand: one scanline flood fill from a clicked point over the pixels
// whose colour lies within the tolerance ("Fuzziness:") of the clicked pixel. The fill can paints
// the region of the layer with the foreground colour (through the layer row writer, so the
// selection, the active channel and a locked transparency are honoured); the wand selects the
// region found in the composite, stopping at the layer's rectangle and at pixels already selected.
// Every pixel is taken at most once, so a fill always ends. 8-bit RGB and Lab only. GUI thread
// only.
#pragma once
#include <cstdint>

constexpr int32_t floodfill_fill_can = 1;
constexpr int32_t floodfill_magic_wand = 2;

// (x, y) in image pixels; mode 1 fill can, 2 magic wand, others nothing.
void floodfill(int32_t image, int32_t layer, int32_t x, int32_t y, int32_t mode);

// The fill can's pixels alone, laid as its command lays them but without the history step, the busy
// cursor and the re-render (the benchmarks set this beside other fills). The box of the filled
// pixels comes back in image pixels, x1 > x2 when nothing was filled.
void floodfill_pixels(int32_t image, int32_t layer, int32_t x, int32_t y, int32_t& x1, int32_t& y1, int32_t& x2,
                      int32_t& y2);

// The colour the fill can lays over pixel p (R, G, B, T) with antialiasing: by the mean difference
// w from the fill colour f (over R, G, B, and T unless ignore_transparency), laid with transparency
// 255 - 15 w (below 0 counts as 0).
void floodfill_antialias_pixel(const uint8_t p[4], const uint8_t f[4], bool ignore_transparency, uint8_t out[4]);
