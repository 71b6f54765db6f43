// Replace colour: the weight by distance and fuzziness, the rule on pixels, the dialog's OK and
// Cancel clicked through the event pump, its preview drawn on the surface and dragged (the centre
// kept inside the layer), and the screen picker's left and right clicks; the channel mixer's
// dialog, which only collects choices.
#include <gtest/gtest.h>

#include "adjust/color/channel_mixer.h"
#include "adjust/color/replace_color.h"
#include "../adjust_fixture.h"
#include "effects/runner/effect_preview.h"
#include "gui/interaction/dispatch.h"
#include "gui/surface/primitives.h"
#include "image/documents/image_close.h"

namespace {

// Fixture for both dialogs. The helpers write the colours and fuzziness straight into the globals
// that the dialog and replace_pixel share, so the pixel rule can be tested without a window.
class ReplaceColor : public AdjustTest {
 protected:
  void TearDown() override {
    // Dialogs a failed test left open are cancelled before the images they work on are freed.
    if (window_in_use(replace_window)) replace_cancel();
    if (window_in_use(mixer_window)) channelmixer_cancel();
    for (int32_t i = 1; i <= image_slot_count; ++i)
      if (image_table[i].in_use) free_image(i);
    AdjustTest::TearDown();
  }

 public:
  static void set_values(std::array<int32_t, 3> from, std::array<int32_t, 3> to, int32_t f) {
    for (int32_t c = 0; c < 3; ++c) replace_source[c] = from[size_t(c)], replace_target[c] = to[size_t(c)];
    replace_fuzziness = f;
  }
  // The pixel is taken by value and changed in place, four bytes long; the fourth must come back
  // as it was.
  static std::vector<uint8_t> replaced(std::vector<uint8_t> px) {
    replace_pixel(px.data());
    return px;
  }
  static void screen_rgb(int32_t x, int32_t y, int32_t& r, int32_t& g, int32_t& b) { unpack_color(get_pixel(x, y), r, g, b); }
};

TEST_F(ReplaceColor, WeightFollowsDistanceAndFuzziness) {
  // The weight is the distance's share of the fuzziness on a scale of 255, rounded: 8 of 16 gives
  // 127.5, so 128. A distance above the fuzziness gives -1, and fuzziness 0 still accepts distance
  // 0 with weight 0.
  const struct {
    int32_t d, f, k;
  } cases[] = {{8, 16, 128}, {0, 16, 0}, {16, 16, 255}, {17, 16, -1}, {0, 0, 0}, {1, 0, -1}, {64, 128, 128}};
  for (const auto& c : cases) EXPECT_EQ(replace_weight(c.d, c.f), c.k) << "d " << c.d << " F " << c.f;
}

TEST_F(ReplaceColor, PixelsMoveTowardsTheReplacementByTheirDistance) {
  set_values({100, 100, 100}, {200, 0, 0}, 16);
  // Three differences of 8 count as distance 8, not 24. The weight 128 is the old colour's share:
  // red is (108 x 128 + 200 x 127) / 255 = 154, green and blue are 108 x 128 / 255 = 54.
  EXPECT_EQ(replaced({108, 108, 108, 9}), std::vector<uint8_t>({154, 54, 54, 9})) << "d 8: about halfway";
  EXPECT_EQ(replaced({100, 100, 100, 200}), std::vector<uint8_t>({200, 0, 0, 200})) << "d 0: the replacement";
  // At distance 16 the weight is 255, so the old colour keeps its full share and the change fades
  // out without a jump at the limit.
  EXPECT_EQ(replaced({116, 116, 116, 0}), std::vector<uint8_t>({116, 116, 116, 0})) << "d 16: unchanged";
  EXPECT_EQ(replaced({150, 100, 100, 0}), std::vector<uint8_t>({150, 100, 100, 0})) << "beyond the fuzziness";
  set_values({100, 100, 100}, {200, 0, 0}, 0);
  EXPECT_EQ(replaced({100, 100, 100, 0}), std::vector<uint8_t>({200, 0, 0, 0})) << "F 0: the exact colour";
  EXPECT_EQ(replaced({101, 100, 100, 0}), std::vector<uint8_t>({101, 100, 100, 0})) << "F 0: nothing else";
}

TEST_F(ReplaceColor, OkReplacesWithOneStepAndCancelChangesNothing) {
  const int32_t image = image_with(layout_named("rgb8"), 2, 1, {100, 100, 100, 0, 10, 10, 10, 0});
  // Cancel runs first on the same image, so the OK round starts from untouched pixels and the
  // single step at the end is its own.
  for (const bool ok : {false, true}) {
    image_adjust_replace(image);
    ASSERT_TRUE(window_in_use(replace_window));
    // Set after opening, so that these values hold whatever the dialog started with.
    set_values({100, 100, 100}, {200, 0, 0}, 16);
    // The click is queued before run_window, which then handles it; x 200 is OK and x 265 is
    // Cancel, both at y 178.
    click_object([] { return replace_window; }, ok ? 200 : 265, 178);
    run_window(replace_window);
    EXPECT_FALSE(window_in_use(replace_window));
    if (!ok) {
      EXPECT_EQ(layer_bytes(image), std::vector<uint8_t>({100, 100, 100, 0, 10, 10, 10, 0}));
      EXPECT_EQ(steps(image), 0);
    }
  }
  // The second pixel is 90 away from the source colour, far beyond 16, and stays.
  EXPECT_EQ(layer_bytes(image), std::vector<uint8_t>({200, 0, 0, 0, 10, 10, 10, 0}));
  EXPECT_EQ(steps(image), 1);
}

TEST_F(ReplaceColor, PreviewShowsTheLayerReplacedAndItsDragStaysInsideTheLayer) {
  const int32_t image = image_of(layout_named("rgb8"), 300, 200, {100, 100, 100, 0});
  image_adjust_replace(image);
  ASSERT_TRUE(window_in_use(replace_window));
  set_values({100, 100, 100}, {0, 200, 0}, 16);
  // The preview starts at the layer's middle, counted from 0: (300 - 1) / 2 = 149 and (200 - 1) /
  // 2 = 99.
  EXPECT_EQ(effect_preview.centre_x, 149);
  EXPECT_EQ(effect_preview.centre_y, 99);
  // Painted again because the colours were set after the dialog opened.
  redraw_window(replace_window);
  int32_t sx = 0, sy = 0, r = 0, g = 0, b = 0;
  object_point(replace_window, 70, 80, sx, sy);
  screen_rgb(sx, sy, r, g, b);
  EXPECT_EQ(std::vector<int32_t>({r, g, b}), std::vector<int32_t>({0, 200, 0})) << "the replaced layer shows";
  // A drag far to the lower right moves the centre up and left, stopped at the layer's corner.
  int32_t x0 = 0, y0 = 0;
  object_point(replace_window, 60, 60, x0, y0);
  // The drag of 400 each way is longer than the 149 and 99 the centre can travel, so both
  // coordinates must stop at 0 instead of going negative.
  step([=] { return motion_event(x0, y0); });
  step([=] { return button_event(SDL_MOUSEBUTTONDOWN, x0, y0); });
  step([=] { return motion_event(x0 + 400, y0 + 400); });
  step([=] { return button_event(SDL_MOUSEBUTTONUP, x0 + 400, y0 + 400); });
  probe([] { EXPECT_EQ(effect_preview.centre_x, 0); });
  probe([] { EXPECT_EQ(effect_preview.centre_y, 0); });
  click_object([] { return replace_window; }, 265, 178);  // Cancel
  run_window(replace_window);
  // The centre is checked again after Cancel: closing the dialog leaves it where the drag put it.
  EXPECT_EQ(effect_preview.centre_x, 0);
  EXPECT_EQ(effect_preview.centre_y, 0);
}

TEST_F(ReplaceColor, PickerTakesTheScreenPixelOnLeftAndKeepsOnRight) {
  fill_rect(100, 100, 110, 110, pack_color(12, 34, 56));
  // Start values unlike the painted colour, so a kept colour and a picked one can be told apart.
  int32_t r = 1, g = 2, b = 3;
  // The events must be queued first: pick_screen_color waits for a click itself and returns once
  // it has one.
  step([] { return motion_event(105, 105); });
  step([] { return button_event(SDL_MOUSEBUTTONDOWN, 105, 105, SDL_BUTTON_RIGHT); });
  step([] { return button_event(SDL_MOUSEBUTTONUP, 105, 105, SDL_BUTTON_RIGHT); });
  pick_screen_color(r, g, b);
  EXPECT_EQ(std::vector<int32_t>({r, g, b}), std::vector<int32_t>({1, 2, 3})) << "a right click keeps the colour";
  // The key comes before the left click in the queue; had it ended the picking, the colour would
  // still be 1, 2, 3.
  key('a', 0, 'a');
  step([] { return button_event(SDL_MOUSEBUTTONDOWN, 105, 105); });
  step([] { return button_event(SDL_MOUSEBUTTONUP, 105, 105); });
  pick_screen_color(r, g, b);
  EXPECT_EQ(std::vector<int32_t>({r, g, b}), std::vector<int32_t>({12, 34, 56}));
}

TEST_F(ReplaceColor, OtherLayoutsAreRefused) {
  for (const char* lay : {"rgb16", "cmyk8", "hdr"}) {
    const int32_t image = random_image(layout_named(lay), 3, 2);
    image_adjust_replace(image);
    EXPECT_FALSE(window_in_use(replace_window)) << lay;
    free_image(image);
  }
}

TEST_F(ReplaceColor, ChannelMixerListsTheImagesAndMovesNoPixels) {
  const int32_t first = random_image(layout_named("rgb8"), 3, 2, 1);
  const int32_t second = random_image(layout_named("rgb8"), 4, 2, 2);
  // A second layer gives the two images different layer counts, so mixed-up menus would show. The
  // digests are taken after it, as the state to keep.
  add_layer(second, 4, 2, 0, 0, 0, 0);
  const std::vector<std::string> before = digests(second);
  image_adjust_channelmixer(second);
  ASSERT_TRUE(window_in_use(mixer_window));
  EXPECT_EQ(mixer_image_menu->count, 2);
  EXPECT_EQ(mixer_output_image, 2) << "starts at the dialog's image";
  EXPECT_EQ(mixer_input_layer, 2);
  // One output entry per image, each with a menu of that image's layers.
  ASSERT_EQ(mixer_outputs.size(), 2u);
  EXPECT_EQ(mixer_outputs[0].menu->count, image_table[first].layer_count);
  EXPECT_EQ(mixer_outputs[1].menu->count, 2);
  click_object([] { return mixer_window; }, 230, 160);  // Cancel
  run_window(mixer_window);
  EXPECT_FALSE(window_in_use(mixer_window));
  // Closing must empty the list and null the menu pointers, or later code could reach menus of a
  // closed window.
  EXPECT_TRUE(mixer_outputs.empty());
  EXPECT_EQ(mixer_image_menu, nullptr);
  EXPECT_EQ(mixer_channel_menu, nullptr);
  EXPECT_EQ(mixer_layer_menu, nullptr);
  EXPECT_EQ(digests(second), before);
  EXPECT_EQ(steps(second), 0);
}

}  // namespace
