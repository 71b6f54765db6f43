// Dynamic libraries, loaded safely on Linux:
// - a name without "/" must be a shared-object name ("libfoo.so", "libfoo.so.6"); it is found by
//   the dynamic loader's system search (never in the working folder);
// - a name with "/" must be an absolute path whose real location lies inside one of the library
//   folders: the program folder, the user folder ($XDG_CONFIG_HOME/Gavro Atelier) and the folders
//   added with add_library_folder (the configured plug-in folder);
// - anything else (Windows names such as "lcms.dll", relative paths, paths elsewhere) is refused:
//   load_library returns 0 and last_os_error_text says why;
// - a file named by path must pass library_file_sound (library_file.h) before dlopen sees it, so
//   a library cut short is refused with "<path>: <reason>" instead of killing the process.
// Libraries are bound at once (RTLD_NOW), so a library with unresolved symbols fails to load
// instead of failing later. Handles are opaque; 0 means none.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "os/shortstr.h"

using tlibhandle = uintptr_t;

tlibhandle load_library(std::string_view file_name);
tlibhandle load_library_cstr(const char* file_name);
// Address of the export, nil when missing (or for handle 0).
void* get_proc_address(tlibhandle handle, const char* name);
// One entry point of a library and the slot its address goes into: a table of them binds a
// library's entries (the scanner, printing and HTTP libraries, opened by soname with dlopen).
struct tlibraryentry {
  const char* name;
  void** slot;
};
// Fills every slot of the table from the library (a dlopen handle); false at the first entry
// missing (the slots before it stay filled: the caller forgets them and closes the library).
bool find_library_entries(void* library, const tlibraryentry* entries, size_t count);
template <size_t count>
bool find_library_entries(void* library, const tlibraryentry (&entries)[count]) {
  return find_library_entries(library, entries, count);
}
// Unloads a library this unit loaded; the handle is 0 afterwards in every case. True when the
// library was unloaded; a handle that is not one of ours is not touched and gives false.
bool free_library(tlibhandle& handle);

// Adds a folder from which libraries may be loaded by absolute path (for the configured plug-in
// and brush-effect folders). Relative or empty folders are refused (false).
bool add_library_folder(std::string_view folder);
// Forgets the folders added with add_library_folder.
void clear_library_folders();

// The check load_library makes, without loading: true when the name may be loaded; otherwise the
// reason goes to reason.
bool library_name_allowed(std::string_view file_name, std::string* reason = nullptr);

// True when the real location of the file (links followed) lies inside the real location of the
// folder; false when either does not exist.
bool real_path_inside(std::string_view file, std::string_view folder);

// Text of the last failed load_library of this thread (the loader's message or the refusal); empty
// after a successful load.
std::string last_library_error();
