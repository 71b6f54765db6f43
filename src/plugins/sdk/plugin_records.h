// The binary interface between the host and every plug-in, built in or loaded from a library: the
// item descriptor a plug-in registers (tpluginitem), the host record it is driven through
// (tpluginapi), the options item it describes its settings with (toptionitem,
// image/records/image_records.h), and the codes and flag sets both sides agree on. The records are native structs (pointers and
// procedures native size, sizes and offsets 64-bit); every procedure is a plain function pointer,
// called the same way from both sides with its arguments in the order given here.
//
// A plug-in library is a ".so" that exports the registration procedure as extern "C" "g32" and is
// built against plugins/sdk/plugin_sdk.h, which includes this file. It reaches the images through the
// SDK's accessors (sdk_image, sdk_layer), never by address arithmetic over the image table, and it
// calls nothing of the program but the procedures the host record hands it.
//
// Threads: an effect's worker and the GUI thread share the fields marked "shared" (ok flag, cancel
// request, progress, update rectangle) without a lock; both sides read and write them through
// plugin_load / plugin_store, never plainly.
#pragma once
#include <atomic>
#include <cstdint>

#include "image/records/images.h"
#include "os/shortstr.h"

struct tmenurecord;
struct tpluginapi;

// The version a host record carries; plug-ins refuse a lower one.
constexpr uint16_t plugin_interface_version = 1568;

// ---- Item kinds (tpluginitem.kind) ----
constexpr int32_t pk_effect = 77;     // 'M': the effect table
constexpr int32_t pk_format = 78;     // 'N': the format table, listed in the open and save dialogs
constexpr int32_t pk_brush = 80;      // 'P': the brush-effect table
constexpr int32_t pk_blendmode = 82;  // 'R': the external blend modes
constexpr int32_t pk_import = 83;     // 'S': the format table, import only

// ---- Format flags (tpluginitem.flags of kinds 'N' and 'S') ----
constexpr uint32_t ff_read = 0x1;
constexpr uint32_t ff_write = 0x2;
constexpr uint32_t ff_save_options = 0x8;  // the options window comes before writing
constexpr uint32_t ff_image_maps = 0x20;
constexpr uint32_t ff_web = 0x80;  // offered for web output (needs a short name)
constexpr uint32_t ff_notes = 0x100;
constexpr uint32_t ff_indexed = 0x200;
constexpr uint32_t ff_indexed_transparency = 0x400;
constexpr uint32_t ff_rgb = 0x800;
constexpr uint32_t ff_alpha = 0x1000;
constexpr uint32_t ff_grayscale = 0x2000;
constexpr uint32_t ff_cmyk = 0x4000;
constexpr uint32_t ff_lab = 0x8000;
constexpr uint32_t ff_profile = 0x10000;
constexpr uint32_t ff_no_thumbnails = 0x20000;
constexpr uint32_t ff_16bit = 0x40000;
constexpr uint32_t ff_quality = 0x80000;
constexpr uint32_t ff_1bit = 0x100000;
constexpr uint32_t ff_web_options = 0x200000;  // asked for web options items with pcmd_web_options
constexpr uint32_t ff_hdr = 0x400000;

// ---- Effect flags (tpluginitem.flags of kind 'M'; the host acts on them) ----
constexpr uint32_t ef_options = 0x1;       // a set-up call and the dialog come before a run
constexpr uint32_t ef_animation = 0x2;     // no preview, no frame page; greyed in the explorer
constexpr uint32_t ef_pattern = 0x4;       // needs patterns
constexpr uint32_t ef_gradient = 0x8;      // needs gradients
constexpr uint32_t ef_brush = 0x10;        // needs brushes
constexpr uint32_t ef_new_layer = 0x20;    // the dialog works on a reduced copy of the layer
constexpr uint32_t ef_grayscale = 0x40;
constexpr uint32_t ef_cmyk = 0x80;
constexpr uint32_t ef_lab = 0x100;
constexpr uint32_t ef_16bit = 0x200;
constexpr uint32_t ef_hdr = 0x1000;
constexpr uint32_t ef_layer_mask = 0x2000;

// ---- Operation codes (tpluginapi.operation) and call codes (first argument of main) ----
constexpr int32_t pcmd_read = 1;
constexpr int32_t pcmd_write = 2;
constexpr int32_t pcmd_options = 4;
constexpr int32_t pcmd_prepare = 8;  // call code only: take over path, image and rectangle
constexpr int32_t pcmd_apply = 16;
constexpr int32_t pcmd_start = 32;  // call code only: effects hand their worker to run_worker
constexpr int32_t pcmd_about = 64;
constexpr int32_t pcmd_read_stream = 128;
constexpr int32_t pcmd_write_stream = 129;
constexpr int32_t pcmd_web_options = 130;

// True for the operations that are one call of the main procedure with the code itself.
constexpr bool plugin_single_call(int32_t operation) {
  return operation == pcmd_options || operation == pcmd_about || operation == pcmd_web_options;
}

// ---- Options kinds (toptionitem.kind) ----
constexpr int32_t opt_text32 = 1;     // the values array itself holds a counted text of 32 characters
constexpr int32_t opt_text256 = 2;    // values[0]: address of a string255
constexpr int32_t opt_slider = 3;     // value, minimum, maximum
constexpr int32_t opt_dropdown = 4;   // selected id, list (tmenurecord* made for the items, freed with them)
constexpr int32_t opt_radio = 5;      // button value, group key, group selection, flags
constexpr int32_t opt_separator = 6;  // no values
constexpr int32_t opt_matrix3 = 7;    // 9 cells of value, minimum, maximum
constexpr int32_t opt_matrix5 = 8;    // 25 cells of value, minimum, maximum
constexpr int32_t opt_checkbox = 9;   // 0 or -1; readers test non-zero
constexpr int32_t opt_color = 10;     // red, green, blue

// ---- Procedures ----

using tplugin_mainproc = void (*)(int32_t code, int32_t item);
using tplugin_pollproc = void (*)(int32_t* done, int32_t item);  // done := -1 when finished
using tplugin_finishproc = void (*)(int32_t value);
// The registration procedure ("g32" of a library): the number of descriptors and the first of a
// contiguous array of them.
using tplugin_registerproc = void (*)(int32_t* count, struct tpluginitem** items);

using tplugin_progressproc = void (*)(int32_t done, int32_t total);
using tplugin_pixelreadproc = void (*)(int32_t image, int32_t layer, int32_t x, int32_t y, void* pixel);
using tplugin_pixelwriteproc = void (*)(int32_t image, int32_t layer, int32_t x, int32_t y, const void* pixel);
using tplugin_layerrowreadproc = void (*)(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2,
                                          void* destination);
using tplugin_layerrowwriteproc = void (*)(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2,
                                           void* source);
using tplugin_maskrowwriteproc = void (*)(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2,
                                          const void* source);
using tplugin_selrowreadproc = void (*)(int32_t image, int32_t x1, int32_t y, int32_t x2, void* destination);
using tplugin_selrowwriteproc = void (*)(int32_t image, int32_t x1, int32_t y, int32_t x2, const void* source);
using tplugin_bufferreleaseproc = void (*)(tvbufferhandle* handle);
using tplugin_bufferallocproc = bool (*)(tvbufferhandle* handle, int64_t total_size, int32_t row_width);
using tplugin_bufferreadproc = bool (*)(tvbufferhandle handle, int64_t offset, void* destination, int64_t count);
using tplugin_bufferwriteproc = bool (*)(const void* source, int64_t count, tvbufferhandle handle, int64_t offset);
using tplugin_columnreadproc = bool (*)(tvbufferhandle handle, int64_t offset, void* destination, int32_t count);
using tplugin_columnwriteproc = bool (*)(const void* source, int32_t count, tvbufferhandle handle,
                                         int64_t offset);
using tplugin_compositeproc = void (*)(int32_t lower_r, int32_t lower_g, int32_t lower_b, int32_t lower_t,
                                       int32_t upper_r, int32_t upper_g, int32_t upper_b, int32_t upper_t,
                                       int32_t* r, int32_t* g, int32_t* b, int32_t* t);
using tplugin_workerproc = void (*)(intptr_t argument);
// Runs the worker at once (result 0) or on a thread of its own (result: the thread's handle).
using tplugin_runworkerproc = uintptr_t (*)(tplugin_workerproc worker, intptr_t argument);
using tplugin_addfulllayerproc = int32_t (*)(int32_t image);
using tplugin_addlayerproc = int32_t (*)(int32_t image, int32_t width, int32_t height, int32_t red,
                                         int32_t green, int32_t blue, int32_t transparency);
using tplugin_imagereadproc = bool (*)(int32_t image, int64_t offset, void* destination, int32_t count);
using tplugin_aboutproc = void (*)(const char* text1, const char* text2, const char* text3, const char* text4,
                                   const char* text5);
using tplugin_memallocproc = void (*)(void** block, int64_t size);
using tplugin_memfreeproc = void (*)(void** block);
using tplugin_memresizeproc = void (*)(void** block, int64_t old_size, int64_t new_size);
using tplugin_streamseekproc = void (*)(int64_t position);
using tplugin_streamreadproc = void (*)(void* destination, int64_t count, int64_t* count_read);
using tplugin_streamwriteproc = void (*)(const void* source, int64_t count);
using tplugin_voidproc = void (*)();
using tplugin_liststartproc = void (*)(int32_t base_id);
using tplugin_listaddproc = void (*)(const char* text, int32_t flags);
using tplugin_listsubmenuproc = void (*)(const char* text, tmenurecord* list, int32_t flags);
using tplugin_listgetproc = tmenurecord* (*)();
using tplugin_profilenameproc = void (*)(void* profile, string255* name);
using tplugin_waitopenproc = void (*)(const char* text, int32_t picture, int32_t cancel);
using tplugin_waittextproc = void (*)(const char* text);
using tplugin_waitstepproc = void (*)(int32_t done, int32_t total);

// ---- The item descriptor: one per file format or effect a plug-in offers ----

struct tpluginitem {
  int32_t kind;              // pk_*
  string255 name;            // "JPEG", "Gaussian blur"
  string255 extensions;      // formats: "*.jpg,jpe,jpeg"; effects: the category
  uint32_t flags;            // ff_* for formats; the effect flags for effects
  int32_t item;              // 1-based position in the plug-in's array, passed back on every call
  tplugin_mainproc main;     // (call code, item)
  tplugin_pollproc poll;     // (var done, item)
  tplugin_finishproc finish; // nil allowed
  tpluginapi** cell;         // the plug-in's cell for this item: the host stores its record there
  string255 short_name;      // "JPEG", "WAP Bitmap"; empty: not offered for web output
};

// ---- The host record ----

struct tpluginapi {
  uint16_t version;            // plugin_interface_version
  timagerecord* images;        // image 1 of the image table (use sdk_image)
  int32_t screen_bytes;        // per pixel, 1 to 4
  int32_t screen_bits;         // 8, 15, 16, 24, 32
  tplugin_progressproc progress;  // nil allowed
  tplugin_pixelreadproc layer_get_pixel;
  tplugin_pixelwriteproc layer_put_pixel;
  tplugin_layerrowreadproc layer_get_row;
  tplugin_layerrowwriteproc layer_put_row;
  tplugin_layerrowreadproc mask_get_row;
  tplugin_maskrowwriteproc mask_put_row;
  tplugin_selrowreadproc selection_get_row;
  tplugin_selrowwriteproc selection_put_row;
  int32_t reserved;
  tplugin_bufferreleaseproc buffer_release;
  tplugin_bufferreadproc buffer_read;
  tplugin_bufferwriteproc buffer_write;
  tplugin_compositeproc composite_pixel;
  tplugin_runworkerproc run_worker;
  tplugin_addfulllayerproc add_full_layer;
  const void* pattern;   // the active pattern's record (tpatternrecord), nil when none
  const void* gradient;  // the active gradient's record (tgradientrecord), nil when none
  int32_t image;         // the image worked on, 1..128; 0 none
  int32_t layer;
  uint8_t foreground[16];  // the active colours' RGB entries: red, green, blue first
  uint8_t background[16];
  int32_t x1, y1, x2, y2;  // rectangle to process, inclusive
  int32_t operation;       // pcmd_*
  int32_t option_count;    // written by the plug-in; the host frees and clears
  toptionitem* options;
  int32_t ok;           // shared: -1 until the plug-in reports a failure with 0
  int32_t synchronous;  // -1: the effect finishes inside its start call
  int32_t cancel;       // shared: -1 when the host asks a running effect to stop
  string255 error_text;  // several texts joined with ';'
  string255 folder;      // of the file, without a trailing '/'
  string255 file_name;   // within that folder
  int32_t progress_position;  // shared: of a running effect
  int32_t progress_total;     // shared
  tplugin_aboutproc about;
  tplugin_bufferallocproc buffer_alloc;
  int32_t update_x1, update_y1, update_x2, update_y2;  // shared: to redraw after an effect; -1 none
  int32_t preview_scale;  // an effect divides its sizes and distances by it
  uint8_t unused[8];
  tplugin_memallocproc mem_alloc;
  tplugin_memfreeproc mem_free;
  tplugin_memresizeproc mem_resize;
  tplugin_streamseekproc stream_seek;
  tplugin_streamreadproc stream_read;
  tplugin_streamwriteproc stream_write;
  tplugin_voidproc stream_close;
  tplugin_liststartproc list_start;
  tplugin_listaddproc list_add;
  tplugin_listsubmenuproc list_add_submenu;
  tplugin_listgetproc list_get;
  int32_t thumbnail_mode;  // -1: the host wants only a small preview
  int32_t thumbnail_width, thumbnail_height;
  int32_t full_width, full_height;  // written by a plug-in that reads a reduced image
  string255 warning_text;           // shown after the run
  string255 options_tip;            // dialog tip of the options window
  string255 program_folder;
  string255 plugins_folder;
  string255 temp_folder;
  uintptr_t main_window;
  tplugin_addlayerproc add_layer;
  tplugin_columnwriteproc column_write32;
  tplugin_columnreadproc column_read32;
  int32_t slice;  // slice being written for web output; 0 the whole image
  tplugin_columnwriteproc column_write16;
  tplugin_columnreadproc column_read16;
  tplugin_columnwriteproc column_write64;
  tplugin_columnreadproc column_read64;
  tplugin_columnwriteproc column_write128;
  tplugin_columnreadproc column_read128;
  string255 console_path;  // the error-console (log) file
  tplugin_profilenameproc profile_name;
  tplugin_imagereadproc image_data_read;
  tplugin_columnreadproc column_read8;
  tplugin_columnwriteproc column_write8;
  int32_t redirect;               // -1: the host is to open another file instead
  int32_t delete_after_redirect;  // -1: that file is deleted once read
  string255 redirect_folder;
  string255 redirect_name;
  tplugin_waitopenproc wait_open;  // the "Please wait..." window: open, text, step, close
  tplugin_waittextproc wait_text;
  tplugin_waitstepproc wait_step;
  tplugin_voidproc wait_close;
};

// The shared fields, read and written as single atomic words.
inline int32_t plugin_load(const int32_t& field) {
  return std::atomic_ref<int32_t>(const_cast<int32_t&>(field)).load(std::memory_order_acquire);
}
inline void plugin_store(int32_t& field, int32_t value) {
  std::atomic_ref<int32_t>(field).store(value, std::memory_order_release);
}
