// Line reading and safe replacement of text files (and the writers' rule of the design:
// a temporary file beside the target, then a rename).
#include "os/settings_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

// A zero byte would end the name early once c_str() hands it to the system, so the call would act
// on a shorter, different path.
bool usable_name(std::string_view path) {
  return !path.empty() && path.find('\0') == std::string_view::npos;
}

// The generator is seeded once per thread. Process id and clock are mixed in so that two processes
// are unlikely to draw the same names even if random_device repeats itself.
uint64_t random_bits() {
  thread_local std::mt19937_64 gen([] {
    std::random_device rd;
    uint64_t seed = (uint64_t(rd()) << 32) ^ rd();
    seed ^= uint64_t(getpid()) << 16;
    seed ^= uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    return seed;
  }());
  return gen();
}

// A rename is recorded in the folder, so the folder needs an fsync of its own to outlast a power
// cut. Failure is ignored because the new file is already in place by then.
void fsync_folder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    ::close(fd);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ttextlinereader

ttextlinereader::~ttextlinereader() { close(); }

bool ttextlinereader::open(std::string_view path) {
  close();
  if (!usable_name(path)) return false;
  std::string p(path);
  // O_NONBLOCK: opening a pipe must not wait for a writer; it is refused just below.
  int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // The check is made on the open descriptor, not the path, so the file tested is the file read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  int fl = fcntl(fd, F_GETFL);
  if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  fd_ = fd;
  pos_ = end_ = 0;
  at_end_ = error_ = false;
  return true;
}

void ttextlinereader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Serves the buffer first and refills it when used up. End and error are remembered in flags, so
// later calls repeat the answer without reading again. The uint8_t cast keeps a 0xFF byte at 255
// instead of -1, which means the end.
int ttextlinereader::next_byte() {
  if (pos_ < end_) return uint8_t(buf_[pos_++]);
  if (error_) return -2;
  if (at_end_ || fd_ < 0) return -1;
  ssize_t got;
  do got = ::read(fd_, buf_, sizeof buf_);
  while (got < 0 && errno == EINTR);
  if (got < 0) {
    error_ = true;
    return -2;
  }
  if (got == 0) {
    at_end_ = true;
    return -1;
  }
  pos_ = 0;
  end_ = size_t(got);
  return uint8_t(buf_[pos_++]);
}

int ttextlinereader::read_line(std::string& line, size_t max_chars) {
  line.clear();
  int c = next_byte();
  // Only an end before the first byte is the end of the file; a later one closes an unterminated
  // last line. "a\n" therefore gives one line and then 0, with no extra empty line.
  if (c == -1) return 0;
  for (;;) {
    if (c == -2) return -1;
    if (c == -1 || c == '\n') return 1;
    if (c == '\r') {
      // CR LF is one end of line; a CR alone is one too.
      if (pos_ >= end_) {
        // The CR was the last byte in the buffer, so a refill is needed to see whether LF follows.
        // After it pos_ is 1, and stepping back returns a byte that belongs to the next line.
        int d = next_byte();
        if (d == -2) return -1;
        if (d >= 0 && d != '\n') --pos_;  // the byte just read is still in the buffer
      } else if (buf_[pos_] == '\n') {
        ++pos_;
      }
      return 1;
    }
    // Bytes past the limit are dropped but still read, so an overlong line stays one line.
    if (line.size() < max_chars) line.push_back(char(c));
    c = next_byte();
  }
}

// ---------------------------------------------------------------------------------------------
// tfilereplacer

tfilereplacer::~tfilereplacer() { abort(); }

// Resolves the target, then opens the temporary file beside it, because rename cannot cross file
// systems. A replacement still in progress is dropped first.
bool tfilereplacer::begin(std::string_view path) {
  abort();
  failed_ = false;
  pending_.clear();
  if (!usable_name(path)) return false;
  target_.assign(path);

  struct stat st;
  bool exists = false;
  if (lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Write beside the file the link names, so the link itself survives.
    if (char* real = realpath(target_.c_str(), nullptr)) {
      target_ = real;
      std::free(real);
    }
  }
  // st must keep this result: the fchmod below takes the old file's permissions from it.
  if (stat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return false;  // never replace a folder, device or pipe
    exists = true;
  }

  // "/a/b.ini" splits into "/a" and "b.ini", "/b.ini" into "/" and "b.ini", and a bare "b.ini"
  // belongs to ".".
  size_t slash = target_.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target_.substr(0, slash);
  std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  if (base.empty()) return false;
  if (base.size() > 200) base.resize(200);  // the temporary name must stay within NAME_MAX

  for (int attempt = 0; attempt < 64; ++attempt) {
    char tag[24];
    std::snprintf(tag, sizeof tag, ".%08llx.tmp", (unsigned long long)(random_bits() & 0xFFFFFFFFull));
    std::string temp = folder + "/." + base + tag;
    // O_EXCL makes an existing name an error instead of opening that file. EEXIST leads to another
    // random name, up to 64 tries; other errors would not go away with a new name.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (exists) fchmod(fd, st.st_mode & 07777);
    fd_ = fd;
    temp_ = temp;
    return true;
  }
  return false;
}

// write() may take fewer bytes than offered, so the loop continues from done. The buffer is
// emptied even on failure; failed_ then stays set and blocks later writes and commit().
bool tfilereplacer::flush() {
  size_t done = 0;
  while (done < pending_.size()) {
    ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      break;
    }
    done += size_t(n);
  }
  pending_.clear();
  return !failed_;
}

bool tfilereplacer::write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  pending_.append(bytes);
  if (pending_.size() >= 65536) return flush();
  return true;
}

// The order matters: data must reach the disk before the rename, or a crash could leave the
// target's name on an incomplete file.
bool tfilereplacer::commit() {
  if (fd_ < 0) return false;
  bool ok = !failed_ && flush();
  ok = ok && fsync(fd_) == 0;
  // close() stands first so that it runs even when ok is already false.
  ok = (::close(fd_) == 0) && ok;
  fd_ = -1;
  if (ok && ::rename(temp_.c_str(), target_.c_str()) == 0) {
    size_t slash = target_.rfind('/');
    fsync_folder(slash == std::string::npos ? "." : slash == 0 ? "/" : target_.substr(0, slash));
    temp_.clear();
    return true;
  }
  ::unlink(temp_.c_str());
  temp_.clear();
  return false;
}

void tfilereplacer::abort() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  pending_.clear();
}

bool replace_file_contents(std::string_view path, std::string_view bytes) {
  tfilereplacer r;
  return r.begin(path) && r.write(bytes) && r.commit();
}
