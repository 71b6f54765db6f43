// Dynamic libraries through dlopen/dlsym/dlclose, with the loading policy of library.h.
#include "os/library.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <mutex>
#include <set>
#include <vector>

#include "os/folders.h"
#include "os/library_file.h"
#include "os/os_startup.h"

namespace {

// Decides whether a library may be loaded, opens it and records the handle. load_library runs
// library_name_allowed, then library_file_sound for a name with a path, then dlopen;
// get_proc_address and free_library act only on handles still on record. lib_mutex guards those
// records and the added folders, while the error text is kept per thread and needs no lock.
// find_library_entries works on a dlopen handle directly and does not consult the records.
std::mutex lib_mutex;
std::set<void*> open_handles;          // every dlopen result not closed yet (with its count)
// dlopen returns the same handle for a library already open, so this holds one entry per load.
// After two loads, the first free_library leaves the handle on record and usable.
std::multiset<void*> open_counts;
std::vector<std::string> extra_folders;
thread_local std::string last_error;

bool soname_like(std::string_view n) {
  // "name.so" or "name.so.<version>"; no path, not hidden, no blanks.
  if (n.empty() || n[0] == '.' || n.find_first_of("/\\ \t") != std::string_view::npos) return false;
  // The first ".so" counts: "libfoo.so.6" leaves ".6" and passes, while "libfoo.so1", "libfoo.so."
  // and "lib.sound.so" are refused.
  size_t p = n.find(".so");
  if (p == std::string_view::npos || p == 0) return false;
  std::string_view rest = n.substr(p + 3);
  if (rest.empty()) return true;
  if (rest[0] != '.') return false;
  for (char c : rest.substr(1))
    if (!(c == '.' || (c >= '0' && c <= '9'))) return false;
  return rest.size() > 1;
}

bool has_dot_component(std::string_view path) {
  size_t i = 0;
  // Whole components are compared, so "/a/../b" is caught but "/a/..b" is not. The <= also lets an
  // empty last part end the loop normally.
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    if (part == "." || part == "..") return true;
    i = j + 1;
  }
  return false;
}

std::string real_path(const std::string& p) {
  char buf[PATH_MAX];
  if (!realpath(p.c_str(), buf)) return {};
  return buf;
}

// Expects resolved paths. The "/" after the folder's name must match, so "/opt/library/a.so" is
// not inside "/opt/lib"; the folder itself does not count as inside either.
bool inside(const std::string& file, const std::string& folder) {
  if (folder.empty()) return false;
  if (folder == "/") return true;
  return file.size() > folder.size() + 1 && file.compare(0, folder.size(), folder) == 0 &&
         file[folder.size()] == '/';
}

std::vector<std::string> allowed_folders() {
  std::vector<std::string> v;
  if (!program_folder.empty()) v.push_back(program_folder.str());
  string255 user = appdata_folder("Gavro Atelier");
  if (!user.empty()) v.push_back(user.str());
  // The folders are copied under the lock, so the caller can resolve paths on disk without holding
  // it.
  std::lock_guard<std::mutex> g(lib_mutex);
  for (auto& f : extra_folders) v.push_back(f);
  return v;
}

}  // namespace

bool library_name_allowed(std::string_view name, std::string* reason) {
  auto refuse = [&](const char* why) {
    if (reason) *reason = std::string(name) + ": " + why;
    return false;
  };
  if (name.empty()) return refuse("no library name");
  // c_str() ends at a NUL, so the name opened would differ from the name checked.
  if (name.find('\0') != std::string_view::npos) return refuse("invalid library name");
  if (name.find('/') == std::string_view::npos) {
    if (!soname_like(name)) return refuse("not a shared-object name (libraries are loaded by soname)");
    return true;
  }
  if (name[0] != '/') return refuse("relative library paths are not loaded");
  if (has_dot_component(name)) return refuse("library path with \".\" or \"..\" is not loaded");
  if (real_path(std::string(name)).empty()) return refuse("no such file");
  for (const std::string& folder : allowed_folders())
    if (real_path_inside(name, folder)) return true;
  return refuse("outside the program's and the user's library folders");
}

bool real_path_inside(std::string_view file, std::string_view folder) {
  const std::string real = real_path(std::string(file));
  return !real.empty() && inside(real, real_path(std::string(folder)));
}

tlibhandle load_library(std::string_view file_name) {
  std::string why;
  if (!library_name_allowed(file_name, &why)) {
    last_error = why;
    return 0;
  }
  std::string name(file_name);
  // A file named by path is read before the loader maps it: a damaged one would kill the process.
  if (name.find('/') != std::string::npos && !library_file_sound(name, why)) {
    last_error = name + ": " + why;
    return 0;
  }
  void* h = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    // dlerror clears its message when read, so it is called once and the pointer kept.
    const char* e = dlerror();
    last_error = e ? e : (name + ": cannot be loaded");
    return 0;
  }
  last_error.clear();
  std::lock_guard<std::mutex> g(lib_mutex);
  open_handles.insert(h);
  open_counts.insert(h);
  return reinterpret_cast<tlibhandle>(h);
}

tlibhandle load_library_cstr(const char* file_name) {
  if (!file_name) {
    last_error = "no library name";
    return 0;
  }
  return load_library(std::string_view(file_name));
}

void* get_proc_address(tlibhandle handle, const char* name) {
  if (!handle || !name) return nullptr;
  void* h = reinterpret_cast<void*>(handle);
  {
    std::lock_guard<std::mutex> g(lib_mutex);
    if (!open_handles.count(h)) return nullptr;
  }
  dlerror();
  return dlsym(h, name);
}

bool find_library_entries(void* library, const tlibraryentry* entries, size_t count) {
  // At the first missing entry its own slot is null and the later slots are untouched.
  for (size_t i = 0; i < count; ++i) {
    *entries[i].slot = dlsym(library, entries[i].name);
    if (!*entries[i].slot) return false;
  }
  return true;
}

bool free_library(tlibhandle& handle) {
  void* h = reinterpret_cast<void*>(handle);
  // Cleared before any return, so the caller cannot use the old value again even when the call
  // fails.
  handle = 0;
  if (!h) return false;
  {
    std::lock_guard<std::mutex> g(lib_mutex);
    auto it = open_counts.find(h);
    if (it == open_counts.end()) return false;
    // Erasing by iterator removes one load; erasing by value would drop all loads of this handle.
    open_counts.erase(it);
    if (!open_counts.count(h)) open_handles.erase(h);
  }
  // Runs after the lock is released, since dlclose can run the library's own unload code.
  return dlclose(h) == 0;
}

// Trailing slashes are removed before comparing, so "/opt/plug/" and "/opt/plug" are stored once,
// and a repeat still gives true. Whether the folder exists is not checked here.
bool add_library_folder(std::string_view folder) {
  if (folder.empty() || folder[0] != '/' || has_dot_component(folder)) return false;
  std::string f(folder);
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  std::lock_guard<std::mutex> g(lib_mutex);
  for (auto& e : extra_folders)
    if (e == f) return true;
  extra_folders.push_back(f);
  return true;
}

void clear_library_folders() {
  std::lock_guard<std::mutex> g(lib_mutex);
  extra_folders.clear();
}

std::string last_library_error() { return last_error; }
