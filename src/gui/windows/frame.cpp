// The window frame: background, borders, title bar, title buttons, caption and size grip.
#include "gui/windows/frame.h"

#include <cstring>

#include "gui/surface/screen.h"

#include "gui/draw/draw_helpers.h"
#include "gui/draw/gui_pictures.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_piece.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/window_table.h"

// Indexed by a document window's doc_kind. Slot 0 is never loaded, and draw_window_frame reads a
// slot only for kinds 1 and 2, after which it still tests the pointer.
timagebuffer* document_title_pictures[3] = {nullptr, nullptr, nullptr};

void load_document_title_pictures() {
  load_stored_picture(document_title_pictures[1], stored_gui_pictures, stored_gui_picture_count, "document_image");
  load_stored_picture(document_title_pictures[2], stored_gui_pictures, stored_gui_picture_count, "document_animation");
}

void free_document_title_pictures() {
  for (timagebuffer*& p : document_title_pictures) free_image_buffer(p);
}

namespace {

// What one draw_window_frame call hands to its painters. title_x2 starts equal to x2 and moves to
// the tab's end only after the borders are painted, so the border painters work with the full
// width and the title painters with the tab.
struct tframe {
  int32_t x1, y1, x2, y2;  // the whole frame
  int32_t title_x2;        // right end of the title bar (the tab's end under dialog style 2)
  bool active;
  int32_t flags;
  bool docked;
  int32_t window;
  int32_t doc_kind;
};

// A skin piece that is not there counts as 0 rows, so the border layout can add up heights without
// testing each piece.
int32_t piece_height(const timagebuffer* p) { return p ? p->height : 0; }

// The key colour of a built-in picture: its bottom-left pixel.
int32_t bottom_left_pixel(const timagebuffer* p) {
  // Rows lie top to bottom without padding, so the last row starts after height - 1 full rows: a
  // 12 x 10 picture with 4 bytes a pixel gives 9 * 12 * 4 = 432. The picture must exist and have
  // at least one row.
  const uint8_t* px = p->pixels() + static_cast<size_t>(p->height - 1) * p->width *
                                        static_cast<size_t>(screen_bytes_per_pixel);
  // Starts at 0 because the copy fills only screen_bytes_per_pixel bytes; with 2-byte pixels the
  // rest must not hold leftovers, or the key would match no pixel.
  int32_t v = 0;
  std::memcpy(&v, px, static_cast<size_t>(screen_bytes_per_pixel));
  return v;
}

void put_piece_clipped(const timagebuffer* p, int32_t x, int32_t y) {
  if (p) put_image_clipped(x, y, p);
}

// A skin area's corner: from the left or top edge when >= 0, from the right or bottom when negative.
void put_at_area(const tframe& f, const timagebuffer* p, const tskinarea& a) {
  // The + 1 makes -1 mean the last column or row itself. With title_x2 = 299, an area at -20
  // starts at column 280 and leaves 20 columns up to the edge.
  put_piece_clipped(p, a.x1 >= 0 ? f.x1 + a.x1 : f.title_x2 + a.x1 + 1,
                    a.y1 >= 0 ? f.y1 + a.y1 : f.y2 + a.y1 + 1);
}

void put_skin_title_buttons(const tframe& f) {
  const bool maximize = (f.flags & wf_maximize) != 0;
  put_at_area(f, (f.flags & wf_close) ? window_close : window_close_button_disabled,
              window_close_area);
  put_at_area(f, maximize ? window_maximize : window_maximize_button_disabled,
              window_maximize_area);
  // Without a maximize button, minimize takes the maximize place. It has to be put after the
  // disabled maximize picture, which was just drawn on that same spot.
  if (f.flags & wf_minimize)
    put_at_area(f, window_minimize, maximize ? window_minimize_area : window_maximize_area);
  else
    put_at_area(f, window_minimize_button_disabled, window_minimize_area);
}

void paint_background(const tframe& f) {
  if (!(f.flags & wf_no_texture) && window_texture) {
    tile_image(f.x1, f.y1, f.x2, f.y2, window_texture);
    return;
  }
  if (!(f.flags & wf_flat)) {
    fill_rect_clipped(f.x1, f.y1, f.x2, f.y2, window_color);
    return;
  }
  // A flat window gets only four bands here; draw_window_base fills the inside. With no extra
  // borders, a window from (0, 0) to (99, 99) gets rows 0 to 21 and 96 to 99, and columns 0 to 3
  // and 96 to 99 between them, which leaves 4 to 95 by 22 to 95. Change these offsets only
  // together with the fill in draw_window_base.
  const tbordersizes& b = window_border_sizes;
  fill_rect_clipped(f.x1, f.y1, f.x2, f.y1 + 21 + b.top, window_color);
  fill_rect_clipped(f.x1, f.y1 + 22 + b.top, f.x1 + 3 + b.left, f.y2 - 4 - b.bottom, window_color);
  fill_rect_clipped(f.x2 - 3 - b.right, f.y1 + 22 + b.top, f.x2, f.y2 - 4 - b.bottom, window_color);
  fill_rect_clipped(f.x1, f.y2 - 3 - b.bottom, f.x2, f.y2, window_color);
}

void paint_classic_borders(const tframe& f) {
  // Index 0 of each table is the outermost line, and the bevel is three lines deep. The calls take
  // amounts rather than colours, so they need the background that paint_background has already
  // laid.
  for (int32_t i = 0; i < 3; ++i) lighten_hline(f.x1, f.x2, f.y1 + i, window_lighten[i]);
  for (int32_t i = 0; i < 3; ++i) lighten_vline(f.x1 + i, f.y1, f.y2, window_lighten[i]);
  for (int32_t i = 0; i < 3; ++i) darken_hline(f.x1, f.x2, f.y2 - i, window_darken[i]);
  for (int32_t i = 0; i < 3; ++i) darken_vline(f.x2 - i, f.y1, f.y2, window_darken[i]);
  // The engraved outline of the title band (of the whole strip when docked).
  const int32_t x1 = f.x1 + 3, y1 = f.y1 + 3, x2 = f.x2 - 3;
  const int32_t y2 = f.docked ? f.y2 - 3 : f.y1 + 18;
  darken_hline(x1, x2, y1, window_title_light);
  darken_vline(x1, y1, y2, window_title_light);
  lighten_vline(x2, y1, y2, window_title_light);
  lighten_hline(x1, x2, y2, window_title_light);
}

void paint_skin_borders(const tframe& f) {
  if (f.docked && window_title_dock) {
    tile_image_column(f.x1, f.y1, f.y2, window_title_dock);
    return;
  }
  // The pieces stack downwards: title, window_top, then the sides. With a title of 22 rows and a
  // top of 3, window_top starts at y1 + 22 and the sides at y1 + 25. The height comes from
  // window_title for inactive windows too, and the title itself is drawn later by
  // draw_window_frame.
  const int32_t title_height = piece_height(window_title);
  draw_skin_title(f.x1, f.y1 + title_height, f.x2, window_top, no_color_key);
  put_skin_title_buttons(f);
  const int32_t top = f.y1 + title_height + piece_height(window_top);
  const int32_t bottom = f.y2 - piece_height(window_bottom);
  if (window_left) tile_image_column(f.x1, top, bottom, window_left);
  if (window_right) tile_image_column(f.x2 - window_right->width + 1, top, bottom, window_right);
  // window_bottom2 replaces the bottom piece of a window with a size grip; draw_window_frame then
  // leaves out the dotted grip whenever this piece exists.
  const timagebuffer* last =
      ((f.flags & wf_size_grip) && window_bottom2) ? window_bottom2 : window_bottom;
  if (last) draw_skin_title(f.x1, f.y2 - last->height + 1, f.x2, last, no_color_key);
}

bool frame_is_maximized(const tframe& f) {
  const tpixelrect& d = desktop_area;
  // This test compares extents, not screen places: over a desktop from (0, 30) to (799, 599), a
  // frame from (0, 0) to (799, 569) counts as maximized. The test below compares with
  // maximize_area directly and accepts either of two right edges.
  if (f.x1 == 0 && f.y1 == 0 && f.x2 == d.x2 - d.x1 && f.y2 == d.y2 - d.y1) return true;
  const tpixelrect& m = maximize_area;
  return f.x1 == m.x1 && f.y1 == m.y1 && f.y2 == m.y2 &&
         (f.x2 == m.x2 || f.x2 == maximize_right_limit);
}

// The order must match button_pieces and the wanted table in paint_classic_buttons, which casts
// its loop index to this type. It is also the order of the buttons from right to left.
enum tbutton { button_close, button_maximize, button_minimize, button_tip };

// The drawn symbols of the classic title buttons, in the button ending at column bx.
void draw_button_symbol(const tframe& f, tbutton b, int32_t bx) {
  // The line symbols fill the 6 x 6 square from bx - 8 to bx - 3 and y1 + 8 to y1 + 13, which
  // leaves 3 pixels on each side inside the 12 x 12 button panel.
  const int32_t y1 = f.y1, ink = text_color;
  switch (b) {
    case button_close:
      draw_line(bx - 8, y1 + 8, bx - 3, y1 + 13, ink);
      draw_line(bx - 3, y1 + 8, bx - 8, y1 + 13, ink);
      break;
    case button_maximize:
      if (frame_is_maximized(f)) {
        draw_rectangle_clipped(bx - 6, y1 + 8, bx - 3, y1 + 11, ink);
        draw_rectangle_clipped(bx - 8, y1 + 10, bx - 5, y1 + 13, ink);
      } else {
        draw_rectangle_clipped(bx - 8, y1 + 8, bx - 3, y1 + 13, ink);
        hline_clipped(bx - 7, bx - 4, y1 + 9, ink);
      }
      break;
    case button_minimize:
      // On a tool window this button shows a triangle pointing right, made of columns 6, 4 and 2
      // pixels high; otherwise it is a line at the bottom.
      if (f.flags & wf_tool) {
        vline_clipped(bx - 6, y1 + 8, y1 + 13, ink);
        vline_clipped(bx - 5, y1 + 9, y1 + 12, ink);
        vline_clipped(bx - 4, y1 + 10, y1 + 11, ink);
      } else {
        draw_line(bx - 8, y1 + 13, bx - 3, y1 + 13, ink);
      }
      break;
    case button_tip:
      put_pixel_clipped(bx - 8, y1 + 8, ink);
      put_pixel_clipped(bx - 5, y1 + 10, ink);
      put_pixel_clipped(bx - 6, y1 + 14, ink);
      hline_clipped(bx - 7, bx - 5, y1 + 7, ink);
      vline_clipped(bx - 4, y1 + 8, y1 + 9, ink);
      vline_clipped(bx - 6, y1 + 11, y1 + 12, ink);
      break;
  }
}

// Holds the addresses of the skin variables, not their values, so painting sees whichever picture
// and key are set at that moment.
struct tbuttonpiece {
  timagebuffer** piece;
  int32_t* key;
};
const tbuttonpiece button_pieces[4] = {{&window_close, &window_close_key},
                                       {&window_maximize, &window_maximize_key},
                                       {&window_minimize, &window_minimize_key},
                                       {&window_dialogtip, &window_dialogtip_key}};

// The window number is checked before it indexes the table, since a frame can be drawn with a
// number that is not a window in use.
bool has_tip(const tframe& f) {
  return window_in_use(f.window) && !window_table[f.window].long_text.empty();
}

// Classic title buttons from the right; returns the cursor left of the last one.
int32_t paint_classic_buttons(const tframe& f) {
  // Each button is 12 columns wide and the cursor steps by 13, leaving one column free. With
  // title_x2 = 299 the first covers 283 to 294 and the next ends at 281. A button that is not
  // wanted takes no room.
  int32_t bx = f.title_x2 - 5;
  const bool wanted[4] = {(f.flags & wf_close) != 0, (f.flags & wf_maximize) != 0,
                          (f.flags & wf_minimize) != 0, has_tip(f)};
  for (int32_t b = 0; b < 4; ++b) {
    if (!wanted[b]) continue;
    if (const timagebuffer* p = *button_pieces[b].piece) {
      put_image_keyed_clipped(bx - 11, f.y1 + 5, p, *button_pieces[b].key);
    } else {
      draw_raised_panel(bx - 11, f.y1 + 5, bx, f.y1 + 16);
      draw_button_symbol(f, static_cast<tbutton>(b), bx);
    }
    bx -= 13;
  }
  return bx;
}

// A docked tool window stacks its close and undock buttons upwards from the bottom; returns the
// cursor above the last one. The undock button is always there: a docked window must be undockable.
int32_t paint_docked_buttons(const tframe& f) {
  // With y2 = 299 the close button covers rows 283 to 294, the undock button 270 to 281, and 268
  // is returned as the end of the caption's room. Undocking borrows the minimize picture.
  int32_t by = f.y2 - 5;
  const int32_t ink = text_color;
  const bool wanted[2] = {(f.flags & wf_close) != 0, true};
  const int32_t kinds[2] = {button_close, button_minimize};
  for (int32_t i = 0; i < 2; ++i) {
    if (!wanted[i]) continue;
    if (const timagebuffer* p = *button_pieces[kinds[i]].piece) {
      put_image_keyed_clipped(f.x1 + 5, by - 11, p, *button_pieces[kinds[i]].key);
    } else {
      draw_raised_panel(f.x1 + 5, by - 11, f.x2 - 5, by);
      if (kinds[i] == button_close) {
        draw_line(f.x1 + 8, by - 8, f.x2 - 8, by - 3, ink);
        draw_line(f.x2 - 8, by - 8, f.x1 + 8, by - 3, ink);
      } else {
        // Columns 2, 4 and 6 pixels high form a triangle pointing left, the mirror of the one on
        // an undocked tool window.
        vline_clipped(f.x1 + 9, by - 6, by - 5, ink);
        vline_clipped(f.x1 + 10, by - 7, by - 4, ink);
        vline_clipped(f.x1 + 11, by - 8, by - 3, ink);
      }
    }
    by -= 13;
  }
  return by;
}

// Returns the cut text by value, so a caller must keep it in a local for as long as it uses a view
// of it.
string255 fitted(std::string_view text, int32_t width) {
  string255 result;
  fit_text_to_width(text, width, result);
  return result;
}

bool title_shadowed(const tframe& f) { return f.active && window_title_shadow; }

// The caption in the room from room_start to room_end of the title bar.
void paint_title_text(const tframe& f, std::string_view title, int32_t room_start,
                      int32_t room_end) {
  const int32_t color = f.active ? window_title_color : window_title_dim_color;
  const int32_t pos = window_title_position;
  const timagebuffer* picture =
      window_in_use(f.window) ? window_table[f.window].title_picture : nullptr;
  if (picture) {
    const int32_t full = text_width(title);
    // Measuring and drawing follow the face codes in the title and leave current_face changed. It
    // is therefore set back to 1 before each further pass, or the next would start in the wrong
    // face.
    current_face = 1;
    // The picture needs 18 pixels. In a room from 8 to 108, a title 90 wide exceeds 82, so the
    // room ends at 90 and the picture stands at 94; a title 60 wide keeps the room and has the
    // picture right behind it, at 71.
    if (full > room_end - room_start - 18) {
      room_end -= 18;
      put_image_clipped(room_end + 4, f.y1 + 5 + pos, picture);
    } else {
      put_image_clipped(room_start + full + 3, f.y1 + 5 + pos, picture);
    }
  }
  if (window_title_center) {
    const string255 cut = fitted(title, room_end - room_start);
    current_face = 1;
    const int32_t w = text_width(cut.view());
    current_face = 1;
    // The plates reach past the text on both sides, by 4 pixels for the colour and 10 for the
    // bitmap. A caption 60 wide centred on 58 gets them from 24 to 92 and from 18 to 98. They go
    // before the shadow, and the shadow before the caption, so that each lies under the next.
    const int32_t c = room_start + (room_end - room_start) / 2;
    if (window_title_background_set)
      fill_rect_clipped(c - (w / 2 + 4), f.y1 + 4 + pos, c + (w / 2 + 4), f.y1 + 16 + pos,
                        window_title_background);
    if (window_title_background_bitmap)
      draw_skin_hbar(c - (w / 2 + 10), f.y1, c + (w / 2 + 10), window_title_background_bitmap,
                     no_color_key);
    if (title_shadowed(f)) {
      draw_text_centered(c + 1, f.y1 + 7 + pos, cut.view(), window_title_shadow_color);
      current_face = 1;
    }
    draw_text_centered(c, f.y1 + 6 + pos, cut.view(), color);
  } else if (f.docked) {
    // No face reset is needed between the two passes, because draw_text_vertical does not read
    // inline codes.
    if (title_shadowed(f))
      draw_text_vertical(f.x1 + 17 + pos, f.y1 + 9, title, window_title_shadow_color);
    draw_text_vertical(f.x1 + 16 + pos, f.y1 + 8, title, color);
  } else {
    const string255 cut = fitted(title, room_end - room_start);
    current_face = 1;
    if (title_shadowed(f)) {
      draw_text(room_start + 1, f.y1 + 7 + pos, cut.view(), window_title_shadow_color);
      current_face = 1;
    }
    draw_text(room_start, f.y1 + 6 + pos, cut.view(), color);
  }
}

void paint_size_grip(const tframe& f) {
  const int32_t gx = f.x2 - 5 - window_border_sizes.right;
  const int32_t gy = f.y2 - 5 - window_border_sizes.bottom;
  // The dots form a triangle in the corner, with 4, 3, 2 and 1 of them in rows 3 pixels apart
  // going up.
  const int32_t dots[10][2] = {{gx, gy},         {gx - 3, gy},     {gx - 6, gy},
                               {gx - 9, gy},     {gx, gy - 3},     {gx, gy - 6},
                               {gx, gy - 9},     {gx - 3, gy - 3}, {gx - 6, gy - 3},
                               {gx - 3, gy - 6}};
  const int32_t a1 = bevel_amounts[0];
  for (const auto& d : dots) {
    // A darkened pixel with a lightened one diagonally below it makes each dot look pressed in.
    lighten_pixel(d[0], d[1], -a1);
    lighten_pixel(d[0] + 1, d[1] + 1, a1);
  }
}

}  // namespace

void draw_window_frame(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view title,
                       bool active, int32_t flags, int32_t window, int32_t doc_kind) {
  // The docked state is read from the flags alone, so the caller has to put wf_docked in them, as
  // draw_window_base does.
  tframe f = {x1, y1, x2, y2, x2, active, flags, (flags & wf_docked) != 0, window, doc_kind};
  paint_background(f);
  // The borders depend on window_left and the title bar below on its own piece, so a skin may
  // supply one and leave the other classic.
  if (window_left) paint_skin_borders(f);
  else paint_classic_borders(f);

  // Tab-shaped title bars end where the caption's tab ends.
  if (dialog_style == 2 && window_in_use(window) && window_table[window].title_tab_width != 0)
    f.title_x2 = x1 + window_table[window].title_tab_width;

  current_face = 1;
  const timagebuffer* title_piece = active ? window_title : window_title_dim;
  if (title_piece) {
    const timagebuffer* tool_piece = active ? window_title_tool : window_title_tool_dim;
    int32_t room_start, room_end;
    // A bar narrower than 120 pixels takes the tool piece and its own margins if there is one: 119
    // columns do, 120 do not.
    if (f.title_x2 - x1 + 1 < 120 && tool_piece) {
      draw_skin_title(x1, y1, f.title_x2, tool_piece, no_color_key);
      room_start = x1 + window_title_left_tool;
      room_end = f.title_x2 - window_title_right_tool;
    } else {
      draw_skin_title(x1, y1, f.title_x2, title_piece, no_color_key);
      room_start = x1 + window_title_left;
      room_end = f.title_x2 - window_title_right;
      // Put again because the bar just drawn can cover the ones from paint_skin_borders, and
      // because title_x2 may since have moved to the tab's end.
      if (active) put_skin_title_buttons(f);
    }
    current_face = 1;
    paint_title_text(f, title, room_start, room_end);
  } else {
    // The classic bar, buttons and caption.
    if (window_title_light >= 0) {
      // With a title light of 0 there is no visible outline, so the fill takes its pixels too,
      // rows y1 + 3 to y1 + 18. Otherwise it stays one pixel inside. A negative value leaves the
      // window background under the caption.
      const int32_t inset = window_title_light == 0 ? 3 : 4;
      const int32_t bottom = f.docked ? y2 - inset : (window_title_light == 0 ? y1 + 18 : y1 + 17);
      if (flags & wf_tool)
        fill_rect_clipped(x1 + inset, y1 + inset, f.title_x2 - inset, bottom,
                          pack_color(window_titlebar_color1.r, window_titlebar_color1.g,
                                     window_titlebar_color1.b));
      else
        draw_gradient_bar(x1 + inset, y1 + inset, f.title_x2 - inset, bottom, active ? 1 : 2);
    }
    if (f.docked) {
      // The buttons come first because the cursor they return limits the caption, which runs down
      // from y1 + 8. This branch returns early, so it sets current_face back to 0 itself and draws
      // no size grip.
      const int32_t by = paint_docked_buttons(f);
      current_face = 1;
      const string255 cut = fitted(title, by - (y1 + 8));
      current_face = 1;
      draw_text_vertical(x2 - 6, y1 + 8, cut.view(), window_title_color);
      current_face = 0;
      return;
    }
    const int32_t bx = paint_classic_buttons(f) - 2;
    int32_t room_start = x1 + 8;
    // The test on doc_kind also keeps the index inside document_title_pictures. The caption moves
    // 12 pixels right for these kinds even when no picture is loaded, so it starts at x1 + 20.
    if (dialog_style == 1 && (doc_kind == 1 || doc_kind == 2)) {
      if (const timagebuffer* p = document_title_pictures[doc_kind])
        put_image_keyed_clipped(x1 + 5, y1 + 5, p, bottom_left_pixel(p));
      room_start += 12;
    } else if (dialog_style == 2) {
      room_start += 8;
    }
    current_face = 1;
    paint_title_text(f, title, room_start, bx);
  }
  current_face = 0;
  if ((flags & wf_size_grip) && !window_bottom2) paint_size_grip(f);
}

void draw_window_base(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!window_in_use(window)) return;
  const twinrecord& w = window_table[window];
  if (w.flags & wf_no_title) {
    if (window_texture) tile_image(x1, y1, x2, y2, window_texture);
    else fill_rect_clipped(x1, y1, x2, y2, desktop_color);
    return;
  }
  // Tool windows are drawn as active whether or not they have the focus.
  const bool active = window == active_window || (w.flags & wf_tool);
  // Docking is kept in the record's own field, and the frame code knows it only as a flag, so it
  // is merged in for this call without changing the record.
  const int32_t flags = w.flags | (w.docked ? wf_docked : 0);
  const string255 caption = window_caption(window);
  draw_window_frame(x1, y1, x2, y2, caption.view(), active, flags, window, w.doc_kind);
  // Fills exactly the inside that the four bands of paint_background left open.
  if ((w.flags & wf_flat) && !w.docked) {
    const tbordersizes& b = window_border_sizes;
    fill_rect_clipped(x1 + b.left + 4, y1 + b.top + 22, x2 - b.right - 4, y2 - b.bottom - 4,
                      window_color);
  }
}
