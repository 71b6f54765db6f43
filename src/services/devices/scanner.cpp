// Scanners and cameras through SANE (see scanner.h).
#include "services/devices/scanner.h"

#include <SDL.h>

#include <cstring>

#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "app/ui/splash.h"
#include "image/records/rows.h"
#include "os/background_job.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/translation.h"
#include "render/canvas/image_window.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"
#include "services/devices/sane_library.h"
#include "services/devices/scan_choices.h"
#include "services/devices/scan_dialog.h"
#include "services/devices/scan_frame.h"

std::vector<tscannersource> twain_sources;

namespace {

// The listing's state, GUI thread only: wanted from twain_init until the list is taken; the worker
// writes only scanner_found and scanner_loaded, which the GUI thread reads after waiting for it.
bool scanner_wanted = false;
bool scanner_listing = false;
bool scanner_loaded = false;
tbackgroundjob scanner_lister;
std::vector<tscannersource> scanner_found;

constexpr size_t scanner_name_limit = 33;

std::string scanner_fill(std::string_view form, std::string_view value) {
  std::string out(form);
  const size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

// The device's resolution in dots per inch, 72 when it has none.
float scanner_resolution(SANE_Handle device) {
  for (SANE_Int n = 1;; ++n) {
    const SANE_Option_Descriptor* d = sane.get_option_descriptor(device, n);
    if (!d) return 72.0f;
    if (!d->name || std::strcmp(d->name, "resolution") != 0) continue;
    if (d->size < static_cast<SANE_Int>(sizeof(SANE_Word))) return 72.0f;
    SANE_Word value = 0;
    if (sane.control_option(device, n, SANE_ACTION_GET_VALUE, &value, nullptr) != SANE_STATUS_GOOD) return 72.0f;
    const float dpi = d->type == SANE_TYPE_FIXED ? static_cast<float>(SANE_UNFIX(value)) : static_cast<float>(value);
    return dpi > 0 ? dpi : 72.0f;
  }
}

// Each row moves the bar; Esc waiting among the keys cancels (other keys are consumed). Only
// events already waiting are taken: a pump that waited for the next one would hold every row
// until the timer's tick.
bool scanner_row_done(int32_t done, int32_t total) {
  if (total > 0) set_ipercent(done, total - 1);
  poll_messages();
  while (key_pending())
    if (read_key() == SDLK_ESCAPE) return true;
  return false;
}

void scanner_show(const tscanresult& scan, float dpi) {
  const int32_t image = new_image_window(scan.width, scan.height, scan.color_model, static_cast<float>(static_cast<int32_t>(dpi)));
  if (image == 0) return;
  const size_t row_bytes = scan.pixels.size() / static_cast<size_t>(scan.height);
  for (int32_t y = 0; y < scan.height; ++y)
    layer_put_row_all_channels(image, 1, 0, y, scan.width - 1,
                               const_cast<uint8_t*>(scan.pixels.data() + row_bytes * static_cast<size_t>(y)));
  invalidate_image(image);
  waitwhilerender(image);
}

// Loads the library and lists its devices into found; false when the library does not load. Runs
// on the worker (or on the GUI thread when nothing started the worker).
bool scanner_list_into(std::vector<tscannersource>& found) {
  found.clear();
  if (!sane_load()) return false;
  const SANE_Device** list = nullptr;
  // Local devices only: looking for network scanners takes seconds.
  if (sane.get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list) return true;
  for (size_t i = 0; list[i]; ++i) {
    const SANE_Device* d = list[i];
    if (!d->name) continue;
    std::string product = std::string(d->vendor ? d->vendor : "") + " " + (d->model ? d->model : d->name);
    if (product.size() > scanner_name_limit) product.resize(scanner_name_limit);
    tscannersource source;
    source.device = d->name;
    source.product = product;
    found.push_back(source);
  }
  return true;
}

}  // namespace

void twain_init() {
  splash_progress(tr("Initializing TWAIN32 interface..."));
  background_wait(scanner_lister);  // the worker of an earlier start
  scanner_listing = false;
  scanner_found.clear();
  twain_sources.clear();
  scanner_wanted = true;
}

void twain_list_devices() {
  if (!scanner_wanted || scanner_listing) return;
  scanner_listing = background_start(scanner_lister, [] { scanner_loaded = scanner_list_into(scanner_found); });
}

bool scanner_sources_listed() {
  if (!scanner_wanted) return scanner_loaded;
  if (scanner_listing) background_wait(scanner_lister);
  else scanner_loaded = scanner_list_into(scanner_found);
  scanner_wanted = false;
  scanner_listing = false;
  twain_sources = std::move(scanner_found);
  scanner_found.clear();
  return scanner_loaded;
}

void twain_done() {
  scanner_wanted = false;
  scanner_listing = false;
  background_wait(scanner_lister);
  scanner_found.clear();
  twain_sources.clear();
  scanner_loaded = false;
  sane_unload();
}

int32_t scanner_source_count() {
  scanner_sources_listed();
  return static_cast<int32_t>(twain_sources.size());
}

string255 scanner_source_name(int32_t source) {
  if (source < 1 || source > scanner_source_count()) return {};
  return twain_sources[static_cast<size_t>(source - 1)].product;
}

void twain_acquire(int32_t index) {
  scanner_sources_listed();
  if (index < 1 || index > scanner_source_count() || !sane.open) {
    message(std::string("#") + std::string(tr("There is no TWAIN compatible device installed.")));
    return;
  }
  const tscannersource& source = twain_sources[static_cast<size_t>(index - 1)];
  const std::string name(source.product.view());
  init_ipercent(scanner_fill(tr("Establishing session with %s..."), name), nullptr, false);
  SANE_Handle device = nullptr;
  if (sane.open(source.device.c_str(), &device) != SANE_STATUS_GOOD || !device) {
    close_ipercent();
    message(name + ": " + std::string(tr("Selected source cannot be opened.")));
    return;
  }
  close_ipercent();
  // Our dialog stands where the device's own would come up: its modes and resolutions are set
  // before the scan starts.
  tscanchoices choices = scan_read_choices(device);
  const tscananswer answer = scan_settings_dialog(name, choices);
  if (answer == tscananswer::failed || (answer == tscananswer::scan && !scan_apply_choices(device, choices))) {
    sane.close(device);
    message(name + ": " + std::string(tr("Failed to display source user interface.")));
    return;
  }
  if (answer == tscananswer::cancel) {
    sane.close(device);
    return;
  }
  const float dpi = scanner_resolution(device);
  init_ipercent(scanner_fill(tr("Transferring image from %s..."), name), nullptr, false);
  const tscanresult scan = scan_read_frame(device, scanner_row_done);
  close_ipercent();
  sane.close(device);
  if (scan.height > 0 && !scan.cancelled) scanner_show(scan, dpi);
  if (!scan.error.empty()) message(scan.error);
}
