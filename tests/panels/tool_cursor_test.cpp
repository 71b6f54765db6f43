// The tools' pointer shapes: one table over the tools and their variants, the layer box's handle
// zones, the note strip, button and corner, the selection's move shape only in "create new" mode
// without modifiers, the web views, the path tool's points, and the arrow without an image.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "app/config/settings_layers.h"
#include "app/config/settings_tools.h"
#include "image/memory/vbuffer.h"
#include "image/records/rows.h"
#include "panels/panels_fixture.h"
#include "panels/tools/tool_cursor.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/view_settings.h"

namespace {

// Asks for the pointer shape at points of one 100 x 80 image and compares the shape's number.
// SetUp gives each tool variant a known value, and shape() then sets the global current_tool and
// calls tool_cursor_for, so the answer depends on globals, the image record and the point
// together. Three helpers hang a note, a selection mask or a path on the record. A test changes
// these one at a time between expectations, so the order of its lines matters.
class ToolCursor : public PanelDesktop {
 protected:
  void SetUp() override {
    PanelDesktop::SetUp();
    // A fatal failure in the base's SetUp only returns from that function, so it has to be looked
    // for here before the image is made.
    if (HasFatalFailure()) return;
    for (int32_t* v : {&objectselection_mode, &selection_kind, &transform_mode, &current_brushfx, &pan_mode,
                       &gradient_kind, &bezier_mode, &line_mode, &circle_mode, &rectangle_mode, &shape_mode,
                       &polygon_mode, &slice_mode, &imagemap_mode})
      *v = 1;
    // With the bounds off, the handle zones do not take the place of the tool's own shape; the
    // layer box test turns them on itself.
    show_layer_bounds = 0;
    selection_mode = 1;
    tool_cursor = 1;
    image = make_image(100, 80);
  }
  // The note, path, subpath and segment are separate allocations owned by the fixture. The
  // record's pointers and counts are cleared before the base's TearDown, so nothing there can
  // reach freed memory. Members that were not used are null, and deleting null does nothing.
  void TearDown() override {
    timagerecord& r = image_table[image];
    delete[] notes;
    r.notes = nullptr;
    r.note_count = 0;
    delete[] segments;
    delete subpath;
    delete path;
    r.paths = nullptr;
    r.path_count = 0;
    PanelDesktop::TearDown();
  }

  int32_t shape(int32_t tool, int32_t x, int32_t y, int32_t modifiers = 0) {
    current_tool = tool;
    return tool_cursor_for(image, x, y, modifiers);
  }
  // Call it once in a test: the member keeps a single allocation for TearDown to delete.
  void add_note(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    notes = new tnoterecord[1]{};
    notes[0].x1 = x1, notes[0].y1 = y1, notes[0].x2 = x2, notes[0].y2 = y2;
    image_table[image].notes = notes;
    image_table[image].note_count = 1;
  }
  // A selection mask over the whole image whose bytes are 0 but for the given column band.
  void select_columns(int32_t from, int32_t to) {
    timagerecord& r = image_table[image];
    ASSERT_TRUE(vbuffer_alloc(r.selection_mask, int64_t(r.width) * r.height, r.width));
    std::memset(vbuffer_table[r.selection_mask]->fill_pattern, 0, 16);
    vbuffer_table[r.selection_mask]->pattern_size = 1;
    // The selection's rectangle is the whole image, so only the mask byte tells a selected pixel
    // from another: (60, 40) is inside the rectangle and still counts as unselected.
    r.selection_x = r.selection_y = 0;
    r.selection_width = r.width;
    r.selection_height = r.height;
    r.has_selection = -1;
    for (int32_t y = 0; y < r.height; ++y)
      for (int32_t x = from; x <= to; ++x) selection_add_pixel(image, x, y, 255);
  }
  // One visible path with one segment from (10, 10) to (40, 10), controls at (20, 30) and (30, 30).
  void add_path() {
    segments = new tpathpoint[1]{};
    segments[0] = {10, 10, 20, 30, 30, 30, 40, 10, -1, 0, 0, 0};
    subpath = new tsubpathrecord{segments, 1, 0};
    path = new tpathrecord{};
    path->subpaths = subpath;
    path->subpath_count = 1;
    path->visible = -1;
    image_table[image].paths = path;
    image_table[image].path_count = 1;
  }

  int32_t image = 0;
  tnoterecord* notes = nullptr;
  tpathpoint* segments = nullptr;
  tsubpathrecord* subpath = nullptr;
  tpathrecord* path = nullptr;
};

TEST_F(ToolCursor, EveryToolAndVariantHasItsShape) {
  struct tcase {
    int32_t tool;
    int32_t* variant;
    int32_t value, expected;
  };
  // Each row is tool, variant, value, expected shape. A null variant marks a row that changes no
  // variant, and its value only appears in the failure message.
  const tcase cases[] = {
      {1, nullptr, 0, 14}, {2, &objectselection_mode, 1, 24}, {2, &objectselection_mode, 2, 24},
      {2, &objectselection_mode, 3, 30}, {3, &selection_kind, 7, 5}, {4, nullptr, 0, 5}, {5, nullptr, 0, 21},
      {6, &transform_mode, 1, 1}, {6, &transform_mode, 2, 1}, {6, &transform_mode, 3, 5}, {7, nullptr, 0, 25},
      {8, nullptr, 0, 23}, {9, nullptr, 0, 21}, {10, nullptr, 0, 21}, {11, nullptr, 0, 21}, {12, nullptr, 0, 5},
      {13, &pan_mode, 1, 13}, {13, &pan_mode, 2, 15}, {13, &pan_mode, 3, 15}, {13, &pan_mode, 4, 5},
      {14, nullptr, 0, 16}, {15, nullptr, 0, 5}, {16, nullptr, 0, 5}, {19, nullptr, 0, 5}, {22, nullptr, 0, 5},
      {23, nullptr, 0, 5}, {24, nullptr, 0, 1}, {25, &slice_mode, 1, 5}, {25, &slice_mode, 2, 24},
      {26, &imagemap_mode, 1, 24}, {26, &imagemap_mode, 2, 20}, {26, &imagemap_mode, 4, 20},
  };
  for (const tcase& c : cases) {
    // A variant keeps its value for the rows after it, which is harmless while each tool answers
    // to its own variant only.
    if (c.variant) *c.variant = c.value;
    EXPECT_EQ(shape(c.tool, 50, 40), c.expected) << "tool " << c.tool << " variant " << c.value;
  }
  // A variant outside the lists keeps the shape chosen last.
  tool_cursor = 7;
  // No pan row has the value 9, and no row of the table expects 7, so a 7 can only come from
  // tool_cursor.
  pan_mode = 9;
  EXPECT_EQ(shape(13, 50, 40), 7);
}

TEST_F(ToolCursor, WithoutAnImageTheShapeIsTheArrow) {
  current_image = 0;
  current_tool = 8;
  // 23 is the brush's shape from the table, so the arrow afterwards shows that choose_tool_cursor
  // really wrote the variable.
  tool_cursor = 23;
  choose_tool_cursor();
  EXPECT_EQ(tool_cursor, 1);
  EXPECT_EQ(tool_cursor_for(0, 5, 5, 0), 1);
}

TEST_F(ToolCursor, TheLayerBoxHandlesGiveTheirZones) {
  // The white layer's box is the whole image: (0, 0) - (99, 79).
  show_layer_bounds = -1;
  struct tcase {
    int32_t x, y, expected;
  };
  // The far corner is (99, 79), so (104, 84) is 5 pixels outside it and (97, 77) 2 inside.
  // Outside, each corner has its own shape; inside, opposite corners share one. At (-7, -7) the
  // point is out of reach and the tool's own shape 14 returns.
  for (const tcase& c : {tcase{-5, -5, 26}, tcase{104, 84, 29}, tcase{104, -5, 28}, tcase{-5, 84, 27},
                         tcase{2, 2, 12}, tcase{97, 77, 12}, tcase{97, 2, 11}, tcase{2, 77, 11}, tcase{50, 40, 14},
                         tcase{-7, -7, 14}}) {
    EXPECT_EQ(shape(1, c.x, c.y), c.expected) << c.x << "," << c.y;
    transform_mode = 1;
    // 14 is tool 1's own shape, so where no handle is hit the transformation expects its own shape
    // 1 instead.
    EXPECT_EQ(shape(6, c.x, c.y), c.expected == 14 ? 1 : c.expected) << "transformation, " << c.x << "," << c.y;
  }
  transform_mode = 3;
  EXPECT_EQ(shape(6, -5, -5), 5) << "the crop tool has no handles";
  show_layer_bounds = 0;
  EXPECT_EQ(shape(1, -5, -5), 14) << "bounds off";
  EXPECT_EQ(shape(1, 2, 2), 14);
}

TEST_F(ToolCursor, NotesGiveTheStripItsButtonAndTheCorner) {
  add_note(10, 10, 60, 50);
  EXPECT_EQ(shape(23, 30, 40), 2) << "inside";
  EXPECT_EQ(shape(23, 20, 15), 8) << "title strip";
  // Same row as the title strip's check; only the column, near the right edge at 60, makes it the
  // button.
  EXPECT_EQ(shape(23, 55, 15), 20) << "the strip's button";
  EXPECT_EQ(shape(23, 58, 48), 12) << "resize corner";
  EXPECT_EQ(shape(23, 70, 40), 5) << "outside";
  // A note 22 pixels high: its corner lies in the strip, whose button wins.
  notes[0].y2 = 31;
  EXPECT_EQ(shape(23, 58, 26), 20);
  // One row taller, and the point at y 28 is 18 rows below the note's top instead of 16: it has
  // left the strip, so the corner's shape shows.
  notes[0].y2 = 32;
  EXPECT_EQ(shape(23, 58, 28), 12);
  // Notes are read within their count.
  image_table[image].note_count = 0;
  // The pointer to the note is still set; only the count hides it at the point that gave 2 before.
  EXPECT_EQ(shape(23, 30, 40), 5);
}

TEST_F(ToolCursor, TheSelectionMovesOnlyInCreateNewModeWithoutModifiers) {
  select_columns(20, 40);
  EXPECT_EQ(shape(3, 30, 40), 14);
  EXPECT_EQ(shape(3, 60, 40), 5) << "unselected pixel";
  // Each modifier is tried alone on the selected pixel that gave 14 above.
  EXPECT_EQ(shape(3, 30, 40, 256), 5) << "Alt held";
  EXPECT_EQ(shape(3, 30, 40, 64), 5) << "Ctrl held";
  EXPECT_EQ(shape(3, 30, 40, 1), 5) << "left Shift held";
  selection_mode = 2;
  EXPECT_EQ(shape(3, 30, 40), 5) << "add mode";
  // Back in "create new" mode, so that the place alone, x 200 on an image 100 wide, decides the
  // last check.
  selection_mode = 1;
  EXPECT_EQ(shape(3, 200, 40), 5) << "off the image";
}

TEST_F(ToolCursor, WebViewsKeepOnlyTheShapesOfTheToolsServedThere) {
  timagerecord& r = image_table[image];
  r.web_views = 1;
  r.view_tab = 2;
  EXPECT_EQ(shape(8, 50, 40), 1);
  EXPECT_EQ(shape(14, 50, 40), 16);
  EXPECT_EQ(shape(3, 50, 40), 5);
  slice_mode = 2;
  EXPECT_EQ(shape(25, 50, 40), 24);
  r.view_tab = 3;
  EXPECT_EQ(shape(3, 50, 40), 1);
  EXPECT_EQ(shape(13, 50, 40), 13);
  r.view_tab = 4;
  EXPECT_EQ(shape(25, 50, 40), 1);
  // web_views is still 1, yet the brush has its own shape again: the chosen tab decides.
  r.view_tab = 1;
  EXPECT_EQ(shape(8, 50, 40), 23);
}

TEST_F(ToolCursor, PathPointsGiveThePathToolsShapes) {
  objectselection_mode = 3;
  EXPECT_EQ(shape(2, 40, 10), 30) << "no paths";
  add_path();
  EXPECT_EQ(shape(2, 70, 70), 32) << "a subpath with points";
  // The points need not be hit exactly: this one is 2 pixels off the end point (40, 10) on both
  // axes.
  EXPECT_EQ(shape(2, 42, 12), 33) << "the end point";
  EXPECT_EQ(shape(2, 11, 9), 34) << "the first start point closes";
  objectselection_mode = 1;
  EXPECT_EQ(shape(2, 40, 10), 8);
  EXPECT_EQ(shape(2, 70, 70), 24);
  objectselection_mode = 2;
  EXPECT_EQ(shape(2, 40, 10), 31);
  EXPECT_EQ(shape(2, 21, 29), 20) << "a control point";
  path->visible = 0;
  EXPECT_EQ(shape(2, 21, 29), 24) << "hidden paths are not looked at";
  image_table[image].path_count = 0;
  // The path is made visible again so that only the count of 0 can hide it.
  path->visible = -1;
  EXPECT_EQ(shape(2, 21, 29), 24) << "paths are read within their count";
}

}  // namespace
