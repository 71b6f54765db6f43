// Row and pixel access: clipping, the edit targets, selection mixing (byte 128, during
// a stroke), the active channel, the transparency lock, mask grey, faded writes, single pixels, the
// mask, selection and composite routines, and the rules for every pixel layout.
#include "image/records/rows.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "image/image_fixture.h"
#include "os/rounding.h"

using Rows = StoreTest;

namespace {

using bytes = std::vector<uint8_t>;

// An opaque RGB image of w x h with one layer of the whole image.
int32_t rgb_image(int32_t w, int32_t h, uint8_t r = 100, uint8_t g = 100, uint8_t b = 100) {
  int32_t n = create_image(w, h, "rows", 72.0f, 0, color_model_rgb);
  // The layer has the image's size and so starts at (0, 0), which makes layer and image
  // coordinates the same in the tests that use this helper.
  add_layer(n, w, h, r, g, b, 0);
  return n;
}

// Gives the image a selection box at (x, y) of w x h filled with value.
void make_selection(int32_t image, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t value) {
  timagerecord* r = image_record(image);
  ASSERT_TRUE(vbuffer_alloc(r->selection_mask, int64_t(w) * h, w));
  tvbufferrecord* b = vbuffer_table[r->selection_mask];
  // Unwritten mask bytes are read from the fill pattern, so the whole box has this value without a
  // page being written. With a one-byte pattern, each mask byte stands for itself.
  std::memset(b->fill_pattern, value, 16);
  b->pattern_size = 1;
  r->selection_x = x;
  r->selection_y = y;
  r->selection_width = w;
  r->selection_height = h;
  r->has_selection = -1;
}

// Reads x1 to x2, both included. psize must be the image's bytes per pixel, or the buffer has the
// wrong length. The 0xCD filling shows which bytes a read left alone.
bytes get_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2, int32_t psize) {
  bytes d(size_t(x2 - x1 + 1) * psize, 0xCD);
  layer_get_row(image, layer, x1, y, x2, d.data());
  return d;
}

// Moves from o towards n by s / 255, rounded to nearest. Integer division cuts towards zero, so
// the 127 takes the sign of the move. From 100 to 250 at s = 128: (19200 + 127) / 255 = 75, giving
// 175. From 150 to 0 the move is -75, giving 75.
uint8_t expected_mix(int o, int n, int s) { return uint8_t(o + (s * (n - o) + (n >= o ? 127 : -127)) / 255); }

}  // namespace

TEST_F(Rows, ReadsOutsideTheLayerGiveBytes255) {
  int32_t n = create_image(200, 50, "clip", 72.0f, 0, color_model_rgb);
  int32_t k = add_layer(n, 20, 10, 1, 2, 3, 0);
  tlayerrecord* l = image_layer(n, k);
  // add_layer centred the layer; it is moved so that it covers x 100 to 119 and y 5 to 14.
  l->x = 100;
  l->y = 5;
  bytes row = get_row(n, k, 90, 7, 124, 4);  // 10 left, 20 inside, 5 right
  for (int i = 0; i < 35; ++i) {
    bytes px(row.begin() + i * 4, row.begin() + i * 4 + 4);
    if (i < 10 || i >= 30)
      EXPECT_EQ(px, (bytes{255, 255, 255, 255})) << i;
    else
      EXPECT_EQ(px, (bytes{1, 2, 3, 0})) << i;
  }
  EXPECT_EQ(get_row(n, k, 90, 4, 95, 4), bytes(24, 255)) << "row above the layer";
  EXPECT_EQ(get_row(n, 7, 0, 0, 1, 4), bytes(8, 255)) << "no such layer";
  uint8_t untouched[4] = {7, 7, 7, 7};
  layer_get_row(n, k, 10, 7, 5, untouched);  // x1 > x2: nothing
  EXPECT_EQ(bytes(untouched, untouched + 4), bytes(4, 7));
}

TEST_F(Rows, WritesSkipSourcePixelsLeftOfTheLayer) {
  int32_t n = create_image(200, 50, "clip", 72.0f, 0, color_model_rgb);
  int32_t k = add_layer(n, 20, 10, 0, 0, 0, 0);
  tlayerrecord* l = image_layer(n, k);
  l->x = 100;
  l->y = 5;
  bytes src(40 * 4);
  // The first byte carries the source index, which shows after the write where each pixel went.
  for (int i = 0; i < 40; ++i) src[i * 4] = uint8_t(i), src[i * 4 + 3] = 0;
  // The row starts ten pixels left of the layer, so source pixel 10 belongs at x = 100. Source
  // pixels 30 to 39 fall past the right edge and are dropped.
  layer_put_row(n, k, 90, 6, 129, src.data());
  bytes back = get_row(n, k, 100, 6, 119, 4);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(back[i * 4], uint8_t(i + 10)) << "the eleventh source pixel lands first";
  // Rows outside the layer are not written; a layer number above the count means the last layer.
  layer_put_row(n, k, 90, 50, 129, src.data());
  // A transparent layer on top, so that an opaque write through layer number 99 can be recognised
  // there.
  int32_t top = add_layer(n, 200, 50, 0, 0, 0, 255);
  bytes px{9, 9, 9, 0};
  // Only two layers exist, so 99 is taken as layer 2.
  layer_put_row(n, 99, 3, 3, 3, px.data());
  EXPECT_EQ(get_row(n, top, 3, 3, 3, 4), px);
  layer_put_row(n, 0, 4, 3, 4, px.data());  // below 1: nothing
  EXPECT_EQ(get_row(n, top, 4, 3, 4, 4), (bytes{0, 0, 0, 255}));
}

TEST_F(Rows, SelectionByte128MixesOutsideAStroke) {
  int32_t n = rgb_image(20, 4, 100, 150, 200);
  make_selection(n, 0, 0, 20, 4, 128);
  bytes src(4 * 4);
  for (int i = 0; i < 4; ++i) {
    src[i * 4] = 250;
    src[i * 4 + 1] = 0;
    src[i * 4 + 2] = 200;
    src[i * 4 + 3] = 0;
  }
  layer_put_row(n, 1, 2, 1, 5, src.data());
  // The third channel is 200 in both the old and the new pixel, and mixing must leave it exactly
  // there.
  bytes want{expected_mix(100, 250, 128), expected_mix(150, 0, 128), 200, 0};
  EXPECT_EQ(want, (bytes{175, 75, 200, 0}));
  bytes back = get_row(n, 1, 2, 1, 2, 4);
  EXPECT_EQ(back, want);
  // layer_put_row mixes in place, so a caller that wants to use the row again has to keep a copy.
  EXPECT_EQ(bytes(src.begin(), src.begin() + 4), want) << "the caller's row holds the mixed pixels";
  // Selection byte 0 keeps the old pixel; 255 takes the new one.
  timagerecord* r = image_record(n);
  // Three strengths side by side on fresh pixels: keep, replace and mix. The new colour is black,
  // so the last red value is 100 - (12800 + 127) / 255 = 50.
  uint8_t sel[3] = {0, 255, 128};
  selection_put_row(n, 10, 2, 12, sel);
  bytes three(3 * 4);
  for (int i = 0; i < 3; ++i) three[i * 4] = 0, three[i * 4 + 3] = 0;
  layer_put_row(n, 1, 10, 2, 12, three.data());
  bytes got = get_row(n, 1, 10, 2, 12, 4);
  EXPECT_EQ(bytes(got.begin(), got.begin() + 4), (bytes{100, 150, 200, 0}));
  EXPECT_EQ(bytes(got.begin() + 4, got.begin() + 8), (bytes{0, 0, 0, 0}));
  EXPECT_EQ(got[8], expected_mix(100, 0, 128));
  EXPECT_EQ(r->has_selection, -1);
}

TEST_F(Rows, DuringAStrokeSelectedPixelsAreStoredAsTheyCome) {
  int32_t n = rgb_image(20, 4, 100, 150, 200);
  make_selection(n, 0, 0, 20, 4, 128);
  // 0 stands for a stroke in progress. The selection byte of 128, which would give 175 outside a
  // stroke, must not weaken the pixel.
  stroke_row_mode = 0;
  bytes px{250, 0, 200, 0};
  layer_put_row(n, 1, 3, 1, 3, px.data());
  EXPECT_EQ(get_row(n, 1, 3, 1, 3, 4), (bytes{250, 0, 200, 0}));
  // Put back by hand because the mode is global and would change how later rows are mixed.
  stroke_row_mode = -1;
}

TEST_F(Rows, ActiveChannelAndTransparencyLock) {
  int32_t n = rgb_image(10, 2, 10, 20, 30);
  timagerecord* r = image_record(n);
  // Channels count from 1, so 2 is byte 1 of the pixel, and 0 further down means all of them.
  r->active_channel = 2;
  bytes px{99, 98, 97, 96};
  layer_put_row(n, 1, 0, 0, 0, px.data());
  EXPECT_EQ(get_row(n, 1, 0, 0, 0, 4), (bytes{10, 98, 30, 96})) << "only byte 1 (and T) change";
  bytes all{99, 98, 97, 96};
  // Writes all channels although channel 2 is still active, and must leave that setting in place
  // for the caller.
  layer_put_row_all_channels(n, 1, 1, 0, 1, all.data());
  EXPECT_EQ(get_row(n, 1, 1, 0, 1, 4), (bytes{99, 98, 97, 96}));
  EXPECT_EQ(r->active_channel, 2) << "left as it was";
  r->active_channel = 0;
  // The bit is added with OR so that the locks a new layer starts with stay set.
  image_layer(n, 1)->locks |= layer_lock_transparency;
  bytes locked{1, 2, 3, 200};
  layer_put_row(n, 1, 2, 0, 2, locked.data());
  EXPECT_EQ(get_row(n, 1, 2, 0, 2, 4), (bytes{1, 2, 3, 0})) << "byte 3 keeps its old value";
}

TEST_F(Rows, MaskTargetWritesGreyAndReadsGreyPixels) {
  int32_t n = rgb_image(10, 4);
  tlayerrecord* l = image_layer(n, 1);
  ASSERT_TRUE(vbuffer_alloc(l->mask, 10 * 4, 10));
  l->has_mask = -1;
  timagerecord* r = image_record(n);
  r->edit_target = edit_target_mask;
  // Three different values show how a pixel becomes one mask byte: 30, 60, 90 gives 60. The
  // colours of the layer are not the target here.
  bytes px{30, 60, 90, 0};
  layer_put_row(n, 1, 4, 1, 4, px.data());
  uint8_t b = 0;
  mask_get_byte(n, 1, 4, 1, b);
  EXPECT_EQ(b, 60);
  // The mask at x = 3 was not written and reads 255. Both bytes come back as opaque grey pixels,
  // the value repeated in the three colour channels.
  EXPECT_EQ(get_row(n, 1, 3, 1, 4, 4), (bytes{255, 255, 255, 0, 60, 60, 60, 0}));
  // With a selection, bytes where the selection is 0 keep the old mask byte.
  make_selection(n, 0, 0, 10, 4, 0);
  bytes two{0, 0, 0, 0, 0, 0, 0, 0};
  // Black is offered, but the selection byte is 0 at both pixels, so the mask keeps 60.
  layer_put_row(n, 1, 4, 1, 5, two.data());
  mask_get_byte(n, 1, 4, 1, b);
  EXPECT_EQ(b, 60);
  mask_get_byte(0, 1, 4, 1, b);
  // An invalid image still fills the output with 255, the value of a fully shown mask, so b does
  // not keep the earlier 60.
  EXPECT_EQ(b, 255) << "image 0";
  // A layer without a mask reads as fully shown in mask mode.
  r->has_selection = 0;
  // This layer has no mask buffer, yet the edit target is still the mask, so its black pixels must
  // not come through.
  int32_t k = add_layer(n, 10, 4, 0, 0, 0, 0);
  EXPECT_EQ(get_row(n, k, 0, 0, 0, 4), (bytes{255, 255, 255, 0}));
}

TEST_F(Rows, SelectionTargetReadsTheWholeRangeFromTheStart) {
  int32_t n = create_image(40, 10, "sel", 72.0f, 0, color_model_rgb);
  int32_t k = add_layer(n, 10, 10, 0, 0, 0, 0);
  // Moved to x 10 to 19, so that the selection box, x 5 to 34, reaches beyond the layer on both
  // sides.
  image_layer(n, k)->x = 10;
  image_layer(n, k)->y = 0;
  make_selection(n, 5, 0, 30, 10, 0);
  uint8_t sel[30];
  // Values from 1 up, so that the byte at the left edge of the box differs from the 0 read outside
  // it.
  for (int i = 0; i < 30; ++i) sel[i] = uint8_t(i + 1);
  selection_put_row(n, 5, 2, 34, sel);
  timagerecord* r = image_record(n);
  r->edit_target = edit_target_selection;
  // Only x = 10 and 11 touch the layer, but that is enough for the whole range to be filled from x
  // = 0. At x = 5 the value is 1 and at x = 11 it is 7.
  bytes row = get_row(n, k, 0, 2, 11, 4);
  // Selection bytes of image x 0..11 as grey pixels: 0 outside the box (x < 5).
  for (int x = 0; x < 12; ++x) EXPECT_EQ(row[x * 4], x < 5 ? 0 : uint8_t(x - 4)) << x;
  EXPECT_EQ(get_row(n, k, 0, 2, 5, 4), bytes(24, 255)) << "a range that misses the layer reads 255";
  bytes grey{30, 60, 90, 0, 3, 3, 3, 0};
  // The grey of each pixel goes into the selection mask: 30, 60, 90 gives 60, and 3, 3, 3 gives 3.
  layer_put_row(n, k, 12, 2, 13, grey.data());
  EXPECT_EQ(selection_get_pixel(n, 12, 2), 60);
  EXPECT_EQ(selection_get_pixel(n, 13, 2), 3);
  r->edit_target = -1;
  // The 0xCD filling of get_row is still there, so the output was not touched; it was not cleared
  // either.
  EXPECT_EQ(get_row(n, k, 12, 2, 12, 4), bytes(4, 0xCD)) << "a negative target does nothing";
}

TEST_F(Rows, SelectionBytes) {
  int32_t n = rgb_image(20, 20);
  // The box covers x 2 to 11 and y 3 to 12, with the strength 100 throughout.
  make_selection(n, 2, 3, 10, 10, 100);
  // 100 + 200 = 300 is held at 255 and does not wrap to 44.
  selection_add_pixel(n, 5, 5, 200);
  EXPECT_EQ(selection_get_pixel(n, 5, 5), 255);
  selection_add_pixel(n, 6, 5, 255);
  EXPECT_EQ(selection_get_pixel(n, 6, 5), 255);
  // Zero is a case of its own: it clears the byte, where plain addition would leave 100.
  selection_add_pixel(n, 7, 5, 0);
  EXPECT_EQ(selection_get_pixel(n, 7, 5), 0);
  // An ordinary sum below the limit: 100 + 20 = 120.
  selection_add_pixel(n, 8, 5, 20);
  EXPECT_EQ(selection_get_pixel(n, 8, 5), 120);
  EXPECT_EQ(selection_get_pixel(n, 0, 0), 0) << "outside the box";
  uint8_t row[20];
  // Filled with a value that differs from the expected ones, so the zeros outside the box must
  // have been written by the read.
  std::memset(row, 0xEE, sizeof row);
  selection_get_row(n, 0, 5, 19, row);
  EXPECT_EQ(row[0], 0);
  EXPECT_EQ(row[2], 100);
  EXPECT_EQ(row[5], 255);
  EXPECT_EQ(row[12], 0);
  uint8_t ones[20];
  std::memset(ones, 1, sizeof ones);
  // The full width of 20 is offered, and x 0, 1 and 12 to 19 have to be skipped without shifting
  // the other bytes.
  selection_put_row(n, 0, 4, 19, ones);  // clipped to the box
  selection_get_row(n, 0, 4, 19, row);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(row[x], (x >= 2 && x < 12) ? 1 : 0) << x;
}

TEST_F(Rows, CompositeRowsAndMaskRows) {
  int32_t n = rgb_image(10, 5, 1, 2, 3);
  bytes d(4 * 4, 0);
  // Row -1 lies above the image, so the four pixels are filled with 255, transparency included.
  composite_get_row(n, 0, -1, 3, d.data());
  EXPECT_EQ(d, bytes(16, 255));
  // x runs from -2 to 1: two pixels outside the image, then the first two of the row.
  composite_get_row(n, -2, 0, 1, d.data());
  EXPECT_EQ(d, (bytes{255, 255, 255, 255, 255, 255, 255, 255, 1, 2, 3, 0, 1, 2, 3, 0}));
  tlayerrecord* l = image_layer(n, 1);
  ASSERT_TRUE(vbuffer_alloc(l->mask, 10 * 5, 10));
  uint8_t m[4] = {1, 2, 3, 4};
  // The mask ends at x = 9, so only the values 1 and 2 are stored and 3 and 4 are dropped.
  mask_put_row(n, 1, 8, 2, 11, m);
  uint8_t back[6];
  // Of x 7 to 12, the byte at 7 lies inside the mask but was not written, and 10 to 12 lie
  // outside. Both kinds read 255.
  mask_get_row(n, 1, 7, 2, 12, back);
  EXPECT_EQ(bytes(back, back + 6), (bytes{255, 1, 2, 255, 255, 255}));
}

TEST_F(Rows, FadedWritesUseTheEffectsOpacity) {
  int32_t n = rgb_image(10, 2, 100, 100, 100);
  // A transparency of 127 leaves the strength 255 - 127 = 128. Red goes from 100 to 150, green
  // from 100 to 50, and blue, equal in both pixels, stays at 100.
  effect_put_transparency[n] = 127;  // 50 %
  bytes px{200, 0, 100, 0};
  layer_put_row_opacity(n, 1, 0, 0, 0, px.data());
  EXPECT_EQ(get_row(n, 1, 0, 0, 0, 4),
            (bytes{expected_mix(100, 200, 128), expected_mix(100, 0, 128), 100, 0}));
  effect_put_transparency[n] = 255;
  bytes none{0, 0, 0, 0};
  layer_put_row_opacity(n, 1, 1, 0, 1, none.data());
  EXPECT_EQ(get_row(n, 1, 1, 0, 1, 4), (bytes{100, 100, 100, 0})) << "t = 255 keeps the old pixel";
  // Back to full strength, so that in the next write only the selection can hold the pixel back.
  effect_put_transparency[n] = 0;
  make_selection(n, 0, 0, 10, 2, 0);
  bytes sel_px{0, 0, 0, 0};
  layer_put_row_opacity(n, 1, 2, 0, 2, sel_px.data());
  EXPECT_EQ(get_row(n, 1, 2, 0, 2, 4), (bytes{100, 100, 100, 0})) << "selection 0 restores";
}

TEST_F(Rows, SinglePixels) {
  int32_t n = create_image(20, 20, "px", 72.0f, 0, color_model_rgb);
  int32_t k = add_layer(n, 4, 4, 5, 6, 7, 0);
  tlayerrecord* l = image_layer(n, k);
  // The layer covers 10 to 13 in both directions, which puts (0, 0) and (50, 50) outside it.
  l->x = 10;
  l->y = 10;
  uint8_t p[4];
  layer_get_pixel(n, k, 0, 0, p);
  EXPECT_EQ(bytes(p, p + 4), (bytes{255, 255, 255, 255})) << "background (white without a hook), T 255";
  uint8_t edge[4] = {1, 2, 3, 4};
  // (13, 13) is the layer's last corner, the nearest pixel to (50, 50), so these four values
  // identify the clamped read.
  layer_put_pixel(n, k, 13, 13, edge);
  l->locks |= layer_lock_transparency;
  layer_get_pixel(n, k, 50, 50, p);
  EXPECT_EQ(bytes(p, p + 4), (bytes{1, 2, 3, 4})) << "locked: the nearest edge pixel";
  // Back to the value a new layer starts with, so the writes below are free to set the
  // transparency.
  l->locks = 1;
  make_selection(n, 0, 0, 20, 20, 128);
  uint8_t newp[4] = {255, 0, 7, 0};
  // The shift is still 1 here, and the selection byte counts in full as 128, not as 128 >> 1. Red
  // becomes 5 + (32000 + 127) / 255 = 130.
  layer_put_pixel(n, k, 10, 10, newp);
  layer_get_pixel(n, k, 10, 10, p);
  EXPECT_EQ(bytes(p, p + 4), (bytes{expected_mix(5, 255, 128), expected_mix(6, 0, 128), 7, 0}));
  selection_mix_shift = 3;  // during a stroke: 128 >> 3 = 16
  layer_put_pixel(n, k, 11, 10, newp);
  layer_get_pixel(n, k, 11, 10, p);
  // Strength 16 gives 5 + (4000 + 127) / 255 = 21, compared with 130 at strength 128.
  EXPECT_EQ(p[0], expected_mix(5, 255, 16));
  // The shift is global, so the value used outside a stroke is put back.
  selection_mix_shift = 1;
  // Mask and selection targets.
  image_record(n)->edit_target = edit_target_selection;
  // (3, 3) is outside the layer but inside the selection. With this target the mask decides, and
  // its byte 128 comes back as an opaque grey pixel.
  layer_get_pixel(n, k, 3, 3, p);
  EXPECT_EQ(bytes(p, p + 4), (bytes{128, 128, 128, 0}));
  uint8_t grey[4] = {30, 60, 90, 0};
  layer_put_pixel(n, k, 3, 3, grey);
  EXPECT_EQ(selection_get_pixel(n, 3, 3), 60);
  image_record(n)->edit_target = edit_target_mask;
  std::memset(p, 0xEE, 4);
  layer_get_pixel(n, k, 10, 10, p);
  // Unlike the row read, which gives 255 for a layer without a mask, the single-pixel read leaves
  // the buffer as it was.
  EXPECT_EQ(bytes(p, p + 4), bytes(4, 0xEE)) << "no mask: nothing";
  // One byte for each pixel of the 4 x 4 layer. Image position (11, 11) is therefore mask position
  // (1, 1).
  ASSERT_TRUE(vbuffer_alloc(l->mask, 16, 4));
  layer_get_pixel(n, k, 0, 0, p);
  EXPECT_EQ(bytes(p, p + 4), (bytes{255, 255, 255, 0})) << "outside the mask";
  layer_put_pixel(n, k, 11, 11, grey);
  uint8_t b;
  mask_get_byte(n, k, 11, 11, b);
  EXPECT_EQ(b, 60);
}

// Every layout: a plain write and read round trip, selection mixing, the active channel and the
// transparency lock on the layout's own channels.
TEST_F(Rows, EveryPixelLayout) {
  struct tcase {
    int32_t model, depth;
  } cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 4}};
  for (auto c : cases) {
    // Names the model and depth in each failure below, since the same checks run for nine layouts.
    SCOPED_TRACE(std::to_string(c.model) + "/" + std::to_string(c.depth));
    int32_t n = create_image_depth(16, 4, "layout", 72.0f, 0, c.model, c.depth);
    ASSERT_NE(n, 0);
    int32_t k = add_layer(n, 16, 4, 0, 0, 0, 0);
    timagerecord* r = image_record(n);
    tpixellayout lay;
    ASSERT_TRUE(pixel_layout(c.model, c.depth, lay));
    const int bpp = lay.bytes_per_pixel, to = lay.transparency_offset;
    // Round trip.
    bytes row(size_t(16) * bpp);
    // The bytes depend on both layout and position, so a mix-up of channels or pixels shows in the
    // comparison.
    for (size_t i = 0; i < row.size(); ++i) row[i] = test_byte(c.model * 10 + c.depth, 0, int64_t(i));
    // Arbitrary bytes can form NaN or huge floats, so HDR colours are replaced by plain values
    // from 0 to 17 / 16. The transparency and spare bytes keep their pattern.
    if (c.depth == 4)
      for (int x = 0; x < 16; ++x)
        for (int ch = 0; ch < 3; ++ch) {
          float f = float(x + ch) / 16.0f;
          std::memcpy(&row[x * bpp + ch * 4], &f, 4);
        }
    // The write works on a copy because it can change the caller's row, and row is needed again
    // for the comparisons.
    bytes copy = row;
    layer_put_row(n, k, 0, 0, 15, copy.data());
    EXPECT_EQ(get_row(n, k, 0, 0, 15, bpp), row);

    // Active channel 1: only the first colour channel (and T) change.
    bytes old = get_row(n, k, 0, 0, 0, bpp);
    bytes fresh(bpp, 0x11);
    fresh[to] = 0;
    r->active_channel = 1;
    bytes f2 = fresh;
    layer_put_row(n, k, 0, 0, 0, f2.data());
    bytes got = get_row(n, k, 0, 0, 0, bpp);
    for (int b = 0; b < lay.bytes_per_channel; ++b) EXPECT_EQ(got[b], 0x11);
    // Starts after the first channel, which spans one, two or four bytes, and ends with the last
    // colour channel. The transparency is checked separately.
    for (int b = lay.bytes_per_channel; b < lay.color_channels * lay.bytes_per_channel; ++b)
      EXPECT_EQ(got[b], old[b]) << b;
    EXPECT_EQ(got[to], 0);
    r->active_channel = 0;

    // Lock: T keeps its old value.
    image_layer(n, k)->locks |= layer_lock_transparency;
    bytes f3 = fresh;
    f3[to] = 77;
    layer_put_row(n, k, 1, 0, 1, f3.data());
    got = get_row(n, k, 1, 0, 1, bpp);
    // 77 was offered, but pixel 1 keeps the transparency byte from the round trip.
    EXPECT_EQ(got[to], row[bpp + to]);
    image_layer(n, k)->locks = 1;

    // Selection 255 stores the new pixel, 0 keeps the old, 128 lies between.
    make_selection(n, 0, 0, 16, 4, 255);
    uint8_t sel[3] = {255, 0, 128};
    selection_put_row(n, 4, 1, 6, sel);
    bytes base(size_t(3) * bpp, 0);
    for (int x = 0; x < 3; ++x) base[x * bpp + to] = 0;  // opaque black
    bytes white(size_t(3) * bpp, 0);
    for (int x = 0; x < 3; ++x) {
      for (int ch = 0; ch < lay.color_channels; ++ch) {
        if (c.depth == 1) white[x * bpp + ch] = 200;
        // Stored low byte first: 0 and 200 make 200 * 256 = 51200.
        if (c.depth == 2) white[x * bpp + ch * 2] = 0, white[x * bpp + ch * 2 + 1] = 200;  // 51200
        if (c.depth == 4) {
          float f = 0.8f;
          std::memcpy(&white[x * bpp + ch * 4], &f, 4);
        }
      }
      white[x * bpp + to] = 0;
    }
    // Lab a and b are signed: keep them positive and small so "between" is well defined.
    if (c.model == color_model_lab)
      for (int x = 0; x < 3; ++x) {
        // As a signed byte 200 would be -56, so a and b get 100, which is positive in either
        // reading.
        if (c.depth == 1) white[x * bpp + 1] = white[x * bpp + 2] = 100;
        if (c.depth == 2)
          white[x * bpp + 2] = 0, white[x * bpp + 3] = 100, white[x * bpp + 4] = 0, white[x * bpp + 5] = 100;
      }
    // The unmixed row stays as the reference, since the write puts mixed pixels into the row it is
    // given.
    bytes wcopy = white;
    // Restore a full selection to write the base, then the mixed selection for the white row.
    uint8_t full[3] = {255, 255, 255};
    // Pixels 4 to 6 must first become the black base. Under the selection 255, 0, 128 the second
    // would keep its old bytes and the third would only be mixed.
    selection_put_row(n, 4, 1, 6, full);
    bytes b2 = base;
    layer_put_row(n, k, 4, 1, 6, b2.data());
    // Now the three strengths apply, each over a known opaque black pixel.
    selection_put_row(n, 4, 1, 6, sel);
    layer_put_row(n, k, 4, 1, 6, wcopy.data());
    got = get_row(n, k, 4, 1, 6, bpp);
    EXPECT_EQ(bytes(got.begin(), got.begin() + bpp), bytes(white.begin(), white.begin() + bpp)) << "s = 255";
    EXPECT_EQ(bytes(got.begin() + bpp, got.begin() + 2 * bpp),
              bytes(base.begin() + bpp, base.begin() + 2 * bpp))
        << "s = 0";
    // s = 128: each colour channel about halfway (t = 127 over an opaque pixel), T 0.
    const uint8_t* mixed = got.data() + 2 * bpp;
    EXPECT_EQ(mixed[to], 0);
    for (int ch = 0; ch < lay.color_channels; ++ch) {
      double v, w, want;
      if (c.depth == 1) {
        v = mixed[ch];
        w = white[ch];
        // Lab a and b are signed, so they are read as int8_t before the comparison.
        if (c.model == color_model_lab && ch > 0) v = int8_t(mixed[ch]), w = int8_t(white[ch]);
      } else if (c.depth == 2) {
        v = mixed[ch * 2] | (mixed[ch * 2 + 1] << 8);
        w = white[ch * 2] | (white[ch * 2 + 1] << 8);
        if (c.model == color_model_lab && ch > 0) v = int16_t(v), w = int16_t(w);
      } else {
        float f;
        std::memcpy(&f, mixed + ch * 4, 4);
        v = f;
        std::memcpy(&f, white.data() + ch * 4, 4);
        w = f;
      }
      want = w * 128.0 / 255.0;
      // From black, 200 should reach about 100.4 and 51200 about 25700.4. The integer layouts may
      // miss that by one step of rounding; the float layout only by a tiny error.
      EXPECT_NEAR(v, want, c.depth == 4 ? 1e-5 : 1.0) << "channel " << ch;
    }
    r->has_selection = 0;
  }
}

TEST_F(Rows, SixteenBitMixUsesTheFloatRule) {
  int32_t n = create_image_depth(4, 1, "16", 72.0f, 0, color_model_rgb, 2);
  int32_t k = add_layer(n, 4, 1, 0, 0, 0, 0);  // opaque black
  make_selection(n, 0, 0, 4, 1, 128);
  // Channel values with the low byte first: 65535, 0 and 0x1234 = 4660.
  uint8_t px[8] = {0xFF, 0xFF, 0, 0, 0x34, 0x12, 0, 0};
  layer_put_row(n, k, 0, 0, 0, px);
  uint8_t got[8];
  layer_get_row(n, k, 0, 0, 0, got);
  // t = 127: a = 1 - 127/255; o + (c - o) a, rounded to nearest.
  long double a = 1.0L - 127.0L / 255.0L;
  // 1 - 127 / 255 equals 128 / 255, so the old 0 moves to 65535 * 128 / 255 = 32896 exactly.
  EXPECT_EQ(got[0] | (got[1] << 8), round_int(65535.0L * a));
  // 4660 * 128 / 255 is about 2339.14, which rounds to 2339. Over black, the old channel adds
  // nothing to the result.
  EXPECT_EQ(got[4] | (got[5] << 8), round_int(0x1234 * a));
  EXPECT_EQ(got[6], 0);
}
