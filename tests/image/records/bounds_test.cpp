// Bounding boxes: layer content boxes with their cache (measured anew after every change, also
// within one millisecond) and live-effect extents, the selection box and the tight selection box,
// including the empty cases.
#include "image/records/bounds.h"

#include <cstring>
#include <vector>

#include "image/records/rows.h"
#include "os/clock.h"
#include "image/image_fixture.h"

using Bounds = StoreTest;

namespace {
// Corners are inclusive. The default -99 lies outside the boxes expected here, so a corner that a
// routine leaves unwritten shows up as a mismatch.
struct tbox {
  int32_t x1 = -99, y1 = -99, x2 = -99, y2 = -99;
  bool operator==(const tbox& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
};
// Found by GoogleTest through argument lookup, so a failed comparison prints the corners instead
// of raw bytes.
std::ostream& operator<<(std::ostream& s, const tbox& b) {
  return s << "(" << b.x1 << ", " << b.y1 << ", " << b.x2 << ", " << b.y2 << ")";
}
tbox content(int32_t image, int32_t layer, bool effects = false) {
  tbox b;
  layer_content_box(image, layer, b.x1, b.y1, b.x2, b.y2, effects);
  return b;
}
// Selects w x h pixels at (x, y) with a mask of one byte per pixel. The zeroed fill pattern makes
// the unwritten mask read as 0: a selection is present but selects nothing. The ASSERT returns
// only from this helper, so the calling test runs on after a failure.
void make_selection(int32_t image, int32_t x, int32_t y, int32_t w, int32_t h) {
  timagerecord* r = image_record(image);
  ASSERT_TRUE(vbuffer_alloc(r->selection_mask, int64_t(w) * h, w));
  tvbufferrecord* b = vbuffer_table[r->selection_mask];
  std::memset(b->fill_pattern, 0, 16);
  b->pattern_size = 1;
  r->selection_x = x;
  r->selection_y = y;
  r->selection_width = w;
  r->selection_height = h;
  r->has_selection = -1;
}
}  // namespace

TEST_F(Bounds, OneOpaquePixelInTheCorner) {
  int32_t n = create_image(100, 100, "box", 72.0f, 0, color_model_rgb);
  int32_t k = add_layer(n, 30, 20, 0, 0, 0, 255);
  tlayerrecord* l = image_layer(n, k);
  l->x = 7;
  l->y = 9;
  uint8_t px[4] = {1, 1, 1, 0};
  // Row coordinates are image coordinates: a 30 x 20 layer at (7, 9) ends at x = 7 + 29 = 36 and y
  // = 9 + 19 = 28. The fourth byte is the transparency, where 0 is opaque.
  layer_put_row(n, k, 7 + 29, 9 + 19, 7 + 29, px);
  // add_layer caches the whole rectangle under the current stamp, so without this step the
  // measurement would be skipped and that rectangle returned.
  image_record(n)->change_stamp += 1;
  EXPECT_EQ(content(n, k), (tbox{7 + 29, 9 + 19, 7 + 29, 9 + 19}));
}

TEST_F(Bounds, FullyTransparentLayerGivesItsWholeRectangleAndCostsNothing) {
  int32_t n = create_image(800, 600, "box", 72.0f, 0, color_model_rgb);
  int32_t k = add_layer(n, 700, 500, 0, 0, 0, 255);
  image_record(n)->change_stamp += 1;
  // The layer is centred: (800 - 700) / 2 = 50 and 50 + 700 - 1 = 749; (600 - 500) / 2 = 50 and 50
  // + 500 - 1 = 549.
  EXPECT_EQ(content(n, k), (tbox{50, 50, 749, 549}));
  // Measuring must read the fill pattern and not bring in pages for a layer that was not written
  // to.
  EXPECT_EQ(vbuffer_memory_used, 0);
}

TEST_F(Bounds, ACentralBlock) {
  int32_t n = create_image(5000, 300, "box", 72.0f, 0, color_model_rgb);
  int32_t k = add_layer(n, 5000, 300, 0, 0, 0, 255);
  std::vector<uint8_t> row(size_t(100) * 4, 0);
  for (int y = 140; y < 160; ++y) {
    // A fresh copy for each row, because layer_put_row takes a writable buffer and can store mixed
    // pixels back into it.
    std::vector<uint8_t> r = row;
    layer_put_row(n, k, 2100, y, 2199, r.data());
  }
  image_record(n)->change_stamp += 1;
  EXPECT_EQ(content(n, k), (tbox{2100, 140, 2199, 159}));
}

TEST_F(Bounds, TheBoxIsCachedUntilTheChangeStampMoves) {
  int32_t n = create_image(50, 50, "box", 72.0f, 0, color_model_rgb);
  int32_t k = add_layer(n, 50, 50, 0, 0, 0, 255);
  image_record(n)->change_stamp += 1;
  uint8_t px[4] = {0, 0, 0, 0};
  layer_put_row(n, k, 10, 10, 10, px);
  EXPECT_EQ(content(n, k), (tbox{10, 10, 10, 10}));
  // Writing pixels does not move the stamp by itself; the caller has to do that, or the box stays
  // at the first pixel.
  layer_put_row(n, k, 40, 40, 40, px);
  EXPECT_EQ(content(n, k), (tbox{10, 10, 10, 10})) << "same stamp: the cached box";
  image_record(n)->change_stamp += 1;
  EXPECT_EQ(content(n, k), (tbox{10, 10, 40, 40}));
  // A new layer starts with its whole rectangle cached.
  int32_t fresh = add_layer(n, 20, 20, 0, 0, 0, 0);
  // No stamp change is needed here: (50 - 20) / 2 = 15 and 15 + 20 - 1 = 34.
  EXPECT_EQ(content(n, fresh), (tbox{15, 15, 34, 34}));
}

// The clock does not move between changes made in one millisecond, the stamp does: each change
// measures the box anew, and a stamp ahead of the clock goes on from itself, never back.
TEST_F(Bounds, EveryChangeMovesTheStampOnWithinOneMillisecond) {
  int32_t n = create_image(50, 50, "box", 72.0f, 0, color_model_rgb);
  int32_t k = add_layer(n, 50, 50, 0, 0, 0, 255);
  timagerecord& r = *image_record(n);
  uint8_t px[4] = {0, 0, 0, 0};
  for (int32_t x = 0; x < 50; ++x) {
    const int32_t before = r.change_stamp;
    layer_put_row(n, k, x, x, x, px);
    stamp_image_change(r);
    ASSERT_GT(r.change_stamp - before, 0) << x;
    // The pixels run down the diagonal, so each step widens the box by one. A box left in the
    // cache would still end at x - 1.
    ASSERT_EQ(content(n, k), (tbox{0, 0, x, x})) << x;
  }
  const int32_t now = static_cast<int32_t>(get_ticks());
  // A stamp ahead of the clock advances by one, a stamp behind it jumps to the clock, and the
  // largest value wraps to the smallest.
  struct {
    int32_t stamp, want;
  } cases[] = {{now + 1000, now + 1001}, {now - 5000, now}, {INT32_MAX, INT32_MIN}};
  for (const auto& c : cases) {
    r.change_stamp = c.stamp;
    stamp_image_change(r);
    // The clock may have passed now by the time of the call: at least now, at most a second on.
    if (c.stamp == now - 5000) EXPECT_LE(uint32_t(r.change_stamp - now), 1000u) << c.stamp;
    else EXPECT_EQ(r.change_stamp, c.want) << c.stamp;
  }
}

TEST_F(Bounds, SixteenBitTransparencyIsTheLowByte) {
  int32_t n = create_image_depth(10, 10, "box", 72.0f, 0, color_model_rgb, 2);
  int32_t k = add_layer(n, 10, 10, 0, 0, 0, 255);
  // The word's low byte is 0, so the pixel is opaque. If the high byte 0xFF decided, the layer
  // would seem empty and the box would be (0, 0, 9, 9).
  uint8_t px[8] = {0, 0, 0, 0, 0, 0, 0x00, 0xFF};  // transparency word 0xFF00
  layer_put_row(n, k, 3, 4, 3, px);
  image_record(n)->change_stamp += 1;
  EXPECT_EQ(content(n, k), (tbox{3, 4, 3, 4}));
}

TEST_F(Bounds, EveryLayoutFindsItsPixel) {
  struct tcase {
    int32_t model, depth;
  } cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 4}};
  for (auto c : cases) {
    int32_t n = create_image_depth(40, 30, "box", 72.0f, 0, c.model, c.depth);
    int32_t k = add_layer(n, 40, 30, 0, 0, 0, 255);
    tpixellayout lay;
    ASSERT_TRUE(pixel_layout(c.model, c.depth, lay));
    // An all-zero pixel has transparency 0 and is therefore opaque in each of these layouts,
    // whatever its colour channels mean.
    std::vector<uint8_t> px(lay.bytes_per_pixel, 0);
    layer_put_row(n, k, 17, 11, 17, px.data());
    image_record(n)->change_stamp += 1;
    EXPECT_EQ(content(n, k), (tbox{17, 11, 17, 11})) << c.model << "/" << c.depth;
  }
}

TEST_F(Bounds, LiveEffectsGrowTheBox) {
  int32_t n = create_image(100, 100, "fx", 72.0f, 0, color_model_rgb);
  int32_t k = add_layer(n, 100, 100, 0, 0, 0, 255);
  uint8_t px[4] = {0, 0, 0, 0};
  layer_put_row(n, k, 50, 50, 50, px);
  image_record(n)->change_stamp += 1;
  tlayerrecord* l = image_layer(n, k);
  // Effect 1 keeps the null extent that calloc gives it, so the walk over the effects must pass an
  // entry without a procedure.
  l->effect_count = 3;
  l->effects = static_cast<teffectrecord*>(std::calloc(3, sizeof(teffectrecord)));
  l->effects[0].extent = [](int32_t, int32_t, int32_t, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            int32_t* a, int32_t* b, int32_t* c, int32_t* d) {
    *a = x1 - 5;
    *b = y1;
    *c = x2 + 5;
    *d = y2;  // a glow 5 pixels left and right
  };
  l->effects[2].extent = [](int32_t, int32_t, int32_t, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            int32_t* a, int32_t* b, int32_t* c, int32_t* d) {
    *a = x1 + 3;
    *b = y1 + 3;
    *c = x2 + 3;
    *d = y2 + 3;  // a shadow: from the plain box, not the union
  };
  EXPECT_EQ(content(n, k, false), (tbox{50, 50, 50, 50}));
  // The glow gives (45, 50, 55, 50) and the shadow (53, 53, 53, 53), joined with the pixel at (50,
  // 50). Feeding the glow's box to the shadow would push x2 to 58. The stamp is unchanged since
  // the plain query, so the cached plain box must not be returned as it is.
  EXPECT_EQ(content(n, k, true), (tbox{45, 50, 55, 53}));
}

TEST_F(Bounds, SelectionBoxes) {
  int32_t n = create_image(300, 200, "sel", 72.0f, 2, color_model_rgb);
  tbox b;
  selection_box(n, b.x1, b.y1, b.x2, b.y2);
  EXPECT_EQ(b, (tbox{0, 0, 299, 199})) << "no selection: the whole image";
  selection_tight_box(n, b.x1, b.y1, b.x2, b.y2);
  EXPECT_EQ(b, (tbox{0, 0, 299, 199}));

  make_selection(n, 20, 30, 100, 80);
  selection_box(n, b.x1, b.y1, b.x2, b.y2);
  // x1 = 119 is greater than x2 = 20, which is how a caller can tell that nothing is selected. The
  // tight box gives the whole image instead.
  EXPECT_EQ(b, (tbox{20 + 99, 30 + 79, 20, 30})) << "an empty mask: an inverted box";
  selection_tight_box(n, b.x1, b.y1, b.x2, b.y2);
  EXPECT_EQ(b, (tbox{0, 0, 299, 199})) << "an empty mask: the whole image";

  // Any non-zero byte counts as selected, so 9 and 1 weigh the same. Written from x = 40, they
  // mark x = 41 and x = 44.
  uint8_t ones[5] = {0, 9, 0, 0, 1};
  selection_put_row(n, 40, 50, 44, ones);
  selection_put_row(n, 40, 70, 44, ones);
  // No stamp is moved after the mask writes, yet the new bytes must show in both boxes.
  selection_box(n, b.x1, b.y1, b.x2, b.y2);
  EXPECT_EQ(b, (tbox{41, 50, 44, 70}));
  selection_tight_box(n, b.x1, b.y1, b.x2, b.y2);
  EXPECT_EQ(b, (tbox{41, 50, 44, 70}));
  // The tight box ignores the has-selection flag.
  image_record(n)->has_selection = 0;
  selection_tight_box(n, b.x1, b.y1, b.x2, b.y2);
  EXPECT_EQ(b, (tbox{41, 50, 44, 70}));
  selection_box(n, b.x1, b.y1, b.x2, b.y2);
  EXPECT_EQ(b, (tbox{0, 0, 299, 199}));
}
