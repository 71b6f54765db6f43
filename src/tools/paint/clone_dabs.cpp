// The clone and symmetric dabs (see clone_dabs.h).
#include "tools/paint/clone_dabs.h"

#include <algorithm>
#include <vector>

#include "app/config/settings_tools.h"
#include "gui/surface/lookup_tables.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "os/cursors.h"
#include "os/hooks.h"
#include "tools/paint/brush_dabs.h"
#include "tools/paint/color_sources.h"
#include "tools/paint/paint_hooks.h"
#include "tools/paint/paint_over.h"
#include "tools/paint/tool_refusal.h"

namespace {

constexpr int32_t circle_with_brush = 2, circle_with_brushfx = 3;

// The source layer's number now (layers may have moved since it was chosen); 0 when it is gone.
int32_t source_layer_now() {
  // The stored layer number goes stale when layers are moved or deleted, so the id decides. Layer
  // numbers start at 1 and the array at 0; 0 can therefore mean that none was found.
  const timagerecord* r = image_record(clone_source_image);
  if (!r) return 0;
  for (int32_t n = 1; n <= r->layer_count; ++n)
    if (r->layers[n - 1].random_id == clone_source_layer_id) return n;
  return 0;
}

// The rows a source gives: the composite in the source image's own layout, or the layer through
// the source image's edit target.
bool source_target(tdabtarget& target) {
  return clone_all_layers ? pixel_target(clone_source_image, target) : dab_target(clone_source_image, target);
}

// dab_clone walks the source row with the target's pixel size and transparency offset, so rows
// that differ in model, depth or pixel size must be refused before a stroke starts.
bool same_rows(const tdabtarget& a, const tdabtarget& b) {
  return a.model == b.model && a.layout.bytes_per_channel == b.layout.bytes_per_channel &&
         a.layout.bytes_per_pixel == b.layout.bytes_per_pixel;
}

// Holds the source row beside the target row, which occupies the thread's row buffer. It is kept
// between dabs to save an allocation for each one.
std::vector<uint8_t> clone_row_buffer;

}  // namespace

void set_clone_source(int32_t image, int32_t x, int32_t y) {
  const timagerecord* r = image_record(image);
  // Tested before anything is stored, so an unknown image leaves the earlier source as it was.
  if (!r) return;
  const tlayerrecord* l = image_layer(image, r->current_layer);
  clone_source_x = x;
  clone_source_y = y;
  clone_state = 1;
  clone_source_image = image;
  clone_source_layer = r->current_layer;
  clone_source_layer_id = l ? l->random_id : 0;
}

void assign_clonetool(tdabproc& dab) {
  prepare_paint_sources(0);
  // Cleared first, so that each refusal below leaves the stroke without a dab.
  dab = nullptr;
  // With all layers cloned only the image still has to exist; the chosen layer may have been
  // deleted since.
  if (clone_source_image == 0 || clone_source_layer == 0 || !image_record(clone_source_image) ||
      (!clone_all_layers && source_layer_now() == 0)) {
    set_cursor(1);
    refuse_tool("First select clone source by right clicking in image.", true);
    return;
  }
  tdabtarget source, target;
  // The order matters: same_rows reads both targets, which are filled by the two calls before it.
  if (!source_target(source) || !dab_target(stroke_image, target) || !same_rows(source, target)) {
    refuse_tool(color_mode_refusal);
    return;
  }
  dab = dab_clone;
}

void dab_clone(int32_t x, int32_t y) {
  if (repeats_last_dab(x, y)) return;
  tstamp st;
  tdabtarget d;
  if (!active_stamp(st) || !dab_target(stroke_image, d)) return;
  // Looked up again for each dab, because the selector's check was made at its own time and the
  // layer may have another number by now.
  const int32_t source_layer = clone_all_layers ? 0 : source_layer_now();
  if (!image_record(clone_source_image) || (!clone_all_layers && source_layer == 0)) return;
  const int32_t f = fade_amount();
  const int32_t layer = image_table[stroke_image].current_layer;
  const int32_t x0 = x - st.width / 2, y0 = y - st.height / 2, x1 = x0 + st.width - 1;
  const int32_t bpp = d.layout.bytes_per_pixel, to = d.layout.transparency_offset, step = st.colour ? 4 : 1;
  // Sized before its address is taken below, since growing the vector may move its memory.
  clone_row_buffer.resize(static_cast<size_t>(st.width) * 16);
  uint8_t* row = thread_row_buffer();
  uint8_t* source = clone_row_buffer.data();
  for (int32_t r = 0; r < st.height; ++r) {
    const uint8_t* stamp_row = st.pixels + int64_t{r} * st.width * step;
    const int32_t y_row = y0 + r;
    layer_get_row(stroke_image, layer, x0, y_row, x1, row);
    // The source row is the target row shifted back by the offset: with x0 = 100 and an offset of
    // 30, reading starts at column 70.
    if (clone_all_layers)
      composite_get_row(clone_source_image, x0 - clone_offset_x, y_row - clone_offset_y, x1 - clone_offset_x, source);
    else
      layer_get_row(clone_source_image, source_layer, x0 - clone_offset_x, y_row - clone_offset_y,
                    x1 - clone_offset_x, source);
    bool painted = false;
    for (int32_t j = 0; j < st.width; ++j) {
      int32_t c = st.colour ? 255 - stamp_row[j * 4 + 3] : stamp_row[j];
      if (c == 0) continue;
      // Held at 0 because c is used as a table index next.
      if (f != 0) c = std::max(0, c - f);
      const uint8_t* s = source + int64_t{j} * bpp;
      // Coverage 128 over a source pixel of transparency 55 (opacity 200) lays round(128 x 200 /
      // 255) = 100, so t is 155. A fully transparent source pixel gives 255 and is skipped,
      // leaving the target as it is.
      const int32_t t = inverse_multiply_table[c][255 - s[to]];
      if (t >= 255) continue;
      paint_over(d, row + int64_t{j} * bpp, s, t);
      painted = true;
    }
    if (painted) layer_put_row(stroke_image, layer, x0, y_row, x1, row);
  }
  // Reached only by a dab that ran its rows; the early returns above do not advance the fade.
  count_dab();
}

void dab_symmetric4(int32_t cx, int32_t cy, int32_t a, int32_t b) {
  // Centre (50, 40) with a = 10 and b = 5 gives (60, 45), (40, 45), (60, 35) and (40, 35). With a
  // = 0 equal points follow each other, and the brush dab drops the second through
  // repeats_last_dab.
  const int32_t points[4][2] = {{cx + a, cy + b}, {cx - a, cy + b}, {cx + a, cy - b}, {cx - a, cy - b}};
  for (const auto& p : points) {
    if (circle_mode == circle_with_brush) dab_brush_color(p[0], p[1]);
    else if (circle_mode == circle_with_brushfx) call_hook(brushfx_dab_hook, p[0], p[1]);
  }
}
