// "Proof colors...", "HDR Preview" and the proof views of an image (see cm_dialogs.h).
#include <string>

#include "adjust/color/cm_dialogs.h"
#include "app/config/settings_color.h"
#include "color/color_setup.h"
#include "color/image_mgmt.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/hooks.h"
#include "os/translation.h"
#include "plugins/host/format_run.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

// Shows the proofing and HDR preview dialogs and switches an image to one of the proof views. The
// proofing controls are bound straight to the settings, so its Close button has nothing to store.
// The HDR dialog works on copies instead: setup fills them, OK writes them back and renders the
// open HDR images again, and Cancel drops them.
int32_t proof_window = 0;
int32_t hdr_window = 0;
int32_t hdr_method = 1, hdr_exposure_copy = 0;
float hdr_gamma_copy = 1.0f;

namespace {

// Built on each opening and freed by OK, by Cancel, or by setup itself when the window cannot be
// created.
tmenurecord* hdr_method_menu = nullptr;

// No menu is freed here: intent_menu is shared with the colour management dialog and is not built
// by this one.
void proof_close() { close_window(proof_window); }

int32_t cm_dialog_window(int32_t width, int32_t height, std::string_view title, int32_t flags) {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(width, height, x1, y1, x2, y2);
  return create_window(x1, y1, x2, y2, title, flags);
}

}  // namespace

void proof_setup() {
  if (window_in_use(proof_window)) return;
  // Without the printer's profile its proof view cannot be built: the mode goes back to the monitor.
  const bool printer = !working_printer.empty(), separations = !working_separations.empty();
  if (!printer || !separations) color_proofing = 0;
  proof_window = cm_dialog_window(300, 200, tr("Proof colors..."), wf_close | wf_modal | wf_size_grip);
  if (!proof_window) return;
  window_table[proof_window].close_proc = proof_close;
  const uint8_t* palette = nullptr;
  int32_t palette_size = 0;
  // The palette starts as null with size 0, so the colour button gets defined values even if the
  // hook fills in nothing.
  call_hook(color_palette_hook, palette, palette_size);
  begin_objects();
  add_label(50, 14, tr("Intent:"), text_color, 8);
  add_dropdown(55, 10, 205, 27, intent_menu, &proof_intent);
  // The radio values 0, 1 and 2 are what color_proofing stores, one less than the modes 1 to 3
  // that set_proof_mode takes.
  add_radio(55, 35, tr("Monitor compensation"), 0, &color_proofing, 0);
  add_radio(55, 50, tr("Proof desktop printer"), 1, &color_proofing, printer ? 0 : of_greyed);
  add_radio(55, 65, tr("Proof separations printer"), 2, &color_proofing, separations ? 0 : of_greyed);
  add_checkbox(55, 97, &proof_highres, tr("Use high resolution precalculations"), 0);
  add_checkbox(55, 112, &gamut_warning, tr("Gamut warning"), 0);
  add_label(140, 134, tr("Warning color:"), text_color, 8);
  add_color_button(145, 130, 205, 147, palette, palette_size, &gamut_warning_color.red, &gamut_warning_color.green,
                   &gamut_warning_color.blue, 0);
  add_separator(0, -1, -26);
  add_button(-78, -21, -18, -4, tr("Close"), proof_close, 1);
  end_objects(proof_window);
  show_window(proof_window);
}

void hdr_preview_setup() {
  if (window_in_use(hdr_window)) return;
  new_menu();
  add_menu_item(tr("Exposure and Gamma"), 0);
  add_menu_item(tr("Highlights compression"), mi_greyed);
  hdr_method_menu = get_current_menu();
  // Taken before the controls are built, so that they open on the settings now in force.
  hdr_method = hdr_preview;
  hdr_exposure_copy = hdr_exposure;
  hdr_gamma_copy = hdr_gamma;
  hdr_window = cm_dialog_window(320, 200, tr("HDR Preview"), wf_close | wf_modal);
  if (!hdr_window) {
    free_menu(hdr_method_menu);
    return;
  }
  window_table[hdr_window].close_proc = hdr_preview_cancel;
  begin_objects();
  add_button(-135, -27, -75, -10, tr("OK"), hdr_preview_ok, 1);
  add_button(-70, -27, -10, -10, tr("Cancel"), hdr_preview_cancel, 0);
  add_groupbox(10, 14, -10, -40, "");
  add_dropdown(25, 10, 225, 27, hdr_method_menu, &hdr_method);
  begin_page(10, 30, -10, -40, "", 1, &hdr_method, of_greyed);
  add_label(30, 53, tr("Exposure:"), text_color, 0);
  // Slider and spin box edit the same variable, so their limits must agree: -100 to 100 here, and
  // 0.01 to 3 for the gamma pair below.
  add_int_slider(35, -90, 73, &hdr_exposure_copy, -100, 100);
  add_int_spin(-80, 67, -30, 84, &hdr_exposure_copy, -100, 100, 0);
  add_label(30, 96, tr("Gamma:"), text_color, 0);
  add_float_slider(35, -90, 116, &hdr_gamma_copy, 0.01f, 3.0f);
  add_float_spin(-80, 110, -30, 127, &hdr_gamma_copy, 0.01f, 3.0f, 2, 0);
  end_page();
  begin_page(10, 30, -10, -40, "", 2, &hdr_method, of_greyed);
  add_label(160, 80, tr("There are no options for this tool."), text_color, 0x10);
  end_page();
  end_objects(hdr_window);
  show_window(hdr_window);
}

// The copies become the settings before the loop below runs, so the images are rendered with the
// new values.
void hdr_preview_ok() {
  close_window(hdr_window);
  free_menu(hdr_method_menu);
  hdr_preview = hdr_method;
  hdr_exposure = hdr_exposure_copy;
  hdr_gamma = hdr_gamma_copy;
  // Slots count from 1, so the last index is image_slot_count itself. Free slots and images of
  // other colour models are passed over.
  for (int32_t i = 1; i <= image_slot_count; ++i) {
    if (!image_table[i].in_use || image_table[i].color_model != color_model_hdr) continue;
    invalidate_image(i);
    waitwhilerender(i);
  }
}

// Nothing has to be restored, since the controls changed only the copies.
void hdr_preview_cancel() {
  close_window(hdr_window);
  free_menu(hdr_method_menu);
}

void set_proof_mode(int32_t image, int32_t mode) {
  if (!image_record(image)) return;
  // Shifts the mode to the numbering from 0: mode 3, the separations printer, is passed as 2. Any
  // other mode skips this call, yet the image is still drawn again below.
  if (mode >= 1 && mode <= 3) image_mgmt_core(image, "", false, mode - 1);
  invalidate_image(image);
  waitwhilerender(image);
}
