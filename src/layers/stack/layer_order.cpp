// Reordering the current layer and the Rename layer dialog (see layer_commands.h). Neither records
// a history step: the undo store finds the layers its steps name by their random ids.
#include <utility>

#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/memory/vbuffer.h"
#include "layers/stack/layer_commands.h"
#include "layers/stack/layer_dialog.h"
#include "layers/stack/layer_stack.h"
#include "os/translation.h"

int32_t rename_image = 0;
string255 rename_name;

namespace {

constexpr int32_t dialog_width = 220, dialog_height = 78;
constexpr int32_t label_right = 8;
constexpr int32_t default_button = 1;
constexpr int32_t name_field_object = 1;  // "Name:" is object 0

// Moves the current layer's record from c to position to (records between shift by one) and makes
// it current; the change epilogue follows. Nothing when there is no current image or layer.
void move_current_layer(bool (*allowed)(int32_t current, int32_t count), int32_t (*target)(int32_t current, int32_t count)) {
  timagerecord* r = image_record(current_image);
  if (!current_layer_of(current_image)) return;
  const int32_t c = r->current_layer, n = r->layer_count;
  if (!allowed(c, n)) return;
  const int32_t to = target(c, n);
  {
    tvbufferlock g;
    for (int32_t i = c; i < to; ++i) std::swap(r->layers[i - 1], r->layers[i]);
    for (int32_t i = c; i > to; --i) std::swap(r->layers[i - 1], r->layers[i - 2]);
    r->current_layer = to;
  }
  layer_changed(current_image, true);
}

bool below_top(int32_t c, int32_t n) { return c < n; }
bool above_bottom(int32_t c, int32_t) { return c > 1; }

}  // namespace

void layer_tofront() {
  move_current_layer(below_top, [](int32_t, int32_t n) { return n; });
}
void layer_forward() {
  move_current_layer(below_top, [](int32_t c, int32_t) { return c + 1; });
}
void layer_backward() {
  move_current_layer(above_bottom, [](int32_t c, int32_t) { return c - 1; });
}
void layer_toback() {
  move_current_layer(above_bottom, [](int32_t, int32_t) { return 1; });
}

void renamelayer() {
  const tlayerrecord* l = current_layer_of(current_image);
  if (!l || bring_forward(newlayer_window)) return;
  rename_image = current_image;
  rename_name = l->name;
  newlayer_window = open_layer_dialog(dialog_width, dialog_height, tr("Rename layer"), rename_cancel, name_field_object);
  if (newlayer_window == 0) return;
  begin_objects();
  add_label(40, 11, tr("Name:"), text_color, label_right);
  add_edit(45, 7, 208, 24, &rename_name, ef_string);
  add_separator(0, 213, 30);
  add_button(103, 35, 153, 52, tr("OK"), apply_renamelayer, default_button);
  add_button(158, 35, 208, 52, tr("Cancel"), rename_cancel, 0);
  end_objects(newlayer_window);
  show_window(newlayer_window);
  replay_click(newlayer_window);
}

void apply_renamelayer() {
  rename_cancel();
  tlayerrecord* l = current_layer_of(rename_image);
  if (!l) return;
  l->name = rename_name;
  layer_changed(rename_image, false);
}

void rename_cancel() { close_window(newlayer_window); }
