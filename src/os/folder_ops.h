// Folder operations the file dialogs need beyond the searches of files.h: making, removing and
// renaming entries without ever replacing one that exists, telling whether a folder holds a
// sub-folder without looking at every file in it, the identity of a folder (to notice the same
// folder reached again through a link), and the working folder. Paths use "/"; nothing here
// changes the working folder.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// True when the path names a folder (links followed).
bool is_folder(std::string_view path);
// True when the folder was made; false when it exists already or cannot be made.
bool make_folder(std::string_view path);
// True when the (empty) folder was removed.
bool remove_folder(std::string_view path);
// Renames the entry; false, changing nothing, when the new name exists already (file or folder)
// or the rename fails.
bool rename_entry(std::string_view from, std::string_view to);

// True as soon as one entry of the folder is a folder (links to folders count). Names beginning
// with "." are passed over unless include_hidden. Only entries whose kind the folder listing does
// not tell (links, some file systems) are looked up one by one; plain files never are.
bool folder_has_subfolder(std::string_view path, bool include_hidden);

// The device and inode of the folder (links followed); false when it cannot be read.
struct tfolderidentity {
  uint64_t device = 0, inode = 0;
  bool operator==(const tfolderidentity&) const = default;
};
bool folder_identity(std::string_view path, tfolderidentity& identity);

// The process's working folder; empty when it cannot be read.
std::string working_folder();
