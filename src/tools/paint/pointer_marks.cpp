// The brush outline, the ruler marks and the clone-source cross-hair (see pointer_marks.h).
#include "tools/paint/pointer_marks.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "app/config/settings_app.h"
#include "app/config/settings_render.h"
#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "app/resources/brushes.h"
#include "gui/draw/builtin_picture.h"
#include "gui/draw/lines.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/surface/visible_rects.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/bytes.h"
#include "render/canvas/image_window.h"
#include "render/canvas/view_coords.h"
#include "tools/paint/paint_state.h"

// Colour code 0 (the darkest grey) on the key code 0x33 (the corners left out).
const uint8_t left_ruler_mark[12 + 15] = {'G', 'B', 'P', 3, 0, 5, 0, builtin_picture_kind, 0x33, 0, 0, 0,
                                          0x00, 0x33, 0x33,  //
                                          0x00, 0x00, 0x33,  //
                                          0x00, 0x00, 0x00,  //
                                          0x00, 0x00, 0x33,  //
                                          0x00, 0x33, 0x33};
const uint8_t top_ruler_mark[12 + 15] = {'G', 'B', 'P', 5, 0, 3, 0, builtin_picture_kind, 0x33, 0, 0, 0,
                                         0x00, 0x00, 0x00, 0x00, 0x00,  //
                                         0x33, 0x00, 0x00, 0x00, 0x33,  //
                                         0x33, 0x33, 0x00, 0x33, 0x33};

namespace {

// A piece of the screen kept to be put back: the picture and its top-left corner.
struct tsavedblock {
  // Nil while nothing is kept; the callers test this before they use the block.
  timagebuffer* picture = nullptr;
  int32_t x = 0, y = 0;
  // The corners are inclusive and come from the picture's size, so a picture must be there: a
  // block 10 wide at x = 5 ends at 14.
  tpixelrect rect() const {
    return {x, y, x + image_buffer_width(picture) - 1, y + image_buffer_height(picture) - 1};
  }
};

tpixelrect screen_rect() { return {0, 0, screen_max_x, screen_max_y}; }

// Edges are inclusive, so rectangles that share just one row or column still meet.
bool meets(const tpixelrect& a, const tpixelrect& b) {
  return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// For rectangles that do not meet, the result has x1 > x2 or y1 > y2. Callers either ask meets
// first or test for that afterwards.
tpixelrect cut(const tpixelrect& a, const tpixelrect& b) {
  return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

void show_on_screen(const tpixelrect& r) {
  if (!meets(r, screen_rect())) return;
  const tpixelrect c = cut(r, screen_rect());
  update_rect(c.x1, c.y1, c.x2, c.y2);
}

// Saves the screen under the rectangle cut to the screen; false when none of it lies on it.
bool save_block(tsavedblock& block, const tpixelrect& r) {
  if (!meets(r, screen_rect())) return false;
  const tpixelrect c = cut(r, screen_rect());
  block.picture = new_image_buffer(c.x2 - c.x1 + 1, c.y2 - c.y1 + 1);
  if (!block.picture) return false;
  // The corner of the cut rectangle is kept, not that of r: for a mark hanging off the left edge
  // the saved pixels begin at screen x = 0 and must go back there.
  block.x = c.x1;
  block.y = c.y1;
  get_image(c.x1, c.y1, c.x2, c.y2, block.picture);
  return true;
}

// Puts the block back (cut to the clip) and frees it.
void restore_block(tsavedblock& block) {
  if (!block.picture) return;
  put_image_clipped(block.x, block.y, block.picture);
  free_image_buffer(block.picture);
}

// Frees the block without drawing it, for when the screen there no longer belongs to what was
// saved.
void drop_block(tsavedblock& block) {
  if (block.picture) free_image_buffer(block.picture);
}

// Nil when the image is not in use or has no window in use, so callers need just this one test
// before they draw.
const twinrecord* image_window_of(int32_t image) {
  const timagerecord* r = image_record(image);
  return r && window_in_use(r->window) ? &window_table[r->window] : nullptr;
}

// ---- Brush outline ----

tsavedblock outline_block;
// Where the outline in the block was drawn, and its size.
int32_t outline_left = 0, outline_top = 0, outline_width = 0, outline_height = 0;

// Tests a range of tool numbers, so a tool numbered between the airbrush and the spray counts as a
// painting tool.
bool painting_tool(int32_t tool) {
  return tool == tool_stamp || (tool >= tool_airbrush && tool <= tool_spray);
}

// Draws from brush_cursor, which holds the width and height in 8 bytes and then four bytes per
// pixel: red, green, blue, transparency. It draws inside the current clip, so the caller pushes
// the picture's clip first, and it must have checked that the data is long enough for the size.
void draw_outline(int32_t left, int32_t top, int32_t width, int32_t height) {
  const uint8_t* pixels = brush_cursor.data() + 8;
  const int32_t y1 = std::max(top, clip_y1), y2 = std::min(top + height - 1, clip_y2);
  const int32_t x1 = std::max(left, clip_x1), x2 = std::min(left + width - 1, clip_x2);
  for (int32_t y = y1; y <= y2; ++y) {
    for (int32_t x = x1; x <= x2; ++x) {
      // The index counts from the unclipped corner, so an outline cut at the left or top still
      // shows its right part: with left = -3, screen column 0 reads outline column 3.
      const uint8_t* p = pixels + (int64_t{y - top} * width + (x - left)) * 4;
      const int32_t t = p[3];
      if (t == 255) continue;
      if (t == 0) {
        put_pixel(x, y, pack_color(p[0], p[1], p[2]));
        continue;
      }
      // A partly transparent outline pixel mixes with what is on the screen now, so drawing it
      // twice over the same spot would make it stronger; the canvas pixels have to be back before
      // it is drawn again.
      int32_t r = 0, g = 0, b = 0;
      unpack_color(get_pixel(x, y), r, g, b);
      put_pixel(x, y, pack_color(static_cast<uint8_t>(r + alpha_entry(t, p[0] - r)),
                                 static_cast<uint8_t>(g + alpha_entry(t, p[1] - g)),
                                 static_cast<uint8_t>(b + alpha_entry(t, p[2] - b))));
    }
  }
}

// ---- Ruler marks ----

struct trulermarks {
  int32_t image = 0;
  // The window's place when the marks were saved; draw_rulermarks compares it with the present one
  // to tell whether the blocks still fit the screen.
  tpixelrect window_rect{0, 0, -1, -1};
  tsavedblock left, top;
} marks;

void draw_mark(const uint8_t* stored, size_t size, int32_t x, int32_t y, tsavedblock& block) {
  timagebuffer* picture = nullptr;
  if (load_builtin_picture(stored, size, picture) != builtin_picture_kind || !picture) return;
  const tpixelrect r{x, y, x + image_buffer_width(picture) - 1, y + image_buffer_height(picture) - 1};
  // The mark is drawn only once the pixels under it are kept, so no mark appears that could not be
  // taken away again.
  if (save_block(block, r)) {
    put_image_keyed_clipped(x, y, picture, picture_key_color);
    show_on_screen(r);
  }
  free_image_buffer(picture);
}

// ---- Clone cross-hair ----

struct tcrosshair {
  bool drawn = false;
  int32_t x = 0, y = 0;
} crosshair;

// Inverts the 11-pixel runs through (x, y) across and down, and shows their square.
void invert_crosshair(int32_t x, int32_t y) {
  // Both runs cross the centre pixel, which is inverted twice and so keeps its look.
  invert_hspan(x - 5, x + 5, y);
  invert_vspan(x, y - 5, y + 5);
  show_on_screen({x - 5, y - 5, x + 5, y + 5});
}

}  // namespace

// Takes the old outline away, saves the screen under the new place and draws there, all within the
// picture's clip. The touched areas are passed to show_on_screen only at the end, after both steps
// are done.
void brushcursor_show(int32_t x, int32_t y) {
  const timagerecord* r = image_record(current_image);
  const twinrecord* w = image_window_of(current_image);
  if (!painting_tool(current_tool) || brush_count < 1 || !r || !w || (r->web_views == 1 && r->view_tab != 1) ||
      window_at(x, y) != r->window) {
    brushcursor_hide();
    return;
  }
  // The outline picture is rebuilt only when the brush, its size or the zoom differs from what it
  // was built for, or when there is none yet; a plain pointer move reuses it.
  if (active_brush >= 1 && active_brush <= brush_count &&
      (active_brush != brush_cursor_brush || r->zoom != brush_cursor_zoom ||
       brush_at(active_brush).size != brush_cursor_size || brush_cursor.empty()))
    build_brush_cursor();
  if (!on_picture(*w, x, y)) return;
  const int32_t width = brush_cursor.size() >= 8 ? static_cast<int32_t>(get_le32(brush_cursor.data())) : 0;
  const int32_t height = brush_cursor.size() >= 8 ? static_cast<int32_t>(get_le32(brush_cursor.data() + 4)) : 0;
  // Keeps draw_outline from reading past the data: a 10 x 6 outline needs 8 + 240 = 248 bytes.
  // When this fails the old outline is still taken away, but no new one is drawn.
  const bool drawable = width > 0 && height > 0 && brush_cursor.size() >= 8 + size_t(width) * size_t(height) * 4;
  // Centres the outline on the pointer: a width of 11 covers x - 5 to x + 5.
  const int32_t left = x - width / 2, top = y - height / 2;
  const tpixelrect fresh{left, top, left + width - 1, top + height - 1};
  const tpixelrect view = picture_screen_rect(*w);
  push_clip(view.x1, view.y1, view.x2, view.y2);
  const tpixelrect clip{clip_x1, clip_y1, clip_x2, clip_y2};
  const bool had = outline_block.picture != nullptr;
  // Read before restore_block frees the picture that the rectangle is measured from.
  const tpixelrect previous = had ? outline_block.rect() : tpixelrect{0, 0, -1, -1};
  // The old outline must go before the new block is saved; where the two overlap, the block would
  // otherwise keep outline pixels and put them back later as canvas.
  restore_block(outline_block);
  if (drawable && save_block(outline_block, fresh)) {
    draw_outline(left, top, width, height);
    // Remembered so that brushcursor_repainted can draw the same outline again without a pointer
    // position.
    outline_left = left, outline_top = top, outline_width = width, outline_height = height;
  }
  pop_clip();
  if (had) show_on_screen(previous);
  if (drawable && meets(fresh, clip)) show_on_screen(cut(fresh, clip));
}

void brushcursor_hide() {
  if (!outline_block.picture) return;
  const twinrecord* w = image_window_of(current_image);
  // Without a window there is no picture to clip to, so the kept pixels are freed and not drawn.
  if (brush_count < 1 || !w) {
    drop_block(outline_block);
    return;
  }
  const tpixelrect view = picture_screen_rect(*w);
  const tpixelrect area = outline_block.rect();
  push_clip(view.x1, view.y1, view.x2, view.y2);
  restore_block(outline_block);
  pop_clip();
  show_on_screen(area);
}

void brushcursor_repainted(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const twinrecord* w = image_window_of(current_image);
  // The outline lies over the current image's window, so the repainting of another window does not
  // concern it.
  if (!outline_block.picture || !w || &window_table[window] != w) return;
  const tpixelrect view = picture_screen_rect(*w);
  const tpixelrect block = outline_block.rect();
  const tpixelrect painted = cut(cut(block, {x1, y1, x2, y2}), view);
  if (painted.x1 > painted.x2 || painted.y1 > painted.y2) return;
  // Only what other windows leave visible of it was painted: where a window lies over the canvas the
  // screen still shows the outline over that window, and the kept pixels stay right there.
  reset_visible_rects(painted.x2 - painted.x1 + 1, painted.y2 - painted.y1 + 1);
  subtract_covering_parts(window, painted.x1, painted.y1, painted.x2, painted.y2);
  std::vector<std::pair<tpixelrect, timagebuffer*>> fresh;
  bool complete = true;
  for (int32_t i = 1; i <= visible_rect_count; ++i) {
    const tpixelrect& v = visible_rects[i];
    // The visible rectangles count from the corner of the painted area: with painted.x1 = 100, a
    // part from 0 to 19 lies at 100 to 119 on the screen.
    const tpixelrect part{painted.x1 + v.x1, painted.y1 + v.y1, painted.x1 + v.x2, painted.y1 + v.y2};
    timagebuffer* pixels = new_image_buffer(part.x2 - part.x1 + 1, part.y2 - part.y1 + 1);
    if (!pixels) {
      complete = false;
      break;
    }
    // The new canvas pixels are read before the old kept ones go back to the screen, which would
    // overwrite them.
    get_image(part.x1, part.y1, part.x2, part.y2, pixels);
    fresh.emplace_back(part, pixels);
  }
  // Reached also when the loop broke off for want of memory, so the list is emptied either way.
  clear_visible_rects();
  // The kept pixels go back around the new canvas, and the block takes the whole again; short of
  // memory it is dropped instead, the outline staying on the screen until the canvas repaints there.
  push_clip(view.x1, view.y1, view.x2, view.y2);
  if (complete) {
    put_image_clipped(outline_block.x, outline_block.y, outline_block.picture);
    for (const auto& [part, pixels] : fresh) put_image_clipped(part.x1, part.y1, pixels);
    // By now the screen holds the old pixels with the new canvas parts over them and no outline,
    // which is just what the block has to keep.
    get_image(block.x1, block.y1, block.x2, block.y2, outline_block.picture);
  } else {
    drop_block(outline_block);
  }
  for (auto& [part, pixels] : fresh) free_image_buffer(pixels);
  // The outline over it again, unless the brush changed size since (its next showing draws it then).
  const int32_t width = brush_cursor.size() >= 8 ? static_cast<int32_t>(get_le32(brush_cursor.data())) : 0;
  const int32_t height = brush_cursor.size() >= 8 ? static_cast<int32_t>(get_le32(brush_cursor.data() + 4)) : 0;
  if (complete && width == outline_width && height == outline_height &&
      brush_cursor.size() >= 8 + size_t(width) * size_t(height) * 4)
    draw_outline(outline_left, outline_top, width, height);
  pop_clip();
}

void draw_rulermarks(int32_t x, int32_t y) {
  if (!show_rulers) return;
  const timagerecord* r = image_record(current_image);
  const twinrecord* w = image_window_of(current_image);
  if (!r || !w) return;
  const tpixelrect window_now{w->x1, w->y1, w->x2, w->y2};
  // While the window has kept its place, the marks' blocks still fit the screen and can be put
  // back.
  if (marks.image == current_image && marks.window_rect == window_now) {
    for (tsavedblock* block : {&marks.left, &marks.top}) {
      if (!block->picture) continue;
      const tpixelrect area = block->rect();
      restore_block(*block);
      show_on_screen(area);
    }
  } else {
    // The blocks were saved under another window or before it moved: putting them back would paint
    // stale pixels.
    drop_block(marks.left);
    drop_block(marks.top);
  }
  // Tested after the old marks are dealt with, so a pointer that leaves the picture takes its
  // marks with it.
  if (!on_picture(*w, x, y)) return;
  marks.image = current_image;
  marks.window_rect = window_now;
  const tpixelrect area = canvas_area_rect(r->window);
  constexpr int32_t mark_offset = 12;
  // The left mark follows the pointer's y and the top one its x; the 2 centres their 5-pixel side,
  // which covers y - 2 to y + 2.
  draw_mark(left_ruler_mark, sizeof left_ruler_mark, area.x1 + mark_offset, y - 2, marks.left);
  draw_mark(top_ruler_mark, sizeof top_ruler_mark, x - 2, area.y1 + mark_offset, marks.top);
}

// Finds the source point in image coordinates, turns it into a screen point in the source image's
// window, and moves the cross there by inverting pixels, so no screen block has to be saved.
void clonesource_show(int32_t x, int32_t y) {
  const timagerecord* source = image_record(clone_source_image);
  const twinrecord* w = image_window_of(clone_source_image);
  if (!source || !w) return;
  int32_t sx = 0, sy = 0;
  // Until the offset is fixed the cross stays on the chosen point, wherever the pointer is.
  if (clone_state == 1) {
    sx = clone_source_x;
    sy = clone_source_y;
  } else if (clone_state == 2) {
    // The pointer is read through the current image's view, but the cross is placed through the
    // source image's, as the two may be different images.
    screen_to_image(current_image, x, y, sx, sy);
    // The offset is subtracted: painted point (100, 50) with offset (30, 10) marks source point
    // (70, 40).
    sx -= clone_offset_x;
    sy -= clone_offset_y;
  }
  const tpixelrect view = picture_screen_rect(*w);
  push_clip(view.x1, view.y1, view.x2, view.y2);
  int32_t px = 0, py = 0;
  image_to_screen(clone_source_image, sx, sy, px, py);
  // Moves the cross right and down by half the zoom, rounded down: 4 screen pixels at zoom 8.
  if (source->zoom > 0) {
    px += source->zoom / 2;
    py += source->zoom / 2;
  }
  invert_crosshair(px, py);
  // Inversions may come in either order. If the cross has not moved, the two cancel out and the
  // one already drawn stays.
  if (crosshair.drawn) invert_crosshair(crosshair.x, crosshair.y);
  pop_clip();
  // Kept as a screen point, because taking the cross away must invert exactly the same pixels.
  crosshair = {true, px, py};
}

void clonesource_hide() {
  if (!crosshair.drawn) return;
  // Cleared before the window is looked up, so a cross whose window has gone is simply forgotten
  // and the next showing does not try to invert it back.
  crosshair.drawn = false;
  const twinrecord* w = image_window_of(clone_source_image);
  if (!w) return;
  const tpixelrect view = picture_screen_rect(*w);
  push_clip(view.x1, view.y1, view.x2, view.y2);
  invert_crosshair(crosshair.x, crosshair.y);
  pop_clip();
}
