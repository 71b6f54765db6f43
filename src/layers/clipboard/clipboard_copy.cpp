// Copy, Copy merged and Cut of the selected pixels into a new clipboard buffer (see
// clipboard_buffers.h). Rows move one at a time through scratch rows; the cut clears the selected
// pixels of the current layer (or its mask) afterwards, as one history step.
#include <algorithm>
#include <vector>

#include "app/config/active_colors.h"
#include "app/run/main_loop.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "gui/surface/lookup_tables.h"
#include "gui/windows/redraw.h"
#include "image/records/bounds.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "layers/clipboard/clipboard_buffers.h"
#include "layers/clipboard/cut_pixels.h"
#include "layers/stack/layer_stack.h"
#include "liveeffects/liveeffects.h"
#include "os/translation.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

// The layout the rows of the image's edit target come in: the image's pixels, or (mask and
// selection) four bytes v v v 0.
bool target_row_layout(const timagerecord& r, tpixellayout& lay) {
  if (r.edit_target == edit_target_layer) return pixel_layout(r.color_model, r.bytes_per_channel, lay);
  return pixel_layout(color_model_rgb, 1, lay);
}

// The selected pixels of the current layer taken away over the rectangle, as one history step;
// false when the step could not be recorded (nothing changed then).
bool cut_selected(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  timagerecord& r = image_table[image];
  const int32_t layer = r.current_layer;
  tpixellayout lay{};
  if (!target_row_layout(r, lay)) return false;
  if (!undo_add_rect(image, layer, undo_kind_pixels, x1, y1, x2, y2, tr("cut"))) return false;
  tcolorvalue background{};
  if (r.edit_target == edit_target_layer) get_active_color(2, r.color_model, r.bytes_per_channel, background);
  else get_active_color(2, color_model_rgb, 1, background);
  const bool bottom = layer == 1 || r.animation != 0;
  const int32_t w = x2 - x1 + 1, bpp = lay.bytes_per_pixel;
  std::vector<uint8_t> row(size_t(w) * size_t(bpp)), s(static_cast<size_t>(w));
  for (int32_t y = y1; y <= y2; ++y) {
    layer_get_row_all_channels(image, layer, x1, y, x2, row.data());
    selection_get_row(image, x1, y, x2, s.data());
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = row.data() + size_t(x) * size_t(bpp);
      if (bottom) cut_bottom_pixel(p, background.bytes, s[size_t(x)], lay);
      else cut_upper_pixel(p, s[size_t(x)], lay);
    }
    // The pixels are already mixed by the selection: the row writer must not mix them again.
    const int32_t had = r.has_selection;
    r.has_selection = 0;
    layer_put_row_all_channels(image, layer, x1, y, x2, row.data());
    r.has_selection = had;
  }
  r.modified = -1;
  stamp_image_change(r);
  set_layers_changed();
  int32_t ex1, ey1, ex2, ey2;
  liveeffects_extent(image, layer, x1, y1, x2, y2, ex1, ey1, ex2, ey2);
  invalidate_image_rect(image, ex1, ey1, ex2, ey2, 256);
  waitwhilerender(image);
  if (r.window) redraw_window(r.window);
  return true;
}

}  // namespace

void clipboard_copy(int32_t image, bool merged, bool cut) {
  timagerecord* r = image_record(image);
  if (!r || !r->has_selection || !current_layer_of(image)) return;
  // The selection has no pixels of its own to copy; refused before an entry is made.
  if (r->edit_target != edit_target_layer && r->edit_target != edit_target_mask) {
    message(tr("Only the pixels of a layer or of its mask can be copied."));
    return;
  }
  const bool mask_kind = r->edit_target == edit_target_mask;
  tpixellayout lay{};
  if (mask_kind) {
    lay.bytes_per_channel = 1;
    lay.bytes_per_pixel = 2;
    lay.transparency_offset = 1;
  } else if (!pixel_layout(r->color_model, r->bytes_per_channel, lay)) {
    return;
  }
  int32_t x1, y1, x2, y2;
  selection_tight_box(image, x1, y1, x2, y2);
  // Only pixels of the image can be copied (the composite has no others).
  x1 = std::max(x1, 0), y1 = std::max(y1, 0);
  x2 = std::min(x2, r->width - 1), y2 = std::min(y2, r->height - 1);
  if (x1 > x2 || y1 > y2) return;
  const int32_t w = x2 - x1 + 1, h = y2 - y1 + 1, bpp = lay.bytes_per_pixel;

  const int32_t n = clipboard_add();
  clipboard_current = n;
  tclipboardrecord& b = clipboard_buffers[n - 1];
  b.model = mask_kind ? clipboard_model_mask : r->color_model;
  b.bytes_per_channel = lay.bytes_per_channel;
  b.bytes_per_pixel = bpp;
  b.width = w;
  b.height = h;
  clipboard_name(n);
  b.resolution = r->horizontal_resolution;
  if (r->color_management >= 1 && r->color_management <= 4 && r->profile_name) {
    b.managed = -1;
    b.profile = r->profile_name->view();
  }
  const int64_t total = int64_t{w} * h * bpp;
  if (!vbuffer_alloc(b.pixels, total, w * bpp)) {
    // An entry without pixels would be listed but could never be pasted.
    memory_message(total);
    clipboard_delete(n);
    return;
  }

  if (merged && !mask_kind) waitwhilerender(image);
  progress_begin(cut ? tr("Cutting") : tr("Copying"));
  std::vector<uint8_t> row(size_t(w) * size_t(std::max(bpp, 4))), s(static_cast<size_t>(w)), m(static_cast<size_t>(w));
  for (int32_t y = y1; y <= y2; ++y) {
    progress_step(y - y1, y2 - y1);
    selection_get_row(image, x1, y, x2, s.data());
    if (mask_kind) {
      mask_get_row(image, r->current_layer, x1, y, x2, m.data());
      for (int32_t x = 0; x < w; ++x) {
        row[size_t(x) * 2] = m[size_t(x)];
        row[size_t(x) * 2 + 1] = static_cast<uint8_t>(255 - s[size_t(x)]);
      }
    } else {
      if (merged) {
        image_composite_read(image, (int64_t{r->width} * y + x1) * bpp, row.data(), w * bpp);
      } else {
        layer_get_row_all_channels(image, r->current_layer, x1, y, x2, row.data());
      }
      for (int32_t x = 0; x < w; ++x) {
        uint8_t& t = row[size_t(x) * size_t(bpp) + size_t(lay.transparency_offset)];
        t = static_cast<uint8_t>(transparency_table[255 - t][s[size_t(x)]]);
      }
    }
    vbuffer_write_row(0, y - y1, w * bpp - 1, b.pixels, row.data());
  }
  progress_end();
  clipboard_refresh();
  vbuffer_mark_oldest(b.pixels);
  if (cut) cut_selected(image, x1, y1, x2, y2);
}
