// Merging one layer onto the one below over a rectangle: the merge rule of every layout against a
// per-pixel reference written from the rule's cases, on random spans; blend modes (8-bit Multiply
// applied, 16-bit merging as Normal); the selection; the upper mask ignored; the edit target; the
// record bookkeeping; refusals; and a merged pair that composites as the two layers did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gui/surface/colors.h"
#include "gui/surface/lookup_tables.h"
#include "image/records/blend_codes.h"
#include "layers/stack/layers_hooks.h"
#include "layers/stack/merge.h"
#include "layers_fixture.h"
#include "os/rounding.h"
#include "render/kernels/blend_kernels.h"
#include "render/kernels/compose_reference.h"

namespace {

// ---- The reference: the merge rule's cases, written out per pixel ----

// Channel values through the compositor reference's accessors: Lab a and b are signed, mixed at 8
// bits in the offset form (v + 128), which keeps their order.
int get8(const ttestlayout& lay, const uint8_t* p, int ch) { return ref_get8(lay, p, ch); }
// A float holds every 16-bit integer exactly, so the conversion loses nothing before the weights
// are applied.
float get16(const ttestlayout& lay, const uint8_t* p, int ch) { return static_cast<float>(ref_get16(lay, p, ch)); }
// Maps a transparency byte to 0 .. 1, so 51 gives 0.2; callers take 1 minus this to get an
// opacity.
float unit(int t) { return static_cast<float>(t) / 255.0f; }

// Lays upper pixel U onto lower pixel L for an upper layer of opacity o (255 - its transparency).
void reference_merge(const ttestlayout& lay, uint8_t* L, const uint8_t* U, int o) {
  // The byte at T is a transparency: 0 is opaque, 255 is clear. Both are read before L is written.
  const int T = lay.t, tu = U[T], tl = L[T];
  // Pixel and layer opacity multiply into one effective transparency: tu = 55 with o = 165 gives
  // 200 * 165 / 255 = 129.4, rounded to 129, so m = 126.
  const int m = 255 - round_int(static_cast<long double>(255 - tu) * o / 255);
  // An upper pixel that adds nothing leaves L alone, colour bytes included. This has to come
  // before the next case, which would copy the unseen colour onto a clear lower pixel, and it
  // keeps e above zero in the divisions below.
  if (m == 255) return;
  const int colour_bytes = lay.channels * lay.depth;
  // An opaque upper pixel hides the lower colour and a clear lower pixel has none to mix in, so
  // the upper colour is copied unmixed and the result takes the upper pixel's transparency.
  if (m == 0 || tl == 255) {
    std::memcpy(L, U, static_cast<size_t>(colour_bytes));
    L[T] = static_cast<uint8_t>(m);
    return;
  }
  if (lay.depth == 1) {
    // c and d are the lower and upper opacity, e the opacity of both together. With tl = 51 and m
    // = 102: c = 0.8, d = 0.6, e = 0.92, so wl = 89 and wu = 166 of 255, and the transparency
    // written at the end is 255 - 235 = 20.
    const float c = 1 - unit(tl), d = 1 - unit(m), e = c + d - c * d;
    const int wl = round_int(static_cast<long double>(c) * (1 - d) / e * 255);
    const int wu = round_int(static_cast<long double>(d) / e * 255);
    for (int ch = 0; ch < lay.channels; ++ch) {
      const int l = get8(lay, L, ch), u = get8(lay, U, ch);
      // Over an opaque lower pixel the step from l to u is rounded once: l = 100, u = 200, m = 102
      // gives 100 + 60 = 160. Otherwise each weighted share is rounded on its own, and the order
      // of the roundings matters because 8-bit results are compared exactly.
      const int v = tl == 0 ? l + round_int(static_cast<long double>(255 - m) * (u - l) / 255)
                            : round_int(l * wl / 255.0L) + round_int(u * wu / 255.0L);
      // Weights and shares are rounded separately, so the cap keeps a sum that comes out one too
      // high within a byte.
      ref_put8(lay, L, ch, std::min(v, 255));
    }
    L[T] = static_cast<uint8_t>(tl == 0 ? 0 : 255 - round_int(static_cast<long double>(e) * 255));
    return;
  }
  // Here u is the upper pixel's opacity and v the lower one's. The weights stay in single
  // precision and are not rounded to 255ths as in the 8-bit case.
  const float u = 1 - unit(m), v = 1 - unit(tl), e = u + v - u * v;
  const float wl = (1 - u) * v / e, wu = u / e;
  for (int ch = 0; ch < lay.channels; ++ch) {
    if (lay.depth == 2) {
      const float l = get16(lay, L, ch), up = get16(lay, U, ch);
      ref_put16(lay, L, ch, tl == 0 ? l + (up - l) * u : l * wl + up * wu);
    } else {
      // HDR channels are floats stored in a byte buffer, so they are copied in and out instead of
      // being read through a cast pointer. The result is not clamped.
      float l, up;
      std::memcpy(&l, L + 4 * ch, 4);
      std::memcpy(&up, U + 4 * ch, 4);
      const float r = tl == 0 ? l + u * (up - l) : l * wl + up * wu;
      std::memcpy(L + 4 * ch, &r, 4);
    }
  }
  // Transparency is a single byte at every depth, so it is rounded to 8 bits here too; an opaque
  // lower pixel stays opaque.
  L[T] = static_cast<uint8_t>(tl == 0 ? 0 : 255 - round_int(static_cast<long double>(e) * 255));
}

// Colour channels and transparency agree: 8 bits exactly, 16 bits within 1 (the compositor mixes
// in double what the rule writes in single precision), HDR within single-precision rounding.
void expect_same_pixel(const ttestlayout& lay, const uint8_t* got, const uint8_t* want, const std::string& where) {
  EXPECT_EQ(got[lay.t], want[lay.t]) << where << ": transparency";
  for (int ch = 0; ch < lay.channels; ++ch) {
    if (lay.depth == 1) {
      EXPECT_EQ(got[ch], want[ch]) << where << ": channel " << ch;
    } else if (lay.depth == 2) {
      EXPECT_NEAR(get16(lay, got, ch), get16(lay, want, ch), 1) << where << ": channel " << ch;
    } else {
      float g, w;
      std::memcpy(&g, got + 4 * ch, 4);
      std::memcpy(&w, want + 4 * ch, 4);
      // The tolerance grows with the value: 1e-5 up to a magnitude of 1, 0.002 for a value of 200.
      EXPECT_NEAR(g, w, 1e-5f * std::max(1.0f, std::fabs(w))) << where << ": channel " << ch;
    }
  }
}

// The fixture's generator starts from a fixed seed, so a failing random span comes back on the
// next run.
class Merge : public LayerStore {};

}  // namespace

// Merges random layers over a random rectangle and compares each pixel of the lower layer with the
// reference, those that must stay unchanged included.
TEST_F(Merge, EveryLayoutFollowsTheRuleOnRandomSpans) {
  struct tcase {
    int32_t blend, transparency;
  };
  // Transparency 255 makes the upper layer contribute nothing, so there the lower layer must come
  // back unchanged.
  const tcase cases[] = {{blend_normal, 0}, {blend_normal, 90}, {blend_normal, 255}, {blend_multiply, 0},
                         {blend_multiply, 170}};
  const int32_t w = 53, h = 7;
  for (const ttestlayout& lay : test_layouts) {
    for (const tcase& c : cases) {
      const int32_t image = new_image(lay, w, h);
      // Copies of both layers from before the merge: it overwrites the lower one and removes the
      // upper one, while the reference needs both.
      tbytes lower, upper;
      random_layer(image, lay, w, h, 0, 0, &lower);
      // The upper layer passes the image on the left and ends inside it.
      const int32_t ux = -9, uy = 1, uw = 40, uh = 5;
      random_layer(image, lay, uw, uh, ux, uy, &upper);
      image_layer(image, 2)->blend_mode = c.blend;
      image_layer(image, 2)->transparency = c.transparency;
      // Both ends are inclusive. x1 runs from -5 to 14 and x2 lies 10 to 49 further right, so the
      // span may start left of the 53-pixel image or end beyond it; the rows stay within 0 .. 6.
      const int32_t x1 = static_cast<int32_t>(rng() % 20) - 5, x2 = x1 + 10 + static_cast<int32_t>(rng() % 40);
      const int32_t y1 = static_cast<int32_t>(rng() % 3), y2 = y1 + static_cast<int32_t>(rng() % 5);
      ASSERT_TRUE(mergelayer_rect(image, 2, x1, y1, x2, y2));
      const tbytes got = layer_bytes(image, 1);
      const tblendkernel kernel = blend_kernel_for(lay.model, lay.depth);
      for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
          // The expected pixel starts as the old lower pixel, so a position outside the rectangle
          // or the upper layer is checked for being left alone.
          tbytes want(lower.begin() + (int64_t{y} * w + x) * lay.bpp, lower.begin() + (int64_t{y} * w + x + 1) * lay.bpp);
          // From image to upper layer coordinates: with ux = -9, image column 0 is layer column 9.
          const int32_t lx = x - ux, ly = y - uy;
          if (x >= x1 && x <= x2 && y >= y1 && y <= y2 && lx >= 0 && lx < uw && ly >= 0 && ly < uh) {
            tbytes u(upper.begin() + (int64_t{ly} * uw + lx) * lay.bpp, upper.begin() + (int64_t{ly} * uw + lx + 1) * lay.bpp);
            // The kernel blends the upper colour in place against the still unmerged lower pixel,
            // so it must run before the reference weighs the two. Without a kernel the colour
            // stays as it is, which amounts to Normal.
            if (c.blend != blend_normal && kernel) kernel(image, u.data(), want.data(), x, y, 1, c.blend);
            reference_merge(lay, want.data(), u.data(), 255 - c.transparency);
          }
          const std::string where = std::string(lay.name) + " blend " + std::to_string(c.blend) + " t " +
                                    std::to_string(c.transparency) + " at " + std::to_string(x) + "," + std::to_string(y);
          expect_same_pixel(lay, got.data() + (int64_t{y} * w + x) * lay.bpp, want.data(), where);
          // Stops at the first wrong pixel, whose message names layout, mode and position, instead
          // of reporting hundreds more.
          if (HasFailure()) return;
        }
      }
      free_image(image);
    }
  }
}

// At 8 bits 200 * 128 / 255 = 100.4, 100 gives 50.2 and 50 gives 25.1, hence 100, 50, 25. Both
// pixels are opaque, so no mixing weight enters the numbers.
TEST_F(Merge, MultiplyIsAppliedAtEightBitsAndSixteenBitsMergeAsNormal) {
  // An opaque grey of 128 in Multiply over an opaque (200, 100, 50).
  const int32_t rgb8 = new_image(test_layouts[0], 1, 1);
  top_layer(rgb8, 1, 1);
  put_pixels(rgb8, 1, {200, 100, 50, 0});
  top_layer(rgb8, 1, 1);
  put_pixels(rgb8, 2, {128, 128, 128, 0});
  image_layer(rgb8, 2)->blend_mode = blend_multiply;
  ASSERT_TRUE(mergelayer_rect(rgb8, 2, 0, 0, 0, 0));
  EXPECT_EQ(layer_bytes(rgb8, 1), (tbytes{100, 50, 25, 0}));

  const int32_t rgb16 = new_image(test_layouts[4], 1, 1);
  top_layer(rgb16, 1, 1);
  put_pixels(rgb16, 1, {0x10, 0xC8, 0x20, 0x64, 0x30, 0x32, 0, 0});
  top_layer(rgb16, 1, 1);
  put_pixels(rgb16, 2, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0, 0});
  image_layer(rgb16, 2)->blend_mode = blend_multiply;
  ASSERT_TRUE(mergelayer_rect(rgb16, 2, 0, 0, 0, 0));
  const tbytes merged = layer_bytes(rgb16, 1);
  // Compares the three two-byte channels and the transparency; the eighth byte is left out.
  EXPECT_EQ(tbytes(merged.begin(), merged.begin() + 7), (tbytes{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0}))
      << "the upper colour as it is";
}

TEST_F(Merge, UnderASelectionOnlyTheSelectedPartMovesAndTheUpperLayerGoesWhole) {
  const int32_t image = new_image(test_layouts[0], 8, 1);
  top_layer(image, 8, 1);
  put_pixels(image, 1, tbytes(32, 0));  // opaque black (t bytes 0 too)
  top_layer(image, 8, 1);
  tbytes white(32, 255);
  for (int i = 0; i < 8; ++i) white[4 * i + 3] = 0;
  put_pixels(image, 2, white);
  timagerecord& r = image_table[image];
  r.has_selection = -1;
  r.selection_x = 2;
  r.selection_y = 0;
  r.selection_width = 4;
  r.selection_height = 1;
  // One byte per pixel of the selection's own rectangle, so mask byte 0 belongs to image column 2.
  ASSERT_TRUE(vbuffer_alloc(r.selection_mask, 4, 4));
  const uint8_t selected[4] = {255, 128, 0, 255};
  ASSERT_TRUE(vbuffer_write(selected, 4, r.selection_mask, 0));

  ASSERT_TRUE(mergelayer_rect(image, 2, 0, 0, 7, 0));
  // The upper layer leaves the stack whole, even though only columns 2 to 5 could pass anything
  // down.
  EXPECT_EQ(r.layer_count, 1);
  const tbytes got = layer_bytes(image, 1);
  // White over black shows the selection strength directly: 255, 128, 0, 255 in columns 2 to 5,
  // and black outside the selection.
  const int want_red[8] = {0, 0, 255, 128, 0, 255, 0, 0};
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(got[4 * x], want_red[x]) << "pixel " << x;
    EXPECT_EQ(got[4 * x + 3], 0) << "pixel " << x;
  }
}

TEST_F(Merge, TheUpperMaskIsNotAppliedAndTheEditTargetDoesNotMatter) {
  const ttestlayout& lay = test_layouts[0];
  const int32_t image = new_image(lay, 6, 2);
  random_layer(image, lay, 6, 2);
  tbytes upper;
  random_layer(image, lay, 6, 2, 0, 0, &upper);
  // With each upper pixel opaque, a merge that ignores the mask must give an exact copy of the
  // upper layer.
  for (size_t i = 3; i < upper.size(); i += 4) upper[i] = 0;
  put_pixels(image, 2, upper);
  put_mask(image, 2, tbytes(12, 0));  // hides everything, if it were applied
  put_mask(image, 1, tbytes(12, 77));
  image_table[image].edit_target = edit_target_mask;

  ASSERT_TRUE(mergelayer_rect(image, 2, 0, 0, 5, 1));
  EXPECT_EQ(layer_bytes(image, 1), upper) << "opaque upper pixels replace the lower ones, mask or not";
  EXPECT_EQ(mask_bytes(image, 1), tbytes(12, 77)) << "the lower layer's mask stays";
  EXPECT_EQ(image_table[image].edit_target, edit_target_mask) << "the edit target is put back";
}

TEST_F(Merge, TheUpperLayerLeavesTheStackAndTheOneBelowIsCurrent) {
  const ttestlayout& lay = test_layouts[0];
  const int32_t image = new_image(lay, 4, 4);
  for (int n = 1; n <= 4; ++n) {
    random_layer(image, lay, 4, 4);
    image_layer(image, n)->name = "L" + std::to_string(n);
  }
  // Layer 4 becomes layer 3 after the merge, so its pixels are kept to be compared under the new
  // number.
  const tbytes top = layer_bytes(image, 4);
  timagerecord& r = image_table[image];
  // Cleared so that the -1 checked below can only come from after this point.
  r.modified = 0;
  // Statics, because the hook's lambda can use them without a capture; they are reset before use.
  static int32_t baked_image, baked_layer;
  static bool baked_undo;
  baked_image = baked_layer = 0;
  render_liveeffect_hook = [](int32_t i, int32_t l, bool undo) {
    baked_image = i;
    baked_layer = l;
    baked_undo = undo;
  };
  ASSERT_TRUE(mergelayer_rect(image, 3, 0, 0, 3, 3));
  render_liveeffect_hook = nullptr;
  EXPECT_EQ(baked_image, image);
  EXPECT_EQ(baked_layer, 3) << "the upper layer's effects are baked in first";
  EXPECT_FALSE(baked_undo);
  EXPECT_EQ(layer_names(image), (std::vector<std::string>{"L1", "L2", "L4"}));
  EXPECT_EQ(r.current_layer, 2);
  EXPECT_EQ(layer_bytes(image, 3), top) << "the layer above moved down whole";
  EXPECT_EQ(r.modified, -1);
  EXPECT_EQ(layers_changed, -1);
}

TEST_F(Merge, RefusesWithoutALayerBelowOrWithoutPixelsBelow) {
  const ttestlayout& lay = test_layouts[0];
  const int32_t image = new_image(lay, 4, 4);
  random_layer(image, lay, 4, 4);
  image_table[image].current_layer = 1;
  add_layer(image, -1, -1, 255, 255, 255, 255);  // a layer without pixels, as layer 2
  random_layer(image, lay, 4, 4);
  const tbytes lower = layer_bytes(image, 1);
  // Layer 1 has nothing below it, and 4 and 0 are not layers of this three-layer image.
  EXPECT_FALSE(mergelayer_rect(image, 1, 0, 0, 3, 3));
  EXPECT_FALSE(mergelayer_rect(image, 4, 0, 0, 3, 3));
  EXPECT_FALSE(mergelayer_rect(image, 0, 0, 0, 3, 3));
  EXPECT_FALSE(mergelayer_rect(image, 3, 0, 0, 3, 3)) << "layer 2 has no pixels to take layer 3";
  EXPECT_FALSE(mergelayer_rect(image + 1, 2, 0, 0, 3, 3));
  EXPECT_EQ(image_table[image].layer_count, 3);
  // Comes after the refusals because it succeeds and takes layer 2 out of the stack they rely on.
  ASSERT_TRUE(mergelayer_rect(image, 2, 0, 0, 3, 3)) << "a layer without pixels merges as nothing";
  EXPECT_EQ(layer_bytes(image, 1), lower);
}

TEST_F(Merge, ARectangleFarBeyondTheLayersTouchesOnlyTheLowerBlock) {
  const ttestlayout& lay = test_layouts[2];  // 8-byte pixels
  const int32_t image = new_image(lay, 10, 10);
  tbytes lower;
  random_layer(image, lay, 4, 3, 5, 6, &lower);
  tbytes opaque(size_t(20) * 20 * lay.bpp, 0);
  for (size_t i = 0; i < opaque.size(); ++i) opaque[i] = static_cast<uint8_t>(i % lay.bpp == size_t(lay.t) ? 0 : 9);
  // Covers image columns and rows -5 to 14, and so the whole lower block at columns 5 to 8 and
  // rows 6 to 8.
  top_layer(image, 20, 20, -5, -5);
  put_pixels(image, 2, opaque);
  ASSERT_TRUE(mergelayer_rect(image, 2, -100000, -100000, 100000, 100000));
  const tlayerrecord* l = image_layer(image, 1);
  EXPECT_EQ(l->x, 5);
  EXPECT_EQ(l->width, 4);
  const tbytes got = layer_bytes(image, 1);
  // An equal size shows that the lower block was not grown to the rectangle or to the upper layer.
  ASSERT_EQ(got.size(), lower.size());
  for (size_t i = 0; i < got.size(); ++i)
    if (i % lay.bpp < size_t(lay.channels)) {
      ASSERT_EQ(got[i], 9) << "byte " << i;
    }
}

TEST_F(Merge, AMergedPairCompositesAsTheTwoLayersDid) {
  // Every layout with an opaque Normal base; the 8-bit and HDR layouts in every built-in mode.
  std::vector<int32_t> modes;
  for (int32_t code = 1; code < blend_builtin_slots; ++code)
    if (code != 2 && code != 12 && code != 19 && code != 28) modes.push_back(code);
  for (const ttestlayout& lay : test_layouts) {
    for (int32_t mode : lay.depth == 2 ? std::vector<int32_t>{blend_normal, blend_multiply} : modes) {
      const int32_t image = new_image(lay, 37, 3);
      random_layer(image, lay, 37, 3);
      // Covers columns 4 to 33 and rows 1 to 2, so row 0 and both side margins test pixels that
      // only the lower layer reaches.
      random_layer(image, lay, 30, 2, 4, 1);
      image_layer(image, 2)->blend_mode = mode;
      image_layer(image, 2)->transparency = 77;
      const tbytes before = rendered(image);
      // The rectangle is the whole image: the upper layer goes entirely, so any part of it left
      // out would be missing from the second composite.
      ASSERT_TRUE(mergelayer_rect(image, 2, 0, 0, 36, 2));
      const tbytes after = rendered(image);
      ASSERT_EQ(before.size(), after.size());
      for (size_t p = 0; p < before.size(); p += lay.bpp) {
        const std::string where = std::string(lay.name) + " mode " + std::to_string(mode) + " pixel " + std::to_string(p / lay.bpp);
        // One step of difference is allowed, since the merged layer's values have been rounded
        // once more before the second render.
        EXPECT_NEAR(after[p + lay.t], before[p + lay.t], 1) << where;
        for (int ch = 0; ch < lay.channels; ++ch) {
          if (lay.depth == 1) {
            // Read through the accessor rather than as raw bytes: for a signed Lab channel the
            // bytes 255 and 0 are the neighbours -1 and 0, not 255 apart.
            EXPECT_NEAR(get8(lay, &after[p], ch), get8(lay, &before[p], ch), 1) << where;
          } else if (lay.depth == 2) {
            EXPECT_NEAR(get16(lay, &after[p], ch), get16(lay, &before[p], ch), 1) << where;
          } else {
            float a, b;
            std::memcpy(&a, &after[p + 4 * ch], 4);
            std::memcpy(&b, &before[p + 4 * ch], 4);
            EXPECT_NEAR(a, b, 1e-5f * std::max(1.0f, std::fabs(b))) << where;
          }
        }
        if (HasFailure()) return;
      }
      free_image(image);
    }
  }
}
