// LibRaw, the camera-raw decoder, loaded at run time by its soname when the first raw file is read,
// so that the start-up maps neither it nor what it pulls in (its OpenMP runtime, its colour
// library). Its header gives the types: the records the reader looks into are those of the
// version the header names, so the soname is that version's. Without the library the raw item
// stays listed and reading a raw file says "Cannot open library %s". GUI thread only.
#pragma once
#include <libraw/libraw.h>

#include <string>

// The library's C entry points the reader calls.
struct tlibrawentries {
  libraw_data_t* (*init)(unsigned int flags);
  void (*set_progress_handler)(libraw_data_t* handle, progress_callback callback, void* data);
  int (*open_file)(libraw_data_t* handle, const char* file_name);
  int (*unpack)(libraw_data_t* handle);
  int (*dcraw_process)(libraw_data_t* handle);
  int (*dcraw_ppm_tiff_writer)(libraw_data_t* handle, const char* file_name);
  int (*unpack_thumb)(libraw_data_t* handle);
  int (*dcraw_thumb_writer)(libraw_data_t* handle, const char* file_name);
  void (*recycle)(libraw_data_t* handle);
  void (*close)(libraw_data_t* handle);
  const char* (*strerror)(int code);
  const char* (*strprogress)(enum LibRaw_progress stage);
};

// The entries while the library is loaded; all nil otherwise.
extern tlibrawentries libraw;
// The library to load: the soname of the header's version ("libraw.so.20"), or a name a test gives
// (a seam filled by tests only).
extern std::string libraw_library_name;

// Loads the library and finds every entry, once; a failure keeps nothing, and the next call tries
// again.
bool libraw_load();
// The decoder's handle, made on the first call (libraw_init with flags 0) and kept for the run;
// nil when the library is not loaded or the handle cannot be made.
libraw_data_t* libraw_handle();
// Closes the handle and unloads the library, so that the next read loads libraw_library_name
// afresh (tests).
void libraw_forget();
