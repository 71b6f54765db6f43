// The channel mixer's dialog (see channel_mixer.h).
#include "adjust/color/channel_mixer.h"

#include "adjust/tones/adjust_globals.h"
#include "app/run/main_loop.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/translation.h"

// Builds a modal dialog that collects an input layer and channel and an output image, layer and
// channel. Opening it creates the menus, and the drop-downs are bound to the globals below, which
// hold positions counted from 1. The output-layer lists follow the order of the image menu, so the
// position chosen there also selects the page with the matching list. Both buttons close the
// window and then free the menus.
int32_t mixer_window = 0;
int32_t mixer_input_layer = 1, mixer_input_channel = 1, mixer_output_image = 1, mixer_output_channel = 1;
tmenurecord* mixer_layer_menu = nullptr;
tmenurecord* mixer_channel_menu = nullptr;
tmenurecord* mixer_image_menu = nullptr;
// The drop-downs hold addresses of the value fields in these elements, so the vector must be
// filled before the controls are added and must not grow while the window is open.
std::vector<tmixeroutput> mixer_outputs;

namespace {

// Items are added in layer order, so an item's position equals its layer number, although the
// array itself counts from 0. The caller has to free the menu.
tmenurecord* mixer_layers_of(int32_t image) {
  new_menu();
  const timagerecord& r = image_table[image];
  for (int32_t l = 1; l <= r.layer_count; ++l) add_menu_item(r.layers[l - 1].name.view(), 0);
  return get_current_menu();
}

// Also used when the window could not be created. Clearing the vector drops its pointers to freed
// menus.
void mixer_free_menus() {
  for (tmixeroutput& o : mixer_outputs) free_menu(o.menu);
  mixer_outputs.clear();
  free_menu(mixer_image_menu);
  free_menu(mixer_channel_menu);
  free_menu(mixer_layer_menu);
}

}  // namespace

void image_adjust_channelmixer(int32_t image) {
  const timagerecord* r = image_record(image);
  // Opening twice would overwrite the menu pointers the open dialog still uses.
  if (!r || window_in_use(mixer_window)) return;
  adjust_image = image;
  mixer_layer_menu = mixer_layers_of(image);
  mixer_input_layer = r->current_layer;
  new_menu();
  for (const char* c : {"all channels", "Red", "Green", "Blue", "", "Mask", "Selection"})
    add_menu_item(*c ? tr(c) : std::string_view(), *c ? 0 : mi_separator);
  // One menu serves both the input and the output channel drop-down, so it is freed once.
  mixer_channel_menu = get_current_menu();
  mixer_input_channel = mixer_output_channel = 1;
  new_menu();
  int32_t n = 0;
  mixer_output_image = 1;
  for (int32_t i = 1; i <= image_slot_count; ++i) {
    if (!image_table[i].in_use) continue;
    add_menu_item(image_table[i].name.view(), 0);
    // The choice is a position among open images, not a slot number: with slots 1, 3 and 5 open,
    // image 5 is entry 3.
    if (i == image) mixer_output_image = n + 1;
    ++n;
  }
  mixer_image_menu = get_current_menu();
  for (int32_t i = 1; i <= image_slot_count; ++i)
    if (image_table[i].in_use) mixer_outputs.push_back({mixer_layers_of(i), 1});
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(293, 200, x1, y1, x2, y2);
  mixer_window = create_window(x1, y1, x2, y2, tr("Channel mixer"), wf_close | wf_modal);
  if (!mixer_window) {
    mixer_free_menus();
    return;
  }
  window_table[mixer_window].close_proc = channelmixer_cancel;
  begin_objects();
  add_groupbox(7, 10, 280, 65, tr("Input"));
  add_groupbox(7, 75, 280, 150, tr("Output"));
  add_label(70, 26, tr("Layer:"), text_color, 8);
  add_label(70, 46, tr("Channel:"), text_color, 8);
  add_label(70, 91, tr("Image:"), text_color, 8);
  add_label(70, 111, tr("Layer:"), text_color, 8);
  add_label(70, 131, tr("Channel:"), text_color, 8);
  add_dropdown(75, 22, 260, 39, mixer_layer_menu, &mixer_input_layer);
  add_dropdown(75, 42, 260, 59, mixer_channel_menu, &mixer_input_channel);
  add_dropdown(75, 87, 260, 104, mixer_image_menu, &mixer_output_image);
  add_dropdown(75, 127, 260, 144, mixer_channel_menu, &mixer_output_channel);
  add_button(157, 155, 217, 172, tr("OK"), channelmixer_ok, 0x8001);
  add_button(220, 155, 280, 172, tr("Cancel"), channelmixer_cancel, 0);
  // One output-layer list per open image, shown while that image is the chosen output.
  for (size_t k = 0; k < mixer_outputs.size(); ++k) {
    // Page k + 1 belongs to entry k + 1 of the image menu, because both were filled by walking the
    // slots in the same order.
    begin_page(75, 107, 260, 124, "", int32_t(k) + 1, &mixer_output_image, of_greyed);
    add_dropdown(75, 107, 260, 124, mixer_outputs[k].menu, &mixer_outputs[k].value);
    end_page();
  }
  end_objects(mixer_window);
  show_window(mixer_window);
}

// Differs from cancelling only in setting layers_changed.
void channelmixer_ok() {
  close_window(mixer_window);
  mixer_free_menus();
  layers_changed = -1;
}

void channelmixer_cancel() {
  // The window goes first, since its drop-downs refer to the menus freed next.
  close_window(mixer_window);
  mixer_free_menus();
}
