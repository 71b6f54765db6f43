// The info bar: the readout's text in pixels and in a unit, the swatch over its checkerboard, the
// pressure bar, the pages (none without a tool, the slice tool's icon alone), the undo buttons'
// state, the file buttons while the text tool edits, the maximised window's buttons, and the
// length of its control stream.
#include <gtest/gtest.h>

#include <string>

#include "app/config/settings_render.h"
#include "app/config/settings_app.h"
#include "app/config/settings_tools.h"
#include "app/resources/brushes.h"
#include "app/resources/units.h"
#include "app/run/startup_hooks.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "os/input_state.h"
#include "panels/tools/infobar.h"
#include "panels/panels_fixture.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/infobar.h"
#include "render/canvas/view_settings.h"
#include "support/build_files.h"
#include "tools/text/text_state.h"

namespace {

int32_t new_image_calls = 0;

class InfoBar : public PanelDesktop {
 protected:
  void SetUp() override {
    PanelDesktop::SetUp();
    if (HasFatalFailure()) return;
    current_tool = 0;
    slice_mode = pan_mode = 1;
    ruler_units = 1;
    infobar_show_position = infobar_show_rect = infobar_show_pixel = infobar_show_text = 0;
    pen_pressure = 0;
    pen_pressure_max = 0;
    text_editing = crop_active = 0;
    new_image_calls = 0;
    open_infobar();
    ASSERT_NE(infobar_window, 0);
  }
  void TearDown() override {
    units_table.clear();
    units_count = 0;
    new_image_proc = nullptr;
    infobar_window = 0;
    PanelDesktop::TearDown();
  }

  void paint() {
    const twinrecord& w = window_table[infobar_window];
    paint_window_at(infobar_window, w.x1, w.y1);
  }
  uint32_t colour(int32_t r, int32_t g, int32_t b) const {
    return static_cast<uint32_t>(pack_color(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)));
  }
  // The page area between the file buttons' separator and the undo buttons.
  static constexpr int32_t page_x1 = 93, page_y1 = 19, page_y2 = 38;
  int32_t page_x2() const { return screen_max_x - 320; }
};

TEST_F(InfoBar, TheReadoutShowsPositionAndSizeInPixelsOrInTheRulerUnit) {
  infobar_show_position = infobar_show_rect = -1;
  infobar_pointer_x = 10, infobar_pointer_y = 20;
  infobar_rect_width = 5, infobar_rect_height = 7;
  EXPECT_EQ(infobar_readout_text(), "10,20  5x7 px");
  infobar_show_rect = 0;
  EXPECT_EQ(infobar_readout_text(), "10,20 px");
  infobar_show_position = 0;
  infobar_show_rect = -1;
  EXPECT_EQ(infobar_readout_text(), "5x7 px");

  // Centimetres (2.54 a inch) at 300 dpi, one decimal, the unit's sign in place of "px".
  tunitrecord cm{};
  cm.sign1 = "cm";
  cm.factor = 2.54f;
  units_table = {cm};
  units_count = 1;
  ruler_units = 2;
  infobar_show_position = -1;
  infobar_pointer_x = 300, infobar_pointer_y = 600;
  infobar_rect_width = 150, infobar_rect_height = 30;
  EXPECT_EQ(infobar_readout_text(), "300,600  150x30 px") << "no image: pixels";
  const int32_t image = make_image();
  image_table[image].horizontal_resolution = image_table[image].vertical_resolution = 300;
  EXPECT_EQ(infobar_readout_text(), "2.5,5.1  1.3x0.3 cm");
  infobar_show_text = -1;
  infobar_text = "Angle: 45";
  EXPECT_EQ(infobar_readout_text(), "Angle: 45");
}

TEST_F(InfoBar, TheSwatchBlendsTheColourOverACheckerboard) {
  infobar_show_pixel = -1;
  infobar_swatch[0] = 10, infobar_swatch[1] = 200, infobar_swatch[2] = 30;
  const int32_t r = screen_max_x, y1 = 19;
  infobar_transparency = 255;
  paint();
  for (int32_t y = y1 + 3; y <= y1 + 22 - 4; ++y)
    for (int32_t x = r - 19; x <= r - 4; ++x) {
      const int32_t b = (x / 4 + y / 4) % 2 == 0 ? 192 : 255;
      ASSERT_EQ(pixel_at(x, y), colour(b, b, b)) << x << "," << y;
    }
  infobar_transparency = 0;
  paint();
  EXPECT_EQ(pixel_at(r - 19, y1 + 3), colour(10, 200, 30));
  EXPECT_EQ(pixel_at(r - 4, y1 + 18), colour(10, 200, 30));
  infobar_transparency = 127;  // halfway: 192 + 128 x (10 - 192) / 255 = 100.6
  paint();
  EXPECT_EQ(pixel_at(r - 19, y1 + 3), colour(101, 196, 111));
}

// A position with a size reaches past the colour icon: the icon, which only marks the colour
// readout, is left out then, and the text shows whole; beside a short position the icon stays.
TEST_F(InfoBar, ALongReadoutIsNotWrittenOverTheColourIcon) {
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  const int32_t x2 = screen_max_x, y1 = 19, p = x2 - 221, c = x2 - 95;
  auto cell = [&](int32_t from, int32_t to) {
    std::vector<uint32_t> v;
    for (int32_t y = y1 + 3; y <= y1 + 18; ++y)
      for (int32_t x = from; x <= to; ++x) v.push_back(pixel_at(x, y));
    return v;
  };
  paint();
  const std::vector<uint32_t> icon = cell(c - 18, c - 3), empty_bar = cell(p + 2, c - 3);

  infobar_show_position = infobar_show_rect = -1;
  infobar_pointer_x = 1728, infobar_pointer_y = 1616;
  infobar_rect_width = 2401, infobar_rect_height = 1105;
  paint();
  const std::vector<uint32_t> shown = cell(p + 2, c - 3);
  // The same stretch of the bar bare (an empty free text hides the icon) with the text alone
  // written on it.
  infobar_show_position = infobar_show_rect = 0;
  infobar_show_text = -1;
  infobar_text = "";
  paint();
  infobar_show_text = 0;
  current_face = 6;
  push_clip(p + 2, y1, c - 3, y1 + 21);
  draw_text_clipped(p + 2, y1 + 6, "1728,1616  2401x1105 px", text_color);
  pop_clip();
  current_face = 0;
  EXPECT_NE(shown, empty_bar);
  EXPECT_EQ(shown, cell(p + 2, c - 3)) << "the text with nothing of the icon in it";

  // A short position with the colour readout keeps the icon.
  infobar_show_position = infobar_show_pixel = -1;
  infobar_pointer_x = 12, infobar_pointer_y = 34;
  infobar_pixel_text = "10,20,30";
  paint();
  EXPECT_EQ(cell(c - 18, c - 3), icon);
}

// The brush button lets the active brush's preview under it show whole, as the pattern button
// beside it does.
TEST_F(InfoBar, TheBrushPreviewShowsWholeUnderItsButton) {
  tbrushrecord b;
  b.fixed = -1;
  b.width = b.height = 12;
  b.shape.assign(12 * 12, 255);
  b.pixels = b.shape.data();
  brush_table.push_back(std::move(b));
  brush_count = static_cast<int32_t>(brush_table.size());
  active_brush = brush_count;
  current_tool = 8;
  paint();
  // The black brush stands in the middle of the button (x 124 .. 141, y 21 .. 38 on the screen);
  // where the button's bevel lies over its edge it is lightened a little.
  int32_t dark = 0;
  for (int32_t y = 21 + 2; y <= 21 + 13; ++y)
    for (int32_t x = 124 + 2; x <= 124 + 13; ++x) {
      int32_t r = 0, g = 0, b = 0;
      unpack_color(static_cast<int32_t>(pixel_at(x, y)), r, g, b);
      dark += r < 100 && g < 100 && b < 100;
    }
  EXPECT_EQ(dark, 12 * 12) << "pixels of the 12 x 12 brush seen in the button";
  brush_table.pop_back();
  brush_count = static_cast<int32_t>(brush_table.size());
}

// The fill can's three check boxes stand apart: "Ignore transparency" is written whole, with no
// box of the next one on its end.
TEST_F(InfoBar, TheFillPagesCheckBoxesLeaveTheirCaptionsWhole) {
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  // The bar built again, its captions measured in the interface font.
  close_window(infobar_window);
  free_tool_menus();
  open_infobar();
  ASSERT_NE(infobar_window, 0);
  // A skin's check box: a picture put without a key colour over what lies there.
  timagebuffer* box = new_image_buffer(14, 14);
  ASSERT_NE(box, nullptr);
  checkbox_off = box;
  fill_rect(0, 0, 13, 13, pack_color(200, 0, 0));
  get_image(0, 0, 13, 13, box);
  current_tool = 12;
  paint();
  checkbox_off = nullptr;
  free_image_buffer(box);
  const std::string caption = "Ignore transparency";
  current_face = 0;
  const int32_t x = 95 + 86 + 15, y = 19 + 6 + 1, w = text_width(caption) + 3;
  auto cell = [&] {
    std::vector<uint32_t> v;
    for (int32_t row = y - 1; row <= y + 12; ++row)
      for (int32_t column = x; column < x + w; ++column) v.push_back(pixel_at(column, row));
    return v;
  };
  const std::vector<uint32_t> shown = cell();
  fill_rect(x, y - 1, x + w - 1, y + 12, desktop_color);
  draw_text_clipped(x, y, caption, text_color);
  EXPECT_EQ(shown, cell()) << "the caption with nothing else in its place";
}

TEST_F(InfoBar, PressureAtTheMaximumFillsFiftyPixels) {
  const int32_t p = screen_max_x - 221, row = 19 + 18;
  auto row_pixels = [&] {
    paint();
    std::vector<uint32_t> v;
    for (int32_t x = p; x <= p + 54; ++x) v.push_back(pixel_at(x, row));
    return v;
  };
  const std::vector<uint32_t> plain = row_pixels();
  pen_pressure = 1000;
  EXPECT_EQ(row_pixels(), plain) << "no bar without a tablet maximum";
  pen_pressure_max = 1000;
  const std::vector<uint32_t> full = row_pixels();
  for (int32_t i = 0; i <= 54; ++i) {
    const bool in_bar = i >= 2 && i <= 51;
    EXPECT_EQ(full[size_t(i)] != plain[size_t(i)], in_bar) << "column P + " << i;
  }
  pen_pressure = 500;
  const std::vector<uint32_t> half = row_pixels();
  for (int32_t i = 2; i <= 51; ++i) {
    EXPECT_NE(half[size_t(i)], plain[size_t(i)]) << "the bar's ground, column P + " << i;
    EXPECT_EQ(half[size_t(i)] == full[size_t(i)], i <= 26) << "half the bar filled, column P + " << i;
  }
}

TEST_F(InfoBar, WithoutAToolTheBarShowsNoPageAndTheSliceToolOnlyItsIcon) {
  paint();
  for (int32_t y = page_y1; y <= page_y2; ++y)
    for (int32_t x = page_x1; x <= page_x2(); ++x)
      ASSERT_EQ(pixel_at(x, y), static_cast<uint32_t>(desktop_color)) << x << "," << y;
  current_tool = 25;
  paint();
  int32_t inked = 0;
  for (int32_t y = page_y1; y <= page_y2; ++y)
    for (int32_t x = page_x1; x <= page_x2(); ++x) {
      if (pixel_at(x, y) == static_cast<uint32_t>(desktop_color)) continue;
      ++inked;
      ASSERT_TRUE(x >= 95 && x <= 118 && y <= 19 + 23) << "outside the icon: " << x << "," << y;
    }
  EXPECT_GT(inked, 20);
  current_tool = 13;
  pan_mode = 4;
  paint();
  for (int32_t y = page_y1; y <= page_y2; ++y)
    for (int32_t x = 120; x <= page_x2(); ++x) ASSERT_EQ(pixel_at(x, y), static_cast<uint32_t>(desktop_color));
  pan_mode = 2;
  paint();
  EXPECT_NE(pixel_at(95 + 60, 19 + 10), static_cast<uint32_t>(desktop_color)) << "the sample size list";
  current_tool = 8;
  paint();
  EXPECT_TRUE(write_surface_png(screen, artifact_path("panels_infobar_brush.png")));
}

TEST_F(InfoBar, UndoIsGreyedWithoutImageHistoryOrWhileEditing) {
  uint16_t flags = 0;
  infobar_undo_state(flags);
  EXPECT_EQ(flags, 0x8210) << "no image";
  const int32_t image = make_image();
  infobar_undo_state(flags);
  EXPECT_EQ(flags, 0x8210) << "no history";
  undo_history[image].step_count = 1;
  infobar_undo_state(flags);
  EXPECT_EQ(flags, 0x210);
  text_editing = -1;
  infobar_undo_state(flags);
  EXPECT_EQ(flags, 0x8210) << "editing text";
  text_editing = 0;
  crop_active = 1;
  infobar_undo_state(flags);
  EXPECT_EQ(flags, 0x8210) << "cropping";
  undo_history[image].step_count = 0;
}

TEST_F(InfoBar, FileButtonsActAtTheReleaseAnywhereButNotWhileEditing) {
  new_image_proc = [] { ++new_image_calls; };
  press_now(15, 25);
  script_release(300, 200);
  infobar_new();
  EXPECT_EQ(new_image_calls, 1) << "released outside the button";
  text_editing = -1;
  infobar_new();
  text_editing = 0;
  crop_active = 1;
  infobar_new();
  EXPECT_EQ(new_image_calls, 1);
}

TEST_F(InfoBar, TheMaximisedWindowsButtonsMinimiseRestoreAndClose) {
  auto open_maximised = [&] {
    const int32_t w = create_window(50, 100, 300, 300, "Image", wf_close | wf_maximize);
    show_window(w);
    maximize_window(w);
    activate_window(w);
    return w;
  };
  auto press = [&](int32_t w, int32_t gx) {
    const int32_t t = window_table[w].y1;
    press_now(maximize_area.x2 - gx, t + 5);
    script_release(maximize_area.x2 - gx, t + 5);
  };
  int32_t w = open_maximised();
  ASSERT_TRUE(infobar_window_maximized());
  press(w, 40);
  infobar_window_buttons(5, 5);
  EXPECT_TRUE(window_table[w].minimized) << "minimised";

  w = open_maximised();
  press(w, 25);
  infobar_window_buttons(15, 5);
  EXPECT_FALSE(window_is_maximized(w)) << "restored";

  w = open_maximised();
  static int32_t closed = 0;
  window_table[w].close_proc = [] { ++closed; };
  press(w, 12);
  infobar_window_buttons(30, 5);
  EXPECT_EQ(closed, 1);
  infobar_window_buttons(12, 5);  // the gap column does nothing
  EXPECT_TRUE(scripted_events.empty());
}

TEST_F(InfoBar, TheControlStreamStaysUnderItsLimit) {
  EXPECT_GT(infobar_stream_length32, 1000);
  EXPECT_LT(infobar_stream_length32, 32768);
}

TEST_F(InfoBar, NotesPageOffersTheOtherStateAfterAClick) {
  show_notes = -1;
  toggle_notes();
  EXPECT_EQ(show_notes, 0);
  toggle_notes();
  EXPECT_EQ(show_notes, -1);
  crop_confirm();
  EXPECT_EQ(crop_result, 1);
  crop_cancel();
  EXPECT_EQ(crop_result, 2);
  text_commit();
  EXPECT_EQ(text_edit_state, 3);
  text_cancel();
  EXPECT_EQ(text_edit_state, 0);
}

}  // namespace
