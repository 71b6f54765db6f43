// Saved feedback shapes: the dashed line, the rubber rectangle and the drag area.
#include "gui/draw/rubber_shapes.h"

#include <utility>

#include "gui/draw/lines.h"
#include "gui/draw/lines_internal.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"
#include "os/memory.h"

// Swaps pixels between the drawing target and three global records, one per kind of feedback
// shape. A new rectangle or drag area first puts back the pixels of its predecessor, then frees
// them, cuts the new corners to the clip rectangle and reads what lies there. That order matters:
// reading first would save the old feedback as if it were background. The line works differently,
// since saving a new one merely drops the old pixels, so its caller must restore before moving on.
// A non-nil pixel pointer is what marks a record as holding something.
tsavedline saved_line = {};
trubberrect rubber_rect = {};
tdragarea drag_area = {};

namespace {

void sort_corners(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
}

// Needs sorted corners. Both rectangles include their corners, so sharing a single column or row
// counts as inside.
bool wholly_outside_clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return x1 > clip_x2 || x2 < clip_x1 || y1 > clip_y2 || y2 < clip_y1;
}

// Cuts the sorted corners to the clip rectangle; false when nothing is left (the corner test above
// lets a rectangle through the empty clip rectangle, whose corners are crossed).
bool cut_to_clip(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  if (wholly_outside_clip(x1, y1, x2, y2)) return false;
  if (x1 < clip_x1) x1 = clip_x1;
  if (y1 < clip_y1) y1 = clip_y1;
  if (x2 > clip_x2) x2 = clip_x2;
  if (y2 > clip_y2) y2 = clip_y2;
  // With an empty clip of columns 10 .. 5, a box of columns 0 .. 20 passes the test above, is cut
  // to 10 .. 5 and is rejected here.
  return x1 <= x2 && y1 <= y2;
}

// A picture read from the drawing target goes back unclipped, as read; only when the target has
// since become smaller than the place it came from is it cut, so that no write leaves the target.
void put_back(int32_t x, int32_t y, const timagebuffer* image) {
  // The last column is x + width - 1: a picture 5 wide at column 10 ends at 14. A picture that
  // fits ignores the current clip rectangle.
  if (x >= 0 && y >= 0 && x + image->width - 1 <= screen_max_x && y + image->height - 1 <= screen_max_y)
    put_image(x, y, image);
  else
    put_image_clipped(x, y, image);
}

// The caller owns the buffer and must free it. Both corners are included, hence the + 1: an edge
// from column 10 to 14 in one row gives a 5 by 1 picture.
timagebuffer* read_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  timagebuffer* image = new_image_buffer(x2 - x1 + 1, y2 - y1 + 1);
  get_image(x1, y1, x2, y2, image);
  return image;
}

void put_back_edges(const trubberrect& r) {
  put_back(r.x1, r.y1, r.top);
  put_back(r.x1, r.y2, r.bottom);
  put_back(r.x1, r.y1, r.left);
  put_back(r.x2, r.y1, r.right);
}

void free_edges(trubberrect& r) {
  free_image_buffer(r.top);
  free_image_buffer(r.bottom);
  free_image_buffer(r.left);
  free_image_buffer(r.right);
}

void show_edges(const trubberrect& r) {
  update_rect(r.x1, r.y1, r.x2, r.y1);
  update_rect(r.x1, r.y2, r.x2, r.y2);
  update_rect(r.x1, r.y1, r.x1, r.y2);
  update_rect(r.x2, r.y1, r.x2, r.y2);
}

}  // namespace

void save_line_pixels(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  mem_free(saved_line.pixels);
  const int32_t size = screen_bytes_per_pixel;
  // Five points at 4 bytes each take 20 bytes. The pointer is reset here and filled by the
  // allocation that follows.
  saved_line = {x1, y1, x2, y2, line_point_count(x1, y1, x2, y2) * size, nullptr};
  mem_alloc(saved_line.pixels, saved_line.bytes);
  uint8_t* out = saved_line.pixels;
  walk_line(x1, y1, x2, y2, [&out, size](int64_t, int32_t x, int32_t y) {
    const uint32_t value = static_cast<uint32_t>(get_pixel(x, y));
    // Stores the low byte first, so at 2 bytes per pixel 0x1234 becomes 34, 12. The restore must
    // rebuild values in this same order.
    for (int32_t i = 0; i < size; ++i) *out++ = static_cast<uint8_t>(value >> (8 * i));
  });
}

void restore_line_pixels() {
  if (!saved_line.pixels) return;
  const int32_t size = screen_bytes_per_pixel;
  const uint8_t* in = saved_line.pixels;
  const uint8_t* end = saved_line.pixels + saved_line.bytes;
  // No positions are stored with the pixels; they match up only because this walk uses the same
  // end points, in the same direction, as the one that saved them.
  walk_line(saved_line.x1, saved_line.y1, saved_line.x2, saved_line.y2,
            [&in, end, size](int64_t, int32_t x, int32_t y) {
              // Never past the block, even should the depth have grown since the pixels were read.
              if (end - in < size) return;
              uint32_t value = 0;
              for (int32_t i = 0; i < size; ++i) value |= static_cast<uint32_t>(*in++) << (8 * i);
              put_pixel_clipped(x, y, static_cast<int32_t>(value));
            });
  mem_free(saved_line.pixels);
  saved_line.bytes = 0;
  update_rect_in_clip(saved_line.x1, saved_line.y1, saved_line.x2, saved_line.y2);
}

void rubber_rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  sort_corners(x1, y1, x2, y2);
  // Keeps the old corners for the screen update further down. Once the edges are freed, the
  // picture pointers in this copy must not be used.
  const trubberrect old = rubber_rect;
  const bool old_put_back = old.top && old.bottom && old.left && old.right;
  if (old_put_back) put_back_edges(old);
  free_edges(rubber_rect);

  if (!cut_to_clip(x1, y1, x2, y2)) {
    if (old_put_back) show_edges(old);
    return;
  }
  // All four edges are read before any dash is drawn, because they share corner pixels and a later
  // read would otherwise pick up dashes.
  rubber_rect.top = read_area(x1, y1, x2, y1);
  rubber_rect.bottom = read_area(x1, y2, x2, y2);
  rubber_rect.left = read_area(x1, y1, x1, y2);
  rubber_rect.right = read_area(x2, y1, x2, y2);

  dashed_hline(x1, y1, x2);
  dashed_hline(x1, y2, x2);
  dashed_vline(x1, y1, y2);
  dashed_vline(x2, y1, y2);
  // Updating the old place after the new dashes are drawn means that pixels common to both
  // rectangles are shown in their final state.
  if (old_put_back) show_edges(old);
  rubber_rect.x1 = x1;
  rubber_rect.y1 = y1;
  rubber_rect.x2 = x2;
  rubber_rect.y2 = y2;
}

void hide_rubber_rectangle() {
  trubberrect& r = rubber_rect;
  if (wholly_outside_clip(r.x1, r.y1, r.x2, r.y2)) return;
  if (!r.top || !r.bottom || !r.left || !r.right) return;
  put_back_edges(r);
  show_edges(r);
  free_edges(r);
}

void save_drag_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  sort_corners(x1, y1, x2, y2);
  const tdragarea old = drag_area;
  const bool old_put_back = old.area != nullptr;
  if (old_put_back) {
    put_image_clipped(old.x1, old.y1, old.area);
    free_image_buffer(drag_area.area);
  }
  if (!cut_to_clip(x1, y1, x2, y2)) {
    if (old_put_back) update_rect(old.x1, old.y1, old.x2, old.y2);
    return;
  }
  // Reads after the old area is back, so where the two overlap the background is saved and not the
  // dragged shape. The caller may draw only after this returns.
  drag_area.area = read_area(x1, y1, x2, y2);
  if (old_put_back) update_rect(old.x1, old.y1, old.x2, old.y2);
  drag_area.x1 = x1;
  drag_area.y1 = y1;
  drag_area.x2 = x2;
  drag_area.y2 = y2;
}

void restore_drag_area() {
  if (!drag_area.area) return;
  put_image_clipped(drag_area.x1, drag_area.y1, drag_area.area);
  free_image_buffer(drag_area.area);
  update_rect(drag_area.x1, drag_area.y1, drag_area.x2, drag_area.y2);
}

void show_rubber_box(const tpixelrect& clip, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The named object keeps the clip in force until the function returns; an unnamed temporary
  // would end before the next statement.
  const tclipstep in(clip);
  rubber_rectangle(x1, y1, x2, y2);
}

void hide_rubber_box(const tpixelrect& clip) {
  const tclipstep in(clip);
  hide_rubber_rectangle();
}
