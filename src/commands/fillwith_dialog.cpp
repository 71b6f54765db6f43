// The "Fill with..." dialog: layer (or the mask or selection the image edits), kind, opacity and
// "Preserve original opacity"; OK fills (see fillwith.h).
#include <string>

#include "app/resources/patterns.h"
#include "commands/commands_defaults.h"
#include "commands/fillwith.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/translation.h"

// Builds a modal window whose controls are bound directly to the fill's own settings, not to
// copies. OK therefore only has to close the window and run the fill, and Cancel does not put
// earlier values back. The two lists are built before the window, are used by its dropdowns and
// are freed together with it. Every way of closing goes through fillwith_cancel.
int32_t fillwith_window = 0;
tmenurecord* fill_layer_menu = nullptr;
tmenurecord* fill_kind_menu = nullptr;

namespace {

constexpr int32_t fillwith_label_right = 8;
constexpr int32_t fillwith_default_button = 1;

// The kind list: the place of each caption is its kind.
const char* const fillwith_kind_captions[] = {
    "Foreground color", "Background color", "Transparent", "Active pattern", "Custom color...", nullptr,
    "Black color",      "Gray 25%",         "Gray 50%",    "Gray 75%",       "White color",     "Red color",
    "Yellow color",     "Green color",      "Cyan color",  "Blue color",     "Magenta color"};

// There is one current menu at a time, so each list is fetched with get_current_menu before
// new_menu starts the next.
void build_fillwith_lists(const timagerecord& r) {
  new_menu();
  // Layers go in by number from 1, so an item's place is the value fillwith_layer needs.
  for (int32_t n = 1; n <= r.layer_count; ++n) add_menu_item(r.layers[n - 1].name.view(), 0);
  fill_layer_menu = get_current_menu();
  new_menu();
  // The same test as fillwith_accepts makes for the pattern, so an item left enabled here is not
  // refused on OK.
  const bool pattern = pattern_count > 0 && r.color_model == color_model_rgb && r.bytes_per_channel == 1;
  int32_t kind = 1;
  for (const char* caption : fillwith_kind_captions) {
    if (!caption)
      add_menu_item("", mi_separator);
    else
      add_menu_item(tr(caption), kind == fillwith_pattern && !pattern ? mi_greyed : 0);
    // The separator advances the count too: it takes 6, which makes "Black color" 7
    // (fillwith_first_fixed) and "Magenta color" 17.
    ++kind;
  }
  fill_kind_menu = get_current_menu();
}

}  // namespace

void fillwith_cancel() {
  // The lists belong to an open window, so this test also keeps a second call from freeing them
  // again. Callers such as apply_fillwith can call it without knowing whether the dialog is open.
  if (!window_in_use(fillwith_window)) return;
  close_window(fillwith_window);
  fillwith_window = 0;
  free_menu(fill_layer_menu);
  free_menu(fill_kind_menu);
}

void open_fillwith_dialog() {
  const timagerecord* r = image_record(fillwith_image);
  if (!r) return;
  // A dialog still open must go first, because building the lists overwrites the pointers to its
  // own.
  fillwith_cancel();
  build_fillwith_lists(*r);
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(220, 140, x1, y1, x2, y2);
  fillwith_window = create_window(x1, y1, x2, y2, tr("Fill with..."), wf_close | wf_modal);
  // Without a window fillwith_cancel would return at its first test, so the lists have to be freed
  // here.
  if (!fillwith_window) {
    free_menu(fill_layer_menu);
    free_menu(fill_kind_menu);
    return;
  }
  window_table[fillwith_window].close_proc = fillwith_cancel;
  begin_objects();
  add_label(50, 14, tr("Layer:"), text_color, fillwith_label_right);
  add_label(50, 34, tr("With:"), text_color, fillwith_label_right);
  add_label(50, 54, tr("Opacity:"), text_color, fillwith_label_right);
  const tlayerrecord* layer = image_layer(fillwith_image, fillwith_layer);
  // A mask or selection target is shown as fixed text, such as "Sky (Mask)", so the layer cannot
  // be switched; only the remaining case offers the layer list.
  if (r->edit_target == edit_target_mask && layer)
    add_label(55, 14, std::string(layer->name.view()) + " (" + std::string(tr("Mask")) + ")", text_color, 0);
  else if (r->edit_target == edit_target_selection)
    add_label(55, 14, tr("Selection"), text_color, 0);
  else
    add_dropdown(55, 10, 208, 27, fill_layer_menu, &fillwith_layer);
  add_dropdown(55, 30, 208, 47, fill_kind_menu, &fillwith_kind);
  // Slider and spin box share one variable. Both start at 1, so the dialog does not offer 0 %,
  // although the fill itself accepts it.
  add_int_slider(58, 145, 56, &fillwith_opacity, 1, 100);
  add_int_spin(153, 50, 193, 67, &fillwith_opacity, 1, 100, 0);
  add_label(197, 54, "%", text_color, 0);
  add_checkbox(55, 74, &fillwith_preserve, tr("Preserve original opacity"), 0);
  add_separator(0, 213, 91);
  add_button(85, 95, 145, 112, tr("OK"), fillwith_ok, fillwith_default_button);
  add_button(148, 95, 208, 112, tr("Cancel"), fillwith_cancel, 0);
  end_objects(fillwith_window);
  show_window(fillwith_window);
}
