// The "New file" dialog: its globals, its opening with the three pages, Cancel, and the painters of
// the Template page (see newimage.h).
#include <string>

#include "app/config/active_colors.h"
#include "app/resources/templates.h"
#include "app/resources/units.h"
#include "commands/list_rows.h"
#include "commands/newimage.h"
#include "commands/units_editor.h"
#include "gui/controls/object_stream.h"
#include "gui/dialogs/lists.h"
#include "gui/draw/draw_helpers.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/text_numbers.h"
#include "os/translation.h"
#include "render/canvas/image_window.h"

// Holds the settings of the next new document and builds the dialog that edits them. The controls
// are given pointers to these globals, and the OK procedures of the pages read the same globals
// when creating an image. Opening runs in a fixed order: menus, window, then the controls, which
// need both. Cancelling closes the window and frees the menus but restores no edited value. A
// change of the unit table rebuilds the controls in the open window, and the painters at the end
// draw the template list and its details from the selected row.
int32_t newimage_width = 640, newimage_height = 480, newimage_dpi = 72;
int32_t newimage_widthunit = 1, newimage_heightunit = 1;
int32_t newimage_content = 2;
int32_t newimage_model = 2;
int32_t newimage_frames = 1, newimage_timing = 30;
string255 newimage_name;

int32_t newimage_window = 0;
int32_t newimage_page = 1;
int32_t template_selected = 0;
tmenurecord* content_menu = nullptr;
tmenurecord* model_menu = nullptr;

namespace {

constexpr int32_t dialog_width = 255, dialog_height = 190;
constexpr int32_t page_image = 1, page_animation = 2, page_template = 3;
constexpr int32_t model_lab = 4;
constexpr int32_t template_row_height = 15;
constexpr int32_t label_right = 8, label_bold = 1;
constexpr int32_t newimage_default_button = 0x1001;
constexpr int32_t name_field_object = 1;  // the auto-click object: "Name:" is object 0
constexpr int32_t description_face = 6;
constexpr const char* newimage_pixel_sign = "px";

// One size field: a page with the pixel spin field and one page per unit with its real field.
void add_size_field(int32_t y, int32_t* pixels, int32_t* unit_item, float tunitrecord::*in_unit) {
  // The pixel page and the unit pages lie on the same rectangle, and unit_item decides which one
  // shows: 1 is this page, 3 is the page of unit record 2.
  begin_page(50, y, 110, y + 17, "", 1, unit_item, of_greyed);
  add_int_spin(50, y, 110, y + 17, pixels, 1, 16000, 0);
  end_page();
  for (int32_t n = 1; n <= units_count; ++n) {
    begin_page(50, y, 110, y + 17, "", n + 1, unit_item, of_greyed);
    add_float_spin(50, y, 110, y + 17, &(unit_at(n).*in_unit), 0.0f, 99999.0f, 2, 0);
    end_page();
  }
  add_dropdown_var(115, y, 160, y + 17, &unit_signs_menu, unit_item);
}

// The caption-less group holding "Memory:" and the estimate, on the Image and Animation pages.
void add_memory_group() {
  add_groupbox(170, 120, 240, 158, "");
  add_label(175, 130, tr("Memory:"), text_color, 0);
  add_paint_area(175, 144, 235, 156, paint_image_memory);
}

// The pages differ only in the OK procedure they pass; Cancel is the same for the three.
void add_ok_cancel(void (*ok)()) {
  add_button(170, 30, 240, 47, tr("OK"), ok, newimage_default_button);
  add_button(170, 50, 240, 67, tr("Cancel"), newimage_cancel, 0);
}

void add_image_page() {
  add_title_tab(tr("Image"), &newimage_page);
  // This label and the edit after it must stay the first two objects, because auto_click names the
  // edit by its index.
  add_label(45, 34, tr("Name:"), text_color, label_right);
  add_edit(50, 30, 160, 47, &newimage_name, ef_string);
  add_label(45, 60, tr("X:"), text_color, label_right | label_bold);
  add_label(45, 80, tr("Y:"), text_color, label_right | label_bold);
  add_label(45, 100, tr("DPI:"), text_color, label_right | label_bold);
  add_size_field(56, &newimage_width, &newimage_widthunit, &tunitrecord::width_in_unit);
  add_size_field(76, &newimage_height, &newimage_heightunit, &tunitrecord::height_in_unit);
  add_int_spin(50, 96, 110, 113, &newimage_dpi, 1, 1200, 0);
  add_label(45, 125, tr("Content:"), text_color, label_right);
  add_dropdown(50, 121, 160, 138, content_menu, &newimage_content);
  add_label(45, 145, tr("Model:"), text_color, label_right);
  add_dropdown(50, 141, 160, 158, model_menu, &newimage_model);
  add_ok_cancel(app_new);
  add_button(170, 75, 240, 92, tr("Units..."), edit_units, 0);
  add_memory_group();
}

void add_animation_page() {
  add_title_tab(tr("Animation"), &newimage_page);
  add_label(95, 34, tr("Total frames:"), text_color, label_right);
  add_label(95, 54, tr("Default timing:"), text_color, label_right);
  add_int_spin(100, 30, 160, 47, &newimage_frames, 1, 32767, 0);
  add_int_spin(100, 50, 160, 67, &newimage_timing, 1, 30, 0);
  add_groupbox(10, 75, 160, 158, tr("Parameters"));
  add_label(50, 96, tr("X:"), text_color, label_right | label_bold);
  add_label(50, 116, tr("Y:"), text_color, label_right | label_bold);
  add_label(50, 136, tr("DPI:"), text_color, label_right | label_bold);
  add_int_spin(55, 92, 115, 109, &newimage_width, 1, 16000, 0);
  add_int_spin(55, 112, 115, 129, &newimage_height, 1, 16000, 0);
  // Shown for information only: app_newanimation creates its image at 72 DPI whatever this field
  // holds.
  add_edit(55, 132, 115, 149, &newimage_dpi, ef_int32 | of_greyed);
  add_label(120, 96, newimage_pixel_sign, text_color, 0);
  add_label(120, 116, newimage_pixel_sign, text_color, 0);
  add_memory_group();
  add_ok_cancel(app_newanimation);
}

void add_template_page() {
  add_title_tab(tr("Template"), &newimage_page);
  add_listbox(3, 23, 160, 148, &template_selected, &template_count, paint_templaterow, nullptr,
              template_row_height, 0);
  add_paint_area(4, 153, 240, 170, updatetemplate);
  add_paint_area(170, 100, 240, 115, updatetemplate2);
  add_ok_cancel(app_newtemplate);
  // The same variable as the Image page's DPI field, here with the narrower range 72..600 instead
  // of 1..1200.
  add_int_spin(170, 131, 215, 148, &newimage_dpi, 72, 600, 0);
  add_label(220, 135, tr("DPI"), text_color, 0);
}

// Gathers the controls of the pages between begin_objects and end_objects, which hands them to
// newimage_window, so the window must exist first. The Template page is left out when there are no
// templates. It runs at opening and again whenever the unit table changes under an open dialog.
void build_objects() {
  begin_objects();
  add_image_page();
  add_animation_page();
  if (template_count > 0) add_template_page();
  end_objects(newimage_window);
}

// Each menu must be fetched with get_current_menu before the next new_menu starts another. The
// previous pair is freed first; at the first opening both pointers are still null.
void build_menus() {
  free_menu(content_menu);
  free_menu(model_menu);
  new_menu();
  // The position of an item is the value stored in newimage_content, so a reordering here would
  // change what the creation code makes.
  add_menu_item(tr("Background"), 0);
  add_menu_item(tr("White paper"), 0);
  add_menu_item(tr("Transparent"), 0);
  content_menu = get_current_menu();
  new_menu();
  // The same holds for the models: item 3 picks the third entry of model_items, CMYK.
  add_menu_item(tr("Grayscale"), 0);
  add_menu_item(tr("RGB Color"), 0);
  add_menu_item(tr("CMYK Color"), 0);
  // Without the colour-management library the Lab item is greyed rather than left out, so HDR
  // keeps its number 5.
  add_menu_item(tr("CIE Lab Color"), color_management_loaded ? 0 : mi_greyed);
  add_menu_item(tr("HDR Color"), 0);
  model_menu = get_current_menu();
  static_assert(model_lab == 4, "the Lab item is the model list's fourth");
}

}  // namespace

// While the dialog is open, a second call only brings it forward and leaves its fields alone.
// Otherwise the name, frames, timing, units and page start afresh, while size, DPI, content and
// model keep their last values.
void image_new() {
  if (window_in_use(newimage_window)) {
    activate_window(newimage_window);
    return;
  }
  // The count rises at each opening, even one that is cancelled: after "untitled3" comes
  // "untitled4".
  ++untitled_count;
  newimage_name = "untitled" + std::to_string(untitled_count);
  newimage_frames = 1;
  newimage_timing = 30;
  build_menus();
  newimage_widthunit = 1;
  newimage_heightunit = 1;
  newimage_page = page_image;
  // A selection left from an earlier opening may lie beyond the present list.
  if (template_selected > template_count) template_selected = 0;

  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(dialog_width, dialog_height, x1, y1, x2, y2);
  newimage_window = create_window(x1, y1, x2, y2, tr("New file"), wf_close | wf_modal);
  // With no window there will be no Cancel to free the menus, so they are freed here.
  if (newimage_window == 0) {
    free_menu(content_menu);
    free_menu(model_menu);
    return;
  }
  twinrecord& w = window_table[newimage_window];
  w.close_proc = newimage_cancel;
  w.auto_click = name_field_object;
  build_objects();
  show_window(newimage_window);
  replay_click(newimage_window);
}

// The window closes before the menus are freed, since its dropdowns point to them. The creation
// code also calls this before it makes an image, so OK and Cancel share one way of closing.
void newimage_cancel() {
  close_window(newimage_window);
  free_menu(model_menu);
  free_menu(content_menu);
}

void newimage_units_changed() {
  if (!window_in_use(newimage_window)) return;
  // The items are checked before the rebuild, so that a page exists for each: with the table down
  // to 4 units, item 6 falls back to 1, pixels.
  newimage_widthunit = valid_unit_item(newimage_widthunit);
  newimage_heightunit = valid_unit_item(newimage_heightunit);
  build_objects();
  redraw_window(newimage_window);
}

std::string template_size_text(int32_t value, int32_t unit) {
  std::string text(int_to_text(value).view());
  // Here unit is the record number itself, without the shift by one that the dropdown items have.
  if (unit >= 1 && unit <= units_count) text += unit_at(unit).sign1.view();
  return text;
}

void paint_templaterow(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t row) {
  if (row < 1 || row > template_count) return;
  const int32_t color = begin_list_row(x1, y1, x2, y2, row == template_selected);
  string255 name;
  // The 12 is a margin of 6 pixels on each side: a row from 10 to 110 leaves 88 for the name,
  // drawn from 16.
  fit_text_to_width(template_at(row).name.view(), x2 - x1 - 12, name);
  draw_text_clipped(x1 + 6, y1 + 3, name.view(), color);
}

void updatetemplate(int32_t x1, int32_t y1, int32_t x2, int32_t) {
  // The face is set before the text is fitted, so that fitting and drawing use the same one, and
  // goes back to 0 afterwards.
  current_face = description_face;
  string255 text;
  if (template_selected >= 1 && template_selected <= template_count)
    fit_text_to_width(template_at(template_selected).comment.view(), x2 - x1, text);
  else
    text = tr("We recommend changing DPI to fit your printer.");
  draw_text_clipped(x1, y1, text.view(), text_color);
  current_face = 0;
}

void updatetemplate2(int32_t x1, int32_t y1, int32_t, int32_t) {
  if (template_selected < 1 || template_selected > template_count) return;
  const ttemplaterecord& t = template_at(template_selected);
  current_face = 0;
  // The labels end at x1 + 15 and the values start at x1 + 20, which keeps the two rows aligned
  // however wide a translated label is.
  draw_text_right(x1 + 15, y1, tr("W:"), text_color);
  draw_text_right(x1 + 15, y1 + 15, tr("H:"), text_color);
  draw_text_clipped(x1 + 20, y1, template_size_text(t.width, t.width_unit), text_color);
  draw_text_clipped(x1 + 20, y1 + 15, template_size_text(t.height, t.height_unit), text_color);
}
