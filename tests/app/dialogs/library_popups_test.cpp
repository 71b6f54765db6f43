// The library pop-ups: the brush pop-up's pages and list, the stroke preview's steps, and the
// gradient editor's zoom, stop selection, insertion, dragging and removal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/config/active_colors.h"
#include "app/config/settings_app.h"
#include "app/dialogs/library_popups.h"
#include "app/resources/brushes.h"
#include "app/resources/gradients.h"
#include "app/run/startup_state.h"
#include "gui/controls/object_fixture.h"

namespace {

// Gives the pop-up tests a desktop, a way to fill the brush library and a reader for the tabs that
// a window really holds.
class Popups : public ObjectDesktop {
 protected:
  void TearDown() override {
    // The handles are reached through pointers so that each global is read at its turn; 0 means
    // that the pop-up is not open.
    for (int32_t* w : {&brush_popup, &pattern_popup, &gradient_popup})
      if (*w) close_window(*w);
    ObjectDesktop::TearDown();
  }

  static void add_brushes(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      tbrushrecord b;
      b.fixed = -1;
      b.width = b.height = 5;
      b.shape.assign(25, 255);
      b.pixels = b.shape.data();
      // The pixel pointer aims into the record's own shape buffer. Moving the vector hands that
      // buffer over at the same address, whereas a copy would leave the pointer on the source's
      // buffer.
      brush_table.push_back(std::move(b));
    }
    brush_count = static_cast<int32_t>(brush_table.size());
  }

  // The captions of the window's title tabs, in stream order.
  static std::vector<std::string> title_tabs(int32_t window) {
    std::vector<std::string> captions;
    const twinrecord& w = window_table[window];
    // Records lie one after another: a header whose byte 0 is the type and byte 1 the length of
    // the data behind it. The walk ends at the end mark or when no whole header fits any more.
    for (int32_t at = 0; at + object_header_size <= w.object_length;) {
      const uint8_t* r = w.objects + at;
      if (r[0] == ot_end) break;
      if (r[0] == ot_title_tab) {
        // A title tab's data starts with a pointer-sized field; the caption follows as a length
        // byte and that many characters, without a closing zero.
        const uint8_t* text = r + object_header_size + sizeof(void*);
        captions.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
      }
      at += object_header_size + r[1];
    }
    return captions;
  }

};

// A gradient of the stops given (position, transparency), made active.
void use_gradient(const std::vector<std::pair<int, int>>& stops) {
  // Replaces the whole library and resets the editor's state, so no zoom, scroll or selection
  // carries over between tests. The stop count is not checked against the array; the longest list
  // given here has 16.
  gradient_table.clear();
  tgradientrecord g{};
  g.name = "Test";
  for (const auto& [position, transparency] : stops) {
    tgradientstop& s = g.stops[g.stop_count++];
    s.position = static_cast<uint8_t>(position);
    s.transparency = static_cast<uint8_t>(transparency);
    // Green and blue stay 0. A stop inserted later in the active colour (1, 2, 3) can thus be told
    // from these.
    s.red = 10;
  }
  gradient_table.push_back(g);
  gradient_count = 1;
  active_gradient = 1;
  // At zoom 1 without scroll, a bar of v pixels spans positions 0 to 100, so at v = 200 two pixels
  // make one position.
  gradient_zoom = 1;
  gradient_bar_scroll = 0;
  selected_stop = 0;
  stop_editing = 0;
}

}  // namespace

TEST_F(Popups, BrushPopUpHasATabletPageOnlyWithATablet) {
  add_brushes(3);
  active_brush = 1;
  tablet_present = 0;
  open_brush_popup();
  ASSERT_NE(brush_popup, 0);
  EXPECT_EQ(title_tabs(brush_popup), (std::vector<std::string>{"Preset", "Shape", "Dynamics"}));
  // The tabs are settled when the pop-up opens, so it is closed and opened again to see the
  // changed tablet state.
  brush_popup_close();
  EXPECT_EQ(brush_popup, 0);
  tablet_present = -1;
  open_brush_popup();
  EXPECT_EQ(title_tabs(brush_popup), (std::vector<std::string>{"Preset", "Shape", "Dynamics", "Tablet"}));
  tablet_present = 0;
}

TEST_F(Popups, ClickingTheActiveBrushNeitherSelectsNorCloses) {
  add_brushes(12);
  active_brush = 2;
  brush_popup_page = 1;
  open_brush_popup();
  ASSERT_NE(brush_popup, 0);
  const tpixelrect area = object_area(brush_popup);
  // Cell 2 of the first row (cells of 26 pixels from (3, 23)).
  click_in(brush_popup, area.x1 + 3 + 26 + 10, area.y1 + 23 + 10);
  EXPECT_EQ(active_brush, 2);
  EXPECT_NE(brush_popup, 0);
  // Cell 1 of the second row is brush 10.
  click_in(brush_popup, area.x1 + 3 + 10, area.y1 + 23 + 26 + 10);
  // Brush 10 stands first in the second row, so a row holds nine cells.
  EXPECT_EQ(active_brush, 10);
  EXPECT_EQ(brush_popup, 0) << "a pick closes the pop-up";
}

TEST(StrokePreview, SpacingZeroStepsOnePixelAndEnds) {
  int32_t lefts[512];
  // A field from 0 to 99, 20 high: squares from 7 while left + 19 + 5 <= 99.
  const int32_t count = brush_stroke_squares(0, 99, 20, 10, 0, lefts, 512);
  // The last left edge that fits is 99 - 5 - 19 = 75, and 7 to 75 in steps of one makes 69
  // squares. A spacing of 0 taken literally would never advance.
  EXPECT_EQ(count, 99 - 5 - 19 - 7 + 1);
  EXPECT_EQ(lefts[0], 7);
  EXPECT_EQ(lefts[1], 8);
  // A brush three times the field's height divides the spacing by 3.
  EXPECT_EQ(brush_stroke_squares(0, 99, 20, 60, 30, lefts, 512), 7);
  // 60 / 20 is 3 and 30 / 3 is 10, so the edges run 7, 17 and on to 67, seven in all; 77 would
  // pass 75.
  EXPECT_EQ(lefts[1] - lefts[0], 10);
  // The first square would need 7 + 19 + 5 = 31, beyond the right edge at 20.
  EXPECT_EQ(brush_stroke_squares(0, 20, 20, 10, 5, lefts, 512), 0) << "no square fits";
}

TEST(GradientEditor, ZoomStaysWithinOneAndTen) {
  gradient_zoom = 1;
  // Far more presses than the range needs, so the limit must hold against repeated steps.
  for (int i = 0; i < 100; ++i) gradient_zoom_in();
  EXPECT_FLOAT_EQ(gradient_zoom, 10);
  gradient_zoom_out();
  EXPECT_FLOAT_EQ(gradient_zoom, 9.75f);
  for (int i = 0; i < 100; ++i) gradient_zoom_out();
  EXPECT_FLOAT_EQ(gradient_zoom, 1);
  gradient_zoom_in();
  gradient_zoom_reset();
  EXPECT_FLOAT_EQ(gradient_zoom, 1);
}

TEST(GradientEditor, StopOfTransparencyOneShowsFullOpacityAndIsWrittenBackOpaque) {
  use_gradient({{0, 0}, {50, 1}, {100, 0}});
  const int32_t v = 200;
  EXPECT_EQ(gradient_bar_press(gradient_marker_x(2, v) + 3, v), 2);
  // A press on a marker selects that stop and loads its opacity into the slider. Transparency 1 is
  // about 99.6 percent opaque and shows as 100, so writing the slider back gives 0 and not the 1
  // it came from.
  EXPECT_EQ(stop_opacity, 100);
  EXPECT_EQ(stop_editing, 1);
  apply_stop_sliders();
  EXPECT_EQ(gradient_at(1).stops[1].transparency, 0);
  stop_opacity = 30;
  apply_stop_sliders();
  EXPECT_EQ(gradient_at(1).stops[1].transparency, 255 - 76);  // round(30 x 2.55) = 76.5 -> 76
}

TEST(GradientEditor, EndStopsNeitherMoveNorGoAndInnerStopsStayBetweenNeighbours) {
  use_gradient({{0, 0}, {40, 0}, {70, 0}, {100, 0}});
  const int32_t v = 100;
  gradient_stop_drag(1, 0, 30, v);
  gradient_stop_drag(4, 100, -30, v);
  EXPECT_EQ(gradient_at(1).stops[0].position, 0);
  EXPECT_EQ(gradient_at(1).stops[3].position, 100);
  // One pixel is one position at v = 100. The drag asks for 40 + 50 = 90 and is held at the right
  // neighbour's 70, so two stops may share a position.
  gradient_stop_drag(2, 40, 50, v);
  EXPECT_EQ(gradient_at(1).stops[1].position, 70) << "kept left of its right neighbour";
  // The drag counts from the position passed in, not from where the stop now stands: 40 - 60 is
  // held at 0, while 70 - 60 would have given 10.
  gradient_stop_drag(2, 40, -60, v);
  EXPECT_EQ(gradient_at(1).stops[1].position, 0);
  gradient_stop_drag(3, 70, 10, v);
  EXPECT_EQ(gradient_at(1).stops[2].position, 80);

  selected_stop = 1;
  gradient_remove_stop();
  selected_stop = 4;
  gradient_remove_stop();
  EXPECT_EQ(gradient_at(1).stop_count, 4);
  selected_stop = 2;
  gradient_remove_stop();
  EXPECT_EQ(gradient_at(1).stop_count, 3);
  // The stops behind the removed one move down, so the former third stop is now second, and the
  // selection is cleared.
  EXPECT_EQ(gradient_at(1).stops[1].position, 80);
  EXPECT_EQ(selected_stop, 0);
}

TEST(GradientEditor, PressesInsertBeforeTheNextStopOrLastAndNeverIntoAFullGradient) {
  set_active_color_rgb(1, 1, 2, 3);
  use_gradient({{0, 0}, {50, 0}});
  const int32_t v = 200;
  // Between the stops: inserted second, at the position under the press.
  EXPECT_EQ(gradient_bar_press(50, v), 2);
  EXPECT_EQ(gradient_at(1).stop_count, 3);
  // 50 of 200 pixels is position 25. The new stop takes the active colour and starts fully opaque.
  EXPECT_EQ(gradient_at(1).stops[1].position, 25);
  EXPECT_EQ(gradient_at(1).stops[1].red, 1);
  EXPECT_EQ(gradient_at(1).stops[1].blue, 3);
  EXPECT_EQ(stop_opacity, 100);
  // Right of every stop: the new stop goes last.
  EXPECT_EQ(gradient_bar_press(190, v), 4);
  EXPECT_EQ(gradient_at(1).stops[3].position, 95);

  std::vector<std::pair<int, int>> full;
  for (int i = 0; i < 16; ++i) full.push_back({i * 2, 0});
  use_gradient(full);
  // The stops end at position 30 and the press lies at 90, clear of every marker. It could only
  // insert, and with 16 stops present it returns 0 instead.
  EXPECT_EQ(gradient_bar_press(180, v), 0);
  EXPECT_EQ(gradient_at(1).stop_count, 16);
}

TEST(PopupList, WheelStepsStayWithinTheList) {
  int32_t scroll = 0;
  scroll_popup_list(-2, scroll, 40);
  EXPECT_EQ(scroll, 15);
  scroll_popup_list(-2, scroll, 40);
  scroll_popup_list(-2, scroll, 40);
  // A step adds 15, so the third would reach 45 and is held at the limit of 40.
  EXPECT_EQ(scroll, 40);
  for (int i = 0; i < 5; ++i) scroll_popup_list(-1, scroll, 40);
  EXPECT_EQ(scroll, 0);
}
