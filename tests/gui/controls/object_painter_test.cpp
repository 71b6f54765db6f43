// The object painter read back from the screen: clamped spin fields and scroll bars, what title
// tabs, pages and clip groups let show, greyed and password texts, the focused button and the
// replay point it records, and a stream that holds nothing but its end.
#include <string>
#include <vector>

#include "gui/draw/gui_pictures.h"
#include "gui/text/font.h"
#include "gui/windows/frame.h"
#include "object_fixture.h"
#include "support/build_files.h"
#include "support/kept_globals.h"
#include "support/picture_match.h"

namespace {

// Rectangles the paint areas were asked to fill, in call order.
std::vector<tpixelrect> painted;
// Runs parallel to painted: entry i is the window that was current in callback_window when
// rectangle i was asked for.
std::vector<int32_t> painted_windows;

// A paint callback gets nothing but its rectangle, in screen coordinates, so what it sees has to
// go into globals, which SetUp empties for each test.
void record_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  painted.push_back({x1, y1, x2, y2});
  painted_windows.push_back(callback_window);
}

// Fills through the clipped call, so that a clip group around the paint area can cut it.
void fill_red(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  fill_rect_clipped(x1, y1, x2, y2, pack_color(255, 0, 0));
}

// Adds the interface font to the desktop, since labels, buttons and password stars are checked by
// the pixels their text leaves.
class ObjectPainter : public ObjectDesktop {
 protected:
  void SetUp() override {
    ObjectDesktop::SetUp();
    painted.clear();
    painted_windows.clear();
    ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  }

  // Both corners belong to the rectangle, and pixels come row by row, so two areas of equal size
  // can be compared wherever they lie.
  std::vector<uint32_t> pixels(const tpixelrect& r) const {
    std::vector<uint32_t> out;
    for (int32_t y = r.y1; y <= r.y2; ++y)
      for (int32_t x = r.x1; x <= r.x2; ++x) out.push_back(pixel_at(x, y));
    return out;
  }
  int count_of(const tpixelrect& r, uint32_t value) const {
    int n = 0;
    for (uint32_t p : pixels(r)) n += p == value;
    return n;
  }
};

}  // namespace

TEST_F(ObjectPainter, SpinFieldsAndScrollBarsWriteTheirClampedValuesBack) {
  // The controls are given pointers to these variables and the stream builder captures nothing, so
  // they are static.
  static int32_t spin = 500, position = -40, maximum = 30;
  static float single = -7.5f;
  open_dialog(100, 100, 300, 200, [] {
    add_int_spin(10, 10, 80, 27, &spin, 0, 100, 0);
    add_float_spin(10, 40, 80, 57, &single, 0.5f, 2.0f, 1, 0);
    add_scrollbar(-16, 0, -1, -1, &position, 5, &maximum);
  });
  // No event is sent: opening the dialog is enough to write the values back. 500 falls to the
  // upper limit 100, -7.5 rises to 0.5, and -40 rises to the scroll bar's lower limit 5.
  EXPECT_EQ(spin, 100);
  EXPECT_EQ(single, 0.5f);
  EXPECT_EQ(position, 5);
}

TEST_F(ObjectPainter, OnlyTheCurrentTitleTabsObjectsArePainted) {
  // Both tabs share this variable and take their numbers from their order in the stream, so 2
  // means the second.
  static int32_t tab = 2;
  const int32_t w = open_dialog(100, 100, 300, 200, [] {
    add_title_tab("First", &tab);
    add_paint_area(10, 30, 20, 40, record_paint);
    add_title_tab("Second", &tab);
    add_paint_area(30, 30, 40, 40, record_paint);
  });
  ASSERT_EQ(painted.size(), 1u);
  // Object coordinates count from the dialog's area at (100, 100), so 30..40 in the stream is
  // 130..140 on the screen.
  EXPECT_EQ(painted[0], (tpixelrect{130, 130, 140, 140}));
  EXPECT_EQ(painted_windows[0], w);
  EXPECT_EQ(painting_window, w);
}

TEST_F(ObjectPainter, PagesShowTheirObjectsAndFrameOnlyWhenCurrent) {
  static int32_t page = 1;
  // The static is initialised once per process; setting it again gives a repeated run the same
  // start.
  page = 1;
  const int32_t w = open_dialog(100, 100, 300, 200, [] {
    begin_page(10, 10, 200, 150, "Shown", 1, &page, 0);
    add_paint_area(20, 40, 30, 50, record_paint);
    end_page();
    begin_page(10, 10, 200, 150, "Hidden", 2, &page, 0);
    add_paint_area(40, 40, 50, 50, record_paint);
    end_page();
    begin_page(220, 10, 290, 150, "No tab", 1, &page, of_greyed);
    end_page();
  });
  ASSERT_EQ(painted.size(), 1u);
  // Objects on a page still count from the dialog's area and not from the page's corner: 20, 40
  // becomes 120, 140 although the page starts at 10, 10.
  EXPECT_EQ(painted[0], (tpixelrect{120, 140, 130, 150}));
  const uint32_t grey = 0x808080;
  EXPECT_EQ(pixel_at(110, 200), grey) << "the page frame's left side";
  EXPECT_EQ(pixel_at(115, 112), grey) << "the tab";
  // This page has the current number 1, so it is the flag that keeps its frame away and not the
  // choice of page.
  EXPECT_EQ(count_of({320, 110, 390, 250}, grey), 0) << "a page with flag 0x8000 draws no frame";
  (void)w;
}

TEST_F(ObjectPainter, ClipGroupsCutWhatTheirObjectsPaint) {
  open_dialog(100, 100, 300, 200, [] {
    begin_clip(10, 10, 19, 19);
    add_paint_area(0, 0, 99, 99, fill_red);
    end_clip();
  });
  // The callback asks for 100 x 100 pixels, but the clip 10..19 includes both ends and leaves 10 x
  // 10. Counting over the whole requested area also catches red that escaped the clip.
  EXPECT_EQ(count_of({100, 100, 199, 199}, 0xFF0000), 100);
  EXPECT_EQ(pixel_at(115, 115), 0xFF0000u);
  EXPECT_NE(pixel_at(125, 115), 0xFF0000u);
}

TEST_F(ObjectPainter, GreyedLabelIsGrey) {
  open_dialog(100, 100, 300, 200, [] {
    add_label(10, 10, "Mm", pack_color(255, 0, 0), of_greyed);
    add_label(10, 40, "Mm", pack_color(255, 0, 0), 0);
  });
  // Both labels ask for red and differ in the flag alone; the second shows that red text would be
  // found. The low threshold keeps the test from depending on exact glyph shapes.
  EXPECT_GT(count_of({110, 110, 140, 125}, 0x808080), 3);
  EXPECT_EQ(count_of({110, 110, 140, 125}, 0xFF0000), 0);
  EXPECT_GT(count_of({110, 140, 140, 155}, 0xFF0000), 3);
}

TEST_F(ObjectPainter, PasswordFieldShowsOneStarPerCharacter) {
  // The literal is split because c and d are hex digits and would otherwise be read as part of the
  // \xA9 escape. A star for each byte would give six, not five.
  static string255 secret("ab\xC3\xA9" "cd");  // five characters, six bytes
  static string255 stars("*****");
  open_dialog(100, 100, 300, 200, [] {
    add_edit(10, 10, 150, 27, &secret, ef_string | ef_password);
    add_edit(10, 40, 150, 57, &stars, ef_string);
  });
  EXPECT_EQ(pixels({110, 110, 250, 127}), pixels({110, 140, 250, 157}));
  // Two empty fields would match as well, so the inside, three pixels clear of the edges, must not
  // be all white: fewer than 132 x 12 = 1584 pixels.
  const tpixelrect inside{113, 113, 244, 124};
  EXPECT_LT(count_of(inside, 0xFFFFFF), (244 - 113 + 1) * (124 - 113 + 1)) << "the stars are drawn";
}

TEST_F(ObjectPainter, FocusedButtonAndReplayPointAreRecorded) {
  const int32_t w = open_dialog(100, 100, 300, 200, [] {
    add_button(10, 10, 90, 32, "One", [] {}, 0);
    add_button(110, 10, 190, 32, "Two", [] {}, 0);
    add_plain_button(210, 10, 290, 32, "Three", 0);
  });
  twinrecord& r = window_table[w];
  EXPECT_EQ(r.button_count, 3);
  // The focus point is kept relative to the window's corner. For a corner at (97, 82), as
  // open_dialog asks for, it is (13, 28).
  EXPECT_EQ(r.focus_x, 110 - r.x1) << "the first button has the focus at first";
  EXPECT_EQ(r.focus_y, 110 - r.y1);
  // Counted from 1, unlike auto_click below: 2 is the button "Two", whose left edge is at 210 on
  // the screen.
  r.focus_button = 2;
  r.auto_click = 1;  // counted from 0: the second object
  redraw_window(w);
  EXPECT_EQ(r.focus_x, 210 - r.x1);
  // The replay point is in screen coordinates, three pixels in from the right edge and halfway
  // down the 23 rows: (287, 121).
  EXPECT_EQ(r.auto_click_x, 290 - 3);
  EXPECT_EQ(r.auto_click_y, 110 + 23 / 2);
}

TEST_F(ObjectPainter, ReplayClickPressesTheRecordedObject) {
  static int calls = 0;
  const int32_t w = open_dialog(100, 100, 300, 200, [] {
    add_label(10, 40, "Label", 0, 0);
    add_button(110, 10, 190, 32, "Two", [] { ++calls; }, 0);
  });
  // The label counts as object 0, so 1 is the button. The redraw must come before the replay,
  // because painting is what records the point to press.
  window_table[w].auto_click = 1;
  redraw_window(w);
  replay_click(w);
  EXPECT_EQ(calls, 1);
}

TEST_F(ObjectPainter, StreamOfOnlyTheEndPaintsJustTheWindow) {
  const int32_t w = open_dialog(100, 100, 300, 200, [] {});
  const twinrecord& r = window_table[w];
  const tpixelrect whole{r.x1, r.y1, r.x2, r.y2};
  const std::vector<uint32_t> with_painter = pixels(whole);
  // Wiping the window with a colour of its own makes sure the comparison sees what
  // draw_window_base paints and not pixels left from the first painting.
  fill_rect(r.x1, r.y1, r.x2, r.y2, 0x123456);
  draw_window_base(w, r.x1, r.y1, r.x2, r.y2);
  EXPECT_EQ(pixels(whole), with_painter);
}

TEST_F(ObjectPainter, CheckBoxShowsTheBuiltInPictureOfItsState) {
  // -1 is the checked state and 0 the unchecked one.
  static int32_t on = -1, off = 0;
  timagebuffer* checked = new_image_buffer(11, 11);
  timagebuffer* unchecked = new_image_buffer(11, 11);
  for (int i = 0; i < 121; ++i) {
    reinterpret_cast<uint32_t*>(checked->pixels())[i] = 0x00FF00;
    reinterpret_cast<uint32_t*>(unchecked->pixels())[i] = 0x0000FF;
  }
  // The pictures must be in place before the dialog opens, as showing it paints the boxes.
  checkbox_picture_checked = checked;
  checkbox_picture_unchecked = unchecked;
  open_dialog(100, 100, 300, 200, [] {
    add_checkbox(10, 10, &on, "On", 0);
    add_checkbox(10, 40, &off, "Off", 0);
  });
  EXPECT_EQ(pixel_at(115, 115), 0x00FF00u);
  EXPECT_EQ(pixel_at(115, 145), 0x0000FFu);
  // The slots are emptied before the buffers are freed, so no later painting can reach freed
  // memory through them.
  checkbox_picture_checked = checkbox_picture_unchecked = nullptr;
  free_image_buffer(checked);
  free_image_buffer(unchecked);
}

// The pictures are the GUI library's own, which the start-up's pictures step decodes; freed, they
// leave their slots empty.
TEST_F(ObjectPainter, CheckBoxesWithoutTheSkinsPiecesShowTheLibrarysOwnPictures) {
  tkeptglobals kept;
  // The key colour is handed over before the pictures are loaded, so that the value kept is the
  // one from before.
  kept.keep(picture_key_color);
  static int32_t on = -1, off = 0;
  load_checkbox_pictures();
  open_dialog(100, 100, 300, 200, [] {
    add_checkbox(10, 10, &on, "On", 0);
    add_checkbox(10, 40, &off, "Off", 0);
  });
  const trgbpicture shown = rgb_of(screen);
  for (const auto& [name, y] : {std::pair{"check_on", 110}, std::pair{"check_off", 140}}) {
    SCOPED_TRACE(name);
    const auto pixels = stored_picture_pixels(stored_gui_pictures, stored_gui_picture_count, name);
    // An empty pixel list would have nothing missing and pass the next check, so the stored
    // picture must first prove to have enough pixels.
    ASSERT_GT(pixels.size(), 100u) << "the 12 x 12 box is drawn whole";
    EXPECT_EQ(pixels_missing(shown, 110, y, pixels), 0);
  }
  free_checkbox_pictures();
  EXPECT_EQ(checkbox_picture_checked, nullptr);
  EXPECT_EQ(checkbox_picture_unchecked, nullptr);
}
