// Loading, preparing and unloading brush-effect libraries (see brushfx_library.h).
#include "tools/brushfx/brushfx_library.h"

#include <string>

#include "app/config/config.h"
#include "app/config/settings_tools.h"
#include "app/ui/message.h"
#include "os/translation.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_call.h"
#include "plugins/host/plugin_tables.h"

// Brings the current kind's effect library into use for a stroke and takes it out again.
// loadbrush_dll checks the name, the exports and the item, connects the item to its host record
// and runs the init command; the library's handle is published only when that succeeds. The dab
// code then calls brushfx_command with the shared pixel record until freebrush_dll ends the use.
tlibhandle brushfx_library = 0;
tbrushfx_commandproc brushfx_command = nullptr;
tbrushfxpixel brushfx_pixel{};

namespace {

void show_load_error(std::string_view name) {
  std::string text(tr("There was an error loading \"%s\"library"));
  if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
  message(text);
}

// Unloads what a failed load left and shows the text.
void give_up(tlibhandle& library, std::string_view text) {
  free_library(library);
  brushfx_command = nullptr;
  message(tr(text));
}

}  // namespace

void loadbrush_dll(std::string_view library_file) {
  // The old handle is overwritten, not released, so freebrush_dll must have run for an earlier
  // library.
  brushfx_library = 0;
  brushfx_command = nullptr;
  if (library_file.empty()) return;
  tbrushfxrecord* kind = current_brushfx >= 1 && current_brushfx <= brushfx_count && current_brushfx <= max_brushfx
                             ? brushfx_table[current_brushfx]
                             : nullptr;
  const std::string folder = resource_folders[folder_plugins].str();
  // The name comes from a kind record: it may only name a file inside the Plugins folder.
  if (!kind || folder.empty() || library_file.find('/') != std::string_view::npos ||
      library_file.find("..") != std::string_view::npos) {
    show_load_error(library_file);
    return;
  }
  add_library_folder(folder);
  tlibhandle library = load_library(folder + "/" + std::string(library_file));
  if (!library) {
    show_load_error(library_file);
    return;
  }
  const auto registration = reinterpret_cast<tplugin_registerproc>(get_proc_address(library, "g32"));
  const auto* version = static_cast<const uint16_t*>(get_proc_address(library, brushfx_version_export));
  if (!registration || !version || *version != plugin_interface_version) {
    give_up(library, "This library has an incorrect format.");
    return;
  }
  int32_t count = 0;
  tpluginitem* items = nullptr;
  registration(&count, &items);
  // Item numbers count from 1, so item 1 is items[0] and 0 is refused.
  if (!items || kind->item < 1 || kind->item > count || !items[kind->item - 1].main) {
    give_up(library, "This library has an incorrect format.");
    return;
  }
  tpluginitem& item = items[kind->item - 1];
  reset_plugin_api();
  // The item is given the address of the kind's own host record, which outlives this call. It must
  // be connected before the init command, because the library's answer is read from that record's
  // ok field afterwards.
  kind->host = plugin_api;
  plugin_set_cell(item, &kind->host);
  brushfx_command = sdk_brushfx_command(item);
  brushfx_command(brushfx_command_init, kind->item, nullptr);
  if (plugin_load(kind->host.ok) != 0) {
    brushfx_library = library;
    return;
  }
  // Copied before the next line clears the field; an empty text falls back to the general message.
  const std::string own = kind->host.error_text.str();
  kind->host.error_text = std::string_view{};
  free_library(library);
  brushfx_command = nullptr;
  message(own.empty() ? std::string(tr("Error loading BrushFX library.")) : own);
}

bool loadbrush_dll_ready(std::string_view library_file) {
  loadbrush_dll(library_file);
  return brushfx_library != 0;
}

void freebrush_dll() {
  free_library(brushfx_library);
  // Cleared with the handle, so that no later row calls into unloaded code.
  brushfx_command = nullptr;
}
