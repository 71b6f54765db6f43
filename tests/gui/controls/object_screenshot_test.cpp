// A screenshot of a dialog holding every control type of the object stream, painted by the object
// painter in the classic look, written to artifacts/dialog_controls.png in the build folder for
// people to judge. The line editor, lists, text blocks and menus are units of their own; simple
// stand-ins paint their parts here. The test checks that the controls left their marks on the
// screen and that the picture reads back at its size.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gui/draw/draw_helpers.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/surface/bitmap.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/desktop.h"
#include "object_fixture.h"
#include "os/bytes.h"
#include "support/build_files.h"
#include "support/screenshot.h"

namespace {

// ---- Stand-ins for the units that paint text blocks, lists and menu captions ----

void text_block_standin(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text,
                        int32_t color, int32_t flags) {
  // Bit 0 of flags picks face 1, any other value face 0. The face is shared state, so it goes back
  // to 0 after the block; otherwise the text painted next would come out in the block's face.
  current_face = (flags & 1) ? 1 : 0;
  draw_text_wrapped(x1, y1, x2, y2, text, color);
  current_face = 0;
}

// Paints rows numbered from 1 at a fixed height, starting at the top of the field. There is no
// scrolling: the two unnamed references are left unwritten, so the values bound to them stay as
// the test set them. A null painter leaves an empty field.
void listbox_standin(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t rows,
                     trowpainter painter, int32_t row_height, int32_t&, int32_t&, int32_t) {
  draw_sunken_field(x1, y1, x2, y2);
  // Keeps the rows off the field's 2-pixel edge. With the 6 rows of 16 used below, the last row
  // ends at y1 + 97 while the clip ends at y1 + 96, so its bottom line is cut. The clip must be
  // popped again, or it would go on limiting the controls painted afterwards.
  push_clip(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
  for (int32_t r = 1; r <= rows && painter; ++r) {
    const int32_t top = y1 + 2 + (r - 1) * row_height;
    painter(x1 + 2, top, x2 - 2, top + row_height - 1, r);
  }
  pop_clip();
}

// The record argument goes unread, which is why the dialog can bind its menu to a mere placeholder
// address. The range check comes before the array access, so an id outside 1..3 gives an empty
// caption; blend_mode 2 gives "Multiply".
void menu_caption_standin(int32_t id, tmenurecord*, string255& caption) {
  static const char* const names[] = {"", "Normal", "Multiply", "Screen"};
  caption = id >= 1 && id <= 3 ? names[id] : "";
}

// ---- Pictures ----

// A picture of the screen's format filled by a function of (x, y).
template <class F>
timagebuffer* make_picture(int32_t w, int32_t h, F color_at) {
  // Pixels are addressed as y * w + x, rows following each other without padding. The caller owns
  // the picture and has to release it with free_image_buffer, as the end of the test does.
  timagebuffer* p = new_image_buffer(w, h);
  uint32_t* px = reinterpret_cast<uint32_t*>(p->pixels());
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) px[y * w + x] = static_cast<uint32_t>(color_at(x, y));
  return p;
}

// The built-in check-box and radio pictures, 11 x 11, transparent where picture_key_color lies.
timagebuffer* check_picture(bool checked) {
  // The grey border is decided first, then the tick. Its strokes run down from (2,5) to (4,7) and
  // up from there to (8,3); the second pair of terms repeats them one pixel higher, which makes
  // the mark two pixels thick.
  return make_picture(11, 11, [checked](int32_t x, int32_t y) {
    if (x == 0 || y == 0 || x == 10 || y == 10) return pack_color(96, 96, 96);
    const bool tick = checked && ((x >= 2 && x <= 4 && y == x + 3) || (x >= 4 && x <= 8 && y == 11 - x) ||
                                  (x >= 2 && x <= 4 && y == x + 2) || (x >= 4 && x <= 8 && y == 10 - x));
    return tick ? pack_color(0, 0, 0) : pack_color(255, 255, 255);
  });
}

timagebuffer* radio_picture(bool selected) {
  return make_picture(11, 11, [selected](int32_t x, int32_t y) {
    // Works on squared distances from the centre (5,5), so no root is needed. (0,0) gives 50 and
    // is transparent, (0,5) gives 25 and is on the grey ring, (5,1) gives 16 and is white, and
    // (7,6) gives 5 and is the edge of the dot.
    const int32_t d = (x - 5) * (x - 5) + (y - 5) * (y - 5);
    if (d > 26) return picture_key_color;
    if (d > 17) return pack_color(96, 96, 96);
    if (selected && d <= 5) return pack_color(0, 0, 0);
    return pack_color(255, 255, 255);
  });
}

// A 32-bit BMP picture with soft edges: a disc shading from blue to green.
std::vector<uint8_t> bmp_disc(int32_t size) {
  // 54 bytes of headers, then 4 bytes per pixel. Rows of 32-bit pixels are already multiples of 4
  // bytes, so no row padding is needed; a size of 24 gives 54 + 2304 = 2358 bytes. Header fields
  // not set below stay zero, which includes the compression field.
  std::vector<uint8_t> b(54 + static_cast<size_t>(size) * size * 4);
  b[0] = 'B';
  b[1] = 'M';
  put_le32(&b[2], uint32_t(b.size()));
  put_le32(&b[10], 54);
  put_le32(&b[14], 40);
  put_le32(&b[18], uint32_t(size));
  put_le32(&b[22], uint32_t(size));
  put_le16(&b[26], 1);
  put_le16(&b[28], 32);
  const double c = (size - 1) / 2.0;
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) {
      // A positive height means the rows are stored bottom up, so picture row 0 goes into the last
      // stored row. Without the flip the shading would run from green to blue.
      uint8_t* p = &b[54 + (static_cast<size_t>(size - 1 - y) * size + x) * 4];
      // Signed distance to a circle of radius c - 1, which is 10.5 for a size of 24. Inside it
      // alpha is 255, and over the next pixel it falls in a line to 0; a distance of 0.5 gives
      // 127.
      const double d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) - (c - 1);
      // The channels lie in the order blue, green, red, alpha. Green reaches 60 + 7 * 23 = 221 at
      // size 24; beyond a size of 28 it would pass 255 and wrap.
      p[0] = uint8_t(230 - 7 * y);
      p[1] = uint8_t(60 + 7 * y);
      p[2] = 40;
      p[3] = d <= 0 ? 255 : d >= 1 ? 0 : uint8_t(255 * (1 - d));
    }
  return b;
}

// ---- Bound variables ----

int32_t tab = 1, page = 1, subpage = 2;
// A set flag is -1 and a cleared one 0, here and in toggle_flag.
int32_t check_on = -1, check_off = 0, check_greyed = -1, check_callback = 0;
int32_t radio_choice = 2, picture_choice = 1;
int32_t int_value = 1024, spin_value = 42, spin_greyed = 7, slider_value = 65, callback_slider = 20;
float real_value = 2.5f, spin_real = 12.75f, slider_real = 0.3f;
string255 name_text("Gavro skin"), password_text("secret"), combo_text("Arial");
string255 notes_text("A longer text that wraps over several lines of the field.");
int32_t blend_mode = 2, red = 200, green = 60, blue = 40, brush = 3, brush_count = 12;
int32_t list_selected = 2, list_count = 6, scroll_position = 30, scroll_maximum = 100;
int32_t view_position = 0, view_maximum = 0, toggle_flag = -1;
const int32_t arrow_shape = 1;
const uint8_t palette[] = {0, 0, 0, 255, 255, 255, 200, 60, 40};
int menu_placeholder = 0;
tmenurecord* const blend_menu = reinterpret_cast<tmenurecord*>(&menu_placeholder);

// Paints a disc of radius 1 + value around the middle of the cell, so value 3 gives radius 4. The
// loops cover the cell alone, which cuts a disc larger than its cell at the cell's edges instead
// of letting it run into the neighbours.
void brush_cell(int32_t value, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, r = 1 + value;
  for (int32_t y = y1; y <= y2; ++y)
    for (int32_t x = x1; x <= x2; ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) put_pixel_clipped(x, y, 0);
}

void list_row(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t row) {
  // The bar has to be painted before the text, which would otherwise be covered. Rows count from 1
  // like list_selected, so "Layer 2" is the highlighted one.
  if (row == list_selected) fill_rect_clipped(x1, y1, x2, y2, pack_color(10, 36, 106));
  const std::string text = "Layer " + std::to_string(row);
  draw_text_clipped(x1 + 4, y1 + 2, text, row == list_selected ? color_white : text_color);
}

void swatch_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  for (int32_t x = x1; x <= x2; ++x) {
    // Red rises from 0 to 255 across the area while green falls by the same amount; halfway
    // through 212..390 they are 127 and 128. The max keeps an area one column wide from dividing
    // by zero.
    const uint8_t v = uint8_t(255 * (x - x1) / std::max(1, x2 - x1));
    vline_clipped(x, y1, y2, pack_color(v, uint8_t(255 - v), 128));
  }
}

class DialogScreenshot : public ObjectDesktop {};

}  // namespace

TEST_F(DialogScreenshot, EveryControlTypeIsPaintedForReview) {
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  draw_text_block_hook = text_block_standin;
  draw_listbox_hook = listbox_standin;
  menu_caption_hook = menu_caption_standin;
  // Must be set before the radio and pencil pictures are made, since their fill functions read it
  // to mark the transparent pixels. Changing it afterwards would leave the old key in the
  // pictures.
  picture_key_color = pack_color(255, 0, 255);
  checkbox_picture_checked = check_picture(true);
  checkbox_picture_unchecked = check_picture(false);
  radio_picture_selected = radio_picture(true);
  radio_picture_unselected = radio_picture(false);
  // Squares of 5 pixels, four each way; the one at (0,0) is blue and its neighbour at (5,0)
  // yellow.
  timagebuffer* tile = make_picture(20, 20, [](int32_t x, int32_t y) {
    return ((x / 5 + y / 5) & 1) ? pack_color(250, 200, 60) : pack_color(60, 120, 200);
  });
  timagebuffer* pencil = make_picture(16, 16, [](int32_t x, int32_t y) {
    return std::abs(x - y) <= 1 ? pack_color(30, 30, 30) : picture_key_color;
  });
  // The vector owns the bytes and disc merely points into it, so it has to stay alive and
  // unresized until the dialog has been painted.
  const std::vector<uint8_t> disc_bytes = bmp_disc(24);
  const tbmpimage* disc = reinterpret_cast<const tbmpimage*>(disc_bytes.data());
  static const char view_text[] =
      "Object streams\nLabels, buttons, fields\nSliders and spin fields\nLists and pictures\n"
      "Pages and tabs\nTips and areas\nOne more line\nAnd the last one";
  // The block starts with its own length in 4 little-endian bytes, and that length counts those 4
  // bytes too. The text follows without its terminating zero, hence the - 1.
  std::vector<uint8_t> block(4 + sizeof view_text - 1);
  put_le32(block.data(), uint32_t(block.size()));
  std::memcpy(block.data() + 4, view_text, sizeof view_text - 1);
  const tfileblock* view_block = reinterpret_cast<const tfileblock*>(block.data());
  static const char block_text[] = "A text block wraps its text into the rectangle it is given.";

  const int32_t dialog = create_window(8, 22, 631, 457, "Dialog controls", wf_close | wf_fixed);
  ASSERT_NE(dialog, 0);
  set_window_text(dialog, "Every control type of the object stream.");
  // From here to end_objects the builders append to one shared buffer, which end_objects then
  // hands to the dialog. The order of the calls is therefore the order of the records.
  begin_objects();
  add_title_tab("Controls", &tab);
  // The first column: labels, check boxes, radio buttons and edit fields.
  add_label(8, 26, "Labels", window_text_color, 0x1);
  add_label(8, 42, "Plain text", window_text_color, 0);
  add_label(100, 42, "Greyed", window_text_color, of_greyed);
  add_label(8, 58, "Shadowed", pack_color(255, 255, 255), 0x20);
  add_label(196, 58, "Right end", window_text_color, 0x8);
  add_label(100, 74, "Centred", window_text_color, 0x10);
  add_label(8, 74, "Small", window_text_color, 0x40);
  add_groupbox(4, 92, 200, 190, "Choices");
  add_checkbox(12, 110, &check_on, "Checked", 0);
  add_checkbox(12, 126, &check_off, "Unchecked", 0);
  add_checkbox(12, 142, &check_greyed, "Greyed", of_greyed);
  add_checkbox_callback(12, 158, &check_callback, "With procedure", [] {}, 0);
  // The three buttons share radio_choice, and each carries the value it stands for; with the
  // variable at 2, "Second" is the selected one.
  add_radio(110, 110, "First", 1, &radio_choice, 0);
  add_radio(110, 126, "Second", 2, &radio_choice, 0);
  add_radio(110, 142, "Greyed", 3, &radio_choice, of_greyed);
  add_separator(4, 200, 198);
  add_label(8, 208, "Edit fields", window_text_color, 0x1);
  add_edit(8, 226, 100, 243, &int_value, ef_int32);
  add_edit(108, 226, 200, 243, &name_text, ef_string);
  add_edit(8, 248, 100, 265, &password_text, ef_string | ef_password);
  add_edit(108, 248, 200, 265, &real_value, ef_single1);
  add_edit(8, 270, 100, 287, &int_value, ef_int32 | of_greyed);
  add_edit(108, 270, 200, 287, &name_text, ef_string | ef_readonly);
  add_edit(8, 292, 200, 340, &notes_text, ef_string | ef_multiline);
  add_textblock(8, 348, 200, 390, block_text, window_text_color, 0);
  // The second column: spin fields, sliders, drop-downs, choosers, buttons and pictures.
  add_int_spin(212, 26, 290, 43, &spin_value, 0, 100, 0);
  add_float_spin(300, 26, 390, 43, &spin_real, 0.0f, 100.0f, 2, 0);
  add_int_spin(212, 48, 290, 65, &spin_greyed, 0, 10, of_greyed);
  add_int_slider(216, 386, 78, &slider_value, 0, 100);
  add_float_slider(216, 386, 96, &slider_real, 0.0f, 1.0f);
  add_int_slider_callback(216, 386, 114, &callback_slider, 0, 100, [] {}, 0);
  add_dropdown(212, 128, 390, 147, blend_menu, &blend_mode);
  add_combo_edit(212, 152, 390, 171, blend_menu, &combo_text, cf_string);
  add_color_button(212, 176, 296, 195, palette, 3, &red, &green, &blue, 0);
  add_picker_button(306, 176, 390, 195, 20, 20, 4, 3, &brush, &brush_count, brush_cell, 0);
  add_plain_button(212, 204, 296, 226, "Plain", 0);
  add_button(306, 204, 390, 226, "With proc", [] {}, 0);
  // This button is greyed by its state procedure, which adds of_greyed to the flags it is given,
  // and not by a flag passed to the builder.
  add_state_button(212, 232, 296, 254, "Greyed", [] {}, [](uint16_t& f) { f |= of_greyed; });
  add_toggle_button(306, 232, 390, 254, "Toggle", "A toggle button", &toggle_flag, 0);
  add_image_radio(212, 262, 237, 287, 5, 5, pencil, "Pencil", 1, &picture_choice, picture_key_color);
  add_image_radio(240, 262, 265, 287, 5, 5, pencil, "Pencil too", 2, &picture_choice, picture_key_color);
  add_bitmap_radio(268, 262, 297, 291, 2, 2, disc, "Disc", 3, &picture_choice);
  add_image(306, 264, tile, 0, 0x8 | 0x2);
  add_bitmap(336, 262, disc);
  add_bitmap_half(366, 262, disc);
  add_icon_area(376, 280, 388, 292, nullptr);
  add_paint_area(212, 300, 390, 316, swatch_area);
  // The area below is given the full width up to 390, but the clip ends at 300, so the picture
  // shows roughly the left half of the gradient. end_clip has to follow before other controls are
  // added.
  begin_clip(212, 322, 300, 340);
  add_paint_area(212, 322, 390, 340, swatch_area);
  end_clip();
  add_tip(212, 300, 390, 316, "A paint area");
  add_cursor_area(212, 300, 390, 316, &arrow_shape);
  // The third column: text view, list, scroll bar, page with a sub-page.
  add_text_view(404, 26, -6, 120, view_block, &view_position, &view_maximum, 0);
  add_listbox(404, 128, -6, 226, &list_selected, &list_count, list_row, nullptr, 16, 0);
  add_scrollbar(404, 234, -6, 248, &scroll_position, 0, &scroll_maximum);
  begin_page(404, 258, -6, 360, "Page", 1, &page, 0);
  add_label(412, 280, "Objects of the current page", window_text_color, 0);
  begin_subpage(412, 298, -14, 352, "Sub-page", 2, &subpage, 0);
  add_label(420, 320, "Inside the sub-page", window_text_color, 0);
  end_subpage();
  end_page();
  // Takes the same rectangle as the page above but carries number 2. As page is 1, its objects
  // stay hidden; each begin_page needs its end_page before the next one starts.
  begin_page(404, 258, -6, 360, "Other page", 2, &page, 0);
  add_label(412, 280, "Never shown", window_text_color, 0);
  end_page();
  // Bound to value 5 of page, which stays 1, so this bitmap must not appear in the corner.
  add_bitmap_when(0, 0, disc, 5, &page);
  add_button(-170, -26, -92, -4, "OK", [] {}, pb_bold);
  add_plain_button(-84, -26, -6, -4, "Cancel", 0);
  // Objects added after a title tab belong to that tab. With tab at 1, the labels under this one
  // and the next must not show up in the picture.
  add_title_tab("Second tab", &tab);
  add_label(8, 30, "Never shown: the second tab is not the current one", 0, 0);
  add_title_tab("Third", &tab);
  add_label(8, 30, "Never shown: the third tab is not the current one", 0, 0);
  end_objects(dialog);
  // Push buttons are numbered in the order they are added: "OK" is the fourth and "Cancel" the
  // fifth. Adding another one before "OK" changes this number as well as the button_count expected
  // below.
  window_table[dialog].focus_button = 4;  // "OK"
  redraw_desktop();

  const twinrecord& w = window_table[dialog];
  const tpixelrect area = object_area(dialog);
  // Marks the controls leave: the page frame, a sunken field's white inside, the slider's outline.
  EXPECT_EQ(pixel_at(area.x1 + 404, area.y1 + 300), 0x808080u) << "the page frame";
  // The points are object coordinates shifted by the area's origin. (150, 235) lies in the field
  // at 108..200 by 226..243, so moving that field means moving this point.
  EXPECT_EQ(pixel_at(area.x1 + 150, area.y1 + 235), 0xFFFFFFu) << "inside an edit field";
  EXPECT_EQ(pixel_at(area.x1 + 300, area.y1 + 78), 0u) << "the slider's outline";
  // Painting a spin field must leave its bound variable as it was.
  EXPECT_EQ(spin_value, 42);
  EXPECT_EQ(w.button_count, 5);

  const std::string path = artifact_path("dialog_controls.png");
  ASSERT_TRUE(write_surface_png(screen, path));
  const tpngsize back = read_png_size(path);
  ASSERT_TRUE(back.read) << back.message;
  EXPECT_EQ(back.width, uint32_t(screen_w));
  EXPECT_EQ(back.height, uint32_t(screen_h));

  draw_text_block_hook = nullptr;
  draw_listbox_hook = nullptr;
  menu_caption_hook = nullptr;
  // The loop goes over the addresses of the pointers, so free_image_buffer is given each variable
  // itself and not a copy. This has to come after the painting, which still uses the pictures.
  for (timagebuffer** p : {&tile, &pencil, &checkbox_picture_checked, &checkbox_picture_unchecked,
                           &radio_picture_selected, &radio_picture_unselected})
    free_image_buffer(*p);
}
