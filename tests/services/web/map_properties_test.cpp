// The "Map properties..." dialog: the area tag it previews, Cancel leaving the map as it was byte
// for byte, and OK storing the copy as one undo step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/interaction/dispatch.h"
#include "gui/surface/primitives.h"
#include "gui/text/font.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "support/build_files.h"
#include "support/event_script.h"
#include "support/window_objects.h"
#include "image/undo/undo_store.h"
#include "services/web/map_properties.h"
#include "web_fixture.h"

namespace {

// Exercises the dialog that edits an image map through a working copy, and checks what reaches the
// map itself. Opening fills map_properties_copy from the current map; the tests change that copy
// directly, and Cancel or OK then decides whether the record changes. Byte snapshots and undo step
// counts taken before opening serve as the reference. TearDown cancels a dialog that a failed
// assertion left open, before the base fixture is torn down.
class MapProperties : public WebTest {
 protected:
  void TearDown() override {
    if (map_properties_window) map_properties_cancel();
    WebTest::TearDown();
  }
  // Joins the raw storage of texts and points, so a changed text, a moved corner or a different
  // count alters the result; the shape is not part of it.
  std::vector<uint8_t> bytes_of(const timagemaprecord& m) {
    std::vector<uint8_t> out(reinterpret_cast<const uint8_t*>(m.texts),
                             reinterpret_cast<const uint8_t*>(m.texts + m.text_count));
    out.insert(out.end(), reinterpret_cast<const uint8_t*>(m.points),
               reinterpret_cast<const uint8_t*>(m.points + m.point_count));
    return out;
  }
};

TEST_F(MapProperties, TheAreaTagOfTheWorkingCopyHasOnlyTheTextsThatAreSet) {
  tmappoint points[3] = {{10, 20}, {110, 70}, {30, 90}};
  tmapworkcopy copy{};
  copy.points = points;
  copy.point_count = 2;
  copy.texts[0] = "home";
  copy.texts[1] = "index.html";
  EXPECT_EQ(area_preview_text(copy, map_shape_rectangle),
            "<area shape=\"rect\" coords=\"10,20,110,70\" name=\"home\" href=\"index.html\">");
  copy.texts[3] = "Go \"home\" & <back>";
  copy.texts[8] = "go()";
  EXPECT_EQ(area_preview_text(copy, map_shape_rectangle),
            "<area shape=\"rect\" coords=\"10,20,110,70\" name=\"home\" href=\"index.html\" alt=\"Go &quot;home&quot; "
            "&amp; &lt;back&gt;\" onclick=\"go()\">");
  tmapworkcopy round{};
  round.points = points;
  round.point_count = 2;
  // A circle is stored as its box: the middle of (10,20)-(110,70) gives the centre (60,45), and
  // the radius 50 is half the width, not half the height. The third array point plays no part
  // while point_count is 2.
  EXPECT_EQ(area_preview_text(round, map_shape_circle), "<area shape=\"circle\" coords=\"60,45,50\">");
  round.point_count = 3;
  EXPECT_EQ(area_preview_text(round, map_shape_polygon), "<area shape=\"poly\" coords=\"10,20, 110,70, 30,90\">");
}

TEST_F(MapProperties, CancelAfterEditingLeavesTheMapByteIdenticalAndRecordsNothing) {
  open(200, 100);
  image_map_append(image, map_shape_rectangle, 10, 20, 110, 70);
  const std::vector<uint8_t> before = bytes_of(rec().maps[0]);
  const int32_t steps = undo_history[image].step_count;
  image_map_properties();
  ASSERT_NE(map_properties_window, 0);
  EXPECT_EQ(map_properties_copy.texts[0].view(), "map1");
  map_properties_copy.texts[0] = "changed";
  map_properties_copy.texts[10] = "blur()";
  // This writes through the copy's own pointer; if opening shared the map's point array instead of
  // duplicating it, the byte comparison after Cancel would fail.
  map_properties_copy.points[1].x = 150;
  map_properties_cancel();
  EXPECT_EQ(map_properties_window, 0);
  EXPECT_EQ(bytes_of(rec().maps[0]), before);
  EXPECT_EQ(undo_history[image].step_count, steps);
}

TEST_F(MapProperties, OkStoresTextsAndCornersAsOneUndoStep) {
  open(200, 100);
  image_map_append(image, map_shape_rectangle, 10, 20, 110, 70);
  const std::vector<uint8_t> before = bytes_of(rec().maps[0]);
  const int32_t steps = undo_history[image].step_count;
  image_map_properties();
  ASSERT_NE(map_properties_window, 0);
  map_properties_copy.texts[1] = "a.html";
  map_properties_copy.texts[5] = "border:0";
  map_properties_copy.points[0].y = 25;
  map_properties_ok();
  EXPECT_EQ(map_properties_window, 0);
  const timagemaprecord& m = rec().maps[0];
  EXPECT_EQ(m.texts[1].view(), "a.html");
  EXPECT_EQ(m.texts[5].view(), "border:0");
  EXPECT_EQ(m.points[0].y, 25);
  EXPECT_EQ(undo_history[image].step_count, steps + 1);
  // A single undo has to bring back both texts and the corner together.
  undo();
  EXPECT_EQ(bytes_of(rec().maps[0]), before);
}

TEST_F(MapProperties, NothingOpensWithoutACurrentMap) {
  open(200, 100);
  image_map_append(image, map_shape_rectangle, 10, 20, 110, 70);
  // Maps are numbered from 1, so 0 means none is current; the map stays in the list, and only the
  // selection is missing.
  rec().current_map = 0;
  image_map_properties();
  EXPECT_EQ(map_properties_window, 0);
}

TEST_F(MapProperties, ThePreviewPageDrawsTheTagInGreyAndTheCancelButtonClosesWithoutStoring) {
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  open(200, 100);
  image_map_append(image, map_shape_rectangle, 10, 20, 110, 70);
  const std::vector<uint8_t> before = bytes_of(rec().maps[0]);
  image_map_properties();
  ASSERT_NE(map_properties_window, 0);
  const int32_t dialog = map_properties_window;
  active_window = dialog;
  // The pages: four title tabs, the six property fields and the five script fields as edit fields.
  EXPECT_EQ(objects_of_type(dialog, ot_title_tab).size(), 4u);
  map_properties_copy.texts[0] = "home";
  // The Preview page, painted: its text in grey inside the dialog.
  const twinrecord& w = window_table[dialog];
  const auto grey_pixels_on_page = [&](int32_t page) {
    map_properties_tab = page;
    redraw_window(dialog);
    flush_redraws();
    const uint32_t grey = static_cast<uint32_t>(pack_color(128, 128, 128));
    int32_t n = 0;
    for (int32_t y = std::max(w.y1, 0); y <= std::min(w.y2, screen_h - 1); ++y)
      for (int32_t x = std::max(w.x1, 0); x <= std::min(w.x2, screen_w - 1); ++x) n += raw(x, y) == grey;
    return n;
  };
  // Page 1 is the control: it shows no such grey, so the pixels counted on page 4 come from that
  // page's content and not from the window frame.
  EXPECT_EQ(grey_pixels_on_page(1), 0);
  EXPECT_GT(grey_pixels_on_page(4), 20);
  // A click on Cancel (-78, -21)-(-18, -4) of the client area.
  const tobject cancel = objects_of(dialog)[2];
  // Guards the fixed index 2: if the object order changes, the test stops here instead of clicking
  // something else.
  ASSERT_EQ(cancel.x1, -78);
  int32_t width = 0, height = 0;
  client_size(dialog, width, height);
  // Negative object coordinates count from the right and bottom of the client area. The middle of
  // -78 and -18 is -48, that of -21 and -4 about -12; the window corner and border sizes turn this
  // into screen coordinates.
  const int32_t cx = w.x1 + window_border_sizes.left + width - 48, cy = w.y1 + window_border_sizes.top + height - 12;
  script_click(cx, cy);
  run_window(dialog);
  EXPECT_EQ(map_properties_window, 0);
  EXPECT_EQ(bytes_of(rec().maps[0]), before);
}

}  // namespace
