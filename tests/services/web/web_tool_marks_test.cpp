// The slice and image-map tools taken through a point off the picture at each place, as the tools of
// the click dispatch are in tests/tools/dispatch/tool_marks_test.cpp: a slice's rubber band dragged
// there, and a rectangle, circle and polygon of an image map drawn there; the screen outside the
// picture is then as it was, while the slices and maps themselves show on the picture.
#include <gtest/gtest.h>

#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "render/canvas/view_settings.h"
#include "services/web/map_tool.h"
#include "services/web/slice_tool.h"
#include "services/web/web_overlays.h"
#include "tools/dispatch/dispatch_hooks.h"
#include "tools/dispatch/tool_marks_fixture.h"

namespace {

class WebToolMarks : public ToolMarks {
 protected:
  void SetUp() override {
    ToolMarks::SetUp();
    if (HasFatalFailure()) return;
    slice_tool_hook = slice_tool;
    map_tool_hook = map_tool;
    draw_slices_hook = draw_slices;
    draw_image_maps_hook = draw_image_maps;
  }
  void TearDown() override {
    slice_tool_hook = nullptr;
    map_tool_hook = nullptr;
    draw_slices_hook = nullptr;
    draw_image_maps_hook = nullptr;
    ToolMarks::TearDown();
  }
};

TEST_F(WebToolMarks, SlicesAndMapsDrawnThroughPointsOffThePictureLeaveTheScreenOutsideItAsItWas) {
  const struct {
    const char* name;
    int32_t tool, mode;
    int32_t* variant;
    tgesturescript script;
  } cases[] = {
      {"slice", tool_slice, 1, &slice_mode, drag_and_release},
      {"map rectangle", tool_image_map, 2, &imagemap_mode, drag_and_release},
      {"map circle", tool_image_map, 3, &imagemap_mode, drag_and_release},
      {"map polygon", tool_image_map, 1, &imagemap_mode, clicks_then_right_click},
  };
  for (const auto& c : cases)
    for (const tmarkplace& place : mark_places) {
      SCOPED_TRACE(std::string(c.name) + " through " + place.name);
      ASSERT_NO_FATAL_FAILURE(start_case());
      current_tool = c.tool;
      *c.variant = c.mode;
      const tscreenkept before = keep_screen();
      run_gesture(gesture_for(place), c.script, before);
      EXPECT_EQ(looked, 1) << "the tool took the point at the place";
      EXPECT_EQ(changed_while_running, 0) << "while it ran, changed at" << where_while_running;
      std::string where;
      EXPECT_EQ(changed_since(before, window_rect(window), false, where), 0) << "changed at" << where;
      close_opened(before);
    }
}

}  // namespace
