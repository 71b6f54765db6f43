// The idle task, the synchronous wait and the animation preparation of the render road.
#include "render/compositor/render_road.h"

#include <algorithm>
#include <string>

#include "image/records/blend_codes.h"
#include "image/documents/image_setup.h"
#include "image/records/images.h"
#include "os/hooks.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "render/compositor/compositor.h"
#include "render/compositor/compositor_hooks.h"
#include "render/compositor/render_state.h"

void render_images() {
  render_pending = 0;
  for (int32_t k = 1; k <= image_slot_count; ++k) {
    if (render_state[k].done != 0 || !image_table[k].in_use) continue;
    // Set even when this step finishes the image's work, so the flag drops back to 0 only on a
    // later call that finds nothing pending.
    render_pending = -1;
    // Runs before every step, not once per render, so a change of current layer between two bands
    // shows in the rows still to come.
    if (image_table[k].animation) prepare_animation(k);
    render_image(k);
  }
}

void waitwhilerender(int32_t image) {
  call_hook(progress_begin_hook, tr("Rendering image"));
  do {
    render_images();
    // Tested before render_state is read, since the number may lie outside the table; break still
    // reaches the progress end below.
    if (image < 1 || image > image_slot_count || !image_table[image].in_use) break;
    image_progress_step(render_state[image].next_row, render_state[image].last_row);
  } while (render_state[image].done == 0);
  call_hook(progress_end_hook);
}

void prepare_animation(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r || !r->layers) return;
  const int32_t top = r->current_layer;
  render_state[image].frame = top;
  tonionskin onion{0, 1, 0, 25};
  call_hook(onion_skin_hook, onion);
  // visibility x 2.55 rounded, halves to even, in integers: 50 gives 128, 25 gives 64.
  const int32_t onion_t = 255 - percent_to_transparency(std::clamp(onion.visibility, 0, 100));
  // The frame at below is the opaque base and those above it up to top + after are see-through:
  // with top 5, before 2 and after 1, frame 3 is opaque and 4, 5 and 6 take onion_t.
  const int32_t below = top - onion.before;
  for (int32_t l = 1; l <= r->layer_count; ++l) {
    tlayerrecord& frame = r->layers[l - 1];
    frame.visible = l == top ? -1 : 0;
    frame.blend_mode = blend_normal;
    frame.transparency = 0;
    frame.name = "Frame " + std::to_string(l);
    if (!onion.on) continue;
    if (below < l && l <= top + onion.after) {
      frame.visible = -1;
      frame.transparency = onion_t;
    }
    // When the window starts before the first frame, frame 1 becomes the base: top 2 with before 3
    // gives below -1.
    if (l == below || (l == 1 && below < 1)) {
      // The lowest frame of the window is drawn opaque, and the others over it.
      frame.visible = -1;
      frame.transparency = 0;
    }
  }
}

void follow_animation_frame(int32_t image) {
  const timagerecord* r = image_record(image);
  if (!r || !r->animation || render_state[image].frame == r->current_layer) return;
  // Recorded at once, so further passes before the next render step do not invalidate again.
  render_state[image].frame = r->current_layer;
  invalidate_image(image);
}
