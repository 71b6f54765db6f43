// Compose rows: the "Normal" laying of one layer row over the composite row built so far, for every
// pixel layout, with the pixels' own transparency, the layer's mask and the layer's transparency.
// Blend modes reach these rows after their kernel has rewritten the layer's colours, so every layer
// ends here. Also the layer's live effects run over its row, and the selection tint shown while the
// selection is edited. Only selection_tint touches the tiled memory (it reads the selection row).
//
// Layouts (stride = the image's bytes per pixel; pixel k of the layer row lies over pixel k of the
// composite row; transparency t: 0 opaque, 255 invisible):
//   8-bit RGB and Lab   4 bytes, channels 0..2, t byte 3 (Lab a and b signed)
//   8-bit CMYK          8 bytes, channels 0..3, t byte 4, three spare bytes
//   8-bit grey          2 bytes, channel 0, t byte 1
//   16-bit RGB and Lab  8 bytes, words 0..2, t the low byte of word 3 (Lab a and b signed words)
//   16-bit CMYK         16 bytes, words 0..3, t the low byte of word 4
//   16-bit grey         4 bytes, word 0, t the low byte of word 1
//   HDR                 16 bytes, three floats, t the byte at offset 12
// At 16 bits and HDR only the t byte of the composite pixel is written, never the byte after it.
//
// Lab keeps its own members: a and b are signed, so laying a = -1 half over a = 1 must give about
// 0, which the unsigned RGB arithmetic on the same bytes would not.
#pragma once
#include <cstdint>

// A compose row proper: lays count pixels of layer over composite in place. mask holds one byte per
// pixel (255 shows, 0 hides) and is read only when use_mask is set; layer_transparency is the
// layer's transparency field, 0..255.
using tcomposecore = void (*)(uint8_t* composite, const uint8_t* layer, const uint8_t* mask, int32_t count,
                              int32_t layer_transparency, bool use_mask);

// The compose row of a colour model (1..5) and bytes per channel, or null for a combination without
// a layout: the row of the instruction-set path in use (kernel_paths.h).
tcomposecore compose_row_for(int32_t model, int32_t bytes_per_channel);
// The plain row of the same, the reference of every other path.
tcomposecore compose_row_scalar(int32_t model, int32_t bytes_per_channel);

// over_table packed for the vector rows: entry lower t x 256 + upper t holds the lower weight in bits
// 0..7, the upper weight in bits 8..15 and the transparency in bits 16..23. Made from over_table on
// first use.
const uint32_t* packed_over_table();

// The layer's weight a / e of the 16-bit and HDR rule (a = 1 - u / 255, b = 1 - ct / 255, e = a + b
// - a b, from unit_fraction_table as the plain rows take them) for every layer transparency u and
// composite transparency ct, at entry ct x 256 + u, in 0.30 fixed point rounded to nearest: 2^30 for
// u 0 or ct 255 (the layer's colour), 0 for u 255 (the composite's), a itself for ct 0. Within
// 2^-31 + 2^-62 of the real quotient. Made on first use.
const int32_t* upper_weight_table();
// The two colour weights of the HDR weighted rule, low = (1 - a) b / e and up = a / e, for every pair
// side by side at [2 (ct x 256 + u)] (one 16-byte read serves a pixel), a and b being 1 minus the
// float division u / 255.0f (the entries of unit_fraction_table) and each computed in double as e =
// (a + b) - a b, r = 1 / e, low = ((1 - a) b) r, up = a r. Pairs with u or ct 0 or 255 are never read
// for a result (u 255 over ct 255 divides by zero). Made on first use.
const double* hdr_pair_weights();
// The same weights in 0.bits fixed point (bits 30 or 31), held to 2^31 - 1, in a new table of
// 65536 entries that the caller keeps.
int32_t* make_pair_weights(int32_t bits);

// The members as the compositor and the layer merge call them: the layer's transparency and mask
// flags come from its record (the mask counts when the layer has one and it is enabled); x1 and y
// are not used. Nothing happens for an image or layer that does not exist.
void composerow_rgb8(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t count, uint8_t* composite,
                     const uint8_t* layer_row, const uint8_t* mask_row);
void composerow_lab8(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t count, uint8_t* composite,
                     const uint8_t* layer_row, const uint8_t* mask_row);
void composerow_cmyk8(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t count, uint8_t* composite,
                      const uint8_t* layer_row, const uint8_t* mask_row);
void composerow_gray8(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t count, uint8_t* composite,
                      const uint8_t* layer_row, const uint8_t* mask_row);
void composerow_rgb16(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t count, uint8_t* composite,
                      const uint8_t* layer_row, const uint8_t* mask_row);
void composerow_lab16(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t count, uint8_t* composite,
                      const uint8_t* layer_row, const uint8_t* mask_row);
void composerow_cmyk16(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t count, uint8_t* composite,
                       const uint8_t* layer_row, const uint8_t* mask_row);
void composerow_gray16(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t count, uint8_t* composite,
                       const uint8_t* layer_row, const uint8_t* mask_row);
void composerow_hdr(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t count, uint8_t* composite,
                    const uint8_t* layer_row, const uint8_t* mask_row);

// The effective transparency of a layer pixel of transparency t under mask byte m (read only when
// use_mask) and the layer's transparency field.
int32_t effective_transparency(int32_t t, int32_t m, int32_t layer_transparency, bool use_mask);

// Lays one 8-bit RGB pixel (its t byte ignored) with transparency u over an RGB pixel in place, by
// the table rule of the 8-bit rows. The selection tint and the display tint use it.
void lay_rgb8_pixel(uint8_t* composite, const uint8_t* colour, int32_t u);

// Runs the row procedure of every enabled live effect of the layer, in list order, over the layer
// row; each may read the composite row built from the layers below. x1 and y are image coordinates
// and are handed on in layer coordinates.
void apply_liveeffects_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t count, uint8_t* layer_row,
                           uint8_t* composite_row);

// Tints count pixels of an 8-bit RGB composite row (row y from column x1) red by the selection:
// selected pixels become solid red, unselected ones red at an opacity of 128/255 over their colour.
// Rows of other layouts are left alone (the compositor tints their display pixels instead, see
// selection_tint_display).
void selection_tint(int32_t image, int32_t x1, int32_t y, int32_t count, uint8_t* composite_row);
// The same rule on count display pixels (blue, green, red, one more byte; taken as opaque) with the
// selection bytes already read.
void selection_tint_display(uint8_t* pixels, const uint8_t* selection, int32_t count);
