// The painters of the single object types: one routine per type, chosen from a table by the type
// byte. Each reads its payload from the object cursor and draws at the record's decoded rectangle.
#include <array>
#include <string>

#include "gui/controls/object_hooks.h"
#include "gui/controls/object_painter.h"
#include "gui/controls/object_painter_internal.h"
#include "gui/controls/object_parts.h"
#include "gui/controls/object_stream.h"
#include "gui/controls/scrollbar.h"
#include "gui/draw/draw_helpers.h"
#include "gui/draw/gui_pictures.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_piece.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/bitmap.h"
#include "gui/surface/screen.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/mouse.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/text_numbers.h"
#include "os/utf8.h"

// Draws one record of a window's object stream according to its type. paint_object points the
// shared read cursor at the record's payload and calls the routine the painters table holds for
// the type byte. The routine takes its fields through the object_read functions in their stored
// order, as each call moves the cursor, and reads past a field it has no use for when a later one
// is needed. Caller variables are read at paint time, so a repaint shows their current values.
// Clip rectangles and current_face are global drawing state, set just before the texts that need
// them.
timagebuffer* checkbox_picture_checked = nullptr;
timagebuffer* checkbox_picture_unchecked = nullptr;

// Both pictures are looked up by name and released again by free_checkbox_pictures. paint_checkbox
// turns to them only where the skin has no piece for the state.
void load_checkbox_pictures() {
  load_stored_picture(checkbox_picture_checked, stored_gui_pictures, stored_gui_picture_count, "check_on");
  load_stored_picture(checkbox_picture_unchecked, stored_gui_pictures, stored_gui_picture_count, "check_off");
}

void free_checkbox_pictures() {
  free_image_buffer(checkbox_picture_checked);
  free_image_buffer(checkbox_picture_unchecked);
}

int32_t grey_color() { return pack_color(128, 128, 128); }
int32_t field_grey_color() { return pack_color(191, 191, 191); }

namespace {

using tpainter = void (*)(tpaintcontext& ctx, const tobjectheader& h);

// A greyed field takes the lighter 191 grey, not the 128 grey of greyed labels and drop-down
// texts.
int32_t field_text_color(const tobjectheader& h) {
  return object_greyed(h) ? field_grey_color() : text_color;
}

// Puts a screen-format picture, through the clipped slot unless it lies wholly inside the drawing
// target (the unclipped slots would write outside it).
void put_picture(int32_t x, int32_t y, const timagebuffer* picture, bool clipped, bool keyed,
                 int32_t key) {
  // Null or empty pictures end here, so callers need not test for them.
  if (!picture || picture->width <= 0 || picture->height <= 0) return;
  // The last column is x + width - 1, so a picture 16 pixels wide still fits at screen_max_x - 15.
  // One pixel further right it goes to the clipped slot even if the caller asked for the unclipped
  // one.
  if (!clipped && (x < 0 || y < 0 || x + picture->width - 1 > screen_max_x ||
                   y + picture->height - 1 > screen_max_y))
    clipped = true;
  if (keyed) {
    if (clipped) put_image_keyed_clipped(x, y, picture, key);
    else put_image_keyed(x, y, picture, key);
  } else {
    if (clipped) put_image_clipped(x, y, picture);
    else put_image(x, y, picture);
  }
}

// The small black arrow of drop-down fields, pointing down, three rows from y1 + 8.
void down_arrow(const tobjectheader& h) {
  // The rows are 6, 4 and 2 pixels wide, centred in the arrow panel that spans x2 - 15 to x2 - 2.
  hline_clipped(h.x2 - 11, h.x2 - 6, h.y1 + 8, 0);
  hline_clipped(h.x2 - 10, h.x2 - 7, h.y1 + 9, 0);
  hline_clipped(h.x2 - 9, h.x2 - 8, h.y1 + 10, 0);
}

// The classic face of drop-down fields: a sunken field with a raised arrow panel at the right.
void dropdown_face(const tobjectheader& h) {
  draw_sunken_field(h.x1, h.y1, h.x2, h.y2);
  const tpixelrect arrow = object_arrow_part(h);
  draw_raised_panel(arrow.x1, arrow.y1, arrow.x2, arrow.y2);
  down_arrow(h);
}

// A skin piece over the record's rectangle grown by "Button_OverSize".
void skin_face_grown(const tobjectheader& h, const timagebuffer* piece, int32_t key) {
  // With a margin of 2, columns 100 to 180 become 98 to 182. Only the picture grows; texts and
  // arrow parts still go by the record's own rectangle.
  const int32_t m = button_oversize;
  draw_skin_face(h.x1 - m, h.y1 - m, h.x2 + m, h.y2 + m, piece, key);
}

// A text cut to the clip rectangle, in the face chosen.
void clipped_text(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y,
                  std::string_view text, int32_t face, int32_t color) {
  // The push and pop must stay paired. The face goes back to 0 because it is global and would
  // carry over into later texts.
  push_clip(x1, y1, x2, y2);
  current_face = face;
  draw_text_clipped(x, y, text, color);
  current_face = 0;
  pop_clip();
}

// ---- Texts and frames ----

void paint_label(tpaintcontext&, const tobjectheader& h) {
  const int32_t color = object_read_int();
  const string255 text = object_read_text();
  // Bits 0x1 and 0x2 add up to faces 0 to 3. Bit 0x40 overrides them with face 6 and, failing
  // that, 0x80 with face 5.
  int32_t face = (h.flags & 0x1) ? 1 : 0;
  if (h.flags & 0x2) face += 2;
  if (h.flags & 0x40) face = 6;
  else if (h.flags & 0x80) face = 5;
  int32_t x = h.x1;
  // Here x1 is an anchor, not the left edge. With x1 = 100 and a text 40 pixels wide, 0x8 starts
  // it at 61 so that its last pixel falls on 100, and 0x10 alone starts it at 80 to centre it.
  if (h.flags & 0x18) {
    // text_width takes no face and measures in current_face, which therefore has to be set before
    // the call.
    current_face = face;
    const int32_t width = text_width(text);
    if (h.flags & 0x8) x -= width - 1;
    else x -= width / 2;
  }
  current_face = face;
  // Greyed is tested before the shadow flag, so a greyed label loses both its shadow and its own
  // colour.
  if (object_greyed(h)) draw_text_clipped(x, h.y1, text, grey_color());
  else if (h.flags & 0x20) draw_text_shadowed(x, h.y1, text, color);
  else draw_text_clipped(x, h.y1, text, color);
}

void paint_text_block(tpaintcontext&, const tobjectheader& h) {
  // The record holds only the address of this text, unlike a label, whose characters lie in the
  // stream. The caller's buffer must stay alive as long as the record can be painted.
  const char* text = static_cast<const char*>(object_read_pointer());
  const int32_t color = object_read_int();
  if (text) call_hook(draw_text_block_hook, h.x1, h.y1, h.x2, h.y2, text, color, h.flags);
}

void paint_group_box(tpaintcontext&, const tobjectheader& h) {
  draw_group_box(h.x1, h.y1, h.x2, h.y2, object_read_text());
}

void paint_separator(tpaintcontext&, const tobjectheader& h) { draw_dotted_separator(h.x1, h.x2, h.y1); }

void paint_text_view(tpaintcontext&, const tobjectheader& h) {
  const tfileblock* block = static_cast<const tfileblock*>(object_read_pointer());
  int32_t* position = static_cast<int32_t*>(object_read_pointer());
  int32_t* maximum = static_cast<int32_t*>(object_read_pointer());
  // Position and maximum are dereferenced directly below, not through the accessors that tolerate
  // null, so one missing pointer drops the whole view.
  if (!block || !position || !maximum) return;
  draw_text_view(h.x1, h.y1, h.x2, h.y2, block, *position, *maximum);
}

// ---- Push buttons ----

void paint_push_button(tpaintcontext& ctx, const tobjectheader& h) {
  // A working copy: the focus, pressed and hover bits added below last for this paint only.
  uint16_t flags = h.flags;
  string255 caption;
  // Three payload layouts meet here: a plain button holds just a caption, the others put a
  // procedure before it, and a state button has a second procedure after it.
  if (h.type == ot_plain_button) {
    caption = object_read_text();
  } else {
    object_read_pointer();  // the procedure
    caption = object_read_text();
    if (h.type == ot_state_button) {
      tstateproc state = object_read_proc<tstateproc>();
      // Runs before the focus, pressed and hover bits are added, so the procedure is handed the
      // record's bits alone.
      if (state) state(flags);
    }
  }
  twinrecord& w = *ctx.record;
  const int32_t number = ctx.button_counter;
  // Each push button overwrites the count with its own number, so after the last one it equals the
  // number of push buttons shown.
  w.button_count = number;
  const int32_t color = button_text_color != 0 ? button_text_color : text_color;
  if (number == w.focus_button) {
    flags |= pb_focus;
    if (active_object_border != 0) {
      const int32_t b = active_object_border;
      draw_rectangle_clipped(h.x1 - b, h.y1 - b, h.x2 + b, h.y2 + b, active_object_color);
    }
    // Kept relative to the window's corner, because the drawing target may be a back buffer: a
    // button at 260 in a window painted at 200 stores 60.
    w.focus_x = h.x1 - ctx.paint_x1;
    w.focus_y = h.y1 - ctx.paint_y1;
  }
  // Pressed wins over hover. Both are compared with the push button number, not with the record's
  // place in the stream.
  if (number == w.pressed_object) flags |= pb_pressed;
  else if (number == w.hover_object && button_hover) flags |= pb_hover;
  draw_push_button(h.x1, h.y1, h.x2, h.y2, caption, color, flags);
}

// The caller's variable decides the pressed look: any non-zero value sets it, and a null pointer
// reads as 0. A toggle button does not use the button counter, so focus and hover are not handled
// here.
void paint_toggle_button(tpaintcontext&, const tobjectheader& h) {
  const int32_t* flag = static_cast<const int32_t*>(object_read_pointer());
  const string255 caption = object_read_text();
  uint16_t flags = h.flags;
  if (read_int_at(flag) != 0) flags |= pb_pressed;
  const int32_t color = button_text_color != 0 ? button_text_color : text_color;
  draw_push_button(h.x1, h.y1, h.x2, h.y2, caption, color, flags);
}

// ---- Fields ----

// The text an edit field shows for its variable.
std::string edit_text(const void* value, uint16_t flags) {
  // The first matching type flag decides how many bytes are read, so it has to agree with the
  // variable's real type. A null pointer or no matching flag gives an empty text, and ef_password
  // counts for strings only.
  if (!value) return {};
  if (flags & ef_byte) return std::string(int_to_text(read_byte_at(value)).view());
  if (flags & ef_int16) return std::string(int_to_text(read_int16_at(value)).view());
  if (flags & ef_int32) return std::string(int_to_text(read_int_at(value)).view());
  if (flags & ef_single1) return std::string(float_to_text1(read_single_at(value)).view());
  if (flags & ef_single2) return std::string(float_to_text2(read_single_at(value)).view());
  if (flags & ef_string) {
    const std::string_view text = static_cast<const string255*>(value)->view();
    if (!(flags & ef_password)) return std::string(text);
    // One '*' for every character, however many bytes it takes.
    std::string stars;
    // One plain letter and two 2-byte characters make 5 bytes but give three stars. If the decoder
    // reports no length the loop still moves on by one byte; otherwise it would never end.
    for (size_t i = 0; i < text.size();) {
      int32_t length = 0;
      utf8_decode(text.substr(i), length);
      i += static_cast<size_t>(length > 0 ? length : 1);
      stars += '*';
    }
    return stars;
  }
  return {};
}

void paint_edit(tpaintcontext&, const tobjectheader& h) {
  const void* value = object_read_pointer();
  // A read-only field only loses its frame; its text stays at the same place.
  if (!(h.flags & ef_readonly)) draw_sunken_field(h.x1, h.y1, h.x2, h.y2);
  const std::string text = edit_text(value, h.flags);
  push_clip(h.x1 + 2, h.y1 + 2, h.x2 - 5, h.y2 - 2);
  current_face = (h.flags & ef_bold) ? 1 : 0;
  // A single line is centred by the field's height: 20 pixels put the text at y1 + 5. Multi-line
  // text starts at a fixed y1 + 4.
  if (h.flags & ef_multiline)
    draw_text_wrapped(h.x1 + 6, h.y1 + 4, h.x2 - 6, h.y2 - 4, text, field_text_color(h));
  else
    draw_text_clipped(h.x1 + 6, h.y1 + (h.y2 - h.y1 + 1) / 2 - 5, text, field_text_color(h));
  current_face = 0;
  pop_clip();
}

// The frame of spin fields: the skin's piece, or a sunken field with the two arrow panels.
void spin_face(const tobjectheader& h) {
  // With a skin nothing is drawn after the piece, so the arrows have to be part of that picture.
  if (edit_box_slider) {
    skin_face_grown(h, edit_box_slider, button_normal_key);
    return;
  }
  draw_sunken_field(h.x1, h.y1, h.x2, h.y2);
  for (const tpixelrect& arrow : {object_spin_up_part(h), object_spin_down_part(h)})
    draw_raised_panel(arrow.x1, arrow.y1, arrow.x2, arrow.y2);
  // The up arrow is 1 and then 3 pixels wide, the down arrow 3 and then 1, both centred on column
  // x2 - 5. Their rows are fixed from y1 and do not move in a taller field.
  put_pixel_clipped(h.x2 - 5, h.y1 + 4, 0);
  hline_clipped(h.x2 - 6, h.x2 - 4, h.y1 + 5, 0);
  hline_clipped(h.x2 - 6, h.x2 - 4, h.y1 + 12, 0);
  put_pixel_clipped(h.x2 - 5, h.y1 + 13, 0);
}

void spin_text(const tobjectheader& h, std::string_view text) {
  // ef_small wins over ef_bold. Below, a difference of 17 means a field 18 pixels high, whose text
  // sits one pixel lower than at other heights.
  const int32_t face = (h.flags & ef_small) ? 6 : (h.flags & ef_bold) ? 1 : 0;
  const int32_t y = h.y2 - h.y1 == 17 ? h.y1 + 4 : h.y1 + 3;
  clipped_text(h.x1 + 2, h.y1 + 2, h.x2 - 9, h.y2 - 2, h.x1 + 6, y, text, face, field_text_color(h));
}

void paint_int_spin(tpaintcontext&, const tobjectheader& h) {
  int32_t* value = static_cast<int32_t*>(object_read_pointer());
  const int32_t minimum = object_read_int();
  const int32_t maximum = object_read_int();
  spin_face(h);
  int32_t v = read_int_at(value);
  // The maximum is applied first, so the minimum wins if the two cross: with limits 5 and 3, a
  // value of 4 becomes 3 and then 5. The result is stored as well as shown. With a null pointer
  // the field shows 0 brought into the range.
  if (v > maximum) v = maximum;
  if (v < minimum) v = minimum;
  write_int_at(value, v);
  spin_text(h, int_to_text(v));
}

void paint_float_spin(tpaintcontext&, const tobjectheader& h) {
  float* value = static_cast<float*>(object_read_pointer());
  const float minimum = object_read_single();
  const float maximum = object_read_single();
  const int32_t decimals = object_read_int();
  spin_face(h);
  float v = read_single_at(value);
  if (v > maximum) v = maximum;
  if (v < minimum) v = minimum;
  // The variable gets the clamped value unrounded; the number of decimals affects only the text.
  write_single_at(value, v);
  spin_text(h, float_to_text_trim(decimals, v));
}

// Unlike the spin fields, this neither clamps nor stores the value itself. The callback variant
// shares the painter, which stops reading after the maximum.
void paint_int_slider(tpaintcontext&, const tobjectheader& h) {
  const int32_t* value = static_cast<const int32_t*>(object_read_pointer());
  const int32_t minimum = object_read_int();
  const int32_t maximum = object_read_int();
  draw_slider_h(h.x1, h.x2, h.y1, read_int_at(value), minimum, maximum);
}

void paint_float_slider(tpaintcontext&, const tobjectheader& h) {
  const float* value = static_cast<const float*>(object_read_pointer());
  // The limits are stored as singles; object_read_int would take the same 4 bytes but return their
  // raw bits as a number.
  const float minimum = object_read_single();
  const float maximum = object_read_single();
  draw_slider_float(h.x1, h.x2, h.y1, read_single_at(value), minimum, maximum);
}

// ---- Pictures ----

void paint_image(tpaintcontext&, const tobjectheader& h) {
  const timagebuffer* picture = static_cast<const timagebuffer*>(object_read_pointer());
  const int32_t key = object_read_int();
  if (!picture) return;
  const int32_t w = picture->width, ht = picture->height;
  // The picture goes last, over its surroundings, and its own size sets the edges, not x2 and y2.
  // At x1 = 100 and a width of 32 it covers 100 to 131, the darkened area 102 to 133, the sunken
  // field 98 to 133 and the black frame 99 to 132.
  if (h.flags & 0x8) darken_rect(h.x1 + 2, h.y1 + 2, h.x1 + w + 1, h.y1 + ht + 1, bevel_amounts[1]);
  if (h.flags & 0x10) draw_sunken_field(h.x1 - 2, h.y1 - 2, h.x1 + w + 1, h.y1 + ht + 1);
  if (h.flags & 0x2) draw_rectangle_clipped(h.x1 - 1, h.y1 - 1, h.x1 + w, h.y1 + ht, 0);
  put_picture(h.x1, h.y1, picture, (h.flags & 0x20) != 0, (h.flags & 0x1) != 0, key);
}

void paint_bitmap(tpaintcontext&, const tobjectheader& h) {
  const tbmpimage* bitmap = static_cast<const tbmpimage*>(object_read_pointer());
  if (object_greyed(h)) draw_bitmap_faded(h.x1, h.y1, bitmap);
  else draw_bitmap(h.x1, h.y1, bitmap);
}

void paint_bitmap_half(tpaintcontext&, const tobjectheader& h) {
  draw_bitmap_half(h.x1, h.y1, static_cast<const tbmpimage*>(object_read_pointer()));
}

// ---- Drop-downs and choosers ----

void paint_dropdown(tpaintcontext&, const tobjectheader& h) {
  void* stored = object_read_pointer();
  const int32_t* id = static_cast<const int32_t*>(object_read_pointer());
  tmenurecord* menu = static_cast<tmenurecord*>(stored);
  // With this flag the record holds the address of the caller's menu pointer, not of a menu, so
  // the caller can switch menus without rebuilding the stream.
  if (h.flags & df_menu_variable) menu = stored ? *static_cast<tmenurecord**>(stored) : nullptr;
  if (menu_select) skin_face_grown(h, menu_select, no_color_key);
  else dropdown_face(h);
  // The face is already drawn, so a field without a menu still shows, only empty.
  if (!menu || !menu_caption_hook) return;
  string255 caption;
  menu_caption_hook(read_int_at(id), menu, caption);
  clipped_text(h.x1 + 2, h.y1 + 2, h.x2 - 19, h.y2 - 2, h.x1 + menu_select_offset + 6, h.y1 + 4,
               caption, 0, object_greyed(h) ? grey_color() : text_color);
}

void paint_combo_edit(tpaintcontext&, const tobjectheader& h) {
  object_read_pointer();  // the proposals
  const void* value = object_read_pointer();
  int32_t limit;
  if (menu_select_ex) {
    skin_face_grown(h, menu_select_ex, no_color_key);
    limit = h.x2 - 19;
  } else {
    dropdown_face(h);
    // The arrow panel starts at x2 - 15, so this is the last column before it. The skin's piece
    // takes three columns more.
    limit = h.x2 - 16;
  }
  std::string text;
  // The number accessors read 0 for null, so a missing number shows as 0. A missing string is
  // tested before it is dereferenced and shows as empty.
  if (h.flags & cf_int16) text = int_to_text(read_int16_at(value)).str();
  else if (h.flags & cf_int32) text = int_to_text(read_int_at(value)).str();
  else if ((h.flags & cf_string) && value) text = static_cast<const string255*>(value)->str();
  clipped_text(h.x1 + 2, h.y1 + 2, limit, h.y2 - 2, h.x1 + 6, h.y1 + 4, text, 0,
               object_greyed(h) ? grey_color() : text_color);
}

// Fills the swatch pixel by pixel with the dithered colour.
void paint_swatch(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g, int32_t b) {
  // Limits the value before it is narrowed: 300 would otherwise wrap to 44 as a byte.
  auto channel = [](int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  for (int32_t y = y1; y <= y2; ++y) {
    for (int32_t x = x1; x <= x2; ++x) {
      // pack_color_dithered takes no position, so the pixel's place is handed over in these
      // globals and has to be set again before each call.
      dither_x = x;
      dither_y = y;
      put_pixel_clipped(x, y, pack_color_dithered(channel(r), channel(g), channel(b)));
    }
  }
}

void paint_color_button(tpaintcontext&, const tobjectheader& h) {
  object_read_pointer();  // the palette
  object_read_int();      // its size
  const int32_t* red = static_cast<const int32_t*>(object_read_pointer());
  const int32_t* green = static_cast<const int32_t*>(object_read_pointer());
  const int32_t* blue = static_cast<const int32_t*>(object_read_pointer());
  const int32_t r = read_int_at(red), g = read_int_at(green), b = read_int_at(blue);
  if (menu_select_ex) {
    skin_face_grown(h, menu_select_ex, no_color_key);
    paint_swatch(h.x1 + 3, h.y1 + 3, h.x2 - 21, h.y2 - 3, r, g, b);
  } else {
    dropdown_face(h);
    // The black frame lies one pixel outside the swatch on each side and ends at x2 - 18, clear of
    // the arrow panel at x2 - 15.
    draw_rectangle_clipped(h.x1 + 3, h.y1 + 3, h.x2 - 18, h.y2 - 3, 0);
    paint_swatch(h.x1 + 4, h.y1 + 4, h.x2 - 19, h.y2 - 4, r, g, b);
  }
}

void paint_picker_button(tpaintcontext&, const tobjectheader& h) {
  // These integers serve no purpose in painting but stand before the value pointer; skipping one
  // too few would start that pointer 4 bytes early.
  for (int32_t i = 0; i < 4; ++i) object_read_int();  // cell size, columns, rows
  const int32_t* value = static_cast<const int32_t*>(object_read_pointer());
  object_read_pointer();  // the item count
  tcellpainter painter = object_read_proc<tcellpainter>();
  tpixelrect inner;
  if (menu_select_ex) {
    skin_face_grown(h, menu_select_ex, no_color_key);
    inner = {h.x1 + 3, h.y1 + 3, h.x2 - 21, h.y2 - 3};
  } else {
    dropdown_face(h);
    inner = {h.x1 + 2, h.y1 + 2, h.x2 - 17, h.y2 - 2};
  }
  // No clip is set for the procedure here, so it has to keep to the inner rectangle itself. It
  // must not rely on callback_window either, which is set for paint areas only.
  if (painter) painter(read_int_at(value), inner.x1, inner.y1, inner.x2, inner.y2);
}

// ---- Radio buttons and check boxes ----

void paint_radio(tpaintcontext&, const tobjectheader& h) {
  const int32_t value = object_read_int();
  const int32_t* variable = static_cast<const int32_t*>(object_read_pointer());
  const string255 caption = object_read_text();
  // Records that share a variable but hold different values show at most one selected, without
  // knowing of each other. A null variable reads 0, so a record with the value 0 then looks
  // selected.
  draw_radio_button(h.x1, h.y1, caption, read_int_at(variable) == value, h.flags);
}

void radio_panel(const tobjectheader& h, bool selected) {
  if (selected) draw_sunken_panel(h.x1, h.y1, h.x2, h.y2);
  else draw_raised_panel(h.x1, h.y1, h.x2, h.y2);
}

void paint_image_radio(tpaintcontext&, const tobjectheader& h) {
  const timagebuffer* picture = static_cast<const timagebuffer*>(object_read_pointer());
  const int32_t value = object_read_int();
  const int32_t* variable = static_cast<const int32_t*>(object_read_pointer());
  const int32_t key = object_read_int();
  const int32_t dx = object_read_int();
  const int32_t dy = object_read_int();
  radio_panel(h, read_int_at(variable) == value);
  // A key of -1 means that no colour is transparent. The clipped slot is asked for outright,
  // wherever dx and dy move the picture.
  put_picture(h.x1 + dx, h.y1 + dy, picture, true, key != -1, key);
}

void paint_bitmap_radio(tpaintcontext&, const tobjectheader& h) {
  const tbmpimage* bitmap = static_cast<const tbmpimage*>(object_read_pointer());
  const int32_t value = object_read_int();
  // The payload is that of paint_image_radio without the colour key, so the two offsets follow the
  // variable directly.
  const int32_t* variable = static_cast<const int32_t*>(object_read_pointer());
  const int32_t dx = object_read_int();
  const int32_t dy = object_read_int();
  radio_panel(h, read_int_at(variable) == value);
  if (object_greyed(h)) draw_bitmap_faded(h.x1 + dx, h.y1 + dy, bitmap);
  else draw_bitmap(h.x1 + dx, h.y1 + dy, bitmap);
}

void paint_checkbox(tpaintcontext&, const tobjectheader& h) {
  const int32_t* flag = static_cast<const int32_t*>(object_read_pointer());
  // This pointer stands between flag and caption. Left unread, its first byte would be taken for
  // the caption's length.
  if (h.type == ot_checkbox_callback) object_read_pointer();  // the procedure
  const string255 caption = object_read_text();
  const bool on = read_int_at(flag) != 0;
  const timagebuffer* piece = on ? checkbox_on : checkbox_off;
  // A skin piece goes one pixel up and left and is drawn without a colour key, while the stored
  // pictures need theirs. If neither picture is there the caption still appears.
  if (piece) {
    put_picture(h.x1 - 1, h.y1 - 1, piece, false, false, 0);
  } else {
    put_picture(h.x1, h.y1, on ? checkbox_picture_checked : checkbox_picture_unchecked, false, true,
                picture_key_color);
  }
  const int32_t face = (h.flags & 0x1) ? 1 : (h.flags & 0x2) ? 6 : 0;
  current_face = face;
  draw_text_clipped(h.x1 + 15, h.y1 + 1, caption, object_greyed(h) ? grey_color() : text_color);
}

// ---- Scroll bars and lists ----

void paint_scrollbar(tpaintcontext& ctx, const tobjectheader& h) {
  int32_t* position = static_cast<int32_t*>(object_read_pointer());
  const int32_t minimum = object_read_int();
  const int32_t* maximum = static_cast<const int32_t*>(object_read_pointer());
  const int32_t max_value = read_int_at(maximum);
  int32_t p = read_int_at(position);
  // The maximum goes first, so an empty range ends at the minimum: with a maximum of -1 and a
  // minimum of 0, position 5 becomes -1 and then 0. The result is stored, so the caller's variable
  // follows a shrinking range.
  if (p > max_value) p = max_value;
  if (p < minimum) p = minimum;
  write_int_at(position, p);
  int32_t part = 0;
  // part is 1 for the left or top end under the held button, 2 for the right or bottom end and 0
  // for neither. Each end is 14 pixels long; in a bar shorter than 28 they overlap and the first
  // wins. With screen_dx = 300, a mouse at 310 becomes 10 on the drawing target.
  if (mouse_left && !scrollbar_idle) {
    // The mouse in the bar's own coordinates on the drawing target.
    const int32_t mx = mouse_x - ctx.screen_dx, my = mouse_y - ctx.screen_dy;
    if (scrollbar_is_horizontal(h.x1, h.y1, h.x2, h.y2)) {
      if (my >= h.y1 && my <= h.y2) {
        if (mx >= h.x1 && mx <= h.x1 + 13) part = 1;
        else if (mx >= h.x2 - 13 && mx <= h.x2) part = 2;
      }
    } else if (mx >= h.x1 && mx <= h.x2) {
      if (my >= h.y1 && my <= h.y1 + 13) part = 1;
      else if (my >= h.y2 - 13 && my <= h.y2) part = 2;
    }
  }
  draw_scrollbar(h.x1, h.y1, h.x2, h.y2, p, minimum, max_value, part, h.flags);
}

void paint_listbox(tpaintcontext&, const tobjectheader& h) {
  object_read_pointer();  // the selected row
  const int32_t* count = static_cast<const int32_t*>(object_read_pointer());
  trowpainter painter = object_read_proc<trowpainter>();
  object_read_pointer();  // the change procedure
  const int32_t row_height = object_read_int();
  // The scroll offset and its maximum live in the record itself.
  uint8_t* state = object_position();
  // These two numbers follow the row height in the payload, so the address is right only after
  // every field before them has been read.
  int32_t scroll = read_int_at(state);
  int32_t maximum = read_int_at(state + 4);
  call_hook(draw_listbox_hook, h.x1, h.y1, h.x2, h.y2, read_int_at(count), painter, row_height, scroll,
            maximum, h.flags);
  // Puts what the two hold after the hook back into the stream, where the next paint finds them.
  write_int_at(state, scroll);
  write_int_at(state + 4, maximum);
}

void paint_area(tpaintcontext& ctx, const tobjectheader& h) {
  tpaintareaproc proc = object_read_proc<tpaintareaproc>();
  if (!proc) return;
  // Set directly before the call, because painting or hovering over another window changes the
  // same global. A null procedure leaves it as it was.
  callback_window = ctx.window;
  proc(h.x1, h.y1, h.x2, h.y2);
}

constexpr std::array<tpainter, 256> make_painters() {
  // Starts with every entry null, so a type without a line below draws nothing. A new type needs
  // its painter entered here.
  std::array<tpainter, 256> t{};
  t[ot_label] = paint_label;
  t[ot_text_block] = paint_text_block;
  t[ot_plain_button] = paint_push_button;
  t[ot_button] = paint_push_button;
  t[ot_state_button] = paint_push_button;
  t[ot_toggle_button] = paint_toggle_button;
  t[ot_edit] = paint_edit;
  t[ot_int_spin] = paint_int_spin;
  t[ot_float_spin] = paint_float_spin;
  t[ot_int_slider] = paint_int_slider;
  t[ot_int_slider_callback] = paint_int_slider;
  t[ot_float_slider] = paint_float_slider;
  t[ot_image] = paint_image;
  t[ot_bitmap] = paint_bitmap;
  t[ot_bitmap_half] = paint_bitmap_half;
  t[ot_group_box] = paint_group_box;
  t[ot_separator] = paint_separator;
  t[ot_dropdown] = paint_dropdown;
  t[ot_combo_edit] = paint_combo_edit;
  t[ot_radio] = paint_radio;
  t[ot_image_radio] = paint_image_radio;
  t[ot_bitmap_radio] = paint_bitmap_radio;
  t[ot_checkbox] = paint_checkbox;
  t[ot_checkbox_callback] = paint_checkbox;
  t[ot_scrollbar] = paint_scrollbar;
  t[ot_text_view] = paint_text_view;
  t[ot_color_button] = paint_color_button;
  t[ot_picker_button] = paint_picker_button;
  t[ot_listbox] = paint_listbox;
  t[ot_paint_area] = paint_area;
  return t;
}

constexpr std::array<tpainter, 256> painters = make_painters();

}  // namespace

void paint_object(tpaintcontext& context, const tobjectheader& header) {
  // Sets the cursor itself, wherever the caller left it. A painter may stop before the payload's
  // end, as the next record is found from the header and not from the cursor.
  object_seek(header.payload);
  // The type is a single byte and the table has 256 entries, so the index cannot fall outside it.
  if (tpainter painter = painters[header.type]) painter(context, header);
}
