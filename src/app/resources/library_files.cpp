// Listing, sorting and reading the resource libraries' files (see library_files.h).
#include "app/resources/library_files.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "gui/surface/bitmap_file.h"
#include "os/checked.h"
#include "os/files.h"

// Gives the resource libraries one way to list folders, build paths and read binary files.
// library_open or library_memory fills a tlibraryfile, library_read_at serves both kinds by
// offset, and library_close returns it to its empty state; no read position is kept, so reads can
// come in any order. Both list functions go through list_entries and differ in the pattern, the
// kinds asked for and whether files or folders are kept. A failed library_open leaves the record
// reset, with fd at -1.
bool library_open(std::string_view path, tlibraryfile& file) {
  file = tlibraryfile{};
  tresourcefile opened;
  if (!resource_open(path, opened)) return false;
  file.fd = opened.fd;
  file.size = opened.size;
  return true;
}

tlibraryfile library_memory(const void* data, size_t size) {
  tlibraryfile file;
  file.memory = static_cast<const uint8_t*>(data);
  file.size = static_cast<int64_t>(size);
  return file;
}

bool library_read_at(const tlibraryfile& file, int64_t offset, void* destination, size_t count) {
  // Negative offsets are refused first, because the cast to unsigned would turn them into huge
  // ones.
  if (offset < 0 || !span_fits(static_cast<uint64_t>(offset), count, 1, static_cast<uint64_t>(file.size)))
    return false;
  if (count == 0) return true;
  if (file.memory) {
    std::memcpy(destination, file.memory + offset, count);
    return true;
  }
  if (file.fd < 0) return false;
  auto* p = static_cast<uint8_t*>(destination);
  while (count > 0) {
    const ssize_t got = ::pread(file.fd, p, count, static_cast<off_t>(offset));
    // A read broken off by a signal is repeated. A result of 0 means the file ended early, which
    // fails, and the destination may then be partly filled.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    offset += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

void library_close(tlibraryfile& file) {
  if (file.fd >= 0) {
    tresourcefile opened;
    opened.fd = file.fd;
    resource_close(opened);
  }
  // Memory is dropped, not freed, as it belongs to the caller. With fd back at -1, a second close
  // does nothing.
  file = tlibraryfile{};
}

namespace {

std::vector<std::string> list_entries(std::string_view folder, std::string_view pattern, int32_t kinds,
                                      bool folders) {
  std::vector<std::string> names;
  if (folder.empty()) return names;
  tfindrecord found;
  for (find_first(library_path(folder, pattern), kinds, found); find_error == 0; find_next(found)) {
    const std::string_view name = found.name.view();
    const bool is_folder = (found.kind & find_kind_directory) != 0;
    if (is_folder != folders || name == "." || name == "..") continue;
    names.emplace_back(name);
  }
  find_close(found);
  return names;
}

}  // namespace

std::vector<std::string> list_library_files(std::string_view folder, std::string_view pattern) {
  return list_entries(folder, pattern, find_files, false);
}

std::vector<std::string> list_library_folders(std::string_view folder) {
  return list_entries(folder, "*", find_all, true);
}

std::string library_path(std::string_view folder, std::string_view name) {
  // No folder is no place: never the root.
  if (folder.empty()) return {};
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

int32_t clamp_active_entry(int32_t active, int32_t count) {
  if (active < 1) active = 1;
  // Tested last so that a count of 0 wins over the lower bound: 5 of 0 gives 0, and 9 of 4 gives
  // 4.
  if (active > count) active = count;
  return active;
}
