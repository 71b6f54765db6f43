// The render plug-in's textures and tiles: Chessboard over clear and visible pixels, the limits and
// methods of Clouds and a stop while it smooths, Sine plasma's grey values, the bevels of Mosaic
// tiles, the borders of Tiles and the shadows and lines of Glated tiles, each against values
// computed here; the tile patterns made in memory on several threads against their one-pixel runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "effects/frame/effect_bands.h"
#include "generators_fixture.h"
#include "support/passing_pixels.h"

namespace {

class RenderTextures : public GeneratorsTest {
 protected:
  static void red_blue(tpluginapi& api) {
    const uint8_t fg[3] = {250, 10, 20}, bg[3] = {5, 15, 240};
    std::memcpy(api.foreground, fg, 3);
    std::memcpy(api.background, bg, 3);
  }
  static tgradientrecord& red_ramp() {
    static tgradientrecord g = gen_gradient({{0, 0, 0, 0, 0}, {100, 255, 0, 0, 0}});
    return g;
  }
  static tgradientrecord& white() {
    static tgradientrecord g = gen_gradient({{0, 255, 255, 255, 0}, {100, 255, 255, 255, 0}});
    return g;
  }
};

TEST_F(RenderTextures, ChessboardCoversClearPixelsOpaquelyAtAnyOpacityForegroundFirst) {
  const int32_t w = 21, h = 13;
  for (const int32_t opacity : {1, 50, 100}) {
    SCOPED_TRACE(opacity);
    const int32_t image = flat_image(w, h, 0, 0, 0, 255);
    run_direct(gen_chessboard, image, {4, 5, opacity}, red_blue);
    const std::vector<uint8_t> p = pixels(image);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const bool fore = (x / 4 + y / 5) % 2 == 0;
        const uint8_t* q = gen_at(p, w, x, y);
        ASSERT_EQ(q[0], fore ? 250 : 5) << x << " " << y;
        ASSERT_EQ(q[2], fore ? 20 : 240);
        ASSERT_EQ(q[3], 0);
      }
    free_image(image);
  }
  // Over visible pixels the cells are blended at the opacity: half-way between grey and the colour.
  const int32_t image = flat_image(w, h, 100, 100, 100, 0);
  run_direct(gen_chessboard, image, {4, 5, 50}, red_blue);
  const std::vector<uint8_t> blended = pixels(image);
  const uint8_t* q = gen_at(blended, w, 0, 0);
  EXPECT_NEAR(q[0], 175, 1);
  EXPECT_NEAR(q[1], 55, 1);
  free_image(image);
}

TEST_F(RenderTextures, ChessboardCellsStayAtLeastOnePixelInAPreviewOfLargeScale) {
  const int32_t image = flat_image(6, 2, 0, 0, 0, 255);
  run_direct(gen_chessboard, image, {2, 2, 100}, [](tpluginapi& api) {
    const uint8_t fg[3] = {255, 0, 0}, bg[3] = {0, 0, 255};
    std::memcpy(api.foreground, fg, 3);
    std::memcpy(api.background, bg, 3);
    api.preview_scale = 9;
  });
  const std::vector<uint8_t> p = pixels(image);
  for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(gen_at(p, 6, x, 0)[0], x % 2 == 0 ? 255 : 0) << x;
  free_image(image);
}

TEST_F(RenderTextures, CloudsAtDensityOneHoldEveryValueButTheCornersToThree) {
  const int32_t w = 45, h = 33;
  const int32_t image = rgb_image(w, h);
  run_direct(gen_clouds, image, {1, 100, 1}, [](tpluginapi& api) { api.gradient = &red_ramp(); });
  const std::vector<uint8_t> p = pixels(image);
  // Red of table entry 255 - v is round((255 - v) x 255 / 256): 253, 252, 251 for v = 1, 2, 3.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
      if (corner) continue;
      ASSERT_GE(gen_at(p, w, x, y)[0], 251) << x << " " << y;
      ASSERT_LE(gen_at(p, w, x, y)[0], 253) << x << " " << y;
    }
  free_image(image);
}

TEST_F(RenderTextures, CloudsAddKeepsWhiteAndSubtractKeepsBlack) {
  struct tcase {
    int32_t method;
    uint8_t grey;
  };
  for (const tcase c : {tcase{2, 255}, tcase{3, 0}}) {
    SCOPED_TRACE(c.method);
    const int32_t image = flat_image(30, 20, c.grey, c.grey, c.grey);
    run_direct(gen_clouds, image, {100, 100, c.method}, [](tpluginapi& api) { api.gradient = &red_ramp(); });
    const std::vector<uint8_t> p = pixels(image);
    for (size_t i = 0; i < p.size(); i += 4) ASSERT_EQ(p[i] | (p[i + 1] << 8) | (p[i + 2] << 16), c.grey ? 0xFFFFFF : 0);
    free_image(image);
  }
  // The standard method does change the layer.
  const int32_t image = flat_image(30, 20, 255, 255, 255);
  run_direct(gen_clouds, image, {100, 100, 1}, [](tpluginapi& api) { api.gradient = &red_ramp(); });
  EXPECT_NE(pixels(image), flat_bytes(30, 20, 255, 255, 255));
  free_image(image);
}

TEST_F(RenderTextures, CloudsStoppedWhileSmoothingLeaveTheLayerIdentical) {
  const int32_t image = rgb_image(40, 30, 9);
  const std::string before = digest(pixels(image));
  tpluginapi api;
  make_record(api, gen_clouds, image);
  set_options(api, gen_clouds, {});
  api.gradient = &white();
  fx_stop_run_at(api, 5);  // a row of the smoothing
  start(gen_clouds);
  EXPECT_TRUE(poll(gen_clouds));
  EXPECT_EQ(fx_blocks, 0);
  EXPECT_EQ(digest(pixels(image)), before);
  fx_stop_record = nullptr;
  free_plugin_options(api);
  free_image(image);
}

TEST_F(RenderTextures, SinePlasmaIsAnOpaqueGreyOfZeroTo254) {
  const int32_t w = 64, h = 48;
  const int32_t image = rgb_image(w, h);
  run_direct(gen_sine, image, {});
  const std::vector<uint8_t> p = pixels(image);
  int32_t low = 255, high = 0;
  for (int32_t y = 0; y < h; ++y) {
    const long double ry = 63.5L * sinl(y * 74.0L) + 127;
    for (int32_t x = 0; x < w; ++x) {
      const int32_t v = int32_t((63.5L * sinl(x * 74.0L) + ry) * 1.0L) % 256;
      const uint8_t* q = gen_at(p, w, x, y);
      ASSERT_EQ(q[0], v) << x << " " << y;
      ASSERT_EQ(q[1], v);
      ASSERT_EQ(q[2], v);
      ASSERT_EQ(q[3], 0);
      low = std::min(low, v);
      high = std::max(high, v);
    }
  }
  EXPECT_LE(high, 254);
  EXPECT_GE(high, 240);
  EXPECT_LE(low, 10);
  free_image(image);
}

TEST_F(RenderTextures, MosaicNormalShadesTileEdgesAndCornersTwice) {
  const int32_t w = 12, h = 8, intensity = 20;
  const int32_t image = flat_image(w, h, 128, 128, 128);
  run_direct(gen_mosaic, image, {4, 4, intensity, 1});
  const std::vector<uint8_t> p = pixels(image);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int32_t steps = (x % 4 == 0) + (y % 4 == 0) - (x % 4 == 3) - (y % 4 == 3);
      ASSERT_EQ(gen_at(p, w, x, y)[0], 128 + steps * intensity) << x << " " << y;
      ASSERT_EQ(gen_at(p, w, x, y)[3], 0);
    }
  free_image(image);
}

// Mosaic tiles is defined pixel by pixel through the host's procedures; with the image unit's own on
// a plain layer it works rows of tiles in memory on several threads. Run so and through procedures
// that only pass the calls on (which keeps it pixel by pixel), on random pictures with the layer at
// the origin and moved off it, tiles of several sizes in both modes, on one thread and on three,
// both leave the same bytes.
TEST_F(RenderTextures, MosaicTilesInRowsLeaveWhatPixelByPixelLeaves) {
  struct tplace {
    int32_t w, h, layer_x, layer_y;
  };
  for (const tplace& p : {tplace{41, 30, 0, 0}, tplace{37, 45, 3, -4}, tplace{5, 3, -1, 1}})
    for (const auto& [sx, sy] : {std::pair{4, 4}, std::pair{7, 3}, std::pair{1, 9}})
      for (const intptr_t mode : {1, 2})
        for (const int32_t threads : {1, 3}) {
          SCOPED_TRACE(std::to_string(p.w) + " x " + std::to_string(p.h) + " tiles " + std::to_string(sx) + " x " +
                       std::to_string(sy) + " mode " + std::to_string(mode) + " threads " + std::to_string(threads));
          const int32_t image = rgb_image(p.w, p.h, uint32_t(sx * 7 + sy + p.w));
          tlayerrecord* l = image_layer(image, image_table[image].current_layer);
          l->x = p.layer_x, l->y = p.layer_y;
          const std::vector<uint8_t> source = pixels(image);
          band_thread_count = threads;
          std::vector<uint8_t> results[2];
          for (const bool by_pixel : {true, false}) {
            set_pixels(image, source);
            run_direct(gen_mosaic, image, {sx, sy, 40, mode}, by_pixel ? pass_pixels_on : nullptr);
            results[by_pixel ? 0 : 1] = pixels(image);
          }
          band_thread_count = 1;
          EXPECT_NE(results[0], source);
          const auto differ = std::mismatch(results[1].begin(), results[1].end(), results[0].begin()).first;
          EXPECT_TRUE(differ == results[1].end()) << "first at pixel " << (differ - results[1].begin()) / 4;
          free_image(image);
        }
}

// Glated tiles draws its tiles through the host's calls; with the image unit's own on a plain layer
// it draws each row of tiles in memory, the rows of tiles on several threads, while the tiles'
// centres lie below their row's first row and the shadows end by its last. Run so and through
// procedures that only pass the calls on (which keeps it tile by tile), on random pictures with the
// layer at the origin and moved off it, with and without lines, the shadow up to a tile's height
// and one more, in whole rectangles and inner ones, on one thread and on three, both leave the same
// bytes; a shadow past that and tiles one row high stay tile by tile.
TEST_F(RenderTextures, GlatedTilesInRowsLeaveWhatTileByTileLeaves) {
  struct tplace {
    int32_t w, h, layer_x, layer_y;
  };
  struct tsize {
    intptr_t sx, sy, shadow, lines;
  };
  for (const tplace& p : {tplace{41, 30, 0, 0}, tplace{37, 45, 3, -4}, tplace{5, 3, -1, 1}})
    for (const tsize& t : {tsize{12, 12, 3, 1}, tsize{7, 3, 4, 0}, tsize{1, 9, 2, 1}, tsize{5, 2, 3, 1},
                           tsize{4, 4, 7, 1}, tsize{6, 1, 1, 1}, tsize{6, 1, 0, 0}})
      for (const bool inner : {false, true})
        for (const int32_t threads : {1, 3}) {
          SCOPED_TRACE(std::to_string(p.w) + " x " + std::to_string(p.h) + " tiles " + std::to_string(t.sx) + " x " +
                       std::to_string(t.sy) + " shadow " + std::to_string(t.shadow) + " lines " +
                       std::to_string(t.lines) + (inner ? " inner" : "") + " threads " + std::to_string(threads));
          const int32_t image = rgb_image(p.w, p.h, uint32_t(t.sx * 7 + t.sy + p.w));
          tlayerrecord* l = image_layer(image, image_table[image].current_layer);
          l->x = p.layer_x, l->y = p.layer_y;
          const std::vector<uint8_t> source = pixels(image);
          band_thread_count = effect_thread_count = threads;
          std::vector<uint8_t> results[2];
          for (const bool by_pixel : {true, false}) {
            set_pixels(image, source);
            tpluginapi api;
            make_record(api, gen_glated, image);
            set_options(api, gen_glated, {t.sx, t.sy, t.shadow, 30, t.lines});
            if (inner) api.x1 = p.w / 4, api.y1 = p.h / 3, api.x2 = p.w - 2, api.y2 = p.h - 1;
            if (by_pixel) pass_pixels_on(api);
            run_to_end(gen_glated, api);
            results[by_pixel ? 0 : 1] = pixels(image);
          }
          band_thread_count = 1;
          effect_thread_count = 0;
          EXPECT_NE(results[0], source);
          const auto differ = std::mismatch(results[1].begin(), results[1].end(), results[0].begin()).first;
          EXPECT_TRUE(differ == results[1].end()) << "first at pixel " << (differ - results[1].begin()) / 4;
          free_image(image);
        }
}

// Tiles lays its shifted tiles through the host's one-pixel calls, each over the ones before; with
// the image unit's own on a plain layer it lays each row of the picture in memory, the rows shared
// among threads, each taking the tiles' parts in it in their order, their shifts drawn again from a
// jump of the random source. Run so and through procedures that only pass the calls on (tile by
// tile), on pictures tall enough for several bands, with the layer at the origin and moved off it,
// tiles small enough that the movement lays them over their neighbours and across the bands' edges
// in every type (the transparent type reads what the tiles before laid), in whole rectangles and
// inner ones (where the tiles reach beyond the rectangle), on 1, 3 and 8 threads: the same bytes.
TEST_F(RenderTextures, TilesInRowsLeaveWhatTileByTileLeaves) {
  struct tplace {
    int32_t w, h, layer_x, layer_y;
  };
  struct tsettings {
    intptr_t sx, sy, movement, light, type;
  };
  for (const tplace& p : {tplace{41, 300, 0, 0}, tplace{37, 260, 3, -4}, tplace{5, 3, -1, 1}})
    for (const tsettings& t : {tsettings{25, 25, 1, 32, 2}, tsettings{4, 5, 3, 40, 3}, tsettings{6, 4, 10, 20, 4},
                               tsettings{5, 7, 2, 32, 1}, tsettings{4, 4, 1, 100, 3}})
      for (const bool inner : {false, true}) {
        SCOPED_TRACE(std::to_string(p.w) + " x " + std::to_string(p.h) + " tiles " + std::to_string(t.sx) + " x " +
                     std::to_string(t.sy) + " movement " + std::to_string(t.movement) + " type " +
                     std::to_string(t.type) + (inner ? " inner" : ""));
        const int32_t image = rgb_image(p.w, p.h, uint32_t(t.sx * 7 + t.sy + p.w));
        tlayerrecord* l = image_layer(image, image_table[image].current_layer);
        l->x = p.layer_x, l->y = p.layer_y;
        const std::vector<uint8_t> source = pixels(image);
        const auto run = [&](bool by_pixel, int32_t threads) {
          band_thread_count = threads;
          reseed();
          set_pixels(image, source);
          tpluginapi api;
          make_record(api, gen_tiles, image);
          set_options(api, gen_tiles, {t.sx, t.sy, t.movement, t.light, t.type, 255});
          if (inner) api.x1 = p.w / 4, api.y1 = p.h / 3, api.x2 = p.w - 2, api.y2 = p.h - 1;
          if (by_pixel) pass_pixels_on(api);
          run_to_end(gen_tiles, api);
          band_thread_count = 1;
          return std::make_pair(pixels(image), render_frame.random_state.load());
        };
        const auto tile_by_tile = run(true, 1);
        // (On the smallest picture one unmoved tile may cover all of the layer within it.)
        if (p.h > 3) {
          EXPECT_NE(tile_by_tile.first, source);
        }
        for (const int32_t threads : {1, 3, 8}) {
          const auto in_rows = run(false, threads);
          const std::vector<uint8_t>& laid = in_rows.first;
          const auto differ = std::mismatch(laid.begin(), laid.end(), tile_by_tile.first.begin()).first;
          EXPECT_TRUE(differ == laid.end()) << threads << " threads: first at pixel " << (differ - laid.begin()) / 4;
          EXPECT_EQ(in_rows.second, tile_by_tile.second) << threads << " threads: the random source left elsewhere";
        }
        free_image(image);
      }
}

TEST_F(RenderTextures, TilesColorBorderReplacesEachTilesFirstAndLastRowsAndColumns) {
  // Movement 1 moves each tile by -1, 0 or +1 in each direction, two draws per tile.
  const int32_t w = 30, h = 20, sx = 10, sy = 10;
  const int32_t image = flat_image(w, h, 100, 150, 200);
  run_direct(gen_tiles, image, {sx, sy, 1, 32, 4, 255}, [](tpluginapi& api) {
    const uint8_t bg[3] = {7, 7, 7};
    std::memcpy(api.background, bg, 3);
  });
  const std::vector<uint8_t> p = pixels(image);
  std::vector<uint8_t> expected = flat_bytes(w, h, 7, 7, 7);
  tgenrandom random;
  for (int32_t r = 0; r <= h / sy; ++r)
    for (int32_t c = 0; c <= w / sx; ++c) {
      const int32_t dx = int32_t(random(3)) - 1, dy = int32_t(random(3)) - 1;
      for (int32_t j = 0; j <= sy - 2; ++j)
        for (int32_t i = 0; i <= sx - 2; ++i) {
          const int32_t u = c * sx + i, v = r * sy + j, x = u + dx, y = v + dy;
          if (u >= w || v >= h || x < 0 || y < 0 || x >= w || y >= h) continue;
          const bool border = i == 0 || j == 0 || i == sx - 2 || j == sy - 2;
          uint8_t* q = &expected[(size_t(y) * w + x) * 4];
          q[0] = border ? 255 : 100;
          q[1] = border ? 0 : 150;
          q[2] = border ? 0 : 200;
        }
    }
  EXPECT_EQ(p, expected);
  free_image(image);
}

TEST_F(RenderTextures, GlatedTilesWithoutShadowOrLinesFillTilesWithTheirCentres) {
  const int32_t w = 16, h = 8;
  const int32_t image = rgb_image(w, h, 4);
  const std::vector<uint8_t> before = pixels(image);
  run_direct(gen_glated, image, {8, 8, 0, 50, 0});
  const std::vector<uint8_t> p = pixels(image);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* centre = gen_at(before, w, (x / 8) * 8 + 4, 4);
      ASSERT_EQ(std::memcmp(gen_at(p, w, x, y), centre, 4), 0) << x << " " << y;
    }
  free_image(image);
  // With a shadow of 2 and lines: the first tile's top rows and left columns are darker than its
  // inside, the second tile (odd) has none.
  const int32_t shaded = flat_image(w, h, 200, 200, 200);
  run_direct(gen_glated, shaded, {8, 8, 2, 20, 1, 0});
  const std::vector<uint8_t> s = pixels(shaded);
  EXPECT_EQ(gen_at(s, w, 0, 0)[0], 0);               // border line, darkened from 0
  EXPECT_EQ(gen_at(s, w, 1, 1)[0], 200 - 51);        // shadow band
  EXPECT_EQ(gen_at(s, w, 4, 4)[0], 200);             // inside
  EXPECT_EQ(gen_at(s, w, 9, 1)[0], 200);             // the odd tile: no shadow
  EXPECT_EQ(gen_at(s, w, 8, 3)[0], 0);               // the shared border column
  free_image(shaded);
}

}  // namespace
