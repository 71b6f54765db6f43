// The builders of window objects: one record per control (two where a control brings its tip or
// its text-cursor area), written into the build buffer in the order the caller gives.
#include "gui/controls/object_stream.h"
#include "gui/controls/object_stream_internal.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/bitmap.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "os/bytes.h"
#include "os/cursors.h"

namespace {

// Turns each builder call into one or two variable-length records: object_begin_record takes the
// type, box and flags, the object_put_ calls append the payload, and object_end_record closes it.
// Captions are stored in the record itself, while variables, menus, pictures and procedures go in
// as addresses, so what they point at must stay valid as long as the record is used. The order of
// the put calls is the record's layout, so a change here needs the same change where the payload
// is read. Pages, sub-pages, clips and linked redraws are begin and end calls around the records
// they hold. Since a payload's length is one byte, captions are cut to leave room for the other
// fields, counted with ptr.
constexpr int32_t ptr = object_pointer_size;

// The shape a text-cursor area points at; it lives as long as the program.
const int32_t text_cursor_shape = cursor_text;

// A record without payload.
void marker(uint8_t type, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t flags) {
  object_begin_record(type, x1, y1, x2, y2, flags);
  object_end_record();
}

// A record whose payload is one pointer or procedure.
void pointer_record(uint8_t type, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t flags,
                    const void* value) {
  object_begin_record(type, x1, y1, x2, y2, flags);
  object_put_pointer(value);
  object_end_record();
}

// Records of a caption and an int32 value bound to a variable (radio buttons, pages).
void value_record(uint8_t type, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t flags,
                  int32_t value, int32_t* variable, std::string_view caption) {
  object_begin_record(type, x1, y1, x2, y2, flags);
  // The value and the variable's address stand before the caption, and take the 4 + ptr bytes that
  // the callers reserve when they fit the caption.
  object_put_int(value);
  object_put_pointer(variable);
  object_put_text(caption);
  object_end_record();
}

// Width of a caption in the face current when the builder runs (text_width may change the face
// through face codes; the caller's face is kept).
int32_t caption_width(std::string_view caption) {
  const int32_t face = current_face;
  const int32_t width = text_width(caption);
  current_face = face;
  return width;
}

// Reads the height field of the BMP header: 14 bytes of file header, then 8 bytes into the info
// header, gives offset 22. The picture must be stored bottom-up, with a positive height, for
// bitmap_record to get a proper box.
int32_t bitmap_height(const tbmpimage* bitmap) {
  return static_cast<int32_t>(get_le32(bitmap->header + 22));
}

// Sizes the box from the picture, with both corners inclusive: a bitmap 16 wide at x = 10 gets x2
// = 10 + 16 - 1 = 25. A null bitmap adds no record, so a caller may pass a picture that was not
// loaded.
void bitmap_record(uint8_t type, int32_t x, int32_t y, const tbmpimage* bitmap) {
  if (!bitmap) return;
  pointer_record(type, x, y, x + bitmap_width(bitmap) - 1, y + bitmap_height(bitmap) - 1, 0, bitmap);
}

}  // namespace

// The right edge is written as 0, so the box of a label does not tell how wide its text is; only
// the 15 rows from y to y + 14 are real. The 4 bytes reserved are the colour, which leaves 255 - 1
// - 4 = 250 for the text.
void add_label(int32_t x, int32_t y, std::string_view text, int32_t color, int32_t flags) {
  object_begin_record(ot_label, x, y, 0, y + 14, flags);
  object_put_int(color);
  object_put_text(object_fit_caption(text, 4));
  object_end_record();
}

// Unlike a label, this record holds the address of the text and not its characters, so the length
// limit of captions does not apply, but the caller must keep the text alive.
void add_textblock(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, int32_t color,
                   int32_t flags) {
  object_begin_record(ot_text_block, x1, y1, x2, y2, flags);
  object_put_pointer(text);
  object_put_int(color);
  object_end_record();
}

void add_plain_button(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view caption,
                      int32_t flags) {
  object_begin_record(ot_plain_button, x1, y1, x2, y2, flags);
  object_put_text(object_fit_caption(caption, 0));
  object_end_record();
}

void add_button(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view caption,
                tobjectproc proc, int32_t flags) {
  object_begin_record(ot_button, x1, y1, x2, y2, flags);
  object_put_proc(proc);
  object_put_text(object_fit_caption(caption, ptr));
  object_end_record();
}

// The state procedure comes after the caption, so it lies at an offset that depends on the
// caption's length. The 2 * ptr reserved covers both procedures, the one before the text and the
// one behind it.
void add_state_button(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view caption,
                      tobjectproc proc, tstateproc state_proc) {
  object_begin_record(ot_state_button, x1, y1, x2, y2, 0);
  object_put_proc(proc);
  object_put_text(object_fit_caption(caption, 2 * ptr));
  object_put_proc(state_proc);
  object_end_record();
}

// The flag is held by address, so a toggle needs no new record. The tip becomes a second record
// over the same box, and an empty tip adds none.
void add_toggle_button(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view caption,
                       std::string_view tip, int32_t* flag, int32_t flags) {
  object_begin_record(ot_toggle_button, x1, y1, x2, y2, flags);
  object_put_pointer(flag);
  object_put_text(object_fit_caption(caption, ptr));
  object_end_record();
  add_tip(x1, y1, x2, y2, tip);
}

void add_edit(int32_t x1, int32_t y1, int32_t x2, int32_t y2, void* value, int32_t flags) {
  pointer_record(ot_edit, x1, y1, x2, y2, flags, value);
  // The text cursor shows 2 pixels inside the frame. A greyed field gets no cursor area, as it
  // takes no typing.
  if (!(flags & of_greyed)) add_cursor_area(x1 + 2, y1 + 2, x2 - 2, y2 - 2, &text_cursor_shape);
}

void add_int_spin(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* value, int32_t minimum,
                  int32_t maximum, int32_t flags) {
  object_begin_record(ot_int_spin, x1, y1, x2, y2, flags);
  object_put_pointer(value);
  object_put_int(minimum);
  object_put_int(maximum);
  object_end_record();
  // The right side is drawn in by 10 instead of 2, which keeps the strip at that end out of the
  // text cursor area: a field from 10 to 60 gets an area from 12 to 50.
  if (!(flags & of_greyed)) add_cursor_area(x1 + 2, y1 + 2, x2 - 10, y2 - 2, &text_cursor_shape);
}

// Same scheme as add_int_spin, but the limits are stored as singles and the number of decimals
// follows them.
void add_float_spin(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float* value, float minimum,
                    float maximum, int32_t decimals, int32_t flags) {
  object_begin_record(ot_float_spin, x1, y1, x2, y2, flags);
  object_put_pointer(value);
  object_put_single(minimum);
  object_put_single(maximum);
  object_put_int(decimals);
  object_end_record();
  if (!(flags & of_greyed)) add_cursor_area(x1 + 2, y1 + 2, x2 - 10, y2 - 2, &text_cursor_shape);
}

// Takes both x values before y, unlike the box builders, and fixes the height at 6 rows (y to y +
// 5). The limits are copied into the record, so changing them means building the window again.
void add_int_slider(int32_t x1, int32_t x2, int32_t y, int32_t* value, int32_t minimum,
                    int32_t maximum) {
  object_begin_record(ot_int_slider, x1, y, x2, y + 5, 0);
  object_put_pointer(value);
  object_put_int(minimum);
  object_put_int(maximum);
  object_end_record();
}

void add_image(int32_t x, int32_t y, const timagebuffer* picture, int32_t color_key, int32_t flags) {
  // Must come before the box is worked out, since the width and height are read from the picture.
  if (!picture) return;
  object_begin_record(ot_image, x, y, x + picture->width - 1, y + picture->height - 1, flags);
  object_put_pointer(picture);
  object_put_int(color_key);
  object_end_record();
}

void add_bitmap(int32_t x, int32_t y, const tbmpimage* bitmap) { bitmap_record(ot_bitmap, x, y, bitmap); }

void add_bitmap_half(int32_t x, int32_t y, const tbmpimage* bitmap) {
  bitmap_record(ot_bitmap_half, x, y, bitmap);
}

void add_groupbox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view caption) {
  object_begin_record(ot_group_box, x1, y1, x2, y2, 0);
  object_put_text(object_fit_caption(caption, 0));
  object_end_record();
}

// Two rows high, y and y + 1.
void add_separator(int32_t x1, int32_t x2, int32_t y) { marker(ot_separator, x1, y, x2, y + 1, 0); }

void add_dropdown(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tmenurecord* menu, int32_t* id) {
  object_begin_record(ot_dropdown, x1, y1, x2, y2, 0);
  object_put_pointer(menu);
  object_put_pointer(id);
  object_end_record();
}

// Writes the same record type and layout as add_dropdown, but the first pointer leads to the
// caller's menu pointer and not to the menu. The flag df_menu_variable is the one thing that tells
// them apart, so it must be tested before the pointer is followed. This way the caller can switch
// menus without rebuilding the window.
void add_dropdown_var(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tmenurecord** menu,
                      int32_t* id) {
  object_begin_record(ot_dropdown, x1, y1, x2, y2, df_menu_variable);
  object_put_pointer(menu);
  object_put_pointer(id);
  object_end_record();
}

void add_combo_edit(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tmenurecord* menu, void* value,
                    int32_t flags) {
  object_begin_record(ot_combo_edit, x1, y1, x2, y2, flags);
  object_put_pointer(menu);
  object_put_pointer(value);
  object_end_record();
  // With cf_menu_only there is no text to type, hence no text cursor. Otherwise the area stops 16
  // pixels before the right edge, more than the 10 of the spin fields.
  if (!(flags & cf_menu_only))
    add_cursor_area(x1 + 2, y1 + 2, x2 - 16, y2 - 2, &text_cursor_shape);
}

void add_radio(int32_t x, int32_t y, std::string_view caption, int32_t value, int32_t* variable,
               int32_t flags) {
  // The caption is cut before it is measured, so that the box fits the text that is really stored.
  // A caption 40 wide at x = 100 gives x2 = 100 + 40 + 14 = 154.
  caption = object_fit_caption(caption, 4 + ptr);
  value_record(ot_radio, x, y, x + caption_width(caption) + 14, y + 9, flags, value, variable,
               caption);
}

// The buttons of one group share the variable, and each brings its own value. The offsets come
// last, behind the colour key; add_bitmap_radio has no key, so its offsets lie 4 bytes earlier and
// the two payloads cannot be read alike.
void add_image_radio(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x_offset,
                     int32_t y_offset, const timagebuffer* picture, std::string_view tip,
                     int32_t value, int32_t* variable, int32_t color_key) {
  object_begin_record(ot_image_radio, x1, y1, x2, y2, 0);
  object_put_pointer(picture);
  object_put_int(value);
  object_put_pointer(variable);
  object_put_int(color_key);
  object_put_int(x_offset);
  object_put_int(y_offset);
  object_end_record();
  add_tip(x1, y1, x2, y2, tip);
}

void add_bitmap_radio(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x_offset,
                      int32_t y_offset, const tbmpimage* bitmap, std::string_view tip,
                      int32_t value, int32_t* variable) {
  object_begin_record(ot_bitmap_radio, x1, y1, x2, y2, 0);
  object_put_pointer(bitmap);
  object_put_int(value);
  object_put_pointer(variable);
  object_put_int(x_offset);
  object_put_int(y_offset);
  object_end_record();
  add_tip(x1, y1, x2, y2, tip);
}

// The reserve of one pointer is for the flag. As with add_radio the cut text is measured, but the
// box is 15 wider than the caption instead of 14.
void add_checkbox(int32_t x, int32_t y, int32_t* flag, std::string_view caption, int32_t flags) {
  caption = object_fit_caption(caption, ptr);
  object_begin_record(ot_checkbox, x, y, x + caption_width(caption) + 15, y + 9, flags);
  object_put_pointer(flag);
  object_put_text(caption);
  object_end_record();
}

// The minimum is stored by value but the maximum by address, so the range can grow or shrink while
// the window is open, as it must when the length of a list or text changes.
void add_scrollbar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* position,
                   int32_t minimum, int32_t* maximum) {
  object_begin_record(ot_scrollbar, x1, y1, x2, y2, 0);
  object_put_pointer(position);
  object_put_int(minimum);
  object_put_pointer(maximum);
  object_put_int(15);
  object_end_record();
}

void add_text_view(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const tfileblock* text_block,
                   int32_t* position, int32_t* maximum, int32_t flags) {
  object_begin_record(ot_text_view, x1, y1, x2, y2, flags);
  object_put_pointer(text_block);
  object_put_pointer(position);
  object_put_pointer(maximum);
  object_end_record();
  // The width comes from the skin's knob when the builder runs, so a window built before a change
  // of skin keeps the old width. Without a knob it is 14: for x2 = 200 the bar covers 187 to 200.
  const int32_t bar_width = scrollbar_v_knob ? scrollbar_v_knob->width : 14;
  // The bar lies inside the view's own box and shares its position and maximum variables, which is
  // what ties scrolling and text together.
  add_scrollbar(x2 - bar_width + 1, y1, x2, y2, position, 0, maximum);
}

// The box is all zero because the place of a tab is worked out later, when the stream is walked.
// Besides adding the record, this sets the shared title_tabs_flag to -1.
void add_title_tab(std::string_view caption, int32_t* variable) {
  object_begin_record(ot_title_tab, 0, 0, 0, 0, 0);
  object_put_pointer(variable);
  object_put_text(object_fit_caption(caption, ptr));
  object_end_record();
  title_tabs_flag = -1;
}

// Opens a group that lasts until end_page; the value and the variable decide whether its records
// show. The painter draws a frame and a tab for the page unless it is greyed.
void begin_page(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view caption,
                int32_t value, int32_t* variable, int32_t flags) {
  value_record(ot_page, x1, y1, x2, y2, flags, value, variable, object_fit_caption(caption, 4 + ptr));
}

void end_page() { marker(ot_page_end, 0, 0, 0, 0, 0); }

// Has the payload of begin_page under another type. The painter gives a sub-page start no number
// in its object count, while a page start takes one, so swapping the two shifts the numbers of the
// objects behind it.
void begin_subpage(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view caption,
                   int32_t value, int32_t* variable, int32_t flags) {
  value_record(ot_subpage, x1, y1, x2, y2, flags, value, variable,
               object_fit_caption(caption, 4 + ptr));
}

void end_subpage() { marker(ot_subpage_end, 0, 0, 0, 0, 0); }

// Holds the address of the shape and not its value, so a local variable of the caller will not do;
// the text fields use text_cursor_shape for this reason.
void add_cursor_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const int32_t* shape) {
  pointer_record(ot_cursor_area, x1, y1, x2, y2, 0, shape);
}

void add_cursor_callback(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tcursorproc proc,
                         int32_t flags) {
  // The cast stores a procedure as a plain data pointer, which relies on a platform where both
  // have the same size. The reader has to cast back to the same procedure type.
  pointer_record(ot_cursor_callback, x1, y1, x2, y2, flags, reinterpret_cast<const void*>(proc));
}

void add_tip(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view text) {
  // Lets the builders with a tip argument call this unconditionally.
  if (text.empty()) return;
  object_begin_record(ot_tip, x1, y1, x2, y2, 0);
  // 254 at most, so that the payload (1 + length) fits its length byte.
  object_put_text(object_fit_caption(text, 0));
  object_end_record();
}

// Keeps the address of the string, so the text may change after the window is built. For that
// reason an empty string is not skipped here, as it is in add_tip.
void add_tip_variable(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const string255* text) {
  pointer_record(ot_tip_variable, x1, y1, x2, y2, 0, text);
}

void add_color_button(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const uint8_t* palette,
                      int32_t palette_size, int32_t* red, int32_t* green, int32_t* blue,
                      int32_t flags) {
  object_begin_record(ot_color_button, x1, y1, x2, y2, flags);
  object_put_pointer(palette);
  object_put_int(palette_size);
  object_put_pointer(red);
  object_put_pointer(green);
  object_put_pointer(blue);
  object_end_record();
}

// The count goes in by address, so the number of cells in use can change later, while cell size,
// columns and rows are fixed at build time.
void add_picker_button(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cell_width,
                       int32_t cell_height, int32_t columns, int32_t rows, int32_t* value,
                       int32_t* count, tcellpainter painter, int32_t flags) {
  object_begin_record(ot_picker_button, x1, y1, x2, y2, flags);
  object_put_int(cell_width);
  object_put_int(cell_height);
  object_put_int(columns);
  object_put_int(rows);
  object_put_pointer(value);
  object_put_pointer(count);
  object_put_proc(painter);
  object_end_record();
}

void begin_linked_redraw(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* window) {
  pointer_record(ot_linked_redraw, x1, y1, x2, y2, 0, window);
}

void end_linked_redraw() { marker(ot_linked_redraw_end, 0, 0, 0, 0, 0); }

void add_listbox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* selected, int32_t* count,
                 trowpainter row_painter, tobjectproc change_proc, int32_t row_height,
                 int32_t flags) {
  object_begin_record(ot_listbox, x1, y1, x2, y2, flags);
  object_put_pointer(selected);
  object_put_pointer(count);
  object_put_proc(row_painter);
  object_put_proc(change_proc);
  object_put_int(row_height);
  // These two ints are working state inside the record, not input: a newly built list starts at
  // offset 0, and building the window again loses the scroll position.
  object_put_int(0);  // scroll offset in pixels, kept by the painter
  object_put_int(0);  // its maximum
  object_end_record();
}

// The painter pushes this clip for all that follows up to the matching end_clip, even where a page
// hides the records between, so the two calls must be paired and may be nested.
void begin_clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { marker(ot_clip, x1, y1, x2, y2, 0); }

void end_clip() { marker(ot_clip_end, 0, 0, 0, 0, 0); }

void add_float_slider(int32_t x1, int32_t x2, int32_t y, float* value, float minimum,
                      float maximum) {
  object_begin_record(ot_float_slider, x1, y, x2, y + 5, 0);
  object_put_pointer(value);
  object_put_single(minimum);
  object_put_single(maximum);
  object_end_record();
}

void add_int_slider_callback(int32_t x1, int32_t x2, int32_t y, int32_t* value, int32_t minimum,
                             int32_t maximum, tobjectproc proc, int32_t flags) {
  object_begin_record(ot_int_slider_callback, x1, y, x2, y + 5, flags);
  object_put_pointer(value);
  object_put_int(minimum);
  object_put_int(maximum);
  object_put_proc(proc);
  object_end_record();
}

void add_checkbox_callback(int32_t x, int32_t y, int32_t* flag, std::string_view caption,
                           tobjectproc proc, int32_t flags) {
  // Two pointers are reserved, for the flag and the procedure. Both precede the caption here,
  // unlike in add_state_button, where one follows it.
  caption = object_fit_caption(caption, 2 * ptr);
  object_begin_record(ot_checkbox_callback, x, y, x + caption_width(caption) + 15, y + 9, flags);
  object_put_pointer(flag);
  object_put_proc(proc);
  object_put_text(caption);
  object_end_record();
}

void add_tip_callback(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ttipproc proc) {
  pointer_record(ot_tip_callback, x1, y1, x2, y2, 0, reinterpret_cast<const void*>(proc));
}

void add_mouse_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tmouseareaproc proc) {
  pointer_record(ot_mouse_area, x1, y1, x2, y2, 0, reinterpret_cast<const void*>(proc));
}

// The painter procedure is given the corners of the area to draw in; add_icon_area uses this for
// its picture and lays a mouse area over the same box.
void add_paint_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tpaintareaproc proc) {
  pointer_record(ot_paint_area, x1, y1, x2, y2, 0, reinterpret_cast<const void*>(proc));
}

void add_click_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tclickareaproc proc) {
  pointer_record(ot_click_area, x1, y1, x2, y2, 0, reinterpret_cast<const void*>(proc));
}

// Shows a bitmap depending on a variable by wrapping it in a page of its own. The page is greyed
// so that the painter leaves out its frame and tab, and the empty box and caption do not matter.
// With a null bitmap the page is simply empty, and begin and end still match.
void add_bitmap_when(int32_t x, int32_t y, const tbmpimage* bitmap, int32_t value,
                     int32_t* variable) {
  begin_page(0, 0, 0, 0, "", value, variable, of_greyed);
  add_bitmap(x, y, bitmap);
  end_page();
}
