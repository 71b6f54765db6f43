// The program as its entry starts it, with stand-ins for what the render road's end-to-end test
// needs and the real program cannot reach at all yet. Everything else (start-up, main loop, render
// road, bubble help, progress, configuration, shutdown) is the program itself. What it stands in
// for, and why:
//
// - Frames stepped by keys, with onion skinning: the Animation window, which owns the next and
//   previous frame (Num+ and Num-) and the onion skin, is not built, so no key of the real program
//   changes an animation's frame. Here Num+ and Num- step the current layer, wrapping; the
//   parameter "onion=N" shows N frames before and after the current one at 50 % visibility.
// - A render that outlasts the bubble tip's delay on any machine: the parameter "step_ms=N" makes
//   each step of an animation's render wait N milliseconds more, as on a slow machine. No state of
//   the real program makes a render take seconds on a fast one.
// - An animation shown before its first render: the real program's opener renders a picture before
//   its window appears, so no window of it is ever seen rendering for the first time. Each
//   parameter "WIDTHxHEIGHTxLAYERS" is an image whose layers are plain colours (layer 1 white, then
//   red, green, blue, ... over it) in a window of its own, "...xLAYERSa" an animation whose layers
//   are its frames; only its invalidation is asked for, so the render road renders it in the
//   background. Each window's outer rectangle and picture rectangle go to standard error
//   ("picture N: window x1 y1 x2 y2 view x1 y1 x2 y2").
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/run/main_loop_hooks.h"
#include "app/run/startup.h"
#include "app/run/startup_hooks.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "menu/program_handover.h"
#include "render/canvas/image_window.h"
#include "render/compositor/compositor_hooks.h"
#include "render/compositor/render_state.h"

namespace {

constexpr uint8_t layer_colors[][3] = {{220, 30, 30}, {30, 170, 30}, {30, 30, 220}, {200, 200, 30},
                                       {30, 200, 200}, {200, 30, 200}};

// "WIDTHxHEIGHTxLAYERS[a]" into its parts and its kind letter (0 for none); false when it is not
// one.
bool read_picture(const std::string& text, int32_t& width, int32_t& height, int32_t& layers, char& kind) {
  kind = 0;
  const int found = std::sscanf(text.c_str(), "%dx%dx%d%c", &width, &height, &layers, &kind);
  if (found < 3) return false;
  return width > 0 && height > 0 && layers >= 1;
}

int32_t onion_frames = 0;
int32_t step_ms = 0;

void open_pictures(int32_t count, char** parameters) {
  int32_t made = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (std::sscanf(parameters[i], "onion=%d", &onion_frames) == 1) continue;
    if (std::sscanf(parameters[i], "step_ms=%d", &step_ms) == 1) continue;
    int32_t width = 0, height = 0, layers = 0;
    char kind = 0;
    if (!read_picture(parameters[i], width, height, layers, kind)) continue;
    const int32_t image = new_image_window(width, height, color_model_rgb, 72.0f);
    if (image == 0) continue;
    for (int32_t l = 2; l <= layers; ++l) {
      const uint8_t* c = layer_colors[(l - 2) % std::size(layer_colors)];
      add_layer(image, width, height, c[0], c[1], c[2], 0);
    }
    timagerecord& rec = image_table[image];
    rec.modified = 0;  // an opened picture is unchanged, so leaving asks nothing
    if (kind == 'a') {
      rec.animation = -1;
      rec.current_layer = 1;
      render_state[image].frame = 1;
    }
    invalidate_image(image);
    const twinrecord& w = window_table[rec.window];
    std::fprintf(stderr, "picture %d: window %d %d %d %d view %d %d %d %d\n", ++made, w.x1, w.y1, w.x2, w.y2,
                 w.x1 + w.view_x1, w.y1 + w.view_y1, w.x1 + w.view_x2, w.y1 + w.view_y2);
  }
  std::fflush(stderr);
}

void step_frame(int32_t step) {
  for (int32_t image = 1; image <= image_slot_count; ++image) {
    timagerecord& rec = image_table[image];
    if (!rec.in_use || !rec.animation || rec.window != active_window) continue;
    rec.current_layer = (rec.current_layer - 1 + step + rec.layer_count) % rec.layer_count + 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  hand_over_to_startup();
  startup_hooks.open_command_line_files = open_pictures;
  nextframe_hook = [] { step_frame(1); };
  previousframe_hook = [] { step_frame(-1); };
  // The render road asks for the onion skin once per step of an animation's render.
  onion_skin_hook = [](tonionskin& onion) {
    if (onion_frames > 0) onion = {-1, onion_frames, onion_frames, 50};
    if (step_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(step_ms));
  };
  return gavro_main(argc, argv);
}
