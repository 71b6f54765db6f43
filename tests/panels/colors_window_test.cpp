// The Colors window's Color page and the custom colour picker: the model sliders and what they set,
// the minimum heights, the web-safe hint read back from the screen, the HDR tracks, a spectrum drag
// that leaves the bar, the picker's conversions, web text and snapping, the modal run with Cancel,
// and the eyedropper ended off every image.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/config/active_colors.h"
#include "app/config/settings_panels.h"
#include "gui/interaction/line_edit.h"
#include "gui/text/font.h"
#include "gui/text/font_fixture.h"
#include "gui/windows/window_table.h"
#include "os/input_state.h"
#include "panels/colors/color_picker.h"
#include "panels/colors/colors_window.h"
#include "panels/panels_fixture.h"
#include "render/canvas/image_window_hooks.h"
#include "render/compositor/compositor_setup.h"
#include "support/event_script.h"
#include "support/build_files.h"
#include "support/screenshot.h"

namespace {

// The window numbers, saved placements, picker flags and spectrum type are globals that outlive a
// test, so SetUp puts them back to zero and TearDown closes what a test left open. A test may
// therefore close a window itself or leave it to the fixture.
class ColorsPage : public PanelDesktop {
 protected:
  void SetUp() override {
    PanelDesktop::SetUp();
    // A failed ASSERT in the base SetUp ends only that function, so without this check the steps
    // below would run on a desktop that was not set up.
    if (HasFatalFailure()) return;
    render_kernels_setup();
    write_file_bytes(temp.file("unicx86.dat"), build_font_file(test_font_faces()));
    ASSERT_TRUE(load_interface_font(temp.file("unicx86.dat")));
    colors_window = colorpicker_window = 0;
    color_window_placement = {};
    color_picker_window_placement = {};
    picker_modal = picker_for_background = 0;
    spectrum_type = 0;
  }
  void TearDown() override {
    // The windows go before the base class takes the desktop down. The check on use matters
    // because a test or a modal run may have closed the picker already.
    if (window_in_use(colorpicker_window)) close_window(colorpicker_window);
    colorpicker_window = 0;
    if (window_in_use(colors_window)) close_window(colors_window);
    colors_window = 0;
    free_picker_pictures();
    PanelDesktop::TearDown();
  }

  void open_panel() {
    opencolorselector();
    ASSERT_TRUE(window_in_use(colors_window));
    redraw_window(colors_window);
  }
  // A client point of the panel (object-area coordinates) on the screen.
  static void client_point(int32_t window, int32_t cx, int32_t cy, int32_t& x, int32_t& y) {
    // A negative coordinate counts back from the far edge. x2 and y2 are inclusive, hence the + 1:
    // -1 is the last column, and with a.x2 at 203 a cx of -40 gives 164.
    const tpixelrect a = object_area(window);
    x = cx < 0 ? a.x2 + 1 + cx : a.x1 + cx;
    y = cy < 0 ? a.y2 + 1 + cy : a.y1 + cy;
  }
  static void rgb_of(const tactivecolor& c, int32_t& r, int32_t& g, int32_t& b) {
    r = c.rgb.bytes[0], g = c.rgb.bytes[1], b = c.rgb.bytes[2];
  }
};

TEST_F(ColorsPage, HsvSlidersShowDegreesAndPercentsAndSetThroughTheIntegerConversion) {
  set_active_color_rgb(1, 255, 0, 0);
  open_panel();
  choose_color_model(color_model_hsv);
  EXPECT_EQ(color_components.slots[0], 0);
  EXPECT_EQ(color_components.slots[1], 100);
  EXPECT_EQ(color_components.slots[2], 100);
  // Writing the slot and then reporting the change stands in for a drag of the hue slider.
  color_components.slots[0] = 120;
  color_slider_changed();
  int32_t r, g, b;
  rgb_of(foreground_color, r, g, b);
  EXPECT_EQ(r, 2);
  EXPECT_EQ(g, 255);
  EXPECT_EQ(b, 0);
  // The colour (2, 255, 0) has a hue of about 119.5 degrees, so a slider worked out again from the
  // colour could slip off the 120 that was set.
  EXPECT_EQ(color_components.slots[0], 120) << "the slider keeps the degrees the user set";
}

TEST_F(ColorsPage, CmykGrowsTheMinimumHeightAndRgbCutsItBack) {
  open_panel();
  // Held by reference, so the checks after each change of model read the window's record as it
  // then stands.
  const twinrecord& w = window_table[colors_window];
  EXPECT_EQ(w.min_height, colors_min_height);
  choose_color_model(color_model_cmyk);
  EXPECT_EQ(w.min_height, 147);
  EXPECT_GE(w.y2 - w.y1 + 1, 147);
  choose_color_model(color_model_rgb);
  EXPECT_EQ(w.min_height, 127);
  // The height itself must fall to 127, not just the minimum: a window that kept its CMYK height
  // would still satisfy the lower limit.
  EXPECT_EQ(w.y2 - w.y1 + 1, 127);
}

TEST_F(ColorsPage, LabCannotBeChosenWithoutColourManagement) {
  open_panel();
  // The refusal below depends on there being no colour transform, so the test stops here if one is
  // set.
  ASSERT_EQ(color_transform_hook, nullptr);
  choose_color_model(color_model_lab);
  EXPECT_EQ(color_panel_model, color_model_rgb);
  EXPECT_FALSE(lab_model_available());
}

TEST_F(ColorsPage, WebSafeHintFollowsTheForegroundInRgbOnly) {
  struct tcase {
    int32_t r, g, b, model;
    bool hint;
  };
  // Web-safe channels are multiples of 51: 51, 102 and 255 pass, while 50 does not. The last case
  // keeps the unsafe colour and changes the model alone, so the model must be what hides the hint.
  const tcase cases[] = {
      {51, 102, 255, color_model_rgb, false},
      {50, 102, 255, color_model_rgb, true},
      {50, 102, 255, color_model_hsv, false},
  };
  open_panel();
  int32_t wx, wy;
  client_point(colors_window, 30, 62, wx, wy);  // inside the warning picture's triangle
  for (const tcase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b << " model " << c.model);
    set_active_color_rgb(1, uint8_t(c.r), uint8_t(c.g), uint8_t(c.b));
    choose_color_model(c.model);
    redraw_window(colors_window);  // the painter decides the hint
    redraw_window(colors_window);  // and the page shows it
    EXPECT_EQ(web_unsafe, c.hint ? 1 : 0);
    int32_t r, g, b;
    unpack_color(pixel_at(wx, wy), r, g, b);
    EXPECT_EQ(r > 200 && g > 200 && b < 100, c.hint) << "yellow of the warning picture";
  }
}

TEST_F(ColorsPage, HdrTrackIsFullyBrightAtHalfItsLength) {
  // The values fit column x 511 / 93, rounded and held at 255: column 47 gives 258, cut to 255,
  // and column 46 gives 253. The RGB track uses 255 in place of 511, so column 47 gives 129 and
  // column 92 gives 252.
  EXPECT_EQ(track_column_value(color_model_hdr, 47), 255);
  EXPECT_LT(track_column_value(color_model_hdr, 46), 255);
  EXPECT_EQ(track_column_value(color_model_rgb, 47), 129);
  EXPECT_EQ(track_column_value(color_model_rgb, 92), 252);
  set_active_color_rgb(1, 0, 0, 0);
  open_panel();
  choose_color_model(color_model_hdr);
  redraw_window(colors_window);
  // Track 1 lies at (50 + i, 6..9) from the paint area's corner (3, 23).
  int32_t x, y, r, g, b;
  client_point(colors_window, 3 + 50 + 47, 23 + 7, x, y);
  unpack_color(pixel_at(x, y), r, g, b);
  EXPECT_EQ(r, 255);
  client_point(colors_window, 3 + 50 + 23, 23 + 7, x, y);
  unpack_color(pixel_at(x, y), r, g, b);
  EXPECT_EQ(r, 126);  // round(23 x 511 / 93)
}

TEST_F(ColorsPage, SpectrumDragOffTheBarPicksFromTheNearestEdge) {
  // Starting from blue means that the red expected at the end must come from the drag.
  set_active_color_rgb(1, 0, 0, 255);
  open_panel();
  int32_t x, y;
  client_point(colors_window, 3 + 20, -20 + 9, x, y);  // inside the bar, middle row
  // The button is down and the motion and release are queued before click_window runs, so the drag
  // it follows has an end. The release lies at client column 23 - 100 = -77, which must count as
  // column 0 of the bar.
  press_now(x, y);
  script_motion(x - 100, y);  // far left of the bar, same row
  script_release(x - 100, y);
  click_window(colors_window);
  int32_t r, g, b;
  rgb_of(foreground_color, r, g, b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 0) << "column 0 of the middle row is the spectrum's pure red";
}

TEST_F(ColorsPage, EveryPageAndThePickerPaintAndAreKept) {
  set_active_color_rgb(1, 0, 200, 0);
  open_panel();
  const twinrecord& w = window_table[colors_window];
  std::vector<uint32_t> pages;
  for (int32_t page = 1; page <= 4; ++page) {
    colors_page = page;
    redraw_window(colors_window);
    uint32_t sum = 0;
    // The bounds leave out the title and the frame, so the sum covers the page's own pixels.
    // Multiplying by 31 makes it depend on their order as well as their values, and unsigned
    // overflow simply wraps.
    for (int32_t y = w.y1 + 22; y <= w.y2 - 4; ++y)
      for (int32_t x = w.x1 + 4; x <= w.x2 - 4; ++x) sum = sum * 31 + pixel_at(x, y);
    pages.push_back(sum);
    EXPECT_TRUE(write_surface_png(screen, artifact_path("colors_page_" + std::to_string(page) + ".png")));
  }
  // Compares neighbouring pages only: 2 with 1, 3 with 2 and 4 with 3.
  for (size_t i = 1; i < pages.size(); ++i) EXPECT_NE(pages[i], pages[i - 1]) << "page " << i + 1 << " shows something else";
  opencolorpicker(0, 0);
  ASSERT_TRUE(window_in_use(colorpicker_window));
  redraw_window(colorpicker_window);
  EXPECT_TRUE(write_surface_png(screen, artifact_path("color_picker.png")));
}

TEST_F(ColorsPage, PickerConversionsAndWebText) {
  // picker_sync takes no argument saying which field was edited, so this first call settles the
  // fields before the test changes some of them.
  picker_sync();
  // Hue runs from 0 to 255 with 256 steps to the circle, so 255 is one step short of red. That
  // step is 6 x 255 / 256, about 6 levels, which is the blue left over.
  picker_hue = 255, picker_saturation = 255, picker_value = 255;
  picker_sync();
  EXPECT_EQ(picker_red, 255);
  EXPECT_EQ(picker_green, 0);
  EXPECT_EQ(picker_blue, 6);
  struct tcase {
    const char* typed;
    const char* shown;
    int32_t r, g, b;
  };
  // The number sign is optional, blanks are dropped and letters are shown as capitals. A character
  // that is no hex digit reads as 0, and missing digits are filled with zeros at the end, so "#12"
  // sets red alone.
  const tcase cases[] = {
      {"ff8000", "#FF8000", 255, 128, 0},
      {"# 12 34 56", "#123456", 0x12, 0x34, 0x56},
      {"#zz8000", "#008000", 0, 128, 0},
      {"#12", "#120000", 0x12, 0, 0},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.typed);
    picker_web_text = c.typed;
    picker_sync();
    EXPECT_EQ(picker_web_text.view(), c.shown);
    EXPECT_EQ(picker_red, c.r);
    EXPECT_EQ(picker_green, c.g);
    EXPECT_EQ(picker_blue, c.b);
  }
}

TEST_F(ColorsPage, WebSafeSnapping) {
  // The pairs pin both sides of the steps at 22, 76, 127 and 229. They are not exact midpoints: 22
  // goes up to 51 although 0 is nearer.
  const int32_t cases[][2] = {{22, 51}, {21, 0}, {0, 0}, {51, 51}, {75, 51}, {76, 102}, {126, 102},
                              {127, 153}, {228, 204}, {229, 255}, {255, 255}};
  for (const auto& c : cases) EXPECT_EQ(snap_web_channel(c[0]), c[1]) << c[0];
  set_active_color_rgb(1, 255, 128, 0);
  opencolorpicker(0, 0);
  ASSERT_TRUE(window_in_use(colorpicker_window));
  redraw_window(colorpicker_window);
  EXPECT_EQ(web_unsafe, 1);
  // Of 255, 128 and 0 only the green moves, to 153. The hint must be gone straight after the call,
  // as no redraw follows here.
  snap_web_safe(0, 0);
  EXPECT_EQ(picker_red, 255);
  EXPECT_EQ(picker_green, 153);
  EXPECT_EQ(picker_blue, 0);
  EXPECT_EQ(web_unsafe, 0);
}

TEST_F(ColorsPage, ModalPickerCancelReturnsTheColourShownAndRestoresTheForeground) {
  set_active_color_rgb(1, 200, 100, 50);
  mouse_x = 400, mouse_y = 300;
  // Where the modal picker opens: its client corner at the pointer less (200, 178).
  color_picker_window_placement.x1 = mouse_x - 200;
  color_picker_window_placement.y1 = mouse_y - 178;
  // This first opening only measures where Cancel lies on the screen. pick_custom_color runs its
  // own event loop until the picker ends, so the click has to be queued before that call.
  opencolorpicker(0, 0);
  ASSERT_TRUE(window_in_use(colorpicker_window));
  int32_t cx, cy;
  client_point(colorpicker_window, -40, -14, cx, cy);  // "Cancel"
  close_window(colorpicker_window);
  colorpicker_window = 0;
  // Zeroed so that the last check can tell whether the modal run wrote its own position into the
  // saved place.
  color_picker_window_placement = {};
  set_active_color_rgb(1, 200, 100, 50);
  script_click(cx, cy);
  // The result is packed with red in the high byte: 10 x 65536 + 20 x 256 + 30 = 660510.
  EXPECT_EQ(pick_custom_color(10, 20, 30), 660510);
  EXPECT_EQ(colorpicker_window, 0);
  int32_t r, g, b;
  rgb_of(foreground_color, r, g, b);
  EXPECT_EQ(r, 200);
  EXPECT_EQ(g, 100);
  EXPECT_EQ(b, 50);
  EXPECT_EQ(color_picker_window_placement.x1, 0) << "the saved place is kept";
}

// Esc cancels the modal picker as its Cancel button does: pressed in its loop, or ending the edit
// of its Web field (the typing is dropped). Were Esc ignored, the script's fallback would type
// white into the Web field, confirm it and press Cancel.
TEST_F(ColorsPage, EscCancelsTheModalPickerAlsoFromItsWebField) {
  line_edit_setup();
  mouse_x = 400, mouse_y = 300;
  color_picker_window_placement.x1 = mouse_x - 200;
  color_picker_window_placement.y1 = mouse_y - 178;
  opencolorpicker(0, 0);
  ASSERT_TRUE(window_in_use(colorpicker_window));
  int32_t web_x, web_y, cancel_x, cancel_y;
  client_point(colorpicker_window, 60, -14, web_x, web_y);
  client_point(colorpicker_window, -40, -14, cancel_x, cancel_y);
  close_window(colorpicker_window);
  colorpicker_window = 0;
  color_picker_window_placement = {};
  struct tcase {
    const char* what;
    bool in_field;
  } cases[] = {{"Esc in the picker's loop", false}, {"Esc ending the Web field's edit", true}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    set_active_color_rgb(1, 200, 100, 50);
    // The picker opens relative to the pointer, and the measured Web and Cancel points hold for
    // this position alone.
    mouse_x = 400, mouse_y = 300;
    // When Esc works, the fallback events after it stay unread, and the next run would take them
    // as its own input.
    scripted_events.clear();
    if (c.in_field) {
      script_click(web_x, web_y);
      script_typing("ffffff");
    }
    script_key(SDLK_ESCAPE);
    script_click(web_x, web_y);
    script_typing("ffffff");
    script_key(SDLK_RETURN, '\r');
    script_click(cancel_x, cancel_y);
    EXPECT_EQ(pick_custom_color(10, 20, 30), 660510) << "the colour shown, unchanged";
    EXPECT_FALSE(window_in_use(colorpicker_window));
    EXPECT_EQ(picker_modal, 0);
    int32_t r, g, b;
    rgb_of(foreground_color, r, g, b);
    EXPECT_EQ(r, 200) << "the foreground as it was";
    scripted_events.clear();
  }
}

TEST_F(ColorsPage, EyedropperEndedByEscapeOffEveryImageReturnsItsInput) {
  // The test makes no image, so the pointer has none under it when Esc arrives, and the three
  // channels passed in come back packed as 0x010203.
  mouse_x = 5, mouse_y = 5;
  script_key(SDLK_ESCAPE);
  EXPECT_EQ(pick_color_from_image(1, 2, 3), 0x010203);
}

TEST_F(ColorsPage, EyedropperReadsInsideTheImageAndConvertsItsLayout) {
  const int32_t rgb8 = make_image(4, 3);
  // (3, 2) is the last pixel of a 4 x 3 image. The final argument is what comes back for a point
  // outside, and 7 cannot be mistaken for white.
  EXPECT_EQ(image_color_at(rgb8, 3, 2, 7), 0xFFFFFF);
  // One step beyond each of the four sides, so an edge test that is off by one shows up.
  for (const auto& p : {std::pair{-1, 0}, std::pair{4, 0}, std::pair{0, 3}, std::pair{0, -1}})
    EXPECT_EQ(image_color_at(rgb8, p.first, p.second, 7), 7) << p.first << "," << p.second;
  const int32_t grey16 = create_image_depth(4, 3, "grey", 72, 2, color_model_gray, 2);
  ASSERT_NE(grey16, 0);
  EXPECT_EQ(image_color_at(grey16, 1, 1, 7), 0xFFFFFF) << "a white 16-bit grey pixel, not its first bytes";
}

}  // namespace
