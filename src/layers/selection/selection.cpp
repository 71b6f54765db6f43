// The selection commands (see selection.h): the kept copy, select all, deselect, invert, reselect,
// flips, align, arrow moves and the widening of the box after a drag.
#include "layers/selection/selection.h"

#include <algorithm>
#include <vector>

#include "app/run/main_loop.h"
#include "app/ui/progress.h"
#include "gui/windows/redraw.h"
#include "image/records/bounds.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "layers/stack/layer_stack.h"
#include "os/hooks.h"
#include "os/translation.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"
#include "render/canvas/image_window_hooks.h"

namespace {

// The image when it is in use and has a selection with its mask.
timagerecord* selected_image(int32_t image) {
  timagerecord* r = image_record(image);
  return r && r->has_selection && r->selection_mask ? r : nullptr;
}

// Keeps the copy for Reselect and records the selection step; false when either cannot be had.
bool begin_change(int32_t image, const char* description) {
  // The copy comes first, so no step is recorded when it fails. Callers run this before they
  // change the mask, since both the copy and the step are meant to hold the old state. The
  // description is translated here and is passed in untranslated.
  return keep_last_selection(image) && undo_add(image, 0, undo_kind_selection, tr(description));
}

// The part of the image rectangle inside the box, in box coordinates; false when they do not meet.
bool image_part_of_box(const timagerecord& r, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  // A box may reach beyond the image on any side. With selection_x = -10, a box 50 wide and an
  // image 30 wide, x1 = 10 and x2 = min(49, 39) = 39, which are the 30 columns over the image.
  x1 = std::max(0, -r.selection_x);
  y1 = std::max(0, -r.selection_y);
  x2 = std::min(r.selection_width - 1, r.width - 1 - r.selection_x);
  y2 = std::min(r.selection_height - 1, r.height - 1 - r.selection_y);
  return x1 <= x2 && y1 <= y2;
}

// Each byte of the image rectangle inside the box changed by the rule.
template <class Rule>
void change_image_part(timagerecord& r, Rule rule) {
  int32_t x1, y1, x2, y2;
  // Bytes of the box outside the image keep their values, and nothing happens when box and image
  // do not meet.
  if (!image_part_of_box(r, x1, y1, x2, y2)) return;
  std::vector<uint8_t> row(static_cast<size_t>(x2 - x1 + 1));
  for (int32_t y = y1; y <= y2; ++y) {
    vbuffer_read_row(x1, y, x2, r.selection_mask, row.data());
    for (uint8_t& b : row) b = rule(b);
    vbuffer_write_row(x1, y, x2, r.selection_mask, row.data());
  }
}

void flip_selection(int32_t image, bool horizontal) {
  timagerecord* r = selected_image(image);
  if (!r || !begin_change(image, "selection flip")) return;
  progress_begin(tr("Flipping"));
  const int32_t w = r->selection_width, h = r->selection_height;
  std::vector<uint8_t> a(static_cast<size_t>(w)), b(static_cast<size_t>(w));
  if (horizontal) {
    // The box itself is mirrored within the image, then its rows are reversed. In an image 100
    // wide, a box at 10 that is 30 wide moves to 100 - 10 - 30 = 60, so columns 10 to 39 land on
    // 60 to 89.
    r->selection_x = r->width - r->selection_x - w;
    for (int32_t y = 0; y < h; ++y) {
      vbuffer_read_row(0, y, w - 1, r->selection_mask, a.data());
      std::reverse(a.begin(), a.end());
      vbuffer_write_row(0, y, w - 1, r->selection_mask, a.data());
      progress_step(y + 1, h);
    }
  } else {
    r->selection_y = r->height - r->selection_y - h;
    // Rows are swapped in pairs from the outside in, both read before either is written. With an
    // odd height the middle row is its own mirror and stays.
    for (int32_t y = 0; y < h / 2; ++y) {
      vbuffer_read_row(0, y, w - 1, r->selection_mask, a.data());
      vbuffer_read_row(0, h - 1 - y, w - 1, r->selection_mask, b.data());
      vbuffer_write_row(0, y, w - 1, r->selection_mask, b.data());
      vbuffer_write_row(0, h - 1 - y, w - 1, r->selection_mask, a.data());
      progress_step(y + 1, h / 2);
    }
  }
  progress_end();
  selection_changed(image);
}

}  // namespace

bool keep_last_selection(int32_t image) {
  // The image number indexes last_selection directly, so it is checked before the first access.
  if (image < 1 || image > image_slot_count) return false;
  tlastselectionrecord& kept = last_selection[image];
  if (kept.present || kept.mask) vbuffer_free(kept.mask);
  kept = tlastselectionrecord{};
  const timagerecord* r = selected_image(image);
  // Having no selection is no failure: the old copy is gone, nothing is kept, and the caller may
  // go on. So after selecting all with nothing selected, there is nothing to reselect.
  if (!r) return true;
  // A separate plane, so that later changes to the selection leave the kept copy alone.
  tvbufferhandle copy = vbuffer_clone(r->selection_mask);
  if (!copy) {
    memory_message(int64_t{r->selection_width} * r->selection_height);
    return false;
  }
  kept = tlastselectionrecord{-1, r->selection_width, r->selection_height, r->selection_x, r->selection_y, copy};
  return true;
}

void reselect(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r || !last_selection[image].present || !last_selection[image].mask) return;
  // Recorded before the current plane is freed, and without a new kept copy, which would overwrite
  // the very one about to be restored.
  if (!undo_add(image, 0, undo_kind_selection, tr("reselect"))) return;
  tlastselectionrecord& kept = last_selection[image];
  if (r->selection_mask) vbuffer_free(r->selection_mask);
  r->has_selection = -1;
  r->selection_width = kept.width;
  r->selection_height = kept.height;
  r->selection_x = kept.x;
  r->selection_y = kept.y;
  r->selection_mask = kept.mask;
  // The plane now belongs to the image. Emptying the record stops the next keep_last_selection
  // from freeing it under the image, and makes a second reselect do nothing.
  kept = tlastselectionrecord{};
  set_layers_changed();
  call_hook(drop_selectionoutline_hook);
  invalidate_image(image);
  waitwhilerender(image);
}

// An existing selection is left as it is. Otherwise the image gets a plane of its own size filled
// with 0, so nothing is selected yet; a plane left over without the flag is freed first.
bool selection_ensure(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r) return false;
  if (r->has_selection && r->selection_mask) return true;
  if (r->selection_mask) vbuffer_free(r->selection_mask);
  if (!alloc_byte_plane(r->selection_mask, r->width, r->height, 0)) return false;
  r->has_selection = -1;
  r->selection_x = r->selection_y = 0;
  r->selection_width = r->width;
  r->selection_height = r->height;
  return true;
}

void selection_fill_image_rect(int32_t image, uint8_t value) {
  if (timagerecord* r = selected_image(image)) change_image_part(*r, [value](uint8_t) { return value; });
}

void selection_drop(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r) return;
  if (r->selection_mask) vbuffer_free(r->selection_mask);
  r->has_selection = 0;
}

void selection_changed(int32_t image) {
  set_layers_changed();
  call_hook(drop_selectionoutline_hook);
  if (const timagerecord* r = image_record(image); r && r->window) redraw_window(r->window);
}

void selectall(int32_t image) {
  if (!image_record(image) || !begin_change(image, "select all")) return;
  // The step was recorded before the plane existed, so it is removed again when the plane cannot
  // be made.
  if (!selection_ensure(image)) {
    undo_free_step(image, undo_history[image].step_count);
    return;
  }
  // An existing box keeps its size and place here; only its part over the image becomes 255.
  selection_fill_image_rect(image, 255);
  selection_changed(image);
}

void deselect(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r || !begin_change(image, "deselect")) return;
  selection_drop(image);
  r->selection_x = r->selection_y = 0;
  selection_changed(image);
}

void invertselection(int32_t image) {
  timagerecord* r = selected_image(image);
  if (!r || !begin_change(image, "invert selection")) return;
  // Limited to the image, so bytes of the box beyond its edges are not turned into selected ones.
  change_image_part(*r, [](uint8_t b) { return uint8_t(255 - b); });
  selection_changed(image);
}

void selection_flip_horiz(int32_t image) { flip_selection(image, true); }
void selection_flip_vert(int32_t image) { flip_selection(image, false); }

// Mode 1 centres both ways, 2 only horizontally, 3 only vertically; 4 aligns left, 5 right, 6 top
// and 7 bottom. Only the box's offset changes, never a mask byte.
void selection_align(int32_t mode) {
  const int32_t image = current_image;
  timagerecord* r = selected_image(image);
  if (!r || mode < 1 || mode > 7 || !begin_change(image, "selection align")) return;
  int32_t x1, y1, x2, y2;
  selection_box(image, x1, y1, x2, y2);
  // With no selected pixel to measure, the whole image stands in as the box.
  if (x1 > x2 || y1 > y2) x1 = 0, y1 = 0, x2 = r->width - 1, y2 = r->height - 1;
  const int32_t w = x2 - x1 + 1, h = y2 - y1 + 1;
  int32_t x = x1, y = y1;
  if (mode <= 2) x = r->width / 2 - w / 2;
  if (mode == 1 || mode == 3) y = r->height / 2 - h / 2;
  if (mode == 4) x = 0;
  if (mode == 5) x = r->width - w;
  if (mode == 6) y = 0;
  if (mode == 7) y = r->height - h;
  // Shifted by the difference, because the measured box need not begin where the mask plane does.
  // In an image 200 wide, a box from 30 to 69 is 40 wide; mode 5 gives x = 160, so selection_x
  // grows by 130.
  r->selection_x += x - x1;
  r->selection_y += y - y1;
  call_hook(drop_selectionoutline_hook);
  if (r->window) redraw_window(r->window);
}

// Stores just the distance and makes no copy for reselect, since the mask bytes do not change.
void selection_move(int32_t image, int32_t dx, int32_t dy) {
  timagerecord* r = selected_image(image);
  if (!r || !undo_add(image, 0, undo_kind_selection_moved, tr("Selection"))) return;
  // The step keeps the distance; undoing subtracts it.
  timagerecord* kept = undo_newest_step(image)->snapshot;
  kept->selection_x = dx;
  kept->selection_y = dy;
  r->selection_x += dx;
  r->selection_y += dy;
  r->modified = -1;
  stamp_image_change(*r);
  selection_changed(image);
}

// Grows the plane until it covers the box and the image together, leaving the selected pixels
// where they are. The added area is 0, so not selected.
void selection_extend_to_image(int32_t image) {
  timagerecord* r = selected_image(image);
  if (!r) return;
  const int32_t nx1 = std::min(r->selection_x, 0), ny1 = std::min(r->selection_y, 0);
  const int32_t nx2 = std::max(r->selection_x + r->selection_width - 1, r->width - 1);
  const int32_t ny2 = std::max(r->selection_y + r->selection_height - 1, r->height - 1);
  const int32_t w = nx2 - nx1 + 1, h = ny2 - ny1 + 1;
  // The union contains the old box, so equal sides mean that the box already covers the image.
  if (w == r->selection_width && h == r->selection_height) return;
  tvbufferhandle wider = 0;
  // Without memory the old selection simply stays.
  if (!alloc_byte_plane(wider, w, h, 0)) return;
  std::vector<uint8_t> row(static_cast<size_t>(r->selection_width));
  // Where the old box begins inside the wider plane. A box at x = 20, 50 wide, in an image 100
  // wide gives nx1 = 0 and w = 100, so its rows go to columns 20 to 69.
  const int32_t ox = r->selection_x - nx1, oy = r->selection_y - ny1;
  for (int32_t y = 0; y < r->selection_height; ++y) {
    vbuffer_read_row(0, y, r->selection_width - 1, r->selection_mask, row.data());
    vbuffer_write_row(ox, y + oy, ox + r->selection_width - 1, wider, row.data());
  }
  // The old plane is freed only after its rows were copied, and the offset and size change
  // together with the handle, as they describe the same plane.
  vbuffer_free(r->selection_mask);
  r->selection_mask = wider;
  r->selection_x = nx1;
  r->selection_y = ny1;
  r->selection_width = w;
  r->selection_height = h;
}
