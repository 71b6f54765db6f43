// Quarter turns of layers and images (see rotate90.h). Each source row is read once and written
// down one column of the new plane, so the tiled memory touches one page per 128 rows.
#include "commands/rotate90.h"

#include <algorithm>
#include <vector>

#include "commands/geometry_common.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/records/record_lists.h"
#include "image/undo/undo_store.h"
#include "layers/stack/layer_stack.h"
#include "os/translation.h"

namespace {

using tcolumnwriter = bool (*)(const void*, int32_t, tvbufferhandle, int64_t);

// Maps a unit's size in bytes to the store's matching column writer, so one turning loop serves
// masks (unit 1) and pixels (unit is the image's bytes per pixel). A size outside 1, 2, 4, 8 and
// 16 gives null.
tcolumnwriter column_writer(int32_t unit) {
  switch (unit) {
    case 1: return vbuffer_write_column8;
    case 2: return vbuffer_write_column16;
    case 4: return vbuffer_write_column32;
    case 8: return vbuffer_write_column64;
    case 16: return vbuffer_write_column128;
    default: return nullptr;
  }
}

// Turns a plane of w x h units into the target (h x w units): to the right source row r becomes
// column h - 1 - r from the top; to the left it is reversed and becomes column r.
bool turn_plane(tvbufferhandle source, tvbufferhandle target, int32_t w, int32_t h, int32_t unit, bool right,
                tgeometryprogress& progress, bool count_rows) {
  const tcolumnwriter write = column_writer(unit);
  if (!write) return true;
  const int64_t row_bytes = int64_t{w} * unit;
  std::vector<uint8_t> row(static_cast<size_t>(row_bytes)), reversed(row.size());
  // For w = 3 and h = 2, a right turn puts row 0 in column 1 and row 1 in column 0, so the top
  // left unit ends at the top right. A left turn reverses row 0 into column 0, so the top right
  // unit ends at the top left.
  for (int32_t r = 0; r < h; ++r) {
    vbuffer_read(source, r * row_bytes, row.data(), row_bytes);
    const uint8_t* column = row.data();
    if (!right) {
      for (int32_t j = 0; j < w; ++j)
        std::copy_n(row.data() + int64_t{w - 1 - j} * unit, unit, reversed.data() + int64_t{j} * unit);
      column = reversed.data();
    }
    const int32_t x = right ? h - 1 - r : r;
    // The offset names the column's place in the target's first row; the count is w because the
    // target has w rows.
    write(column, w, target, int64_t{x} * unit);
    if (count_rows && geometry_progress_row(progress)) return false;
  }
  return true;
}

// Works in stages: the undo step, all the new planes, all the turning, then the swap. Layers keep
// their old planes and positions until the swap, so a failure or a cancel before it only has to
// drop the undo step.
void image_rotate(int32_t image, bool all, bool record_undo, bool right) {
  timagerecord* r = image_record(image);
  if (!r || r->layer_count < 1) return;
  const int32_t first = all ? 1 : r->current_layer, last = all ? r->layer_count : r->current_layer;
  const tlayerrecord* current = image_layer(image, r->current_layer);
  if (!current || (!all && !current->pixels)) return;
  const int32_t bpp = r->bytes_per_pixel;
  if (record_undo) {
    const int32_t kind = all ? (right ? undo_kind_all_rotated_right : undo_kind_all_rotated_left)
                             : (right ? undo_kind_layer_rotated_right : undo_kind_layer_rotated_left);
    if (!undo_add(image, all ? 1 : r->current_layer, kind, tr("rotate"))) return;
  }
  auto give_up = [&] {
    if (record_undo) undo_free_step(image, undo_history[image].step_count);
  };
  // A layer without pixels covers the image: only its mask (of the image's size) turns, and only
  // with the image.
  auto plane_size = [&](const tlayerrecord& l, int32_t& w, int32_t& h) {
    w = l.pixels ? l.width : r->width;
    h = l.pixels ? l.height : r->height;
  };
  tnewplanes planes(last - first + 1);
  int64_t total = 0;
  for (int32_t n = first; n <= last; ++n) {
    const tlayerrecord& l = r->layers[n - 1];
    int32_t w = 0, h = 0;
    plane_size(l, w, h);
    const size_t i = size_t(n - first);
    // Height and width change places here, since the target's rows are h units long.
    if ((l.pixels && !alloc_plane(planes.pixels[i], h, w, bpp)) || (l.mask && !alloc_plane(planes.masks[i], h, w, 1)))
      return give_up();
    total += h;
  }
  tgeometryprogress progress;
  progress.show = window_in_use(r->window);
  progress.cancellable = record_undo;
  geometry_progress_begin(progress, right ? "Rotating to right..." : "Rotating to left...", total);
  for (int32_t n = first; n <= last; ++n) {
    const tlayerrecord& l = r->layers[n - 1];
    int32_t w = 0, h = 0;
    plane_size(l, w, h);
    const size_t i = size_t(n - first);
    bool going = true;
    if (l.pixels) going = turn_plane(l.pixels, planes.pixels[i], w, h, bpp, right, progress, true);
    // A mask's rows count towards the progress only when the layer has no pixels; the total holds
    // each layer's height once.
    if (going && l.mask) going = turn_plane(l.mask, planes.masks[i], w, h, 1, right, progress, !l.pixels);
    if (!going) {
      geometry_progress_end(progress);
      return give_up();
    }
  }
  geometry_progress_end(progress);

  // The offsets below need the image's size from before the turn.
  const int32_t width = r->width, height = r->height;
  for (int32_t n = first; n <= last; ++n) {
    const size_t i = size_t(n - first);
    swap_planes(image, n, planes.pixels[i], planes.masks[i]);
    tlayerrecord& l = r->layers[n - 1];
    if (!l.pixels) continue;
    const int32_t w = l.width, h = l.height, x = l.x, y = l.y;
    // In a 100 x 50 image, a 20 x 10 layer at (5, 8) goes to (50 - 10 - 8, 5) = (32, 5) when
    // turned right and to (8, 100 - 20 - 5) = (8, 75) when turned left.
    if (all && right) {
      l.x = height - h - y;
      l.y = x;
    } else if (all) {
      l.x = y;
      l.y = width - w - x;
    } else {
      // Half the difference of the sides keeps the centre: 20 x 10 moves by (5, -5). Division
      // truncates towards zero, so an odd difference of 5 gives (2, -2), and turning back gives
      // (-2, 2), which restores the position exactly.
      l.x = x + (w - h) / 2;
      l.y = y + (h - w) / 2;
    }
    l.width = h;
    l.height = w;
  }
  if (all) {
    r->width = height;
    r->height = width;
    free_composites(image);
    refit_image_window(image);
  }
  geometry_changed(image, all);
}

}  // namespace

void image_rotate_right(int32_t image, bool all_layers, bool record_undo) {
  image_rotate(image, all_layers, record_undo, true);
}
void image_rotate_left(int32_t image, bool all_layers, bool record_undo) {
  image_rotate(image, all_layers, record_undo, false);
}

void transform_rotate_right(int32_t image) {
  // The turn is for the current layer alone and records its own undo step.
  lift_and_transform(image, [](int32_t i) { image_rotate_right(i, false, true); });
}
void transform_rotate_left(int32_t image) {
  lift_and_transform(image, [](int32_t i) { image_rotate_left(i, false, true); });
}
