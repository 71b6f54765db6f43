// Whole files read into one memory block.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "gui/draw/draw_helpers.h"
#include "os/memory.h"

namespace {

bool read_all(int fd, uint8_t* out, int64_t n) {
  while (n > 0) {
    const ssize_t got = ::read(fd, out, static_cast<size_t>(n));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // an error, or the file shrank under us
    out += got;
    n -= got;
  }
  return true;
}

}  // namespace

bool load_file_block(std::string_view file_name, tfileblock*& block) {
  block = nullptr;
  const std::string path(file_name);
  // Not blocking: a pipe given as the name must not hang the interface; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  const int64_t limit = INT32_MAX - static_cast<int64_t>(sizeof(tfileblock));
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit) {
    ::close(fd);
    return false;
  }
  const int64_t n = st.st_size;
  mem_alloc(block, n + static_cast<int64_t>(sizeof(tfileblock)));
  block->size = static_cast<int32_t>(n + static_cast<int64_t>(sizeof(tfileblock)));
  const bool ok = read_all(fd, block->bytes(), n);
  if (::close(fd) != 0 || !ok) {
    free_file_block(block);
    return false;
  }
  return true;
}

void free_file_block(tfileblock*& block) { mem_free(block); }
