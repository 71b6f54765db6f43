// The printing system's client library (CUPS), loaded at run time by its soname: its header gives
// the types only, so the program runs, without printers, where the library is missing. GUI thread
// only.
#pragma once
#include <cups/cups.h>

#include <string>

struct tcupsentries {
  int (*get_dests2)(http_t* http, cups_dest_t** dests);
  void (*free_dests)(int count, cups_dest_t* dests);
  const char* (*get_option)(const char* name, int count, cups_option_t* options);
  int (*create_job)(http_t* http, const char* name, const char* title, int count, cups_option_t* options);
  http_status_t (*start_document)(http_t* http, const char* name, int job, const char* document,
                                  const char* format, int last);
  http_status_t (*write_request_data)(http_t* http, const char* buffer, size_t length);
  ipp_status_t (*finish_document)(http_t* http, const char* name);
  int (*cancel_job2)(http_t* http, const char* name, int job, int purge);
  // Forgets the server chosen so far: the next call asks the environment again.
  void (*set_server)(const char* server);
};

// The entries while the library is loaded; all nil otherwise.
extern tcupsentries cups;
// The library to load: "libcups.so.2", or a stand-in a test names (a seam filled by tests only).
extern std::string cups_library_name;

// Loads the library and finds every entry; false (nothing kept) on any failure.
bool cups_load();
