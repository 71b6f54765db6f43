// The program as its entry starts it, with stand-ins for owners that are not built yet, so
// that end-to-end tests can show on the test display what needs them. Everything else (start-up,
// main loop, render road, bubble help, progress, configuration, shutdown) is the program itself.
//
// - The opener of the command line's files makes pictures instead of reading files: each parameter
//   "WIDTHxHEIGHTxLAYERS" is an image whose layers are plain colours (layer 1 white, then red,
//   green, blue, ... over it) in a window of its own; "...xLAYERSa" makes an animation, whose layers
//   are its frames; "...xLAYERSh" makes a web page shown on its HTML tab, with a few lines of
//   HTML (the program has no command yet that turns a picture's web views on). Only the invalidation is asked for, so the render road renders it in the
//   background as it would a file just opened. Each window's outer rectangle and picture rectangle
//   go to standard error ("picture N: window x1 y1 x2 y2 view x1 y1 x2 y2").
// - The Animation window's part: the next and previous frame (Num+ and Num-) step the current
//   layer, wrapping; the parameter "onion=N" turns onion skinning on with N frames before and after
//   the current one at 50 % visibility; the parameter "step_ms=N" makes each step of an animation's
//   render wait N milliseconds more, as on a slow machine, so that a frame takes long enough for a
//   test to watch its progress however fast the machine is.
// - The tool panels' opening of the tool windows that were open at the last exit: the placements
//   "ToolWindow", "LayerWindow", "NavigatorWindow" and "ZoomWindow" with their open flag set come
//   back as tool windows filled with one colour each (red, green, blue, yellow), on their
//   workspace, docked when they were; closing one keeps its rectangle in its placement, as a panel
//   does, and the configuration is told that the tool windows are managed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/config/config_hooks.h"
#include "app/config/settings_panels.h"
#include "app/run/main_loop_hooks.h"
#include "app/run/startup.h"
#include "app/run/startup_hooks.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/primitives.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "menu/program_handover.h"
#include "render/canvas/image_window.h"
#include "render/compositor/compositor_hooks.h"
#include "render/compositor/render_state.h"
#include "render/overlays/html_view.h"

namespace {

constexpr uint8_t layer_colors[][3] = {{220, 30, 30}, {30, 170, 30}, {30, 30, 220}, {200, 200, 30},
                                       {30, 200, 200}, {200, 30, 200}};

// "WIDTHxHEIGHTxLAYERS[a|h]" into its parts and its kind letter (0 for none); false when it is not
// one.
bool read_picture(const std::string& text, int32_t& width, int32_t& height, int32_t& layers, char& kind) {
  kind = 0;
  const int found = std::sscanf(text.c_str(), "%dx%dx%d%c", &width, &height, &layers, &kind);
  if (found < 3) return false;
  return width > 0 && height > 0 && layers >= 1;
}

// The page's HTML, shown on its HTML tab.
void show_html_tab(int32_t image) {
  timagerecord& rec = image_table[image];
  if (!rec.html_view) return;
  static const char* const lines[] = {"<html>", "<head><title>Gallery</title></head>", "<body>",
                                      "<img src=\"index.png\" usemap=\"#map\">", "</body>", "</html>"};
  int32_t k = 1;
  for (const char* line : lines) html_insert_line(*rec.html_view, k++, 1, line);
  html_insert_line(*rec.html_view, 5, 3, "<map name=\"map\"></map>");
  rec.web_views = 1;
  rec.view_tab = 4;
  redraw_window(rec.window);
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
    if (kind == 'h') show_html_tab(image);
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

// ---- Tool windows ----

struct ttoolwindow {
  twindowplacement* placement;
  const char* title;
  uint8_t r, g, b;
};
constexpr int32_t tool_window_count = 4;
ttoolwindow tool_windows[tool_window_count] = {{&tool_window_placement, "Tools", 220, 30, 30},
                                               {&layer_window_placement, "Layers", 30, 170, 30},
                                               {&navigator_window_placement, "Navigator", 30, 30, 220},
                                               {&zoom_window_placement, "Zoom", 200, 200, 30}};

template <int32_t k>
void paint_tool_window(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  fill_rect(x1, y1, x2, y2, pack_color(tool_windows[k].r, tool_windows[k].g, tool_windows[k].b));
}

template <int32_t k>
void close_tool_window() {
  twindowplacement& p = *tool_windows[k].placement;
  const twinrecord& w = window_table[p.window];
  p.x1 = w.x1, p.y1 = w.y1, p.x2 = w.docked ? w.x1 + w.undock_width : w.x2, p.y2 = w.y2;
  p.open = 0;
  close_window(p.window);
}

template <int32_t k>
void open_tool_window() {
  twindowplacement& p = *tool_windows[k].placement;
  if (!p.open) return;
  const tbordersizes& b = window_border_sizes;
  const int32_t window = create_window(p.x1 + b.left, p.y1 + b.top, p.x2 - b.right, p.y2 - b.bottom,
                                       tool_windows[k].title, wf_close | wf_minimize | wf_tool);
  if (window == 0) return;
  twinrecord& w = window_table[window];
  w.workspace = p.workspace;
  w.close_proc = close_tool_window<k>;
  begin_objects();
  add_paint_area(0, 0, -1, -1, paint_tool_window<k>);
  end_objects(window);
  p.window = window;
  if (p.docked) minimize_window(window);
  show_window(window);
}

void open_tool_windows() {
  open_tool_window<0>();
  open_tool_window<1>();
  open_tool_window<2>();
  open_tool_window<3>();
}

}  // namespace

int main(int argc, char** argv) {
  hand_over_to_startup();
  startup_hooks.open_command_line_files = open_pictures;
  startup_hooks.open_saved_palettes = open_tool_windows;
  tool_windows_managed_hook = [](const twindowplacement&) { return true; };
  nextframe_hook = [] { step_frame(1); };
  previousframe_hook = [] { step_frame(-1); };
  // The render road asks for the onion skin once per step of an animation's render.
  onion_skin_hook = [](tonionskin& onion) {
    if (onion_frames > 0) onion = {-1, onion_frames, onion_frames, 50};
    if (step_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(step_ms));
  };
  return gavro_main(argc, argv);
}
