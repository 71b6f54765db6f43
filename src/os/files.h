// Directory searches, deleting and probing files, on Linux.
//
// A search takes a path pattern: a folder, "/" and a name pattern with the Windows wildcards "*"
// (any run of characters) and "?" (one character), matched ignoring ASCII case; "*.*" matches every
// name, with or without a dot; "[" is an ordinary character. A pattern without "/" searches the
// working folder. Entries come sorted ("." and ".." first, then by name ignoring ASCII case), the
// way an NTFS folder lists them, so that every run sees the same order.
//
// Attributes as Linux has them: hidden = the name begins with "." ("." and ".." are not hidden);
// read-only = the user may not write the entry; system = anything that is neither a plain file nor a
// folder (devices, sockets, pipes, broken links); archive = every plain file. Links are followed.
// "." and ".." are listed in every folder but "/", like a Windows folder other than a drive root.
#pragma once
#include <cstdint>
#include <string_view>

#include "os/shortstr.h"

// Kind bits of a match.
constexpr int32_t find_kind_attribute = 1;  // any of read-only, hidden, system, directory, archive
constexpr int32_t find_kind_archive = 2;
constexpr int32_t find_kind_directory = 4;

// Kinds a search selects (pass exactly one).
constexpr int32_t find_all = 1;         // everything, hidden and system entries included
constexpr int32_t find_files = 2;       // plain files only: no hidden, system or folder entries
constexpr int32_t find_visible = 4;     // folders and plain files, no hidden or system entries

// Values of find_error.
constexpr int32_t find_ok = 0;
constexpr int32_t find_no_file = 2;       // find_first matched nothing
constexpr int32_t find_no_path = 3;       // the folder does not exist
constexpr int32_t find_access_denied = 5; // the folder cannot be read
constexpr int32_t find_no_more = 18;      // find_next after the last match

struct tfindrecord {
  string255 name;       // the name as the file system has it (UTF-8 on Linux)
  string255 utf8_name;  // ansi_to_utf8 (name): valid UTF-8 kept, invalid bytes become U+FFFD
  int64_t size = 0;     // bytes (0 for folders)
  uint32_t time = 0;    // last write, packed date-time
  int32_t kind = 0;     // find_kind_* bits
  void* search_data = nullptr;  // the search state, owned by the record
};

// Result of the last find_first or find_next: 0 while a match is held.
extern int32_t find_error;

// Clears the record (ending a search it still holds), starts the search and fills the record with
// the first match; sets find_error.
void find_first(std::string_view path_pattern, int32_t kinds, tfindrecord& record);
// The next match, or find_error non-zero (find_no_more).
void find_next(tfindrecord& record);
// Ends the search, frees its data and clears the record.
void find_close(tfindrecord& record);

// True (-1 in records) when the file was deleted. Folders are not deleted.
bool erase_file(std::string_view file_name);
// True when the file can be opened for reading (opened read-only and closed again). A folder is not
// a file.
bool file_exists(std::string_view file_name);

// The wildcard match of the searches: "*" and "?", ASCII case ignored, "*.*" matches everything.
bool wildcard_match(std::string_view pattern, std::string_view name);
