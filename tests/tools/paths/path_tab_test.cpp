// The Path tab's procedures on a shown image: the list's rows with their pictures, scrolling and
// clicks, SVG import from
// files (fitted, named, one history step; unreadable and oversized files add nothing), and path to
// selection with its combine modes, its area and its history step.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "gui/draw/skin_values.h"
#include "gui/surface/bitmap.h"
#include "gui/surface/primitives.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "image/records/rows.h"
#include "layers/selection/selection.h"
#include "layers/window/layer_pictures.h"
#include "support/build_files.h"
#include "support/tempdir.h"
#include "tools/paint/paint_fixture.h"
#include "tools/paths/path_mask.h"
#include "tools/paths/path_records.h"
#include "tools/paths/path_tab.h"
#include "tools/paths/paths.h"
#include "tools/paths/svg_path.h"

namespace {

// Runs the Path tab's procedures against a white square image shown in a window and reads back
// what they leave: screen pixels, path records, selection bytes, history steps and queued
// messages. The fixture adds paths straight to the image's record; the procedures then work on the
// current image and its current path, so what is current must be right before each call. List
// painting is checked against the same rows drawn by hand, and path to selection against masks
// from subpath_mask. Scroll offset, row pictures and text face are globals shared by the cases,
// which is why they are reset or put back.
constexpr int32_t side = 80;

// Gives each case a fresh image without paths, plus helpers that build paths and read the
// selection or the screen into plain vectors, so that whole areas compare with one EXPECT_EQ.
class PathTab : public PaintTest {
 protected:
  int32_t image = 0;

  void SetUp() override {
    PaintTest::SetUp();
    // A fatal failure in the base only returns from the base's own SetUp, so it has to be asked
    // for here before an image is made.
    if (HasFatalFailure()) return;
    // Both are globals and would otherwise carry the last case's scrolling into this one.
    pathlist_scroll = pathlist_scrollmax = 0;
    image = rgb_image(side, side, 255, 255, 255);
    window_for(image, 90, 70, 90 + side + 50, 100 + side + 40, 100, 100, 100 + side - 1, 100 + side - 1);
  }
  timagerecord& record() const { return image_table[image]; }
  // A new path of closed rectangles, each with its combine mode.
  void rectangles(const std::vector<std::array<float, 5>>& boxes) {
    // The base name gets a number, so the first path is "Path 1", and the new path becomes the
    // current one. An empty box list gives a path without subpaths, enough for the list tests.
    tpathrecord& path = add_named_path(record(), "Path");
    for (const auto& b : boxes) {
      tsubpathrecord& sub = append_subpath(path);
      for (const auto& [x, y] : std::vector<std::pair<float, float>>{
               {b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}, {b[0], b[1]}})
        subpath_add_node(sub, x, y, static_cast<int32_t>(b[4]));
    }
  }
  // Row y starts at byte y * side, so pixel (x, y) is found at y * side + x. The last column is
  // passed inclusively.
  std::vector<uint8_t> selection_bytes() const {
    std::vector<uint8_t> all(size_t(side) * side);
    for (int32_t y = 0; y < side; ++y) selection_get_row(image, 0, y, side - 1, all.data() + size_t(y) * side);
    return all;
  }
  // Both corners are included: (10, 10, 209, 37) gives 200 x 28 pixels, row by row.
  std::vector<uint32_t> screen_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    std::vector<uint32_t> out;
    for (int32_t y = y1; y <= y2; ++y)
      for (int32_t x = x1; x <= x2; ++x) out.push_back(screen_pixel(x, y));
    return out;
  }
};

// An open subpath of n segments has n + 1 points, a closed one n, since its end is its start. In
// "two shapes" the triangle gives 3 and the open pair of segments 2 + 1, together 6.
TEST(PathStatistics, ShapesCountSegmentArraysAndOpenSubpathsOneMorePoint) {
  const struct {
    const char* name;
    std::vector<std::vector<std::pair<float, float>>> subpaths;
    int32_t shapes, points;
  } cases[] = {
      {"one open segment", {{{0, 0}, {10, 10}}}, 1, 2},
      {"a closed triangle", {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}}, 1, 3},
      {"a lone node", {{{5, 5}}}, 1, 2},
      {"empty subpaths do not count", {{}, {{0, 0}, {10, 10}}, {}}, 1, 2},
      {"two shapes", {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}, {{20, 20}, {30, 30}, {40, 20}}}, 2, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tpathrecord path{};
    for (const auto& nodes : c.subpaths) {
      tsubpathrecord& sub = append_subpath(path);
      for (const auto& [x, y] : nodes) subpath_add_node(sub, x, y, 0);
    }
    // Starting at -1 shows that both results are written and not added to.
    int32_t shapes = -1, points = -1;
    path_statistics(path, shapes, points);
    EXPECT_EQ(shapes, c.shapes);
    EXPECT_EQ(points, c.points);
    // This path belongs to no image, so it is freed here.
    free_path(path);
  }
}

TEST_F(PathTab, ARowShowsTheNameAndTheCounts) {
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  rectangles({});
  tsubpathrecord& sub = append_subpath(record().paths[0]);
  subpath_add_node(sub, 10, 10, 0);
  subpath_add_node(sub, 30, 30, 0);
  // The second path takes over as the current one, which leaves the first row without the lighter
  // background. Hiding the first path keeps the visibility picture out of it as well, so only the
  // texts remain to be drawn by hand.
  rectangles({});
  record().paths[0].visible = 0;
  ASSERT_EQ(record().current_path, 2);
  const int32_t background = pack_color(200, 210, 220);
  fill_rect(0, 0, 300, 150, background);
  paint_pathlist(10, 10, 209, 109);
  const std::vector<uint32_t> painted = screen_rect(10, 10, 209, 37);
  // Rows are 28 pixels high: the first covers y 10 to 37, the second 38 to 65. Both are read now,
  // because the screen is filled again below.
  const std::vector<uint32_t> second_row = screen_rect(10, 38, 209, 65);

  // The same row drawn by hand: the name in face 0, the counts in face 6, grey.
  fill_rect(0, 0, 300, 150, background);
  push_clip(10, 10, 209, 109);
  current_face = 0;
  draw_text_clipped(45, 14, "Path 1", text_color);
  current_face = 6;
  draw_text_clipped(50, 25, "Shapes: 1, Points: 2", pack_color(96, 96, 96));
  current_face = 0;
  pop_clip();
  EXPECT_EQ(painted, screen_rect(10, 10, 209, 37));
  EXPECT_TRUE(std::any_of(painted.begin(), painted.end(), [&](uint32_t p) { return p != uint32_t(background); }))
      << "the texts were drawn";
  // The screen now holds the drawing by hand, whose second row is bare background, so a difference
  // means the painted row was not blank.
  EXPECT_NE(painted, screen_rect(10, 38, 209, 65) ) << "the row is drawn";
  // The current path's row is lightened.
  EXPECT_NE(second_row[0], background);
  EXPECT_EQ(painted[0], background);
}

TEST_F(PathTab, RowsDrawTheBuiltInPathPicturesAndTheVisibilityPictureOfAVisiblePath) {
  // The pictures are put back at the end, since the test of a row's texts expects a row without
  // pictures.
  const auto saved = std::to_array(pathlist_pictures);
  load_pathlist_pictures();
  ASSERT_NE(pathlist_pictures[0], nullptr);
  ASSERT_NE(pathlist_pictures[2], nullptr);
  EXPECT_EQ(pathlist_pictures[0], layer_picture("path"));
  EXPECT_EQ(pathlist_pictures[1], layer_picture("path"));
  EXPECT_EQ(pathlist_pictures[2], layer_picture("visibility"));
  rectangles({});
  rectangles({});
  record().paths[1].visible = 0;
  // With no current path neither row is lightened, and both drawings share one plain background.
  record().current_path = 0;
  const int32_t background = pack_color(200, 210, 220);
  fill_rect(0, 0, 300, 150, background);
  paint_pathlist(10, 10, 209, 109);
  const std::vector<uint32_t> painted = screen_rect(10, 10, 209, 65);

  // The same two rows by hand, the texts left out in both: the pictures at their places, the
  // visibility picture only on the visible first row.
  fill_rect(0, 0, 300, 150, background);
  push_clip(10, 10, 209, 109);
  for (int32_t row : {10, 38}) {
    // The first row's picture starts at y = 9, one pixel above the list, so the clip set above
    // must cut it just as the list does.
    draw_bitmap(13, row - 1, layer_picture("path"));
    draw_bitmap(20, row + 5, layer_picture("path"));
  }
  draw_bitmap(209 - 17, 10 + 1, layer_picture("visibility"));
  pop_clip();
  const std::vector<uint32_t> by_hand = screen_rect(10, 10, 209, 65);
  // Outside the texts' columns (x 45 on) the rows match; the pictures lie left of them and right.
  for (int32_t y = 0; y < 56; ++y) {
    // Indexes count from the list's corner at x = 10: columns 0 to 34 are screen x 10 to 44, and
    // columns 180 to 199 are x 190 to 209.
    for (int32_t x = 0; x < 35; ++x) ASSERT_EQ(painted[size_t(y) * 200 + x], by_hand[size_t(y) * 200 + x]) << x << "," << y;
    for (int32_t x = 180; x < 200; ++x) ASSERT_EQ(painted[size_t(y) * 200 + x], by_hand[size_t(y) * 200 + x]) << x << "," << y;
  }
  bool path_drawn = false;
  for (int32_t y = 0; y < 15; ++y)
    for (int32_t x = 3; x < 19; ++x) path_drawn |= painted[size_t(y) * 200 + x] != uint32_t(background);
  EXPECT_TRUE(path_drawn) << "the path picture is drawn";
  bool eye_drawn = false, eye_on_hidden = false;
  // The visibility picture is drawn at screen (192, 11), which is column 182, row 1 here. The same
  // spot 28 rows lower belongs to the hidden path.
  for (int32_t y = 1; y < 13; ++y)
    for (int32_t x = 182; x < 196; ++x) {
      eye_drawn |= painted[size_t(y) * 200 + x] != uint32_t(background);
      eye_on_hidden |= painted[size_t(y + 28) * 200 + x] != uint32_t(background);
    }
  EXPECT_TRUE(eye_drawn) << "the visible path shows the visibility picture";
  EXPECT_FALSE(eye_on_hidden) << "the hidden one does not";
  std::copy(saved.begin(), saved.end(), pathlist_pictures);
}

TEST_F(PathTab, TheScrollOffsetIsHeldToTheRows) {
  for (int32_t i = 0; i < 5; ++i) rectangles({});
  pathlist_scroll = 1000;
  paint_pathlist(10, 10, 209, 109);
  // Five rows take 140 pixels and the list shows 100, so at most 40 can be scrolled; 1000 is cut
  // to that and -5 raised to 0.
  EXPECT_EQ(pathlist_scrollmax, 5 * 28 - 100);
  EXPECT_EQ(pathlist_scroll, 40);
  pathlist_scroll = -5;
  paint_pathlist(10, 10, 209, 109);
  EXPECT_EQ(pathlist_scroll, 0);
  // Without a current image there are no rows, so both values must return to 0.
  current_image = 0;
  pathlist_scroll = 30;
  paint_pathlist(10, 10, 209, 109);
  EXPECT_EQ(pathlist_scroll, 0);
  EXPECT_EQ(pathlist_scrollmax, 0);
}

TEST_F(PathTab, ClicksChooseARowOrToggleItsVisibility) {
  for (int32_t i = 0; i < 3; ++i) rectangles({});
  // The cases build on each other: each starts from the current path and visibility the one before
  // left. The row is (scroll + y) / 28, so scroll 28 with y = 2 is 2 pixels into the second row.
  // The edges are tested too: x = 157 just misses the visibility area, and y = 14 within a row is
  // its last line.
  const struct {
    int32_t scroll, x, y;
    int32_t current;
    std::vector<int32_t> visible;
  } cases[] = {
      {0, 10, 28 + 20, 2, {-1, -1, -1}},
      {0, 160, 28 * 2 + 3, 2, {-1, -1, 0}},   // upper 15 pixels at x >= 158: visibility
      {0, 160, 28 * 2 + 20, 3, {-1, -1, 0}},  // lower part: the row becomes current
      {0, 157, 3, 1, {-1, -1, 0}},
      {28, 170, 2, 1, {-1, 0, 0}},            // scrolled by one row
      {0, 10, 5000, 3, {-1, 0, 0}},           // below the last row: the last path
      {0, 160, 28 * 2 + 14, 3, {-1, 0, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    pathlist_scroll = c.scroll;
    click_pathlist(c.x, c.y);
    EXPECT_EQ(record().current_path, c.current);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(record().paths[i].visible, c.visible[size_t(i)]) << i;
  }
}

TEST_F(PathTab, ImportedPathsAreFittedNamedAndOneStepEach) {
  ttempdir dir;
  write_file_bytes(dir.file("a.svg"), "<svg>\n<path d=\"M 0 0 L 20 10\"/>\n</svg>\n");
  write_file_bytes(dir.file("empty.svg"), "<svg></svg>\n");
  ASSERT_TRUE(import_svg_file(image, dir.file("a.svg")));
  ASSERT_EQ(record().path_count, 1);
  const tpathrecord& first = record().paths[0];
  EXPECT_EQ(first.name.view(), "Path 1");
  EXPECT_EQ(first.visible, -1);
  ASSERT_EQ(first.subpath_count, 1);
  ASSERT_EQ(first.subpaths[0].segment_count, 1);
  // 20 x 10 in 80 x 80: the width decides, 60 / 20 = 3, so (10, 25) .. (70, 55).
  const tpathpoint& s = first.subpaths[0].segments[0];
  EXPECT_FLOAT_EQ(s.start_x, 10);
  EXPECT_FLOAT_EQ(s.start_y, 25);
  EXPECT_FLOAT_EQ(s.end_x, 70);
  EXPECT_FLOAT_EQ(s.end_y, 55);

  // A file without any path is no error: it still adds an empty, numbered path and records a step.
  ASSERT_TRUE(import_svg_file(image, dir.file("empty.svg")));
  ASSERT_EQ(record().path_count, 2);
  EXPECT_EQ(record().paths[1].name.view(), "Path 2");
  EXPECT_EQ(record().paths[1].subpath_count, 0);
  EXPECT_EQ(record().current_path, 2);
  EXPECT_EQ(history_descriptions(image), (std::vector<std::string>{"Path", "Path"}));
  EXPECT_TRUE(take_messages().empty());
  undo(image);
  EXPECT_EQ(record().path_count, 1);
}

TEST_F(PathTab, FilesThatCannotBeReadOrAreTooLargeAddNothing) {
  ttempdir dir;
  std::string huge = "<path d=\"M 0 0 L";
  // The loop runs once more than the limit. Each further pair after L is another line segment, so
  // the path is one segment too long.
  for (int64_t i = 0; i <= svg_segment_limit; ++i) huge += " 1 1";
  huge += "\"/>";
  write_file_bytes(dir.file("huge.svg"), huge);
  EXPECT_FALSE(import_svg_file(image, dir.file("missing.svg")));
  // A directory is passed in place of a file, and must be refused with a message like the missing
  // one.
  EXPECT_FALSE(import_svg_file(image, dir.path));
  // Taking the messages empties the queue, so the count after the oversized file is that file's
  // alone.
  const std::vector<std::string> unreadable = take_messages();
  ASSERT_EQ(unreadable.size(), 2u);
  EXPECT_EQ(unreadable[0], "Error opening selected file or file does not exist.");
  EXPECT_FALSE(import_svg_file(image, dir.file("huge.svg")));
  EXPECT_EQ(take_messages().size(), 1u) << "the memory message";
  EXPECT_EQ(record().path_count, 0);
  EXPECT_EQ(record().paths, nullptr);
  EXPECT_TRUE(history_descriptions(image).empty());
}

TEST_F(PathTab, PathToSelectionSubtractsTheSecondAreaAndHidesThePath) {
  // The fifth number is the combine mode: 0 adds the first square, 1 takes the second away. They
  // overlap from (30, 30) to (50, 50).
  rectangles({{10, 10, 50, 50, 0}, {30, 30, 70, 70, 1}});
  path_to_selection();
  ASSERT_TRUE(record().has_selection);
  EXPECT_EQ(record().paths[0].visible, 0);
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"selection"});
  const std::vector<uint8_t> got = selection_bytes();
  EXPECT_EQ(got[size_t(20) * side + 20], 255);
  EXPECT_EQ(got[size_t(40) * side + 40], 0) << "taken away by the second area";
  EXPECT_EQ(got[size_t(60) * side + 60], 0) << "subtracting from nothing leaves nothing";
  EXPECT_EQ(got[size_t(5) * side + 5], 0);
  // Every pixel: the first mask, then the second taken away.
  std::vector<uint8_t> expected(got.size(), 0);
  for (int32_t k = 0; k < 2; ++k) {
    const tpathmask m = subpath_mask(record().paths[0].subpaths[k]);
    for (int32_t j = 0; j < m.height; ++j)
      for (int32_t i = 0; i < m.width; ++i) {
        // The mask's own corner moves it to image coordinates. Both squares lie well inside the 80
        // x 80 image, so no index needs a check.
        uint8_t& b = expected[size_t(m.top + j) * side + size_t(m.left + i)];
        const int32_t v = m.bytes[size_t(j) * m.width + i];
        // The sum is taken in 32 bits and held to 0..255 before it is narrowed, so full coverage
        // added twice stays 255 and does not wrap.
        b = static_cast<uint8_t>(k == 0 ? std::min(255, b + v) : std::max(0, b - v));
      }
  }
  EXPECT_EQ(got, expected);
  undo(image);
  EXPECT_FALSE(record().has_selection && record().selection_mask);
}

TEST_F(PathTab, OnlyTheAnchorAreaInsideTheSelectionBoxIsReplaced) {
  // Everything starts at 255, so a 0 afterwards can only come from the path's area being replaced.
  selectall(image);
  // A curve bulging far beyond its anchors and the image: cut to the image, drawn inside the area.
  tpathrecord& path = add_named_path(record(), "Path");
  tsubpathrecord& sub = append_subpath(path);
  subpath_add_node(sub, 20, 20, 0);
  subpath_add_node(sub, 40, 20, 0);
  subpath_add_node(sub, 40, 40, 0);
  // The right side now bulges millions of pixels out, while the anchors still span only (20, 20)
  // to (40, 40), the area that may change.
  sub.segments[1].control1_x = 5e7f;
  subpath_add_node(sub, 20, 20, 0);
  // The fourth node lies on the first, which closes the subpath with the diagonal from (40, 40)
  // back to (20, 20).
  ASSERT_EQ(sub.segments[2].closes, -1);
  path_to_selection();
  const std::vector<uint8_t> got = selection_bytes();
  EXPECT_EQ(got[size_t(5) * side + 5], 255) << "outside the anchors' area the selection stays";
  EXPECT_EQ(got[size_t(30) * side + 70], 255);
  EXPECT_EQ(got[size_t(25) * side + 35], 255) << "inside the path";
  // The diagonal is x = y: (35, 25) lies on the path's side of it, (22, 35) on the other.
  EXPECT_EQ(got[size_t(35) * side + 22], 0) << "inside the area, outside the path: replaced";
}

TEST_F(PathTab, AStrokeChosenFromTheMenuChangesNothing) {
  rectangles({{10, 10, 50, 50, 0}});
  const tbytes pixels = layer_pixels(image, 1);
  // The first stroke item (past "Custom stroke" and the separator), chosen by keys.
  for (SDLKey key : {SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}) script_key(key);
  stroke_path_menu(120, 120);
  EXPECT_EQ(layer_pixels(image, 1), pixels);
  EXPECT_TRUE(history_descriptions(image).empty());
  EXPECT_EQ(record().paths[0].visible, -1);
  EXPECT_TRUE(scripted_events.empty()) << "the menu took its keys";
  // With a null pointer the call only tells whether an event is waiting, without removing it: the
  // menu left none behind.
  EXPECT_FALSE(SDL_PollEvent(nullptr));
}

}  // namespace
