// Drives from the mount table; see drives.h.
#include "os/drives.h"

#include <dirent.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <limits.h>
#include <stdlib.h>

#include <array>
#include <cctype>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

// Turns the text of the system's mount table into a numbered list of drives and answers questions
// about them by number. Each numbered query takes the mutex, calls refresh to re-read the table,
// and then looks up its entry. When the text has changed, the list is rebuilt and the cached
// sizes, labels and types are dropped, because a number may now mean another drive. Sizes, labels
// and types are worked out on first request and kept until then. Number 0 is the root file system.
const char* const pseudo_types[] = {
    "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs", "pstore", "debugfs",
    "tracefs", "mqueue", "hugetlbfs", "configfs", "fusectl", "binfmt_misc", "autofs", "bpf",
    "efivarfs", "selinuxfs", "rpc_pipefs", "nsfs", "nfsd", "ramfs", "squashfs", "overlay",
    "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs", "tmpfs", "none", "rootfs"};

const char* const network_types[] = {"nfs",  "nfs4",  "cifs", "smb3", "smbfs", "ncpfs",
                                     "afs",  "ceph",  "glusterfs", "fuse.sshfs", "sshfs",
                                     "9p",   "davfs", "fuse.davfs2", "lustre", "fuse.rclone"};

// Mounts at or below these folders are left out. /run/media would fall under /run, so kept tests
// for removable places first.
const char* const system_prefixes[] = {"/proc", "/sys", "/dev", "/run", "/boot", "/etc",
                                       "/usr",  "/var", "/snap", "/tmp", "/lib", "/lib64", "/bin",
                                       "/sbin", "/opt", "/srv", "/root"};

bool is_one_of(const std::string& s, const char* const* list, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (s == list[i]) return true;
  return false;
}

bool under(const std::string& path, const std::string& prefix) {
  // The character after the prefix must be a slash, so /media/usb lies under /media but
  // /mediacenter does not.
  return path == prefix || (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
                            path[prefix.size()] == '/');
}

bool removable_place(const std::string& mp) { return under(mp, "/media") || under(mp, "/run/media"); }

std::string unescape_mount(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The mount table writes blanks and similar characters as a backslash and three octal digits.
    // A first digit of at most 3 keeps the value within one byte; anything else is copied as it
    // stands.
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' &&
        s[i + 2] >= '0' && s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
      // For \040 this is 0 * 64 + 4 * 8 + 0 = 32, a space.
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool kept(const tmountentry& e) {
  const std::string& mp = e.mount_point;
  // The root is refused here because drives_from_mounts puts it in the list itself.
  if (mp.empty() || mp[0] != '/' || mp == "/") return false;
  if (removable_place(mp)) {
    // Anything mounted where removable media go is the user's, tmpfs included.
    return !is_one_of(e.fs_type, pseudo_types, std::size(pseudo_types)) || e.fs_type == "tmpfs";
  }
  if (is_one_of(e.fs_type, pseudo_types, std::size(pseudo_types))) return false;
  for (const char* p : system_prefixes)
    if (under(mp, p)) return false;
  return true;
}

// The sysfs "removable" flag of a block device source ("/dev/sdb1").
bool sysfs_removable(const std::string& source) {
  // Sources such as a network share or a plain type name have no block device to look up.
  if (source.compare(0, 5, "/dev/") != 0) return false;
  char real[PATH_MAX];
  // Resolves links such as those under /dev/disk or /dev/mapper to the kernel's device name, which
  // is what sysfs uses.
  std::string dev = realpath(source.c_str(), real) ? std::string(real) : source;
  std::string name = dev.substr(dev.rfind('/') + 1);
  if (name.empty()) return false;
  char sys[PATH_MAX];
  std::string link = "/sys/class/block/" + name;
  if (!realpath(link.c_str(), sys)) return false;
  std::string dir = sys;
  // Looks in the device's own folder first, then in its parent. For sdb1 the first try finds no
  // file and the second reads the one of sdb.
  for (int up = 0; up < 2; ++up) {
    std::ifstream f(dir + "/removable");
    int v = 0;
    if (f >> v) return v == 1;
    dir = dir.substr(0, dir.rfind('/'));  // a partition: its disk holds the flag
  }
  return false;
}

// The three arrays run parallel to drives and are indexed by drive number. A size or type of 0 and
// an empty label mean not yet known.
struct tdrivestate {
  std::string mounts_file = "/proc/self/mounts";
  std::string last_text;
  bool loaded = false;
  std::vector<tmountentry> drives;
  std::array<int64_t, max_drives> size{};
  std::array<std::string, max_drives> label{};
  std::array<int32_t, max_drives> type{};
};

// Guards everything in state(). The public queries hold it from refresh until their answer is
// ready; the helpers do not lock, as the mutex is not recursive.
std::mutex drive_mutex;
tdrivestate& state() {
  static tdrivestate s;
  return s;
}

std::string read_text(const std::string& path) {
  std::ifstream f(path);
  if (!f) return {};
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Re-reads the table; clears the caches when it changed. Call with drive_mutex held.
void refresh() {
  tdrivestate& s = state();
  std::string text = read_text(s.mounts_file);
  // The loaded flag is needed beside the text: an empty or unreadable table equals the initial
  // last_text, yet the list must still be built once to contain the root.
  if (s.loaded && text == s.last_text) return;
  s.loaded = true;
  s.last_text = text;
  s.drives = drives_from_mounts(text);
  s.size.fill(0);
  for (auto& l : s.label) l.clear();
  s.type.fill(0);
}

// The pointer leads into the drives vector, so it is valid only until the next rebuild and while
// the mutex is held. An unknown number gives null.
const tmountentry* entry(int32_t drive) {
  tdrivestate& s = state();
  if (drive < 0 || drive >= static_cast<int32_t>(s.drives.size())) return nullptr;
  return &s.drives[static_cast<size_t>(drive)];
}

std::string by_label(const std::string& source) {
  if (source.compare(0, 5, "/dev/") != 0) return {};
  char want[PATH_MAX];
  // Both sides are compared as resolved paths, since the source and the label link may reach the
  // device by different names.
  if (!realpath(source.c_str(), want)) return {};
  std::string dir = "/dev/disk/by-label";
  // Each link's name is the label (with "\x20"-style escapes); its target is the device.
  if (auto* d = opendir(dir.c_str())) {
    std::string found;
    while (dirent* de = readdir(d)) {
      std::string n = de->d_name;
      if (n == "." || n == "..") continue;
      char tgt[PATH_MAX];
      if (realpath((dir + "/" + n).c_str(), tgt) && std::string(tgt) == want) {
        std::string out;
        for (size_t i = 0; i < n.size(); ++i) {
          // Decodes the escape, so My\x20Disk becomes "My Disk". Both digits are checked first
          // because std::stoi throws on text that is not a number.
          if (n[i] == '\\' && i + 3 < n.size() && n[i + 1] == 'x' && isxdigit((unsigned char)n[i + 2]) &&
              isxdigit((unsigned char)n[i + 3])) {
            out += static_cast<char>(std::stoi(n.substr(i + 2, 2), nullptr, 16));
            i += 3;
          } else {
            out += n[i];
          }
        }
        found = out;
        break;
      }
    }
    closedir(d);
    return found;
  }
  return {};
}

}  // namespace

std::vector<tmountentry> drives_from_mounts(const std::string& text) {
  std::vector<tmountentry> all;
  std::istringstream in(text);
  std::string line;
  // Stands in when the text has no line for "/", so the result is never empty.
  tmountentry root{"", "/", ""};
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    tmountentry e;
    // Only the first three fields are needed; a line with fewer is skipped.
    if (!(ls >> e.source >> e.mount_point >> e.fs_type)) continue;
    e.source = unescape_mount(e.source);
    e.mount_point = unescape_mount(e.mount_point);
    while (e.mount_point.size() > 1 && e.mount_point.back() == '/') e.mount_point.pop_back();
    if (e.mount_point == "/") {
      root = e;  // the last mount over "/" is the one seen
      continue;
    }
    // A later mount over the same folder hides the earlier one.
    for (auto it = all.begin(); it != all.end(); ++it)
      if (it->mount_point == e.mount_point) {
        all.erase(it);
        break;
      }
    // Hiding is settled before kept filters the list, so a pseudo file system mounted later over a
    // folder also removes the drive beneath it.
    all.push_back(e);
  }
  std::vector<tmountentry> out;
  out.push_back(root);
  for (auto& e : all) {
    // Counts the root too, and keeps every drive number within the cache arrays.
    if (out.size() >= static_cast<size_t>(max_drives)) break;
    if (kept(e)) out.push_back(e);
  }
  return out;
}

// The order of the tests decides: a disc mounted under /media is a CD-ROM, not merely removable,
// and sysfs is read only when the type and the place have settled nothing.
int32_t classify_drive(const tmountentry& e) {
  const std::string& t = e.fs_type;
  if (is_one_of(t, network_types, std::size(network_types)) || t.compare(0, 5, "nfs") == 0) return drive_network;
  if (t == "iso9660" || t == "udf") return drive_cdrom;
  if (t == "tmpfs" || t == "ramfs") return drive_ramdisk;
  if (removable_place(e.mount_point) || sysfs_removable(e.source)) return drive_removable;
  return drive_fixed;
}

void set_mounts_file(std::string_view path) {
  std::lock_guard<std::mutex> g(drive_mutex);
  tdrivestate& s = state();
  s.mounts_file = path.empty() ? std::string("/proc/self/mounts") : std::string(path);
  // Forces a rebuild at the next query even if the new file holds the same text, which also drops
  // the cached answers.
  s.loaded = false;
  s.last_text.clear();
}

uint32_t logical_drives() {
  std::lock_guard<std::mutex> g(drive_mutex);
  refresh();
  size_t n = state().drives.size();
  // Shifting covers smaller counts: three drives give (1 << 3) - 1 = 7, one bit for each.
  if (n >= 32) return 0xFFFFFFFFu;
  return static_cast<uint32_t>((uint64_t(1) << n) - 1);
}

int32_t drive_count() {
  std::lock_guard<std::mutex> g(drive_mutex);
  refresh();
  return static_cast<int32_t>(state().drives.size());
}

string255 drive_root(int32_t drive) {
  std::lock_guard<std::mutex> g(drive_mutex);
  refresh();
  const tmountentry* e = entry(drive);
  // An over-long path gives an empty string, not a shortened one that could name another folder.
  if (!e || e->mount_point.size() > 255) return string255();
  return string255(e->mount_point);
}

int64_t drive_size(int32_t drive) {
  std::lock_guard<std::mutex> g(drive_mutex);
  refresh();
  const tmountentry* e = entry(drive);
  if (!e) return 0;
  int64_t& cached = state().size[static_cast<size_t>(drive)];
  // A failed statvfs leaves 0 in the cache, so the next call tries again.
  if (cached == 0) {
    struct statvfs sv;
    if (statvfs(e->mount_point.c_str(), &sv) == 0) {
      // f_blocks counts in units of f_frsize; f_bsize serves only where that is 0. 1000 blocks of
      // 4096 bytes give 4096000.
      uint64_t unit = sv.f_frsize ? sv.f_frsize : sv.f_bsize;
      cached = static_cast<int64_t>(uint64_t(sv.f_blocks) * unit);
    }
  }
  return cached;
}

string255 drive_label(int32_t drive) {
  std::lock_guard<std::mutex> g(drive_mutex);
  refresh();
  const tmountentry* e = entry(drive);
  if (!e) return string255("None");
  std::string& cached = state().label[static_cast<size_t>(drive)];
  if (cached.empty()) {
    std::string l = by_label(e->source);
    // Without a volume label, a removable drive takes the last part of its mount point:
    // /media/anna/STICK gives STICK.
    if (l.empty() && removable_place(e->mount_point) && e->mount_point.rfind('/') != std::string::npos)
      l = e->mount_point.substr(e->mount_point.rfind('/') + 1);
    cached = l;
  }
  // "None" is not stored, so a drive without a label is looked up again at each call.
  return cached.empty() ? string255("None") : string255(cached);
}

int32_t drive_type(int32_t drive) {
  std::lock_guard<std::mutex> g(drive_mutex);
  refresh();
  const tmountentry* e = entry(drive);
  if (!e) return drive_unknown;
  int32_t& cached = state().type[static_cast<size_t>(drive)];
  // Classifying may read sysfs, so the result is kept until the mount table changes.
  if (cached == 0) cached = classify_drive(*e);
  return cached;
}
