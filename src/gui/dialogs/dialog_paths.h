// Folder texts as the file dialogs handle them: joined with "/", without a trailing "/" (the root
// aside), compared byte for byte; a path longer than a counted string holds is refused rather than
// cut, since a cut path names another place. Also the drives of the dialogs: "/" and the mount
// points, a folder belonging to the longest drive root that leads it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The folder and the name with "/" between (none added after "/").
std::string join_folder(std::string_view folder, std::string_view name);
// The folder above ("/" above a folder of the root; "/" itself stays).
std::string parent_folder(std::string_view folder);
// The folder with doubled "/" made single and no trailing "/" (the root aside).
std::string normal_folder(std::string_view folder);
// True when the text fits a counted string of 255 bytes.
bool fits_counted(std::string_view path);
// A name that may be given to a new or renamed entry: not empty, no "/", not "." or "..".
bool is_entry_name(std::string_view name);

// The index of the drive whose root is the longest one leading the folder (0, "/", for any
// absolute folder); -1 for a relative one.
int32_t drive_of_folder(std::string_view folder);
// The caption of a drive: its root, a tab stop, its size ("12.5Gb", "700.0Mb") and another tab
// stop with its label in parentheses, or its kind ("(Disk)") when it has none. The stops (the
// font's code 9) leave room for the longest root (at most 180 pixels) in the current face.
std::string drive_caption(int32_t drive, int32_t root_column);
// The tree's name of a drive: its root and its label (or kind) in parentheses.
std::string drive_tree_name(int32_t drive);
// The column the drive captions put their sizes at: the widest root + 8 pixels (16..180).
int32_t drive_root_column();
