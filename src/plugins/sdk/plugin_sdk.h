// The plug-in SDK: the routines every plug-in carries beside its own code, built in or in a library
// (a ".so" exporting extern "C" "g32" builds against this one header). The start-up check of the
// host record, error and warning reporting, the builders of options items, progress, the image
// accessors, row and rectangle routines, a row cache for effect workers, text formatting and
// byte-order conversions.
//
// Everything here is inline and calls nothing of the program: the host is reached only through the
// procedures of the host record, so a library needs no symbol of ours. Every routine that touches
// the host record takes the record of the item it works for, which the plug-in reads from the
// item's cell (tpluginitem.cell) at each call. Nothing is kept in plug-in-wide globals: two runs of
// one plug-in through two records (an effect's preview and its background run) never see each
// other's procedures. A row cache belongs to the worker that opened it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>

#include "os/checked.h"
#include "plugins/sdk/plugin_records.h"

// ---- Images ----

// Image k (1..128) of the host's table; nil for another number or a record without a table.
inline timagerecord* sdk_image(const tpluginapi* api, int32_t k) {
  if (!api || !api->images || k < 1 || k > image_slot_count) return nullptr;
  return api->images + (k - 1);
}

// Layer n (1..layer count) of image k; nil when there is no such layer.
inline tlayerrecord* sdk_layer(const tpluginapi* api, int32_t k, int32_t n) {
  timagerecord* image = sdk_image(api, k);
  if (!image || !image->layers || n < 1 || n > image->layer_count) return nullptr;
  return image->layers + (n - 1);
}

// ---- Errors and warnings ----

// Ok flag := 0; the error text becomes text, followed by ';' and the earlier error text when there
// was one, cut to 255 characters.
inline void sdk_set_error(tpluginapi* api, std::string_view text) {
  if (!api) return;
  std::string joined(text);
  if (!api->error_text.empty()) {
    joined += ';';
    joined += api->error_text.view();
  }
  api->error_text = joined;
  plugin_store(api->ok, 0);
}

// The warning text becomes text (an earlier one is replaced); the ok flag stays.
inline void sdk_set_warning(tpluginapi* api, std::string_view text) {
  if (api) api->warning_text = text;
}

// The warning of a reader that opened what it could read of a file whose image data ends early: the
// picture is incomplete, and saved over its file it would stay so for good. Every reader says it in
// these words, so the host's string table translates them wherever a reader of ours or a library
// gives them (each line on its own). It goes before any warning the run gave already, a line apart,
// so a long earlier text is what the record's 255 characters cut; a second report adds nothing.
inline constexpr const char* sdk_data_ended_text =
    "The image data of this file ends early: the picture is incomplete.;"
    "Save it under another name to keep the file as it is.";
inline void sdk_warn_data_ended(tpluginapi* api) {
  if (!api) return;
  const std::string earlier(api->warning_text.view());
  if (earlier.find(sdk_data_ended_text) != std::string::npos) return;
  api->warning_text = earlier.empty() ? std::string(sdk_data_ended_text) : sdk_data_ended_text + (";" + earlier);
}

// The first call of every main procedure: ok := -1, then false (with the error text set) when the
// record's version is below plugin_interface_version or one of the twenty procedures every plug-in
// may call is missing. A main procedure that gets false returns at once.
inline bool sdkinit(tpluginapi* api) {
  if (!api) return false;
  plugin_store(api->ok, -1);
  if (api->version < plugin_interface_version) {
    sdk_set_error(api, "Incompatibile API found, plugin cannot be run.");
    return false;
  }
  const bool complete =
      api->layer_get_pixel && api->layer_put_pixel && api->layer_get_row && api->layer_put_row &&
      api->mask_get_row && api->mask_put_row && api->selection_get_row && api->selection_put_row &&
      api->buffer_release && api->buffer_write && api->buffer_read && api->composite_pixel && api->about &&
      api->buffer_alloc && api->add_full_layer && api->add_layer && api->list_start && api->list_add &&
      api->list_add_submenu && api->list_get;
  if (!complete) {
    sdk_set_error(api, "Communication with API failed. Some procedures not specified.");
    return false;
  }
  return true;
}

// ---- Picture sizes ----

// The host's refusal of a picture it cannot hold. Readers check the sides a file gives against
// sdk_sides_ok before they allocate anything and report this text.
inline constexpr const char* sdk_size_limit_text = "Image size is limited to 16000x16000 pixels.";
inline bool sdk_sides_ok(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= 16000 && height <= 16000;
}

// The one check of what a file header promises, made before anything is allocated for it: the
// sides within the host's limit, and count records of size bytes from offset inside a file of
// file_size bytes, computed without overflow. Readers report sdk_size_limit_text for
// sdk_header_sides and their own text for sdk_header_short.
enum tsdkheader : int32_t { sdk_header_ok = 0, sdk_header_sides = 1, sdk_header_short = 2 };
inline tsdkheader sdk_header_check(int64_t width, int64_t height, uint64_t offset, uint64_t count, uint64_t size,
                                   uint64_t file_size) {
  if (!sdk_sides_ok(width, height)) return sdk_header_sides;
  return span_fits(offset, count, size, file_size) ? sdk_header_ok : sdk_header_short;
}

// ---- The host's paged buffers ----

// The layers' pixels and every buffer of buffer_alloc are kept in pages of this many bytes of a row
// by this many rows. A plug-in that walks a buffer by columns reads fewest pages in strips one page
// wide, and threads that take bands of rows starting where pages start do not share pages.
constexpr int32_t sdk_page_width = vbuffer_page_width;
constexpr int32_t sdk_page_height = vbuffer_page_height;

// ---- Memory through the host ----

// A block of size bytes from the host's heap (which the host may free); nil without the procedure.
inline void* sdk_alloc(const tpluginapi* api, int64_t size) {
  void* block = nullptr;
  if (api && api->mem_alloc && size > 0) api->mem_alloc(&block, size);
  return block;
}

inline void sdk_free(const tpluginapi* api, void* block) {
  if (api && api->mem_free && block) api->mem_free(&block);
}

// Grows (or shrinks) a block kept by the host's heap, keeping its first min(old, new) bytes; false
// without the procedure.
template <class T>
inline bool sdk_resize(const tpluginapi* api, T*& block, int64_t old_size, int64_t new_size) {
  if (!api || !api->mem_resize) return false;
  void* p = block;
  api->mem_resize(&p, block ? old_size : 0, new_size);
  block = static_cast<T*>(p);
  return true;
}

// ---- Colour profiles ----

// The bytes of the image's profile file, whose name the host gives for the image's first profile
// handle; empty when the image has no profile name or handle, the host names no file (no colour
// management), or the file cannot be read whole (at most 64 MB).
inline std::string sdk_profile_bytes(const tpluginapi* api, const timagerecord& r) {
  if (!api || !api->profile_name || !r.profile_name || r.profile_name->empty() || !r.profiles ||
      r.profile_count < 1)
    return {};
  string255 file;
  api->profile_name(r.profiles[0], &file);
  if (file.empty()) return {};
  std::FILE* f = std::fopen(file.str().c_str(), "rb");
  if (!f) return {};
  std::string bytes;
  char block[65536];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0 && bytes.size() <= (size_t(64) << 20)) bytes.append(block, n);
  const bool whole = !std::ferror(f) && bytes.size() <= (size_t(64) << 20);
  std::fclose(f);
  return whole ? bytes : std::string();
}

// ---- Options items ----

// Drops the options items built so far (they are freed through the host's heap).
inline void sdk_clear_items(tpluginapi* api) {
  if (!api) return;
  for (int32_t i = api->option_count - 1; i >= 0 && api->options; --i) sdk_free(api, api->options[i].values);
  sdk_free(api, api->options);
  api->option_count = 0;
  api->options = nullptr;
}

// Appends one item of the kind, with the label cut to 31 characters and no values.
inline void sdk_add_item(tpluginapi* api, int32_t kind, std::string_view label) {
  if (!api || api->option_count < 0) return;
  const int64_t n = api->option_count;
  if (!sdk_resize(api, api->options, n * int64_t(sizeof(toptionitem)), (n + 1) * int64_t(sizeof(toptionitem))))
    return;
  toptionitem* item = new (&api->options[n]) toptionitem{};
  item->name = label;
  item->kind = kind;
  api->option_count = static_cast<int32_t>(n + 1);
}

// Appends one value to the last item; nothing without an item.
inline void sdk_add_value(tpluginapi* api, intptr_t value) {
  if (!api || api->option_count < 1 || !api->options) return;
  toptionitem& item = api->options[api->option_count - 1];
  const int64_t n = item.value_count;
  if (!sdk_resize(api, item.values, n * int64_t(sizeof(intptr_t)), (n + 1) * int64_t(sizeof(intptr_t)))) return;
  item.values[n] = value;
  item.value_count = static_cast<int32_t>(n + 1);
}

inline void sdk_add_values(tpluginapi* api, std::initializer_list<intptr_t> values) {
  for (intptr_t v : values) sdk_add_value(api, v);
}

inline void insert_slider(tpluginapi* api, std::string_view label, int32_t value, int32_t minimum,
                          int32_t maximum) {
  sdk_add_item(api, opt_slider, label);
  sdk_add_values(api, {value, minimum, maximum});
}

inline void insert_dropdown(tpluginapi* api, std::string_view label, int32_t selected_id, tmenurecord* list) {
  sdk_add_item(api, opt_dropdown, label);
  sdk_add_values(api, {selected_id, reinterpret_cast<intptr_t>(list)});
}

// Consecutive radio items with one group key form a group; the selection is kept in the third value
// of the group's first item.
inline void insert_radio_ex(tpluginapi* api, std::string_view label, int32_t value, int32_t group_key,
                            int32_t selection, int32_t flags) {
  sdk_add_item(api, opt_radio, label);
  sdk_add_values(api, {value, group_key, selection, flags});
}

inline void insert_radio(tpluginapi* api, std::string_view label, int32_t value, int32_t group_key,
                         int32_t selection) {
  insert_radio_ex(api, label, value, group_key, selection, 0);
}

inline void insert_separator(tpluginapi* api) { sdk_add_item(api, opt_separator, ""); }

// checked: 0 or -1.
inline void insert_checkbox(tpluginapi* api, std::string_view label, int32_t checked) {
  sdk_add_item(api, opt_checkbox, label);
  sdk_add_value(api, checked);
}

// The field edits the caller's own text, which must outlive the options items.
inline void insert_text(tpluginapi* api, std::string_view label, string255* text) {
  sdk_add_item(api, opt_text256, label);
  sdk_add_value(api, reinterpret_cast<intptr_t>(text));
}

inline void insert_color(tpluginapi* api, std::string_view label, int16_t red, int16_t green, int16_t blue) {
  sdk_add_item(api, opt_color, label);
  sdk_add_values(api, {red, green, blue});
}

// A matrix of cells (value 0, minimum -256, maximum 255), then its "Divider" slider (9, 1..255).
inline void sdk_insert_matrix(tpluginapi* api, int32_t kind, int32_t cells) {
  sdk_add_item(api, kind, "");
  for (int32_t i = 0; i < cells; ++i) sdk_add_values(api, {0, -256, 255});
  insert_slider(api, "Divider", 9, 1, 255);
}
inline void insert_matrix_3x3(tpluginapi* api) { sdk_insert_matrix(api, opt_matrix3, 9); }
inline void insert_matrix_5x5(tpluginapi* api) { sdk_insert_matrix(api, opt_matrix5, 25); }

// ---- Progress and the update rectangle ----

// The record's progress procedure, read at every call; nothing when it is nil.
inline void sdk_progress(const tpluginapi* api, int32_t done, int32_t total) {
  if (api && api->progress) api->progress(done, total);
}
inline void sdk_effect_progress(const tpluginapi* api, int32_t done, int32_t total) {
  sdk_progress(api, done, total);
}

// The rectangle the host must redraw after the effect.
inline void sdk_set_update_rect(tpluginapi* api, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!api) return;
  plugin_store(api->update_x1, x1);
  plugin_store(api->update_y1, y1);
  plugin_store(api->update_x2, x2);
  plugin_store(api->update_y2, y2);
}

// ---- Rows and rectangles ----

// The whole row y of the layer (columns 0 .. image width - 1).
inline void sdk_get_row(const tpluginapi* api, int32_t image, int32_t layer, int32_t y, void* destination) {
  const timagerecord* record = sdk_image(api, image);
  if (!record || record->width < 1 || !api->layer_get_row) return;
  api->layer_get_row(image, layer, 0, y, record->width - 1, destination);
}

// Fills the rectangle, clipped to the record's processing rectangle, with one 32-bit pixel (for
// layers of 4 bytes per pixel); nothing when it lies wholly outside.
inline void sdk_fill_rect(tpluginapi* api, int32_t image, int32_t layer, int32_t x1, int32_t y1, int32_t x2,
                          int32_t y2, uint32_t pixel) {
  if (!api || !api->layer_put_row) return;
  if (x1 > api->x2 || y1 > api->y2 || x2 < api->x1 || y2 < api->y1) return;
  if (x1 < api->x1) x1 = api->x1;
  if (y1 < api->y1) y1 = api->y1;
  if (x2 > api->x2) x2 = api->x2;
  if (y2 > api->y2) y2 = api->y2;
  if (x2 < x1 || y2 < y1) return;
  const int64_t count = int64_t(x2) - x1 + 1;
  auto* row = static_cast<uint32_t*>(sdk_alloc(api, count * 4));
  if (!row) return;
  for (int64_t i = 0; i < count; ++i) row[i] = pixel;
  for (int32_t y = y1; y <= y2; ++y) api->layer_put_row(image, layer, x1, y, x2, row);
  sdk_free(api, row);
}

// ---- Row cache ----
// A few rows of one layer kept in memory for a worker that reads (and changes) rows in an irregular
// order. Each worker opens its own. Entries are taken in order while free; then the one loaded
// longest ago is written back (unless the cache is read-only) and reused.

struct tsdkrowentry {
  uint8_t* buffer;  // columns x1..x2 of the row
  int32_t row;
  int32_t stamp;    // the clock when the row was loaded
  int32_t x1, x2;
  int32_t loaded;   // -1 while the entry holds a row
};

struct tsdkrowcache {
  tpluginapi* api;
  int32_t image, layer;
  int32_t width;           // the widest row an entry holds, in pixels
  int32_t bytes_per_pixel;
  int32_t read_only;       // -1: rows are never written back
  int32_t entry_count;
  tsdkrowentry* entries;
  int32_t last_found;      // 1-based; 0 none
  int32_t clock;
};

inline void sdk_cache_free(tsdkrowcache& cache);

// Opens the cache over a layer: entries rows of up to width pixels each. False (the cache empty)
// without memory, image or a sensible size.
inline bool sdk_cache_open(tsdkrowcache& cache, tpluginapi* api, int32_t image, int32_t layer, int32_t entries,
                           int32_t width, bool read_only) {
  cache = tsdkrowcache{};
  const timagerecord* record = sdk_image(api, image);
  if (!record || entries < 1 || width < 1 || record->bytes_per_pixel < 1) return false;
  cache.entries = static_cast<tsdkrowentry*>(sdk_alloc(api, int64_t(entries) * int64_t(sizeof(tsdkrowentry))));
  if (!cache.entries) return false;
  cache.api = api;
  cache.image = image;
  cache.layer = layer;
  cache.width = width;
  cache.bytes_per_pixel = record->bytes_per_pixel;
  cache.read_only = read_only ? -1 : 0;
  for (int32_t i = 0; i < entries; ++i) {
    cache.entries[i] = tsdkrowentry{};
    cache.entries[i].buffer = static_cast<uint8_t*>(sdk_alloc(api, int64_t(width) * cache.bytes_per_pixel));
    cache.entry_count = i + 1;
    if (!cache.entries[i].buffer) {
      sdk_cache_free(cache);
      return false;
    }
  }
  return true;
}

inline void sdk_cache_write_back(tsdkrowcache& cache, tsdkrowentry& entry) {
  if (entry.loaded && !cache.read_only && cache.api->layer_put_row)
    cache.api->layer_put_row(cache.image, cache.layer, entry.x1, entry.row, entry.x2, entry.buffer);
}

// Pixel x1 of row y, with columns x1..x2 in the cache: the pixels may be read and changed until the
// entry is reused or the cache closed. Nil for a row wider than the cache or an empty range.
inline uint8_t* sdk_cache_row(tsdkrowcache& cache, int32_t y, int32_t x1, int32_t x2) {
  if (!cache.entries || x2 < x1 || int64_t(x2) - x1 + 1 > cache.width) return nullptr;
  auto holds = [&](const tsdkrowentry& e) { return e.loaded && e.row == y && e.x1 <= x1 && x2 <= e.x2; };
  auto at = [&](tsdkrowentry& e) { return e.buffer + int64_t(x1 - e.x1) * cache.bytes_per_pixel; };
  if (cache.last_found > 0 && holds(cache.entries[cache.last_found - 1])) return at(cache.entries[cache.last_found - 1]);
  int32_t taken = 0;
  for (int32_t i = 0; i < cache.entry_count; ++i) {
    tsdkrowentry& e = cache.entries[i];
    if (holds(e)) {
      cache.last_found = i + 1;
      return at(e);
    }
    // The same row with other columns is loaded anew in its own entry, so no row is held twice.
    if (e.loaded && e.row == y && !taken) taken = i + 1;
  }
  if (!taken)
    for (int32_t i = 0; i < cache.entry_count && !taken; ++i)
      if (!cache.entries[i].loaded) taken = i + 1;
  if (!taken) {
    ++cache.clock;
    taken = 1;
    for (int32_t i = 1; i < cache.entry_count; ++i)
      if (cache.entries[i].stamp < cache.entries[taken - 1].stamp) taken = i + 1;
  }
  tsdkrowentry& e = cache.entries[taken - 1];
  sdk_cache_write_back(cache, e);
  e.loaded = -1;
  e.stamp = cache.clock;
  e.x1 = x1;
  e.x2 = x2;
  e.row = y;
  if (cache.api->layer_get_row) cache.api->layer_get_row(cache.image, cache.layer, x1, y, x2, e.buffer);
  cache.last_found = taken;
  return e.buffer;
}

// Frees the entries, writing the loaded rows back first (last entry first) when write_back is set
// and the cache is not read-only.
inline void sdk_cache_release(tsdkrowcache& cache, bool write_back) {
  for (int32_t i = cache.entry_count - 1; i >= 0 && cache.entries; --i) {
    if (write_back) sdk_cache_write_back(cache, cache.entries[i]);
    sdk_free(cache.api, cache.entries[i].buffer);
  }
  sdk_free(cache.api, cache.entries);
  cache.entries = nullptr;
  cache.entry_count = 0;
  cache.last_found = 0;
}
inline void sdk_cache_close(tsdkrowcache& cache) { sdk_cache_release(cache, true); }
inline void sdk_cache_free(tsdkrowcache& cache) { sdk_cache_release(cache, false); }

// ---- Texts ----

inline string255 sdk_inttostr(int32_t value) { return string255(std::to_string(value)); }

// The first "%s" of the template replaced by the text; a template without one comes back unchanged.
inline string255 sdk_format1(std::string_view format, std::string_view text) {
  std::string result(format);
  const size_t at = result.find("%s");
  if (at != std::string::npos) result.replace(at, 2, text);
  return string255(result);
}
inline string255 sdk_format2(std::string_view format, std::string_view text1, std::string_view text2) {
  return sdk_format1(sdk_format1(format, text1), text2);
}
inline string255 sdk_format3(std::string_view format, std::string_view text1, std::string_view text2,
                             std::string_view text3) {
  return sdk_format1(sdk_format2(format, text1, text2), text3);
}

// ---- Byte order (files are little-endian, like this processor) ----

inline uint16_t sdk_le16(uint16_t value) { return value; }
// The low 16 bits of a 32-bit value.
inline uint16_t sdk_le16_low(int32_t value) { return static_cast<uint16_t>(value & 0xFFFF); }
inline uint32_t sdk_le32(uint32_t value) { return value; }
inline float le_single(float value) { return value; }
