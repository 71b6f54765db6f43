// The scanner library (SANE), loaded at run time by its soname: its header gives the types only,
// so the program runs, without scanners, where the library is missing. Loaded by the scanner
// list's worker (scanner.h), and used on the GUI thread once that worker has ended.
#pragma once
#include <sane/sane.h>

#include <string>

struct tsaneentries {
  SANE_Status (*init)(SANE_Int* version, SANE_Auth_Callback authorize);
  void (*exit)();
  SANE_Status (*get_devices)(const SANE_Device*** list, SANE_Bool local_only);
  SANE_Status (*open)(SANE_String_Const name, SANE_Handle* handle);
  void (*close)(SANE_Handle handle);
  const SANE_Option_Descriptor* (*get_option_descriptor)(SANE_Handle handle, SANE_Int option);
  SANE_Status (*control_option)(SANE_Handle handle, SANE_Int option, SANE_Action action, void* value,
                                SANE_Int* info);
  SANE_Status (*get_parameters)(SANE_Handle handle, SANE_Parameters* parameters);
  SANE_Status (*start)(SANE_Handle handle);
  SANE_Status (*read)(SANE_Handle handle, SANE_Byte* data, SANE_Int max_length, SANE_Int* length);
  void (*cancel)(SANE_Handle handle);
};

// The entries while the library is loaded and initialised; all nil otherwise.
extern tsaneentries sane;
// The library to load: "libsane.so.1", or a stand-in a test names (a seam filled by tests only).
extern std::string sane_library_name;

// Loads the library, finds every entry and initialises it; false (nothing kept) on any failure.
bool sane_load();
// Ends the library's use and closes its handle (its code stays mapped until the process ends);
// nothing when not loaded.
void sane_unload();
