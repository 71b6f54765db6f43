// The selection tool's drags on a shown image: the combination of the tool mode and the held keys,
// rectangles, ellipses and lines with their modes, clicks that deselect, drags of the selection
// with their marching ants, the fixed size, snapping to the grid and guides, the lasso and the
// polygon with their closing and cancelling, and a mask that cannot be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "app/config/settings_layers.h"
#include "app/config/settings_render.h"
#include "app/config/settings_tools.h"
#include "gui/surface/primitives.h"
#include "image/records/rows.h"
#include "layers/selection/selection.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "render/canvas/view_settings.h"
#include "render/overlays/ants.h"
#include "support/buffers_taken.h"
#include "tools/paint/paint_fixture.h"
#include "tools/shapes/selection_drag.h"

namespace {

// Scripts mouse and key events, runs makeselection or makeselection_lasso on them and compares the
// resulting mask, one byte a pixel, with bytes worked out by hand. Points are given in image
// pixels; the fixture adds (ox, oy), the screen position of image pixel (0, 0), when it queues
// events, while the tools get the press in image coordinates. The events have to be queued before
// the tool is called, because it runs the whole gesture before it returns. Tool settings and held
// keys are globals, so the fixture sets them before each test, and a test that draws twice has to
// mind what is still selected.
constexpr int32_t ox = 100, oy = 100, side = 60;
using tpoint = std::pair<int32_t, int32_t>;

class SelectionDrag : public PaintTest {
 protected:
  int32_t image = 0;

  // A fatal failure in the base SetUp only returns from that function, so it is asked for here
  // before an image and a window are made on top of it.
  void SetUp() override {
    PaintTest::SetUp();
    if (HasFatalFailure()) return;
    current_tool = tool_selection;
    selection_kind = 1;
    selection_mode = 1;
    selection_style = 1;
    selection_corners = 0;
    selection_feather = 0;
    tool_antialias = 0;
    modifier_word = 0;
    image = rgb_image(side, side, 255, 255, 255);
    // The last four numbers are the picture's rectangle with both corners included: 60 pixels from
    // 100 are 100..159, hence the - 1.
    window_for(image, ox - 10, oy - 30, ox + side + 40, oy + side + 40, ox, oy, ox + side - 1, oy + side - 1);
  }
  void TearDown() override {
    modifier_word = 0;
    show_grid = snap_to_grid = snap_to_guides = 0;
    // The snapping test points the record at a vector of its own, which is gone by now, so the
    // pointer and its count are cleared before the base class tears down.
    image_table[image].guides = nullptr;
    image_table[image].guide_count = 0;
    drop_selectionoutline();
    PaintTest::TearDown();
  }

  // The selection over the image rectangle, one byte a pixel (0 outside the box).
  tbytes selection() const {
    // The buffer starts as zeros and is filled a row at a time; side - 1 is the last column read,
    // not a width.
    tbytes all(static_cast<size_t>(side * side));
    for (int32_t y = 0; y < side; ++y) selection_get_row(image, 0, y, side - 1, all.data() + y * side);
    return all;
  }
  // The selection a rectangle of image pixels (corners included) gives alone.
  static tbytes rect_bytes(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Both corners count, so (10, 10, 29, 19) gives 20 x 10 = 200 bytes of 255. The corners must
    // come in ascending order and lie inside the image, as the loops neither swap nor clip them.
    tbytes all(static_cast<size_t>(side * side), 0);
    for (int32_t y = y1; y <= y2; ++y)
      for (int32_t x = x1; x <= x2; ++x) all[y * side + x] = 255;
    return all;
  }
  // The held keys are set before the tool runs and let go afterwards, so they never leak into the
  // next drag. Equal points make a click without movement.
  void drag(tpoint from, tpoint to, int32_t modifiers = 0) {
    modifier_word = modifiers;
    script_stroke(ox, oy, {from, to});
    makeselection(image, from.first, from.second);
    modifier_word = 0;
  }
  // The last argument picks the outline: 1 follows the pointer freehand, 2 (in polygon) takes a
  // corner at each click. The list must hold at least one point, the press.
  void lasso(const std::vector<tpoint>& points, int32_t modifiers = 0) {
    modifier_word = modifiers;
    script_stroke(ox, oy, points);
    makeselection_lasso(image, points.front().first, points.front().second, 1);
    modifier_word = 0;
  }
  // Clicks at the points after the press at the first; the last click closes or a right click ends.
  void polygon(const std::vector<tpoint>& clicks, bool cancel = false) {
    // The first corner is pressed and let go by itself, since the tool is called on that press;
    // the later corners are whole clicks. The right click for a cancel comes last, with no button
    // held.
    press_now(ox + clicks.front().first, oy + clicks.front().second);
    script_release(ox + clicks.front().first, oy + clicks.front().second);
    for (size_t i = 1; i < clicks.size(); ++i) script_click(ox + clicks[i].first, oy + clicks[i].second);
    if (cancel) script_click(ox + 50, oy + 50, SDL_BUTTON_RIGHT);
    makeselection_lasso(image, clicks.front().first, clicks.front().second, 2);
  }
};

// A held key replaces the mode, and with several held the later one in the test's name wins: mode
// 1 with Alt and Shift subtracts, and adding Ctrl to any of them inverts.
TEST(SelectionCombination, TheModeIsOverriddenByAltThenLeftShiftThenCtrl) {
  const struct {
    int32_t mode;
    bool alt, shift, ctrl;
    int32_t expected;
  } cases[] = {{1, false, false, false, combine_new},     {2, false, false, false, combine_add},
               {3, false, false, false, combine_subtract}, {4, false, false, false, combine_invert},
               {3, true, false, false, combine_add},       {1, false, true, false, combine_subtract},
               {2, false, false, true, combine_invert},    {1, true, true, false, combine_subtract},
               {4, true, true, true, combine_invert},      {1, true, false, true, combine_invert}};
  for (const auto& c : cases)
    EXPECT_EQ(selection_combination(c.mode, c.alt, c.shift, c.ctrl), c.expected)
        << c.mode << " " << c.alt << c.shift << c.ctrl;
}

TEST_F(SelectionDrag, ARectangleDragReplacesAndTheKeysCombineWhateverTheMode) {
  drag({10, 10}, {29, 19});
  EXPECT_EQ(selection(), rect_bytes(10, 10, 29, 19));
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"selection"});
  // a has 20 x 10 = 200 pixels, b 20 x 20 = 400, and they share x 20..29, y 15..19, which is 50.
  // So adding gives 550 pixels, cutting 150 and inverting 500, and no two rules can be taken for
  // each other.
  tbytes a = rect_bytes(10, 10, 29, 19), b = rect_bytes(20, 15, 39, 34);
  auto combine = [&](auto rule) {
    tbytes out(a.size());
    for (size_t i = 0; i < a.size(); ++i) out[i] = rule(a[i], b[i]);
    return out;
  };
  // Hard-edged masks hold only 0 and 255, so the maximum is the union and the exclusive or clears
  // exactly the shared pixels.
  const tbytes added = combine([](uint8_t p, uint8_t q) { return uint8_t(std::max(p, q)); });
  const tbytes cut = combine([](uint8_t p, uint8_t q) { return uint8_t(q ? 0 : p); });
  const tbytes flipped = combine([](uint8_t p, uint8_t q) { return uint8_t(p ^ q); });
  const struct {
    int32_t mode, modifiers;
    const tbytes& expected;
  } cases[] = {{1, 0, b},
               {2, 0, added},
               {1, mod_left_alt, added},
               {4, mod_left_shift, cut},
               {1, mod_left_ctrl, flipped},
               {1, mod_left_ctrl | mod_left_shift | mod_left_alt, flipped},
               {2, mod_left_shift | mod_left_alt, cut}};
  for (const auto& c : cases) {
    // In mode 1 a press on selected pixels drags the selection. Whatever the last case left at
    // (10, 10) has to go first, so that the next drag draws a new box.
    deselect(image);
    drag({10, 10}, {29, 19});
    selection_mode = c.mode;
    // Pressing outside the old selection, so "create new" draws instead of dragging.
    drag({39, 34}, {20, 15}, c.modifiers);
    // Back to "create new" before the next case, whose first drag has to draw a plain box.
    selection_mode = 1;
    EXPECT_EQ(selection(), c.expected) << c.mode << " " << c.modifiers;
  }
}

TEST_F(SelectionDrag, AClickWithoutDragDeselectsAndReselectBringsTheSelectionBack) {
  drag({10, 10}, {29, 19});
  drag({40, 40}, {40, 40});
  EXPECT_FALSE(image_table[image].has_selection);
  // The click leaves two steps after the drag's one: its own "selection", then "deselect".
  // Reselect still returns the dragged box and not the spot that was clicked.
  EXPECT_EQ(history_descriptions(image), (std::vector<std::string>{"selection", "selection", "deselect"}));
  reselect(image);
  EXPECT_EQ(selection(), rect_bytes(10, 10, 29, 19));
}

TEST_F(SelectionDrag, APressOnSelectedPixelsDragsTheSelectionAndTheBoxCoversTheImageAgain) {
  drag({10, 10}, {19, 19});
  // The pointer goes from (15, 15) to (25, 20), so the box 10..19 by 10..19 moves by (10, 5) to
  // 20..29 by 15..24.
  drag({15, 15}, {25, 20});
  EXPECT_EQ(selection(), rect_bytes(20, 15, 29, 24));
  const timagerecord& r = image_table[image];
  // A mask box of 60 x 60 moved by (10, 5) spans 10..69 by 5..64; joined with the image's 0..59
  // both ways it becomes 70 x 65 from (0, 0).
  EXPECT_EQ((std::vector<int32_t>{r.selection_x, r.selection_y, r.selection_width, r.selection_height}),
            (std::vector<int32_t>{0, 0, side + 10, side + 5}))
      << "the moved box grows to take in the image";
  EXPECT_EQ(history_descriptions(image), (std::vector<std::string>{"selection", "move selection"}));
  selectall(image);
  EXPECT_EQ(selection(), rect_bytes(0, 0, side - 1, side - 1));
}

TEST_F(SelectionDrag, ARightClickCancelsTheDragWithoutAStep) {
  press_now(ox + 10, oy + 10);
  script_motion(ox + 30, oy + 30);
  // The right button goes down and up while the left is still held, so the cancel falls in the
  // middle of the drag; the left release after it must not complete the box.
  script_button(SDL_MOUSEBUTTONDOWN, ox + 30, oy + 30, SDL_BUTTON_RIGHT);
  script_button(SDL_MOUSEBUTTONUP, ox + 30, oy + 30, SDL_BUTTON_RIGHT);
  script_release(ox + 30, oy + 30);
  makeselection(image, 10, 10);
  EXPECT_FALSE(image_table[image].has_selection);
  EXPECT_TRUE(history_descriptions(image).empty());
}

TEST_F(SelectionDrag, SpaceMovesTheWholeOutlineUntilTheKeyIsLetGo) {
  press_now(ox + 10, oy + 10);
  script_motion(ox + 20, oy + 20);
  // At this moment the box runs from (10, 10) to (20, 20). With Space down the move to (25, 30)
  // shifts both corners by (5, 10), so the anchor becomes (15, 20); after the key is up, the move
  // to (35, 35) carries only the free corner.
  script_key(SDLK_SPACE, ' ');
  script_motion(ox + 25, oy + 30);
  SDL_Event up{};
  up.type = SDL_KEYUP;
  up.key.keysym.sym = SDLK_SPACE;
  script_event(up);
  script_motion(ox + 35, oy + 35);
  script_release(ox + 35, oy + 35);
  makeselection(image, 10, 10);
  EXPECT_EQ(selection(), rect_bytes(15, 20, 35, 35)) << "the anchor moved by (5, 10) while Space was held";
}

// Space held past the repeat delay: its repeats while it is down, and those still queued when it is
// let go, are no new presses. After the release of Space the pointer's moves size the box again,
// and no repeat is left for the main loop (where it would start a key pan).
TEST_F(SelectionDrag, TheRepeatsOfAHeldSpaceAreNoNewPress) {
  press_now(ox + 10, oy + 10);
  script_motion(ox + 20, oy + 20);
  script_key(SDLK_SPACE, ' ');
  script_motion(ox + 25, oy + 30);
  for (int i = 0; i < 3; ++i) script_key(SDLK_SPACE, ' ');  // SDL's repeats
  script_event(key_event(SDLK_SPACE, 0, 0, SDL_KEYUP));
  script_motion(ox + 35, oy + 35);
  // A repeat taken for a new press would make these moves shift the anchor too; as it is they only
  // stretch the box from (15, 20) to (40, 45).
  script_motion(ox + 40, oy + 45);
  script_release(ox + 40, oy + 45);
  makeselection(image, 10, 10);
  EXPECT_EQ(selection(), rect_bytes(15, 20, 40, 45)) << "the anchor moved by (5, 10) while Space was held, and no more";
  EXPECT_EQ(key_queue_count, 0) << "the repeats were the outline's";
}

TEST_F(SelectionDrag, RightShiftSquaresLinesTakeARowOrAColumnAndEllipsesAreHardWithoutAntialiasing) {
  // The drag covers 20 x 5 pixels; the longer side is used for both, which gives 10..29 each way.
  drag({10, 10}, {29, 14}, mod_right_shift);
  EXPECT_EQ(selection(), rect_bytes(10, 10, 29, 29));
  selection_kind = 4;
  drag({5, 33}, {8, 33});
  EXPECT_EQ(selection(), rect_bytes(0, 33, side - 1, 33));
  selection_kind = 5;
  // The column is taken where the pointer is let go, x = 7, and not from the press at x = 5. The
  // press also lies outside the row selected before, so it draws instead of dragging.
  drag({5, 5}, {7, 50});
  EXPECT_EQ(selection(), rect_bytes(7, 0, 7, side - 1));
  selection_kind = 2;
  for (int32_t antialias : {0, 1}) {
    tool_antialias = antialias;
    // The second pass can press on (5, 5) again without a deselect, because the corner of the box
    // is outside the ellipse and so not selected.
    drag({5, 5}, {44, 34});
    int32_t partial = 0, full = 0;
    // Partly selected pixels appear only with antialiasing. The box is 40 x 30, so the ellipse
    // covers about 942 pixels, and the limit of 600 below leaves room for a soft edge.
    for (uint8_t b : selection()) partial += b != 0 && b != 255, full += b == 255;
    EXPECT_EQ(partial > 0, antialias == 1) << antialias;
    EXPECT_GT(full, 600) << antialias;
    EXPECT_EQ(selection_get_pixel(image, 5, 5), 0) << "the corner lies outside the ellipse";
    EXPECT_EQ(selection_get_pixel(image, 24, 20), 255);
  }
}

TEST_F(SelectionDrag, AFixedSizeBoxIsPlacedByAClickAndPushedBackInsideTheImage) {
  selection_style = 3;
  selection_fixed_width = 20;
  selection_fixed_height = 10;
  drag({30, 30}, {30, 30});
  // The click is the middle of the box: 30 - 20 / 2 = 20 and 30 - 10 / 2 = 25 are its left and
  // top.
  EXPECT_EQ(selection(), rect_bytes(20, 25, 39, 34));
  // About (58, 2) the box would be 48..67 by -3..6. It is pushed back to 40..59 by 0..9 and keeps
  // its full size rather than being clipped; Alt adds it to the first box.
  drag({58, 2}, {58, 2}, mod_left_alt);
  tbytes both = rect_bytes(20, 25, 39, 34);
  const tbytes corner = rect_bytes(40, 0, 59, 9);
  for (size_t i = 0; i < both.size(); ++i) both[i] |= corner[i];
  EXPECT_EQ(selection(), both);
}

TEST_F(SelectionDrag, RefusedPressesShowTheirMessageAndChangeNothing) {
  selection_style = 3;
  selection_fixed_width = 0;
  selection_fixed_height = 10;
  drag({10, 10}, {30, 30});
  EXPECT_EQ(take_messages(), std::vector<std::string>{"!Fixed selection size is too small, increase it in Tool options."});
  selection_style = 1;
  selection_mode = 3;
  drag({10, 10}, {30, 30});
  // Only the second message is there, as the first call took the earlier one away; each refused
  // press shows exactly one.
  EXPECT_EQ(take_messages(), std::vector<std::string>{"There is no selection you can subtract from."});
  EXPECT_FALSE(image_table[image].has_selection);
  EXPECT_TRUE(history_descriptions(image).empty());
}

TEST_F(SelectionDrag, ALassoClosesWithAStraightEdgeOrReplacesALastPointWithin3Pixels) {
  const std::vector<tpoint> square{{10, 10}, {40, 10}, {40, 40}, {10, 40}};
  lasso(square);
  const tbytes closed = selection();
  EXPECT_EQ(closed[25 * side + 25], 255);
  EXPECT_EQ(closed[5 * side + 5], 0);
  EXPECT_EQ(closed[45 * side + 25], 0);
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"selection"});
  // Both lists end with a fifth point near the start (10, 10). Three pixels off each way it is
  // replaced by the start, so the outline equals the square closed by a straight edge; four pixels
  // off it stays and bends that edge inwards.
  std::vector<tpoint> near = square, far = square;
  near.push_back({13, 13});
  far.push_back({14, 14});
  // Without a selection, so that the presses on (10, 10) draw rather than drag.
  deselect(image);
  lasso(near);
  EXPECT_EQ(selection(), closed) << "(13, 13) stands for the start";
  deselect(image);
  lasso(far);
  EXPECT_NE(selection(), closed) << "(14, 14) is a corner of its own";
}

// A busy program finds the whole stroke, its moves and the release, waiting in SDL's queue when the
// lasso first pumps: the outline still runs through every move.
TEST_F(SelectionDrag, ALassoWhoseMovesAndReleaseArriveTogetherKeepsEveryPoint) {
  const std::vector<tpoint> square{{10, 10}, {40, 10}, {40, 40}, {10, 40}};
  lasso(square);
  const tbytes one_by_one = selection();
  deselect(image);
  press_now(ox + 10, oy + 10);
  // These events go straight into SDL's queue instead of the script, so all moves and the release
  // are already waiting when the lasso starts.
  for (size_t i = 1; i < square.size(); ++i) expect_pushed(motion_event(ox + square[i].first, oy + square[i].second));
  expect_pushed(button_event(SDL_MOUSEBUTTONUP, ox + 10, oy + 40));
  makeselection_lasso(image, 10, 10, 1);
  EXPECT_EQ(selection(), one_by_one);
  // The pointer samples gathered during the stroke are used up and sampling is off again, so
  // nothing is carried into a later stroke.
  EXPECT_EQ(pen_sampling, 0);
  EXPECT_EQ(pen_sample_count, 0);
}

TEST_F(SelectionDrag, APolygonClosesOnAClickNearItsStartAndARightClickCancelsWithoutAStep) {
  const std::vector<tpoint> square{{10, 10}, {40, 10}, {40, 40}, {10, 40}};
  lasso(square);
  const tbytes freehand = selection();
  deselect(image);
  // Counted after the lasso and the deselect, so that only the polygon's own step is measured:
  // five clicks have to add one.
  const int32_t steps = undo_history[image].step_count;
  polygon({{10, 10}, {40, 10}, {40, 40}, {10, 40}, {12, 8}});
  EXPECT_EQ(selection(), freehand);
  EXPECT_EQ(undo_history[image].step_count, steps + 1);
  // In mode 1 a press outside an existing selection does nothing, which would prove nothing about
  // the cancel. Adding lets the polygon begin at (0, 0).
  selection_mode = 2;
  polygon({{0, 0}, {50, 0}, {50, 5}}, true);
  EXPECT_EQ(selection(), freehand);
  EXPECT_EQ(undo_history[image].step_count, steps + 1);
}

TEST_F(SelectionDrag, TheLassoHonoursTheSelectionAndTheCombiningKeys) {
  drag({10, 10}, {29, 29});
  const tbytes first = selection();
  lasso({{40, 40}, {55, 40}, {55, 55}, {40, 55}});
  EXPECT_EQ(selection(), first) << "create new outside the selection does nothing";
  EXPECT_EQ(history_descriptions(image).size(), 1u);
  // The press lies on selected pixels, so the lasso moves the box by (5, 10), from 10..29 each way
  // to 15..34 by 20..39.
  lasso({{20, 20}, {25, 30}});
  EXPECT_EQ(selection(), rect_bytes(15, 20, 34, 39)) << "a press on selected pixels drags them";
  drag({10, 10}, {29, 29});
  lasso({{40, 40}, {55, 40}, {55, 55}, {40, 55}}, mod_left_alt);
  EXPECT_EQ(selection_get_pixel(image, 20, 20), 255);
  EXPECT_EQ(selection_get_pixel(image, 47, 47), 255) << "Alt adds";
  // The outline takes in the whole image, so each of the two pixels probed turns over: (20, 20)
  // was selected, (35, 35) was not.
  lasso({{0, 0}, {59, 0}, {59, 59}, {0, 59}}, mod_left_ctrl);
  EXPECT_EQ(selection_get_pixel(image, 20, 20), 0) << "Ctrl inverts";
  EXPECT_EQ(selection_get_pixel(image, 35, 35), 255);
  // One point or a line of two encloses no area. The lasso then deselects, even though Alt asks it
  // to add to the box just drawn.
  for (const std::vector<tpoint>& degenerate : {std::vector<tpoint>{{10, 10}}, std::vector<tpoint>{{10, 10}, {30, 10}}}) {
    drag({10, 10}, {29, 29});
    lasso(degenerate, mod_left_alt);
    EXPECT_FALSE(image_table[image].has_selection) << degenerate.size();
    EXPECT_EQ(history_descriptions(image).back(), "deselect");
  }
}

}  // namespace

namespace {

// The selection as the combination of a and b by the rule, byte by byte.
template <typename rule>
tbytes combined(const tbytes& a, const tbytes& b, rule r) {
  // The masks must be of equal size, since b is read by a's length, and the rule has to give
  // 0..255, because the cast keeps only the low byte.
  tbytes out(a.size());
  for (size_t i = 0; i < a.size(); ++i) out[i] = static_cast<uint8_t>(r(a[i], b[i]));
  return out;
}

TEST_F(SelectionDrag, TheLassoCombinesItsCoverageByTheModeAndTheKeysWithCtrlWinning) {
  // The outline begins at (39, 34), outside the box a, so that the press draws in each mode. Its
  // corners lie 19 pixels apart, about 361 square pixels, which the limit of 300 below checks
  // before anything is compared with it.
  const std::vector<tpoint> outline{{39, 34}, {20, 34}, {20, 15}, {39, 15}};
  lasso(outline);
  const tbytes c = selection();
  ASSERT_GT(std::count(c.begin(), c.end(), 255), 300);
  const tbytes a = rect_bytes(10, 10, 29, 19);
  // A lasso's edge can be partly covered, so the rules are clamped sums and differences instead of
  // a maximum and an exclusive or. With 255 selected and 100 covered, adding gives 255, cutting
  // 155 and inverting 155; with 0 selected they give 100, 0 and 100.
  const tbytes added = combined(a, c, [](int p, int q) { return std::min(p + q, 255); });
  const tbytes cut = combined(a, c, [](int p, int q) { return std::max(p - q, 0); });
  const tbytes flipped = combined(a, c, [](int p, int q) { return std::abs(q - p); });
  const struct {
    int32_t mode, modifiers;
    const tbytes& expected;
  } cases[] = {{1, 0, a},  // create new with a selection: a press outside it does nothing
               {2, 0, added},
               {3, 0, cut},
               {4, 0, flipped},
               {3, mod_left_alt, added},
               {4, mod_left_shift, cut},
               {1, mod_left_ctrl, flipped},
               {2, mod_left_ctrl | mod_left_shift | mod_left_alt, flipped},
               {2, mod_left_shift | mod_left_alt, cut}};
  for (const auto& c : cases) {
    deselect(image);
    drag({10, 10}, {29, 19});
    selection_mode = c.mode;
    lasso(outline, c.modifiers);
    selection_mode = 1;
    EXPECT_EQ(selection(), c.expected) << c.mode << " " << c.modifiers;
  }
}

TEST_F(SelectionDrag, APolygonClickFourPixelsFromTheStartIsACornerOfItsOwn) {
  // (6, 14) is four pixels from the start each way and becomes a fifth corner; (11, 9), one pixel
  // off, then closes the polygon.
  polygon({{10, 10}, {40, 10}, {40, 40}, {10, 40}, {6, 14}, {11, 9}});
  EXPECT_GT(selection_get_pixel(image, 8, 14), 0) << "(6, 14) bends the outline out to the left";
  EXPECT_EQ(selection_get_pixel(image, 25, 25), 255);
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"selection"});
}

TEST_F(SelectionDrag, TheBoxSnapsToTheGridAndGuidesAndAFixedBoxKeepsItsSize) {
  std::vector<tguiderecord> guides{{3, 40}, {2, 30}};
  struct tcase {
    const char* name;
    bool grid, guides;
    int32_t style;
    tpoint from, to;
    tbytes expected;
  };
  // With a precision of 2 and grid lines every 10 pixels, 11 and 12 both go to 10. The far corner
  // (28, 18) goes to the lines at 30 and 20 but ends one pixel before them, at (29, 19). A guide's
  // own pixel is included instead: 38 goes to 40 and 31 to 30.
  const tcase cases[] = {
      {"no snapping", false, false, 1, {11, 12}, {28, 18}, rect_bytes(11, 12, 28, 18)},
      {"grid", true, false, 1, {11, 12}, {28, 18}, rect_bytes(10, 10, 29, 19)},
      {"grid, dragged up and left", true, false, 1, {28, 18}, {11, 12}, rect_bytes(10, 10, 29, 19)},
      {"guides", false, true, 1, {20, 20}, {38, 31}, rect_bytes(20, 20, 40, 30)},
      // 20 x 10 about (31, 34) is 21..40 x 29..38: the left edge snaps to 20, and as the top
      // stays, the bottom to 39.
      {"fixed, no snapping", false, false, 3, {31, 34}, {31, 34}, rect_bytes(21, 29, 40, 38)},
      {"fixed, grid", true, false, 3, {31, 34}, {31, 34}, rect_bytes(20, 30, 39, 39)},
      // 20 x 10 about (32, 27) is 22..41 x 22..31: the right edge goes to the guide at 40 and the
      // bottom to the one at 30.
      {"fixed, guides", false, true, 3, {32, 27}, {32, 27}, rect_bytes(21, 21, 40, 30)},
  };
  snap_precision = 2;
  grid_x_size = grid_y_size = 10;
  selection_fixed_width = 20;
  selection_fixed_height = 10;
  for (const tcase& c : cases) {
    show_grid = snap_to_grid = c.grid ? -1 : 0;
    snap_to_guides = c.guides ? -1 : 0;
    // The record only borrows the vector's storage, so the vector must outlive the drags and must
    // not grow; the count of 2 has to match its length.
    image_table[image].guides = c.guides ? guides.data() : nullptr;
    image_table[image].guide_count = c.guides ? 2 : 0;
    selection_style = c.style;
    deselect(image);
    drag(c.from, c.to);
    EXPECT_EQ(selection(), c.expected) << c.name;
  }
}

TEST_F(SelectionDrag, WhileASelectionIsDraggedTheAntsFollowItAndMarchOnEveryTick) {
  // The ticks come from the script alone.
  stop_event_timer();
  static char no_timer;
  timer_id = &no_timer;
  SDL_Event stale[8];
  // Ticks queued before the timer stopped would each add a step to the phase counted below, so
  // they are taken out, eight at a time, until none is left.
  while (SDL_PeepEvents(stale, 8, SDL_GETEVENT, SDL_EVENTMASK(event_tick)) > 0) {
  }
  current_image = image;
  for (const int32_t ticks : {0, 1, 2}) {
    SCOPED_TRACE(ticks);
    deselect(image);
    drag({10, 10}, {19, 19});
    // Set to zero after the first box is drawn, so that only the steps of the move are counted.
    // Each step adds 2: one move and two ticks give 6.
    ants_phase = 0;
    press_now(ox + 15, oy + 15);
    script_motion(ox + 25, oy + 20);
    for (int32_t t = 0; t < ticks; ++t) script_event(user_event(event_tick));
    script_release(ox + 25, oy + 20);
    makeselection(image, 15, 15);
    EXPECT_EQ(ants_phase, 2 * (1 + ticks)) << "one step for the move, one for each tick";
    ASSERT_NE(ants_outline, nullptr);
    // The outline is a byte map of ants_rect, which is in screen coordinates with both corners
    // included. Hence the + 1 for the row length, and the image point is moved by (ox, oy) and
    // then by the rectangle's corner.
    const int32_t w = ants_rect.x2 - ants_rect.x1 + 1;
    auto outline_at = [&](int32_t x, int32_t y) {
      return ants_outline[int64_t{oy + y - ants_rect.y1} * w + (ox + x - ants_rect.x1)] != 0;
    };
    EXPECT_TRUE(outline_at(20, 15)) << "the moved box's corner";
    EXPECT_TRUE(outline_at(29, 24));
    EXPECT_FALSE(outline_at(10, 10)) << "the old corner";
    int32_t grey = 0;
    // Which pixels of the edge are grey depends on the phase, so it is enough that some of the ten
    // are.
    for (int32_t x = 20; x <= 29; ++x) grey += screen_pixel(ox + x, oy + 15) == uint32_t(pack_color(128, 128, 128));
    EXPECT_GT(grey, 0) << "the ants are on the screen along the moved top edge";
  }
  timer_id = nullptr;
}

TEST_F(SelectionDrag, WithoutMemoryForTheMaskNothingIsSelectedAndNoStepIsLeft) {
  const int32_t steps = undo_history[image].step_count;
  // Lives to the end of the test, so that both the rectangle and the lasso run without a buffer to
  // be had.
  tbufferstaken all;
  ASSERT_GT(all.count(), 0);
  drag({10, 10}, {29, 19});
  lasso({{10, 10}, {40, 10}, {40, 40}});
  // The mask needs a byte for each pixel, 60 x 60 = 3600, and each of the two messages has to name
  // that number.
  const std::string needed = "(" + std::to_string(side * side) + ",";
  const std::vector<std::string> messages = take_messages();
  ASSERT_EQ(messages.size(), 2u);
  for (const std::string& m : messages) EXPECT_NE(m.find(needed), std::string::npos) << m;
  EXPECT_FALSE(image_table[image].has_selection);
  EXPECT_EQ(image_table[image].selection_mask, 0);
  EXPECT_EQ(undo_history[image].step_count, steps);
}

}  // namespace
