// Animated brushes in a stroke (see animated_brush.h).
#include "tools/paint/animated_brush.h"

#include "app/config/settings_app.h"
#include "app/resources/brushes.h"
#include "os/hooks.h"

tdabproc animbrush_inner = nullptr;

namespace {

tbrushrecord* active_brush_record() {
  return active_brush >= 1 && active_brush <= brush_count ? &brush_at(active_brush) : nullptr;
}

}  // namespace

void animbrush_install(tdabproc& dab) {
  animbrush_inner = dab;
  if (tbrushrecord* b = active_brush_record()) b->paint_frame = 1;
  dab = animbrush_dab;
}

void animbrush_dab(int32_t x, int32_t y) {
  tbrushrecord* b = active_brush_record();
  if (!b) {
    call_hook(animbrush_inner, x, y);
    return;
  }
  uint8_t* own = b->pixels;
  const int32_t frame = b->paint_frame;
  // A frame shorter than the shape would be read past its end: such a frame is not stamped.
  const size_t shape_bytes = static_cast<size_t>(b->width) * static_cast<size_t>(b->height) * (b->colour ? 4 : 1);
  if (frame >= 1 && frame <= b->frame_count && static_cast<size_t>(frame) <= b->frames.size() &&
      b->frames[static_cast<size_t>(frame - 1)].size() >= shape_bytes)
    b->pixels = b->frames[static_cast<size_t>(frame - 1)].data();
  call_hook(animbrush_inner, x, y);
  b->pixels = own;
  if (++b->paint_frame > b->frame_count) b->paint_frame = 1;
}
