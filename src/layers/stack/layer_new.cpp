// The New layer / New layer set dialog and its action, and the deletion of a layer or frame (see
// layer_commands.h).
#include <algorithm>
#include <string>

#include "app/config/active_colors.h"
#include "app/ui/message.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/question.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/blend_codes.h"
#include "image/undo/undo_store.h"
#include "layers/stack/blend_list.h"
#include "layers/stack/layer_commands.h"
#include "layers/stack/layer_dialog.h"
#include "layers/stack/layer_stack.h"
#include "os/rounding.h"
#include "os/text_numbers.h"
#include "os/text_strings.h"
#include "os/translation.h"

// Adds a layer, layer set or animation frame, or deletes one, recording each change in the undo
// history. newlayer_real fills the globals below from the current image, then either builds the
// dialog, whose controls edit those same globals, or calls applynewlayer directly; OK leads there
// too, so applynewlayer takes its input from the globals alone. It adds the record, stores the
// history step, writes the settings and ends with layer_changed. Deletion keeps no such state: it
// asks, stores its steps while the layer still exists, and removes the record last.
int32_t newlayer_image = 0, newlayer_kind = 1, newlayer_set = 0, newlayer_enclosing_set = 0;
string255 newlayer_name;
int32_t newlayer_content = 2, newlayer_opacity = 100, newlayer_blend = 1, newlayer_tag = 1;
int32_t newlayer_window = 0;
tmenurecord* newlayer_content_menu = nullptr;
tmenurecord* newlayer_tag_menu = nullptr;

namespace {

constexpr int32_t dialog_width = 206, dialog_height = 153;
constexpr int32_t label_right = 8;
constexpr int32_t default_button = 1;
constexpr int32_t name_field_object = 1;  // "Name:" is object 0
constexpr int32_t content_background = 1;
constexpr int32_t first_tag_item = 3;  // item 2 is a separator

struct ttagitem {
  const char* caption;
  uint8_t red, green, blue;
};
// The index is the color_tag a layer stores: Red at 1 is menu item 3 and tag 1, Gray at 7 is item
// 9 and tag 7. Inserting or reordering entries breaks that mapping.
constexpr ttagitem tag_items[] = {{"none", 255, 255, 255},   {"Red", 255, 128, 128},  {"Orange", 255, 192, 128},
                                  {"Yellow", 255, 255, 128}, {"Green", 128, 255, 128}, {"Blue", 128, 128, 255},
                                  {"Magenta", 255, 128, 255}, {"Gray", 192, 192, 192}};

// The caption with the GUI library's inline colour swatch in front (byte 10, red, green, blue).
std::string swatch_caption(const ttagitem& item) {
  std::string caption{'\x0A', static_cast<char>(item.red), static_cast<char>(item.green), static_cast<char>(item.blue)};
  return caption + std::string(tr(item.caption));
}

// Frees the previous pair first, so repeated openings do not pile up menus. A dropdown stores the
// item's position counted from 1, the separator included.
void build_menus() {
  free_menu(newlayer_content_menu);
  free_menu(newlayer_tag_menu);
  new_menu();
  add_menu_item(tr("Background"), 0);
  add_menu_item(tr("Transparent"), 0);
  newlayer_content_menu = get_current_menu();
  new_menu();
  add_menu_item(swatch_caption(tag_items[0]), 0);
  add_menu_item("", mi_separator);
  for (size_t i = 1; i < std::size(tag_items); ++i) add_menu_item(swatch_caption(tag_items[i]), 0);
  newlayer_tag_menu = get_current_menu();
}

void free_menus() {
  free_menu(newlayer_content_menu);
  free_menu(newlayer_tag_menu);
}

void build_dialog() {
  build_menus();
  translate_blendmode_list();
  newlayer_window = open_layer_dialog(dialog_width, dialog_height,
                                      newlayer_kind == layer_kind_set ? tr("New layer set") : tr("New layer"),
                                      newlayer_cancel, name_field_object);
  // Without a window neither OK nor Cancel can release the menus, so they go here.
  if (newlayer_window == 0) {
    free_menus();
    return;
  }
  // The name field must stay the second object added, because name_field_object is its index for
  // the replayed click.
  begin_objects();
  add_label(62, 9, tr("Name:"), text_color, label_right);
  add_edit(65, 5, 197, 22, &newlayer_name, ef_string);
  if (newlayer_kind != layer_kind_set) {
    add_label(62, 29, tr("Content:"), text_color, label_right);
    add_dropdown(65, 25, 197, 42, newlayer_content_menu, &newlayer_content);
  } else {
    add_separator(5, -5, 33);
  }
  add_label(62, 49, tr("Opacity:"), text_color, label_right);
  // Slider and edit field share one variable in per cent; applynewlayer converts it to a
  // transparency.
  add_int_slider(68, 149, 51, &newlayer_opacity, 0, 100);
  add_edit(157, 45, 185, 62, &newlayer_opacity, ef_int32);
  add_label(188, 49, "%", text_color, 0);
  add_label(62, 69, tr("Type:"), text_color, label_right);
  add_dropdown(65, 65, 197, 82, blendmode_list, &newlayer_blend);
  add_label(62, 89, tr("Color:"), text_color, label_right);
  add_dropdown(65, 85, 197, 102, newlayer_tag_menu, &newlayer_tag);
  add_separator(0, 199, 106);
  add_button(92, 111, 142, 128, tr("OK"), applynewlayer, default_button);
  add_button(147, 111, 197, 128, tr("Cancel"), newlayer_cancel, 0);
  end_objects(newlayer_window);
  show_window(newlayer_window);
  replay_click(newlayer_window);
}

int32_t count_sets(const timagerecord& r) {
  return static_cast<int32_t>(
      std::count_if(r.layers, r.layers + r.layer_count, [](const tlayerrecord& l) { return l.kind == layer_kind_set; }));
}

// A layer added for the dialog's image, or 0 (with the memory message) when its pixels could not be
// had: a layer without them is taken out again.
int32_t add_new_layer(timagerecord& r) {
  const int32_t image = newlayer_image;
  if (newlayer_kind == layer_kind_set) {
    const tlayerrecord* current = current_layer_of(image);
    // add_layer inserts above the current layer, so stepping down one puts the new set below the
    // current set: with a set current at 3, the new one takes 3 and the old one moves to 4.
    if (current && current->kind == layer_kind_set) --r.current_layer;
    return add_layer(image, -1, -1, 255, 255, 255, 255);
  }
  int32_t n;
  if (newlayer_content == content_background) {
    tcolorvalue colour{};
    // Fetched as RGB whatever the image's colour model; the final 0 below makes the layer opaque,
    // where the transparent path passes 255.
    get_active_color(2, color_model_rgb, 1, colour);
    n = add_layer(image, r.width, r.height, colour.bytes[0], colour.bytes[1], colour.bytes[2], 0);
  } else {
    n = add_layer(image, r.width, r.height, 255, 255, 255, 255);
  }
  if (n && image_layer(image, n)->pixels == 0) {
    remove_layer_record(image, n);
    return 0;
  }
  return n;
}

}  // namespace

void newlayer() { newlayer_real(layer_kind_raster, false); }

void newlayer_real(int32_t kind, bool ask) {
  timagerecord* r = image_record(current_image);
  if (!r || bring_forward(newlayer_window)) return;
  if (r->layer_count >= max_layers) {
    message(tr("Maximum amount of layers/frames reached."));
    return;
  }
  newlayer_image = current_image;
  newlayer_kind = kind;
  // A new layer joins the set of the current layer, or the current set itself; a new set lies
  // where the current layer lies (beside a current set, inside the current layer's set).
  const tlayerrecord* current = current_layer_of(current_image);
  const bool in_set = current && current->kind == layer_kind_set;
  // With a current set of id 4 that lies in set 2, a new layer gets 4 and a new set gets 2; with
  // an ordinary layer of set 2 current, both get 2. Without a current layer the result is 0, no
  // set.
  newlayer_set = current ? (in_set && kind != layer_kind_set ? current->set_id : current->set) : 0;
  newlayer_enclosing_set = current ? current->set : 0;
  newlayer_blend = blend_normal;
  newlayer_opacity = 100;
  newlayer_tag = 1;
  // Frames skip the dialog even when ask is set, and newlayer_name is left alone because
  // applynewlayer names a frame by its number.
  if (r->animation) {
    newlayer_content = content_background;
    newlayer_window = 0;
    applynewlayer();
    return;
  }
  newlayer_content = 2;
  newlayer_name = kind == layer_kind_set ? "Layer set " + std::to_string(count_sets(*r) + 1)
                                         : "Layer " + std::to_string(r->layer_count + 1);
  if (ask) build_dialog();
  else applynewlayer();
}

void applynewlayer() {
  timagerecord* r = image_record(newlayer_image);
  // Closing leaves the name and settings in the globals, where they are read below; it also
  // happens when the image is gone. A frame has no dialog to close.
  if (!r || !r->animation) newlayer_cancel();
  if (!r || r->layer_count >= max_layers) return;
  const int32_t image = newlayer_image;
  // Read before the insertion, so a new set's id is one above those already in the image: a
  // highest id of 4 gives 5.
  const int32_t set_ids = highest_set_id(image);
  const int32_t n = add_new_layer(*r);
  tlayerrecord* l = image_layer(image, n);
  if (!l) return;
  const bool frame = r->animation != 0;
  if (frame) l->name = "Frame " + std::to_string(n);
  else l->name = newlayer_name;
  // When the history cannot take the step the layer is removed again, so no added layer stays
  // without an undo step.
  if (!undo_add(image, n, undo_kind_layer_added, frame ? tr("new frame") : tr("new layer"))) {
    remove_layer_record(image, n);
    return;
  }
  l->transparency = percent_to_transparency(newlayer_opacity);
  l->blend_mode = newlayer_blend;
  l->kind = newlayer_kind;
  // Items 3 to 9 become tags 1 to 7; "none" (1) and the separator (2) give 0.
  l->color_tag = newlayer_tag >= first_tag_item && newlayer_tag <= first_tag_item + 6 ? newlayer_tag - 2 : 0;
  // The field set tells which set a layer lies in, set_id which set it is itself; a layer that is
  // no set gets id 0.
  if (newlayer_kind == layer_kind_set) {
    l->set = newlayer_enclosing_set;
    l->set_id = set_ids + 1;
  } else {
    l->set = newlayer_set;
    l->set_id = 0;
  }
  layer_changed(image, true);
}

void newlayer_cancel() {
  close_window(newlayer_window);
  free_menus();
}

void deletelayer() {
  const timagerecord* r = image_record(current_image);
  if (r) deletelayer_real(current_image, r->current_layer, true);
}

void deletelayer_real(int32_t image, int32_t layer, bool ask) {
  timagerecord* r = image_record(image);
  const tlayerrecord* l = image_layer(image, layer);
  if (!r || !l) return;
  const bool frame = r->animation != 0;
  if (r->layer_count == 1) {
    message(frame ? tr("Cannot delete frame, animation must contain at least one frame.")
                  : tr("Cannot delete layer, image must contain at least one layer."));
    return;
  }
  if (ask) {
    const std::string question =
        frame ? format_ansi(tr("Do you really want to delete frame %s ?"), int_to_text(layer).view())
              : format_ansi(tr("Do you really want to delete layer \"%s\" ?"), "\x07" + l->name.str() + "\x06");
    if (!ask_yes_no(question)) return;
  }
  // Looked up again after the question, so the pointer found before it is not relied on.
  l = image_layer(image, layer);
  if (!l) return;
  const bool masked = l->has_mask != 0;
  // The mask's step comes first, while the layer is still in place; if it fails, nothing has to be
  // taken back.
  if (masked && !undo_add(image, layer, undo_kind_mask_removed, frame ? tr("delete frame mask") : tr("delete layer mask")))
    return;
  if (!undo_add(image, layer, undo_kind_layer_removed, frame ? tr("delete frame") : tr("delete layer"))) {
    // step_count is the number of the newest step, here the mask's; dropping it keeps a failed
    // deletion from leaving half of itself in the history.
    if (masked) undo_free_step(image, undo_history[image].step_count);
    return;
  }
  // The mask's step and the layer's come back together.
  if (masked) undo_newest_step(image)->span = 2;
  remove_layer_record(image, layer);
  layer_changed(image, true);
}
