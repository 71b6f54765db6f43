// Private temporary folder of the process. Folder names carry the owning process id, so a later
// start can tell its own dead predecessors' leftovers from folders still in use.
#include "os/tempfolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace {

const char kPrefix[] = "gavro-";

std::string temp_base() {
  for (const char* var : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* v = std::getenv(var);
    if (v && *v == '/' && access(v, W_OK | X_OK) == 0) return v;
  }
  return "/tmp";
}

std::mutex folder_lock;
std::string folder;
bool folder_tried = false;
// The same path for a signal handler, which may touch neither the string nor the lock, and the
// process that made the folder (a forked child inherits both and must leave the folder alone).
char folder_for_signal[PATH_MAX];
std::atomic<pid_t> folder_owner{0};

void remove_folder_at_exit() {
  if (folder_owner.load() == getpid()) remove_private_temp_folder();
}

bool plain_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

const std::string& private_temp_folder() {
  std::lock_guard<std::mutex> g(folder_lock);
  if (!folder_tried) {
    folder_tried = true;
    std::string templ = temp_base() + "/" + kPrefix + std::to_string(getpid()) + "-XXXXXX";
    if (mkdtemp(templ.data())) folder = templ;  // mkdtemp makes it 0700
    if (!folder.empty()) {
      bool fits = folder.size() < sizeof folder_for_signal;
      std::memcpy(folder_for_signal, fits ? folder.c_str() : "", fits ? folder.size() + 1 : 1);
      folder_owner = getpid();
    }
    static bool exit_handler = false;
    if (!folder.empty() && !exit_handler) {
      exit_handler = true;
      std::atexit(remove_folder_at_exit);
    }
  }
  return folder;
}

int create_private_file(const std::string& name, std::string* path_out) {
  const std::string& dir = private_temp_folder();
  if (dir.empty() || !plain_name(name)) return -1;
  std::string path = dir + "/" + name;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0 && path_out) *path_out = path;
  return fd;
}

bool inside_private_folder(const std::string& path) {
  const std::string& dir = private_temp_folder();
  if (dir.empty() || path.size() <= dir.size() + 1) return false;
  if (path.compare(0, dir.size(), dir) != 0 || path[dir.size()] != '/') return false;
  return plain_name(path.substr(dir.size() + 1));
}

void remove_private_temp_folder() {
  std::lock_guard<std::mutex> g(folder_lock);
  folder_owner = 0;
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    folder.clear();
  }
  folder_tried = false;
}

void remove_empty_temp_folder_now() {
  if (folder_owner.load() == getpid()) rmdir(folder_for_signal);
}

int remove_stale_temp_folders() {
  std::string base = temp_base();
  DIR* d = opendir(base.c_str());
  if (!d) return 0;
  int removed = 0;
  uid_t me = getuid();
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n.compare(0, sizeof kPrefix - 1, kPrefix) != 0) continue;
    char* end = nullptr;
    long pid = std::strtol(n.c_str() + sizeof kPrefix - 1, &end, 10);
    if (pid <= 0 || !end || *end != '-') continue;
    std::string path = base + "/" + n;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != me) continue;
    if (pid == getpid()) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;  // still running
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    if (!ec) ++removed;
  }
  closedir(d);
  return removed;
}
