// Loading the OpenEXR library at run time: dlopen by soname, then its eighteen entry points by
// name in their fixed order, the first missing one ending the loading.
#include <dlfcn.h>

#include <utility>

#include "formats/hdr/exr_library.h"
#include "formats/hdr/hdr_format.h"
#include "os/background_job.h"

topenexrprocs openexr{};
bool openexr_tried = false;

namespace {

void* exr_handle = nullptr;
bool exr_loaded = false;
const char* const* exr_names = openexr_sonames;
int32_t exr_name_count = 2;

// The entry points in the order they are resolved, each with the slot it fills.
struct texrentry {
  const char* name;
  void** slot;
};
template <class F>
void** exr_slot(F& procedure) {
  return reinterpret_cast<void**>(&procedure);
}
const texrentry exr_entries[] = {
    {"ImfOpenInputFile", exr_slot(openexr.open_input_file)},
    {"ImfCloseInputFile", exr_slot(openexr.close_input_file)},
    {"ImfInputHeader", exr_slot(openexr.input_header)},
    {"ImfHeaderDataWindow", exr_slot(openexr.header_data_window)},
    {"ImfInputSetFrameBuffer", exr_slot(openexr.input_set_frame_buffer)},
    {"ImfInputReadPixels", exr_slot(openexr.input_read_pixels)},
    {"ImfHalfToFloat", exr_slot(openexr.half_to_float)},
    {"ImfFloatToHalf", exr_slot(openexr.float_to_half)},
    {"ImfNewHeader", exr_slot(openexr.new_header)},
    {"ImfHeaderSetDataWindow", exr_slot(openexr.header_set_data_window)},
    {"ImfHeaderSetDisplayWindow", exr_slot(openexr.header_set_display_window)},
    {"ImfHeaderSetCompression", exr_slot(openexr.header_set_compression)},
    {"ImfHeaderSetLineOrder", exr_slot(openexr.header_set_line_order)},
    {"ImfOpenOutputFile", exr_slot(openexr.open_output_file)},
    {"ImfCloseOutputFile", exr_slot(openexr.close_output_file)},
    {"ImfDeleteHeader", exr_slot(openexr.delete_header)},
    {"ImfOutputSetFrameBuffer", exr_slot(openexr.output_set_frame_buffer)},
    {"ImfOutputWritePixels", exr_slot(openexr.output_write_pixels)},
};
static_assert(sizeof(exr_entries) / sizeof(exr_entries[0]) == 18);

// The start-up's loading ahead (start_openexr_load); tried_ahead says that it ran.
tbackgroundjob exr_loader;
bool exr_tried_ahead = false;

// Loads the library and finds its entries (on the start-up's worker, or on the calling thread).
bool exr_load_now() {
  if (exr_loaded) return true;
  for (int32_t i = 0; i < exr_name_count && !exr_handle; ++i) exr_handle = dlopen(exr_names[i], RTLD_NOW | RTLD_LOCAL);
  if (!exr_handle) return false;
  for (const texrentry& e : exr_entries) {
    *e.slot = dlsym(exr_handle, e.name);
    if (!*e.slot) return false;
  }
  openexr.error_message = reinterpret_cast<const char* (*)()>(dlsym(exr_handle, "ImfErrorMessage"));
  exr_loaded = true;
  return true;
}

}  // namespace

void start_openexr_load() {
  if (exr_loaded) return;
  background_start(exr_loader, [] {
    exr_load_now();
    exr_tried_ahead = true;
  });
}

bool load_openexr() {
  background_wait(exr_loader);
  if (std::exchange(exr_tried_ahead, false)) return exr_loaded;
  return exr_load_now();
}

bool openexr_loaded() {
  background_wait(exr_loader);
  return exr_loaded;
}

void openexr_forget(const char* const* names, int32_t count) {
  background_wait(exr_loader);
  exr_tried_ahead = false;
  if (exr_handle) dlclose(exr_handle);
  exr_handle = nullptr;
  exr_loaded = false;
  openexr = topenexrprocs{};
  openexr_tried = false;
  exr_names = names ? names : openexr_sonames;
  exr_name_count = names ? count : 2;
}

std::string openexr_error_message() {
  if (!exr_loaded || !openexr.error_message) return {};
  const char* text = openexr.error_message();
  return text ? std::string(text) : std::string();
}
