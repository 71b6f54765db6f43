// Free rotation (see rotate_angle.h). The new block is made in squares of 64 x 64 pixels: the
// source pixels a square needs are read into memory once by rows, so each source pixel is read
// about twice whatever the angle, never four times per destination pixel.
#include "commands/rotate_angle.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/ui/message.h"
#include "commands/geometry_common.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/lines.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/hover.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/windows/idle_tasks.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/bounds.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "layers/stack/layer_stack.h"
#include "layers/stack/merge.h"
#include "os/checked.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "render/canvas/view_coords.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

// Turns the current layer's content by an angle chosen in a small tool window. The loop in
// image_rotate repeats rotate_step until the user applies or cancels, while a dashed outline drawn
// straight on the screen previews the angle. On apply, rotate_layer maps each pixel of a new block
// back into the old layer, blends four neighbours and swaps the finished planes in. The dialog's
// field, the outline and the final turn share rotate_angle, and the outline must be hidden before
// anything beneath it is redrawn.
float rotate_angle = 0;
int32_t rotate_window = 0;

namespace {

constexpr int32_t square = 64;
// These numbers follow the order in which build_dialog adds its buttons, so the two must change
// together.
constexpr int32_t object_ok = 1, object_cancel = 2, object_less = 3, object_more = 4;
constexpr float pi_single = 3.14159265358979f;

float radians_of(float degrees) { return pi_single * degrees / 180.0f; }

// ---- The outline ----

struct toutline {
  int32_t corners[4][2];  // the screen box's corners, clockwise from the top left
  int32_t ox, oy;         // their centre
  // Same order as corners, turned by rotate_angle; points may lie off the screen.
  int32_t turned[4][2];
  int32_t x1, y1, x2, y2;  // the saved block
  // The screen pixels under the outline, owned here from rotate_box_show to rotate_box_hide. Null
  // means that no outline is on the screen.
  SDL_Surface* saved = nullptr;
};
toutline outline;

void rotate_box_bounds(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  x1 = x2 = outline.turned[0][0];
  y1 = y2 = outline.turned[0][1];
  for (const auto& c : outline.turned) {
    x1 = std::min(x1, c[0]), x2 = std::max(x2, c[0]);
    y1 = std::min(y1, c[1]), y2 = std::max(y2, c[1]);
  }
}

// Turns the original corners afresh each time, so rounding doesn't build up from one angle to the
// next. Screen y grows downwards, so a positive angle turns clockwise: at 90 degrees the offset
// (10, 0) becomes (0, 10). Call it only while no block is saved, because it overwrites the saved
// pointer.
void rotate_box_show() {
  const float a = radians_of(rotate_angle), ca = std::cos(a), sa = std::sin(a);
  for (int32_t k = 0; k < 4; ++k) {
    const float dx = static_cast<float>(outline.corners[k][0] - outline.ox);
    const float dy = static_cast<float>(outline.corners[k][1] - outline.oy);
    outline.turned[k][0] = round_int(static_cast<float>(outline.ox) + ca * dx - sa * dy);
    outline.turned[k][1] = round_int(static_cast<float>(outline.oy) + sa * dx + ca * dy);
  }
  int32_t x1, y1, x2, y2;
  rotate_box_bounds(x1, y1, x2, y2);
  // Only the visible part can be saved. An outline wholly off the screen returns with nothing
  // saved, and hiding it then does nothing.
  x1 = std::max(x1, 0), y1 = std::max(y1, 0);
  x2 = std::min(x2, screen_width - 1), y2 = std::min(y2, screen_height - 1);
  if (x1 > x2 || y1 > y2) return;
  outline.x1 = x1, outline.y1 = y1, outline.x2 = x2, outline.y2 = y2;
  outline.saved = create_surface(x2 - x1 + 1, y2 - y1 + 1);
  // The grab comes before the lines, or hiding would put the dashes back.
  grab_surface(x1, y1, x2, y2, outline.saved);
  for (int32_t k = 0; k < 4; ++k) {
    const auto& a0 = outline.turned[k];
    const auto& a1 = outline.turned[(k + 1) % 4];
    draw_dashed_line(a0[0], a0[1], a1[0], a1[1]);
  }
}

void rotate_box_hide() {
  if (!outline.saved) return;
  put_surface(outline.x1, outline.y1, outline.saved);
  free_surface(outline.saved);
  // Clearing the pointer lets image_rotate hide the outline after the loop even when the last step
  // already did.
  outline.saved = nullptr;
  update_rect(outline.x1, outline.y1, outline.x2, outline.y2);
}

// ---- The dialog ----

void build_dialog(const timagerecord& r) {
  const twinrecord& iw = window_table[r.window];
  int32_t x1 = iw.x1 - 10, y1 = iw.y1 - 25, x2 = x1 + 265, y2 = y1 + 50;
  keep_on_desktop(x1, y1, x2, y2);
  rotate_window = create_window(x1, y1, x2, y2, tr("Rotate"), wf_tool);
  if (!rotate_window) return;
  begin_objects();
  add_plain_button(170, 5, 210, 22, tr("OK"), 1);
  add_plain_button(213, 5, 253, 22, tr("Cancel"), 0);
  add_plain_button(122, 5, 139, 22, "<", 0);
  add_plain_button(142, 5, 159, 22, ">", 0);
  add_label(40, 9, tr("Angle:"), text_color, 8);
  // The field edits rotate_angle directly, within the same limits that rotate_step enforces.
  add_float_spin(45, 5, 105, 22, &rotate_angle, -359, 359, 2, 0);
  end_objects(rotate_window);
  show_window(rotate_window);
}

enum class tending { going, apply, cancel };

// One pass of the loop; what it ends with.
tending rotate_step() {
  processmessages();
  run_idle_tasks();
  track_hover(-1);
  // Messages or idle tasks may have closed the dialog or asked to quit, so both are checked before
  // the window's record is used.
  if (quit_requested || !window_in_use(rotate_window)) return tending::cancel;
  // A tool window has no focused button, so the keys are read here: Return takes OK, the button
  // marked as the default one, and Esc Cancel, as in every dialog.
  while (key_pending()) {
    const int32_t key = read_key();
    if (key == SDLK_ESCAPE) return tending::cancel;
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) return tending::apply;
  }
  if (take_click(3)) {
    wait_seen_button_up(3);
    return tending::cancel;
  }
  if (!take_click(1)) return tending::going;
  const twinrecord& w = window_table[rotate_window];
  // A click outside the dialog has already been taken from the queue and is dropped, so the dialog
  // behaves as modal.
  if (!mouse_in_rect(w.x1, w.y1, w.x2, w.y2)) return tending::going;
  // Handling the click may redraw what lies under the outline; restoring the saved block
  // afterwards would bring old pixels back. The returns below leave the outline hidden.
  rotate_box_hide();
  click_window(rotate_window);
  // The Return or Esc that ended the angle's edit confirms or cancels at once.
  if (edit_return_key.symbol != 0) return tending::apply;
  if (edit_escape_key.symbol != 0) return tending::cancel;
  switch (activated_object) {
    case object_ok: return tending::apply;
    case object_cancel: return tending::cancel;
    case object_less:
      // Steps of 10 stop at the limit and don't wrap: -355 becomes -359.
      rotate_angle = std::max(rotate_angle - 10, -359.0f);
      redraw_window(rotate_window);
      break;
    case object_more:
      rotate_angle = std::min(rotate_angle + 10, 359.0f);
      redraw_window(rotate_window);
      break;
    default: break;
  }
  rotate_angle = std::clamp(rotate_angle, -359.0f, 359.0f);
  // Drawn last, so that the newly saved block includes the redrawn dialog.
  rotate_box_show();
  return tending::going;
}

// ---- The resampling ----

// The turned block's source: the layer's plane in image coordinates.
struct tturnsource {
  tvbufferhandle pixels, mask;
  int32_t x, y, width, height;
};

// The source rectangle (image coordinates) into region, rows of its width: pixels outside the
// layer read as colour 0 with transparency 255, mask bytes as 255.
void read_square(const tturnsource& s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::vector<uint8_t>& region,
                 std::vector<uint8_t>& mask_region) {
  const int64_t columns = int64_t{x2} - x1 + 1, rows = int64_t{y2} - y1 + 1;
  // The buffer is reused from square to square, so every pixel is reset before the layer's part is
  // read over it.
  region.assign(size_t(columns * rows * 4), 0);
  for (int64_t i = 3; i < int64_t(region.size()); i += 4) region[size_t(i)] = 255;
  if (s.mask) mask_region.assign(size_t(columns * rows), 255);
  const int32_t cx1 = std::max(x1, s.x), cx2 = std::min(x2, s.x + s.width - 1);
  if (cx1 > cx2) return;
  for (int32_t y = std::max(y1, s.y); y <= std::min(y2, s.y + s.height - 1); ++y) {
    // Both positions count pixels, in the region and in the layer's plane. With the layer at x =
    // 10 and a region over x 8 to 20 starting on the layer's first row, at is 2, from is 0 and 11
    // pixels are read.
    const int64_t at = (int64_t{y} - y1) * columns + (cx1 - x1), from = int64_t{y - s.y} * s.width + (cx1 - s.x);
    vbuffer_read(s.pixels, from * 4, region.data() + at * 4, int64_t{cx2 - cx1 + 1} * 4);
    if (s.mask) vbuffer_read(s.mask, from, mask_region.data() + at, cx2 - cx1 + 1);
  }
}

// One destination pixel from its four neighbours: colours of the neighbours that are not fully
// transparent weighted without renormalising (none: every channel 255), transparency from all four.
void turn_pixel(const uint8_t* n[4], const float w[4], bool signed_ab, uint8_t* out) {
  // If one neighbour of weight 0.2 has transparency 255 and the others are opaque with value 200,
  // the colour is 0.8 * 200 = 160 and the transparency 0.2 * 255 = 51.
  for (int32_t c = 0; c < 3; ++c) {
    float sum = -1;
    bool any = false;
    const bool is_signed = signed_ab && c > 0;
    for (int32_t k = 0; k < 4; ++k) {
      if (n[k][3] == 255) continue;
      // Lab's a and b are signed bytes: 246 stands for -10 and must be weighted as such, or values
      // around zero would blend to a wrong colour.
      const float v = is_signed ? static_cast<float>(static_cast<int8_t>(n[k][c])) : static_cast<float>(n[k][c]);
      sum = any ? sum + w[k] * v : w[k] * v;
      any = true;
    }
    if (!any) out[c] = 255;
    else if (is_signed) out[c] = static_cast<uint8_t>(round_even<int8_t>(sum));
    else out[c] = round_byte(sum);
  }
  float t = 0;
  for (int32_t k = 0; k < 4; ++k) t += w[k] * static_cast<float>(n[k][3]);
  out[3] = round_byte(t);
}

}  // namespace

// The resampling assumes three one-byte colours followed by a transparency byte.
bool rotate_accepts(int32_t image) {
  const timagerecord* r = image_record(image);
  return r && r->bytes_per_pixel == 4 && (r->color_model == color_model_rgb || r->color_model == color_model_lab);
}

// Returns true only once the new planes are in the layer; repainting is left to the caller. The
// layer is untouched until the swap, so after undo_add a failure or a cancel only removes the new
// undo step.
bool rotate_layer(int32_t image, int32_t layer, float degrees) {
  timagerecord* r = image_record(image);
  tlayerrecord* l = image_layer(image, layer);
  if (!r || !l || !l->pixels) return false;
  if (!rotate_accepts(image)) {
    message(tr("This tool cannot be used with this image color mode."));
    return false;
  }
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  layer_content_box(image, layer, x1, y1, x2, y2, false);
  // The centre is a whole pixel: a box from 10 to 19 has its centre at 15. The preview's centre
  // follows the same rule.
  const int32_t cx = x1 + (x2 - x1 + 1) / 2, cy = y1 + (y2 - y1 + 1) / 2;
  const float a = radians_of(degrees), ca = std::cos(a), sa = std::sin(a);
  int32_t min_x = INT32_MAX, min_y = INT32_MAX, max_x = INT32_MIN, max_y = INT32_MIN;
  const int32_t box[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  // The box's corners are turned forwards to find the new size. Content of 100 x 50 at (0, 0)
  // turned by 90 degrees spans x 26 to 75 and y -25 to 74; with the two extra pixels the block is
  // 52 x 102.
  for (const auto& p : box) {
    const float dx = static_cast<float>(p[0] - cx), dy = static_cast<float>(p[1] - cy);
    const int32_t tx = round_int(static_cast<float>(cx) + ca * dx - sa * dy);
    const int32_t ty = round_int(static_cast<float>(cy) + sa * dx + ca * dy);
    min_x = std::min(min_x, tx), max_x = std::max(max_x, tx);
    min_y = std::min(min_y, ty), max_y = std::max(max_y, ty);
  }
  // The extents are computed in 64 bits and checked before they are narrowed, so a huge box can't
  // wrap into an accepted size.
  const int64_t nw64 = int64_t{max_x} - min_x + 1 + 2, nh64 = int64_t{max_y} - min_y + 1 + 2;
  if (nw64 > max_image_side || nh64 > max_image_side) {
    message(tr("Image size must be from 1 to 16000 pixels."));
    return false;
  }
  const int32_t nw = int32_t(nw64), nh = int32_t(nh64), hw = nw / 2, hh = nh / 2;
  if (!undo_add(image, layer, undo_kind_layer_replaced, tr("rotate"))) return false;
  uint8_t transparent[16];
  const int32_t transparent_size = transparent_pattern(image, transparent);
  tnewplanes planes(1);
  if (!alloc_plane(planes.pixels[0], nw, nh, 4, transparent, transparent_size) ||
      (l->mask && !alloc_plane(planes.masks[0], nw, nh, 1))) {
    undo_free_step(image, undo_history[image].step_count);
    return false;
  }
  const tturnsource source{l->pixels, l->mask, l->x, l->y, l->width, l->height};
  // The opposite angle leads from the new block back to the source, so every destination pixel
  // gets a value and no holes appear.
  const float c = std::cos(-a), s = std::sin(-a);
  const bool signed_ab = r->color_model == color_model_lab;
  // Pixel (hw, hh) of the block corresponds exactly to the centre (cx, cy). At 90 degrees the
  // pixel to its right takes its colour from the one above the centre, which is a clockwise turn.
  auto source_at = [&](int32_t i, int32_t j, float& sx, float& sy) {
    const float di = static_cast<float>(i - hw), dj = static_cast<float>(j - hh);
    sx = c * di - s * dj + static_cast<float>(cx);
    sy = c * dj + s * di + static_cast<float>(cy);
  };
  tgeometryprogress progress;
  progress.show = window_in_use(r->window);
  geometry_progress_begin(progress, "Rotating layer", nh);
  // The band spans the block's full width and up to 64 rows: 256,000 bytes of pixels for a width
  // of 1000.
  std::vector<uint8_t> band(static_cast<size_t>(int64_t{nw} * square * 4)), mask_band(static_cast<size_t>(int64_t{nw} * square));
  std::vector<uint8_t> region, mask_region;
  for (int32_t by = 0; by < nh; by += square) {
    const int32_t rows = std::min(square, nh - by);
    for (int32_t bx = 0; bx < nw; bx += square) {
      const int32_t columns = std::min(square, nw - bx);
      float lo_x = 1e30f, lo_y = 1e30f, hi_x = -1e30f, hi_y = -1e30f;
      for (int32_t k = 0; k < 4; ++k) {
        float sx = 0, sy = 0;
        // Bit 0 of k picks the right edge and bit 1 the bottom edge. A rotation maps straight
        // lines to straight lines, so these four corners bound every source position of the
        // square.
        source_at(bx + (k & 1 ? columns - 1 : 0), by + (k & 2 ? rows - 1 : 0), sx, sy);
        lo_x = std::min(lo_x, sx), hi_x = std::max(hi_x, sx), lo_y = std::min(lo_y, sy), hi_y = std::max(hi_y, sy);
      }
      // One pixel on the far side is for the right or lower neighbour; the rest allows for
      // single-precision rounding. Positions from 3.7 to 10.2 need pixels 3 to 11, and 2 to 12 are
      // read.
      const int32_t rx1 = static_cast<int32_t>(std::floor(lo_x)) - 1, rx2 = static_cast<int32_t>(std::floor(hi_x)) + 2;
      const int32_t ry1 = static_cast<int32_t>(std::floor(lo_y)) - 1, ry2 = static_cast<int32_t>(std::floor(hi_y)) + 2;
      read_square(source, rx1, ry1, rx2, ry2, region, mask_region);
      const int64_t region_columns = int64_t{rx2} - rx1 + 1;
      // Clamping keeps the index inside the region even if a rounded position falls just beyond
      // its bounds.
      auto at = [&](int32_t x, int32_t y) {
        return (int64_t{std::clamp(y, ry1, ry2) - ry1}) * region_columns + (std::clamp(x, rx1, rx2) - rx1);
      };
      for (int32_t j = by; j < by + rows; ++j)
        for (int32_t i = bx; i < bx + columns; ++i) {
          float sx = 0, sy = 0;
          source_at(i, j, sx, sy);
          // The pixel to the left and above the position: floor, so that positions left of or
          // above the image's origin take their own neighbours too.
          const float fx0 = std::floor(sx), fy0 = std::floor(sy);
          const int32_t x0 = static_cast<int32_t>(fx0), y0 = static_cast<int32_t>(fy0);
          const float fx = sx - fx0, fy = sy - fy0;
          // The weights add up to 1 and must stay in the order of the neighbours below: upper
          // left, lower left, upper right, lower right. Fractions fx = 0.25 and fy = 0.5 give
          // 0.375, 0.375, 0.125 and 0.125.
          const float w[4] = {(1 - fx) * (1 - fy), (1 - fx) * fy, fx * (1 - fy), fx * fy};
          const uint8_t* n[4] = {region.data() + at(x0, y0) * 4, region.data() + at(x0, y0 + 1) * 4,
                                 region.data() + at(x0 + 1, y0) * 4, region.data() + at(x0 + 1, y0 + 1) * 4};
          turn_pixel(n, w, signed_ab, band.data() + (int64_t{j - by} * nw + i) * 4);
          // The mask takes its upper left neighbour's byte unblended.
          if (source.mask) mask_band[size_t(int64_t{j - by} * nw + i)] = mask_region[size_t(at(x0, y0))];
        }
    }
    // The store's writes run along one row: the band goes out row by row.
    for (int32_t k = 0; k < rows; ++k) {
      const int64_t y = int64_t{by} + k;
      vbuffer_write(band.data() + int64_t{k} * nw * 4, int64_t{nw} * 4, planes.pixels[0], y * nw * 4);
      if (source.mask) vbuffer_write(mask_band.data() + int64_t{k} * nw, nw, planes.masks[0], y * nw);
    }
    bool stop = false;
    // Progress is reported once the whole band is written, so a cancel takes effect between bands.
    for (int32_t k = 0; k < rows && !stop; ++k) stop = geometry_progress_row(progress);
    if (stop) {
      geometry_progress_end(progress);
      undo_free_step(image, undo_history[image].step_count);
      return false;
    }
  }
  geometry_progress_end(progress);
  swap_planes(image, layer, planes.pixels[0], planes.masks[0]);
  // The record is looked up again after the swap before its size and position are set.
  l = image_layer(image, layer);
  l->width = nw;
  l->height = nh;
  // Puts the block's pixel (hw, hh) back on the centre, matching source_at. In the 52 x 102
  // example the layer moves to (50 - 26, 25 - 51) = (24, -26).
  l->x = cx - hw;
  l->y = cy - hh;
  return true;
}

// Needs a current layer with pixels in an image with an open window, and does nothing while the
// dialog is already open.
void image_rotate() {
  const int32_t image = current_image;
  timagerecord* r = image_record(image);
  const tlayerrecord* l = r ? image_layer(image, r->current_layer) : nullptr;
  if (!r || !l || !l->pixels || !window_in_use(r->window) || window_in_use(rotate_window)) return;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  layer_content_box(image, r->current_layer, x1, y1, x2, y2, false);
  int32_t sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0;
  image_to_screen(image, x1, y1, sx1, sy1);
  image_to_screen(image, x2, y2, sx2, sy2);
  // The two converted points give an upright screen box, stored clockwise so that neighbouring
  // entries share an edge of the outline.
  outline.corners[0][0] = sx1, outline.corners[0][1] = sy1;
  outline.corners[1][0] = sx2, outline.corners[1][1] = sy1;
  outline.corners[2][0] = sx2, outline.corners[2][1] = sy2;
  outline.corners[3][0] = sx1, outline.corners[3][1] = sy2;
  outline.ox = sx1 + (sx2 - sx1 + 1) / 2;
  outline.oy = sy1 + (sy2 - sy1 + 1) / 2;
  rotate_angle = 0;
  build_dialog(*r);
  if (!rotate_window) return;
  rotate_box_show();
  // Clicks made before the dialog appeared must not press its buttons.
  forget_unseen_clicks();
  tending end = tending::going;
  while (end == tending::going) end = rotate_step();
  rotate_box_hide();
  // The image may have gone while the loop ran messages, so it is looked up again and the earlier
  // record pointer isn't used.
  if (end == tending::apply && image_record(image) && rotate_layer(image, image_table[image].current_layer, rotate_angle)) {
    layer_changed(image, false);
    layer_optimize(image, image_table[image].current_layer);
    invalidate_image(image);
    waitwhilerender(image);
  }
  close_window(rotate_window);
}

void transform_rotate(int32_t image) {
  if (!image_record(image)) return;
  // The callback ignores its argument because the dialog works on current_image.
  lift_and_transform(image, [](int32_t) { image_rotate(); });
}
