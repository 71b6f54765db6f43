// Reading one file into an image slot through its format plug-in, with the hand-over of another
// file, and the checks of what the plug-in left (see open_internal.h).
#include <climits>
#include <cstdlib>
#include <string>

#include "app/config/active_colors.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "gui/dialogs/file_selector.h"
#include "gui/surface/gui_settings.h"
#include "image/records/images.h"
#include "os/checked.h"
#include "os/files.h"
#include "os/tempfolder.h"
#include "os/text_paths.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "plugins/files/file_hooks.h"
#include "plugins/files/format_choice.h"
#include "plugins/files/image_open.h"
#include "plugins/files/image_slot.h"
#include "plugins/files/open_internal.h"
#include "plugins/host/format_run.h"
#include "plugins/host/plugin_call.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_tables.h"

namespace {

// A plug-in that keeps handing over files is stopped after this many.
constexpr int32_t max_handovers = 8;

std::string join(const std::string& folder, const std::string& name) { return folder + "/" + name; }

std::string real_folder(const std::string& folder) {
  char* real = realpath(folder.c_str(), nullptr);
  if (!real) return {};
  std::string out(real);
  std::free(real);
  return out;
}

// A hand-over file is deleted only when it lies directly in the private temporary folder, whatever
// way the plug-in wrote the folder.
void delete_handover_file(const std::string& folder, const std::string& name) {
  const std::string& own = private_temp_folder();
  if (own.empty() || name.empty() || name.find('/') != std::string::npos) return;
  const std::string real = real_folder(folder);
  if (real.empty() || real != real_folder(own)) return;
  const std::string path = join(own, name);
  if (inside_private_folder(path)) erase_file(path);
}

void show(const topencall& call, const std::string& text) {
  if (call.interactive) message(text);
}

std::string read_error_text(const topencall& call) {
  if (call.forced_format)
    return std::string(tr("Error importing image from specified device.;;")) +
           std::string(tr("Device driver should be not loaded or found;")) +
           std::string(tr("an error while connecting to selected device..."));
  return std::string(tr("Error opening image from specified file.;;")) +
         std::string(tr("If you believe that this file is an image;")) +
         std::string(tr("and it has the correct format you can e-mail it;")) +
         std::string(tr("to support e-mail found on our website..."));
}

// The record's request for one read of slot image.
void request_read(int32_t image, const std::string& folder, const std::string& name, bool handed_over) {
  if (!handed_over) reset_plugin_api();
  plugin_api.image = image;
  plugin_api.folder = folder;
  plugin_api.file_name = name;
  plugin_api.operation = pcmd_read;
  if (thumbnail_request) {
    plugin_api.thumbnail_mode = -1;
    plugin_api.thumbnail_width = thumbnail_width;
    plugin_api.thumbnail_height = thumbnail_height;
    plugin_api.progress = progress_none;
  }
}

// Where the image came from and what it is called, and the defaults of a reader that left them.
void record_source(const topencall& call, int32_t image, const std::string& folder, const std::string& name) {
  timagerecord& r = image_table[image];
  r.edit_target = edit_target_layer;
  r.reported_width = plugin_api.full_width;
  r.reported_height = plugin_api.full_height;
  if (call.interactive) add_recent_file(name, join(folder, name));
  image_save_folder[image] = folder;
  image_file_folder[image] = folder;
  image_file_path[image] = name;
  if (r.name.empty()) r.name = name;
  if (r.horizontal_resolution == 0.0f) r.horizontal_resolution = 72.0f;
  if (r.vertical_resolution == 0.0f) r.vertical_resolution = r.horizontal_resolution;
}

// Steps 16 and 17 of a read: false (the slot released, the user told) when the read failed.
bool accept_read(const topencall& call, int32_t image, bool ran) {
  const timagerecord& r = image_table[image];
  const bool refused = !r.in_use || r.layer_count < 1 || !ran || plugin_load(plugin_api.ok) == 0 ||
                       (r.color_model == color_model_lab && !color_management_loaded);
  if (!refused && (r.width < 1 || r.height < 1 || r.width > max_image_side || r.height > max_image_side)) {
    release_image_slot(image);
    show(call, format_text2(tr("Image size is limited to %sx%s pixels."), "16000", "16000").str());
    return false;
  }
  if (refused || !image_slot_sound(image)) {
    release_image_slot(image);
    // A plug-in that has said why it failed is not followed by a second, vaguer message.
    if (!plugin_failure_told()) show(call, read_error_text(call));
    return false;
  }
  return true;
}

}  // namespace

int32_t read_image_file(topencall& call, const std::string& folder, const std::string& name) {
  std::string read_folder = folder, read_name = name;
  std::string handover_folder, handover_name;
  bool delete_handover = false;
  int32_t image = 0;
  // A hand-over file that was asked to go goes however its own read ends.
  auto give_up = [&](const std::string& text) {
    if (delete_handover) delete_handover_file(handover_folder, handover_name);
    show(call, text);
    return 0;
  };
  for (int32_t handovers = 0;; ++handovers) {
    const bool handed_over = handovers > 0;
    const int32_t format = call.forced_format && !handed_over ? call.forced_format : read_format_for(read_name);
    if (format < 1 || format > plugin_format_count || !plugin_formats[format])
      return give_up(no_filter_text(file_extension(read_name)));
    if ((!call.forced_format || handed_over) && !file_exists(join(read_folder, read_name)))
      return give_up(std::string(tr("Error opening selected file or file does not exist.")) + ";" +
                     collapse_backslashes(join(read_folder, read_name)).str());
    image = find_free_image();
    if (!image) return give_up(std::string(tr("Cannot open more images, close some of them first.")));
    prepare_image_slot(image);
    request_read(image, read_folder, read_name, handed_over);
    const tpluginformat& f = *plugin_formats[format];
    plugin_subfunction = f.item;
    const bool ran = runfilter(f.id.view(), f.name.view(), 0);
    if (!plugin_api.redirect) {
      if (delete_handover) delete_handover_file(handover_folder, handover_name);
      // The user's folder and name go back to the selector, whatever the plug-in handed over.
      if (!(file_selector_dir == call.kept_folder)) file_selector_dir = call.kept_folder;
      if (!(chosen_file == call.kept_file)) chosen_file = call.kept_file;
      record_source(call, image, folder, name);
      if (!accept_read(call, image, ran)) return image;
      if (!thumbnail_request && image_table[image].exif) exif_autorotate(image);
      return image;
    }
    // The plug-in asks for another file instead: what it put into this slot goes.
    plugin_api.redirect = 0;
    release_image_slot(image);
    if (delete_handover) delete_handover_file(handover_folder, handover_name);
    read_folder = handover_folder = plugin_api.redirect_folder.str();
    read_name = handover_name = plugin_api.redirect_name.str();
    delete_handover = plugin_api.delete_after_redirect != 0;
    plugin_api.delete_after_redirect = 0;
    if (handovers + 1 >= max_handovers) return give_up(read_error_text(call));
  }
}
