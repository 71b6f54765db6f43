// The character map (see character_map.h).
#include "tools/text/character_map.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "app/config/settings_tools.h"
#include "app/resources/fonts.h"
#include "app/resources/freetype_binding.h"
#include "app/ui/message.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/panel.h"
#include "gui/interaction/popup_menu.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/clipboard.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/rounding.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "os/utf8.h"
#include "render/canvas/image_window_hooks.h"
#include "tools/text/text_edit_mode.h"
#include "tools/text/text_state.h"

// Shows the glyphs of the current font in a clickable grid and collects chosen characters for the
// clipboard. Painting the grid calls load_face, which opens the face or swaps it when the font has
// changed; clicks, the enlarged view and the code lookup only use the face already open. A click
// selects a glyph, and a click on the selected one appends its character. The form, selection,
// scroll and face are single shared variables, so one map can be open at a time, and charmap_close
// must run to release the face and hand over the text.
string255 charmap_insert_text;
int32_t charmap_selected = -1;
int32_t charmap_scroll = 0, charmap_scroll_max = 0;
int32_t charmap_preview_size = 50, charmap_preview_angle = 0;

namespace {

constexpr int32_t grid_columns = 16, grid_rows = 14, cell = 16;
// The one open face, owned here and null when closed or not loadable. Its pixel size, transform
// and glyph slot are shared by the grid and the enlarged view, so whoever changes size or
// transform has to put them back.
FT_Face charmap_face = nullptr;
// The path charmap_face was opened from; load_face compares it with the path of the current font
// to see whether the face still fits.
std::string charmap_file;

// The width follows the skin's knob picture, with 14 as the fallback; both forms add it to the
// position of everything right of the scrollbar.
int32_t scrollbar_width() { return scrollbar_v_knob ? scrollbar_v_knob->width : 14; }

void close_face() {
  if (charmap_face && freetype_table.FT_Done_Face) freetype_table.FT_Done_Face(charmap_face);
  charmap_face = nullptr;
}

// With the path cleared, the next load_face opens the face anew, and that is where the scroll
// maximum and the enlarged view's size and angle are set.
void reset_state() {
  charmap_insert_text.clear();
  charmap_file.clear();
  charmap_selected = -1;
  charmap_scroll = 0;
}

// text_style counts from 1 while the items count from 0, hence the - 1. A style outside the menu
// gives an empty name.
string255 style_name() {
  string255 name;
  if (text_style_menu && text_style >= 1 && text_style <= text_style_menu->count)
    name = text_style_menu->items[text_style - 1].caption.view();
  return name;
}

// The face of the current family and style at 14 pixels; false (reported) when it cannot be had.
bool load_face() {
  const uint8_t* preview = nullptr;
  std::string file;
  const string255 style = style_name();
  find_font_file(text_font.view(), style.view(), preview, file);
  // The grid calls this at every paint, so an unchanged font returns here and keeps the selection,
  // scroll and view settings that a new face resets below.
  if (charmap_face && file == charmap_file) return true;
  close_face();
  charmap_file = file;
  if (!freetype_library || !freetype_table.FT_New_Face ||
      freetype_table.FT_New_Face(freetype_library, file.c_str(), 0, &charmap_face) != 0) {
    charmap_face = nullptr;
    // The message holds two places: the face's name, then its file.
    message(format_ansi(format_ansi(tr("Error loading font %s;from: %s"), text_font.str() + " " + style.str()), file));
    return false;
  }
  if (freetype_table.FT_Set_Pixel_Sizes(charmap_face, 0, 14) != 0) {
    message(tr("Error setting font pixel size to 14."));
    close_face();
    return false;
  }
  // FT_Get_Char_Index then takes Unicode values, which charmap_glyph_to_code and the UTF-8
  // encoding after it depend on.
  freetype_table.FT_Select_Charmap(charmap_face, FT_ENCODING_UNICODE);
  // The selection and scroll are glyph positions of the previous face and mean nothing in the new
  // one.
  charmap_selected = -1;
  charmap_preview_size = 50;
  charmap_preview_angle = 0;
  charmap_scroll = 0;
  charmap_scroll_max = charmap_scroll_maximum(charmap_face->num_glyphs);
  return true;
}

// Draws the glyph's coverage over the screen with its top-left corner at (left, top) in the ink.
void blend_glyph(const FT_Bitmap& b, int32_t left, int32_t top, uint8_t ink) {
  for (uint32_t r = 0; r < b.rows; ++r) {
    for (uint32_t c = 0; c < b.width; ++c) {
      const int32_t x = left + static_cast<int32_t>(c), y = top + static_cast<int32_t>(r);
      if (x < clip_x1 || x > clip_x2 || y < clip_y1 || y > clip_y2) continue;
      // The 64-bit cast keeps the row offset signed, as pitch is a signed number that would
      // otherwise be multiplied as unsigned.
      const uint8_t coverage = b.buffer[static_cast<int64_t>(r) * b.pitch + c];
      if (coverage == 0) continue;
      int32_t red = 0, green = 0, blue = 0;
      unpack_color(get_pixel(x, y), red, green, blue);
      const int32_t t = 255 - coverage;
      // The added 256 keeps the table index positive: black ink over 255 gives 1, white ink over 0
      // gives 511. The pixel underneath is read from the screen, so the background must be painted
      // first.
      auto over = [&](int32_t under) { return under + alpha_table[t][ink - under + 256]; };
      put_pixel(x, y, pack_color(static_cast<uint8_t>(over(red)), static_cast<uint8_t>(over(green)),
                                 static_cast<uint8_t>(over(blue))));
    }
  }
}

// Takes a glyph index, not a character code. The bitmap lies in the face's single glyph slot and
// lasts until the next load, so callers draw it at once. Glyphs without a bitmap buffer count as
// not loaded.
bool load_rendered(int32_t glyph) {
  return charmap_face && freetype_table.FT_Load_Glyph(charmap_face, static_cast<FT_UInt>(glyph), FT_LOAD_RENDER) == 0 &&
         charmap_face->glyph->bitmap.buffer != nullptr;
}

// Leaves charmap_window 0 when no window could be made; both forms test that before adding
// controls.
void open_form(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t flags) {
  charmap_window = create_window(x1, y1, x2, y2, tr("Character map"), flags);
  if (charmap_window == 0) return;
  twinrecord& w = window_table[charmap_window];
  w.close_proc = charmap_close;
  w.key_proc = charmap_keys;
}

}  // namespace

int32_t charmap_scroll_maximum(int64_t glyph_count) {
  const int64_t beyond = glyph_count - grid_columns * grid_rows;
  // Division truncates toward zero. 230 glyphs leave 6 beyond the grid: 0 + 1 = 1 row. 100 glyphs
  // leave -124: -7 with remainder -12, so -7 + 1 = -6.
  return static_cast<int32_t>(beyond / grid_columns + (beyond % grid_columns != 0 ? 1 : 0));
}

void charmap_append(string255& text, uint32_t code) {
  if (code == 0) return;
  const string255 bytes = utf8_encode(code);
  // A character goes in whole or not at all, so the text never ends in a broken UTF-8 sequence:
  // with 254 bytes held, a two-byte character is left out.
  if (text.size() + bytes.size() > string255::capacity()) return;
  text = text.str() + bytes.str();
}

// FreeType maps codes to glyphs and not back, so the codes are tried in rising order. A glyph that
// no code in the range reaches costs all 65534 lookups.
int32_t charmap_glyph_to_code(int32_t glyph) {
  if (!charmap_face || !freetype_table.FT_Get_Char_Index) return 0;
  for (FT_ULong code = 1; code <= 65534; ++code)
    if (static_cast<int32_t>(freetype_table.FT_Get_Char_Index(charmap_face, code)) == glyph)
      return static_cast<int32_t>(code);
  return 0;
}

void charactermap() {
  reset_state();
  const int32_t sb = scrollbar_width();
  int32_t x1, y1, x2, y2;
  place_window(343 + sb, 305, x1, y1, x2, y2);
  open_form(x1, y1, x2, y2, wf_close | wf_modal);
  if (charmap_window == 0) return;
  window_table[charmap_window].long_text =
      tr("You can double click characters to insert them into;textfield at top of this dialog. Content of this "
         "textfield;is automatically copied to clipboard when you click OK.");
  begin_objects();
  add_label(40, 10, tr("Font:"), text_color, 1);
  // The combo and the style list write straight into text_font and text_style, from which
  // load_face finds the file at the next paint of the grid.
  add_combo_edit(45, 6, 243, 23, font_menu, &text_font, ef_string);
  add_dropdown_var(246, 6, 330 + sb, 23, &text_style_menu, &text_style);
  add_label(40, 34, tr("Insert:"), text_color, 1);
  add_edit(45, 30, 264 + sb, 47, &charmap_insert_text, ef_string);
  add_paint_area(7, 54, 263, 278, update_charactermap);
  add_mouse_area(7, 54, 263, 278, charmap_click);
  add_scrollbar(265, 54, 264 + sb, 278, &charmap_scroll, 0, &charmap_scroll_max);
  add_button(270 + sb, 30, 330 + sb, 47, tr("OK"), charmap_close, 0);
  add_paint_area(270 + sb, 74, 330 + sb, 134, charmap_preview);
  add_int_slider(270 + sb, 330 + sb, 139, &charmap_preview_size, 8, 192);
  add_int_slider(270 + sb, 330 + sb, 154, &charmap_preview_angle, 0, 359);
  add_label(270 + sb, 184, tr("Hotkey:"), text_color, 0);
  end_objects(charmap_window);
  show_window(charmap_window);
}

void charactermapcombo() {
  reset_state();
  const int32_t sb = scrollbar_width();
  // The form overlaps the bar's lower edge by 18 pixels. Without a bar, 40 stands in for that
  // edge, so the form runs from y 22 to 300.
  const int32_t top = (infobar_window != 0 && window_in_use(infobar_window) ? window_table[infobar_window].y2 : 40) - 18;
  open_form(420, top, 756 + sb, top + 278, wf_close | wf_fixed | wf_modal | wf_click_outside);
  if (charmap_window == 0) return;
  begin_objects();
  add_combo_edit(3, 6, 239, 23, font_menu, &text_font, ef_string);
  add_dropdown_var(242, 6, 326 + sb, 23, &text_style_menu, &text_style);
  add_paint_area(3, 28, 259, 252, update_charactermap);
  add_mouse_area(3, 28, 259, 252, charmap_click);
  add_scrollbar(261, 28, 260 + sb, 252, &charmap_scroll, 0, &charmap_scroll_max);
  add_button(266 + sb, 28, 326 + sb, 45, tr("Insert"), charmap_close, 0);
  add_button(266 + sb, 48, 326 + sb, 65, tr("Cancel"), charmap_close, 0);
  add_paint_area(266 + sb, 92, 326 + sb, 152, charmap_preview);
  add_int_slider(266 + sb, 326 + sb, 157, &charmap_preview_size, 8, 192);
  add_int_slider(266 + sb, 326 + sb, 172, &charmap_preview_angle, 0, 359);
  add_label(266 + sb, 202, tr("Hotkey:"), text_color, 0);
  end_objects(charmap_window);
  show_window(charmap_window);
}

void update_charactermap(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!load_face()) return;
  fill_rect_clipped(x1, y1, x2, y2, window_color);
  // load_face returns early for a face already open without setting a size, so the grid sets its
  // own before rendering.
  freetype_table.FT_Set_Pixel_Sizes(charmap_face, 0, 14);
  for (int32_t row = 0; row < grid_rows; ++row) {
    for (int32_t column = 0; column < grid_columns; ++column) {
      // One scroll step is a whole row of 16: with scroll 2, row 1 and column 3 the glyph is 32 +
      // 16 + 3 = 51.
      const int32_t glyph = charmap_scroll * grid_columns + row * grid_columns + column;
      const int32_t cx = x1 + column * cell, cy = y1 + row * cell;
      const bool selected = glyph == charmap_selected;
      fill_rect_clipped(cx + 1, cy + 1, cx + cell - 2, cy + cell - 2, selected ? edit_selected : window_color);
      hline_clipped(cx, cx + cell - 1, cy, text_color);
      hline_clipped(cx, cx + cell - 1, cy + cell - 1, text_color);
      vline_clipped(cx, cy, cy + cell - 1, text_color);
      vline_clipped(cx + cell - 1, cy, cy + cell - 1, text_color);
      if (glyph >= charmap_face->num_glyphs || !load_rendered(glyph)) continue;
      const FT_Bitmap& b = charmap_face->glyph->bitmap;
      // The clip is the cell's inside, so a glyph larger than 14 pixels cannot run over the cell's
      // lines or its neighbours.
      push_clip(cx + 1, cy + 1, cx + cell - 2, cy + cell - 2);
      // Centres the bitmap on the cell's middle: one 10 pixels wide starts at cx - 5 + 8 = cx + 3.
      blend_glyph(b, cx - static_cast<int32_t>(b.width) / 2 + 8, cy - static_cast<int32_t>(b.rows) / 2 + 8,
                  selected ? 255 : 0);
      pop_clip();
    }
  }
}

void charmap_click(int32_t x, int32_t y) {
  const auto glyph_at = [](int32_t px, int32_t py) {
    const int32_t column = px / cell, row = py / cell;
    // A cell's left and top lines belong to no glyph: x 32 falls in column 2 but gives -1, while
    // 33 to 47 select. Small negative positions divide to 0 and are turned away here too.
    if (px <= column * cell || px >= column * cell + cell || py <= row * cell || py >= row * cell + cell) return -1;
    if (column >= grid_columns || row >= grid_rows || px < 0 || py < 0) return -1;
    return charmap_scroll * grid_columns + row * grid_columns + column;
  };
  const int32_t glyph = glyph_at(x, y);
  if (glyph < 0 || !charmap_face) return;
  // No time is measured: any later click on the selected glyph adds its character again, however
  // long after the first.
  if (glyph == charmap_selected) {
    charmap_append(charmap_insert_text, static_cast<uint32_t>(charmap_glyph_to_code(glyph)));
    redraw_window(charmap_window);
    return;
  }
  charmap_selected = glyph;
  redraw_window(charmap_window);
  // The grid's corner on the screen, so the drag can follow the pointer over it.
  const int32_t ox = mouse_x - x, oy = mouse_y - y;
  // The procedure stays here until the button is released, pumping messages so that mouse_x,
  // mouse_y and mouse_left keep changing. Off the grid or on a line, the last selection stays.
  while (mouse_left && !quit_requested) {
    processmessages_for_pointer();
    const int32_t g = glyph_at(mouse_x - ox, mouse_y - oy);
    if (g >= 0 && g != charmap_selected) {
      charmap_selected = g;
      redraw_window(charmap_window);
    }
  }
}

void charmap_keys(int32_t, int32_t key) {
  if (key == -2) charmap_scroll = std::min(charmap_scroll + 1, charmap_scroll_max);
  else if (key == -1) charmap_scroll = charmap_scroll - 1;
  else return;
  // This comes after the limit to the maximum because that is negative for small fonts: a maximum
  // of -6 would otherwise leave the scroll at -6.
  charmap_scroll = std::max(charmap_scroll, 0);
  redraw_window(charmap_window);
}

void charmap_preview(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_sunken_field(x1, y1, x2, y2);
  if (charmap_selected < 0 || !charmap_face) return;
  freetype_table.FT_Set_Pixel_Sizes(charmap_face, 0, static_cast<FT_UInt>(std::clamp(charmap_preview_size, 8, 192)));
  const double a = charmap_preview_angle * std::numbers::pi / 180.0;
  // The matrix is in 16.16 fixed point, where 65536 is 1. FreeType's y axis points up, so positive
  // angles turn counterclockwise: 90 degrees gives 0, -65536, 65536, 0.
  FT_Matrix m{round_int(std::cos(a) * 65536.0), round_int(-std::sin(a) * 65536.0), round_int(std::sin(a) * 65536.0),
              round_int(std::cos(a) * 65536.0)};
  freetype_table.FT_Set_Transform(charmap_face, &m, nullptr);
  if (load_rendered(charmap_selected)) {
    const FT_Bitmap& b = charmap_face->glyph->bitmap;
    push_clip(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
    // A glyph larger than the field gets a negative offset and is cut evenly by the clip: in 61
    // pixels, one 101 wide starts 20 left of x1.
    blend_glyph(b, x1 + (x2 - x1 + 1 - static_cast<int32_t>(b.width)) / 2,
                y1 + (y2 - y1 + 1 - static_cast<int32_t>(b.rows)) / 2, 0);
    pop_clip();
  }
  // The grid shares the face: it is never drawn turned.
  freetype_table.FT_Set_Transform(charmap_face, nullptr, nullptr);
  freetype_table.FT_Set_Pixel_Sizes(charmap_face, 0, 14);
  // current_face is shared by all text drawing, so it is restored after the hotkey line.
  const int32_t face = current_face;
  current_face = 1;
  draw_text(x1, y2 + 65, "Alt+0" + std::to_string(charmap_selected), text_color);
  current_face = face;
  char name[256] = {};
  // Names are optional: the function may be absent from the table, and it fails for faces that
  // carry no glyph names.
  if (freetype_table.FT_Get_Glyph_Name &&
      freetype_table.FT_Get_Glyph_Name(charmap_face, static_cast<FT_UInt>(charmap_selected), name, sizeof name) == 0) {
    const std::string_view n(name);
    if (!n.empty() && n != ".notdef" && n != ".null") draw_text(x1, y2 + 80, n, text_color);
  }
}

void charmap_close() {
  if (charmap_window != 0) close_window(charmap_window);
  charmap_window = 0;
  close_face();
  charmap_file.clear();
  // An empty collection leaves the clipboard as it was. The text itself stays until the next
  // form's reset_state.
  if (!charmap_insert_text.empty()) put_clipboard_text(charmap_insert_text.view());
}
