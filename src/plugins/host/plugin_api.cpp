// The host record and the host's procedures in it (see plugin_api.h).
#include "plugins/host/plugin_api.h"

#include <pthread.h>

#include <atomic>
#include <cstring>
#include <string>

#include "app/config/active_colors.h"
#include "app/config/config.h"
#include "app/config/settings_app.h"
#include "app/resources/gradients.h"
#include "app/resources/patterns.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/screen.h"
#include "image/documents/image_setup.h"
#include "image/records/images.h"
#include "image/memory/vbuffer.h"
#include "os/cursors.h"
#include "os/folders.h"
#include "os/hooks.h"
#include "os/memory.h"
#include "os/os_startup.h"
#include "os/os_window.h"
#include "os/translation.h"
#include "plugins/host/memory_stream.h"
#include "plugins/host/option_arrays.h"

// Fills the record of procedures and state that plug-ins work through. Small wrappers give the
// host's procedures the record's pointer form and cope with null arguments. reset_api first frees
// the options items of the last call and then sets the fields again, so whatever a caller changes
// in the record has to be set after it. Workers run at once or on a thread, whose handle is also
// kept in last_worker_thread until take_worker_thread fetches it for the join.
tpluginapi plugin_api{};
int32_t plugin_subfunction = 1;
void (*plugin_profile_name_hook)(void* profile, string255& name) = nullptr;

namespace {

// ---- The host's procedures in the record's form ----

void host_composite_pixel(int32_t lower_r, int32_t lower_g, int32_t lower_b, int32_t lower_t, int32_t upper_r,
                          int32_t upper_g, int32_t upper_b, int32_t upper_t, int32_t* r, int32_t* g, int32_t* b,
                          int32_t* t) {
  // The hook writes into locals, so a plug-in may pass null for a channel it does not want.
  int32_t rr = 0, gg = 0, bb = 0, tt = 255;
  call_hook(host_callbacks.composite_pixel, lower_r, lower_g, lower_b, lower_t, upper_r, upper_g, upper_b,
            upper_t, rr, gg, bb, tt);
  if (r) *r = rr;
  if (g) *g = gg;
  if (b) *b = bb;
  if (t) *t = tt;
}

void host_buffer_release(tvbufferhandle* handle) {
  if (handle) vbuffer_free(*handle);
}

bool host_buffer_alloc(tvbufferhandle* handle, int64_t total_size, int32_t row_width) {
  // A null handle gives false, the same answer as a failed allocation.
  return handle && vbuffer_alloc(*handle, total_size, row_width);
}

// Plug-ins may pass null for a text; a string view built from a null pointer would be undefined
// behaviour.
const char* text_or_empty(const char* text) { return text ? text : ""; }

void host_about(const char* text1, const char* text2, const char* text3, const char* text4, const char* text5) {
  plugin_message(text_or_empty(text1), text_or_empty(text2), text_or_empty(text3), text_or_empty(text4),
                 text_or_empty(text5));
}

void host_mem_alloc(void** block, int64_t size) {
  // block is the address of the plug-in's own pointer, so the new address lands directly in the
  // plug-in's variable.
  if (block) mem_alloc(*block, size);
}

void host_mem_free(void** block) {
  if (block) mem_free(*block);
}

void host_mem_resize(void** block, int64_t old_size, int64_t new_size) {
  if (block) mem_resize(*block, old_size, new_size);
}

// The list procedures take no target list: they work on one current menu, started here, filled by
// the two add procedures and fetched through list_get.
void host_list_start(int32_t base_id) { new_menu_base(base_id); }

void host_list_add(const char* text, int32_t flags) { add_menu_item(tr(text_or_empty(text)), flags); }

void host_list_add_submenu(const char* text, tmenurecord* list, int32_t flags) {
  add_submenu(tr(text_or_empty(text)), list, flags);
}

void host_profile_name(void* profile, string255* name) {
  if (!name) return;
  // Emptied before the hook runs, so a profile that it gives no name for does not keep the
  // caller's old text.
  name->clear();
  call_hook(plugin_profile_name_hook, profile, *name);
}

void host_wait_open(const char* text, int32_t picture, int32_t cancel) {
  init_ipercent(tr(text_or_empty(text)), picture ? wait_icon : nullptr, cancel != 0);
}

void host_wait_text(const char* text) { set_ipercent_text(tr(text_or_empty(text))); }

const void* active_pattern_record() {
  // The index counts from 1 and has to lie within both the count and the table's real size.
  // Otherwise the plug-in gets a null record.
  if (active_pattern < 1 || active_pattern > pattern_count || active_pattern > int32_t(pattern_table.size()))
    return nullptr;
  return &pattern_at(active_pattern);
}

const void* active_gradient_record() {
  if (active_gradient < 1 || active_gradient > gradient_count || active_gradient > int32_t(gradient_table.size()))
    return nullptr;
  return &gradient_at(active_gradient);
}

std::atomic<uintptr_t> last_worker_thread{0};

// pthread_create passes a single pointer, so the worker and its argument travel together in this
// block.
struct tworkerstart {
  tplugin_workerproc worker;
  intptr_t argument;
};

void* worker_entry(void* start) {
  // The thread owns the block: it copies the content and frees it before the worker runs, so
  // nothing is left to release if the worker takes long.
  const tworkerstart s = *static_cast<tworkerstart*>(start);
  delete static_cast<tworkerstart*>(start);
  s.worker(s.argument);
  return nullptr;
}

}  // namespace

void free_plugin_options(tpluginapi& api) {
  free_option_array(api.options, api.option_count);
  // Cleared after the call above, which needs the count to free every item's list and values.
  api.option_count = 0;
}

void reset_api(tpluginapi& api) {
  // Comes first, while options and option_count still describe the items of the previous call.
  free_plugin_options(api);

  api.version = plugin_interface_version;
  api.pattern = active_pattern_record();
  api.gradient = active_gradient_record();
  // The record's table begins at entry 1, so index 0 in a plug-in is entry 1 here.
  api.images = &image_table[1];
  api.progress = host_callbacks.progress;
  api.screen_bytes = screen_bytes_per_pixel;
  api.screen_bits = screen_bpp;

  api.layer_get_pixel = host_callbacks.layer_get_pixel;
  api.layer_put_pixel = host_callbacks.layer_put_pixel;
  api.layer_get_row = host_callbacks.layer_get_row;
  api.layer_put_row = host_callbacks.layer_put_row;
  api.mask_get_row = host_callbacks.mask_get_row;
  api.mask_put_row = host_callbacks.mask_put_row;
  api.selection_get_row = host_callbacks.selection_get_row;
  api.selection_put_row = host_callbacks.selection_put_row;
  api.reserved = 0;
  api.buffer_release = host_buffer_release;
  api.buffer_read = vbuffer_read;
  api.buffer_write = vbuffer_write;
  // The wrapper goes in only when the hook exists, so a plug-in can test the field for null
  // instead of receiving the wrapper's start values.
  api.composite_pixel = host_callbacks.composite_pixel ? host_composite_pixel : nullptr;
  // Each refill puts the direct form back, so a caller that wants run_worker_thread has to install
  // it afterwards.
  api.run_worker = run_worker;
  api.add_full_layer = host_callbacks.add_full_layer;

  api.column_write8 = vbuffer_write_column8;
  api.column_read8 = vbuffer_read_column8;
  api.column_write16 = vbuffer_write_column16;
  api.column_read16 = vbuffer_read_column16;
  api.column_write32 = vbuffer_write_column32;
  api.column_read32 = vbuffer_read_column32;
  api.column_write64 = vbuffer_write_column64;
  api.column_read64 = vbuffer_read_column64;
  api.column_write128 = vbuffer_write_column128;
  api.column_read128 = vbuffer_read_column128;
  api.image_data_read = host_callbacks.image_composite_read;
  api.add_layer = host_callbacks.add_layer;

  std::memcpy(api.foreground, foreground_color.rgb.bytes, sizeof api.foreground);
  std::memcpy(api.background, background_color.rgb.bytes, sizeof api.background);

  // Only 0 counts as failure in plugin_call.cpp, so -1 lets a plug-in that never touches the field
  // succeed.
  plugin_store(api.ok, -1);
  api.synchronous = 0;
  plugin_store(api.cancel, 0);
  api.error_text.clear();

  plugin_store(api.progress_position, 0);
  plugin_store(api.progress_total, 100);
  api.about = host_about;
  api.buffer_alloc = host_buffer_alloc;
  api.preview_scale = 1;
  plugin_store(api.update_x1, -1);
  plugin_store(api.update_y1, -1);
  plugin_store(api.update_x2, -1);
  plugin_store(api.update_y2, -1);

  api.mem_alloc = host_mem_alloc;
  api.mem_free = host_mem_free;
  api.mem_resize = host_mem_resize;
  api.stream_seek = memstream_seek;
  api.stream_read = memstream_read;
  api.stream_write = memstream_write;
  api.stream_close = memstream_close;
  api.list_start = host_list_start;
  api.list_add = host_list_add;
  api.list_add_submenu = host_list_add_submenu;
  api.list_get = get_current_menu;

  api.thumbnail_mode = 0;
  api.thumbnail_width = api.thumbnail_height = 0;
  api.full_width = api.full_height = 0;
  api.warning_text.clear();
  api.options_tip.clear();

  api.program_folder = program_folder;
  api.plugins_folder = resource_folders[folder_plugins];
  api.temp_folder = temp_folder();
  api.main_window = main_window;
  api.slice = 0;
  // Without a user folder the path stays empty; joining anyway would give a file in the root
  // folder.
  api.console_path = user_folder.empty() ? string255() : string255(user_folder.str() + "/console.log");
  api.profile_name = host_profile_name;
  api.redirect = 0;
  api.delete_after_redirect = 0;
  api.wait_open = host_wait_open;
  api.wait_text = host_wait_text;
  api.wait_step = set_ipercent;
  api.wait_close = close_ipercent;
}

void reset_plugin_api() { reset_api(plugin_api); }

uintptr_t run_worker(tplugin_workerproc worker, intptr_t argument) {
  set_cursor(cursor_busy);
  // Runs to its end before returning. The result 0 means there is no thread, and
  // join_worker_thread skips it.
  if (worker) worker(argument);
  return 0;
}

uintptr_t run_worker_thread(tplugin_workerproc worker, intptr_t argument) {
  set_cursor(cursor_busy);
  if (!worker) return 0;
  pthread_attr_t attributes;
  pthread_t thread{};
  bool started = false;
  if (pthread_attr_init(&attributes) == 0) {
    // On the heap, because this function may return before the new thread has read it.
    auto* start = new tworkerstart{worker, argument};
    started = pthread_attr_setstacksize(&attributes, worker_stack_size) == 0 &&
              pthread_create(&thread, &attributes, worker_entry, start) == 0;
    // Freed here only when no thread took it over; after a successful start worker_entry frees it,
    // and a delete here as well would be a double free.
    if (!started) delete start;
    pthread_attr_destroy(&attributes);
  }
  if (!started) {
    // The fallback uses the parameters themselves, as the start block is already gone.
    worker(argument);
    return 0;
  }
  last_worker_thread = static_cast<uintptr_t>(thread);
  return static_cast<uintptr_t>(thread);
}

// Reading and clearing are one step, so a handle is given out once and a second take returns 0. A
// thread must not be joined twice.
uintptr_t take_worker_thread() { return last_worker_thread.exchange(0); }

void join_worker_thread(uintptr_t& handle) {
  if (handle) pthread_join(static_cast<pthread_t>(handle), nullptr);
  // Cleared so that a repeated call with the same variable does nothing.
  handle = 0;
}
