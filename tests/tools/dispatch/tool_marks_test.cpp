// Every tool of the click dispatch that draws marks while it runs, taken through a point off the
// picture at each place (the menu bar's "File", the bottom row, the four corners of the screen, the
// Tools window, a window lying over the picture) and ended each way it has (cancelled by a right
// press or Esc, or completed): the screen outside the picture is then as it was, and while the tool
// ran its marks stayed inside the picture's rectangle (the new text box's in the canvas area). The
// tools used to keep the picture's clip pushed while they pumped events, and a bar repainted
// through the back buffer there emptied the clip stack: the marks then reached the whole screen,
// and the polygon's, the polygon selection's and the lasso's kept segments stayed there once the
// tool ended, where only the image window was repainted. The slice and image-map tools are taken
// the same way in tests/services/web.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "tools/dispatch/tool_marks_fixture.h"
#include "tools/paint/clone_dabs.h"

namespace {

// A tool (its number and variant set by choose) and the gestures that end it each way (nil where
// it has no such ending); window_changes: completed, it changes its image window or opens one;
// numbered_points: while it runs, its points' markers write their numbers past the picture's edge
// and its prompt stands in the status bar; canvas_marks: its marks stay in the image window's canvas
// area, the picture and the margin around it.
struct ttoolcase {
  const char* name;
  void (*choose)(int32_t image);
  tgesturescript cancelled, completed;
  bool window_changes = false, numbered_points = false, canvas_marks = false;
};

void tool_with(int32_t tool, int32_t& variant, int32_t value) {
  current_tool = tool;
  variant = value;
}

const ttoolcase tool_cases[] = {
    {"polygon", [](int32_t) { tool_with(tool_polygon, polygon_mode, 1); }, clicks_then_right_click, clicks_then_close},
    {"poly line", [](int32_t) { tool_with(tool_polygon, polygon_mode, 2); }, nullptr, clicks_then_right_click},
    {"Bezier curve", [](int32_t) { tool_with(tool_bezier_curve, bezier_mode, 2); }, clicks_then_right_click, four_clicks,
     false, true},
    {"wide line", [](int32_t) { tool_with(tool_line, line_mode, 1); }, nullptr, drag_and_release},
    {"brush line", [](int32_t) { tool_with(tool_line, line_mode, 2); }, drag_and_right_press, drag_and_release},
    {"ellipse", [](int32_t) { tool_with(tool_circle_or_ellipse, circle_mode, 1); }, drag_and_right_press, drag_and_release},
    {"rectangle", [](int32_t) { tool_with(tool_rectangle, rectangle_mode, 1); }, drag_and_right_press, drag_and_release},
    {"gradient", [](int32_t) { current_tool = tool_gradient; }, drag_and_right_press, drag_and_release},
    {"rectangle selection", [](int32_t) { tool_with(tool_selection, selection_kind, 1); }, drag_and_right_press, drag_and_release},
    {"ellipse selection", [](int32_t) { tool_with(tool_selection, selection_kind, 2); }, drag_and_right_press, drag_and_release},
    {"row selection", [](int32_t) { tool_with(tool_selection, selection_kind, 4); }, drag_and_right_press, drag_and_release},
    {"column selection", [](int32_t) { tool_with(tool_selection, selection_kind, 5); }, drag_and_right_press, drag_and_release},
    {"lasso", [](int32_t) { tool_with(tool_selection, selection_kind, 7); }, nullptr, drag_and_release},
    {"polygon selection", [](int32_t) { tool_with(tool_selection, selection_kind, 8); }, clicks_then_right_click, clicks_then_close},
    {"crop", [](int32_t) { tool_with(tool_transform, transform_mode, 3); }, crop_band_then_right_click, crop_band_then_double_click,
     true},  // the window fits the cropped picture
    {"rotate outline", [](int32_t) { tool_with(tool_transform, transform_mode, 1); }, move_then_escape, nullptr},
    {"ruler", [](int32_t) { tool_with(tool_pan_image, pan_mode, 4); }, nullptr, drag_and_release},
    {"zoom rectangle", [](int32_t) { current_tool = tool_zoom; }, nullptr, drag_and_release, true},  // the title's zoom
    {"notes", [](int32_t) { current_tool = tool_notes; }, nullptr, drag_and_release, true},  // the note's text dialog
    {"new text box", [](int32_t) { current_tool = tool_text; }, nullptr, drag_release_then_escape,
     true, false, true},  // the title's buttons, away while the text is edited
    {"node editing", [](int32_t) { tool_with(tool_object_selection, objectselection_mode, 2); }, nullptr, drag_and_release},
    {"move", [](int32_t) { current_tool = tool_move; }, nullptr, drag_and_release},
    {"brush", [](int32_t) { current_tool = tool_brush; }, nullptr, drag_and_release},
    {"eraser", [](int32_t) { current_tool = tool_eraser; }, nullptr, drag_and_release},
    {"spray", [](int32_t) { current_tool = tool_spray; }, nullptr, drag_and_release},
    {"clone stamp",
     [](int32_t image) {
       current_tool = tool_stamp;
       set_clone_source(image, 10, 10);
     },
     nullptr, drag_and_release},
};

TEST_F(ToolMarks, EveryToolLeavesTheScreenOutsideThePictureAsItFoundIt) {
  for (const ttoolcase& tool : tool_cases)
    for (const tmarkplace& place : mark_places)
      for (const tgesturescript script : {tool.cancelled, tool.completed}) {
        if (!script) continue;
        SCOPED_TRACE(std::string(tool.name) + " through " + place.name + (script == tool.cancelled ? ", cancelled" : ", completed"));
        ASSERT_NO_FATAL_FAILURE(start_case());
        tool.choose(image);
        const tgesture g = gesture_for(place);
        if (tool.canvas_marks) picture = canvas_area_rect(window);
        const tscreenkept before = keep_screen();
        const tpixelrect window_before = window_rect(window);
        look_passes_over.clear();
        if (tool.numbered_points) {
          for (const tscreenpoint& p : {g.first, g.place, g.third, g.fourth})
            look_passes_over.push_back({p.first - 5, p.second - 10, p.first + 20, p.second + 6});
          look_passes_over.push_back({0, screen_h - 19, screen_w - 1, screen_h - 1});
        }
        run_gesture(g, script, before);
        EXPECT_EQ(looked, 1) << "the tool took the point at the place";
        EXPECT_EQ(changed_while_running, 0) << "while it ran, changed at" << where_while_running;
        std::string where;
        const int32_t changed = changed_since(before, window_before, tool.window_changes && script == tool.completed, where);
        EXPECT_EQ(changed, 0) << "changed at" << where;
        if (changed) {
          std::string name = std::string("tool_marks_") + tool.name + "_" + place.name;
          for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
          write_surface_png(screen, artifact_path(name + ".png"));
        }
        close_opened(before);
      }
}

}  // namespace
