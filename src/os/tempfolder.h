// The process's private temporary folder: swap files, plug-in hand-over files and previews live
// here, never loose in a shared temporary folder.
#pragma once
#include <string>

// The folder (mode 0700), made on first use under $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp.
// Empty when no folder could be made. A normal exit of the process that made it removes it with
// everything inside (a forked child's exit leaves it to its parent).
const std::string& private_temp_folder();

// Creates name inside the private folder exclusively (O_EXCL|O_NOFOLLOW, mode 0600) for reading and
// writing. Returns the descriptor or -1; the full path goes to path_out when given. The name must be
// a plain file name.
int create_private_file(const std::string& name, std::string* path_out = nullptr);

// True when path names a file directly inside the private folder (used before deleting a file on
// somebody else's request).
bool inside_private_folder(const std::string& path);

// Removes the private folder and everything in it (at exit).
void remove_private_temp_folder();

// For a fatal signal's handler: removes the private folder when it is empty (its files must have
// been unlinked before). Async-signal-safe; does nothing in a process that did not make the folder.
void remove_empty_temp_folder_now();

// Removes private folders left by earlier runs of this program whose process no longer exists.
// Returns how many were removed.
int remove_stale_temp_folders();
