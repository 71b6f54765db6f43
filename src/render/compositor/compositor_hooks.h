// Hooks through which the compositor and the render road reach the subsystems above them: the GUI's
// bubble help, the main loop's layers-changed flag, the status-bar progress and the Animation
// window's onion-skin settings (colour management's transform is the display rows' hook). Each is null until the owner's set-up stores its
// routine; a null hook does what the comment says.
#pragma once
#include <cstdint>
#include <string_view>

#include "image/memory/image_hooks.h"

// Called when a band of an image completes while whole renders are on: returns true when a bubble
// help is showing and has noted the image to redraw its window once the bubble is gone. Null (or
// false): the compositor redraws the window at once. Filled by the render road's set-up
// (render_road_setup, render/compositor/compositor_setup.cpp) with note_image_under_bubble
// (app/ui/skin.h).
extern bool (*bubble_redraw_image_hook)(int32_t image);

// The main loop's layers-changed flag is set through layers_changed_hook of the image unit
// (image/memory/image_hooks.h), which the undo store and the freeing of images set too.

// The status-bar progress of the interface library: begin with a text and end. Steps go through
// the image unit's progress_step_hook. Null: nothing is shown. Filled by the render road's set-up
// (render_road_setup, render/compositor/compositor_setup.cpp) with progress_begin and progress_end
// (app/ui/progress.h).
extern void (*progress_begin_hook)(std::string_view text);
extern void (*progress_end_hook)();

// The Animation window's onion-skin settings: on (-1) or off (0), frames before (1..10) and after
// (0..10) the current one, visibility 0..100.
struct tonionskin {
  int32_t on;
  int32_t before;
  int32_t after;
  int32_t visibility;
};
// Fills the settings. Null: onion skinning is off. Filled by the image commands' set-up
// (commands_setup, commands/commands_setup.cpp, through animation_defaults) from the Animation
// window's settings (commands/animation.h).
extern void (*onion_skin_hook)(tonionskin& settings);
