// The live preview's state, its passes and its end (see live_preview.h); the dialog loop is
// preview_loop.cpp.
#include "adjust/tones/live_preview.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/ui/message.h"
#include "gui/surface/screen_clip.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/bounds.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "render/canvas/canvas_repaint.h"
#include "render/canvas/view_coords.h"
#include "render/compositor/compositor.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"
#include "render/overlays/ants.h"

// Shows an adjustment on the image while its dialog is open, by mapping the real layer's rows over
// a backup. preview_begin resets this one shared state and preview_watch registers variables; the
// two check functions raise the changed flag, and each preview_render call either starts a new
// pass or continues the current one by a step of rows. A pass first restores the backup, so
// mappings do not pile up. preview_end puts the original rows back, whatever the outcome of the
// dialog.
tpreviewstate preview_state = {};

namespace {

// The backup could not be had once: the dialog previews nothing more (OK still applies).
bool live_preview_no_memory = false;

const tlayerrecord* live_preview_layer(int32_t image) {
  const timagerecord* r = image_record(image);
  return r ? image_layer(image, r->current_layer) : nullptr;
}

// With such a layer current, passes take no backup and the end restores nothing.
bool live_preview_on_adjustment_layer(int32_t image) {
  const tlayerrecord* l = live_preview_layer(image);
  return l && l->kind == layer_kind_adjustment;
}

// Clears the image's selection flag for its life, so rows written back are not mixed with the
// layer's by the selection's coverage.
struct tselectionoff {
  timagerecord* r;
  int32_t saved;
  explicit tselectionoff(timagerecord* record) : r(record), saved(record ? record->has_selection : 0) {
    if (r) r->has_selection = 0;
  }
  // Runs on every way out of the scope, including early returns, so the flag cannot stay cleared.
  // The record has to outlive this object.
  ~tselectionoff() {
    if (r) r->has_selection = saved;
  }
};

// Copies the rows of the rectangle between the layer and the backup.
void live_preview_copy(int32_t image, int32_t x1, int32_t y1, int32_t width, int32_t height, bool into_layer) {
  const timagerecord* r = image_record(image);
  if (!r || !preview_state.backup || width < 1 || height < 1) return;
  const int32_t layer = r->current_layer;
  // The backup holds rows packed without gaps, row i at i x row_bytes. Copying back must therefore
  // use the width it was saved with, which is why the callers pass the saved box.
  const int64_t row_bytes = int64_t(width) * adjust_row_pixel_bytes(*r);
  std::vector<uint8_t> row(static_cast<size_t>(row_bytes));
  for (int32_t i = 0; i < height; ++i) {
    if (into_layer) {
      vbuffer_read(preview_state.backup, i * row_bytes, row.data(), row_bytes);
      layer_put_row(image, layer, x1, y1 + i, x1 + width - 1, row.data());
    } else {
      layer_get_row(image, layer, x1, y1 + i, x1 + width - 1, row.data());
      vbuffer_write(row.data(), row_bytes, preview_state.backup, i * row_bytes);
    }
  }
}

// A backup of the box, in a buffer of the box's size. False when the tiled memory has none.
bool live_preview_take_backup(int32_t image) {
  tpreviewstate& s = preview_state;
  const timagerecord* r = image_record(image);
  const int64_t row_bytes = int64_t(s.box_width) * adjust_row_pixel_bytes(*r);
  if (s.backup && (s.saved_width != s.box_width || s.saved_height != s.box_height)) vbuffer_free(s.backup);
  if (!s.backup && !vbuffer_alloc(s.backup, row_bytes * s.box_height, int32_t(row_bytes))) {
    s.backup = 0;
    return false;
  }
  // Kept apart from the current box, which preview_render overwrites before the next pass restores
  // these rows.
  s.saved_x1 = s.box_x1, s.saved_y1 = s.box_y1, s.saved_width = s.box_width, s.saved_height = s.box_height;
  live_preview_copy(image, s.box_x1, s.box_y1, s.box_width, s.box_height, false);
  return true;
}

// Restores, prepares and backs up at the start of a pass. False when the pass shows nothing.
bool live_preview_start_pass(int32_t image, timagerecord* r) {
  tpreviewstate& s = preview_state;
  s.row_cursor = s.band_start = s.box_y1;
  ++s.passes;
  // Comes before the early return, so an adjustment layer still gets its new settings and the rows
  // find their table ready.
  if (s.prepare_proc) s.prepare_proc(image, r->current_layer);
  if (!s.row_proc || live_preview_on_adjustment_layer(image)) return true;
  const tselectionoff off(r);
  if (s.backup) {
    // Without this the new values would be applied on top of the previous preview instead of the
    // original pixels.
    live_preview_copy(image, s.saved_x1, s.saved_y1, s.saved_width, s.saved_height, true);
    const bool moved = s.saved_x1 != s.box_x1 || s.saved_y1 != s.box_y1 || s.saved_width != s.box_width ||
                       s.saved_height != s.box_height;
    // The same box was just restored from the backup, so the backup is still good and need not be
    // taken again.
    if (!moved) return true;
  }
  if (live_preview_take_backup(image)) return true;
  // Keeps the error from coming back at each change; preview_begin clears it for the next dialog.
  live_preview_no_memory = true;
  const int64_t needed = int64_t(s.box_width) * s.box_height * adjust_row_pixel_bytes(*r);
  // Use may exceed the limit, so the free amount is held at 0 rather than reported as negative.
  memory_error(needed, std::max<int64_t>(vbuffer_memory_limit.load() - vbuffer_memory_used.load(), 0));
  return false;
}

// Re-composites the rows from the band's start to last at once (one render step of that many rows)
// and shows them.
void live_preview_refresh(int32_t image, timagerecord* r, int32_t last) {
  tpreviewstate& s = preview_state;
  const int32_t x2 = s.box_x1 + s.box_width - 1;
  invalidate_image_rect(image, s.box_x1, s.band_start, x2, last, last - s.band_start + 1);
  if (render_band_valid == -1) {
    render_full = 0;
    render_image(image);
    render_full = -1;
  }
  rows_per_step = 256;
  int32_t y1 = s.band_start, y2 = last;
  // When zoomed out with a selection, the repaint reaches 8 x -zoom rows further both ways: 32
  // rows at zoom -4. The next line cuts this to the image.
  if (r->has_selection && r->zoom < 0) y1 -= 8 * -r->zoom, y2 += 8 * -r->zoom;
  image_repaint_rect(image, s.box_x1, std::max(0, y1), x2, std::min(r->height - 1, y2));
  if (r->has_selection) {
    const tpixelrect& c = last_repaint_rect;
    // The outline is drawn again over the repainted part alone; the clip keeps it inside that
    // rectangle and must be popped afterwards.
    push_clip(c.x1, c.y1, c.x2, c.y2);
    drop_selectionoutline();
    draw_selectionoutline(image);
    step_marchingants(image);
    pop_clip();
  }
}

}  // namespace

// Zoomed out, the step is raised to a multiple of the reduction: 10 rows at zoom -4 become 12.
// Other zooms use the plain step.
int32_t preview_step_rows(int32_t zoom) {
  int32_t rows = preview_rows_per_step;
  if (zoom < 0)
    while (rows % -zoom != 0) ++rows;
  return rows;
}

// Picks the selection's box, else the part visible in the window, else the whole image, as
// inclusive corners within the image. False means the image is gone or nothing is left after the
// cut, for example a view that misses the picture; the corners may then have been written but are
// not usable.
bool preview_box(int32_t image, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  const timagerecord* r = image_record(image);
  if (!r) return false;
  if (r->has_selection) {
    selection_tight_box(image, x1, y1, x2, y2);
  } else if (window_in_use(r->window)) {
    const tpixelrect v = picture_screen_rect(window_table[r->window]);
    screenrect_to_image(image, v.x1, v.y1, v.x2, v.y2, x1, y1, x2, y2);
  } else {
    x1 = 0, y1 = 0, x2 = r->width - 1, y2 = r->height - 1;
  }
  x1 = std::max(x1, 0), y1 = std::max(y1, 0);
  x2 = std::min(x2, r->width - 1), y2 = std::min(y2, r->height - 1);
  return x1 <= x2 && y1 <= y2;
}

void preview_begin(int32_t image, tadjustrowproc row_proc, tadjustprepareproc prepare_proc, int32_t window) {
  if (timagerecord* r = image_record(image); r && r->web_views && r->view_tab != 1) {
    r->view_tab = 1;
    redraw_window(r->window);
  }
  tpreviewstate& s = preview_state;
  // The old buffer and watch list are released before the reset below, which would lose their
  // pointers.
  if (s.backup) vbuffer_free(s.backup);
  std::free(s.watches);
  s = tpreviewstate{};
  s.active = -1;
  s.pending = -1;
  s.image = image;
  s.row_proc = row_proc;
  s.prepare_proc = prepare_proc;
  s.row_cursor = s.band_start = preview_no_row;
  // Corners from preview_box are 0 or more, so -1 makes the first view check report a change.
  s.corner_x = s.corner_y = -1;
  live_preview_no_memory = false;
  if (window_in_use(window)) {
    twinrecord& w = window_table[window];
    // The dialog's own edges are watched too, so moving or resizing it starts a new pass.
    for (int32_t* v : {&w.x1, &w.y1, &w.x2, &w.y2}) preview_watch(v, 2);
  }
}

// The address is kept and read until preview_end, so the variable must live that long. If the list
// cannot grow, the old one stays valid and this variable simply goes unwatched.
void preview_watch(void* address, int32_t kind) {
  tpreviewstate& s = preview_state;
  void* grown = std::realloc(s.watches, sizeof(tpreviewwatch) * size_t(s.watch_count + 1));
  if (!grown) return;
  s.watches = static_cast<tpreviewwatch*>(grown);
  // Unlikely starting values make the first check see a change, and that starts the first pass.
  s.watches[s.watch_count++] = tpreviewwatch{address, kind, -123456, -0.123456f, 123};
}

// Raises the changed flag but does not clear it; preview_render does that when it takes up the
// change.
void preview_check_watches() {
  tpreviewstate& s = preview_state;
  for (int32_t i = 0; i < s.watch_count; ++i) {
    tpreviewwatch& w = s.watches[i];
    if (w.kind == 1 || w.kind == 2 || w.kind == 3) {
      const int32_t now = *static_cast<const int32_t*>(w.address);
      int32_t& last = w.kind == 3 ? w.last_value3 : w.last_value;
      if (now != last) last = now, s.changed = -1;
    } else if (w.kind == 4) {
      const float now = *static_cast<const float*>(w.address);
      if (now != w.last_single) w.last_single = now, s.changed = -1;
    }
  }
}

void preview_check_view() {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!preview_box(preview_state.image, x1, y1, x2, y2)) return;
  // Just the top left corner is compared, which catches scrolling.
  if (x1 != preview_state.corner_x || y1 != preview_state.corner_y) preview_state.changed = -1;
}

void preview_render() {
  tpreviewstate& s = preview_state;
  const int32_t image = s.image;
  timagerecord* r = image_record(image);
  if (!s.active || !r) {
    s.pending = 0;
    return;
  }
  int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  const bool any = preview_box(image, x1, y1, x2, y2);
  const int32_t step = preview_step_rows(r->zoom);
  if (s.changed) {
    // Cleared before the pass starts, so a change made while its rows are being mapped counts as
    // new and restarts from the top.
    s.changed = 0;
    if (!any || live_preview_no_memory) {
      s.pending = 0;
      return;
    }
    s.box_x1 = x1, s.box_y1 = y1, s.box_width = x2 - x1 + 1, s.box_height = y2 - y1 + 1;
    s.corner_x = x1, s.corner_y = y1;
    if (!live_preview_start_pass(image, r)) {
      s.row_cursor = preview_no_row;
      s.pending = 0;
      return;
    }
  }
  const int32_t last_row = s.box_y1 + s.box_height - 1;
  // The pass is finished, or there is no row procedure to run; clearing pending records that no
  // work is left.
  if (!s.row_proc || s.row_cursor > last_row) {
    s.pending = 0;
    return;
  }
  const int32_t layer = r->current_layer, box_x2 = s.box_x1 + s.box_width - 1;
  for (int32_t i = 0; i < step && s.row_cursor <= last_row; ++i, ++s.row_cursor)
    s.row_proc(image, layer, s.box_x1, s.row_cursor, box_x2);
  // Rows are shown in bands of more than one step, or at the end of the box. With a step of 10 and
  // rows 0 to 24, the first call shows nothing, the second shows 0 to 20 and the third 20 to 24.
  // Row 20 is shown once before it is mapped, and the next band starts on it to correct that.
  if (s.row_cursor - s.band_start > step || s.row_cursor > last_row) {
    live_preview_refresh(image, r, std::min(s.row_cursor, last_row));
    s.band_start = s.row_cursor;
  }
}

void preview_end(int32_t apply) {
  tpreviewstate& s = preview_state;
  // A second call finds the preview inactive and does nothing.
  if (!s.active) return;
  s.active = s.changed = s.pending = 0;
  std::free(s.watches);
  s.watches = nullptr;
  s.watch_count = 0;
  timagerecord* r = image_record(s.image);
  if (s.backup && s.row_proc && r) {
    if (!live_preview_on_adjustment_layer(s.image)) {
      // The selection flag is off for the copy, so the original rows go back whole instead of
      // being blended by coverage.
      const tselectionoff off(r);
      live_preview_copy(s.image, s.saved_x1, s.saved_y1, s.saved_width, s.saved_height, true);
    }
    // Nonzero, as Cancel passes, renders the restored image and waits for it. With 0 the caller
    // goes on to change the pixels itself, so this rendering is left out.
    if (apply != 0) {
      invalidate_image(s.image);
      waitwhilerender(s.image);
    }
  }
  if (s.backup) vbuffer_free(s.backup);
  s.backup = 0;
}
