// Animation > "Frame timing": a small dialog over the display time of the frames (see animation.h).
#include "commands/animation.h"
#include "commands/commands_defaults.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/translation.h"
#include "render/canvas/image_window_hooks.h"

int32_t frame_timing_window = 0;
int32_t frame_timing_ticks = 0;

namespace {

constexpr int32_t frame_timing_label_right = 8;
constexpr int32_t frame_timing_default_button = 1;
// The one timing the program keeps is every frame's: the box says so, checked and grey.
int32_t frame_timing_all_frames = -1;

}  // namespace

void frame_timing() {
  const timagerecord* r = image_record(current_image);
  if (!r || !r->animation) return;
  frame_timing_cancel();
  frame_timing_ticks = frame_ticks;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(220, 100, x1, y1, x2, y2);
  frame_timing_window = create_window(x1, y1, x2, y2, tr("Frame timing"), wf_close | wf_modal);
  if (!frame_timing_window) return;
  window_table[frame_timing_window].close_proc = frame_timing_cancel;
  begin_objects();
  add_label(80, 14, tr("Frame ticks:"), text_color, frame_timing_label_right);
  add_int_spin(85, 10, 125, 27, &frame_timing_ticks, 0, 25, 0);
  add_checkbox(10, 34, &frame_timing_all_frames, tr("Apply to all frames"), of_greyed);
  add_separator(0, 213, 51);
  add_button(85, 55, 145, 72, tr("OK"), frame_timing_ok, frame_timing_default_button);
  add_button(148, 55, 208, 72, tr("Cancel"), frame_timing_cancel, 0);
  end_objects(frame_timing_window);
  show_window(frame_timing_window);
}

void frame_timing_ok() {
  frame_ticks = frame_timing_ticks;
  frame_timing_cancel();
  // The Animation window's "Frame ticks:" shows the same value.
  if (window_in_use(animation_window)) redraw_window(animation_window);
}

void frame_timing_cancel() {
  if (!window_in_use(frame_timing_window)) return;
  close_window(frame_timing_window);
  frame_timing_window = 0;
}
