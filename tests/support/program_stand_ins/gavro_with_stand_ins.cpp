// The program as its entry starts it, with stand-ins for states that end-to-end tests need and the
// real program cannot reach at all. Everything else (start-up, opening files,
// main loop, render road, bubble help, progress, the tool windows, configuration, shutdown) is the
// program itself.
//
// - A render that lasts seconds on any machine: the parameter "step_ms=N" makes each step of an
//   animation's render wait N milliseconds more, as on a slow machine. No state of the real program
//   makes a render take that long on a fast one.
// - An image window seen while its picture is rendered for the first time: the program's own opener
//   renders a picture before its window appears. Each parameter "WIDTHxHEIGHTxLAYERSa" is made into
//   an animation whose frames are plain colours, in a window of its own, with only its invalidation
//   asked for, so that the render road renders it in the background.
//
// - The tests' own certificate authority for the online services: the parameter "ca_file=PATH" fills
//   the HTTP client's seam (online_ca_file), so that the program trusts a local test server the
//   system does not, and nothing else changes. The real program has no way to be told that.
//
// These parameters are taken off before the program's opener sees the others (the files).
// Then each image window's outer rectangle and picture rectangle go to standard error ("picture N:
// window x1 y1 x2 y2 view x1 y1 x2 y2"), so that the test knows where to look and click.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/run/startup.h"
#include "app/run/startup_hooks.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "services/online/online_http.h"
#include "program/composition_root.h"
#include "os/hooks.h"
#include "render/canvas/image_window.h"
#include "render/compositor/compositor_hooks.h"
#include "render/compositor/render_state.h"

namespace {

constexpr uint8_t frame_colors[][3] = {{220, 30, 30}, {30, 170, 30}, {30, 30, 220}, {200, 200, 30}};

int32_t step_ms = 0;
void (*open_files)(int32_t count, char** parameters) = nullptr;
// The program's own onion-skin settings, which the slow step hands on.
void (*program_onion_skin)(tonionskin& settings) = nullptr;

// An animation of plain frames in a new window, rendered in the background; false when the
// parameter is no "WIDTHxHEIGHTxLAYERSa".
bool make_animation(const char* parameter) {
  int32_t width = 0, height = 0, frames = 0;
  char kind = 0;
  if (std::sscanf(parameter, "%dx%dx%d%c", &width, &height, &frames, &kind) != 4 || kind != 'a') return false;
  if (width <= 0 || height <= 0 || frames < 1) return false;
  const int32_t image = new_image_window(width, height, color_model_rgb, 72.0f);
  if (image == 0) return true;
  for (int32_t l = 2; l <= frames; ++l) {
    const uint8_t* c = frame_colors[(l - 2) % std::size(frame_colors)];
    add_layer(image, width, height, c[0], c[1], c[2], 0);
  }
  timagerecord& rec = image_table[image];
  rec.modified = 0;  // an opened picture is unchanged, so leaving asks nothing
  rec.animation = -1;
  rec.current_layer = 1;
  render_state[image].frame = 1;
  invalidate_image(image);
  return true;
}

void open_with_stand_ins(int32_t count, char** parameters) {
  // The render road asks for the onion skin once per step of an animation's render: the step waits
  // there, after the set-ups gave the hook the program's own settings, which it still hands on.
  program_onion_skin = onion_skin_hook;
  onion_skin_hook = [](tonionskin& settings) {
    call_hook(program_onion_skin, settings);
    if (step_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(step_ms));
  };
  std::vector<char*> files;
  for (int32_t i = 0; i < count; ++i)
    if (std::strncmp(parameters[i], "ca_file=", 8) == 0)
      online_ca_file = parameters[i] + 8;
    else if (std::sscanf(parameters[i], "step_ms=%d", &step_ms) != 1 && !make_animation(parameters[i]))
      files.push_back(parameters[i]);
  call_hook(open_files, static_cast<int32_t>(files.size()), files.data());
  int32_t n = 0;
  for (int32_t image = 1; image <= image_slot_count; ++image) {
    const timagerecord& rec = image_table[image];
    if (!rec.in_use || !window_in_use(rec.window)) continue;
    const twinrecord& w = window_table[rec.window];
    std::fprintf(stderr, "picture %d: window %d %d %d %d view %d %d %d %d\n", ++n, w.x1, w.y1, w.x2, w.y2,
                 w.x1 + w.view_x1, w.y1 + w.view_y1, w.x1 + w.view_x2, w.y1 + w.view_y2);
  }
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  hand_over_to_startup();
  open_files = startup_hooks.open_command_line_files;
  startup_hooks.open_command_line_files = open_with_stand_ins;
  return gavro_main(argc, argv);
}
