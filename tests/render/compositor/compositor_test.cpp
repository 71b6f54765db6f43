// The layer compositor: whole images of every layout with several blend modes, masks, offsets,
// hidden layers and layer sets against the per-pixel reference (native and display composites,
// histograms, thumbnails); and the compositor's worked examples.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "image/records/blend_codes.h"
#include "render/compositor/compositor.h"
#include "render/compositor/render_road.h"
#include "render/kernels/blend_kernels.h"
#include "render/kernels/compose_reference.h"
#include "render/kernels/display_rows.h"
#include "support/render_fixture.h"

namespace {

using tbytes = std::vector<uint8_t>;
using tkernel = void (*)(int32_t, uint8_t*, const uint8_t*, int32_t, int32_t, int32_t, int32_t);

// Picks the kernel that reference_pixel runs for a blend mode other than 1. A null result means
// the layout has no blend formulas, so the caller lays the layer as Normal.
tkernel kernel_of(const ttestlayout& lay) {
  // Depth counts bytes per channel (1, 2 or 4). This test comes first because the 16-bit layouts
  // share their models with the 8-bit ones and would otherwise be handed an 8-bit kernel.
  if (lay.depth == 2) return nullptr;
  switch (lay.model) {
    case color_model_rgb: return blendrow_rgb8;
    case color_model_lab: return blendrow_lab8;
    case color_model_cmyk: return blendrow_cmyk8;
    case color_model_gray: return blendrow_gray8;
    default: return blendrow_hdr;
  }
}

// The checkerboard pair of a layout as the rules describe it (16-bit Lab: the 8-bit Lab rows x 257).
struct tchecker {
  // Owns the bytes of the two pattern rows, each 32 pixels long in the layout's own pixel format.
  tbytes rows[2];
  // Points into rows, in the form ref_display takes. Returning the struct by value keeps these
  // valid, since a moved vector keeps its buffer; a copy of a tchecker would still point at the
  // rows of the original.
  const uint8_t* ptr[2];
};
tchecker checker_of(const ttestlayout& lay) {
  // Indexed by position in test_layouts, so the two orders must agree. The -1 marks 16-bit Lab,
  // which has no table of its own and is built below.
  const int formats[9] = {checker_rgb8, checker_lab8, checker_cmyk8, checker_gray8, checker_rgb16,
                          -1,           checker_cmyk16, checker_gray16, checker_hdr};
  // The index comes from the address of lay, so the argument must be a reference to an element of
  // test_layouts; a local copy of a layout would give a meaningless index.
  const int index = static_cast<int>(&lay - test_layouts);
  tchecker c;
  for (int r = 0; r < 2; ++r) {
    if (formats[index] >= 0) {
      const uint8_t* row = background_rows[formats[index]][r];
      c.rows[r].assign(row, row + 32 * lay.bpp);
    } else {
      // 32 pixels of 8 bytes. Only the first 6 bytes of each are filled below, so the transparency
      // and the byte after it stay 0.
      c.rows[r].assign(32 * 8, 0);
      for (int i = 0; i < 32; ++i) {
        const uint8_t* s = background_rows[checker_lab8][r] + 4 * i;
        // The first channel is unsigned: 192 becomes 49344, whose 16 bits are kept in the signed
        // type. The other two are signed bytes and must be widened as such: a byte of 255 means -1
        // and becomes -257.
        const int16_t v[3] = {static_cast<int16_t>(s[0] * 257), static_cast<int16_t>(static_cast<int8_t>(s[1]) * 257),
                              static_cast<int16_t>(static_cast<int8_t>(s[2]) * 257)};
        std::memcpy(c.rows[r].data() + 8 * i, v, 6);
      }
    }
    c.ptr[r] = c.rows[r].data();
  }
  return c;
}

// A layer as the test keeps it, to composite by hand.
struct tlayerdata {
  // Position of the layer's top left corner in image coordinates, which may be negative, and its
  // size in pixels.
  int32_t x, y, width, height;
  // Rows are packed without padding, so pixel (lx, ly) is number ly * width + lx. An empty mask
  // means that the layer has none.
  tbytes pixels, mask;
};

// Keeps a plain copy of each layer made through layer_with, so that reference_pixel can work out a
// composite without reading the program's buffers. Blend mode, transparency and visibility are
// read from the live layer records instead, so a test may change those after the layer is made.
class Compositor : public RenderTest {
 protected:
  // A fixed seed in a fixture that is built anew for each test: a failure comes back with the same
  // pixels. Adding or reordering random draws inside a test changes all the later ones.
  std::mt19937 rng{77};
  // Must stay in step with the image's own layer numbers. Clear it before building another image
  // whose layers are looked up here, and use layer_with for each layer of an image that
  // reference_pixel is asked about.
  std::vector<tlayerdata> layers;  // index l - 1

  // Adds a layer on top with random pixels, optionally a random mask, then sets blend mode and
  // transparency directly in its record. Transparency runs from 0 (opaque) to 255 (invisible), and
  // blend 1 is Normal. Nothing is rendered until the test invalidates the image.
  int32_t layer_with(int32_t image, const ttestlayout& lay, int32_t w, int32_t h, int32_t x, int32_t y,
                     int32_t blend = 1, int32_t transparency = 0, bool mask = false) {
    const int32_t l = top_layer(image, w, h, x, y);
    tlayerdata d{x, y, w, h, random_pixels(lay, int64_t{w} * h, rng), {}};
    put_pixels(image, l, d.pixels);
    if (mask) {
      d.mask.resize(static_cast<size_t>(w) * h);
      // A third of the mask values are forced to 255, so that the fully shown case turns up often
      // beside the partial ones.
      for (auto& m : d.mask) m = static_cast<uint8_t>(rng() % 3 == 0 ? 255 : rng());
      put_mask(image, l, d.mask);
    }
    tlayerrecord* r = image_layer(image, l);
    r->blend_mode = blend;
    r->transparency = transparency;
    layers.push_back(d);
    return l;
  }

  // The composite pixel at (x, y) by the rules.
  tbytes reference_pixel(int32_t image, const ttestlayout& lay, int32_t x, int32_t y) {
    // Starts as the empty backdrop: every byte 255, which is white at full transparency. Layers
    // are then applied from the bottom up.
    tbytes comp(lay.bpp, 255);
    const timagerecord& r = image_table[image];
    for (int32_t l = 1; l <= r.layer_count; ++l) {
      const tlayerrecord& rec = r.layers[l - 1];
      const tlayerdata& d = layers[static_cast<size_t>(l - 1)];
      // Hidden layers and layer sets add nothing themselves. When it is layer 1 that is passed
      // over, layer 2 is laid on the empty backdrop and does not take the copy shortcut below,
      // which belongs to layer 1.
      if (rec.visible == 0 || rec.kind == layer_kind_set) {
        if (l == 1) comp.assign(lay.bpp, 255);
        continue;
      }
      // Outside the layer's rectangle the pixel counts as fully transparent and the mask as 255,
      // so the position test below only has to fill in the inside.
      tbytes p(lay.bpp, 255);
      uint8_t m = 255;
      const int32_t lx = x - d.x, ly = y - d.y;
      if (lx >= 0 && ly >= 0 && lx < d.width && ly < d.height) {
        const int64_t at = int64_t{ly} * d.width + lx;
        std::memcpy(p.data(), d.pixels.data() + at * lay.bpp, lay.bpp);
        if (!d.mask.empty()) m = d.mask[static_cast<size_t>(at)];
      }
      const bool use_mask = rec.has_mask && rec.mask_enabled;
      // A plain bottom layer is copied byte for byte, not laid. The difference shows at
      // transparency 255: the copy keeps the colour stored under the transparent pixel, while
      // laying would leave the backdrop's 255s, and the native comparison looks at those bytes
      // too.
      if (l == 1 && rec.blend_mode == 1 && rec.transparency == 0 && !use_mask) {
        comp = p;
        continue;
      }
      // The kernel rewrites the colours in p from p and the composite below, for a run of one
      // pixel. The real x and y are passed because a mode such as Chessboard depends on the
      // position. Laying the result is a separate step, shared with Normal.
      if (rec.blend_mode != 1 && kernel_of(lay)) kernel_of(lay)(image, p.data(), comp.data(), x, y, 1, rec.blend_mode);
      // A fully transparent layer pixel leaves the composite untouched. Otherwise the pixel's own
      // transparency, the mask value and the layer's transparency are merged into one before the
      // pixel is laid.
      const int t = p[lay.t];
      if (t != 255) ref_lay(lay, comp.data(), p.data(), ref_effective(t, m, rec.transparency, use_mask));
    }
    return comp;
  }
};

// Every layout: an opaque Normal base, an offset translucent layer, Multiply, a masked Screen layer,
// a hidden layer, a layer set, and Difference at a layer transparency.
TEST_F(Compositor, EveryLayoutMatchesTheReference) {
  for (const ttestlayout& lay : test_layouts) {
    layers.clear();
    // Odd sizes on purpose useful here: 67 is two 32-pixel pattern widths plus 3, so each row ends
    // in a partial pattern.
    const int32_t W = 67, H = 41;
    const int32_t image = new_image(lay, W, H);
    layer_with(image, lay, W, H, 0, 0);
    // Reaches over the left edge: it covers x 0 to 34 and y 7 to 36 of the image, so its first
    // five columns must be clipped.
    layer_with(image, lay, 40, 30, -5, 7, 1, 100);
    layer_with(image, lay, W, H, 0, 0, blend_multiply);
    layer_with(image, lay, 50, 20, 10, 15, blend_screen, 0, true);
    layer_with(image, lay, W, H, 0, 0);
    // The layer's pixels are real and at layer transparency 0, so a compositor that failed to skip
    // it would change the result. The set below is made in the same way.
    image_layer(image, 5)->visible = 0;
    layer_with(image, lay, W, H, 0, 0);
    image_layer(image, 6)->kind = layer_kind_set;
    layer_with(image, lay, W, H, 0, 0, blend_difference, 60);
    // Chessboard on an offset layer checks that the kernel is given image coordinates for its
    // pattern, as the reference gives it.
    layer_with(image, lay, 20, 20, 30, 5, blend_chessboard);
    const timagerecord& r = image_table[image];
    image_table[image].channel_shown[1] = 0;  // the second channel is hidden from the display

    // All record changes above are made without telling the compositor, so the whole image is
    // invalidated after the last of them and before the wait.
    invalidate_image(image);
    waitwhilerender(image);
    ASSERT_EQ(render_state[image].done, -1) << lay.name;
    EXPECT_EQ(render_state[image].composite_ready, -1);

    const tbytes native = whole_plane(r.native_composite), display = whole_plane(r.display_composite);
    const tchecker checker = checker_of(lay);
    // Mirrors the channel_shown change above. It goes to the display reference alone; the native
    // composite and the histograms are still expected to hold the hidden channel.
    const bool hidden[4] = {false, true, false, false};
    const thdrtone tone = hdr_tone_of(r);
    // Each channel has a stride of 257 counters. The values computed below stop at 255, so the
    // last counter of each stride stays 0 and must be 0 in the real histogram as well.
    std::vector<int32_t> counts(static_cast<size_t>(lay.channels) * 257, 0);
    bool transparent = false;
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x) {
        const tbytes want = reference_pixel(image, lay, x, y);
        const uint8_t* got = native.data() + (int64_t{y} * W + x) * lay.bpp;
        // The byte after a 16-bit or HDR transparency is the composite's own and not compared.
        const int compared = lay.depth == 1 ? lay.bpp : lay.t + 1;
        ASSERT_EQ(tbytes(got, got + compared), tbytes(want.begin(), want.begin() + compared))
            << lay.name << " native at " << x << "," << y;
        uint8_t bgr[3];
        // The display is derived from the reference pixel, not from the rendered one, so the two
        // composites are checked independently. The result is in blue, green, red order for RGB,
        // and the fourth display byte is left out of the comparison.
        ref_display(lay, want.data(), x, y, checker.ptr, hidden, tone.scale, tone.gamma, bgr);
        const uint8_t* d = display.data() + (int64_t{y} * W + x) * 4;
        ASSERT_EQ(tbytes(d, d + 3), tbytes(bgr, bgr + 3)) << lay.name << " display at " << x << "," << y;
        transparent = transparent || want[lay.t] != 0;
        for (int ch = 0; ch < lay.channels; ++ch) {
          int v = want[ch];
          // A 16-bit channel is counted by its high byte, which is the second one in memory.
          if (lay.depth == 2) v = want[2 * ch + 1];
          if (lay.depth == 4) {
            float f;
            std::memcpy(&f, want.data() + 4 * ch, 4);
            // NaN is caught first because clamp would let it through, and the clamp comes before
            // the conversion because casting an out-of-range float to int is undefined. For
            // example 0.5 gives 127.5, which rounds to the even 128, and 1.5 ends at 255.
            v = std::isnan(f) ? 0 : static_cast<int>(std::clamp(std::nearbyint(f * 255.0f), 0.0f, 255.0f));
          }
          ++counts[static_cast<size_t>(257 * ch + v)];
        }
      }
    ASSERT_NE(r.histograms, nullptr);
    EXPECT_EQ(r.histograms->valid, -1);
    EXPECT_EQ(std::vector<int32_t>(r.histograms->counts, r.histograms->counts + counts.size()), counts) << lay.name;
    // Bit 0 of the flags records whether any composite pixel has a transparency other than 0.
    EXPECT_EQ((r.flags & 1) != 0, transparent) << lay.name;

    // Thumbnails: the sampled layer pixels, taken before blending; the mask thumbnail's first bytes.
    int32_t tw, th;
    float step;
    thumbnail_size(W, H, tw, th, step);
    for (int32_t l = 1; l <= r.layer_count; ++l) {
      const tlayerrecord& rec = r.layers[l - 1];
      ASSERT_NE(rec.thumbnail, nullptr);
      ASSERT_EQ(rec.thumbnail->width, tw);
      ASSERT_EQ(rec.thumbnail->height, th);
      // Skipped layers still have a thumbnail block of the right size, checked above, but its
      // contents are not compared.
      if (rec.visible == 0 || rec.kind == layer_kind_set) continue;
      const tlayerdata& d = layers[static_cast<size_t>(l - 1)];
      // The cells follow an 8-byte header and use the layout's own pixel format.
      const uint8_t* samples = reinterpret_cast<const uint8_t*>(rec.thumbnail) + 8;
      // The sampling position grows by repeated float addition. Computing i * step instead could
      // round differently at a half and pick a neighbouring row.
      float ay = 0;
      for (int32_t i = 0; i < th; ++i, ay += step) {
        float ax = 0;
        for (int32_t j = 0; j < tw; ++j, ax += step) {
          // Rounding can reach H, one past the last row, hence the limit.
          const int32_t sy = std::min(static_cast<int32_t>(std::nearbyint(ay)), H - 1);
          const int32_t sx = std::min(static_cast<int32_t>(std::nearbyint(ax)), W - 1);
          tbytes want(lay.bpp, 255);
          const int32_t lx = sx - d.x, ly = sy - d.y;
          uint8_t m = 255;
          if (lx >= 0 && ly >= 0 && lx < d.width && ly < d.height) {
            const int64_t at = int64_t{ly} * d.width + lx;
            std::memcpy(want.data(), d.pixels.data() + at * lay.bpp, lay.bpp);
            if (!d.mask.empty()) m = d.mask[static_cast<size_t>(at)];
          }
          const uint8_t* cell = samples + (int64_t{i} * tw + j) * lay.bpp;
          // All bytes of the pixel are compared, unlike in the native check, because a thumbnail
          // cell is a straight copy of the layer pixel or all 255 outside the layer.
          ASSERT_EQ(tbytes(cell, cell + lay.bpp), want) << lay.name << " layer " << l << " cell " << i << "," << j;
          if (rec.mask_thumbnail) {
            // A mask cell is as wide as a pixel cell: the mask value sits in its first byte and
            // the rest are 255.
            const uint8_t* mcell = reinterpret_cast<const uint8_t*>(rec.mask_thumbnail) + 8 + (int64_t{i} * tw + j) * lay.bpp;
            ASSERT_EQ(mcell[0], m);
            for (int b = 1; b < lay.bpp; ++b) ASSERT_EQ(mcell[b], 255);
          }
        }
      }
    }
  }
}

// Rows wider than a display page (512 pixels) are prepared and converted a page piece at a time: the
// checkerboard keeps its phase from piece to piece, the histogram takes every pixel once, and a run
// of opaque 16-bit RGB pixels goes to the display whole up to whichever pixel breaks it (at the start
// or end of a piece, of a vector step or inside one), with and without a hidden channel; and again
// for a band that starts inside a page, whose first piece is a short one.
TEST_F(Compositor, RowsAcrossDisplayPagesMatchTheReference) {
  // 1100 pixels make three pieces: 0 to 511, 512 to 1023 and a short one from 1024 to 1099.
  constexpr int32_t W = 1100, H = 4;
  const int32_t breaks[] = {0, 15, 16, 511, 512, 513, 700, 1023, 1024, 1099};
  for (const ttestlayout& lay : test_layouts)
    for (const bool hide : {false, true}) {
      SCOPED_TRACE(std::string(lay.name) + (hide ? ", second channel hidden" : ""));
      layers.clear();
      const int32_t image = new_image(lay, W, H);
      const int32_t l = layer_with(image, lay, W, H, 0, 0);
      // Row 0 as random_pixels makes it (transparency anywhere); row 1 opaque up to one pixel in
      // the second piece; row 2 opaque but at the breaks; row 3 opaque.
      tbytes& pixels = layers[0].pixels;
      // Refers to the transparency byte of a pixel in the kept copy. The references stay good as
      // long as nothing is added to layers.
      const auto t_of = [&](int32_t x, int32_t y) -> uint8_t& { return pixels[(size_t(y) * W + size_t(x)) * lay.bpp + lay.t]; };
      for (int32_t y = 1; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) t_of(x, y) = 0;
      t_of(600, 1) = 128;
      // Odd positions become fully transparent, even ones partly: 16 gives 17, 512 gives 113, 1024
      // gives 25. The 1 added keeps an even position from becoming 0, which would be opaque and
      // break no run.
      for (int32_t x : breaks) t_of(x, 2) = uint8_t(x % 2 ? 255 : 1 + x % 200);
      // The transparencies were edited in the kept copy after layer_with had stored the pixels, so
      // the image needs them written again.
      put_pixels(image, l, pixels);
      if (hide) image_table[image].channel_shown[1] = 0;
      invalidate_image(image);
      waitwhilerender(image);
      ASSERT_EQ(render_state[image].done, -1);

      const timagerecord& r = image_table[image];
      const tbytes display = whole_plane(r.display_composite);
      const tchecker checker = checker_of(lay);
      const bool hidden[4] = {false, hide, false, false};
      const thdrtone tone = hdr_tone_of(r);
      std::vector<int32_t> counts(static_cast<size_t>(lay.channels) * 257, 0);
      tbytes want(size_t(W) * H * 3);
      for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
          const uint8_t* p = pixels.data() + (int64_t{y} * W + x) * lay.bpp;
          uint8_t* bgr = want.data() + (int64_t{y} * W + x) * 3;
          // With a single plain bottom layer the composite equals the layer's pixels, so they go
          // straight into the display reference and reference_pixel is not needed.
          ref_display(lay, p, x, y, checker.ptr, hidden, tone.scale, tone.gamma, bgr);
          const uint8_t* d = display.data() + (int64_t{y} * W + x) * 4;
          ASSERT_EQ(tbytes(d, d + 3), tbytes(bgr, bgr + 3)) << "display at " << x << "," << y;
          for (int ch = 0; ch < lay.channels; ++ch) {
            int v = lay.depth == 2 ? p[2 * ch + 1] : p[ch];
            if (lay.depth == 4) {
              float f;
              std::memcpy(&f, p + 4 * ch, 4);
              v = std::isnan(f) ? 0 : static_cast<int>(std::clamp(std::nearbyint(f * 255.0f), 0.0f, 255.0f));
            }
            ++counts[static_cast<size_t>(257 * ch + v)];
          }
        }
      ASSERT_NE(r.histograms, nullptr);
      EXPECT_EQ(r.histograms->valid, -1);
      EXPECT_EQ(std::vector<int32_t>(r.histograms->counts, r.histograms->counts + counts.size()), counts);
      EXPECT_NE(r.flags & 1, 0);

      // Blanks the display composite behind the compositor's back, so that the second render shows
      // exactly which pixels it writes.
      const tbytes zero(size_t(W) * 4, 0);
      for (int32_t y = 0; y < H; ++y) ASSERT_TRUE(vbuffer_write_row(0, y, W * 4 - 1, r.display_composite, zero.data()));
      // Both ends are inclusive. The band's pieces are 37 to 511 (475 pixels), 512 to 1023, and
      // 1024 to 1060 (37 pixels).
      constexpr int32_t x1 = 37, x2 = 1060;
      invalidate_image_rect(image, x1, 0, x2, H - 1, H);
      waitwhilerender(image);
      const tbytes band = whole_plane(r.display_composite);
      for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
          const uint8_t* d = band.data() + (int64_t{y} * W + x) * 4;
          const uint8_t* bgr = want.data() + (int64_t{y} * W + x) * 3;
          // Inside the band the pixels must equal those of the full render; outside it they must
          // still be the zeros written above.
          ASSERT_EQ(tbytes(d, d + 3), x1 <= x && x <= x2 ? tbytes(bgr, bgr + 3) : tbytes(3, 0))
              << "band display at " << x << "," << y;
        }
      free_image(image);
    }
}

// With nothing to blend, the native composite must be the layer's bytes unchanged, and the display
// the same colours in reversed order with a fourth byte of 0. The transparency flag must be clear.
TEST_F(Compositor, OnlyLayerOpaqueNormalIsShownExactly) {
  const ttestlayout& lay = test_layouts[0];
  const int32_t image = new_image(lay, 20, 10);
  const int32_t l = layer_with(image, lay, 20, 10, 0, 0);
  tbytes pixels = layers[0].pixels;
  // Clears the random transparencies, since a single one other than 0 would bring the checkerboard
  // into the display.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
  put_pixels(image, l, pixels);
  invalidate_image(image);
  waitwhilerender(image);
  EXPECT_EQ(whole_plane(image_table[image].native_composite), pixels);
  const tbytes display = whole_plane(image_table[image].display_composite);
  for (size_t p = 0; p < 200; ++p)
    ASSERT_EQ(tbytes(display.begin() + 4 * p, display.begin() + 4 * p + 4),
              (tbytes{pixels[4 * p + 2], pixels[4 * p + 1], pixels[4 * p], 0}));
  EXPECT_EQ(image_table[image].flags & 1, 0);
}

TEST_F(Compositor, HiddenFirstLayerLeavesTheSecondHalfOverTheCheckerboard) {
  const ttestlayout& lay = test_layouts[0];
  const int32_t image = new_image(lay, 16, 16);
  layer_with(image, lay, 16, 16, 0, 0);
  image_layer(image, 1)->visible = 0;
  const int32_t l2 = layer_with(image, lay, 16, 16, 0, 0, 1, 128);
  // Replaces the random pixels in the image; the copy in layers is stale from here on, which is
  // harmless because this test states its expected values itself.
  put_pixels(image, l2, tbytes(16 * 16 * 4, 0));  // opaque black
  invalidate_image(image);
  waitwhilerender(image);
  // The last two arguments are the first and last byte, both inclusive: 0 to 63 is the whole row
  // of 16 four-byte pixels.
  const tbytes native = plane_row(image_table[image].native_composite, 9, 0, 63);
  // Laid on the empty backdrop, the layer brings its own black with the layer's transparency of
  // 128; none of the backdrop's white is mixed in.
  EXPECT_EQ(tbytes(native.begin(), native.begin() + 4), (tbytes{0, 0, 0, 128}));
  const tbytes display = plane_row(image_table[image].display_composite, 9, 0, 63);
  // Row 9 lies over pattern row B: dark grey (128) for x 0..7, light grey (192) for 8..15.
  const int dark = 128 + ref_alpha(128, -128), light = 192 + ref_alpha(128, -192);
  EXPECT_EQ(tbytes(display.begin(), display.begin() + 4), (tbytes{uint8_t(dark), uint8_t(dark), uint8_t(dark), 0}));
  // Byte 32 is pixel 8, the first one of the next checkerboard square.
  EXPECT_EQ(tbytes(display.begin() + 32, display.begin() + 36), (tbytes{uint8_t(light), uint8_t(light), uint8_t(light), 0}));
  EXPECT_EQ(image_table[image].flags & 1, 1);
}

TEST_F(Compositor, HiddenChannelIsBlankedOnTheDisplayOnly) {
  const ttestlayout& lay = test_layouts[0];
  const int32_t image = new_image(lay, 4, 1);
  const int32_t l = top_layer(image, 4, 1);
  put_pixels(image, l, tbytes{10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 1, 2, 3, 0});
  image_table[image].channel_shown[1] = 0;
  invalidate_image(image);
  waitwhilerender(image);
  // The first pixel 10, 20, 30 appears as 30, 0, 10: order reversed, hidden green replaced by 0.
  // The native row keeps the 20.
  EXPECT_EQ(plane_row(image_table[image].display_composite, 0, 0, 7), (tbytes{30, 0, 10, 0, 60, 0, 40, 0}));
  EXPECT_EQ(plane_row(image_table[image].native_composite, 0, 0, 7), (tbytes{10, 20, 30, 0, 40, 50, 60, 0}));
}

// Renders the same two layers first with Multiply and then with mode 1 and expects identical
// bytes. kernel_of relies on the same rule when it returns null for 16-bit layouts.
TEST_F(Compositor, SixteenBitBlendModesCompositeAsNormal) {
  const ttestlayout& lay = test_layouts[4];
  const int32_t image = new_image(lay, 8, 2);
  layer_with(image, lay, 8, 2, 0, 0);
  layer_with(image, lay, 8, 2, 0, 0, blend_multiply, 30);
  invalidate_image(image);
  waitwhilerender(image);
  const tbytes multiplied = whole_plane(image_table[image].native_composite);
  image_layer(image, 2)->blend_mode = 1;
  invalidate_image(image);
  waitwhilerender(image);
  EXPECT_EQ(whole_plane(image_table[image].native_composite), multiplied);
}

TEST_F(Compositor, ThumbnailSizes) {
  // The numbers fit a box of 96 by 60 with one step for both directions. 4000 x 100 has a step of
  // 4000 / 96, about 41.7, and 100 / 41.7 is 2.4, hence 2 rows. A small image is enlarged, and a
  // very narrow one can end with a width of 0, so loops over cells must accept having no columns.
  const struct {
    int32_t w, h, tw, th;
  } cases[] = {{4000, 100, 96, 2}, {100, 4000, 2, 60}, {30, 30, 60, 60}, {600, 600, 60, 60}, {1, 16000, 0, 60}};
  for (const auto& c : cases) {
    int32_t tw, th;
    float step;
    thumbnail_size(c.w, c.h, tw, th, step);
    EXPECT_EQ(tw, c.tw) << c.w << "x" << c.h;
    EXPECT_EQ(th, c.th) << c.w << "x" << c.h;
  }
}

// A 30 x 30 image has a cell step of 0.5: each pixel fills about four cells, and the last cells,
// whose positions round up to 30, take the last pixel.
TEST_F(Compositor, SmallImageThumbnailRepeatsPixels) {
  const ttestlayout& lay = test_layouts[3];
  const int32_t image = new_image(lay, 30, 30);
  // Two bytes per pixel: the first holds the column plus 100 and the second, the transparency,
  // holds the row. Each cell therefore tells which source pixel it was taken from.
  tbytes pixels(30 * 30 * 2);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) pixels[(y * 30 + x) * 2] = static_cast<uint8_t>(x + 100), pixels[(y * 30 + x) * 2 + 1] = static_cast<uint8_t>(y);
  put_pixels(image, top_layer(image, 30, 30), pixels);
  invalidate_image(image);
  waitwhilerender(image);
  const tthumbnailblock* t = image_layer(image, 1)->thumbnail;
  ASSERT_EQ(t->width, 60);
  const uint8_t* cells = reinterpret_cast<const uint8_t*>(t) + 8;
  const int want_x[] = {0, 0, 1, 2, 2, 2, 3};  // round(0, 0.5, 1, 1.5, 2, 2.5, 3), halves to even
  for (int j = 0; j < 7; ++j) EXPECT_EQ(cells[2 * j], 100 + want_x[j]) << j;
  // Cell 59 lies at 29.5, which rounds to the even 30 and is held back to pixel 29. The line after
  // checks the same for the last row.
  EXPECT_EQ(cells[2 * 59], 100 + 29);
  EXPECT_EQ(cells[(59 * 60 + 59) * 2 + 1], 29);
}

// A band of one row in the middle updates only what lies on that row.
TEST_F(Compositor, OneRowBandChangesOnlyItsRow) {
  const ttestlayout& lay = test_layouts[0];
  const int32_t image = new_image(lay, 120, 120);
  const int32_t l = layer_with(image, lay, 120, 120, 0, 0);
  invalidate_image(image);
  waitwhilerender(image);
  const timagerecord& r = image_table[image];
  const tbytes native = whole_plane(r.native_composite), display = whole_plane(r.display_composite);
  // A copy of the 8-byte header and the 60 x 60 cells, taken now because the next render changes
  // the block.
  const tbytes thumb(reinterpret_cast<const uint8_t*>(r.layers[0].thumbnail),
                     reinterpret_cast<const uint8_t*>(r.layers[0].thumbnail) + 8 + 60 * 60 * 4);
  // The whole layer changes but just row 60 is invalidated, so any other row that turns black was
  // rendered without being asked for.
  put_pixels(image, l, tbytes(120 * 120 * 4, 0));  // everything black now
  invalidate_image_rect(image, 0, 60, 119, 60, 256);
  ASSERT_EQ(render_band_valid, -1);
  // One call is enough to finish a band of one row, so there is no wait here.
  render_image(image);
  EXPECT_EQ(render_state[image].done, -1);
  // A partial band leaves the histograms marked as not valid, as they no longer describe the whole
  // picture.
  EXPECT_EQ(r.histograms->valid, 0);
  const tbytes native2 = whole_plane(r.native_composite), display2 = whole_plane(r.display_composite);
  for (int y = 0; y < 120; ++y) {
    const auto row = [&](const tbytes& b, int bytes) { return tbytes(b.begin() + y * 120 * bytes, b.begin() + (y + 1) * 120 * bytes); };
    if (y == 60) {
      EXPECT_EQ(row(native2, 4), tbytes(480, 0));
    } else {
      ASSERT_EQ(row(native2, 4), row(native, 4)) << y;
      ASSERT_EQ(row(display2, 4), row(display, 4)) << y;
    }
  }
  // Thumbnail row 30 samples image row 60 (step 2): only it turned black.
  const uint8_t* cells = reinterpret_cast<const uint8_t*>(r.layers[0].thumbnail) + 8;
  for (int i = 0; i < 60; ++i)
    for (int j = 0; j < 60; ++j) {
      // Four bytes per cell. The saved copy includes the header, hence the extra 8 when the
      // unchanged cells are compared with it.
      const uint8_t* c = cells + (i * 60 + j) * 4;
      if (i == 30) ASSERT_EQ(tbytes(c, c + 4), tbytes(4, 0));
      else ASSERT_EQ(tbytes(c, c + 4), tbytes(thumb.begin() + 8 + (i * 60 + j) * 4, thumb.begin() + 8 + (i * 60 + j) * 4 + 4));
    }
}

// Counters for the two hooks below, kept outside the test because the hooks are plain functions
// with no place for context. The test resets them before use.
int redraw_notes = 0, layer_notes = 0;
bool note_bubble(int32_t) {
  ++redraw_notes;
  return true;
}
void note_layers() { ++layer_notes; }

// First renders a small band with render_full at 0 and expects neither hook to be called although
// the band is completed. Then a whole-image invalidation and one render must call each hook once;
// the test does not set render_full again itself in between.
TEST_F(Compositor, WithoutWholeRendersNothingIsRedrawnButTheBandEnds) {
  const ttestlayout& lay = test_layouts[0];
  const int32_t image = new_image(lay, 10, 10);
  layer_with(image, lay, 10, 10, 0, 0);
  bubble_redraw_image_hook = note_bubble;
  layers_changed_hook = note_layers;
  redraw_notes = layer_notes = 0;
  invalidate_image_rect(image, 2, 2, 5, 5, 4);
  render_full = 0;
  render_image(image);
  EXPECT_EQ(redraw_notes, 0);
  EXPECT_EQ(layer_notes, 0);
  EXPECT_EQ(render_state[image].done, -1);
  EXPECT_EQ(render_state[image].composite_ready, -1);
  invalidate_image(image);
  render_image(image);
  EXPECT_EQ(redraw_notes, 1);
  EXPECT_EQ(layer_notes, 1);
}

// Editing the selection tints the display (RGB through the composite row, other layouts on the
// display pixels) and the edit target is back afterwards.
TEST_F(Compositor, SelectionIsTintedWhileEdited) {
  // 8-bit RGB, 8-bit grey and 16-bit RGB, to cover both ways of tinting.
  for (const int index : {0, 3, 4}) {
    const ttestlayout& lay = test_layouts[index];
    const int32_t image = new_image(lay, 2, 1);
    tbytes white(2 * lay.bpp, 255);
    // Transparency 0 makes the two white pixels opaque, so no checkerboard mixes into the expected
    // tint.
    for (int i = 0; i < 2; ++i) white[static_cast<size_t>(i * lay.bpp + lay.t)] = 0;
    put_pixels(image, top_layer(image, 2, 1), white);
    timagerecord& r = image_table[image];
    ASSERT_TRUE(vbuffer_alloc(r.selection_mask, 2, 2));
    // The first pixel is fully selected and the second not at all. Over white they must come out
    // as pure red and as about half red, in blue, green, red order.
    const uint8_t sel[2] = {255, 0};
    ASSERT_TRUE(vbuffer_write(sel, 2, r.selection_mask, 0));
    r.selection_width = 2;
    r.selection_height = 1;
    r.edit_target = edit_target_selection;
    invalidate_image(image);
    waitwhilerender(image);
    // The render must hand back the edit target it found, even though it composites the selection
    // along the way.
    EXPECT_EQ(r.edit_target, edit_target_selection);
    const uint8_t half = static_cast<uint8_t>(255 + ref_alpha(127, -255));
    EXPECT_EQ(plane_row(r.display_composite, 0, 0, 2), (tbytes{0, 0, 255})) << lay.name;
    EXPECT_EQ(plane_row(r.display_composite, 0, 4, 6), (tbytes{half, half, 255})) << lay.name;
    EXPECT_EQ(plane_row(r.native_composite, 0, 0, lay.bpp - 1)[0], 255) << "the native composite is not tinted";
  }
}

// Stands in for a colour transform. It inverts the first byte and writes 7 to the next two, so its
// output cannot be mistaken for the ordinary conversion. The fourth byte is not written, and the
// test expects it to be 0.
void invert_transform(void*, const void* input, void* output, int32_t count) {
  const uint8_t* s = static_cast<const uint8_t*>(input);
  uint8_t* d = static_cast<uint8_t*>(output);
  for (int32_t i = 0; i < count; ++i) d[4 * i] = static_cast<uint8_t>(255 - s[4 * i]), d[4 * i + 1] = 7, d[4 * i + 2] = 7;
}

// Renders the same image twice, before and after the transform hook is set. The first must give
// the plain conversion even though the image asks for colour management; the second must carry the
// transform's bytes as written, without a further swap: 10 becomes 245 in the first display byte.
TEST_F(Compositor, ColourManagedDisplayGoesThroughTheTransform) {
  const ttestlayout& lay = test_layouts[0];
  const int32_t image = new_image(lay, 2, 1);
  put_pixels(image, top_layer(image, 2, 1), tbytes{10, 0, 0, 0, 20, 0, 0, 0});
  timagerecord& r = image_table[image];
  // Just an address that is not null; invert_transform ignores the handle it is given.
  int token = 0;
  r.color_management = 1;
  r.display_transform = &token;
  invalidate_image(image);
  waitwhilerender(image);
  EXPECT_EQ(plane_row(r.display_composite, 0, 0, 2), (tbytes{0, 0, 10})) << "no colour management loaded";
  cms_do_transform_hook = invert_transform;
  invalidate_image(image);
  waitwhilerender(image);
  EXPECT_EQ(plane_row(r.display_composite, 0, 0, 6), (tbytes{245, 7, 7, 0, 235, 7, 7}));
}

// An adjustment layer has no pixels: its live effect computes its row from the composite under it.
void invert_below(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t count, void* pixels, void* extra) {
  // Fills the layer's row from extra, the composite row below. The colours are inverted and the
  // transparency byte is copied, so the result is as opaque as what it covers.
  uint8_t* p = static_cast<uint8_t*>(pixels);
  const uint8_t* c = static_cast<const uint8_t*>(extra);
  for (int32_t i = 0; i < count; ++i)
    for (int k = 0; k < 4; ++k) p[4 * i + k] = k == 3 ? c[4 * i + 3] : static_cast<uint8_t>(255 - c[4 * i + k]);
}

TEST_F(Compositor, AdjustmentLayerComputesFromBelow) {
  const ttestlayout& lay = test_layouts[0];
  const int32_t image = new_image(lay, 3, 1);
  put_pixels(image, top_layer(image, 3, 1), tbytes{0, 100, 200, 0, 50, 60, 70, 0, 1, 2, 3, 0});
  image_table[image].current_layer = 1;
  const int32_t adjustment = add_layer(image, -1, -1, 0, 0, 0, 0);
  tlayerrecord* a = image_layer(image, adjustment);
  // The zero handle shows that the layer owns no pixel buffer, so its row can come from nowhere
  // but the effect.
  ASSERT_EQ(a->pixels, 0);
  a->effect_count = 1;
  // Zeroed memory, so every field of the effect other than the two set below is 0.
  a->effects = static_cast<teffectrecord*>(std::calloc(1, sizeof(teffectrecord)));
  a->effects[0].enabled = -1;
  a->effects[0].row = invert_below;
  invalidate_image(image);
  waitwhilerender(image);
  // The first pixel 0, 100, 200 must become 255, 155, 55 with its transparency still 0.
  EXPECT_EQ(plane_row(image_table[image].native_composite, 0, 0, 11),
            (tbytes{255, 155, 55, 0, 205, 195, 185, 0, 254, 253, 252, 0}));
}

// Values beyond what a display can show never reach an integer conversion unchecked: NaN and
// -infinity show as 0, +infinity as 255, opaque or laid over the checkerboard, and they count in
// the histograms within range.
TEST_F(Compositor, HdrNanAndInfinityShowAsTheLimits) {
  const ttestlayout& lay = test_layouts[8];
  const int32_t image = new_image(lay, 4, 1);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const float values[4][3] = {{nan, inf, -inf}, {inf, nan, 0.5f}, {-inf, inf, nan}, {nan, nan, nan}};
  // 16 bytes per pixel: three floats, then the transparency at byte 12.
  tbytes pixels(4 * 16, 0);
  for (int i = 0; i < 4; ++i) {
    std::memcpy(pixels.data() + 16 * i, values[i], 12);
    pixels[static_cast<size_t>(16 * i + 12)] = i < 2 ? 0 : 100;
  }
  put_pixels(image, top_layer(image, 4, 1), pixels);
  invalidate_image(image);
  waitwhilerender(image);
  // In display order the first pixel is -infinity, infinity, NaN, giving 0, 255, 0, and the second
  // begins with 0.5, giving 128. The byte between them is 255 in this layout, not 0 as in the
  // 8-bit RGB tests.
  EXPECT_EQ(plane_row(image_table[image].display_composite, 0, 0, 6), (tbytes{0, 255, 0, 255, 128, 0, 255}));
  // At transparency 100 a finite black would let some checkerboard grey through. NaN and -infinity
  // must still show as 0, since mixing a finite grey into them does not make them finite.
  const tbytes third = plane_row(image_table[image].display_composite, 0, 8, 10);
  EXPECT_EQ(third[0], 0);
  EXPECT_EQ(third[2], 0);
  const int32_t* counts = image_table[image].histograms->counts;
  int32_t total = 0;
  for (int i = 0; i < 3 * 257; ++i) total += counts[i];
  // Four pixels of three channels make 12 counts, so no value was dropped or counted outside the
  // range.
  EXPECT_EQ(total, 12);
}

// A plug-in blend code with no plug-in behind it composites as Normal.
TEST_F(Compositor, PluginBlendCodeWithoutPluginIsNormal) {
  const ttestlayout& lay = test_layouts[0];
  const int32_t image = new_image(lay, 30, 3);
  layer_with(image, lay, 30, 3, 0, 0);
  layer_with(image, lay, 30, 3, 0, 0, 1, 40);
  invalidate_image(image);
  waitwhilerender(image);
  const tbytes normal = whole_plane(image_table[image].native_composite);
  // The same image and layers are used for every code, so a difference from the first render can
  // come from the blend code alone.
  for (const int32_t code : {33, 40, 255}) {
    image_layer(image, 2)->blend_mode = code;
    invalidate_image(image);
    waitwhilerender(image);
    EXPECT_EQ(whole_plane(image_table[image].native_composite), normal) << code;
  }
}

// The blend modes' worked examples, each as an opaque layer over an opaque one, through the whole
// compositor: the kernel rewrites the colours, the Normal row lays them on.
TEST_F(Compositor, BlendModeExamplesThroughTheCompositor) {
  // l is the layer's colour, c the composite below it. The expected values include integer
  // rounding: Screen of 128 and 128 is 128 + 128 - 64 = 192, and Exclusion of 255 and 255 is 2,
  // not 0, which fits 255 + 255 - 2 * 254 with 254 as 255 * 255 / 256 rounded down.
  const struct {
    int layout;  // index into test_layouts
    int32_t code;
    int l[3], c[3], want[3];
  } examples[] = {
      {0, blend_multiply, {128, 128, 128}, {128, 128, 128}, {64, 64, 64}},
      {0, blend_screen, {128, 128, 128}, {128, 128, 128}, {192, 192, 192}},
      {0, blend_exclusion, {255, 255, 255}, {255, 255, 255}, {2, 2, 2}},
      {0, blend_average, {0, 0, 0}, {255, 255, 255}, {127, 127, 127}},
      {0, blend_subtraction, {128, 255, 128}, {128, 255, 128}, {0, 254, 0}},
      {0, blend_stamp, {128, 128, 128}, {0, 0, 0}, {0, 0, 0}},
      {0, blend_interpolation, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}},
      {0, blend_colordodge, {255, 255, 255}, {10, 10, 10}, {255, 255, 255}},
      {0, blend_colorburn, {0, 0, 0}, {200, 200, 200}, {0, 0, 0}},
      {0, blend_reflect, {255, 255, 255}, {7, 7, 7}, {255, 255, 255}},
      {0, blend_freeze, {0, 0, 0}, {9, 9, 9}, {0, 0, 0}},
      {0, blend_glow, {3, 3, 3}, {255, 255, 255}, {255, 255, 255}},
      {0, blend_heat, {200, 200, 200}, {0, 0, 0}, {0, 0, 0}},
      {0, blend_color, {200, 100, 50}, {255, 255, 255}, {200, 100, 50}},
      {0, blend_color, {200, 100, 50}, {0, 0, 0}, {0, 0, 0}},
      {0, blend_hue, {200, 10, 10}, {90, 90, 90}, {90, 90, 90}},
      {0, blend_luminosity, {10, 200, 30}, {90, 90, 90}, {200, 200, 200}},
      {3, blend_glow, {200, 0, 0}, {100, 0, 0}, {255, 0, 0}},
      {3, blend_hue, {200, 0, 0}, {100, 0, 0}, {200, 0, 0}},  // no formula for grey: Normal
      {4, blend_multiply, {1000, 2000, 3000}, {40000, 40000, 40000}, {1000, 2000, 3000}},
  };
  for (const auto& e : examples) {
    const ttestlayout& lay = test_layouts[e.layout];
    const int32_t image = new_image(lay, 1, 1);
    // Zero bytes throughout, so both pixels have transparency 0 and the layer's blended colour
    // replaces the base completely.
    tbytes base(lay.bpp, 0), top(lay.bpp, 0);
    // Grey has fewer channels than the three columns of the table; the surplus zeros are not read.
    for (int ch = 0; ch < lay.channels; ++ch) {
      if (lay.depth == 1) {
        base[static_cast<size_t>(ch)] = static_cast<uint8_t>(e.c[ch]);
        top[static_cast<size_t>(ch)] = static_cast<uint8_t>(e.l[ch]);
      } else {
        // The layouts in the table have 1 or 2 bytes per channel, so this branch is the 16-bit
        // one. An HDR example would need floats, as in the next test.
        const uint16_t b = static_cast<uint16_t>(e.c[ch]), t = static_cast<uint16_t>(e.l[ch]);
        std::memcpy(base.data() + 2 * ch, &b, 2);
        std::memcpy(top.data() + 2 * ch, &t, 2);
      }
    }
    put_pixels(image, top_layer(image, 1, 1), base);
    const int32_t l = top_layer(image, 1, 1);
    put_pixels(image, l, top);
    image_layer(image, l)->blend_mode = e.code;
    invalidate_image(image);
    waitwhilerender(image);
    const tbytes got = plane_row(image_table[image].native_composite, 0, 0, lay.bpp - 1);
    for (int ch = 0; ch < lay.channels; ++ch) {
      int v = got[static_cast<size_t>(ch)];
      // Puts the 16-bit value together from its low and high byte, matching the memcpy above.
      if (lay.depth == 2) v = got[static_cast<size_t>(2 * ch)] | got[static_cast<size_t>(2 * ch + 1)] << 8;
      EXPECT_EQ(v, e.want[ch]) << lay.name << " code " << e.code << " channel " << ch;
    }
  }
}

TEST_F(Compositor, HdrBlendResultsAboveOneAreKept) {
  const ttestlayout& lay = test_layouts[8];
  // 0.75 + 0.5 = 1.25, 0.5 / (1 - 0.75) = 2 and 4 * 0.5 = 2. All of these are exact in binary,
  // which is why the results can be compared for equality.
  const struct {
    int32_t code;
    float l, c, want;
  } examples[] = {{blend_addition, 0.75f, 0.5f, 1.25f}, {blend_colordodge, 0.75f, 0.5f, 2.0f}, {blend_multiply, 4.0f, 0.5f, 2.0f}};
  for (const auto& e : examples) {
    const int32_t image = new_image(lay, 1, 1);
    tbytes base(16, 0), top(16, 0);
    const float b[3] = {e.c, e.c, e.c}, t[3] = {e.l, e.l, e.l};
    std::memcpy(base.data(), b, 12);
    std::memcpy(top.data(), t, 12);
    put_pixels(image, top_layer(image, 1, 1), base);
    const int32_t l = top_layer(image, 1, 1);
    put_pixels(image, l, top);
    image_layer(image, l)->blend_mode = e.code;
    invalidate_image(image);
    waitwhilerender(image);
    float v[3];
    const tbytes got = plane_row(image_table[image].native_composite, 0, 0, 15);
    std::memcpy(v, got.data(), 12);
    EXPECT_EQ(v[0], e.want) << e.code;
    // The native composite keeps the value above 1; the limit to 255 is applied on the way to the
    // display.
    EXPECT_EQ(plane_row(image_table[image].display_composite, 0, 0, 0)[0], 255) << "shown as white";
  }
}

// Chessboard through the compositor: on row 0 the odd pixels keep what lay under them, and the
// pattern moves by one on the next row.
TEST_F(Compositor, ChessboardAlternatesWithTheRow) {
  const ttestlayout& lay = test_layouts[0];
  const int32_t image = new_image(lay, 6, 2);
  put_pixels(image, top_layer(image, 6, 2), tbytes(6 * 2 * 4, 0));  // black
  tbytes white(6 * 2 * 4, 255);
  // Resets the transparency bytes that the fill set to 255; otherwise the white layer would be
  // invisible.
  for (size_t i = 3; i < white.size(); i += 4) white[i] = 0;
  const int32_t l = top_layer(image, 6, 2);
  put_pixels(image, l, white);
  image_layer(image, l)->blend_mode = blend_chessboard;
  invalidate_image(image);
  waitwhilerender(image);
  for (int y = 0; y < 2; ++y) {
    const tbytes row = plane_row(image_table[image].native_composite, y, 0, 23);
    // White lands where x + y is even: x 0, 2 and 4 on row 0, and 1, 3 and 5 on row 1. One channel
    // is enough, as both layers are grey.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(row[static_cast<size_t>(4 * x)], (x + y) % 2 ? 0 : 255) << x << "," << y;
  }
}

}  // namespace
