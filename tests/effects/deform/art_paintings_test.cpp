// The artistic effects against plain computations of their steps with the seeded random source:
// the dab paintings' white canvas, the halftone's dot sizes and skipped small points, Paintbrush
// and Toxic rain on flat and white pictures, Toxic rain from black over white, Graphic pen's
// strokes, Water painting's second pass below the rectangle and Shingle's checkerboard.
#include <gtest/gtest.h>

#include "warp_fixture.h"

namespace {

// The fixture lends the references the host's own pixel blend, so a comparison with an effect
// tests where dabs fall, how strong they are and in what order, not the blend formula.
class ArtPaintings : public WarpTest {
 protected:
  static tplugin_compositeproc host_composite() {
    // The callback is read out of a record filled for image 1, so the tests call this after they
    // have created their picture.
    tpluginapi probe{};
    direct_effect_record(probe, 1);
    return probe.composite_pixel;
  }
};

// The soft dab as the paintings lay it: clamp lays outside columns onto the edge (else skipped);
// noise of -1 draws none. touched marks the pixels painted.
void dab_reference(twxlayer& l, std::vector<uint8_t>& touched, twxrandom& random, tplugin_compositeproc composite,
                   int32_t x1, int32_t x2, int32_t cx, int32_t cy, int32_t s, const uint8_t* colour, bool clamp,
                   int32_t noise) {
  // The loop order is part of the expected result: with noise on, each point that passes the disc
  // and column tests draws one random number, row by row from the top left. Swapping the loops
  // would hand the same numbers to other pixels.
  for (int32_t dy = -s; dy <= s; ++dy)
    for (int32_t dx = -s; dx <= s; ++dx) {
      const int32_t d2 = dx * dx + dy * dy;
      // The comparison is strict, so a radius of 1 paints just the centre and a radius of 0 paints
      // nothing at all.
      if (d2 >= s * s) continue;
      int32_t x = cx + dx;
      if (!clamp && (x < x1 || x > x2)) continue;
      // Several columns of the disc can fold onto one edge pixel, which is then blended once for
      // each of them.
      x = std::clamp(x, x1, x2);
      // The transparency rises with the squared distance, from 0 at the centre: for s = 3 and d2 =
      // 4 it is 4 / (9 / 256) = 113.8, rounded to 114. The noise comes on top and can carry the
      // sum past 255, hence the cap.
      int32_t t = int32_t(std::nearbyint(double(d2) / (double(s * s) / 256.0)));
      if (noise >= 0) t += int32_t(random(192)) + noise;
      t = std::min(t, 255);
      const int32_t y = cy + dy;
      // Rows outside the layer are dropped after the noise was drawn, while columns skipped
      // without clamp draw none. Moving this test up would shift the random sequence for every dab
      // that follows.
      if (!l.inside(x, y)) continue;
      uint8_t* p = l.at(x, y);
      int32_t r, g, b, tt;
      composite(p[0], p[1], p[2], p[3], colour[0], colour[1], colour[2], t, &r, &g, &b, &tt);
      p[0] = uint8_t(r), p[1] = uint8_t(g), p[2] = uint8_t(b), p[3] = uint8_t(tt);
      touched[size_t(y) * l.w + x] = 1;
    }
}

// The reference replays the effect draw by draw, so it must ask for the same random numbers in the
// same order and with the same limits. One draw too many or too few changes everything painted
// after it.
TEST_F(ArtPaintings, BrokenPaintingAndChalkPaintStreaksOnAWhiteCanvasThatStaysWhereNoDabReaches) {
  struct tcase {
    int32_t effect;
    std::vector<intptr_t> options;
    int32_t s;
    bool grey, clamp;
  };
  // The dab radius s follows from the first option: option + 2 for Broken painting and option + 4
  // for Chalk. Broken painting is grey when its second option is 2.
  const tcase cases[] = {{wx_broken, {1, 1}, 3, false, false},
                         {wx_broken, {2, 2}, 4, true, false},
                         {wx_chalk, {1}, 5, true, true},
                         {wx_chalk, {3}, 7, true, true}};
  // A single tall column leaves gaps between the dabs of Broken painting (its streaks run off the
  // left edge and are skipped there).
  for (const auto& [w, h] : {std::pair{23, 31}, std::pair{1, 150}})
  for (const tcase& c : cases) {
    SCOPED_TRACE(testing::Message() << wx_effects[c.effect].name << " " << c.s << " on " << w << "x" << h);
    // The random source is reset before the run so that the effect and twxrandom start from the
    // same point.
    fresh_random();
    const int32_t image = rgb_image(w, h, 31);
    const std::vector<uint8_t> src = pixels(image);
    twxlayer ref{w, h, src};
    std::vector<uint8_t> touched(size_t(w) * h, 0);
    // The canvas turns white in its three colour bytes only; the fourth byte of every pixel stays
    // as it was in the source.
    for (int32_t i = 0; i < w * h; ++i) std::fill_n(&ref.p[size_t(i) * 4], 3, 255);
    twxrandom random;
    const tplugin_compositeproc composite = host_composite();
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        // This number is drawn for every pixel, whether or not a streak starts there. With s = 3
        // and x + y = 8, a draw of 1 gives 8 % 4 = 0 and starts a streak, while a draw of 0 gives
        // 8 % 3 = 2 and does not.
        const int32_t r1 = int32_t(random(uint32_t(c.s)));
        if ((x + y) % (c.s + r1) != 0) continue;
        // The colour comes from the untouched source, not from the canvas, so earlier dabs do not
        // tint later ones.
        const uint8_t* p = fx_at(src, w, x, y);
        const int32_t len = int32_t(random(uint32_t(c.s)));
        // One noise base serves all dabs of the streak. It is drawn after the length, and both are
        // drawn only where a streak starts.
        const int32_t v = int32_t(random(64));
        uint8_t colour[3] = {p[0], p[1], p[2]};
        if (c.grey) colour[0] = colour[1] = colour[2] = uint8_t((p[0] + p[1] + p[2]) / 3);
        // A streak is len + 1 dabs, each one pixel further left and down, so a length of 0 still
        // lays one dab.
        for (int32_t k = 0; k <= len; ++k)
          dab_reference(ref, touched, random, composite, 0, w - 1, x - k, y + k, c.s, colour, c.clamp, v);
      }
    if (c.effect == wx_broken) {
      run_warp(c.effect, image, {c.options[0], c.options[1]});
    } else {
      run_warp(c.effect, image, {c.options[0]});
    }
    const std::vector<uint8_t> out = pixels(image);
    EXPECT_EQ(out, ref.p);
    // This second check does not depend on the blend: a pixel no dab reached must be white with
    // its own fourth byte.
    int32_t untouched = 0;
    for (int32_t i = 0; i < w * h; ++i)
      if (!touched[size_t(i)]) {
        ++untouched;
        EXPECT_EQ(std::vector<uint8_t>(&out[size_t(i) * 4], &out[size_t(i) * 4 + 4]),
                  std::vector<uint8_t>({255, 255, 255, src[size_t(i) * 4 + 3]}));
      }
    if (c.effect == wx_broken && w == 1) { EXPECT_GT(untouched, 0); }
    free_image(image);
  }
}

TEST_F(ArtPaintings, HalftoneDotsFollowTheBrightnessAndSkipSmallPointsOnRequest) {
  const int32_t w = 21, h = 17;
  const uint8_t fg[3] = {10, 20, 30}, bg[3] = {200, 100, 50};
  struct tcase {
    uint8_t grey;
    int32_t size, small, group;
  };
  // Between them the cases give radii of 4, 6, 1, 1 and 0; the two with radius 1 differ only in
  // whether small points are skipped.
  for (const tcase& c : {tcase{255, 6, 1, 1}, tcase{255, 10, 2, 2}, tcase{100, 4, 1, 1}, tcase{100, 4, 2, 1},
                         tcase{0, 8, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << int(c.grey) << " size " << c.size << " small " << c.small);
    const int32_t image = flat_image(w, h, c.grey, c.grey, c.grey, 40);
    const uint8_t* canvas = c.group == 1 ? fg : bg;
    const uint8_t* dot = c.group == 1 ? bg : fg;
    twxlayer ref{w, h, pixels(image)};
    for (int32_t i = 0; i < w * h; ++i) std::copy(canvas, canvas + 3, &ref.p[size_t(i) * 4]);
    const uint8_t before_dots[4] = {canvas[0], canvas[1], canvas[2], 40};
    // A white pixel: q = 153, r = round(0.6 x size); grey 100: q = 60, r = 1 at size 4; black: 0.
    const int32_t q = 3 * c.grey / 5;
    // At size 6 a white pixel gives 153 * 6 / 255 = 3.6, so r = 4. Black gives r = 0, for which
    // dab_reference paints nothing, so the canvas stays plain.
    const int32_t r = int32_t(std::nearbyint(q * c.size / 255.0));
    if (c.grey == 255) { EXPECT_EQ(r, int32_t(std::nearbyint(0.6 * c.size))); }
    std::vector<uint8_t> touched(size_t(w) * h, 0);
    twxrandom unused;
    // Dots sit where x + y is a multiple of the size, that is along diagonals: at size 6 on (6,
    // 0), (5, 1), (4, 2) and so on. Neighbouring dots overlap, so the order of the blends counts.
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        if ((x + y) % c.size == 0 && (c.small != 2 || r > 1))
          dab_reference(ref, touched, unused, host_composite(), 0, w - 1, x, y, r, dot, true, -1);
    // The callback sets both colours and the group choice in the record, since the option list
    // passed here holds just the size and the small-point choice.
    run_warp(wx_halftone, image, {c.size, c.small}, nullptr, [&](tpluginapi& api) {
      std::copy(fg, fg + 3, api.foreground);
      std::copy(bg, bg + 3, api.background);
      api.options[3].values[2] = c.group;
    });
    const std::vector<uint8_t> out = pixels(image);
    EXPECT_EQ(out, ref.p);
    // A dot of radius 1 is a single pixel at transparency 0, which is enough to change the origin;
    // it disappears when small points are skipped.
    const bool dotted = r > 1 || (r == 1 && c.small == 1);
    EXPECT_EQ(std::memcmp(fx_at(out, w, 0, 0), before_dots, 4) != 0, dotted) << "the grid point at the origin";
    free_image(image);
  }
}

TEST_F(ArtPaintings, PaintbrushAndToxicRainKeepFlatAndWhitePictures) {
  for (const uint8_t v : {uint8_t(255), uint8_t(90)})
    for (const int32_t effect : {wx_paintbrush, wx_toxic_rain}) {
      SCOPED_TRACE(testing::Message() << wx_effects[effect].name << " " << int(v));
      const int32_t image = flat_image(15, 12, v, uint8_t(255 - v / 2), v, 17);
      const std::vector<uint8_t> before = pixels(image);
      // For Toxic rain the 64 makes every pixel drip, yet a flat picture stays: the drip moves
      // each pixel towards a colour it already has, a difference of 0.
      run_warp(effect, image, {96, 64});
      EXPECT_EQ(pixels(image), before);
      free_image(image);
    }
  // Not a one-colour picture: both change it.
  for (const int32_t effect : {wx_paintbrush, wx_toxic_rain}) {
    const int32_t image = rgb_image(15, 12, 32);
    const std::vector<uint8_t> before = pixels(image);
    run_warp(effect, image, {96, 64});
    EXPECT_NE(pixels(image), before) << wx_effects[effect].name;
    free_image(image);
  }
}

// Toxic rain per its steps on a copy of the layer.
void toxic_reference(twxlayer& l, int32_t D, int32_t F) {
  twxrandom random;
  for (int32_t y = 0; y < l.h; ++y) {
    int32_t length[3], step[3];
    // The three lengths, one per channel and from 1 to D, are drawn at the start of each row
    // before any of its pixels, and all drips of the row share them.
    for (int32_t& d : length) d = int32_t(random(uint32_t(D))) + 1;
    for (int32_t c = 0; c < 3; ++c) step[c] = 255 / length[c];
    for (int32_t x = 0; x < l.w; ++x) {
      // F = 64 asks for random(1), which is 0, so every pixel drips; F = 1 lets about one pixel in
      // 64 drip.
      if (random(uint32_t(65 - F)) != 0) continue;
      for (int32_t c = 0; c < 3; ++c) {
        // The source value is read from the layer being changed, so drips from rows above feed
        // into it.
        const int32_t s = l.at(x, y)[c];
        // Dark values drip strongest: black starts at 255, while white starts at 0 and ends after
        // its first step without changing anything.
        int32_t a = 255 - s;
        for (int32_t yy = y; yy <= y + length[c] && yy < l.h; ++yy) {
          uint8_t* q = l.at(x, yy);
          // The floor rounds down for negative differences too. Black over white with length 24
          // has step 10, so one row down a = 245 and -255 * 245 / 256 = -244.04 becomes -245,
          // leaving 10. On the drip's own row the difference is 0.
          q[c] = uint8_t(q[c] + int32_t(std::floor(double(s - q[c]) * a / 256.0)));
          a -= step[c];
          if (a < 0) break;
        }
      }
    }
  }
}

TEST_F(ArtPaintings, ToxicRainDripsBlackOverWhiteByFadingSteps) {
  const int32_t w = 9, h = 40;
  for (const auto& [distance, frequency] : {std::pair{24, 64}, std::pair{6, 40}, std::pair{96, 1}}) {
    SCOPED_TRACE(testing::Message() << distance << " " << frequency);
    fresh_random();
    // White with a black top row.
    std::vector<uint8_t> bytes;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t v = y == 0 ? 0 : 255;
        bytes.insert(bytes.end(), {v, v, v, 0});
      }
    const int32_t image = rgb_of(w, h, bytes);
    twxlayer ref{w, h, bytes};
    toxic_reference(ref, distance, frequency);
    run_warp(wx_toxic_rain, image, {distance, frequency});
    const std::vector<uint8_t> out = pixels(image);
    EXPECT_EQ(out, ref.p);
    // The pixel at (0, 1) is certain to be hit only at this frequency. Its own drip does not alter
    // it, so the drip from the black row alone decides its value.
    if (frequency == 64) {
      // Every pixel drips: the one below the black row moves (255 - step) / 256 of the way to black
      // in each channel, with the step of the first row's length.
      twxrandom random;
      int32_t length[3];
      // A new twxrandom repeats the sequence from its start, so these three draws are the lengths
      // of the first row.
      for (int32_t& d : length) d = int32_t(random(uint32_t(distance))) + 1;
      for (int32_t c = 0; c < 3; ++c) {
        const int32_t step = 255 / length[c];
        EXPECT_EQ(fx_at(out, w, 0, 1)[c], 255 + int32_t(std::floor(-255.0 * (255 - step) / 256.0))) << c;
      }
    }
    free_image(image);
  }
}

TEST_F(ArtPaintings, GraphicPenDrawsDiagonalStrokesAndNeverBlanksTheLayer) {
  const int32_t w = 30, h = 26;
  fresh_random();
  const int32_t image = rgb_image(w, h, 33);
  const std::vector<uint8_t> src = pixels(image);
  twxlayer ref{w, h, src};
  std::vector<uint8_t> touched(size_t(w) * h, 0);
  twxrandom random;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // The direction is drawn only for the pixels that start a stroke, about one in six.
      if (random(6) != 0) continue;
      const bool right = random(2) == 1;
      for (int32_t j = 0; j < 16; ++j) {
        // A stroke covers rows y - 8 to y + 7. Columns past the side edges are pulled onto the
        // edge, but rows are not: at y = 0 the first row is -8, so touched needs its own bounds
        // check.
        const int32_t column = std::clamp(right ? x - 8 + j : x + 8 - j, 0, w - 1), row = y - 8 + j;
        ref.put(column, row, fx_at(src, w, x, y));
        if (ref.inside(column, row)) touched[size_t(row) * w + column] = 1;
      }
    }
  run_warp(wx_graphic_pen, image, {});
  const std::vector<uint8_t> out = pixels(image);
  EXPECT_EQ(out, ref.p);
  int32_t kept = 0;
  for (int32_t i = 0; i < w * h; ++i)
    if (!touched[size_t(i)]) {
      ++kept;
      EXPECT_EQ(std::memcmp(&out[size_t(i) * 4], &src[size_t(i) * 4], 4), 0);
    }
  EXPECT_GT(kept, 0);
  EXPECT_NE(out, src);
  free_image(image);
}

TEST_F(ArtPaintings, WaterPaintingSharpensTheRowBelowTheRectangleInItsSecondPass) {
  const int32_t w = 24, h = 20;
  // The rectangle leaves the last column and the last two rows free, so the pixels the second pass
  // writes at x + 1 and y + 1 still lie inside the layer.
  const int32_t rect[4] = {0, 0, w - 2, h - 3};
  for (const int32_t rows : {h - 2, 1}) {
    SCOPED_TRACE(rows);
    fresh_random();
    const int32_t r[4] = {rect[0], rect[1], rect[2], rect[1] + rows - 1};
    const int32_t image = rgb_image(w, h, 34);
    twxlayer ref{w, h, pixels(image)};
    twxrandom random;
    for (int32_t y = r[1]; y <= r[3]; ++y)
      for (int32_t x = r[0]; x <= r[2]; ++x) {
        if (random(16) != 0) continue;
        uint8_t colour[4];
        // The colour is copied first because the splat overwrites its own centre. It is read from
        // the layer as painted so far, so later splats spread the colours of earlier ones.
        std::memcpy(colour, ref.at(x, y), 4);
        const int32_t e = int32_t(random(3)) + 2;
        // The disc is strict: e = 2 covers a 3 x 3 block. Columns are held to the rectangle but
        // rows are not, so splats can also land above and below it.
        for (int32_t i = -e; i <= e; ++i)
          for (int32_t j = -e; j <= e; ++j)
            if (j * j + i * i < e * e) ref.put(std::clamp(x + j, r[0], r[2]), y + i, colour);
      }
    // The splats may already have changed the row below, so this copy is what lets the last check
    // credit the change to the second pass.
    const std::vector<uint8_t> after_splats = ref.p;
    // This pass works in place, row by row: the lower right pixel b becomes a in the next row with
    // its new value, so the order of the loops affects the result.
    for (int32_t y = r[1]; y <= r[3]; ++y)
      for (int32_t i = 0; i <= r[2] - r[0]; ++i) {
        uint8_t* a = ref.at(r[0] + i, y);
        uint8_t* b = ref.at(r[0] + 1 + i, y + 1);
        // The darker pixel a loses 16 per channel, as with averages of 100 against 120; otherwise,
        // equal averages included, b gains 16. Both stop at the ends of the byte range.
        if ((a[0] + a[1] + a[2]) / 3 < (b[0] + b[1] + b[2]) / 3) {
          for (int32_t k = 0; k < 3; ++k) a[k] = uint8_t(std::max(a[k] - 16, 0));
        } else {
          for (int32_t k = 0; k < 3; ++k) b[k] = uint8_t(std::min(b[k] + 16, 255));
        }
      }
    run_warp(wx_water_painting, image, {}, r);
    const std::vector<uint8_t> out = pixels(image);
    EXPECT_EQ(out, ref.p);
    // The row below the rectangle was changed by the second pass.
    EXPECT_NE(std::vector<uint8_t>(&out[size_t(r[3] + 1) * w * 4], &out[size_t(r[3] + 2) * w * 4]),
              std::vector<uint8_t>(&after_splats[size_t(r[3] + 1) * w * 4], &after_splats[size_t(r[3] + 2) * w * 4]));
    free_image(image);
  }
}

TEST_F(ArtPaintings, ShingleRebuildsTilesAndShadesACheckerboardStartingTopLeft) {
  const int32_t W = 18, H = 15;
  struct tcase {
    int32_t x1, y1, x2, y2;
  };
  for (const tcase& c : {tcase{0, 0, 11, 7}, tcase{1, 2, 10, 10}, tcase{3, 1, 16, 13}}) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    const int32_t image = rgb_image(W, H, 35);
    twxlayer ref{W, H, pixels(image)};
    const int32_t w = c.x2 - c.x1 + 1, h = c.y2 - c.y1 + 1;
    // The inclusive limits add one tile past the last whole one. For a width of 12, ti = 3 starts
    // just outside the rectangle: nothing is filled there, but its shading is still drawn.
    for (int32_t tj = 0; tj <= h / 4; ++tj)
      for (int32_t ti = 0; ti <= w / 4; ++ti) {
        const int32_t x0 = c.x1 + 4 * ti, y0 = c.y1 + 4 * tj;
        if (!ref.inside(x0 + 2, y0 + 2)) continue;  // the cases keep every sample inside the layer
        uint8_t colour[4];
        std::memcpy(colour, ref.at(x0 + 2, y0 + 2), 4);
        // The fill is clipped to the rectangle, whereas the shading below is clipped only to the
        // layer.
        for (int32_t y = std::max(y0, c.y1); y <= std::min(y0 + 3, c.y2); ++y)
          for (int32_t x = std::max(x0, c.x1); x <= std::min(x0 + 3, c.x2); ++x) ref.put(x, y, colour);
        // Tiles with an even ti + tj are shaded along the top row and left column. The seven
        // offsets name the corner once, so it is not darkened twice.
        if ((ti + tj) % 2 == 0)
          for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 2}, {0, 3}})
            if (ref.inside(x0 + dx, y0 + dy)) {
              uint8_t* p = ref.at(x0 + dx, y0 + dy);
              for (int32_t k = 0; k < 3; ++k) p[k] = uint8_t(std::max(p[k] - 16, 0));
            }
      }
    const int32_t rect[4] = {c.x1, c.y1, c.x2, c.y2};
    run_warp(wx_shingle, image, {}, rect);
    const std::vector<uint8_t> out = pixels(image);
    // The reference skips tiles whose sample lies outside the layer, so this case cannot be
    // compared with it as a whole.
    if (c.x1 == 3) {
      // The last tile column (x0 = 15) samples x = 17 inside the layer; the last tile row (y0 = 13)
      // samples y = 15, outside: its fill there comes from the host's answer beyond the layer,
      // transparent.
      EXPECT_EQ(fx_at(out, W, 4, 13)[3], 255);
      continue;
    }
    EXPECT_EQ(out, ref.p);
    // The top-left tile is shaded along its top and left edges; its right neighbour is not.
    const uint8_t* origin = ref.at(c.x1, c.y1);
    const uint8_t* inner = ref.at(c.x1 + 1, c.y1 + 1);
    // The inner pixel carries the plain tile colour, so the corner must be exactly 16 darker, or 0
    // where the colour was below 16.
    EXPECT_EQ(origin[0], uint8_t(std::max(inner[0] - 16, 0)));
    EXPECT_EQ(std::memcmp(fx_at(out, W, c.x1 + 4, c.y1), fx_at(out, W, c.x1 + 5, c.y1 + 1), 4), 0);
    free_image(image);
  }
}

}  // namespace
