// Reading the interface's binary resource files: open, length and exact reads.
#include "gui/surface/bitmap_file.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

bool resource_open(std::string_view file_name, tresourcefile& file) {
  file = tresourcefile{};
  if (file_name.empty()) return false;
  std::string name(file_name);
  // O_NONBLOCK: opening a pipe must not wait for a writer; it is refused just below.
  int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  file.fd = fd;
  file.size = st.st_size;
  return true;
}

bool resource_read(tresourcefile& file, void* destination, size_t count) {
  if (file.fd < 0) return false;
  auto* p = static_cast<uint8_t*>(destination);
  while (count > 0) {
    ssize_t got = ::read(file.fd, p, count);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    count -= size_t(got);
  }
  return true;
}

void resource_close(tresourcefile& file) {
  if (file.fd >= 0) ::close(file.fd);
  file = tresourcefile{};
}
