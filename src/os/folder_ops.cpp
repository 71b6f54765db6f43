// Folder operations on Linux (see folder_ops.h).
#include "os/folder_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace {

// Each operation wraps a Linux file call and reports failure as false or as an empty string,
// without saying why. The calls need text ending in a zero byte, which a string_view does not
// promise, so paths go through path_text for a copy that lives until the call is done.
std::string path_text(std::string_view path) { return std::string(path); }

// lstat does not follow links, so a broken link counts as existing too; a plain rename would
// replace it.
bool entry_exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace

bool is_folder(std::string_view path) {
  if (path.empty()) return false;
  struct stat st;
  return stat(path_text(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The process's umask takes its bits away from 0777. Parent folders are not created.
bool make_folder(std::string_view path) {
  if (path.empty()) return false;
  return mkdir(path_text(path).c_str(), 0777) == 0;
}

bool remove_folder(std::string_view path) {
  if (path.empty()) return false;
  return rmdir(path_text(path).c_str()) == 0;
}

bool rename_entry(std::string_view from, std::string_view to) {
  if (from.empty() || to.empty()) return false;
  const std::string a = path_text(from), b = path_text(to);
  if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two errors can mean that the no-replace flag is not supported. Any other, such as a new
  // name that exists already, is final and must not reach the plain rename below.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: look first. Another program could still create
  // the name in between; that is the file system's limit.
  if (entry_exists(b)) return false;
  return rename(a.c_str(), b.c_str()) == 0;
}

bool folder_has_subfolder(std::string_view path, bool include_hidden) {
  const int dfd = open(path_text(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  DIR* d = fdopendir(dfd);
  if (!d) {
    close(dfd);
    return false;
  }
  bool found = false;
  while (!found) {
    const dirent* de = readdir(d);
    if (!de) break;
    const char* n = de->d_name;
    // "." and ".." are folders themselves; without this skip every readable folder would seem to
    // have a sub-folder.
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    if (n[0] == '.' && !include_hidden) continue;
    if (de->d_type == DT_DIR) {
      found = true;
    } else if (de->d_type == DT_LNK || de->d_type == DT_UNKNOWN) {
      // Flags of 0 follow the link, so a link counts by what it points to, and a broken one does
      // not count.
      struct stat st;
      found = fstatat(dfd, n, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
  }
  closedir(d);
  return found;
}

// Inode numbers repeat from one file system to another, so only the pair identifies a folder.
// identity is left untouched on failure.
bool folder_identity(std::string_view path, tfolderidentity& identity) {
  struct stat st;
  if (path.empty() || stat(path_text(path).c_str(), &st) != 0) return false;
  identity.device = static_cast<uint64_t>(st.st_dev);
  identity.inode = static_cast<uint64_t>(st.st_ino);
  return true;
}

std::string working_folder() {
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof buffer)) return {};
  return buffer;
}
