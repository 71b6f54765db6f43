// Translucent rectangles, lines, frames and pixels: a table of cases on a grey 32-bit surface against
// a model that counts how often each pixel is lightened, and the extremes at every depth.
#include "gui/draw/translucent.h"

#include <functional>
#include <vector>

#include "gui/surface/drawing_surface.h"

namespace {

// Checks lightening and darkening against a counting model. Each table case draws on a uniformly
// grey surface through its own clip; the test then works out for every pixel how many of the
// case's rectangles cover it, adds the amount that many times to the grey, clamps and compares, so
// pixels that should stay untouched are checked too. A second fixture repeats the extremes and
// compares channels on each surface layout, where only the direction of a partial change is
// asserted. Saturation is also tested alone, through add_entry.
constexpr int W = 12, H = 10;
constexpr int grey = 100;

// Both corners are inclusive; where several rectangles of one case overlap, their times add up.
struct tweightedrect {
  int x1, y1, x2, y2, times;
};

struct ttranslucentcase {
  const char* name;
  std::function<void()> draw;
  int amount;                          // the change per application
  std::vector<tweightedrect> changed;  // where, and how often
  tpixelrect clip = {0, 0, W - 1, H - 1};
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name on failure instead
// of the raw bytes of the struct.
void PrintTo(const ttranslucentcase& k, std::ostream* os) { *os << k.name; }

const std::vector<ttranslucentcase>& cases() {
  // Amounts from -256 to 255 take effect, while 256 and 300 draw nothing. Darkening adds the
  // negated amount, so darkening by -256 would mean +256 and draws nothing, whereas lightening by
  // -256 turns the pixels black. Crossed corners are swapped by lighten_rect, but darken_rect and
  // the crossed lines draw nothing. A frame counts as four separate lines, so its corners change
  // twice and a frame of one pixel changes four times.
  static const std::vector<ttranslucentcase> table = {
      {"rect", [] { lighten_rect(2, 3, 6, 5, 40); }, 40, {{2, 3, 6, 5, 1}}},
      {"rect_crossed_is_swapped", [] { lighten_rect(6, 5, 2, 3, 40); }, 40, {{2, 3, 6, 5, 1}}},
      {"darken_rect", [] { darken_rect(2, 3, 6, 5, 40); }, -40, {{2, 3, 6, 5, 1}}},
      {"darken_rect_crossed_draws_nothing", [] { darken_rect(6, 5, 2, 3, 40); }, 0, {}},
      {"amount_0", [] { lighten_rect(0, 0, 11, 9, 0); }, 0, {}},
      {"amount_300", [] { lighten_rect(0, 0, 11, 9, 300); darken_rect(0, 0, 11, 9, 300); }, 0, {}},
      {"to_white", [] { lighten_rect(1, 1, 3, 3, 255); }, 255, {{1, 1, 3, 3, 1}}},
      {"to_black", [] { darken_rect(1, 1, 3, 3, 255); }, -255, {{1, 1, 3, 3, 1}}},
      {"lighten_by_minus_256", [] { lighten_rect(1, 1, 3, 3, -256); }, -256, {{1, 1, 3, 3, 1}}},
      {"darken_by_minus_256_draws_nothing", [] { darken_rect(1, 1, 3, 3, -256); darken_hline(0, 9, 1, -256); }, 0, {}},
      {"darken_by_negative_lightens", [] { darken_hline(0, 4, 2, -30); }, 30, {{0, 2, 4, 2, 1}}},
      {"hline", [] { lighten_hline(2, 6, 4, 30); }, 30, {{2, 4, 6, 4, 1}}},
      {"hline_crossed", [] { lighten_hline(6, 2, 4, 30); darken_hline(6, 2, 4, 30); }, 0, {}},
      {"vline", [] { darken_vline(3, 1, 8, 30); }, -30, {{3, 1, 3, 8, 1}}},
      {"vline_crossed", [] { lighten_vline(3, 8, 1, 30); darken_vline(3, 8, 1, 30); }, 0, {}},
      {"frame_corners_twice", [] { lighten_frame(2, 2, 5, 6, 10); }, 10,
       {{2, 2, 5, 2, 1}, {2, 6, 5, 6, 1}, {2, 2, 2, 6, 1}, {5, 2, 5, 6, 1}}},
      {"darken_frame", [] { darken_frame(2, 2, 5, 6, 10); }, -10,
       {{2, 2, 5, 2, 1}, {2, 6, 5, 6, 1}, {2, 2, 2, 6, 1}, {5, 2, 5, 6, 1}}},
      {"frame_of_one_pixel_four_times", [] { lighten_frame(4, 4, 4, 4, 10); }, 10, {{4, 4, 4, 4, 4}}},
      {"pixel_negative", [] { lighten_pixel(3, 3, -50); }, -50, {{3, 3, 3, 3, 1}}},
      {"pixel_out_of_range", [] { lighten_pixel(3, 3, 256); }, 0, {}},
      {"rect_cut_to_clip", [] { lighten_rect(-5, 2, 20, 8, 20); }, 20, {{3, 2, 7, 6, 1}}, {3, 0, 7, 6}},
      {"lines_cut_to_clip", [] { lighten_hline(0, 11, 4, 20); lighten_vline(5, 0, 9, 20); lighten_vline(1, 0, 9, 20); },
       20, {{3, 4, 7, 4, 1}, {5, 0, 5, 6, 1}}, {3, 0, 7, 6}},
      {"outside_clip", [] { lighten_rect(8, 0, 11, 9, 20); lighten_hline(0, 11, 8, 20); }, 0, {}, {3, 0, 7, 6}},
  };
  return table;
}

class Translucent : public DrawingSurface, public ::testing::WithParamInterface<ttranslucentcase> {
 protected:
  void SetUp() override {
    open_surface(W, H);
    fill_rect(0, 0, W - 1, H - 1, pack_color(grey, grey, grey));
  }
};

TEST_P(Translucent, ChangesExactlyWhereAndByHowMuch) {
  const ttranslucentcase& k = GetParam();
  push_clip(k.clip.x1, k.clip.y1, k.clip.x2, k.clip.y2);
  k.draw();
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      int times = 0;
      for (const tweightedrect& r : k.changed)
        if (x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2) times += r.times;
      // In frame_corners_twice the pixel 2, 2 lies in two rectangles: 100 + 2 * 10 = 120. Clamping
      // once at the end is enough because the changes within a case all have the same sign.
      int v = grey + times * k.amount;
      v = v < 0 ? 0 : v > 255 ? 255 : v;
      // Repeats the value in the three colour bytes and leaves the top byte 0: 120 is 0x78, which
      // gives 0x787878.
      const uint32_t expected = static_cast<uint32_t>(v) * 0x010101u;
      EXPECT_EQ(raw(x, y), expected) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Translucent, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AddTable, SaturatesBothWays) {
  EXPECT_EQ(add_entry(0, -256), 0);
  EXPECT_EQ(add_entry(255, -256), 0);
  EXPECT_EQ(add_entry(255, 255), 255);
  // 10 - 11 is -1 and must stop at 0 instead of wrapping round to 255, while 10 + 245 below lands
  // exactly on the upper end.
  EXPECT_EQ(add_entry(10, -11), 0);
  EXPECT_EQ(add_entry(10, 245), 255);
  EXPECT_EQ(add_entry(200, -55), 145);
  EXPECT_EQ(add_entry(0, 0), 0);
}

class TranslucentAtDepth : public DrawingSurface, public ::testing::WithParamInterface<tsurfacelayout> {
 protected:
  void SetUp() override { open_surface(W, H, GetParam()); }
};

TEST_P(TranslucentAtDepth, WhiteBlackAndNothingElse) {
  const std::vector<uint8_t> before = snapshot();
  lighten_rect(1, 1, 4, 8, 0);
  lighten_rect(1, 1, 4, 8, 300);
  EXPECT_EQ(snapshot(), before);

  // An amount of 255 takes a channel to its end whatever it held before, so the result is known
  // exactly at every depth.
  lighten_rect(1, 1, 4, 8, 255);
  darken_vline(9, 2, 7, 255);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int bytes = surface->format->BytesPerPixel;
      const uint8_t* old = before.data() + y * surface->pitch + x * bytes;
      uint32_t old_value = 0;
      for (int i = 0; i < bytes; ++i) old_value |= static_cast<uint32_t>(old[i]) << (8 * i);
      if (x >= 1 && x <= 4 && y >= 1 && y <= 8)
        EXPECT_EQ(raw(x, y), static_cast<uint32_t>(pack_color(255, 255, 255))) << x << "," << y;
      else if (x == 9 && y >= 2 && y <= 7) EXPECT_EQ(raw(x, y), 0u) << x << "," << y;
      else EXPECT_EQ(raw(x, y), old_value) << x << "," << y;
    }
}

TEST_P(TranslucentAtDepth, LighteningNeverDarkensAChannel) {
  struct trgb {
    int32_t r, g, b;
  };
  std::vector<trgb> before;
  for (int x = 0; x < W; ++x) {
    trgb c;
    unpack_color(get_pixel(x, 5), c.r, c.g, c.b);
    before.push_back(c);
  }
  lighten_hline(0, W - 1, 5, 40);
  for (int x = 0; x < W; ++x) {
    trgb c;
    unpack_color(get_pixel(x, 5), c.r, c.g, c.b);
    EXPECT_GE(c.r, before[x].r) << x;
    EXPECT_GE(c.g, before[x].g) << x;
    EXPECT_GE(c.b, before[x].b) << x;
    // At least one channel must really rise, so the test also relies on no pixel of row 5 being
    // white beforehand.
    EXPECT_GT(c.r + c.g + c.b, before[x].r + before[x].g + before[x].b) << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TranslucentAtDepth, ::testing::ValuesIn(surface_layouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
