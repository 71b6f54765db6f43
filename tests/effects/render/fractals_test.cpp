// The gradient colour table and the render plug-in's fractals against references computed here
// from their rules: the ramps between stops, Julia's and Mandelbrot's escape counts over their
// windows, Disco's rings and Super Nova's glow curve.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/frame/gradient_table.h"
#include "effects/render/render_effects.h"
#include "generators_fixture.h"

namespace {

// nearbyintl follows the current rounding mode, which by default takes ties to the even neighbour:
// 127.5 becomes 128 and 126.5 becomes 126. The references match the effects exactly only with this
// rule.
int32_t half_even(long double v) { return int32_t(std::nearbyintl(v)); }

// Entries i0..i1 of a ramp from a to b by the table's rule: a + k x (b - a) / (i1 - i0 + 1).
void reference_ramp(std::array<std::array<int32_t, 4>, 256>& t, int32_t i0, int32_t i1, std::array<int32_t, 4> a,
                    std::array<int32_t, 4> b) {
  // Both ends are written, i1 with a value one step short of b, so a following ramp that starts at
  // i1 has to be written afterwards to put the exact stop colour there.
  for (int32_t i = i0; i <= i1; ++i)
    for (int32_t c = 0; c < 4; ++c)
      t[size_t(i)][size_t(c)] = half_even(a[size_t(c)] + (long double)(i - i0) * (b[size_t(c)] - a[size_t(c)]) / (i1 - i0 + 1));
}

// Copies the table into a std::array, so that whole tables compare with one EXPECT_EQ.
std::array<std::array<int32_t, 4>, 256> table_of(const tgradientrecord& g) {
  tgradienttable t;
  build_gradient_table(g, t);
  std::array<std::array<int32_t, 4>, 256> out{};
  for (int32_t i = 0; i < 256; ++i)
    for (int32_t c = 0; c < 4; ++c) out[size_t(i)][size_t(c)] = t.entries[i][c];
  return out;
}

TEST(GradientTable, RampsBetweenStopsStopOneStepShortAndTheNextPairOverwrites) {
  std::array<std::array<int32_t, 4>, 256> expected{};
  reference_ramp(expected, 0, 255, {0, 0, 0, 0}, {255, 255, 255, 0});
  EXPECT_EQ(table_of(gen_gradient({{0, 0, 0, 0, 0}, {100, 255, 255, 255, 0}})), expected);
  EXPECT_EQ(expected[255][0], 254);  // one step short of white
  EXPECT_EQ(expected[128][0], 128);  // 127.5, half to even

  // Three stops: the middle one at round(50 x 2.55) = 128 holds its exact colour.
  reference_ramp(expected, 0, 128, {0, 0, 0, 10}, {200, 100, 50, 20});
  // Must follow the first ramp, which left 198 in red of entry 128 (128 x 200 / 129 = 198.4); this
  // one starts there and replaces it with 200.
  reference_ramp(expected, 128, 255, {200, 100, 50, 20}, {10, 20, 250, 200});
  const auto three = table_of(gen_gradient({{0, 0, 0, 0, 10}, {50, 200, 100, 50, 20}, {100, 10, 20, 250, 200}}));
  EXPECT_EQ(three, expected);
  EXPECT_EQ(three[128], (std::array<int32_t, 4>{200, 100, 50, 20}));
  EXPECT_NE(three[127][0], 200);

  // Positions outside 0..100 % clamp to the ends of the table.
  EXPECT_EQ(table_of(gen_gradient({{-5, 0, 0, 0, 0}, {120, 255, 255, 255, 0}})),
            table_of(gen_gradient({{0, 0, 0, 0, 0}, {100, 255, 255, 255, 0}})));
  // Entries below the first stop and above the last hold the end colours.
  const auto inner = table_of(gen_gradient({{20, 9, 8, 7, 6}, {80, 90, 80, 70, 60}}));
  // The stops at 20 % and 80 % fall on entries 51 and 204, so entry 50 is the last one below the
  // first stop and still holds its colour unblended.
  EXPECT_EQ(inner[0], (std::array<int32_t, 4>{9, 8, 7, 6}));
  EXPECT_EQ(inner[50], (std::array<int32_t, 4>{9, 8, 7, 6}));
  EXPECT_EQ(inner[255], (std::array<int32_t, 4>{90, 80, 70, 60}));
  // No stops: every entry 0.
  tgradienttable none;
  // An empty record is reported by the false result, and the table must still read as zeros. The
  // OR of the four channels is 0 only when each of them is 0.
  EXPECT_FALSE(build_gradient_table(tgradientrecord{}, none));
  for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(none.entries[i][0] | none.entries[i][1] | none.entries[i][2] | none.entries[i][3], 0);
}

class Fractals : public GeneratorsTest {
 protected:
  // The record is static because use_grey hands out its address, which has to stay valid while the
  // effect runs.
  static tgradientrecord& grey() {
    static tgradientrecord g = gen_gradient({{0, 0, 0, 0, 0}, {100, 255, 255, 255, 0}});
    return g;
  }
  static void use_grey(tpluginapi& api) { api.gradient = &grey(); }
  // Red of table entry e of the black-to-white table.
  static int32_t grey_entry(int32_t e) { return half_even(e * 255.0L / 256); }
};

// Counts the steps of z = z x z + c until z leaves the circle of radius 2. From (-1, 1) with c =
// (0, 0.5) the steps give (0, -1.5) and (-2.25, 0.5), so the result is 2. Reaching n returns 0,
// even if z escapes on that very step, which makes 0 the mark of the inside.
int32_t julia_reference(long double zr, long double zi, long double cr, long double ci, int32_t n) {
  int32_t count = 0;
  for (;;) {
    const long double nr = zr * zr - zi * zi + cr, ni = 2 * zr * zi + ci;
    zr = nr;
    zi = ni;
    ++count;
    if (count == n || nr * nr + ni * ni > 4 || std::fabs(nr) > 2 || std::fabs(ni) > 2) break;
  }
  return count < n ? count : 0;
}

TEST_F(Fractals, JuliaMapsZoomZeroOntoTheUnitSquareAndZoomTwoOntoMinusOneToOne) {
  const int32_t w = 41, h = 31;
  for (const int32_t zoom : {0, 2, 5}) {
    SCOPED_TRACE(zoom);
    const int32_t image = rgb_image(w, h);
    run_direct(gen_julia, image, {keep, keep, zoom, keep}, use_grey);
    const std::vector<uint8_t> p = pixels(image);
    int32_t inside = 0;
    for (int32_t j = 0; j < h; ++j)
      for (int32_t i = 0; i < w; ++i) {
        long double zr, zi;
        // Zoom 0 would shrink the square below to a point, so it has its own mapping: real part 0
        // to 1, imaginary part 0 down to -1. Dividing by w - 1 and h - 1 puts the outermost pixels
        // exactly on the edges.
        if (zoom == 0) {
          zr = (long double)i / (w - 1);
          zi = -(long double)j / (h - 1);
        } else {
          zr = -zoom / 2.0L + i * (long double)zoom / (w - 1);
          zi = zoom / 2.0L - j * (long double)zoom / (h - 1);
        }
        const int32_t e = julia_reference(zr, zi, 0, 0.5L, 16);
        inside += e == 0;
        // The count is first scaled to a table entry, then looked up: 2 steps of 16 give 31.875,
        // entry 32, whose grey is again 32.
        ASSERT_EQ(gen_at(p, w, i, j)[0], grey_entry(half_even(e * (255.0L / 16)))) << i << " " << j;
        ASSERT_EQ(gen_at(p, w, i, j)[3], 0);
      }
    if (zoom == 2) {
      EXPECT_GT(inside, 0) << "the set's inside takes entry 0";
      // The corners of the square: (-1, 1) escapes at once, the centre (0, 0) lies inside.
      EXPECT_EQ(gen_at(p, w, 20, 15)[0], 0);
    }
    free_image(image);
  }
}

TEST_F(Fractals, JuliaOnARectangleOnePixelHighStillDraws) {
  const int32_t image = rgb_image(9, 1);
  run_direct(gen_julia, image, {}, use_grey);
  const std::vector<uint8_t> p = pixels(image);
  // With h - 1 = 0 there is no row step to divide by; the expected values put the single row on
  // the top edge, imaginary part 1, while the columns still run from -1 to 1 in steps of 0.25.
  for (int32_t i = 0; i < 9; ++i)
    EXPECT_EQ(p[size_t(i) * 4], grey_entry(half_even(julia_reference(-1 + i * 2.0L / 8, 1, 0, 0.5L, 16) * (255.0L / 16))));
}

void reference_window(int32_t xo, int32_t yo, int32_t zoom, double w[4]) {
  double re0 = -0.5351556020919936, re1 = -0.5351505448567087, im0 = -0.692157294438289, im1 = -0.6921522372030043;
  // Each step moves both edges by a sixteenth of the current width, so steps compound: below 100
  // the window grows to 18/16 of its size, above 100 it shrinks to 14/16.
  for (int32_t s = 0; s < std::abs(zoom - 100); ++s) {
    const double t = (re1 - re0) / 16, u = (im1 - im0) / 16;
    if (zoom < 100) re0 -= t, re1 += t, im0 -= u, im1 += u;
    else re0 += t, re1 -= t, im0 += u, im1 -= u;
  }
  // Shifting comes after zooming, because its step is a sixteenth of the zoomed window; in the
  // other order the same options would end at another place.
  for (int32_t s = 0; s < std::abs(xo - 100); ++s) {
    const double t = (re1 - re0) / 16;
    if (xo < 100) re0 -= t, re1 -= t;
    else re0 += t, re1 += t;
  }
  for (int32_t s = 0; s < std::abs(yo - 100); ++s) {
    const double u = (im1 - im0) / 16;
    if (yo < 100) im0 -= u, im1 -= u;
    else im0 += u, im1 += u;
  }
  w[0] = re0, w[1] = re1, w[2] = im0, w[3] = im1;
}

TEST_F(Fractals, MandelbrotShowsItsWindowAndEachOptionStepMovesItByOneStep) {
  const int32_t w = 33, h = 27, colors = 32;
  struct tcase {
    int32_t xo, yo, zoom;
  };
  const tcase cases[] = {{100, 100, 100}, {99, 100, 100}, {101, 100, 100}, {100, 99, 100},
                         {100, 101, 100}, {100, 100, 99}, {100, 100, 101}};
  std::vector<uint8_t> at_start;
  for (const tcase& c : cases) {
    SCOPED_TRACE(std::to_string(c.xo) + " " + std::to_string(c.yo) + " " + std::to_string(c.zoom));
    const int32_t image = rgb_image(w, h);
    run_direct(gen_mandelbrot, image, {c.xo, c.yo, c.zoom}, use_grey);
    const std::vector<uint8_t> p = pixels(image);
    double win[4];
    reference_window(c.xo, c.yo, c.zoom, win);
    int32_t inside = 0;
    for (int32_t y = 0; y < h; ++y) {
      // Divides by h, not h - 1 as for Julia, so the window's far edge lies one pixel beyond the
      // picture.
      const double ci = win[2] + double(y) / h * (win[3] - win[2]);
      for (int32_t x = 0; x < w; ++x) {
        const double cr = win[0] + double(x) / w * (win[1] - win[0]);
        double zr = 0, zi = 0, sr, si;
        int32_t count = 0;
        do {
          // The squares are saved before z changes, and the loop condition tests them, so an
          // escape is noticed one step late. zi is updated before zr because it needs the old zr.
          sr = zr * zr;
          si = zi * zi;
          zi = 2 * zr * zi + ci;
          zr = sr - si + cr;
          ++count;
        } while (count <= colors && sr + si < 4.0);
        inside += count == colors + 1;
        // The count runs from 1 to colors + 1, hence the - 1: a count of 2 gives entry 8, and 33,
        // where the loop runs out, gives 255.
        const int32_t entry = half_even((count - 1) * (255.0L / colors));
        ASSERT_EQ(gen_at(p, w, x, y)[0], grey_entry(entry)) << x << " " << y;
      }
    }
    // The first case, with all options at 100, is the picture that every later case must differ
    // from.
    if (at_start.empty()) {
      at_start = p;
      EXPECT_GT(inside, 0) << "points inside the set take entry 255";
    } else {
      EXPECT_NE(p, at_start);
    }
    free_image(image);
  }
}

TEST_F(Fractals, DiscoAtItsDefaultsDrawsGreyRingsOfEvenValuesAroundTheTopLeftCorner) {
  const int32_t w = 50, h = 40;
  const int32_t image = rgb_image(w, h);
  run_direct(gen_disco, image, {});
  const std::vector<uint8_t> p = pixels(image);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* q = gen_at(p, w, x, y);
      // The remainder is folded at 127 into a rise and fall, so doubling it stays within 0..254.
      // At (10, 0), 100 / 0.4 = 250 folds to 5 and gives grey 10.
      int32_t b = int32_t(int64_t(half_even((x * x + y * y) / 0.4L)) % 256);
      if (b > 127) b = 255 - b;
      ASSERT_EQ(q[0], 2 * b) << x << " " << y;
      ASSERT_EQ(q[1], q[0]);
      ASSERT_EQ(q[2], q[0]);
      ASSERT_EQ(q[3], 0);
    }
  free_image(image);
  // Offsets move each channel's centre: red's to (10, 0).
  const int32_t moved = rgb_image(w, h);
  run_direct(gen_disco, moved, {170});
  const std::vector<uint8_t> m = pixels(moved);
  EXPECT_EQ(gen_at(m, w, 10, 0)[0], 0);
  // Green keeps its centre in the corner, so this pixel is still on one of its rings while red is
  // at its own centre.
  EXPECT_NE(gen_at(m, w, 10, 0)[1], 0);
  free_image(moved);
}

TEST(NovaCurve, TheGlowCurveRisesSteeplyAndEndsAtFull) {
  uint8_t g[256];
  nova_curve_table(g);
  EXPECT_EQ(g[0], 18);
  EXPECT_EQ(g[128], 224);
  EXPECT_EQ(g[220], 252);
  EXPECT_EQ(g[255], 255);
  // Equal neighbours are allowed, but a drop is not, so a value wrapping round past 255 would show
  // here.
  for (int32_t i = 1; i < 256; ++i) EXPECT_GE(g[i], g[i - 1]) << i;
}

TEST(NovaColours, HueSaturationValueRoundTrips) {
  struct tcase {
    int32_t r, g, b, h, s, v;
  };
  // Hue 0..255 for the full circle: pure green is a third of the way round, blue two thirds.
  const tcase cases[] = {{255, 0, 0, 0, 255, 255}, {0, 255, 0, 85, 255, 255}, {0, 0, 255, 170, 255, 255},
                         {128, 128, 128, 0, 0, 128}, {0, 0, 0, 0, 0, 0}};
  // Grey and black have no hue of their own and must give hue 0 and saturation 0; for black the
  // maximum, by which saturation is normally divided, is 0.
  for (const tcase& c : cases) {
    int32_t h, s, v;
    rgb_to_hsv255(c.r, c.g, c.b, h, s, v);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(s, c.s);
    EXPECT_EQ(v, c.v);
  }
  int32_t r, g, b;
  // At saturation 0 the hue has no influence and each channel equals the value, which makes the
  // sum 231.
  hsv255_to_rgb(0, 0, 77, r, g, b);
  EXPECT_EQ(r + g + b, 3 * 77);
  hsv255_to_rgb(0, 255, 255, r, g, b);  // sector 0: (v, t, p)
  EXPECT_EQ(r, 255);
  EXPECT_EQ(b, 0);
}

}  // namespace
