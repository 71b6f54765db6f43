// Plug-in writes staged in a private folder beside the target (see safe_write.h).
#include "plugins/files/safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "app/ui/message.h"
#include "os/translation.h"

namespace {

// One tsafewrite carries a write from start to end: begin_safe_write makes a uniquely named folder
// inside the target's folder, the caller fills it, and commit or abort finishes it. Because the
// stage lies inside the target's folder, a finished file moves into place by rename, with no
// second copy of its bytes. Commit always ends in abort, so the stage is cleared after success and
// failure alike.
constexpr const char* stage_pattern = "/.gavro-save-XXXXXX";

// The plain files in the folder (what a plug-in wrote), by name.
std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = opendir(folder.c_str());
  if (!d) return names;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    // lstat looks at the entry itself, so a link counts as no plain file and, like a subfolder, is
    // not moved out of the stage.
    struct stat st {};
    if (lstat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
  }
  closedir(d);
  return names;
}

bool flush_file(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0 || errno == EINVAL;  // file systems without fsync
  close(fd);
  return ok;
}

// A rename changes the folder's own entries, so the folder needs its own fsync before the new
// names are sure to last. The files are already in place by then, so a failure here is not
// reported.
void flush_folder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool move_in(const tsafewrite& write, const std::string& name) {
  const std::string from = write.stage + "/" + name;
  // The flush must come before the rename, or a crash could leave the target's name on contents
  // that never reached the disk.
  return flush_file(from) && rename(from.c_str(), (write.folder + "/" + name).c_str()) == 0;
}

}  // namespace

std::string write_error_text(const std::string& path) {
  return std::string(tr("Error writing file, access denied or disk full.")) + ";" + path;
}

bool begin_safe_write(const std::string& folder, tsafewrite& write, bool interactive) {
  write = tsafewrite{folder, {}};
  // For "/" the prefix is empty, which avoids a double slash. mkdtemp overwrites the X's in this
  // buffer, so pattern holds the real path afterwards.
  std::string pattern = (folder == "/" ? std::string() : folder) + stage_pattern;
  if (!mkdtemp(pattern.data())) {
    if (interactive) message(write_error_text(folder));
    return false;
  }
  write.stage = pattern;
  return true;
}

bool commit_safe_write(tsafewrite& write, const std::string& name, bool interactive) {
  const std::string target = write.folder + "/" + name;
  std::vector<std::string> names = files_in(write.stage);
  bool ok = false;
  // Without a file of the target's name ok stays false, and neither loop nor rename below moves
  // anything.
  for (const std::string& n : names) ok = ok || n == name;
  // Files written beside the target (pages, pictures) go first, the target itself last.
  for (const std::string& n : names)
    if (ok && n != name) ok = move_in(write, n);
  if (ok) ok = move_in(write, name);
  if (ok) flush_folder(write.folder);
  abort_safe_write(write);
  if (!ok && interactive) message(write_error_text(target));
  return ok;
}

void abort_safe_write(tsafewrite& write) {
  if (write.stage.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(write.stage, ignored);  // links are removed, never followed
  write.stage.clear();
}
