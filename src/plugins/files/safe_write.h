// Writing a file through a format plug-in without ever destroying the old one: the plug-in writes
// into a private folder (mode 0700) made beside the target, under the target's own name (plug-ins
// may embed the name or read its extension), and what it wrote is renamed over the old files only
// after a clean run. A failed run, a failed rename or a full disk leave the old file as it was and
// no temporary file behind. GUI thread only.
#pragma once
#include <string>

struct tsafewrite {
  std::string folder;  // the target's folder
  std::string stage;   // the private folder beside it; empty when none was made
};

// Makes the private folder inside folder. False when it cannot be made (the folder is missing or
// not writable); a message says so when interactive.
bool begin_safe_write(const std::string& folder, tsafewrite& write, bool interactive);
// Flushes every file the plug-in wrote in the private folder to the disk and renames it into the
// target's folder, the target's own name last, then removes the private folder. False (nothing
// of the target replaced, a message when interactive) when the plug-in left no file of that name
// or a rename failed.
bool commit_safe_write(tsafewrite& write, const std::string& name, bool interactive);
// Deletes what the plug-in wrote and the private folder.
void abort_safe_write(tsafewrite& write);

// The text of a file that could not be written: "Error writing file, access denied or disk full."
// with the path on a line of its own. Translated.
std::string write_error_text(const std::string& path);
