// What every resource library does with its files: listing a folder in directory order, sorting
// a table by name the way the libraries always have, and reading binary library files as hostile
// input: a regular file (or a block of memory standing for one, for tests and fuzzing) of known
// length, read at offsets with reads that deliver every byte or fail. Callers check every size
// and count from a file against file.size before they allocate. GUI thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A binary library file: an open regular file, or bytes held in memory.
struct tlibraryfile {
  int fd = -1;
  const uint8_t* memory = nullptr;
  int64_t size = 0;
};

// Opens a regular file for reading (folders, devices and pipes are refused without blocking).
bool library_open(std::string_view path, tlibraryfile& file);
// A file made of the given bytes, which must outlive it.
tlibraryfile library_memory(const void* data, size_t size);
// Reads exactly count bytes at offset; false when any of them lies outside the file or the read
// fails. Nothing is allocated here.
bool library_read_at(const tlibraryfile& file, int64_t offset, void* destination, size_t count);
void library_close(tlibraryfile& file);

// The names of the plain files of folder matching pattern ("*.grd"), in directory order (by name
// ignoring ASCII case); empty when the folder does not exist.
std::vector<std::string> list_library_files(std::string_view folder, std::string_view pattern);
// The names of the sub-folders of folder (not "." or ".."), in directory order.
std::vector<std::string> list_library_folders(std::string_view folder);
// folder + "/" + name; empty for an empty folder.
std::string library_path(std::string_view folder, std::string_view name);

// Reads a binary library file with read(file, record); false when it cannot be opened or read
// refuses it.
template <class R, class Read>
bool read_library_file(const std::string& path, R& record, Read read) {
  tlibraryfile file;
  if (!library_open(path, file)) return false;
  const bool took = read(file, record);
  library_close(file);
  return took;
}

// Appends to table, in directory order, every record that read(file name, path, record) takes
// from the files of folder matching pattern, while the table holds fewer than limit entries.
template <class R, class Read>
void append_library_files(std::vector<R>& table, std::string_view folder, std::string_view pattern, Read read,
                          size_t limit = SIZE_MAX) {
  for (const std::string& name : list_library_files(folder, pattern)) {
    if (table.size() >= limit) return;
    R record{};
    if (read(name, library_path(folder, name), record)) table.push_back(std::move(record));
  }
}

// Sorts entries (from first on; the ones before stay in front) with a bubble sort that stops after
// a pass without exchanges, the way the libraries have always been ordered: equal entries keep
// their order.
template <class T, class Less>
void bubble_sort(std::vector<T>& entries, Less less, size_t first = 0) {
  for (size_t pass = first; pass < entries.size(); ++pass) {
    bool exchanged = false;
    for (size_t i = first; i + 1 < entries.size(); ++i) {
      if (less(entries[i + 1], entries[i])) {
        std::swap(entries[i], entries[i + 1]);
        exchanged = true;
      }
    }
    if (!exchanged) break;
  }
}

// Sorted by the name key(entry) gives, byte by byte ascending.
template <class T, class K>
void sort_library_by_name(std::vector<T>& entries, K key, size_t first = 0) {
  bubble_sort(entries, [&key](const T& a, const T& b) { return std::string_view(key(a)) < std::string_view(key(b)); },
              first);
}

// A library's active entry: below 1 becomes 1, then above count becomes count (so 0 for an empty
// library).
int32_t clamp_active_entry(int32_t active, int32_t count);
