// Format plug-in runs and their options window (see format_run.h).
#include "plugins/host/format_run.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "gui/controls/object_hooks.h"
#include "gui/controls/object_stream.h"
#include "gui/dialogs/file_selector.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/idle_tasks.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/memory.h"
#include "os/translation.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/memory_stream.h"
#include "plugins/host/plugin_call.h"
#include "plugins/host/plugin_tables.h"
#include "plugins/host/option_arrays.h"

int32_t effect_window = 0;
int32_t batch_saving = 0;
void (*batch_saving_options)(std::string_view, toptionitem*, int32_t) = nullptr;
string255 runfilter_title;
string255 runfilter_path;
void (*color_palette_hook)(const uint8_t*& palette, int32_t& count) = nullptr;

namespace {

constexpr int32_t window_width = 210;
constexpr int32_t row_height = 20;
// Labels end at x 80 and need 5 pixels of margin on the left.
constexpr int32_t label_right = 80, label_margin = 5;
// How far the fields, separators and buttons stand right of their places, so that the widest label
// fits left of them: a label wider than 75 pixels ("Smooth output:") lost its first letters over
// the window's edge.
int32_t field_shift = 0;

// The request as the options call left it, with the window's own copy of the items.
struct toptionsrequest {
  bool open = false;
  bool written = false;
  tpluginapi record{};    // its options pointer is not ours: only the caller's fields are used
  int32_t subfunction = 1;
  toptionitem* items = nullptr;  // the host heap's, handed to plugin_api at OK
  int32_t item_count = 0;
  std::vector<toptionedit> work;  // what the controls edit, written into the items only at OK
  std::vector<int32_t> group_first;  // per item: the index of its radio group's first item
  toptionitem* edited = nullptr;     // items edited in place: OK stores into them, runs nothing
};
toptionsrequest request;

// The window's own copy of the record's items, lists included, on the host heap like the record's.
void copy_request_items(const toptionitem* source, int32_t count) {
  request.items = copy_option_array(source, count);
  request.item_count = request.items ? count : 0;
}

void find_radio_groups() { request.group_first = option_radio_groups(request.items, request.item_count); }

void load_work() {
  request.work.clear();
  for (int32_t i = 0; i < request.item_count; ++i) request.work.push_back(load_option_edit(request.items[i]));
}

void store_work() {
  for (int32_t i = 0; i < request.item_count; ++i)
    store_option_edit(request.items[i], request.work[size_t(i)], request.group_first[size_t(i)] == i);
}

bool labelled(const toptionitem& item) {
  return item.kind == opt_text32 || item.kind == opt_text256 || item.kind == opt_slider || item.kind == opt_dropdown ||
         item.kind == opt_color;
}

void find_field_shift() {
  current_face = 0;
  int32_t widest = 0;
  for (int32_t i = 0; i < request.item_count; ++i)
    if (labelled(request.items[i])) widest = std::max(widest, text_width(tr(request.items[i].name.view())));
  field_shift = std::max(0, label_margin + widest - label_right);
}

void add_item_label(const toptionitem& item, int32_t y) {
  add_label(label_right + field_shift, y + 4, tr(item.name.view()), text_color, 8);
}

// One 20-pixel row per item at y, whatever its kind.
void add_item_row(int32_t i, int32_t y) {
  const toptionitem& item = request.items[i];
  toptionedit& w = request.work[size_t(i)];
  const int32_t d = field_shift;
  switch (item.kind) {
    case opt_text32:
    case opt_text256:
      add_item_label(item, y);
      add_edit(85 + d, y, 195 + d, y + 17, &w.text, ef_string);
      break;
    case opt_slider: {
      const int32_t minimum = static_cast<int32_t>(option_value(item, 1));
      const int32_t maximum = static_cast<int32_t>(option_value(item, 2));
      add_item_label(item, y);
      add_int_slider(88 + d, 152 + d, y + 6, &w.values[0], minimum, maximum);
      add_int_spin(160 + d, y, 195 + d, y + 17, &w.values[0], minimum, maximum, 0);
      break;
    }
    case opt_dropdown:
      add_item_label(item, y);
      add_dropdown(85 + d, y, 195 + d, y + 17, reinterpret_cast<tmenurecord*>(option_value(item, 1)), &w.values[0]);
      break;
    case opt_radio: {
      const int32_t first = request.group_first[size_t(i)];
      add_radio(35, y + 4, tr(item.name.view()), static_cast<int32_t>(option_value(item, 0)),
                &request.work[size_t(first)].values[2], static_cast<int32_t>(option_value(item, 3) & 0xFFFF));
      break;
    }
    case opt_separator: add_separator(5, 198 + d, y + 9); break;
    case opt_checkbox: add_checkbox(35, y + 4, &w.values[0], tr(item.name.view()), 0); break;
    case opt_color: {
      const uint8_t* palette = nullptr;
      int32_t palette_size = 0;
      call_hook(color_palette_hook, palette, palette_size);
      add_item_label(item, y);
      add_color_button(85 + d, y, 195 + d, y + 17, palette, palette_size, &w.values[0], &w.values[1], &w.values[2], 0);
      break;
    }
    default: break;  // matrices and unknown kinds leave their row empty
  }
}

int32_t open_options_window(std::string_view title) {
  const int32_t height = row_height * request.item_count + 58;
  find_field_shift();
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  place_window(window_width + field_shift, height, x1, y1, x2, y2);
  const int32_t window = create_window(x1, y1, x2, y2, title, wf_close | wf_modal);
  if (!window) return 0;
  window_table[window].close_proc = close_effect_window;
  if (!plugin_api.options_tip.empty()) set_window_text(window, plugin_api.options_tip);

  begin_objects();
  int32_t y = 5;
  for (int32_t i = 0; i < request.item_count; ++i, y += row_height) add_item_row(i, y);
  y += 4;
  add_separator(0, 203 + field_shift, y);
  y += 5;
  add_button(70 + field_shift, y, 130 + field_shift, y + 17, tr("OK"), runfilter_ok, 1);
  add_button(135 + field_shift, y, 195 + field_shift, y + 17, tr("Cancel"), close_effect_window, 0);
  end_objects(window);
  show_window(window);
  return window;
}

// The window's own loop: idle tasks keep running; Return is OK, Esc and a quit request Cancel.
void run_options_window(int32_t window) {
  forget_unseen_clicks();
  while (request.open && effect_window == window && window_in_use(window)) {
    call_hook(track_hover_hook, -1);
    processmessages();
    if (quit_requested) {
      close_effect_window();
      break;
    }
    if (slow_tick) {
      slow_tick = 0;
      call_hook(check_bubble_help_hook);
    }
    run_idle_tasks();
    if (!request.open || !window_in_use(window)) break;
    if (take_click(1)) {
      click_window(window);
      continue;
    }
    if (!key_pending()) continue;
    const int32_t key = read_key();
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) runfilter_ok();
    else if (key == SDLK_ESCAPE) close_effect_window();
  }
  if (request.open) close_effect_window();
}

// The caller's fields of the request put back into the refilled record.
void restore_request() {
  const tpluginapi& saved = request.record;
  plugin_api.image = saved.image;
  plugin_api.layer = saved.layer;
  plugin_api.x1 = saved.x1;
  plugin_api.y1 = saved.y1;
  plugin_api.x2 = saved.x2;
  plugin_api.y2 = saved.y2;
  plugin_api.folder = saved.folder;
  plugin_api.file_name = saved.file_name;
  plugin_api.plugins_folder = saved.plugins_folder;
  plugin_api.progress = saved.progress;
  plugin_api.thumbnail_mode = saved.thumbnail_mode;
  plugin_api.thumbnail_width = saved.thumbnail_width;
  plugin_api.thumbnail_height = saved.thumbnail_height;
  plugin_api.slice = saved.slice;
  plugin_subfunction = request.subfunction;
  plugin_api.option_count = request.item_count;
  plugin_api.options = request.items;
  request.items = nullptr;
  request.item_count = 0;
}

bool plain_run(std::string_view path, std::string_view title) {
  progress_begin(std::string(tr("Filter")) + " " + std::string(title) + " (" + chosen_file.str() + ")");
  const bool written = runplugin(path);
  progress_end();
  return written;
}

}  // namespace

bool runfilter(std::string_view name, std::string_view title, int32_t mode) {
  const std::string path = plugin_api.plugins_folder.str() + "/" + std::string(name);
  if (mode == 0) return plain_run(path, title);
  if (request.open || effect_window) return false;  // one options or effect window at a time

  const int32_t operation = plugin_api.operation;
  reset_plugin_api();
  plugin_api.operation = pcmd_options;
  runplugin(path);
  if (plugin_api.option_count < 1 || !plugin_api.options || plugin_load(plugin_api.ok) == 0) {
    message("#" + std::string(tr("This filter is not installed correctly.")));
    return false;
  }
  if (batch_saving) {
    if (batch_saving_options) batch_saving_options(title, plugin_api.options, plugin_api.option_count);
    plugin_api.operation = operation;
    return plain_run(path, title);
  }

  request = toptionsrequest{};
  request.record = plugin_api;
  request.subfunction = plugin_subfunction;
  copy_request_items(plugin_api.options, plugin_api.option_count);
  find_radio_groups();
  load_work();
  request.open = true;
  runfilter_title = title;
  runfilter_path = path;
  effect_window = open_options_window(title);
  if (!effect_window) {
    close_effect_window();
    return false;
  }
  run_options_window(effect_window);
  return request.written;
}

bool edit_option_items(std::string_view title, toptionitem* items, int32_t count) {
  if (request.open || effect_window || !items || count < 1) return false;
  request = toptionsrequest{};
  request.record = plugin_api;
  request.edited = items;
  copy_request_items(items, count);
  find_radio_groups();
  load_work();
  request.open = true;
  effect_window = open_options_window(title);
  if (!effect_window) {
    close_effect_window();
    return false;
  }
  run_options_window(effect_window);
  return request.written;
}

bool runfilter_write(int32_t image, const tpluginformat& format, std::string_view folder, std::string_view file_name,
                     int32_t width, int32_t height) {
  reset_plugin_api();
  plugin_api.image = image;
  plugin_api.folder = folder;
  plugin_api.file_name = file_name;
  plugin_api.operation = pcmd_write;
  plugin_api.x1 = 0;
  plugin_api.y1 = 0;
  plugin_api.x2 = width - 1;
  plugin_api.y2 = height - 1;
  plugin_subfunction = format.item;
  return runfilter(format.id.view(), format.name.view(), (format.flags & ff_save_options) ? -1 : 0);
}

void runfilter_ok() {
  if (!request.open) return;
  if (request.edited) {
    close_window(effect_window);
    effect_window = 0;
    store_work();
    // A drop-down keeps its own list: the window's copy of it goes with the window's items.
    for (int32_t i = 0; i < request.item_count; ++i)
      for (int32_t v = 0; v < request.edited[i].value_count && v < request.items[i].value_count; ++v)
        if (request.items[i].kind != opt_dropdown || v != 1) request.edited[i].values[v] = request.items[i].values[v];
    request.written = true;
    free_option_array(request.items, request.item_count);
    request.item_count = 0;
    request.open = false;
    return;
  }
  void (*const close_proc)() = window_table[effect_window].close_proc;
  close_window(effect_window);
  store_work();
  reset_plugin_api();
  restore_request();
  plugin_api.operation = pcmd_write;
  request.written = plain_run(runfilter_path.view(), runfilter_title.view());
  call_hook(close_proc);
  request.open = false;
}

void close_effect_window() {
  close_window(effect_window);
  if (!request.open) return;
  free_option_array(request.items, request.item_count);
  request.item_count = 0;
  request.open = false;
}
