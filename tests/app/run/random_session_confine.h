// The random session's fence around the file system: the program it drives may click its way
// through the file selector to any folder and rename, remove or overwrite what it finds there, so
// it runs in a mount namespace of its own in which everything is read-only except the session's
// folder. Called in the forked child before the program starts; only system calls, no allocation.
#pragma once
#include <fcntl.h>
#include <linux/mount.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// Writes text (a map line) into a file of /proc/self; false when it could not.
inline bool confine_write_proc(const char* file, const char* text) {
  const int fd = open(file, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t length = static_cast<ssize_t>(std::strlen(text));
  const bool written = write(fd, text, static_cast<size_t>(length)) == length;
  close(fd);
  return written;
}

// A mount namespace of the calling process's own: as root directly, otherwise inside a user
// namespace that maps the caller's ids onto themselves.
inline bool confine_own_namespace() {
  if (unshare(CLONE_NEWNS) == 0) return true;
  const unsigned uid = getuid(), gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  char map[64];
  std::snprintf(map, sizeof map, "%u %u 1\n", uid, uid);
  if (!confine_write_proc("/proc/self/uid_map", map)) return false;
  confine_write_proc("/proc/self/setgroups", "deny\n");
  std::snprintf(map, sizeof map, "%u %u 1\n", gid, gid);
  return confine_write_proc("/proc/self/gid_map", map);
}

// Makes every mount read-only for this process and its children, except the folder given (an
// absolute path), which stays writable; false with errno set when the system refuses (no mount
// namespaces): the caller then runs unconfined and says so.
inline bool confine_writes_to(const char* folder) {
  if (!confine_own_namespace()) return false;
  // Nothing done here may reach the mounts of the rest of the machine.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  // The folder becomes a mount of its own while everything is still writable, so that it can be
  // made writable again after the whole tree was made read-only.
  if (mount(folder, folder, nullptr, MS_BIND | MS_REC, nullptr) != 0) return false;
  mount_attr read_only{};
  read_only.attr_set = MOUNT_ATTR_RDONLY;
  if (syscall(SYS_mount_setattr, AT_FDCWD, "/", AT_RECURSIVE, &read_only, sizeof read_only) != 0) return false;
  mount_attr writable{};
  writable.attr_clr = MOUNT_ATTR_RDONLY;
  return syscall(SYS_mount_setattr, AT_FDCWD, folder, AT_RECURSIVE, &writable, sizeof writable) == 0;
}
