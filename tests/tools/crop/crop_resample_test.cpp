// The crop's resampling: an upright odd frame is ImageMagick's crop exactly, an even side gains a
// column or row, every pixel layout crops exactly upright and turns exactly by a half turn, a
// turned frame past the image repeats its edge pixels, the rule of one new pixel from its four
// neighbours in every layout, offset layers, masks, layers without pixels and the selection, the
// refused sizes, and one undo that brings everything back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "image/records/pixel_rules.h"
#include "layers/selection/selection.h"
#include "tools/crop/crop_frame.h"
#include "tools/crop/crop_resample.h"
#include "tools/paint/paint_fixture.h"

namespace {

class CropResample : public PaintTest {
 public:
  // An image of the layout whose one layer holds the pixels (width x height, rows from the top).
  static int32_t image_with(const ttestlayout& lay, int32_t width, int32_t height, const tbytes& pixels) {
    const int32_t image = create_image_depth(width, height, "crop", 72.0f, 0, lay.model, lay.depth);
    const int32_t layer = add_layer(image, width, height, 255, 255, 255, 255);
    write_layer(image, layer, pixels);
    return image;
  }
  static tbytes opaque_random(const ttestlayout& lay, int64_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    tbytes p = random_pixels(lay, count, rng);
    for (int64_t i = 0; i < count; ++i) p[static_cast<size_t>(i * lay.bpp + lay.t)] = 0;
    return p;
  }
  // The pixel at (x, y) of a picture of width pixels.
  static tbytes pixel_of(const tbytes& all, const ttestlayout& lay, int32_t width, int32_t x, int32_t y) {
    const auto at = all.begin() + (int64_t{y} * width + x) * lay.bpp;
    return tbytes(at, at + lay.bpp);
  }
  // A mask of the layer with these bytes, rows of width (the store writes along one row at a time).
  static void give_mask(int32_t image, int32_t layer, int32_t width, const tbytes& bytes) {
    tlayerrecord* l = image_layer(image, layer);
    ASSERT_TRUE(vbuffer_alloc(l->mask, static_cast<int64_t>(bytes.size()), width));
    for (size_t y = 0; y * width < bytes.size(); ++y)
      ASSERT_TRUE(vbuffer_write(bytes.data() + y * width, width, l->mask, static_cast<int64_t>(y * width)));
    l->has_mask = l->mask_enabled = -1;
  }
  static tbytes mask_bytes(int32_t image, int32_t layer) {
    const tlayerrecord* l = image_layer(image, layer);
    tbytes all(static_cast<size_t>(int64_t{vbuffer_table[l->mask]->total_size}));
    const int32_t w = vbuffer_table[l->mask]->row_width;
    for (int64_t y = 0; y * w < static_cast<int64_t>(all.size()); ++y)
      EXPECT_TRUE(vbuffer_read(l->mask, y * w, all.data() + y * w, w));
    return all;
  }
};

const ttestlayout& rgb8 = test_layouts[0];

TEST_F(CropResample, AnUprightOddFrameIsImageMagicksCropExactly) {
  constexpr int32_t w = 160, h = 100;
  const tbytes source = opaque_random(rgb8, int64_t{w} * h, 7);
  tbytes rgb;
  for (int64_t i = 0; i < int64_t{w} * h; ++i) rgb.insert(rgb.end(), source.begin() + i * 4, source.begin() + i * 4 + 3);
  const std::string in = store_dir.file("source.ppm"), out = store_dir.file("cropped.ppm");
  write_file_bytes(in, "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" + std::string(rgb.begin(), rgb.end()));
  const std::string command = "convert '" + in + "' -crop 101x51+10+20 +repage -depth 8 '" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const int32_t image = image_with(rgb8, w, h, source);
  // The frame of the rubber band from (10, 20) to (110, 70).
  crop_frame_set(image, 10, 20, 110, 70);
  ASSERT_TRUE(crop_image(image, transform_mid_x, transform_mid_y, crop_half_width, crop_half_height, 0.0f));
  ASSERT_EQ(image_table[image].width, 101);
  ASSERT_EQ(image_table[image].height, 51);
  const tbytes ours = layer_pixels(image, 1);
  tbytes ours_rgb;
  for (size_t i = 0; i < ours.size(); i += 4) ours_rgb.insert(ours_rgb.end(), ours.begin() + i, ours.begin() + i + 3);
  const std::string file = read_file_bytes(out);
  tbytes theirs(file.begin(), file.end());
  ASSERT_GE(theirs.size(), ours_rgb.size());
  theirs.erase(theirs.begin(), theirs.end() - static_cast<std::ptrdiff_t>(ours_rgb.size()));
  int64_t different = 0;
  for (size_t i = 0; i < ours_rgb.size(); i += 3)
    different += !std::equal(ours_rgb.begin() + i, ours_rgb.begin() + i + 3, theirs.begin() + i);
  EXPECT_EQ(different, 0) << "absolute error count";
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"crop"});
}

TEST_F(CropResample, AnEvenSideGainsOneColumnOnTheRightOrOneRowAtTheBottom) {
  constexpr int32_t w = 30, h = 20;
  const tbytes source = opaque_random(rgb8, int64_t{w} * h, 11);
  const struct {
    int32_t x2, y2, width, height;
  } cases[] = {{13, 9, 11, 7}, {14, 8, 11, 7}, {13, 8, 11, 7}, {14, 9, 11, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x2) + "," + std::to_string(c.y2));
    const int32_t image = image_with(rgb8, w, h, source);
    crop_frame_set(image, 4, 3, c.x2, c.y2);
    ASSERT_TRUE(crop_image(image, transform_mid_x, transform_mid_y, crop_half_width, crop_half_height, 0.0f));
    ASSERT_EQ(image_table[image].width, c.width);
    ASSERT_EQ(image_table[image].height, c.height);
    const tbytes got = layer_pixels(image, 1);
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x)
        ASSERT_EQ(pixel_of(got, rgb8, c.width, x, y), pixel_of(source, rgb8, w, 4 + x, 3 + y)) << x << "," << y;
    free_image(image);
  }
}

TEST_F(CropResample, EveryLayoutCropsExactlyUprightAndTurnsExactlyByAHalfTurn) {
  constexpr int32_t w = 9, h = 7;
  for (const ttestlayout& lay : test_layouts) {
    SCOPED_TRACE(lay.name);
    std::mt19937 rng(3);
    const tbytes source = random_pixels(lay, int64_t{w} * h, rng);
    for (const float angle : {0.0f, 180.0f, -180.0f}) {
      SCOPED_TRACE(angle);
      const int32_t image = image_with(lay, w, h, source);
      // The frame (2, 1)..(6, 5) about (4, 3).
      ASSERT_TRUE(crop_image(image, 4, 3, 2, 2, angle));
      const tbytes got = layer_pixels(image, 1);
      for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x) {
          const int32_t sx = angle == 0.0f ? 2 + x : 6 - x, sy = angle == 0.0f ? 1 + y : 5 - y;
          tbytes want = pixel_of(source, lay, w, sx, sy);
          // A fully transparent pixel keeps its transparency alone.
          if (want[static_cast<size_t>(lay.t)] == 255) {
            want.assign(want.size(), 0);
            want[static_cast<size_t>(lay.t)] = 255;
          } else {
            // Spare bytes after the transparency are 0.
            std::fill(want.begin() + lay.t + 1, want.end(), 0);
          }
          ASSERT_EQ(pixel_of(got, lay, 5, x, y), want) << x << "," << y;
        }
      free_image(image);
    }
  }
}

TEST_F(CropResample, ATurnedFramePastTheImageRepeatsItsEdgePixels) {
  constexpr int32_t w = 8, h = 6;
  const tbytes source = opaque_random(rgb8, int64_t{w} * h, 5);
  const int32_t image = image_with(rgb8, w, h, source);
  // A quarter turn about (4, 3) of a frame 13 wide and 5 high: its columns run down the image
  // from y = -3 to 9, its rows from x = 6 to 2.
  ASSERT_TRUE(crop_image(image, 4, 3, 6, 2, 90.0f));
  const tbytes got = layer_pixels(image, 1);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 13; ++x) {
      const int32_t sx = std::clamp(6 - y, 0, w - 1), sy = std::clamp(x - 3, 0, h - 1);
      ASSERT_EQ(pixel_of(got, rgb8, 13, x, y), pixel_of(source, rgb8, w, sx, sy)) << x << "," << y;
    }
}

TEST_F(CropResample, OneNewPixelFromItsNeighboursInEveryLayout) {
  for (const ttestlayout& lay : test_layouts) {
    SCOPED_TRACE(lay.name);
    tpixellayout layout{};
    ASSERT_TRUE(pixel_layout(lay.model, lay.depth, layout));
    // Colours of every channel near the middle of its range (Lab a and b negative).
    auto colour = [&](int32_t k) {
      tbytes p(static_cast<size_t>(lay.bpp), 0);
      for (int32_t c = 0; c < lay.channels; ++c) {
        const bool is_signed = channel_is_signed(lay.model, c, lay.depth);
        const long double v = lay.depth == 4 ? 0.25L * (k + 1) + c : is_signed ? -20 * (k + 1) : 40 * (k + 1) + c;
        write_channel(p.data() + c * lay.depth, lay.depth, is_signed, lay.depth == 2 && !is_signed ? v * 257 : v);
      }
      return p;
    };
    auto with_t = [&](tbytes p, uint8_t t) {
      p[static_cast<size_t>(lay.t)] = t;
      return p;
    };
    auto blend = [&](std::vector<tbytes> n, double fx, double fy) {
      uint8_t* pointers[4] = {n[0].data(), n[1].data(), n[2].data(), n[3].data()};
      tbytes out(static_cast<size_t>(lay.bpp), 77);
      crop_blend_pixel(layout, lay.model, pointers, fx, fy, out.data());
      return out;
    };
    // One opaque neighbour among three transparent ones gives its colour, whichever it is.
    for (int32_t opaque = 0; opaque < 4; ++opaque) {
      std::vector<tbytes> n;
      for (int32_t k = 0; k < 4; ++k) n.push_back(with_t(colour(k), k == opaque ? 0 : 255));
      EXPECT_EQ(blend(n, 0.5, 0.5), with_t(colour(opaque), 191)) << "opaque " << opaque;
    }
    // Four transparent neighbours: the transparency alone, every colour byte 0.
    tbytes none(static_cast<size_t>(lay.bpp), 0);
    none[static_cast<size_t>(lay.t)] = 255;
    EXPECT_EQ(blend({with_t(colour(0), 255), with_t(colour(1), 255), with_t(colour(2), 255), with_t(colour(3), 255)},
                    0.25, 0.75),
              none);
    // Transparent top-left and bottom-right: the top-left takes the bottom-left (before the
    // top-right in their order), then the bottom-right takes the changed top-left. The colour is
    // 3/4 bottom-left and 1/4 top-right.
    const tbytes tr = colour(1), bl = colour(2);
    tbytes want(static_cast<size_t>(lay.bpp), 0);
    for (int32_t c = 0; c < lay.channels; ++c) {
      const bool is_signed = channel_is_signed(lay.model, c, lay.depth);
      write_channel(want.data() + c * lay.depth, lay.depth, is_signed,
                    0.75L * read_channel(bl.data() + c * lay.depth, lay.depth, is_signed) +
                        0.25L * read_channel(tr.data() + c * lay.depth, lay.depth, is_signed));
    }
    want[static_cast<size_t>(lay.t)] = 128;  // 127.5 to even
    EXPECT_EQ(blend({with_t(colour(0), 255), with_t(tr, 0), with_t(bl, 0), with_t(colour(3), 255)}, 0.5, 0.5), want);
  }
}

TEST_F(CropResample, OffsetLayersMasksAndLayersWithoutPixelsFollowAndOneUndoBringsAllBack) {
  constexpr int32_t w = 20, h = 16;
  const tbytes back = opaque_random(rgb8, int64_t{w} * h, 21);
  const int32_t image = image_with(rgb8, w, h, back);
  // A small layer at (5, 4) with a mask, and an adjustment layer (no pixels) with a mask over the
  // image.
  const int32_t small = layer_on_top(image, 6, 5, 5, 4);
  const tbytes small_pixels = opaque_random(rgb8, 30, 22);
  write_layer(image, small, small_pixels);
  tbytes small_mask(30);
  for (int32_t i = 0; i < 30; ++i) small_mask[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 8);
  give_mask(image, small, 6, small_mask);
  image_table[image].current_layer = image_table[image].layer_count;
  const int32_t adjustment = add_layer(image, -1, -1, 255, 255, 255, 255);
  tbytes image_mask(static_cast<size_t>(w * h));
  for (int32_t i = 0; i < w * h; ++i) image_mask[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  give_mask(image, adjustment, w, image_mask);
  ASSERT_TRUE(selection_ensure(image));
  selection_fill_image_rect(image, 255);
  ASSERT_TRUE(image_table[image].has_selection);

  // The frame (3, 2)..(13, 12), upright.
  ASSERT_TRUE(crop_image(image, 8, 7, 5, 5, 0.0f));
  const timagerecord& r = image_table[image];
  EXPECT_EQ(r.width, 11);
  EXPECT_EQ(r.height, 11);
  EXPECT_FALSE(r.has_selection);
  const tlayerrecord* sl = image_layer(image, small);
  const tlayerrecord* al = image_layer(image, adjustment);
  EXPECT_EQ((std::vector<int32_t>{sl->x, sl->y, sl->width, sl->height}), (std::vector<int32_t>{0, 0, 11, 11}));
  EXPECT_EQ(al->pixels, 0) << "a layer without pixels stays so";
  const tbytes got = layer_pixels(image, small), got_mask = mask_bytes(image, small), got_image_mask = mask_bytes(image, adjustment);
  ASSERT_EQ(got_mask.size(), 121u);
  ASSERT_EQ(got_image_mask.size(), 121u);
  for (int32_t y = 0; y < 11; ++y)
    for (int32_t x = 0; x < 11; ++x) {
      // Image position (x + 3, y + 2): on the small layer at (x - 2, y - 2).
      const int32_t lx = x - 2, ly = y - 2;
      const bool on = lx >= 0 && lx < 6 && ly >= 0 && ly < 5;
      const tbytes want = on ? pixel_of(small_pixels, rgb8, 6, lx, ly) : tbytes{0, 0, 0, 255};
      ASSERT_EQ(pixel_of(got, rgb8, 11, x, y), want) << x << "," << y;
      ASSERT_EQ(got_mask[static_cast<size_t>(y * 11 + x)], on ? small_mask[static_cast<size_t>(ly * 6 + lx)] : 255);
      ASSERT_EQ(got_image_mask[static_cast<size_t>(y * 11 + x)], image_mask[static_cast<size_t>((y + 2) * w + x + 3)]);
    }

  undo(image);
  EXPECT_EQ(r.width, w);
  EXPECT_EQ(r.height, h);
  EXPECT_TRUE(r.has_selection);
  EXPECT_EQ(layer_pixels(image, 1), back);
  sl = image_layer(image, small);
  EXPECT_EQ((std::vector<int32_t>{sl->x, sl->y, sl->width, sl->height}), (std::vector<int32_t>{5, 4, 6, 5}));
  EXPECT_EQ(layer_pixels(image, small), small_pixels);
  EXPECT_EQ(mask_bytes(image, small), small_mask);
  EXPECT_EQ(mask_bytes(image, adjustment), image_mask);
  EXPECT_EQ(undo_history[image].step_count, 0);
}

TEST_F(CropResample, ASideAbove16000IsRefusedAndNothingChanges) {
  const int32_t image = rgb_image(20, 10, 1, 2, 3);
  const struct {
    int32_t hw, hh;
  } cases[] = {{8000, 2}, {2, 8000}};
  for (const auto& c : cases) {
    EXPECT_FALSE(crop_image(image, 5, 5, c.hw, c.hh, 30.0f));
    EXPECT_EQ(take_messages(), std::vector<std::string>{"Image size must be from 1 to 16000 pixels."});
    EXPECT_EQ(image_table[image].width, 20);
    EXPECT_EQ(undo_history[image].step_count, 0);
  }
  // The largest frame within the limit is allowed.
  EXPECT_TRUE(crop_image(image, 5, 5, 7999, 0, 0.0f));
  EXPECT_EQ(image_table[image].width, 15999);
}

}  // namespace
