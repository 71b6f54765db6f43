// The canvas click dispatch on a real image window (built by the image window builders, painted by
// the canvas painter) with presses sent through the window's click dispatch: the image point at a
// magnifying zoom, the rulers, the right press per tool (also a quick one whose release came with
// it), the Ctrl picker, the tools without a canvas action, the web views, a busy image, and the
// shape tools' refusal of a layer that cannot be painted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "render/canvas/image_window.h"
#include "render/canvas/view_settings.h"
#include "render/compositor/render_road.h"
#include "tools/dispatch/click_dispatch.h"
#include "tools/dispatch/dispatch_hooks.h"
#include "tools/dispatch/tools_setup.h"
#include "tools/paint/clone_dabs.h"
#include "../paint/paint_fixture.h"

namespace {

// Every hook of the dispatch records its name and point here.
struct tcall {
  std::string name;
  // What the numbers mean depends on the recorder: mostly the point's x and y with a mode in c,
  // but the popup keeps its first two arguments, the guide puts its kind in a, and the path tool
  // stores tenths of a pixel.
  int32_t a, b, c;
};
// The recorders capture nothing, so they need a list at namespace scope. It outlives each test,
// which is why both the set-up and the tear-down empty it.
std::vector<tcall> calls;

// A recorder takes the place of the routine and only notes the call, so no tool hooked here
// changes the picture. A tool that paints without one of these hooks has to be checked by its
// pixels, its undo steps or its state.
void record_all_hooks() {
  calls.clear();
  layer_popupmenu2_hook = [](int32_t i, int32_t l) { calls.push_back({"popup", i, l, 0}); };
  objectselect_toggle_hook = [](int32_t, int32_t x, int32_t y) { calls.push_back({"objectselect", x, y, 0}); };
  makeselection_hook = [](int32_t, int32_t x, int32_t y) { calls.push_back({"selection", x, y, 0}); };
  makeselection_lasso_hook = [](int32_t, int32_t x, int32_t y, int32_t v) { calls.push_back({"lasso", x, y, v}); };
  floodfill_hook = [](int32_t, int32_t, int32_t x, int32_t y, int32_t m) { calls.push_back({"floodfill", x, y, m}); };
  path_edit_click_hook = [](int32_t, int32_t x, int32_t y, int32_t a) { calls.push_back({"path_edit", x, y, a}); };
  pathtool_click_hook = [](int32_t, float x, float y) {
    // The scaling comes before the cast, so one decimal survives the truncation: 1.25 is kept as
    // 12 and 1.5 as 15.
    calls.push_back({"pathtool", static_cast<int32_t>(x * 10), static_cast<int32_t>(y * 10), 0});
  };
  rotatelayer_tool_hook = [](int32_t, int32_t x, int32_t y) { calls.push_back({"rotate", x, y, 0}); };
  crop_tool_hook = [](int32_t, int32_t x, int32_t y) { calls.push_back({"crop", x, y, 0}); };
  colorsampler_click_hook = [](int32_t) { calls.push_back({"sampler", 0, 0, 0}); };
  image_ruler_hook = [](int32_t) { calls.push_back({"ruler", 0, 0, 0}); };
  render_gradient_hook = [](int32_t, int32_t x, int32_t y) { calls.push_back({"gradient", x, y, 0}); };
  textedit_hook = [](int32_t, int32_t x, int32_t y) { calls.push_back({"text", x, y, 0}); };
  bezier_tool_hook = [](int32_t, int32_t x, int32_t y) { calls.push_back({"bezier", x, y, 0}); };
  wide_line_hook = [](int32_t, int32_t x, int32_t y) { calls.push_back({"wide_line", x, y, 0}); };
  render_object_hook = [](int32_t, int32_t x, int32_t y, int32_t s) { calls.push_back({"object", x, y, s}); };
  render_lines_hook = [](int32_t, int32_t x, int32_t y) { calls.push_back({"lines", x, y, 0}); };
  guide_drag_new_hook = [](int32_t, int32_t where) { calls.push_back({"guide", where, 0, 0}); };
  clickedimage_notes_hook = [](int32_t, int32_t x, int32_t y) { calls.push_back({"notes", x, y, 0}); };
  slice_tool_hook = [](int32_t, int32_t x, int32_t y) { calls.push_back({"slice", x, y, 0}); };
  map_tool_hook = [](int32_t, int32_t x, int32_t y) { calls.push_back({"map", x, y, 0}); };
  movelayer_hook = [](int32_t, int32_t x, int32_t y, int32_t, int32_t) { calls.push_back({"move", x, y, 0}); };
}

std::vector<std::string> call_names() {
  std::vector<std::string> names;
  for (const tcall& c : calls) names.push_back(c.name);
  return names;
}

class ClickDispatch : public PaintTest {
 protected:
  int32_t image = 0, window = 0;

  void SetUp() override {
    PaintTest::SetUp();
    // A fatal failure in the base set-up only returns from that function, so without this check
    // the set-up would go on with a half-built fixture.
    if (HasFatalFailure()) return;
    // The tools' set-up first: it fills hooks of its own (the fill can, the object mark) that the
    // recorders replace.
    tools_setup();
    record_all_hooks();
    // Fills in window as well as returning the image. The 60 by 40 size is relied on later, where
    // a test writes the whole layer.
    image = canvas_window_image(60, 40, window);
    ASSERT_NE(image, 0);
  }
  void TearDown() override {
    calls.clear();
    PaintTest::TearDown();
  }

  // Looks the record up anew at each call, so the points computed from it follow what a repaint
  // did to the view.
  const twinrecord& w() const { return window_table[window]; }
  // The screen point of view point (x, y) (relative to the picture's corner).
  int32_t view_x(int32_t x) const { return w().x1 + w().view_x1 + x; }
  // Adds the view's offset inside the window to the window's own corner. The argument counts
  // screen pixels, so at zoom 2 two of them cover one image pixel.
  int32_t view_y(int32_t y) const { return w().y1 + w().view_y1 + y; }
  // Tests that change the zoom, the rulers or the view tab call this before they press, so that
  // the press points are computed from the layout as painted.
  void repaint() {
    redraw_window(window);
    flush_redraws();
  }
  // A whole press at the screen point with the button, through the window's click dispatch.
  void press(int32_t sx, int32_t sy, uint8_t button = SDL_BUTTON_LEFT) {
    press_now(sx, sy, button);
    // The release is queued before the dispatch because a tool that follows a stroke runs inside
    // click_window until the button comes up. When a recorder took the press nobody reads the
    // release, and the loop below drains it so that it cannot end the next press's stroke.
    script_button(SDL_MOUSEBUTTONUP, sx, sy, button);
    click_window(window);
    while (!scripted_events.empty()) processmessages();
  }
};

// The three quotients are 1.5, 2.5 and 3.5, and a tie goes to the even neighbour: 2, 2 and 4.
// Truncation would give 1, 2 and 3, and rounding halves up 2, 3 and 4, so the three columns
// together tell the rules apart.
TEST_F(ClickDispatch, AtZoomTwoViewColumnsThreeFiveAndSevenAreImageColumnsTwoTwoAndFour) {
  image_table[image].zoom = 2;
  repaint();
  current_tool = tool_text;
  for (int32_t column : {3, 5, 7}) press(view_x(column), view_y(0));
  // Fatal on purpose: the lines below index the list and must not run when a press went
  // unrecorded.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].a, 2);
  EXPECT_EQ(calls[1].a, 2);
  EXPECT_EQ(calls[2].a, 4);
}

TEST_F(ClickDispatch, ThePathToolGetsTheUnroundedPoint) {
  image_table[image].zoom = 4;
  repaint();
  current_tool = tool_object_selection;
  // In this mode the object selection tool's press goes to the path routine, which takes a point
  // with fractions.
  objectselection_mode = 3;
  press(view_x(5), view_y(6));
  ASSERT_EQ(call_names(), std::vector<std::string>{"pathtool"});
  EXPECT_EQ(calls[0].a, 12) << "5 / 4 = 1.25";
  // 6 / 4 = 1.5, kept as 15. A point rounded to whole pixels first would have shown up as a
  // multiple of ten.
  EXPECT_EQ(calls[0].b, 15);
}

TEST_F(ClickDispatch, RulerPressesStartGuidesWhateverTheTool) {
  show_rulers = -1;
  repaint();
  // Read after the repaint, with the rulers on. An offset of 5 falls on a ruler and one of 40 lies
  // past it, so the three presses hit the corner, the left ruler and the top ruler.
  const tpixelrect area = canvas_area_rect(window);
  current_tool = tool_brush;
  press(area.x1 + 5, area.y1 + 5);
  press(area.x1 + 5, area.y1 + 40);
  press(area.x1 + 40, area.y1 + 5);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].a, 1) << "the corner: a pair";
  EXPECT_EQ(calls[1].a, 3) << "the left ruler: a vertical guide";
  EXPECT_EQ(calls[2].a, 2) << "the top ruler: a horizontal guide";
  // The brush is the current tool, yet no stroke was recorded: the ruler takes the press before
  // the tool gets it.
  EXPECT_EQ(undo_history[image].step_count, 0);
}

TEST_F(ClickDispatch, ARightPressOpensTheMenuExceptForStampSprayAndZoom) {
  current_tool = tool_brush;
  press(view_x(10), view_y(10), SDL_BUTTON_RIGHT);
  EXPECT_EQ(call_names(), std::vector<std::string>{"popup"});
  EXPECT_EQ(undo_history[image].step_count, 0);

  calls.clear();
  current_tool = tool_stamp;
  press(view_x(10), view_y(12), SDL_BUTTON_RIGHT);
  EXPECT_TRUE(calls.empty());
  // The stamp uses the right press to set its clone source, so the state, the image and the point
  // are checked in place of a recorded call.
  EXPECT_EQ(clone_state, 1);
  EXPECT_EQ(clone_source_image, image);
  EXPECT_EQ(clone_source_x, 10);
  EXPECT_EQ(clone_source_y, 12);

  current_tool = tool_spray;
  press(view_x(20), view_y(20), SDL_BUTTON_RIGHT);
  EXPECT_TRUE(calls.empty());
  // The list is the image's whole history, so it also shows that the stamp's right press before it
  // left no step.
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"spray"}) << "a stroke ending at its first sample";

  current_tool = tool_zoom;
  // Read before the press, because the check is on the change: a right press with the zoom tool
  // lowers the value by 2.
  const int32_t zoom = image_table[image].zoom;
  press(view_x(20), view_y(20), SDL_BUTTON_RIGHT);
  EXPECT_EQ(image_table[image].zoom, zoom - 2);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ClickDispatch, AQuickRightClickStaysARightPressWhenItsReleaseCameWithIt) {
  // Press and release reach the program in one pass of the pump, as from a quick hand: the main
  // loop takes the press (take_click) with the release still queued, and hands the window's
  // dispatch the button it took. The release is taken while the dispatch runs.
  const struct {
    int32_t tool;
    std::vector<std::string> hooks;
    int32_t clone;
  } cases[] = {{tool_brush, {"popup"}, 0}, {tool_stamp, {}, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    calls.clear();
    // Cleared for each case, since the brush case expects the clone state to stay 0 and the stamp
    // case expects its own press to set it.
    clone_state = 0;
    current_tool = c.tool;
    const int32_t x = view_x(10), y = view_y(12);
    script_together({motion_event(x, y), button_event(SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_RIGHT),
                     button_event(SDL_MOUSEBUTTONUP, x, y, SDL_BUTTON_RIGHT)});
    while (!mouse_right) processmessages();
    // Takes the pending press of button 3, the right one, as the main loop does before it calls
    // the dispatch. Without it the rest of the case would test nothing, so a failure ends the
    // test.
    ASSERT_TRUE(take_click(3));
    click_window(window, 3);
    while (!scripted_events.empty()) processmessages();
    EXPECT_FALSE(mouse_right) << "the release was taken";
    EXPECT_EQ(call_names(), c.hooks);
    EXPECT_EQ(clone_state, c.clone);
    EXPECT_EQ(undo_history[image].step_count, 0) << "nothing painted as if by the left button";
  }
}

TEST_F(ClickDispatch, CtrlPicksTheColourAndKeepsTheTool) {
  std::vector<uint8_t> pixels;
  // One colour over all 60 by 40 pixels, four bytes each, so the exact point of the press does not
  // affect the colour picked.
  for (int32_t i = 0; i < 60 * 40; ++i) pixels.insert(pixels.end(), {10, 200, 30, 0});
  write_layer(image, 1, pixels);
  invalidate_image(image);
  // The layer was written directly, so the image is marked stale and rendered to the end before
  // the press; the picker then cannot meet the old picture.
  waitwhilerender(image);
  current_tool = tool_fill_can;
  modifier_word = mod_left_ctrl;
  press(view_x(5), view_y(5));
  // Set back at once, because the word is global and would turn the following presses into Ctrl
  // presses too.
  modifier_word = 0;
  // The fill can has a recorder, so an empty list shows that Ctrl diverted the press before it
  // reached the tool.
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(current_tool, tool_fill_can);
  EXPECT_EQ(foreground_color.rgb.bytes[0], 10);
  EXPECT_EQ(foreground_color.rgb.bytes[1], 200);
  EXPECT_EQ(foreground_color.rgb.bytes[2], 30);

  current_tool = tool_stamp;
  modifier_word = mod_left_ctrl;
  press(view_x(7), view_y(8));
  modifier_word = 0;
  EXPECT_EQ(clone_state, 1) << "Ctrl with the stamp chooses the clone source";
  EXPECT_EQ(clone_source_x, 7);
  EXPECT_EQ(foreground_color.rgb.bytes[0], 10);
}

TEST_F(ClickDispatch, ThePickerOffTheImageKeepsTheColour) {
  image_table[image].zoom = 2;
  // The press point below is computed from the view's right edge, which must already be the one
  // for zoom 2.
  repaint();
  current_tool = tool_pan_image;
  // With this mode the pan tool acts as the colour picker, so no Ctrl is needed.
  pan_mode = 2;
  set_active_color_rgb(1, 1, 2, 3);
  // One view column right of the last image pixel.
  press(view_x(w().view_x2 - w().view_x1 + 1), view_y(3));
  EXPECT_EQ(foreground_color.rgb.bytes[0], 1);
  EXPECT_EQ(foreground_color.rgb.bytes[2], 3);
}

TEST_F(ClickDispatch, ToolsWithoutACanvasActionAndNumbersOfNoToolDoNothing) {
  // A routine without a recorder could paint without leaving a call, so the pixels are compared as
  // well.
  const std::vector<uint8_t> before = layer_pixels(image, 1);
  for (int32_t tool : {int32_t{tool_custom_shape}, int32_t{tool_preview_in_browser}, 0, 27}) {
    current_tool = tool;
    press(view_x(10), view_y(10));
  }
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(layer_pixels(image, 1), before);
  EXPECT_EQ(undo_history[image].step_count, 0);
}

TEST_F(ClickDispatch, EveryToolReachesItsRoutine) {
  struct tpress {
    int32_t tool, variant;
    const char* name;
  };
  // Some tools share a routine: the wand and the fill can both end in the flood fill, the ellipse
  // and the rectangle in the object routine.
  const tpress presses[] = {
      {tool_move, 0, "move"},          {tool_magic_wand, 0, "floodfill"}, {tool_fill_can, 0, "floodfill"},
      {tool_gradient, 0, "gradient"},  {tool_text, 0, "text"},            {tool_bezier_curve, 0, "bezier"},
      {tool_circle_or_ellipse, 0, "object"}, {tool_rectangle, 0, "object"}, {tool_polygon, 0, "lines"},
      {tool_notes, 0, "notes"},        {tool_slice, 0, "slice"},          {tool_image_map, 0, "map"},
  };
  for (const tpress& p : presses) {
    calls.clear();
    current_tool = p.tool;
    press(view_x(4), view_y(6));
    ASSERT_EQ(call_names(), std::vector<std::string>{p.name}) << "tool " << p.tool;
    // At the starting zoom a view point is the image point. The coordinates 4 and 6 differ so that
    // a swap of x and y would show.
    EXPECT_EQ(calls[0].a, 4);
    EXPECT_EQ(calls[0].b, 6);
  }
  // The table cannot tell the fill can from the wand by name, so both are pressed again and told
  // apart by the mode they pass.
  calls.clear();
  current_tool = tool_fill_can;
  press(view_x(1), view_y(1));
  current_tool = tool_magic_wand;
  press(view_x(1), view_y(1));
  EXPECT_EQ(calls[0].c, 1) << "the fill can fills";
  EXPECT_EQ(calls[1].c, 2) << "the wand selects";
}

TEST_F(ClickDispatch, ShapeToolsRefuseALockedLayerWithTheirMessage) {
  image_table[image].layers[0].locks |= layer_lock_pixels;
  redraw_busy = -1;
  current_tool = tool_line;
  line_mode = 2;
  press(view_x(4), view_y(4));
  EXPECT_TRUE(calls.empty());
  // Compares all the messages taken, so the refusal has to appear exactly once and alone.
  EXPECT_EQ(take_messages(),
            std::vector<std::string>{"Cannot use this tool on this layer because its content is not directly editable."});
}

TEST_F(ClickDispatch, ABusyImageIgnoresPresses) {
  effect_jobs[image].active = -1;
  current_tool = tool_text;
  press(view_x(4), view_y(4));
  // Put back before the check, so the image is not left marked busy for the tear-down.
  effect_jobs[image].active = 0;
  EXPECT_TRUE(calls.empty());
}

TEST_F(ClickDispatch, TheBrushOnTheOptimizedTabPaintsOnTheOriginal) {
  timagerecord& r = image_table[image];
  r.web_views = 1;
  r.view_tab = 2;
  repaint();
  current_tool = tool_pan_image;
  pan_mode = 1;
  press(view_x(4), view_y(4));
  EXPECT_EQ(r.view_tab, 2) << "the pan tool stays";
  current_tool = tool_brush;
  press(view_x(4), view_y(4));
  // The brush switches the window from tab 2 to the original's tab 1 and then paints there, while
  // the pan press before it left the tab alone.
  EXPECT_EQ(r.view_tab, 1);
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"brush"});
  // The brush press moved the view to tab 1, so the web view has to be chosen again.
  r.view_tab = 3;
  repaint();
  current_tool = tool_text;
  press(view_x(4), view_y(4));
  EXPECT_TRUE(calls.empty()) << "the Preview tab takes only the pan and zoom tools";
}

TEST_F(ClickDispatch, APaintedClickLeavesOneStepAndTheStrokeShowsOnTheScreen) {
  // A solid stamp of known size covers the pressed pixel fully, so the exact colour can be
  // expected there.
  install_solid_stamp(5, 5);
  current_tool = tool_brush;
  press(view_x(20), view_y(20));
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"brush"});
  EXPECT_EQ(pixel_at(image, 1, 20, 20), (tbytes{0, 0, 0, 0}));
  // The mask drops the top byte and compares the three colour bytes only. No repaint is asked for
  // between the press and this check.
  EXPECT_EQ(screen_pixel(view_x(20), view_y(20)) & 0xFFFFFFu, 0u) << "repainted at once";
}

}  // namespace
