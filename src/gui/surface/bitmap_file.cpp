// Reading the interface's binary resource files: open, length, exact reads and read-only mappings.
#include "gui/surface/bitmap_file.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Opens, reads and maps resource files through POSIX descriptors. resource_open accepts only a
// regular file and records its length, and resource_read advances through the descriptor until the
// whole count has arrived. resource_map goes through the same open, so it refuses the same files,
// and keeps no descriptor afterwards. A failed open or map leaves the caller's record in its empty
// state.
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
  // With the file known to be regular, the descriptor goes back to blocking mode for the reads.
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
    // A result of 0 is the end of the file and counts as failure; bytes already copied stay in
    // destination.
    if (got <= 0) return false;
    p += got;
    count -= size_t(got);
  }
  return true;
}

void resource_close(tresourcefile& file) {
  if (file.fd >= 0) ::close(file.fd);
  // Resetting fd to -1 makes a second close do nothing.
  file = tresourcefile{};
}

bool resource_map(std::string_view file_name, tresourcemap& map) {
  map = tresourcemap{};
  tresourcefile file;
  if (!resource_open(file_name, file)) return false;
  void* data = MAP_FAILED;
  // mmap refuses a length of 0, and the SIZE_MAX test keeps the cast from cutting the length where
  // size_t has 32 bits.
  if (file.size > 0 && uint64_t(file.size) <= SIZE_MAX)
    data = ::mmap(nullptr, size_t(file.size), PROT_READ, MAP_PRIVATE, file.fd, 0);
  const int64_t size = file.size;
  resource_close(file);  // the mapping keeps the file
  if (data == MAP_FAILED) return false;
  map.data = static_cast<const uint8_t*>(data);
  map.size = size;
  return true;
}

void resource_unmap(tresourcemap& map) {
  if (map.data) ::munmap(const_cast<uint8_t*>(map.data), size_t(map.size));
  map = tresourcemap{};
}
