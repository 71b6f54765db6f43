// Skin pieces over boxes: texture tiling, rows and columns of copies, and three-slice drawing.
#include "gui/draw/skin_piece.h"

#include <algorithm>

#include "gui/draw/skin_values.h"
#include "gui/surface/screen_clip.h"

namespace {

bool has_pixels(const timagebuffer* piece) { return piece && piece->width > 0 && piece->height > 0; }

void put_piece(int32_t x, int32_t y, const timagebuffer* piece, int32_t key) {
  if (key == no_color_key) put_image_clipped(x, y, piece);
  else put_image_keyed_clipped(x, y, piece, key);
}

// Puts the piece at (x, y) with only the rectangle visible.
void put_piece_in(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y,
                  const timagebuffer* piece, int32_t key) {
  if (x2 < x1 || y2 < y1) return;
  push_clip(x1, y1, x2, y2);
  put_piece(x, y, piece, key);
  pop_clip();
}

// How the rows of a box are covered by each cap and strip copy of a horizontal three-slice.
enum class trows { as_is, face, small_face };

struct thslice {
  const timagebuffer* piece;
  int32_t key;
  int32_t y1, y2;  // the box's rows
  trows rows;
};

// Covers the columns cx1 .. cx2 of the box with the piece put at column px.
void put_columns(const thslice& s, int32_t px, int32_t cx1, int32_t cx2) {
  if (cx2 < cx1) return;
  const int32_t h = s.piece->height, y1 = s.y1, y2 = s.y2;
  const bool whole = h == y2 - y1 + 1;
  if (s.rows == trows::as_is || whole || (s.rows == trows::face && h < 6)) {
    put_piece_in(cx1, y1, cx2, y2, px, y1, s.piece, s.key);
  } else if (s.rows == trows::face) {
    put_piece_in(cx1, y1, cx2, y1 + 4, px, y1, s.piece, s.key);
    put_piece_in(cx1, y2 - 4, cx2, y2, px, y2 - h + 1, s.piece, s.key);
    if (y2 - 5 >= y1 + 5) {
      // The vertical bar at the same place, of which only its repeated middle shows here.
      push_clip(cx1, y1 + 5, cx2, y2 - 5);
      draw_skin_vbar(px, y1, y2, s.piece, s.key);
      pop_clip();
    }
  } else {
    put_piece_in(cx1, y1, cx2, y1 + 3, px, y1, s.piece, s.key);
    put_piece_in(cx1, y1 + 4, cx2, y2, px, y2 - h + 1, s.piece, s.key);
  }
}

// The strip [first, first + length) of the piece's columns (its middle column when the piece has
// none) repeated from column from to column to.
void repeat_columns(const thslice& s, int32_t from, int32_t to, int32_t first, int32_t length) {
  if (length <= 0) first = s.piece->width / 2, length = 1;
  for (int64_t x = from; x <= to; x += length)
    put_columns(s, int32_t(x - first), int32_t(x), int32_t(std::min<int64_t>(x + length - 1, to)));
}

// The same for rows of a vertical bar at column px.
void repeat_rows(const timagebuffer* piece, int32_t key, int32_t px, int32_t from, int32_t to,
                 int32_t first, int32_t length) {
  if (length <= 0) first = piece->height / 2, length = 1;
  for (int64_t y = from; y <= to; y += length)
    put_piece_in(px, int32_t(y), px + piece->width - 1, int32_t(std::min<int64_t>(y + length - 1, to)), px,
                 int32_t(y - first), piece, key);
}

// Caps L and R of a title piece: the skin's repeat areas for its own two title pieces.
void title_caps(const timagebuffer* piece, int32_t& left, int32_t& right) {
  left = 25;
  right = 90;
  if (piece == window_title || piece == window_title_dim) {
    if (window_title_repeat_area1 != 0) left = window_title_repeat_area1;
    if (window_title_repeat_area2 != 0) right = window_title_repeat_area2;
  }
}

}  // namespace

void draw_skin_face(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const timagebuffer* piece,
                    int32_t key) {
  if (x2 < x1 || y2 < y1 || !has_pixels(piece)) return;
  const int32_t w = piece->width;
  const thslice s{piece, key, y1, y2, trows::face};
  push_clip(x1, y1, x2, y2);
  put_columns(s, x1, x1, x1 + 19);
  if (x2 - x1 >= 40) repeat_columns(s, x1 + 20, x2 - 20, 15, w - 35);
  put_columns(s, x2 - w + 1, x2 - 19, x2);
  pop_clip();
}

void draw_skin_face_small(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const timagebuffer* piece) {
  if (x2 < x1 || y2 < y1 || !has_pixels(piece)) return;
  const int32_t w = piece->width;
  const thslice s{piece, no_color_key, y1, y2, trows::small_face};
  push_clip(x1, y1, x2, y2);
  put_columns(s, x1, x1, x1 + 3);
  if (x2 - x1 >= 8) repeat_columns(s, x1 + 4, x2 - 4, 4, w - 8);
  put_columns(s, x2 - w + 1, x2 - 3, x2);
  pop_clip();
}

void draw_skin_title(int32_t x1, int32_t y, int32_t x2, const timagebuffer* piece, int32_t key) {
  if (x2 < x1 || !has_pixels(piece)) return;
  const int32_t w = piece->width;
  int32_t left, right;
  title_caps(piece, left, right);
  const thslice s{piece, key, y, y + piece->height - 1, trows::as_is};
  push_clip(x1, s.y1, x2, s.y2);
  put_columns(s, x1, x1, x1 + left - 1);
  if (x1 + left <= x2 - right) repeat_columns(s, x1 + left, x2 - right, left + 1, w - left - right - 2);
  put_columns(s, x2 - w + 1, std::max(x2 - right + 1, x1 + left), x2);
  pop_clip();
}

void draw_skin_hbar(int32_t x1, int32_t y, int32_t x2, const timagebuffer* piece, int32_t key) {
  if (x2 < x1 || !has_pixels(piece)) return;
  const int32_t w = piece->width;
  const thslice s{piece, key, y, y + piece->height - 1, trows::as_is};
  push_clip(x1, s.y1, x2, s.y2);
  put_columns(s, x1, x1, x1 + 4);
  if (x2 - x1 >= 10) repeat_columns(s, x1 + 5, x2 - 5, 6, w - 12);
  put_columns(s, x2 - w + 1, std::max(x2 - 4, x1 + 5), x2);
  pop_clip();
}

void draw_skin_vbar(int32_t x, int32_t y1, int32_t y2, const timagebuffer* piece, int32_t key) {
  if (y2 < y1 || !has_pixels(piece)) return;
  const int32_t w = piece->width, h = piece->height;
  push_clip(x, y1, x + w - 1, y2);
  put_piece_in(x, y1, x + w - 1, y1 + 4, x, y1, piece, key);
  if (y2 - y1 >= 10) repeat_rows(piece, key, x, y1 + 5, y2 - 5, 6, h - 12);
  put_piece_in(x, std::max(y2 - 4, y1 + 5), x + w - 1, y2, x, y2 - h + 1, piece, key);
  pop_clip();
}

void tile_image_row(int32_t x1, int32_t y, int32_t x2, const timagebuffer* piece) {
  if (x2 < x1 || !has_pixels(piece)) return;
  push_clip(x1, y, x2, y + piece->height - 1);
  for (int64_t x = x1; x <= x2; x += piece->width) put_image_clipped(int32_t(x), y, piece);
  pop_clip();
}

void tile_image_column(int32_t x, int32_t y1, int32_t y2, const timagebuffer* piece) {
  if (y2 < y1 || !has_pixels(piece)) return;
  push_clip(x, y1, x + piece->width - 1, y2);
  for (int64_t y = y1; y <= y2; y += piece->height) put_image_clipped(x, int32_t(y), piece);
  pop_clip();
}

void tile_image(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const timagebuffer* piece) {
  if (x2 < x1 || y2 < y1 || !has_pixels(piece)) return;
  const int32_t w = piece->width, h = piece->height;
  push_clip(x1, y1, x2, y2);
  if (texture_style == 1) {
    const int32_t hw = w / 2, hh = h / 2;
    put_image_clipped(x1, y1, piece);
    fill_rect(std::min(x1 + hw, x2), std::min(y1 + hh, y2), x2, y2, window_color);
    // The top-right quarter along the top, the bottom-left quarter down the left side.
    if (hw > 0)
      for (int64_t cx = int64_t(x1) + w; cx <= x2; cx += hw)
        put_piece_in(int32_t(cx), y1, int32_t(std::min<int64_t>(cx + hw - 1, x2)), std::min(y1 + hh - 1, y2),
                     int32_t(cx - hw), y1, piece, no_color_key);
    if (hh > 0)
      for (int64_t cy = int64_t(y1) + h; cy <= y2; cy += hh)
        put_piece_in(x1, int32_t(cy), std::min(x1 + hw - 1, x2), int32_t(std::min<int64_t>(cy + hh - 1, y2)), x1,
                     int32_t(cy - hh), piece, no_color_key);
  } else {
    for (int64_t y = y1; y <= y2; y += h)
      for (int64_t x = x1; x <= x2; x += w) put_image_clipped(int32_t(x), int32_t(y), piece);
  }
  pop_clip();
}
