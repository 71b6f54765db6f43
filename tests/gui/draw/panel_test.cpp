// Panels and controls: bevel shading of raised and pressed faces, the skin faces chosen by width,
// push-button looks and captions, sunken fields, sliders, gradients, group boxes, separators, and
// press feedback driven through the event pump.
#include <gtest/gtest.h>

#include "gui/draw/gui_pictures.h"
#include "gui/draw/panel.h"
#include "gui/interaction/press.h"
#include "gui/surface/screen_clip.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_fixture.h"
#include "support/kept_globals.h"
#include "support/picture_match.h"

namespace {

class Panel : public WindowDesktop {
 protected:
  // The skin's values and pieces the tests set, as the next test expects to find them.
  tkeptglobals kept;
  // The values are noted before the base set-up and the changes below, and put back after the base
  // TearDown. Button colour and background are both 128, so a shade reads as an amount added to or
  // taken from 0x80.
  void SetUp() override {
    kept.keep(button_color, button_normal, button_oversize, button_small_normal, desktop_color, draw_objects_hook,
              edit_background, edit_rounded_corners, radio_off, radio_on, radio_picture_selected,
              radio_picture_unselected);
    WindowDesktop::SetUp();
    button_color = pack_color(128, 128, 128);
    clear_screen(pack_color(128, 128, 128));
  }
  // The button slots are emptied before the pieces are freed, so that they never point at freed
  // memory. Radio slots are not emptied here; the tests that set them do it themselves.
  void TearDown() override {
    button_normal = button_small_normal = nullptr;
    for (timagebuffer* p : pieces) free_image_buffer(p);
    WindowDesktop::TearDown();
    kept.restore();
  }
  // A piece of one colour.
  timagebuffer* piece(int32_t w, int32_t h, uint32_t colour) {
    // The fixture owns the piece and frees it in TearDown, so a test must not free it.
    timagebuffer* p = new_image_buffer(w, h);
    auto* px = reinterpret_cast<uint32_t*>(p->pixels());
    for (int32_t i = 0; i < w * h; ++i) px[i] = colour;
    pieces.push_back(p);
    return p;
  }
  std::vector<timagebuffer*> pieces;
};

}  // namespace

// The amounts are 60, 30 and 15 from the edge inwards: 128 + 60 = 188 = 0xBC, 128 + 30 = 158 =
// 0x9E, 128 + 15 = 143 = 0x8F. On the opposite sides the outer line is 128 - 60 = 68 = 0x44.
TEST_F(Panel, RaisedAndSunkenBevelsShadeOppositeSides) {
  draw_raised_panel(10, 10, 50, 30);
  EXPECT_EQ(pixel_at(30, 10), 0xBCBCBCu) << "top row lightened by 60";
  EXPECT_EQ(pixel_at(30, 11), 0x9E9E9Eu) << "second row by 30";
  EXPECT_EQ(pixel_at(30, 12), 0x8F8F8Fu) << "third row by 15";
  EXPECT_EQ(pixel_at(30, 20), 0x808080u) << "the face";
  EXPECT_EQ(pixel_at(30, 30), 0x444444u) << "bottom row darkened by 60";
  EXPECT_EQ(pixel_at(50, 20), 0x444444u) << "right column darkened by 60";

  draw_sunken_panel(60, 10, 100, 30);
  EXPECT_EQ(pixel_at(80, 10), 0x444444u) << "a pressed face is dark at the top";
  EXPECT_EQ(pixel_at(80, 30), 0xBCBCBCu);

  draw_hover_panel(110, 10, 150, 30);
  EXPECT_EQ(pixel_at(130, 10), 0x9E9E9Eu) << "hovered: two lines, from the second amount";
  EXPECT_EQ(pixel_at(130, 12), 0x808080u);

  draw_raised_panel_shadowed(160, 10, 200, 30);
  EXPECT_EQ(pixel_at(190, 31), 0x707070u) << "shadow row darkened by 16";
  // 16 div 3 is 5, and 128 - 5 = 123 = 0x7B.
  EXPECT_EQ(pixel_at(190, 32), 0x7B7B7Bu) << "then by 16 div 3";
}

TEST_F(Panel, SkinFacesAreChosenByWidth) {
  button_normal = piece(40, 20, 0x00AA00);
  button_small_normal = piece(10, 20, 0x0000AA);
  button_oversize = 0;
  draw_raised_panel(10, 10, 29, 29);  // x2 - x1 = 19
  EXPECT_EQ(pixel_at(20, 20), 0x0000AAu) << "narrow: the small piece";
  draw_raised_panel(40, 10, 60, 29);  // x2 - x1 = 20
  EXPECT_EQ(pixel_at(50, 20), 0x00AA00u) << "wide: the skin face";
  // The wide face stays set, which shows that it does not stand in for a missing small one.
  button_small_normal = nullptr;
  draw_raised_panel(70, 10, 89, 29);
  EXPECT_EQ(pixel_at(80, 20), 0x808080u) << "no small piece: the classic look";
  draw_raised_panel_shadowed(100, 10, 120, 29);
  EXPECT_EQ(pixel_at(110, 30), 0x808080u) << "a skin face brings no drop shadow";
  // The rectangle starts at 130 and grows to 127, so column 128 is covered although it lies
  // outside the rectangle passed.
  button_oversize = 3;
  draw_raised_panel(130, 10, 150, 29);
  EXPECT_EQ(pixel_at(128, 20), 0x00AA00u) << "grown by the over-size on every side";
}

TEST_F(Panel, PushButtonFlagsChooseTheFace) {
  // The flags are combined to show which one wins: pressed over flat here, and bevel over flat in
  // the next call.
  draw_push_button(10, 10, 60, 30, "", 0, pb_flat | pb_pressed);
  EXPECT_EQ(pixel_at(30, 10), 0x444444u) << "pressed";
  draw_push_button(70, 10, 120, 30, "", 0, pb_bevel | pb_flat);
  EXPECT_EQ(pixel_at(90, 10), 0xBCBCBCu);
  draw_push_button(130, 10, 180, 30, "", 0, 0);
  EXPECT_EQ(pixel_at(150, 31), 0x707070u) << "shadowed unless flat";
  draw_push_button(190, 10, 240, 30, "", 0, pb_flat);
  EXPECT_EQ(pixel_at(210, 31), 0x808080u);
}

TEST_F(Panel, SunkenFieldFrameAndRoundedCorners) {
  // The outline is shaded from desktop_color, not button_color: 191 - 60 = 131 = 0x83 and 191 + 60
  // = 251 = 0xFB.
  desktop_color = pack_color(191, 191, 191);
  edit_background = pack_color(255, 255, 255);
  draw_sunken_field(50, 30, 10, 10);  // corners in any order
  EXPECT_EQ(pixel_at(20, 10), 0x838383u) << "outline darkened at the top";
  EXPECT_EQ(pixel_at(20, 30), 0xFBFBFBu) << "and lightened at the bottom";
  EXPECT_EQ(pixel_at(20, 11), 0xBFBFBFu) << "second outline";
  EXPECT_EQ(pixel_at(20, 20), 0xFFFFFFu) << "the inside";
  edit_rounded_corners = -1;
  draw_sunken_field(60, 10, 100, 30);
  EXPECT_EQ(pixel_at(60, 10), 0x808080u) << "corner left out";
  EXPECT_EQ(pixel_at(61, 10), 0x838383u);
  edit_rounded_corners = 0;
  push_clip(200, 200, 300, 300);
  draw_sunken_field(10, 40, 50, 60);
  pop_clip();
  EXPECT_EQ(pixel_at(20, 50), 0x808080u) << "wholly outside the clip: nothing";
}

TEST_F(Panel, SlidersPlaceTheKnobByTheValue) {
  // The track has 109 - 10 + 1 = 100 columns. The knob's left edge lies three columns before its
  // centre, at 60 - 3 = 57.
  draw_slider_h(10, 109, 50, 50, 0, 100);  // knob at 10 + round(50 x 100 / 100) = 60
  EXPECT_EQ(pixel_at(40, 50), 0x000000u) << "groove outline";
  EXPECT_EQ(pixel_at(60, 52), 0x808080u) << "the knob's face";
  EXPECT_EQ(pixel_at(57, 52), 0xBCBCBCu) << "the knob's left edge";
  EXPECT_EQ(pixel_at(40, 49), 0x626262u) << "groove shading by the second amount";
  draw_slider_float(10, 109, 100, 0.25f, 0.0f, 1.0f);  // knob at 35
  EXPECT_EQ(pixel_at(32, 102), 0xBCBCBCu);
  // With the minimum equal to the maximum there is no range to divide by, so the value cannot
  // place the knob and it rests at row 10.
  draw_slider_v(200, 10, 109, 0, 0, 0);  // empty range: knob at the top
  EXPECT_EQ(pixel_at(197, 10), 0xBCBCBCu);
}

TEST_F(Panel, GradientsStopOneStepShortAndEqualEndsFillFlat) {
  // Entry i lies i / 256 of the way to the end colour, rounded: entry 128 is 127.5, stored as 128,
  // and entry 255 is 254.004, stored as 254. The end colour itself is not reached.
  set_gradient(4, 0, 0, 0, 255, 255, 255);
  EXPECT_EQ(gradient_slots[4][0][0], 0);
  EXPECT_EQ(gradient_slots[4][128][0], 128);
  EXPECT_EQ(gradient_slots[4][255][0], 254);
  // The columns are spread by the same rule: column 255 takes entry 254, whose value is 254 x 255
  // / 256 = 253 = 0xFD.
  draw_gradient_bar(0, 100, 255, 101, 4);
  EXPECT_EQ(pixel_at(0, 100), 0x000000u);
  EXPECT_EQ(pixel_at(255, 101), 0xFDFDFDu) << "column 255 of 256 takes entry 254";
  set_gradient(4, 9, 8, 7, 9, 8, 7);
  draw_gradient_bar(0, 110, 99, 119, 4);
  EXPECT_EQ(pixel_at(0, 110), 0x090807u);
  EXPECT_EQ(pixel_at(99, 119), 0x090807u);
  EXPECT_EQ(gradient_slots[1][0][1], 79) << "the default active title bar";
}

TEST_F(Panel, SeparatorGroupBoxAndRadio) {
  draw_dotted_separator(10, 10, 50);
  EXPECT_EQ(pixel_at(10, 51), 0xA0A0A0u) << "a one-pixel separator still draws its point";
  draw_dotted_separator(20, 30, 50);
  EXPECT_EQ(pixel_at(23, 51), 0xA0A0A0u);
  EXPECT_EQ(pixel_at(24, 51), 0x808080u);

  draw_group_box(100, 100, 200, 150, "");
  EXPECT_EQ(pixel_at(150, 104), 0x626262u) << "dark top one pixel above";
  EXPECT_EQ(pixel_at(150, 105), 0x9E9E9Eu) << "light top";

  radio_picture_selected = piece(3, 3, 0x00FF00);
  radio_picture_unselected = piece(3, 3, 0xFF0000);
  draw_radio_button(300, 100, "", true, 0);
  EXPECT_EQ(pixel_at(301, 101), 0x00FF00u);
  draw_radio_button(310, 100, "", true, 0x8000);
  EXPECT_EQ(pixel_at(311, 101), 0xFF0000u) << "greyed shows unselected";
  // The two pictures above are still set, so this also shows that the skin's pieces go first. The
  // selected button draws radio_off, 0x00FFFF.
  radio_on = piece(3, 3, 0x0000FF);
  radio_off = piece(3, 3, 0x00FFFF);
  draw_radio_button(320, 100, "", true, 0);
  EXPECT_EQ(pixel_at(320, 100), 0x00FFFFu) << "the skin's pieces are paired crosswise";
  radio_on = radio_off = nullptr;
  radio_picture_selected = radio_picture_unselected = nullptr;
}

// A skin without radio pieces leaves the radio buttons to the GUI library's own pictures, which the
// start-up's pictures step decodes; freed, they leave their slots empty.
TEST_F(Panel, WithoutTheSkinsPiecesRadioButtonsShowTheBuiltInPictures) {
  // Loading a built-in picture sets the key colour, so it joins the values to be put back.
  kept.keep(picture_key_color);
  radio_on = radio_off = nullptr;
  load_radio_pictures();
  for (const bool selected : {true, false}) {
    SCOPED_TRACE(selected);
    const auto pixels = stored_picture_pixels(stored_gui_pictures, stored_gui_picture_count,
                                              selected ? "radio_selected" : "radio_unselected");
    // Guards the check for missing pixels below, which an empty list would pass as well.
    ASSERT_GT(pixels.size(), 60u) << "most of the 12 x 12 picture is drawn";
    // Wiped in each pass, so that pixels of the picture drawn before cannot count for the next
    // one.
    clear_screen(pack_color(128, 128, 128));
    draw_radio_button(300, 100, "", selected, 0);
    EXPECT_EQ(pixels_missing(rgb_of(screen), 300, 100, pixels), 0);
  }
  free_radio_pictures();
  EXPECT_EQ(radio_picture_selected, nullptr);
  EXPECT_EQ(radio_picture_unselected, nullptr);
}

// The skin's radio pieces are cut at the clip (a window's client area, which a window made smaller
// than its objects leaves radios outside) and at the drawing target's edges, like the pictures of a
// skin without them.
TEST_F(Panel, TheSkinsRadioPiecesAreCutAtTheClipAndTheTargetsEdges) {
  radio_on = piece(3, 3, 0x0000FF);
  radio_off = piece(3, 3, 0x00FFFF);
  // The clip's last column and row are 320 and 100, so of the piece's nine pixels only (320, 100)
  // is inside.
  push_clip(0, 0, 320, 100);
  draw_radio_button(321, 101, "", true, 0);  // the piece spans 320..322 x 100..102
  pop_clip();
  EXPECT_EQ(pixel_at(320, 100), 0x00FFFFu) << "inside the clip";
  for (const auto& [x, y] : {std::pair{321, 100}, std::pair{320, 101}, std::pair{322, 102}})
    EXPECT_EQ(pixel_at(x, y), 0x808080u) << x << "," << y << " lies outside the clip";
  // At the target's corners the piece reaches a row and a column beyond it: nothing is written there.
  draw_radio_button(0, 0, "", true, 0);
  EXPECT_EQ(pixel_at(0, 0), 0x00FFFFu);
  // The piece starts one pixel left of and above the given point, so only its top left pixel falls
  // on the target here. An unselected button takes radio_on, hence 0x0000FF.
  draw_radio_button(screen_max_x + 1, screen_max_y + 1, "", false, 0);
  EXPECT_EQ(pixel_at(screen_max_x, screen_max_y), 0x0000FFu);
  radio_on = radio_off = nullptr;
}

namespace {

// Releases the button at release_x a moment later, while the press loop waits in the pump.
int release_x = 0;
// SDL runs timer callbacks on a thread of its own, so the release arrives while the test is held
// in the press loop. release_x has to be set before the timer starts, and returning 0 makes the
// timer fire once.
uint32_t release_later(uint32_t, void*) {
  push_motion(release_x, 20);
  push_button(SDL_MOUSEBUTTONUP, release_x, 20);
  return 0;
}

}  // namespace

TEST_F(Panel, ButtonPressIsTrueOnlyForAReleaseInside) {
  release_x = 30;
  SDL_AddTimer(30, release_later, nullptr);
  press_at(30, 20);
  EXPECT_TRUE(track_button_press(10, 10, 60, 30, nullptr));
  EXPECT_EQ(pixel_at(30, 10), 0x808080u) << "the area is put back";

  // 200 lies to the right of the button's edge at 60, so the same press now ends outside.
  release_x = 200;
  SDL_AddTimer(30, release_later, nullptr);
  press_at(30, 20);
  EXPECT_FALSE(track_button_press(10, 10, 60, 30, nullptr));
}

TEST_F(Panel, ControlPressFollowsThePointerInAndOut) {
  const int32_t w = create_window(100, 100, 300, 300, "w", 0);
  // The hook below is a lambda without captures, so its counter needs static storage. A static
  // keeps its value between runs, which is why it is set to 0 separately.
  static int32_t presses_seen;
  presses_seen = 0;
  draw_objects_hook = [](int32_t win, int32_t, int32_t, int32_t, int32_t) {
    if (window_table[win].pressed_object == 7) ++presses_seen;
  };
  // The pointer leaves, returns and is released on the control: leaving for a while must not spoil
  // the press, since the place of the release decides.
  SDL_AddTimer(30, [](uint32_t, void*) -> uint32_t {
    push_motion(250, 250);  // off the control
    push_motion(150, 150);  // back on it
    push_button(SDL_MOUSEBUTTONUP, 150, 150);
    return 0;
  }, nullptr);
  press_at(150, 150);
  EXPECT_TRUE(track_control_press(140, 140, 160, 160, w, 7));
  EXPECT_EQ(window_table[w].pressed_object, 0) << "cleared at the release";
  EXPECT_GE(presses_seen, 1);
  draw_objects_hook = nullptr;
}

TEST_F(Panel, ARepeatButtonStepsAtOnceAndRepeatsWhileHeld) {
  const int32_t w = create_window(100, 100, 300, 300, "w", 0);
  int32_t value = 0;
  release_x = 150;
  press_at(150, 20);
  SDL_AddTimer(40, release_later, nullptr);  // released before the repeat begins
  track_repeat_press(140, 10, 160, 30, value, 5, w);
  EXPECT_EQ(value, 5) << "one step at the press";

  value = 0;
  press_at(150, 20);
  SDL_AddTimer(400, release_later, nullptr);
  track_repeat_press(140, 10, 160, 30, value, 5, w);
  // The step at the press and at least one repeat make 10. How many repeats fit into 400 ms
  // depends on timing, so there is no upper limit; the remainder check shows that the value moves
  // in whole steps of 5.
  EXPECT_GE(value, 10) << "held past 100 ms: repeated";
  EXPECT_EQ(value % 5, 0);
}
