// The realtime player: each frame read straight from its layer, laid over the background colour
// and written into the image's display composite, the window repainted, until Esc; and the stop
// test and frame wait both players share (see animation.h, animation_playback.h).
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "app/config/active_colors.h"
#include "app/config/pixel_convert.h"
#include "commands/animation.h"
#include "commands/animation_playback.h"
#include "commands/commands_defaults.h"
#include "gui/surface/colors.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "os/clock.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/ready_report.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

// Plays an animation by composing one frame at a time straight into the image's display composite,
// and supplies the stop test, frame wait and after-frame work that the rendered preview uses too.
// The player composes a frame, makes it current, repaints the window's client area, handles
// pending events, waits out the frame time and then asks whether to stop. The clock is read before
// composing, so that work counts towards the frame's time. The composite holds the player's own
// pixels during the loop, so the image is invalidated and rendered afresh at the end.
void (*animation_frame_shown_hook)(int32_t frame) = nullptr;

bool animation_stop_asked() {
  if (quit_requested) return true;
  // The buttons first: their look pumps, and a key it brings in is read below.
  const bool button = mouse_button_throttled(1) || mouse_button_throttled(3);
  // Reading ends at the first Esc, which leaves later keys waiting; otherwise the queue is
  // emptied.
  while (key_pending())
    if (read_key() == SDLK_ESCAPE) return true;
  // The quit request is tested a second time because looking at the buttons handles events and may
  // have brought one in.
  return button || quit_requested;
}

void animation_frame_done(int32_t frame) {
  call_hook(animation_frame_shown_hook, frame);
  poll_messages();
}

// SDL_PollEvent with a null pointer only tells whether an event is waiting and leaves it in the
// queue for the next stop test.
void animation_report_ready() {
  // Only with nothing waiting: the report says that all input before it was taken.
  if (SDL_PollEvent(nullptr) == 0) report_ready();
}

void animation_wait_frame(uint32_t start, uint32_t ms) {
  if (ms == 0) return;
  // The unsigned subtraction stays right when the tick counter wraps: with start at 4294967290 and
  // the clock at 10, it gives 16.
  while (get_ticks() - start < ms) {
    if (quit_requested) return;
    delay_ms(1);
  }
}

bool realtime_compose_frame(int32_t image, int32_t frame, trealtimerows& rows) {
  const timagerecord& r = image_table[image];
  if (!r.display_composite) return false;
  const int32_t w = r.width, bpp = r.bytes_per_pixel;
  // The caller keeps the rows between frames, so resizing to the same size allocates nothing after
  // the first frame.
  rows.pixels.resize(size_t(w) * size_t(bpp));
  rows.display.resize(size_t(w) * 4);
  uint8_t bg[3] = {background_color.rgb.bytes[0], background_color.rgb.bytes[1], background_color.rgb.bytes[2]};
  const bool rgb8 = r.color_model == color_model_rgb && r.bytes_per_channel == 1;
  for (int32_t y = 0; y < r.height; ++y) {
    undo_get_row(image, frame, 0, 0, y, w - 1, rows.pixels.data());
    for (int32_t x = 0; x < w; ++x) {
      uint8_t p[4];
      const uint8_t* source = rows.pixels.data() + size_t(x) * size_t(bpp);
      if (rgb8) {
        // An 8-bit RGB pixel already is red, green, blue and transparency, so its four bytes are
        // used as they are.
        std::memcpy(p, source, 4);
      } else {
        tcolorvalue v{};
        // The pixel starts out fully transparent, so a conversion that stores nothing leaves the
        // background showing.
        v.bytes[3] = 255;
        convert_stored_pixel(r.color_model, r.bytes_per_channel, source, color_model_rgb, 1, v);
        std::memcpy(p, v.bytes, 4);
      }
      const int32_t t = p[3];
      if (t > 0) {
        // Pointing at the middle of the row lets negative differences be used as indexes: 40 over
        // 200 gives -160, which is column 96.
        const int32_t* a = &alpha_table[t][256];
        for (int c = 0; c < 3; ++c) p[c] = uint8_t(bg[c] + a[p[c] - bg[c]]);
      }
      uint8_t* d = rows.display.data() + size_t(x) * 4;
      d[0] = p[2];
      d[1] = p[1];
      d[2] = p[0];
      d[3] = p[3];
    }
    // The offset is computed in 64 bits, as a large image's composite can exceed the 32-bit range.
    // A failed write ends playback.
    if (!vbuffer_write(rows.display.data(), int64_t{w} * 4, r.display_composite, int64_t{y} * w * 4)) return false;
  }
  return true;
}

void play_animation_realtime() {
  const int32_t image = current_image;
  timagerecord* r = image_record(image);
  if (!r || !r->animation || r->layer_count < 1) return;
  const int32_t remembered = r->current_layer;
  set_cursor(cursor_busy);
  // One tick is 10 ms, so 4 ticks make 40 ms a frame, or 25 frames a second at most. Negative
  // settings count as 0, which means no wait.
  const uint32_t ms = uint32_t(std::max(frame_ticks, 0)) * 10;
  const tpumploop loop("player");
  trealtimerows rows;
  // Wraps from the last frame to the first: three frames run 1, 2, 3, 1. The stop test inside is
  // the normal way out.
  for (int32_t f = 1;; f = f % image_table[image].layer_count + 1) {
    const uint32_t start = get_ticks();
    if (!realtime_compose_frame(image, f, rows)) break;
    image_table[image].current_layer = f;
    if (window_in_use(image_table[image].window)) redraw_window_client(image_table[image].window);
    animation_frame_done(f);
    animation_wait_frame(start, ms);
    if (animation_stop_asked()) break;
    animation_report_ready();
  }
  set_cursor(cursor_arrow);
  // Reached after a failed frame as well as after a stop, so the user's frame is current again in
  // both cases.
  image_table[image].current_layer = remembered;
  invalidate_image(image);
  waitwhilerender(image);
  if (window_in_use(image_table[image].window)) redraw_window(image_table[image].window);
}
