// The units editor and its unit dialog (see units_editor.h).
#include "commands/units_editor.h"

#include <SDL.h>

#include "app/config/config.h"
#include "app/resources/library_files.h"
#include "app/resources/units.h"
#include "app/ui/message.h"
#include "commands/list_rows.h"
#include "commands/newimage.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/shell/question.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/settings_file_io.h"
#include "os/text_numbers.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "os/utf8.h"

int32_t units_window = 0;
int32_t units_selected = 0;
int32_t unit_edit_window = 0;
int32_t units_changed = 0;

namespace {

constexpr int32_t editor_width = 400, editor_height = 240;
constexpr int32_t units_dialog_width = 180, units_dialog_height = 200;
constexpr int32_t row_height = 15;
constexpr int32_t close_button = 4;
constexpr int32_t factor_decimals = 5;
constexpr char tab_code = 9, bold_on = 7, bold_off = 6;

// The texts of the record being edited: the fields edit whole texts, the record keeps them cut to
// its capacities when the dialog ends. Factor and digits are edited in the record itself.
enum ttextfield { field_name, field_singular, field_plural, field_sign1, field_sign2, text_field_count };
string255 edited_texts[text_field_count];
int32_t edited_unit = 0;  // its row in units_table

bool selection_valid() { return units_selected >= 1 && units_selected <= units_count; }

void take_texts(const tunitrecord& u) {
  edited_texts[field_name] = u.name.view();
  edited_texts[field_singular] = u.singular.view();
  edited_texts[field_plural] = u.plural.view();
  edited_texts[field_sign1] = u.sign1.view();
  edited_texts[field_sign2] = u.sign2.view();
}

void keep_texts(tunitrecord& u) {
  u.name = utf8_prefix(edited_texts[field_name].view(), u.name.capacity());
  u.singular = utf8_prefix(edited_texts[field_singular].view(), u.singular.capacity());
  u.plural = utf8_prefix(edited_texts[field_plural].view(), u.plural.capacity());
  u.sign1 = utf8_prefix(edited_texts[field_sign1].view(), u.sign1.capacity());
  u.sign2 = utf8_prefix(edited_texts[field_sign2].view(), u.sign2.capacity());
}

// The table's size changed: the count follows it, and the New image dialog's unit pages, which point
// into the table, are built anew.
void table_resized() {
  units_count = static_cast<int32_t>(units_table.size());
  newimage_units_changed();
}

void redraw_editor() {
  if (window_in_use(units_window)) redraw_window(units_window);
}

// The font's tab code to a column of the text: 9 n, or 9 255 9 m for columns beyond 255.
std::string tab_to(int32_t column) {
  std::string code(1, tab_code);
  if (column > 255) {
    code += static_cast<char>(255);
    code += tab_code;
    column -= 255;
  }
  code += static_cast<char>(column);
  return code;
}

std::string header_text() {
  static const struct {
    const char* caption;
    int32_t column;
  } columns[] = {{"Singular", 65}, {"Plural", 130}, {"Sign 1", 195}, {"Sign 2", 240}, {"Factor", 285}, {"Digits", 330}};
  std::string text(tr("Name"));
  for (const auto& c : columns) text += tab_to(c.column) + std::string(tr(c.caption));
  return text;
}

void close_unit_dialog() { close_window(unit_edit_window); }

}  // namespace

void edit_units() {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(editor_width, editor_height, x1, y1, x2, y2);
  units_window = create_window(x1, y1, x2, y2, tr("Define units..."), wf_close | wf_modal);
  if (units_window == 0) return;
  twinrecord& w = window_table[units_window];
  w.close_proc = edit_units_close;
  w.key_proc = units_keys;
  begin_objects();
  add_label(13, 3, header_text(), text_color, 1);
  add_listbox(5, 15, -6, -28, &units_selected, &units_count, paint_unitrow, nullptr, row_height, 0);
  add_button(5, -22, 65, -5, tr("Add"), edit_units_add, 0);
  add_state_button(70, -22, 130, -5, tr("Edit"), edit_units_change, units_button_state);
  add_state_button(135, -22, 195, -5, tr("Delete"), edit_units_remove, units_button_state);
  add_button(-65, -22, -5, -5, tr("Close"), edit_units_close, 0);
  end_objects(units_window);
  for (int32_t key : {SDLK_UP, SDLK_DOWN, SDLK_RETURN}) add_window_key(units_window, key);
  w.focus_button = close_button;
  show_window(units_window);
}

void edit_units_close() {
  close_window(units_window);
  build_unit_lists();
  newimage_units_changed();
  if (!units_changed) return;
  if (!ask_yes_no(tr("Units were changed, do you want to save them for future use ?"))) return;
  const std::string path = library_path(user_folder.view(), units_file_name);
  if (!replace_file_contents(path, units_file_text(units_table))) {
    message("!" + std::string(format_text1(tr("Failed to write units to: %s"), path).view()));
    return;
  }
  units_changed = 0;
}

void edit_units_edit(bool new_unit) {
  if (!new_unit && !selection_valid()) return;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(units_dialog_width, units_dialog_height, x1, y1, x2, y2);
  if (new_unit) {
    tunitrecord u{};
    u.name = "New unit";
    u.factor = 1.0f;
    units_table.push_back(u);
    table_resized();
    edited_unit = units_count;
  } else {
    edited_unit = units_selected;
  }
  unit_edit_window = create_window(x1, y1, x2, y2, new_unit ? tr("New unit...") : tr("Edit unit..."), wf_modal);
  if (unit_edit_window == 0) {
    if (new_unit) {
      units_table.pop_back();
      table_resized();
    }
    return;
  }
  tunitrecord& u = unit_at(edited_unit);
  take_texts(u);
  static const char* const captions[] = {"Name", "Singular", "Plural", "Sign 1", "Sign 2", "Factor", "Digits"};
  begin_objects();
  for (int32_t i = 0; i < 7; ++i) add_label(50, 14 + 20 * i, std::string(tr(captions[i])) + ":", text_color, 8);
  add_edit(55, 10, -18, 27, &edited_texts[field_name], ef_string);
  add_edit(55, 30, -18, 47, &edited_texts[field_singular], ef_string);
  add_edit(55, 50, -18, 67, &edited_texts[field_plural], ef_string);
  add_edit(55, 70, -68, 87, &edited_texts[field_sign1], ef_string);
  add_edit(55, 90, -68, 107, &edited_texts[field_sign2], ef_string);
  add_float_spin(55, 110, -38, 127, &u.factor, unit_min_factor, unit_max_factor, 6, 0);
  add_int_spin(55, 130, -68, 147, &u.digits, 0, unit_max_digits, 0);
  add_separator(0, -1, -26);
  if (new_unit) {
    add_button(-129, -21, -69, -4, tr("Apply"), unit_edit_apply, 0);
    add_button(-64, -21, -4, -4, tr("Cancel"), unit_edit_cancel, 0);
  } else {
    add_button(-64, -21, -4, -4, tr("OK"), unit_edit_apply, 0);
  }
  end_objects(unit_edit_window);
  show_window(unit_edit_window);
}

void edit_units_add() { edit_units_edit(true); }

void edit_units_change() { edit_units_edit(false); }

void edit_units_remove() {
  if (!selection_valid()) return;
  const std::string name = std::string(1, bold_on) + unit_at(units_selected).name.str() + bold_off;
  if (!ask_yes_no(format_text1(tr("Are you sure you want to remove %s unit ?"), name).view())) return;
  units_table.erase(units_table.begin() + (units_selected - 1));
  table_resized();
  units_changed = -1;
  redraw_editor();
}

void units_keys(int32_t window, int32_t key) {
  if (key == SDLK_RETURN) {
    if (selection_valid()) edit_units_edit(false);
  } else if (key == SDLK_UP) {
    --units_selected;
  } else if (key == SDLK_DOWN) {
    ++units_selected;
  }
  if (units_selected < 1) units_selected = 1;
  if (units_selected > units_count) units_selected = units_count;
  if (window_in_use(window)) redraw_window(window);
}

void units_button_state(uint16_t& flags) {
  if (selection_valid())
    flags = static_cast<uint16_t>(flags & ~of_greyed);
  else
    flags = static_cast<uint16_t>(flags | of_greyed);
}

void paint_unitrow(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t row) {
  if (row < 1 || row > units_count) return;
  const tunitrecord& u = unit_at(row);
  const int32_t color = begin_list_row(x1, y1, x2, y2, row == units_selected);
  const string255 factor = float_to_text_trim(factor_decimals, u.factor), digits = int_to_text(u.digits);
  const struct {
    int32_t x;
    std::string_view text;
  } cells[] = {{6, u.name.view()},    {71, u.singular.view()}, {136, u.plural.view()}, {201, u.sign1.view()},
               {246, u.sign2.view()}, {291, factor.view()},    {336, digits.view()}};
  for (const auto& c : cells) draw_text_clipped(x1 + c.x, y1 + 3, c.text, color);
}

void unit_edit_apply() {
  if (edited_unit >= 1 && edited_unit <= units_count) keep_texts(unit_at(edited_unit));
  close_unit_dialog();
  units_changed = -1;
  redraw_editor();
}

void unit_edit_cancel() {
  if (!units_table.empty()) {
    units_table.pop_back();
    table_resized();
  }
  close_unit_dialog();
  redraw_editor();
}
