// The fill can and the magic wand: tolerance 0 against ImageMagick's floodfill on random opaque
// pictures of few colours, a fill whose colour lies within the tolerance ends, the selection
// bounds the fill can, the wand stops at the layer and at selected pixels, the antialiased rule,
// the layouts refused, every fill against the 4-connected region of matching pixels, and the fill
// can taken back, also when its step takes over the pages it paints whole and when it reaches many
// rows of a tall layer; the runs landing in the layer's pages wherever they are, and equal colours
// found alike on every instruction path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/config/active_colors.h"
#include "app/config/settings_layers.h"
#include "app/config/settings_tools.h"
#include "image/undo/undo_store.h"
#include "layers/selection/floodfill.h"
#include "render/kernels/kernel_paths.h"
#include "selection_fixture.h"

namespace {

class Floodfill : public LayerDesktop {
 protected:
  void SetUp() override {
    LayerDesktop::SetUp();
    active_colors_init();
    set_active_color_rgb(1, 10, 200, 30);
    tool_fuzziness = 0;
    fill_ignore_transparency = 0;
    fill_antialias = 0;
    selection_mode = 1;
    redraw_busy = -1;
  }
  // An 8-bit RGB image of one opaque layer of these pixels (three bytes each).
  static int32_t picture(int32_t w, int32_t h, const tbytes& rgb) {
    const int32_t image = rgb_image(w, h, {0});
    tbytes p;
    for (size_t i = 0; i < rgb.size(); i += 3) p.insert(p.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 0});
    write_plane(image_layer(image, 1)->pixels, p);
    return image;
  }
  static tbytes rgb_of(const tbytes& rgbt) {
    tbytes out;
    for (size_t i = 0; i < rgbt.size(); i += 4) out.insert(out.end(), {rgbt[i], rgbt[i + 1], rgbt[i + 2]});
    return out;
  }
};

}  // namespace

TEST_F(Floodfill, AtToleranceZeroTheFillCanEqualsImageMagicksFloodfill) {
  std::mt19937 rng(1105);
  ttempdir dir;
  const uint8_t palette[3][3] = {{255, 255, 255}, {0, 0, 0}, {128, 64, 32}};
  for (int round = 0; round < 6; ++round) {
    const int32_t w = 20 + int32_t(rng() % 30), h = 10 + int32_t(rng() % 30);
    tbytes rgb;
    for (int32_t i = 0; i < w * h; ++i) {
      const uint8_t* c = palette[rng() % 10 < 6 ? 0 : 1 + rng() % 2];
      rgb.insert(rgb.end(), c, c + 3);
    }
    const int32_t x = int32_t(rng() % w), y = int32_t(rng() % h);
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(x) + "," + std::to_string(y));
    const int32_t image = picture(w, h, rgb);
    write_pnm(dir.file("in.ppm"), w, h, 3, rgb);
    run_convert(dir.file("in.ppm"),
                "-fill 'rgb(10,200,30)' -fuzz 0 -draw 'color " + std::to_string(x) + "," + std::to_string(y) + " floodfill'",
                dir.file("out.ppm"));
    floodfill(image, 1, x, y, floodfill_fill_can);
    EXPECT_EQ(rgb_of(layer_bytes(image, 1)), read_pnm(dir.file("out.ppm")));
    EXPECT_EQ(history_kinds(image), std::vector<int32_t>{undo_kind_pixels});
  }
}

TEST_F(Floodfill, AFillWhoseColourLiesWithinTheToleranceEndsAndStaysInTheSelection) {
  // Seed 12, 200, 30 is within 2 of the fill colour: without the record of filled pixels every
  // filled pixel would match again.
  const int32_t image = picture(6, 3, tbytes(6 * 3 * 3, 0));
  std::vector<uint8_t> rgb;
  for (int i = 0; i < 18; ++i) rgb.insert(rgb.end(), {12, 200, 30});
  write_plane(image_layer(image, 1)->pixels, [&] {
    tbytes p;
    for (size_t i = 0; i < rgb.size(); i += 3) p.insert(p.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 0});
    return p;
  }());
  tool_fuzziness = 10;
  tbytes sel(18, 0);
  for (int32_t x = 0; x < 4; ++x) sel[size_t(6 + x)] = 255;
  set_selection(image, 0, 0, 6, 3, sel);
  floodfill(image, 1, 1, 1, floodfill_fill_can);
  const tbytes after = layer_bytes(image, 1);
  for (int32_t i = 0; i < 18; ++i)
    EXPECT_EQ(after[size_t(i) * 4], sel[size_t(i)] ? 10 : 12) << "pixel " << i;

  // Exactly the fill colour, or an unselected press: nothing at all.
  const int32_t steps = undo_history[image].step_count;
  floodfill(image, 1, 0, 1, floodfill_fill_can);
  floodfill(image, 1, 5, 1, floodfill_fill_can);
  EXPECT_EQ(undo_history[image].step_count, steps);
}

TEST_F(Floodfill, TheWandStopsAtTheLayerAndAtSelectedPixels) {
  const int32_t image = rgb_image(10, 4, {90});
  // A smaller layer of the same colour on top, at (2, 0), 5 x 4: the composite goes on beyond it.
  const int32_t top = layer_on_top(image, 5, 4, 2, 0);
  write_plane(image_layer(image, top)->pixels, rgb_pixels(20, 90, 90, 90));
  rendered(image);
  floodfill(image, top, 3, 1, floodfill_magic_wand);
  tbytes expected(40, 0);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 2; x < 7; ++x) expected[size_t(y) * 10 + x] = 255;
  EXPECT_EQ(selection_bytes(image), expected);
  EXPECT_EQ(history_kinds(image), std::vector<int32_t>{undo_kind_selection});

  // Add: a selected column blocks the growth.
  selection_mode = 2;
  tbytes wall(40, 0);
  for (int32_t y = 0; y < 4; ++y) wall[size_t(y) * 10 + 4] = 255;
  set_selection(image, 0, 0, 10, 4, wall);
  floodfill(image, top, 3, 1, floodfill_magic_wand);
  const tbytes added = selection_bytes(image);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(added[size_t(y) * 10 + x], x == 2 || x == 3 || x == 4 ? 255 : 0) << x;

  // A box moved off the image: the wand still ends, selecting what the box covers.
  set_selection(image, 4, 0, 10, 4, tbytes(40, 0));
  floodfill(image, top, 3, 1, floodfill_magic_wand);
  EXPECT_EQ(selection_get_pixel(image, 5, 2), 255);
  EXPECT_EQ(selection_get_pixel(image, 3, 2), 0);
}

TEST_F(Floodfill, AntialiasingLaysTheColourByTheDistanceAndOtherLayoutsAreRefused) {
  const uint8_t f[4] = {100, 100, 100, 0};
  struct tcase {
    uint8_t p[4];
    bool ignore;
    tbytes out;
  };
  for (const tcase& c : {
           tcase{{100, 100, 100, 0}, false, {100, 100, 100, 0}},  // equal: unchanged
           tcase{{104, 104, 104, 0}, false, {103, 103, 103, 0}},  // w 3: A 210 over an opaque pixel
           tcase{{110, 100, 100, 0}, true, {108, 100, 100, 0}},   // w 3: A 210, 45/255 of the way
           tcase{{200, 100, 100, 0}, false, {100, 100, 100, 0}},  // w 25: A below 0 counts as 0
           tcase{{100, 100, 100, 255}, false, {100, 100, 100, 0}},  // w 63: A 0, F whole
           tcase{{100, 100, 100, 255}, true, {100, 100, 100, 255}},  // w 0: A 255, unchanged
           tcase{{90, 100, 100, 255}, true, {100, 100, 100, 210}},   // w 3: F with T = A
       }) {
    uint8_t out[4];
    floodfill_antialias_pixel(c.p, f, c.ignore, out);
    EXPECT_EQ((tbytes{out[0], out[1], out[2], out[3]}), c.out) << int(c.p[0]) << " " << int(c.p[3]);
  }

  const int32_t image = create_image_depth(4, 4, "t", 72.0f, 0, color_model_cmyk, 1);
  layer_on_top(image, 4, 4);
  floodfill(image, 1, 1, 1, floodfill_fill_can);
  floodfill(image, 1, 1, 1, floodfill_magic_wand);
  EXPECT_EQ(take_messages(), (std::vector<std::string>{"This tool cannot be used with this image color mode.",
                                                       "This tool cannot be used with this image color mode."}));
  EXPECT_EQ(undo_history[image].step_count, 0);
}

namespace {

// The 4-connected region around (x, y) of the pixels of the rectangle x1..x2, y1..y2 for which
// in(x, y) holds; one byte a pixel of a w-wide picture, 1 inside.
template <class F>
tbytes region_of(int32_t w, int32_t h, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y, F in) {
  tbytes region(size_t(w) * h, 0);
  std::vector<std::pair<int32_t, int32_t>> todo{{x, y}};
  while (!todo.empty()) {
    const auto [px, py] = todo.back();
    todo.pop_back();
    if (px < x1 || px > x2 || py < y1 || py > y2 || region[size_t(py) * w + px] || !in(px, py)) continue;
    region[size_t(py) * w + px] = 1;
    todo.insert(todo.end(), {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}});
  }
  return region;
}

}  // namespace

// Pictures of a few colours with some noise, a layer partly off the image, tolerances, transparency
// counted or not, a selection that bounds the fill can and blocks the wand, antialiasing: the fill
// can paints and the wand selects exactly the 4-connected region of matching pixels around the
// click, however the runs find it.
TEST_F(Floodfill, EveryFillIsTheFourConnectedRegionOfMatchingPixels) {
  std::mt19937 rng(7707);
  const uint8_t palette[3][4] = {{200, 200, 200, 0}, {20, 40, 60, 0}, {203, 198, 201, 30}};
  for (int round = 0; round < 24; ++round) {
    const int32_t w = 60 + int32_t(rng() % 90), h = 20 + int32_t(rng() % 40);
    const int32_t lw = w - 10 + int32_t(rng() % 20), lh = h - 5 + int32_t(rng() % 10);
    const int32_t lx = int32_t(rng() % 11) - 5, ly = int32_t(rng() % 7) - 3;
    const int32_t mode = round % 2 ? floodfill_magic_wand : floodfill_fill_can;
    tool_fuzziness = int32_t(std::vector<int32_t>{0, 5, 30}[rng() % 3]);
    fill_ignore_transparency = int32_t(rng() % 2);
    fill_antialias = mode == floodfill_fill_can && rng() % 3 == 0 ? 1 : 0;
    selection_mode = 2;
    SCOPED_TRACE("round " + std::to_string(round));

    const int32_t image = rgb_image(w, h, {90});
    const int32_t top = layer_on_top(image, lw, lh, lx, ly);
    tbytes pixels;
    for (int32_t i = 0; i < lw * lh; ++i) {
      const uint8_t* c = palette[rng() % 10 < 7 ? 0 : 1 + rng() % 2];
      pixels.insert(pixels.end(), {uint8_t(c[0] + rng() % 3), c[1], c[2], c[3]});
    }
    write_plane(image_layer(image, top)->pixels, pixels);
    tbytes sel(size_t(w) * h, 255);
    for (int32_t i = 0; i < 4; ++i) {  // bands that the fill can stays out of and the wand stops at
      const int32_t bx = int32_t(rng() % w);
      for (int32_t y = 0; y < h; ++y) sel[size_t(y) * w + bx] = 0;
    }
    if (mode == floodfill_magic_wand)
      for (auto& s : sel) s = uint8_t(255 - s);
    set_selection(image, 0, 0, w, h, sel);
    rendered(image);
    const tbytes before = layer_bytes(image, top);
    tbytes composite(size_t(w) * 4);
    std::vector<tbytes> rows;
    for (int32_t y = 0; y < h; ++y) {
      if (mode == floodfill_magic_wand) composite_get_row(image, 0, y, w - 1, composite.data());
      else layer_get_row(image, top, 0, y, w - 1, composite.data());
      rows.push_back(composite);
    }
    int32_t x, y;
    do {
      x = lx + int32_t(rng() % lw), y = ly + int32_t(rng() % lh);
    } while (x < 0 || y < 0 || x >= w || y >= h || (sel[size_t(y) * w + x] == 0) != (mode == floodfill_magic_wand));
    uint8_t seed[4];
    layer_get_pixel(image, top, x, y, seed);
    const auto in = [&](int32_t px, int32_t py) {
      const uint8_t* p = rows[size_t(py)].data() + size_t(px) * 4;
      int32_t d = std::abs(p[0] - seed[0]) + std::abs(p[1] - seed[1]) + std::abs(p[2] - seed[2]);
      if (!fill_ignore_transparency) d += std::abs(p[3] - seed[3]);
      const bool selected = sel[size_t(py) * w + px] != 0;
      return d <= tool_fuzziness && (mode == floodfill_fill_can ? selected : !selected);
    };
    const tbytes region = region_of(w, h, std::max(lx, 0), std::max(ly, 0), std::min(lx + lw - 1, w - 1),
                                    std::min(ly + lh - 1, h - 1), x, y, in);
    floodfill(image, top, x, y, mode);
    if (mode == floodfill_magic_wand) {
      tbytes expected = sel;
      for (size_t i = 0; i < region.size(); ++i)
        if (region[i]) expected[i] = 255;
      EXPECT_EQ(selection_bytes(image), expected);
      continue;
    }
    tbytes expected = before;
    const uint8_t colour[4] = {10, 200, 30, 0};
    for (int32_t py = 0; py < lh; ++py)
      for (int32_t px = 0; px < lw; ++px) {
        const int32_t ix = lx + px, iy = ly + py;
        if (ix < 0 || iy < 0 || ix >= w || iy >= h || !region[size_t(iy) * w + ix]) continue;
        uint8_t* e = &expected[(size_t(py) * lw + px) * 4];
        if (fill_antialias) floodfill_antialias_pixel(tbytes(e, e + 4).data(), colour, fill_ignore_transparency != 0, e);
        else std::memcpy(e, colour, 4);
      }
    EXPECT_EQ(layer_bytes(image, top), expected);
  }
}

// The fill can's step keeps the box of the pixels it fills (or the whole layer when that box is
// most of it) and undoing it gives back the layer byte for byte: a small region, a region of most
// of the layer, a layer partly off the image filled up to the image's edge, and a fill bounded by
// a selection.
TEST_F(Floodfill, UndoingTheFillCanGivesBackTheLayerItHadAndTheStepKeepsOnlyTheFilledBox) {
  struct tcase {
    const char* name;
    int32_t layer_x, layer_y;  // the layer (40 x 30) on a 40 x 30 image
    int32_t x1, y1, x2, y2;    // a block of grey 77 in layer pixels, filled from its middle
    bool selection;            // columns from 20 on unselected
    int32_t box[4];            // the step's kept rectangle, image pixels
  };
  const tcase cases[] = {
      {"small block", 0, 0, 5, 6, 9, 8, false, {5, 6, 9, 8}},
      {"most of the layer", 0, 0, 1, 1, 38, 28, false, {0, 0, 39, 29}},
      {"layer off the image", -8, -4, 0, 0, 12, 9, false, {0, 0, 4, 5}},
      {"bounded by the selection", 0, 0, 10, 2, 30, 12, true, {10, 2, 19, 12}},
  };
  std::mt19937 rng(52);
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t image = rgb_image(40, 30, {90});
    const int32_t top = layer_on_top(image, 40, 30, c.layer_x, c.layer_y);
    tbytes pixels(40 * 30 * 4);
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 0; x < 40; ++x) {
        uint8_t* p = &pixels[(size_t(y) * 40 + x) * 4];
        const bool block = x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2;
        p[0] = block ? 77 : uint8_t(120 + rng() % 100);
        p[1] = block ? 77 : uint8_t(rng());
        p[2] = block ? 77 : uint8_t(rng());
        p[3] = 0;
      }
    write_plane(image_layer(image, top)->pixels, pixels);
    if (c.selection) {
      tbytes sel(40 * 30, 0);
      for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 20; ++x) sel[size_t(y) * 40 + x] = 255;
      set_selection(image, 0, 0, 40, 30, sel);
    }
    const int32_t steps = undo_history[image].step_count;
    const int32_t x = std::max(c.layer_x + (c.x1 + c.x2) / 2, 0), y = std::max(c.layer_y + (c.y1 + c.y2) / 2, 0);
    floodfill(image, top, std::min(x, c.box[2]), std::min(y, c.box[3]), floodfill_fill_can);
    ASSERT_EQ(undo_history[image].step_count, steps + 1);
    const tlayerrecord& kept = undo_newest_step(image)->snapshot->layers[0];
    EXPECT_EQ((std::vector<int32_t>{kept.x, kept.y, kept.x + kept.width - 1, kept.y + kept.height - 1}),
              std::vector<int32_t>(c.box, c.box + 4));
    EXPECT_NE(layer_bytes(image, top), pixels) << "filled";
    int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    undo_step(image, x1, y1, x2, y2);
    EXPECT_EQ(layer_bytes(image, top), pixels);
    EXPECT_EQ(undo_history[image].step_count, steps);
  }
}

// The fill can composites again only the box it filled: marks left in the composite outside the
// box stay, while inside it the composite is what a full render gives, also when the step keeps the
// whole layer. Its pixels alone, without step and render, are the command's: a small block, most of
// the layer, and a block bounded by the selection.
TEST_F(Floodfill, TheFillCanCompositesOnlyItsBoxAgainAndItsPixelsAloneAreTheCommands) {
  struct tcase {
    const char* name;
    int32_t x1, y1, x2, y2;  // a block of grey 77 on a 30 x 20 layer, filled from its middle
    bool selection;          // columns from 14 on unselected
    int32_t box[4];          // the filled box
  };
  const tcase cases[] = {
      {"small block", 4, 3, 12, 8, false, {4, 3, 12, 8}},
      {"most of the layer", 1, 1, 28, 18, false, {1, 1, 28, 18}},
      {"bounded by the selection", 2, 2, 25, 15, true, {2, 2, 13, 15}},
  };
  std::mt19937 rng(5252);
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    tbytes pixels(30 * 20 * 4);
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 30; ++x) {
        uint8_t* p = &pixels[(size_t(y) * 30 + x) * 4];
        const bool block = x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2;
        p[0] = block ? 77 : uint8_t(120 + rng() % 100);
        p[1] = block ? 77 : uint8_t(rng());
        p[2] = block ? 77 : uint8_t(rng());
        p[3] = 0;
      }
    int32_t images[2] = {};
    for (int32_t& image : images) {
      image = rgb_image(30, 20, {90});
      write_plane(image_layer(image, layer_on_top(image, 30, 20, 0, 0))->pixels, pixels);
      if (c.selection) {
        tbytes sel(30 * 20, 0);
        for (int32_t y = 0; y < 20; ++y)
          for (int32_t x = 0; x < 14; ++x) sel[size_t(y) * 30 + x] = 255;
        set_selection(image, 0, 0, 30, 20, sel);
      }
    }
    const int32_t image = images[0], alone = images[1];
    const int32_t cx = (c.x1 + c.box[2]) / 2, cy = (c.y1 + c.y2) / 2;

    tbytes marked = rendered(image);
    const size_t bpp = marked.size() / (30 * 20);
    const auto in_box = [&](size_t i) {
      const int32_t x = int32_t(i % 30), y = int32_t(i / 30);
      return x >= c.box[0] && x <= c.box[2] && y >= c.box[1] && y <= c.box[3];
    };
    for (size_t i = 0; i < 30 * 20; ++i)
      if (!in_box(i))
        for (size_t k = 0; k < bpp; ++k) marked[i * bpp + k] = uint8_t(1 + k);
    write_plane(image_table[image].native_composite, marked);
    floodfill(image, 2, cx, cy, floodfill_fill_can);
    const tbytes after = plane_bytes(image_table[image].native_composite);
    const tbytes full = rendered(image);
    ASSERT_EQ(after.size(), full.size());
    for (size_t i = 0; i < 30 * 20; ++i) {
      const tbytes& expected = in_box(i) ? full : marked;
      ASSERT_TRUE(std::equal(after.begin() + i * bpp, after.begin() + (i + 1) * bpp, expected.begin() + i * bpp))
          << "pixel " << i % 30 << ", " << i / 30 << (in_box(i) ? " in the box" : " outside the box");
    }

    const int32_t steps = undo_history[alone].step_count;
    int32_t box[4] = {0, 0, -1, -1};
    floodfill_pixels(alone, 2, cx, cy, box[0], box[1], box[2], box[3]);
    EXPECT_EQ(std::vector<int32_t>(box, box + 4), std::vector<int32_t>(c.box, c.box + 4));
    EXPECT_EQ(layer_bytes(alone, 2), layer_bytes(image, 2));
    EXPECT_NE(layer_bytes(alone, 2), pixels) << "filled";
    EXPECT_EQ(undo_history[alone].step_count, steps);
  }
}

// A fill of most of a large layer keeps the whole layer as its step; when its writes are plain
// copies the pages it paints whole go to the step instead of being copied. The command paints
// what its pixels alone paint on a twin image, undoing gives back the layer and its mask byte for
// byte, and filling again paints the same bytes: plain, bounded by a soft selection, a locked
// transparency, antialiased, the mask as edit target, a layer partly off the image, and under a
// memory limit that keeps sending pages to the swap file.
TEST_F(Floodfill, AFillOfMostOfALargeLayerIsTakenBackExactlyHoweverItsStepKeepsThePages) {
  struct tcase {
    const char* name;
    int32_t layer_x;
    bool selection, lock, antialias, mask;
    bool moves;           // the step holds the layer's own memory of a page painted whole
    int64_t limit_pages;  // a memory limit that sends pages to the swap file throughout (where the
                          // page is when the step takes it cannot be told beforehand), or 0
  };
  const tcase cases[] = {
      {"plain", 0, false, false, false, false, true, 0},
      {"bounded by a soft selection", 0, true, false, false, false, false, 0},
      {"a locked transparency", 0, false, true, false, false, false, 0},
      {"antialiased", 0, false, false, true, false, false, 0},
      {"the mask as edit target", 0, false, false, false, true, false, 0},
      {"a layer partly off the image", -40, false, false, false, false, false, 0},
      {"under a memory limit of six pages", 0, false, false, false, false, false, 6},
  };
  constexpr int32_t w = 1100, h = 400;  // 3 x 4 pages of 512 x 128 pixels
  std::mt19937 rng(5353);
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    tbytes pixels(size_t(w) * h * 4), mask(size_t(w) * h);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const size_t i = size_t(y) * w + x;
        // The block has holes the fill goes round, so its rows mix painted and kept pixels.
        const bool block = x >= 1 && x <= w - 2 && y >= 1 && y <= h - 2 && (x * 7 + y * 13) % 97 != 0;
        pixels[i * 4] = block ? 77 : uint8_t(120 + rng() % 100);
        pixels[i * 4 + 1] = block ? 77 : uint8_t(rng());
        pixels[i * 4 + 2] = block ? 77 : uint8_t(rng());
        pixels[i * 4 + 3] = block ? 40 : uint8_t(rng());
        mask[i] = block ? 77 : uint8_t(120 + rng() % 100);
      }
    // The image and its twin, which the fill's pixels alone paint (no step: nothing moves).
    int32_t images[2] = {}, top = 0;
    for (int32_t& image : images) {
      image = rgb_image(w, h, {90});
      top = layer_on_top(image, w, h, c.layer_x, 0);
      write_plane(image_layer(image, top)->pixels, pixels);
      give_mask(image, top, mask);
      if (c.selection) {
        tbytes sel(size_t(w) * h, 0);
        // Soft, so that the writes blend with the old pixels, and over page 4 whole.
        for (int32_t y = 0; y < h; ++y) std::fill_n(sel.begin() + ptrdiff_t(y) * w, 1024, uint8_t(200));
        set_selection(image, 0, 0, w, h, sel);
      }
      if (c.lock) image_layer(image, top)->locks |= layer_lock_transparency;
      image_table[image].edit_target = c.mask ? edit_target_mask : edit_target_layer;
    }
    fill_antialias = c.antialias ? 1 : 0;
    const int32_t image = images[0], twin = images[1];
    int32_t box[4] = {0, 0, -1, -1};
    floodfill_pixels(twin, top, 300, 200, box[0], box[1], box[2], box[3]);
    const tbytes painted = layer_bytes(twin, top), painted_mask = mask_bytes(twin, top);
    EXPECT_NE(c.mask ? painted_mask : painted, c.mask ? mask : pixels) << "filled";

    const int64_t limit = vbuffer_memory_limit;
    if (c.limit_pages) vbuffer_memory_limit = c.limit_pages * vbuffer_page_size;
    const uint8_t* page = vbuffer_table[image_layer(image, top)->pixels]->page_table[4].memory;  // 512..1023, 128..255
    ASSERT_TRUE(page || c.limit_pages);
    const int32_t steps = undo_history[image].step_count;
    floodfill(image, top, 300, 200, floodfill_fill_can);
    ASSERT_EQ(undo_history[image].step_count, steps + 1);
    const tlayerrecord& kept = undo_newest_step(image)->snapshot->layers[0];
    EXPECT_EQ(kept.width * kept.height, (w + std::min(c.layer_x, 0)) * h) << "the whole layer within the image";
    if (!c.limit_pages) {
      // A step that keeps only part of the layer may have fewer pages than the layer.
      const tvbufferrecord* kept_buffer = kept.pixels != 0 ? vbuffer_table[kept.pixels] : nullptr;
      EXPECT_EQ(kept_buffer && kept_buffer->page_count > 4 && kept_buffer->page_table[4].memory.load() == page, c.moves);
    }
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(layer_bytes(image, top), painted);
      EXPECT_EQ(mask_bytes(image, top), painted_mask);
      undo(image);
      EXPECT_EQ(layer_bytes(image, top), pixels);
      EXPECT_EQ(mask_bytes(image, top), mask);
      EXPECT_EQ(undo_history[image].step_count, steps);
      if (round == 0) floodfill(image, top, 300, 200, floodfill_fill_can);
    }
    vbuffer_memory_limit = limit;
    for (int32_t i : images) image_table[i].edit_target = edit_target_layer;
  }
}

// Fills that reach many rows of a tall layer (their rows' bits are then made ahead, block by
// block, on several threads, and the rows of the pages the step takes over are written on several
// threads): a winding corridor with holes and with near colours at tolerances 0 and 30, on a
// layer at the image's corner, inside it (rows of pages not on the image's) and partly off it
// (rows read from inside a page), are painted exactly as the 4-connected region of matching pixels,
// and undoing gives back the layer.
TEST_F(Floodfill, FillsOfManyRowsOfATallLayerPaintTheFourConnectedRegionAndAreTakenBack) {
  struct tcase {
    const char* name;
    int32_t tolerance, layer_x, layer_y;
  };
  const tcase cases[] = {
      {"equal colours, the layer at the corner", 0, 0, 0},
      {"near colours within 30", 30, 0, 0},
      {"a layer inside the image", 0, 5, 37},
      {"a layer partly off the image", 30, -13, -50},
  };
  constexpr int32_t w = 700, h = 1400, lw = 690, lh = 1390;
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(9191);
    tool_fuzziness = c.tolerance;
    tbytes pixels(size_t(lw) * lh * 4);
    for (int32_t y = 0; y < lh; ++y)
      for (int32_t x = 0; x < lw; ++x) {
        uint8_t* p = &pixels[(size_t(y) * lw + x) * 4];
        // Walls every 45 rows, open at alternate ends, so the region winds down the layer.
        const bool wall = y % 45 == 44 && ((y / 45) % 2 ? x > 20 : x < lw - 21);
        const bool hole = (x * 31 + y * 17) % 89 == 0;
        // Near colours differ from the seed's by up to 38 summed: some lie beyond 30.
        const uint8_t near = c.tolerance ? uint8_t(rng() % 20) : 0;
        if (wall || hole) p[0] = 200, p[1] = 10, p[2] = 10, p[3] = 0;
        else p[0] = uint8_t(77 + near), p[1] = 77, p[2] = uint8_t(77 + near), p[3] = 40;
      }
    const int32_t image = rgb_image(w, h, {90});
    const int32_t top = layer_on_top(image, lw, lh, c.layer_x, c.layer_y);
    write_plane(image_layer(image, top)->pixels, pixels);
    const int32_t x = 300, y = 600;  // on the field in every case
    const uint8_t* seed = &pixels[(size_t(y - c.layer_y) * lw + (x - c.layer_x)) * 4];
    ASSERT_EQ(seed[1], 77);
    const auto in = [&](int32_t px, int32_t py) {
      const uint8_t* p = &pixels[(size_t(py - c.layer_y) * lw + (px - c.layer_x)) * 4];
      const int32_t d = std::abs(p[0] - seed[0]) + std::abs(p[1] - seed[1]) + std::abs(p[2] - seed[2]) +
                        std::abs(p[3] - seed[3]);
      return d <= c.tolerance;
    };
    const tbytes region = region_of(w, h, std::max(c.layer_x, 0), std::max(c.layer_y, 0),
                                    std::min(c.layer_x + lw - 1, w - 1), std::min(c.layer_y + lh - 1, h - 1), x, y, in);
    tbytes expected = pixels;
    int64_t painted = 0;
    for (int32_t py = 0; py < lh; ++py)
      for (int32_t px = 0; px < lw; ++px) {
        const int32_t ix = c.layer_x + px, iy = c.layer_y + py;
        if (ix < 0 || iy < 0 || ix >= w || iy >= h || !region[size_t(iy) * w + ix]) continue;
        const uint8_t colour[4] = {10, 200, 30, 0};
        std::memcpy(&expected[(size_t(py) * lw + px) * 4], colour, 4);
        ++painted;
      }
    EXPECT_GT(painted, int64_t{lw} * lh / 4) << "the region winds through most of the layer";
    floodfill(image, top, x, y, floodfill_fill_can);
    EXPECT_EQ(layer_bytes(image, top), expected);
    undo(image);
    EXPECT_EQ(layer_bytes(image, top), pixels);
  }
}

// The fill's runs land in the layer's pages wherever those are: rows of one run and rows of
// several (the walls and holes between them keep their bytes), a layer partly off the image, pages
// sent to the swap file by a memory limit of six pages, a page pinned meanwhile, and pages never
// written, whose field reads as their fill pattern and whose untaken lines keep reading so. The
// fill's pixels alone and the whole command both paint exactly the 4-connected region, and undoing
// the command gives the layer back.
TEST_F(Floodfill, TheFilledRunsLandInTheLayersPagesWhereverThosePagesAre) {
  struct tcase {
    const char* name;
    int32_t layer_x, layer_y;
    int64_t limit_pages;
    bool pin, unwritten;
  };
  const tcase cases[] = {
      {"pages in memory", 0, 0, 0, false, false},
      {"a layer partly off the image", -30, -20, 0, false, false},
      {"pages in the swap file under a limit of six pages", 0, 0, 6, false, false},
      {"a page pinned meanwhile", 0, 0, 0, true, false},
      {"never-written pages", 0, 0, 0, false, true},
      {"never-written pages partly off the image", -30, -20, 0, false, true},
  };
  constexpr int32_t w = 1100, h = 400;  // 3 x 4 pages of 512 x 128 pixels
  const uint8_t field[4] = {77, 77, 77, 40}, wall[4] = {200, 10, 10, 0}, colour[4] = {10, 200, 30, 0};
  tbytes pixels(size_t(w) * h * 4);
  std::vector<uint8_t> walled(size_t(w) * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // Two walls down most of the rows (rows of three runs), holes, and a band of rows with no
      // wall at all (rows of one run that cover whole lines of their pages).
      const bool band = y >= 256 && y < 384;
      const bool is_wall = !band && ((x == 300 && y < 330) || (x == 701 && y > 40) || (x * 7 + y * 13) % 97 == 0);
      walled[size_t(y) * w + x] = is_wall;
      std::memcpy(&pixels[(size_t(y) * w + x) * 4], is_wall ? wall : field, 4);
    }
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t x = 100 + std::max(c.layer_x, 0), y = 100 + std::max(c.layer_y, 0);
    const auto in = [&](int32_t px, int32_t py) { return !walled[size_t(py - c.layer_y) * w + (px - c.layer_x)]; };
    const int32_t iw = w + 20, ih = h + 10;
    const tbytes region = region_of(iw, ih, std::max(c.layer_x, 0), std::max(c.layer_y, 0),
                                    std::min(c.layer_x + w - 1, iw - 1), std::min(c.layer_y + h - 1, ih - 1), x, y, in);
    tbytes expected = pixels;
    for (int32_t py = 0; py < h; ++py)
      for (int32_t px = 0; px < w; ++px) {
        const int32_t ix = c.layer_x + px, iy = c.layer_y + py;
        if (ix >= 0 && iy >= 0 && ix < iw && iy < ih && region[size_t(iy) * iw + ix])
          std::memcpy(&expected[(size_t(py) * w + px) * 4], colour, 4);
      }
    ASSERT_NE(expected, pixels);
    for (const bool whole_command : {false, true}) {
      SCOPED_TRACE(whole_command ? "the command" : "the pixels alone");
      const int32_t image = rgb_image(iw, ih, {90});
      const int32_t top = layer_on_top(image, w, h, c.layer_x, c.layer_y);
      const tvbufferhandle plane = image_layer(image, top)->pixels;
      if (c.unwritten) {
        // Only the walls are written: the field is the pattern of pages or lines never written.
        tvbufferrecord* b = vbuffer_table[plane];
        for (int k = 0; k < 4; ++k) std::memcpy(b->fill_pattern + 4 * k, field, 4);
        b->pattern_size = 4;
        for (size_t i = 0; i < walled.size(); ++i) {
          if (walled[i]) {
            ASSERT_TRUE(vbuffer_write(wall, 4, plane, int64_t(i) * 4));
          }
        }
      } else {
        write_plane(plane, pixels);
      }
      ASSERT_EQ(layer_bytes(image, top), pixels);
      const int64_t limit = vbuffer_memory_limit;
      if (c.limit_pages) {
        // A lowered limit holds from the next page-in: the pages beyond it go out now.
        vbuffer_memory_limit = c.limit_pages * vbuffer_page_size;
        while (vbuffer_memory_used > vbuffer_memory_limit && vbuffer_swapout_oldest(true)) {
        }
        ASSERT_LE(vbuffer_memory_used, vbuffer_memory_limit);
      }
      int32_t left = 0;
      const int64_t pinned_at = int64_t{200} * w * 4 + 600 * 4;  // page 3 across, 2 down
      if (c.pin) {
        ASSERT_NE(vbuffer_pin_pointer(plane, pinned_at, &left), nullptr);
      }
      if (whole_command) {
        floodfill(image, top, x, y, floodfill_fill_can);
      } else {
        int32_t box[4] = {0, 0, -1, -1};
        floodfill_pixels(image, top, x, y, box[0], box[1], box[2], box[3]);
      }
      if (c.pin) vbuffer_unpin_pointer(plane, pinned_at);
      if (c.limit_pages) {
        EXPECT_LE(vbuffer_memory_used, c.limit_pages * vbuffer_page_size);
      }
      EXPECT_EQ(layer_bytes(image, top), expected);
      if (whole_command) {
        undo(image);
        EXPECT_EQ(layer_bytes(image, top), pixels);
      }
      vbuffer_memory_limit = limit;
      free_image(image);
    }
  }
}

// Equal colours are found alike on every instruction path the processor runs: a field with pixels
// one step off in each channel in turn (at every place of a 64-pixel chunk), the transparency
// counted or not, is filled exactly as the 4-connected region of pixels equal to the seed.
TEST_F(Floodfill, EqualColoursAreFoundAlikeOnEveryInstructionPath) {
  constexpr int32_t w = 300, h = 60;
  const uint8_t field[4] = {77, 77, 77, 40}, colour[4] = {10, 200, 30, 0};
  tbytes pixels(size_t(w) * h * 4);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = &pixels[(size_t(y) * w + x) * 4];
      std::memcpy(p, field, 4);
      if ((x * 7 + y * 3) % 11 == 0) ++p[(x + y) % 4];  // one channel off by one
    }
  for (const int32_t path : {int32_t(kernel_path_sse2), int32_t(kernel_path_avx2), int32_t(kernel_path_avx512)}) {
    if (select_kernel_path(path) != path) continue;  // not on this processor
    for (const int32_t ignore : {0, 1}) {
      SCOPED_TRACE(std::string(kernel_path_name(path)) + (ignore ? ", transparency ignored" : ""));
      fill_ignore_transparency = ignore;
      const auto in = [&](int32_t px, int32_t py) {
        const uint8_t* p = &pixels[(size_t(py) * w + px) * 4];
        return std::memcmp(p, field, ignore ? 3 : 4) == 0;
      };
      const tbytes region = region_of(w, h, 0, 0, w - 1, h - 1, 1, 0, in);
      tbytes expected = pixels;
      for (size_t i = 0; i < region.size(); ++i)
        if (region[i]) std::memcpy(&expected[i * 4], colour, 4);
      const int32_t image = rgb_image(w, h, {0});
      write_plane(image_layer(image, 1)->pixels, pixels);
      floodfill(image, 1, 1, 0, floodfill_fill_can);
      EXPECT_EQ(layer_bytes(image, 1), expected);
      free_image(image);
    }
  }
  select_kernel_path(best_kernel_path());
}
