// The controls of the "Live effects" window: the effect drop-down, the preview, the buttons, the
// effect list and one page of setting rows per list position, built from one table of rows.
#include <iterator>
#include <string>

#include "adjust/tones/adjust_pictures.h"
#include "adjust/styles/liveeffects_editor.h"
#include "app/dialogs/library_previews.h"
#include "app/resources/patterns.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/primitives.h"
#include "layers/stack/blend_list.h"
#include "os/translation.h"

namespace {

enum tliveeffectscontrol { lec_slider, lec_color, lec_blend, lec_pattern, lec_style, lec_check };

// One row of a page: its label, control, first setting and range; y 0 takes the next row's place.
struct tliveeffectsrow {
  int32_t page;
  const char* label;
  tliveeffectscontrol control;
  // Index into the working copy, which must stay below liveeffects_page_settings. A color row also
  // uses the two settings after it.
  int32_t setting;
  // Used by the slider and its spin field; the other controls ignore the range.
  int32_t minimum, maximum;
  int32_t y;
};

// The setting numbers must match the order in liveeffects_defaults. A new stroke starts as 1, 100,
// 0, 0, 0, 2: size 1, opacity 100, a black color in settings 2 to 4, and style 2, "Outside".
constexpr tliveeffectsrow liveeffects_rows[] = {
    {1, "Color:", lec_color, 0, 0, 255, 0},
    {2, "Distance:", lec_slider, 0, 1, 64, 0},
    {2, "Angle:", lec_slider, 1, 0, 359, 0},
    {2, "Size:", lec_slider, 2, 1, 300, 0},
    {2, "Opacity:", lec_slider, 3, 0, 100, 0},
    {4, "Red:", lec_slider, 0, 0, 255, 0},
    {4, "Green:", lec_slider, 1, 0, 255, 0},
    {4, "Blue:", lec_slider, 2, 0, 255, 0},
    {4, "Uniform:", lec_slider, 3, 0, 255, 124},
    {4, "Uniform noise", lec_check, 4, 0, 0, 144},
    {8, "Opacity:", lec_slider, 3, 0, 100, 0},
    {8, "Color:", lec_color, 0, 0, 255, 0},
    {9, "Blending:", lec_blend, 4, 0, 0, 0},
    {9, "Pattern:", lec_pattern, 0, 0, 0, 0},
    {9, "Opacity:", lec_slider, 1, 0, 100, 0},
    {11, "Size:", lec_slider, 0, 1, 100, 0},
    {11, "Opacity:", lec_slider, 1, 0, 100, 0},
    {11, "Color:", lec_color, 2, 0, 255, 0},
    {11, "Style:", lec_style, 5, 0, 0, 0},
};

// The shadows' and glows' pages share their rows: the shadows add distance and angle.
constexpr tliveeffectsrow liveeffects_shadow_rows[] = {
    {0, "Blending:", lec_blend, 0, 0, 0, 0},  {0, "Color:", lec_color, 1, 0, 255, 0},
    {0, "Size:", lec_slider, 4, 1, 300, 0},   {0, "Opacity:", lec_slider, 5, 0, 100, 0},
    {0, "Spread:", lec_slider, 6, 0, 100, 0}, {0, "Noise:", lec_slider, 7, 0, 255, 0},
    {0, "Distance:", lec_slider, 8, 1, 64, 0}, {0, "Angle:", lec_slider, 9, 0, 359, 0},
};
// The glows take the first six rows, settings 0 to 7. Distance and angle use settings 8 and 9,
// which a glow does not have, so they must stay last in the table.
constexpr int32_t liveeffects_glow_row_count = 6;

constexpr int32_t liveeffects_first_row_y = 54, liveeffects_row_step = 20;

void liveeffects_add_row(const tliveeffectsrow& row, int32_t page, int32_t y) {
  // The control keeps this address and edits the working copy directly; liveeffects_sync later
  // finds the difference and applies it. If the vector's memory moves, the controls have to be
  // built again.
  int32_t* value = &liveeffects_editor.working[size_t(row.setting)];
  // A checkbox carries its own label, so it leaves before the separate one is added.
  if (row.control == lec_check) {
    add_checkbox(80, y, value, tr(row.label), 0);
    return;
  }
  add_label(75, y, tr(row.label), text_color, 8);
  switch (row.control) {
    case lec_slider: {
      const int32_t right = page == 8 || page == 9 || page == 11 ? 202 : 207;
      // The picture follows every step of a drag: the procedure runs after the window's repaint.
      add_int_slider_callback(83, right, y + 2, value, row.minimum, row.maximum, liveeffects_flush, 0);
      // Bound to the same value as the slider, so both edit one setting.
      add_int_spin(215, y - 4, 265, y + 13, value, row.minimum, row.maximum, 0);
      break;
    }
    case lec_color:
      add_color_button(80, y - 4, 210, y + 13, nullptr, 0, value, value + 1, value + 2, 0);
      break;
    case lec_blend: add_dropdown_var(80, y - 4, 210, y + 13, &blendmode_list, value); break;
    case lec_pattern:
      add_picker_button(80, y - 4, 123, y + 13, 22, 22, 6, 6, value, &pattern_count, draw_pattern_preview, 0);
      break;
    case lec_style: add_dropdown(80, y - 4, 210, y + 13, liveeffects_editor.stroke_style_menu, value); break;
    case lec_check: break;
  }
}

// Rows of other pages are skipped, while page 0 in a row fits whichever page is being built. The
// page is tied to effect_list_index, so the drop-down's choice decides which one shows.
void liveeffects_add_page(int32_t page, const tliveeffectsrow* rows, int32_t count) {
  begin_page(0, 0, 0, 0, "", page, &effect_list_index, of_greyed);
  int32_t y = liveeffects_first_row_y;
  for (int32_t i = 0; i < count; ++i) {
    const tliveeffectsrow& row = rows[i];
    if (row.page != 0 && row.page != page) continue;
    // A fixed y also moves the rows after it. Page 4 runs 54, 74, 94, then jumps to 124 for
    // "Uniform:", with the checkbox at 144.
    if (row.y != 0) y = row.y;
    liveeffects_add_row(row, page, y);
    y += liveeffects_row_step;
  }
  end_page();
}

void liveeffects_paint_sync(int32_t, int32_t, int32_t, int32_t) { liveeffects_sync(); }

// The up and down buttons' arrows, in the middle of the button.
void liveeffects_paint_up(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // For a button from (354, 62) to (371, 79) the arrow's corner is at (358, 66).
  draw_adjust_picture(adjust_picture_effect_up, (x1 + x2) / 2 - 4, (y1 + y2) / 2 - 4);
}
void liveeffects_paint_down(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_adjust_picture(adjust_picture_effect_down, (x1 + x2) / 2 - 4, (y1 + y2) / 2 - 4);
}

void liveeffects_list_click_area(int32_t mx, int32_t my, int32_t x1, int32_t y1, int32_t, int32_t) {
  // Turns window coordinates into ones relative to the click area, as liveeffects_listclick
  // expects.
  liveeffects_listclick(mx - x1, my - y1);
}

void liveeffects_menus() {
  tliveeffectseditor& e = liveeffects_editor;
  translate_blendmode_list();
  // Opening the editor resets its state, so each menu is made once per opening and reused when the
  // controls are rebuilt.
  if (!e.effect_menu) {
    new_menu();
    // The item order is the list position, so it must match liveeffects_position_kinds and the
    // page numbers in the row tables.
    for (int32_t p = 1; p <= liveeffects_position_count; ++p) {
      static const char* const names[liveeffects_position_count] = {
          "Ambient",     "Bevel and emboss", "Inner shadow",  "Color noise",      "Drop shadow", "Outer glow",
          "Inner glow",  "Color overlay",    "Pattern overlay", "Gradient overlay", "Stroke"};
      add_menu_item(tr(names[p - 1]), p == liveeffects_gradient_position ? mi_greyed : 0);
    }
    e.effect_menu = get_current_menu();
  }
  if (!e.stroke_style_menu) {
    new_menu();
    // The stroke's style setting holds the item's position: 1 inside, 2 outside.
    add_menu_item(tr("Inside"), 0);
    add_menu_item(tr("Outside"), 0);
    e.stroke_style_menu = get_current_menu();
  }
}

}  // namespace

// Called at opening, and by liveeffects_set_working when the working copy has moved, for instance
// because an effect brought more settings than the vector had room for. The working copy must
// already hold its minimum size, since the rows take addresses inside it.
void liveeffects_build_objects() {
  tliveeffectseditor& e = liveeffects_editor;
  liveeffects_menus();
  begin_objects();
  // First, so every paint of the window applies the editor's state before the list, the preview and
  // the page show it.
  add_paint_area(0, 0, 0, 0, liveeffects_paint_sync);
  add_label(75, 19, tr("Effect:"), text_color, 8);
  // The choice is only written to effect_list_index; the next liveeffects_sync sees that it
  // differs from last_applied and gives the selected effect that kind.
  add_dropdown(80, 15, 240, 32, e.effect_menu, &effect_list_index);
  add_groupbox(10, 35, 275, 265, "");
  // The 64 x 64 pixels are drawn one pixel in from the left and top, so they end exactly at 349
  // and 79.
  add_paint_area(285, 15, 349, 79, liveeffects_drawpreview);
  add_button(419, 15, -10, 32, tr("OK"), liveeffects_ok, 0x1001);
  add_button(419, 35, -10, 52, tr("Cancel"), liveeffects_cancel, 0);
  add_button(419, 62, -10, 79, tr("Save"), liveeffects_savestyle, 0);
  add_tip(419, 62, -10, 79, tr("Save this combination of effects as layer style"));
  add_button(354, 62, 371, 79, "", liveeffects_moveup, 0);
  // Added after the captionless button on the same rectangle, so the arrow is painted over it.
  add_paint_area(354, 62, 371, 79, liveeffects_paint_up);
  add_tip(354, 62, 371, 79, tr("Move selected effect up in stack"));
  add_button(376, 62, 393, 79, "", liveeffects_movedown, 0);
  add_paint_area(376, 62, 393, 79, liveeffects_paint_down);
  add_tip(376, 62, 393, 79, tr("Move selected effect down in stack"));
  add_paint_area(285, 84, -25, 265, liveeffects_updatelist);
  // Two pixels inside the list on each side, matching the clip and row origin in
  // liveeffects_updatelist.
  add_click_area(287, 86, -27, 263, liveeffects_list_click_area);
  // The maximum goes by address because liveeffects_updatelist works it out anew at each paint.
  add_scrollbar(-23, 84, -10, 265, &e.list_position, 0, &e.list_maximum);
  add_button(18, -34, 83, -17, tr("Add..."), liveeffects_append, 0);
  add_tip(8, -21, 73, -4, tr("Add this effect to current layer"));
  add_button(88, -34, 153, -17, tr("Remove"), liveeffects_remove, 0);
  add_tip(76, -21, 141, -4, tr("Remove selected effect from current layer"));
  // Every page is built at once, so choosing another kind needs no rebuild. Page 10, the gradient,
  // has no rows in the table and stays empty.
  for (int32_t page = 1; page <= liveeffects_position_count; ++page) {
    switch (page) {
      case 3:
      case 5: liveeffects_add_page(page, liveeffects_shadow_rows, int32_t(std::size(liveeffects_shadow_rows))); break;
      case 6:
      case 7: liveeffects_add_page(page, liveeffects_shadow_rows, liveeffects_glow_row_count); break;
      default: liveeffects_add_page(page, liveeffects_rows, int32_t(std::size(liveeffects_rows))); break;
    }
  }
  end_objects(e.window);
  // Remembers which memory the controls point into, so that liveeffects_set_working can tell when
  // it has moved.
  e.bound = e.working.data();
}
