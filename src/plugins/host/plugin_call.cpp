// The call protocol of plug-ins (see plugin_call.h).
#include "plugins/host/plugin_call.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "app/config/config.h"
#include "app/ui/message.h"
#include "os/cursors.h"
#include "os/files.h"
#include "os/folders.h"
#include "os/library.h"
#include "os/os_startup.h"
#include "os/translation.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_tables.h"

namespace {

// True while the record belongs to an effect whose worker runs.
bool record_of_running_worker(const tpluginapi* record) {
  // The effect table is used from index 1. Addresses are compared, so the shared plugin_api never
  // matches, as it is not the host record of any effect.
  for (int32_t i = 1; i <= plugin_effect_count; ++i) {
    const tplugineffect* effect = plugin_effects[i];
    if (effect && &effect->host == record && plugin_load(effect->running) != 0) return true;
  }
  return false;
}

// The registration procedure behind a table id ("f3", "e12"); nil when none.
tplugin_registerproc registration_by_id(std::string_view id) {
  // Needed before id[0] is read. The first letter then picks the table, and a find result of 0
  // means not found.
  if (id.empty()) return nullptr;
  if (id[0] == 'f') {
    const int32_t n = find_format_by_id(id);
    return n ? plugin_formats[n]->registration : nullptr;
  }
  if (id[0] == 'e') {
    const int32_t n = find_effect_by_id(id);
    return n ? plugin_effects[n]->registration : nullptr;
  }
  return nullptr;
}

// Whether the user has been told why the current run failed.
bool failure_told = false;

// Takes the error text out of the record into the queue.
void queue_error() {
  // queue_plugin_text drops a text when the queue is full. Comparing the count before and after
  // shows whether the user will really see this one.
  const int32_t waiting = deferred_message_count;
  queue_plugin_text(plugin_api.error_text);
  failure_told = failure_told || (!plugin_api.error_text.empty() && deferred_message_count > waiting);
  // Emptied so that the same error is not queued again.
  plugin_api.error_text.clear();
}

bool failed() { return plugin_load(plugin_api.ok) == 0; }

// A plug-in's warning in the interface language: each of its lines through the string table, as
// the SDK's shared texts are written a line each and a warning may join several.
std::string translated_lines(std::string_view text) {
  std::string out;
  // The bound includes the size, so the empty part after a closing semicolon is handled too. For
  // "a;b" the parts start at 0 and 2, and then at becomes 4 and ends the loop.
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find(';', at), text.size());
    out += tr(text.substr(at, end - at));
    if (end < text.size()) out += ';';
    at = end + 1;
  }
  return out;
}

// Shows the text at once instead of queueing it, marks the run as failed and returns false, so
// that a caller can return the result directly.
bool refuse(std::string_view text) {
  message(text);
  failure_told = true;
  plugin_store(plugin_api.ok, 0);
  return false;
}

// The calls of one item in their order.
void call_item(const tpluginitem& item) {
  const int32_t operation = plugin_api.operation;
  // Some operations consist of one call. The others go through prepare, start, repeated polls and
  // finish.
  if (plugin_single_call(operation)) {
    item.main(operation, item.item);
    if (failed()) queue_error();
    return;
  }
  item.main(pcmd_prepare, item.item);
  if (failed()) {
    queue_error();
    return;
  }
  item.main(pcmd_start, item.item);
  set_cursor(cursor_busy);
  // Failure is tested after each poll, so one raised during start is noticed after the first poll.
  // An item without a poll procedure skips the loop.
  for (int32_t done = 0; !done && item.poll;) {
    item.poll(&done, item.item);
    if (failed()) {
      queue_error();
      break;
    }
  }
  // Also called after a failed poll, but not after a failed prepare, which returned above.
  if (item.finish) item.finish(1);
  if (!plugin_api.warning_text.empty()) queue_plugin_text(translated_lines(plugin_api.warning_text.view()));
}

}  // namespace

bool plugin_failure_told() { return failure_told; }

void queue_plugin_text(std::string_view text) {
  if (deferred_message_count >= max_deferred_messages) return;
  // The queue counts from 1, so the raised count is the index of the new entry.
  ++deferred_message_count;
  deferred_messages[deferred_message_count] = tdeferredmessage{std::string(text), nullptr, {}};
}

bool plugin_library_allowed(std::string_view path, std::string& reason) {
  if (path.empty() || path[0] != '/') {
    reason = tr("only plug-in libraries named by an absolute path are loaded");
    return false;
  }
  if (!file_exists(path)) {
    reason = tr("no such file");
    return false;
  }
  // An empty owner is skipped, as it would turn into a folder directly under the root.
  for (const std::string& owner : {program_folder.str(), appdata_folder(user_folder_name).str()})
    if (!owner.empty() && real_path_inside(path, owner + "/" + plugins_folder_name)) return true;
  reason = tr("outside the program's and the user's plug-in folders");
  return false;
}

bool plugin_set_cell(const tpluginitem& item, tpluginapi* record) {
  if (!item.cell) return true;
  std::atomic_ref<tpluginapi*> cell(*item.cell);
  tpluginapi* held = cell.load(std::memory_order_acquire);
  // Tested before the worker check, so a record that is already in the cell is accepted even while
  // its worker runs.
  if (held == record) return true;
  // Changing the cell now would take the record away from a worker that is still using it.
  if (record_of_running_worker(held)) return false;
  cell.store(record, std::memory_order_release);
  return true;
}

bool runplugin(std::string_view name) {
  failure_told = false;
  tlibhandle library = 0;
  tplugin_registerproc registration = nullptr;
  const size_t at = name.rfind('@');
  const size_t slash = name.rfind('/');
  // An @ counts as a table id only after the last slash: "/opt/p@1/x.so" has it in a folder name
  // and is loaded as a file.
  if (at != std::string_view::npos && (slash == std::string_view::npos || at > slash)) {
    registration = registration_by_id(name.substr(at + 1));
  } else {
    std::string reason;
    if (!plugin_library_allowed(name, reason)) return refuse(std::string(name) + ": " + reason);
    library = load_library(name);
    if (!library) {
      // The loader's text names the file itself as a rule.
      const std::string why = last_library_error();
      // The file name is put in front only when the loader's text does not start with it already.
      return refuse(why.compare(0, name.size(), name) == 0 ? why : std::string(name) + ": " + why);
    }
    registration = reinterpret_cast<tplugin_registerproc>(get_proc_address(library, "g32"));
  }

  bool reached = false;
  if (!registration) {
    refuse(tr("Cannot initialize plugin."));
  } else {
    int32_t count = 0;
    tpluginitem* items = nullptr;
    registration(&count, &items);
    // The item number counts from 1 to count, and the range is tested before the array is indexed.
    if (!items || plugin_subfunction < 1 || plugin_subfunction > count || !items[plugin_subfunction - 1].main) {
      refuse(tr("Cannot access plugin data variable."));
    } else {
      const tpluginitem& item = items[plugin_subfunction - 1];
      if (plugin_set_cell(item, &plugin_api)) {
        reached = true;
        call_item(item);
      } else {
        // The cell is held by a running effect. The run fails without a message, so
        // plugin_failure_told stays false.
        plugin_store(plugin_api.ok, 0);
      }
    }
  }
  // Freed only after the calls, because the item and its procedures may lie inside the library.
  free_library(library);
  return reached && !failed();
}
