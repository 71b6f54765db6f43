// Selection by colour range: the value falls off with the distance (F 15, d 5 gives 170), the first
// picked colour decides, each mode's rule (Add keeps a byte whose value is 0), and the refusals,
// a mask that cannot be had among them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/surface/primitives.h"
#include "image/records/rows.h"
#include "layers/selection/colorrange.h"
#include "selection_fixture.h"
#include "support/buffers_taken.h"

namespace {

// Selects pixels by picked colours, from the distance rule through apply_colorrange() to the
// dialog that collects the colours. Everything is steered by globals (the colour list, its first
// and current entry, fuzziness, mode and image), so SetUp resets what the tests rely on.
// ColorRangeDialog builds on this class: it adds a two-grey picture, scripts clicks on it ahead of
// time and lets colorrange_pick() play them. An image must be rendered before colours are applied
// to it.
class ColorRange : public LayerDesktop {
 protected:
  void SetUp() override {
    LayerDesktop::SetUp();
    colorrange_count = 0;
    colorrange_fuzziness = 15;
    colorrange_mode = 1;
    redraw_busy = -1;
  }
  // A rendered 8-bit RGB image whose one row holds these greys.
  int32_t greys(const tbytes& values) {
    const int32_t w = static_cast<int32_t>(values.size());
    const int32_t image = rgb_image(w, 1, {0});
    tbytes p;
    // Each grey becomes four bytes, and the last one is transparency, where 0 is opaque.
    for (uint8_t v : values) p.insert(p.end(), {v, v, v, 0});
    write_plane(image_layer(image, 1)->pixels, p);
    rendered(image);
    colorrange_image = image;
    return image;
  }
};

}  // namespace

TEST_F(ColorRange, TheValueFallsOffWithTheDistanceFromTheFirstMatchingColour) {
  ASSERT_TRUE(colorrange_add(100, 100, 100));
  EXPECT_FALSE(colorrange_add(100, 100, 100)) << "no colour twice";
  uint8_t v = 0;
  ASSERT_TRUE(matchcolor(105, 105, 105, v));
  EXPECT_EQ(v, 170) << "255 - round(17 x 5)";
  // Fuzziness is inclusive: d 15 still matches, with 255 - 17 x 15 = 0, and d 16 does not. A value
  // of 0 is therefore not the same as no match.
  ASSERT_TRUE(matchcolor(115, 115, 115, v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(matchcolor(116, 116, 116, v));
  ASSERT_TRUE(colorrange_add(112, 112, 112));
  ASSERT_TRUE(matchcolor(110, 110, 110, v));
  EXPECT_EQ(v, 255 - 170) << "the first picked colour decides: d 10";
  colorrange_fuzziness = 0;
  ASSERT_TRUE(matchcolor(112, 112, 112, v));
  EXPECT_EQ(v, 255);
  // The summed channel difference is divided by 3 and the remainder dropped: 2 / 3 gives 0, while
  // 109 makes the sum 3 and the distance 1, beyond fuzziness 0.
  EXPECT_TRUE(colorrange_match(110, 112, 112)) << "a summed difference of 2 is distance 0";
  EXPECT_FALSE(colorrange_match(109, 112, 112));
  // Green becomes 1 from i = 256 on, so all 300 colours differ. The list stops growing because it
  // is full and not because of duplicates.
  for (int32_t i = 0; i < 300; ++i) colorrange_add(uint8_t(i), uint8_t(i / 256), 7);
  EXPECT_EQ(colorrange_count, colorrange_max_colors);
}

TEST_F(ColorRange, EachModeCombinesWithTheSelectionByItsRule) {
  colorrange_add(100, 100, 100);
  const tbytes row{100, 105, 115, 200};
  struct tcase {
    int32_t mode;
    tbytes before, after;
  };
  // Each row gives mode, selection before and selection after for values 255, 170, 0 and no match.
  // In mode 2 the byte 100 meets value 170 and ends at 255, so the result is not simply the larger
  // of the two. Mode 4 swaps matched bytes: 0 becomes 255 and 9 becomes 0.
  for (const tcase& c : {tcase{1, {9, 9, 9, 9}, {255, 170, 0, 0}},
                         tcase{2, {9, 100, 200, 9}, {255, 255, 200, 9}},
                         tcase{3, {9, 9, 9, 9}, {0, 0, 0, 9}},
                         tcase{4, {0, 9, 0, 9}, {255, 0, 255, 9}}}) {
    SCOPED_TRACE(c.mode);
    const int32_t image = greys(row);
    set_selection(image, 0, 0, 4, 1, c.before);
    colorrange_mode = c.mode;
    apply_colorrange();
    EXPECT_EQ(selection_bytes(image), c.after);
    EXPECT_EQ(history_kinds(image), std::vector<int32_t>{undo_kind_selection});
    undo(image);
    EXPECT_EQ(selection_bytes(image), c.before);
  }
}

TEST_F(ColorRange, WithoutColoursOrWithoutASelectionToJoinNothingChanges) {
  const int32_t image = greys({1, 2});
  apply_colorrange();
  colorrange_add(1, 1, 1);
  colorrange_mode = 2;
  apply_colorrange();
  EXPECT_EQ(take_messages(), (std::vector<std::string>{"Cannot create selection, no colors were selected.",
                                                       "Before you can apply this you must create a selection."}));
  EXPECT_EQ(undo_history[image].step_count, 0);
  EXPECT_FALSE(image_table[image].has_selection);
  // The same colour now succeeds, since mode 1 needs no earlier selection. Grey 1 has d 0 and gets
  // 255; grey 2 has d 1 and gets 255 - 17 = 238.
  colorrange_mode = 1;
  apply_colorrange();
  EXPECT_EQ(selection_bytes(image), (tbytes{255, 238}));
}

TEST_F(ColorRange, WithoutMemoryForTheMaskNothingIsSelectedAndNoStepIsLeft) {
  // The image is built and rendered first, because it needs buffers of its own. The inner block
  // then keeps the buffers taken just for the call under test.
  const int32_t image = greys({1, 2, 3});
  colorrange_add(1, 1, 1);
  {
    tbufferstaken all;
    ASSERT_GT(all.count(), 0);
    apply_colorrange();
  }
  const std::vector<std::string> messages = take_messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("(3,"), std::string::npos) << messages[0];
  EXPECT_FALSE(image_table[image].has_selection);
  // A handle of 0 means no buffer, so a failed call must leave neither the flag nor a handle
  // behind.
  EXPECT_EQ(image_table[image].selection_mask, 0);
  EXPECT_EQ(undo_history[image].step_count, 0);
}

namespace {

// The dialog on an image of two greys (left half 50, right half 200), shown in a window beside it.
class ColorRangeDialog : public ColorRange {
 protected:
  // picture_x is known only after open_dialog() has placed the window, so click_picture() must
  // come after it.
  int32_t image = 0, picture_x = 0, picture_y = 60;

  void SetUp() override {
    ColorRange::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so this one has to stop
    // by itself.
    if (HasFatalFailure()) return;
    colorrange_first = colorrange_current = 0;
    image = rgb_image(20, 20, {0});
    tbytes p;
    // Four equal bytes are added for each pixel and the last is then set back to 0, which keeps
    // the pixel opaque.
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 20; ++x) p.insert(p.end(), 4, x < 10 ? 50 : 200), p.back() = 0;
    write_plane(image_layer(image, 1)->pixels, p);
    rendered(image);
  }
  void TearDown() override {
    // This also runs when the test has closed the dialog itself or never opened it.
    colorrange_close();
    ColorRange::TearDown();
  }
  // Opens the dialog and puts the image's window where the dialog is not.
  void open_dialog() {
    selectcolorrange(image);
    ASSERT_TRUE(window_in_use(colorrange_window));
    const twinrecord& d = window_table[colorrange_window];
    // The picture's window is 80 wide: it goes to 5..85 when the dialog starts at 100 or further
    // right, otherwise to the right edge of the screen. Overlap would send clicks meant for the
    // picture to the dialog.
    const int32_t left = d.x1 >= 100 ? 5 : screen_w - 95;
    picture_x = left + 5;
    window_for(image, left, 40, left + 80, 120, picture_x, picture_y, picture_x + 19, picture_y + 19);
    activate_window(colorrange_window);
  }
  void click_picture(int32_t x, int32_t y) {
    const int32_t sx = picture_x + x, sy = picture_y + y;
    // The coordinates are captured by value because the click is played later, from
    // colorrange_pick(), when the locals of this function are gone.
    click([=](int& cx, int& cy) { cx = sx, cy = sy; });
  }
  // Black screen pixels inside the preview's field.
  int32_t preview_blacks() {
    // The count takes in every black pixel of the field, whatever drew it, so callers compare two
    // counts.
    colorrange_preview(10, 250, 220, 385);
    int32_t n = 0;
    for (int32_t y = 250; y <= 385; ++y)
      for (int32_t x = 10; x <= 220; ++x) n += pixel_at(x, y) == uint32_t(pack_color(0, 0, 0));
    return n;
  }
};

}  // namespace

TEST_F(ColorRangeDialog, OpensInCreateNewAndPicksEachColourOnceUntilAClickOnItself) {
  // Set to something other than 1 so that the check below proves that opening resets the mode.
  colorrange_mode = 3;
  open_dialog();
  EXPECT_EQ(window_table[colorrange_window].title, "Select color range");
  int32_t w = 0, h = 0;
  client_size(colorrange_window, w, h);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 283);
  EXPECT_EQ(colorrange_mode, 1);
  // The whole script is queued before colorrange_pick() starts: grey 50, grey 50 again, grey 200,
  // then the dialog. The entries count from 1.
  click_picture(3, 3);
  click_picture(5, 12);
  click_picture(15, 4);
  click_object([] { return colorrange_window; }, 150, 260);
  colorrange_pick();
  ASSERT_EQ(colorrange_count, 2) << "the second grey 50 is not taken again";
  EXPECT_EQ(colorrange_colors[1].red, 50);
  EXPECT_EQ(colorrange_colors[2].blue, 200);
  EXPECT_EQ(colorrange_current, 2);
  EXPECT_TRUE(window_in_use(colorrange_window)) << "the click on the dialog only ends the picking";
  click_picture(15, 15);
  step([] { return button_event(SDL_MOUSEBUTTONDOWN, 300, 10, SDL_BUTTON_RIGHT); });
  step([] { return button_event(SDL_MOUSEBUTTONUP, 300, 10, SDL_BUTTON_RIGHT); });
  colorrange_pick();
  EXPECT_EQ(colorrange_count, 2);

  // The current entry is 2, so grey 200 goes and only the left half, x 0 to 9, is selected.
  colorrange_remove();
  EXPECT_EQ(colorrange_count, 1);
  apply_colorrange();
  EXPECT_FALSE(window_in_use(colorrange_window)) << "OK closes the dialog";
  for (int32_t x : {0, 9, 10, 19}) EXPECT_EQ(selection_get_pixel(image, x, 7), x < 10 ? 255 : 0) << x;
}

TEST_F(ColorRangeDialog, CancelClosesWithoutAChange) {
  colorrange_add(50, 50, 50);
  open_dialog();
  colorrange_close();
  EXPECT_FALSE(window_in_use(colorrange_window));
  EXPECT_FALSE(image_table[image].has_selection);
  EXPECT_EQ(undo_history[image].step_count, 0);
}

TEST_F(ColorRangeDialog, RemoveAndTheListClickMoveTheCurrentEntryAndTheListStart) {
  for (int32_t i = 1; i <= 12; ++i) colorrange_add(uint8_t(i), 0, 0);
  const struct {
    int32_t first, current, count_after, first_after, current_after;
  } cases[] = {{2, 12, 11, 1, 11}, {1, 1, 10, 0, 1}, {0, 5, 9, 0, 4}};
  for (const auto& c : cases) {
    colorrange_first = c.first;
    colorrange_current = c.current;
    colorrange_remove();
    EXPECT_EQ(colorrange_count, c.count_after);
    EXPECT_EQ(colorrange_first, c.first_after) << c.current;
    EXPECT_EQ(colorrange_current, c.current_after) << c.current;
  }
  EXPECT_EQ(colorrange_colors[1].red, 2) << "the entries behind a removed one move up";
  colorrange_first = 0;
  // Nine colours are left. Offset 45 falls on the third swatch, and offset 195 on a place behind
  // the ninth, which leaves the choice alone.
  colorrange_list_click(15 + 45, 50, 15, 45, 215, 65);
  EXPECT_EQ(colorrange_current, 3);
  colorrange_list_click(15 + 195, 50, 15, 45, 215, 65);
  EXPECT_EQ(colorrange_current, 3) << "a swatch past the last colour is empty";
  while (colorrange_count > 1) colorrange_remove();
  colorrange_current = 1;
  colorrange_remove();
  EXPECT_EQ(colorrange_count, 0);
  // Removing the last colour is the one case that takes current to 0, meaning no entry.
  EXPECT_EQ(colorrange_current, 0);
}

TEST_F(ColorRangeDialog, ThePreviewMarksOneDotForEachMatchingSample) {
  // The dialog is not opened here, so the image has to be set by hand.
  colorrange_image = image;
  colorrange_fuzziness = 0;
  // This colour matches neither grey at fuzziness 0, so the first count holds just the black that
  // is not a mark. Adding grey 50 then brings 10 x 20 = 200 dots.
  colorrange_add(1, 2, 3);
  const int32_t none = preview_blacks();
  colorrange_add(50, 50, 50);
  EXPECT_EQ(preview_blacks() - none, 200) << "the left half of 20 x 20 at one sample a pixel";
}
