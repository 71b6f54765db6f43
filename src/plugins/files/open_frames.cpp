// Frame files loaded as one animation: each frame read moves its first layer into the animation,
// centred, and its slot is given back whole (see open_internal.h).
#include <string>

#include "app/ui/message.h"
#include "image/records/images.h"
#include "os/memory.h"
#include "os/translation.h"
#include "plugins/files/frame_files.h"
#include "plugins/files/image_slot.h"
#include "plugins/files/open_internal.h"

namespace {

// Pixel buffers change owner without conversion, so both images must agree on every one of these
// values. Width and height are left out: frames of other sizes are accepted and centred.
bool same_layout(const timagerecord& a, const timagerecord& b) {
  return a.color_model == b.color_model && a.bytes_per_channel == b.bytes_per_channel && a.channels == b.channels &&
         a.spare_channels == b.spare_channels && a.bytes_per_pixel == b.bytes_per_pixel;
}

// The animation takes the first frame's size and pixel layout, and starts without layers.
int32_t make_animation(const topencall& call, const timagerecord& frame) {
  const int32_t animation = create_image_depth(frame.width, frame.height, animation_name(call.frame_base), 72.0f, 3,
                                               frame.color_model, frame.bytes_per_channel);
  if (!animation) return 0;
  timagerecord& a = image_table[animation];
  for (int32_t l = a.layer_count; l >= 1; --l) free_layer(animation, l);
  {
    tvbufferlock g;
    mem_free(a.layers);
    a.layer_count = 0;
    a.current_layer = 0;
    // Nonzero makes show_new_image_window give the window document kind 2.
    a.animation = -1;
  }
  return animation;
}

}  // namespace

void add_animation_frame(topencall& call, int32_t frame_image) {
  timagerecord& frame = image_table[frame_image];
  // If creation fails, call.animation stays 0 and the next frame tries again with its own size and
  // layout.
  if (!call.animation) call.animation = make_animation(call, frame);
  if (!call.animation) {
    release_image_slot(frame_image);
    return;
  }
  timagerecord& a = image_table[call.animation];
  if (!same_layout(a, frame)) {
    if (call.interactive)
      message("!" + std::string(tr("This frame has another color mode than the animation and was skipped:")) + ";" +
              image_file_path[frame_image].str());
    release_image_slot(frame_image);
    return;
  }
  tlayerrecord& source = frame.layers[0];
  const int32_t n = add_layer(call.animation, source.width, source.height, 255, 255, 255, 255);
  if (n > 0) {
    tvbufferlock g;
    tlayerrecord& layer = a.layers[n - 1];
    // The buffer add_layer supplied is freed before the frame's buffer takes its place; otherwise
    // its handle would be lost.
    vbuffer_free(layer.pixels);
    layer.pixels = source.pixels;
    // Ownership has moved to the animation. Without this zero, releasing the frame's slot below
    // would free pixels the animation still uses.
    source.pixels = 0;
    // A 60 pixel wide frame in a 100 pixel wide animation lands at x = 20; one 140 wide lands at
    // -20 and overhangs both sides equally.
    layer.x = (a.width - layer.width) / 2;
    layer.y = (a.height - layer.height) / 2;
  }
  release_image_slot(frame_image);
}

void drop_animation(topencall& call) {
  if (call.animation) release_image_slot(call.animation);
  // With the number cleared, a second call does nothing and no later frame is added to a released
  // slot.
  call.animation = 0;
}
