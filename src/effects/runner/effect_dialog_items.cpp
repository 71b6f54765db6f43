// The controls of the effect window: one row per options item on the Effect page, the Animation or
// Layers page with its animated rows, and the Options page; and the int32 copies the controls edit
// (see effect_dialog.h).
#include <algorithm>
#include <string>

#include "effects/runner/effect_dialog.h"
#include "effects/runner/effect_globals.h"
#include "effects/runner/effects_setup.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "image/records/images.h"
#include "os/hooks.h"
#include "os/translation.h"
#include "plugins/host/format_run.h"
#include "plugins/host/memory_stream.h"

namespace {

// Lays out the controls of the effect window and carries the option values between the plug-in's
// items and the int32 copies in effect_dialog.work. load_dialog_values has to run first, because
// the controls are given addresses inside work; add_option_rows then walks the items and places
// each by its kind. store_dialog_values takes the edited copies back to the items before the run.
// The animation and Options pages bypass work: their controls edit the effect's entry and the
// global effect settings directly.
constexpr int32_t first_row_y = 30;
constexpr int32_t row_step = 20;
constexpr int32_t label_right = 300;
constexpr int32_t field_x2 = 415;
constexpr int32_t label_flags_right = 8;

// count is 0 when the entry or its options array is missing, so a loop bounded by count never
// reads through a null pointer.
toptionitem* dialog_items(int32_t& count) {
  tplugineffect* e = effect_entry(effect_dialog.effect);
  count = e && e->host.options ? e->host.option_count : 0;
  return e ? e->host.options : nullptr;
}

void add_item_label(std::string_view name, int32_t right, int32_t y) {
  if (!name.empty()) add_label(right, y + 4, tr(name), text_color, label_flags_right);
}

// A drop-down's row: "#" moves the label 20 pixels left, "@" puts it left-aligned 59 pixels further
// left with the list on its own next row; an empty name moves the label's place 64 pixels left.
void add_dropdown_row(const toptionitem& item, toptionedit& w, int32_t y) {
  std::string_view name = item.name.view();
  int32_t right = label_right;
  // "#" is tested before "@", so "#@Mode" gets both effects: right drops from 300 to 280, and
  // label and list start at 221. option_row_extra strips the marks in the same order; if the two
  // differed, the next row would overlap the list or leave a gap.
  if (!name.empty() && name[0] == '#') {
    name.remove_prefix(1);
    right -= 20;
  }
  const bool own_row = !name.empty() && name[0] == '@';
  if (own_row) name.remove_prefix(1);
  // An empty name gives 300 - 64 = 236, so the list starts at 241; a lone "#" gives 216 and 221.
  if (name.empty() && !own_row) right -= 64;
  // The list pointer is read from the item itself, as the copies in work are int32.
  auto* list = reinterpret_cast<tmenurecord*>(option_value(item, 1));
  if (own_row) {
    const int32_t left = right - 59;
    if (!name.empty()) add_label(left, y + 4, tr(name), text_color, 0);
    add_dropdown(left, y + row_step, field_x2, y + row_step + 17, list, &w.values[0]);
    return;
  }
  add_item_label(name, right, y);
  add_dropdown(right + 5, y, field_x2, y + 17, list, &w.values[0]);
}

// Cells of a matrix: rows of spin fields, cell k on value 3k within values 3k + 1 .. 3k + 2.
void add_matrix(const toptionitem& item, toptionedit& w, int32_t y, int32_t side, int32_t x0, int32_t step,
                int32_t width) {
  // A cell is made only if its value and both limits exist: with 20 values a 3 x 3 matrix stops
  // after k = 5, which uses values 15 to 17, since k = 6 would need value 20.
  for (int32_t k = 0; k < side * side && 3 * k + 2 < item.value_count; ++k) {
    const int32_t x = x0 + (k % side) * step, cy = y + (k / side) * row_step;
    add_int_spin(x, cy, x + width - 1, cy + 17, &w.values[size_t(3 * k)], w.values[size_t(3 * k + 1)],
                 w.values[size_t(3 * k + 2)], 0);
  }
}

// One item's controls at y.
void add_item_row(int32_t i, int32_t y) {
  int32_t count = 0;
  const toptionitem* items = dialog_items(count);
  const toptionitem& item = items[i];
  // The controls made below point into w, so work must not grow or be refilled while the window is
  // up.
  toptionedit& w = effect_dialog.work[size_t(i)];
  switch (item.kind) {
    case opt_text32:
    case opt_text256:
      add_item_label(item.name.view(), label_right, y);
      add_edit(305, y, field_x2, y + 17, &w.text, ef_string);
      break;
    case opt_slider:
      add_item_label(item.name.view(), label_right, y);
      // Slider and spin field edit the same values[0], so they cannot disagree; values[1] and
      // values[2] are the limits of both.
      add_int_slider(308, 357, y + 6, &w.values[0], w.values[1], w.values[2]);
      add_int_spin(365, y, field_x2, y + 17, &w.values[0], w.values[1], w.values[2], 0);
      break;
    case opt_dropdown: add_dropdown_row(item, w, y); break;
    case opt_radio: {
      // All buttons of a group share one cell, values[2] of the group's first item, which is what
      // makes them exclusive. first is used as an index, so a radio item must have a group here,
      // not -1.
      const int32_t first = effect_dialog.group_first[size_t(i)];
      add_radio(255, y + 4, tr(item.name.view()), w.values[0], &effect_dialog.work[size_t(first)].values[2],
                w.values[3] & 0xFFFF);
      break;
    }
    case opt_separator: add_separator(240, 416, y + 9); break;
    case opt_matrix3: add_matrix(item, w, y, 3, 285, 45, 40); break;
    case opt_matrix5: add_matrix(item, w, y, 5, 245, 35, 30); break;
    case opt_checkbox: add_checkbox(270, y + 4, &w.values[0], tr(item.name.view()), 0); break;
    case opt_color: {
      const uint8_t* palette = nullptr;
      int32_t palette_size = 0;
      call_hook(color_palette_hook, palette, palette_size);
      add_item_label(item.name.view(), label_right, y);
      add_color_button(305, y, field_x2, y + 17, palette, palette_size, &w.values[0], &w.values[1], &w.values[2], 0);
      break;
    }
    default: break;
  }
}

}  // namespace

// work is filled completely before any control is built, since push_back may move the elements.
// group_first is indexed by item like work.
void load_dialog_values() {
  int32_t count = 0;
  const toptionitem* items = dialog_items(count);
  effect_dialog.work.clear();
  for (int32_t i = 0; i < count; ++i) effect_dialog.work.push_back(load_option_edit(items[i]));
  effect_dialog.group_first = option_radio_groups(items, count);
}

void store_dialog_values() {
  int32_t count = 0;
  toptionitem* items = dialog_items(count);
  // Sizes differ once close_dialog has cleared work or the items have been rebuilt with another
  // count; nothing is written then, as copies and items would no longer pair up.
  if (!effect_dialog.open || size_t(count) != effect_dialog.work.size()) return;
  // The last argument is true only for the item that leads its radio group, the one whose copy
  // holds the group's choice.
  for (int32_t i = 0; i < count; ++i)
    store_option_edit(items[i], effect_dialog.work[size_t(i)], effect_dialog.group_first[size_t(i)] == i);
}

// Used both for the window's height and for the row positions, so a new tall kind needs its extra
// here to keep the two in step. Eight sliders and a 5 x 5 matrix take 9 * 20 + 80 = 260 pixels,
// giving a height of 340.
int32_t option_row_extra(const toptionitem& item) {
  switch (item.kind) {
    case opt_matrix3: return 2 * row_step;
    case opt_matrix5: return 4 * row_step;
    case opt_dropdown: {
      std::string_view name = item.name.view();
      if (!name.empty() && name[0] == '#') name.remove_prefix(1);
      return !name.empty() && name[0] == '@' ? row_step : 0;
    }
    default: return 0;
  }
}

// A slider, a 3 x 3 matrix and a checkbox land at y = 30, 50 and 110. A kind without controls
// still uses up its row.
void add_option_rows() {
  int32_t count = 0;
  const toptionitem* items = dialog_items(count);
  int32_t y = first_row_y;
  for (int32_t i = 0; i < count; ++i) {
    add_item_row(i, y);
    y += row_step + option_row_extra(items[i]);
  }
}

void add_frame_page() {
  tplugineffect* e = effect_entry(effect_dialog.effect);
  const timagerecord* r = image_record(effect_dialog.image);
  effect_dialog.frame_page = 0;
  if (!e) return;
  // Cleared before the early return below, so an effect without this page keeps no rows from an
  // earlier window.
  e->animated_row_count = 0;
  // The reduced layer is part of layer_count but not of the user's layers: an image with one layer
  // of its own then counts two and still gets no page.
  if ((e->flags & ef_animation) || !r || r->layer_count <= 1 + (effect_dialog.temp_layer ? 1 : 0)) return;
  effect_dialog.frame_page = -1;
  const int32_t layers = r->layer_count - (effect_dialog.temp_layer ? 1 : 0);
  if (r->animation) {
    add_title_tab(tr("Animation"), &effect_dialog_tab);
    add_checkbox(15, 40, &e->apply_to_frames, tr("Apply to frames"), 0);
  } else {
    add_title_tab(tr("Layers"), &effect_dialog_tab);
    add_groupbox(10, 35, 315, 150, "");
    add_checkbox(15, 40, &e->apply_to_frames, tr("Apply to layers"), 0);
  }
  add_int_spin(130, 35, 175, 52, &e->first_frame, 1, layers, 0);
  add_int_spin(180, 35, 225, 52, &e->last_frame, 1, layers, 0);
  int32_t y = 66;
  for (int32_t i = 0; i < e->host.option_count && e->animated_row_count < 32; ++i) {
    const toptionitem& item = e->host.options[i];
    if (item.kind != opt_slider) continue;
    tanimatedrow& row = e->animated_rows[e->animated_row_count++];
    // The item is stored by its number from 1, so a slider at i = 1 gives {2, 1, 1}. Operation 1
    // is the list's empty entry, so a new row starts with no change chosen.
    row = tanimatedrow{i + 1, 1, 1};
    add_label(93, y + 4, tr(item.name.view()), text_color, label_flags_right);
    add_dropdown(98, y, 176, y + 17, operation_list(), &row.operation);
    add_int_slider(185, 261, y + 5, &row.amount, 1, 100);
    add_int_spin(269, y, 308, y + 17, &row.amount, 1, 100, 0);
    y += row_step;
  }
  // y is already one step past the last row: three rows leave it at 126 and the box ends at 130.
  if (e->animated_row_count > 0) add_groupbox(15, 56, 314, y + 4, "");
}

void add_options_page() {
  // The dialog owns this menu and close_dialog frees it; freeing it here too keeps a repeated
  // build from losing the old one.
  free_menu(effect_dialog.channel_list);
  new_menu();
  add_menu_item(tr("all channels"), 0);
  add_menu_item(tr("Red"), 0);
  add_menu_item(tr("Green"), 0);
  add_menu_item(tr("Blue"), 0);
  effect_dialog.channel_list = get_current_menu();
  add_title_tab(tr("Options"), &effect_dialog_tab);
  add_groupbox(10, 30, 235, 72, "");
  add_label(90, 40, tr("Channel:"), text_color, label_flags_right);
  add_dropdown(95, 36, 223, 53, effect_dialog.channel_list, &effect_channel);
  add_label(90, 60, tr("Global opacity:"), text_color, label_flags_right);
  add_int_slider(98, 180, 62, &effect_opacity, 1, 100);
  add_int_spin(188, 56, 223, 73, &effect_opacity, 1, 100, 0);
  add_checkbox(10, 91, &effect_ignore_selection, tr("Ignore current selection"), 0);
  add_checkbox(10, 106, &effect_overflow, tr("Allow numbers overflowing"), 0);
}
