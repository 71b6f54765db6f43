// The gzip stream of the netpbm/X readers: plain and compressed files through one road.
#include "formats/netpbm/netpbm_stream.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// True when the stream stopped on a failure rather than at the end of its data; a compressed
// stream cut short counts as a failure.
bool gz_stream_failed(gzFile file) {
  int code = Z_OK;
  gzerror(file, &code);
  return code != Z_OK && code != Z_STREAM_END;
}

bool gz_fill(tgzsource& s) {
  if (!s.file || s.broken) return false;
  const int n = gzread(s.file, s.buffer, unsigned(sizeof s.buffer));
  if (n < 0 || (n == 0 && gz_stream_failed(s.file))) {
    s.broken = true;
    return false;
  }
  s.position = 0, s.end = size_t(n);
  return n > 0;
}

}  // namespace

bool gz_open(tgzsource& s, const std::string& path) {
  s.position = s.end = 0;
  s.broken = false;
  s.file = gzopen(path.c_str(), "rb");
  // zlib's buffers (this size in, twice it out) take 64 KB for a large file; a small one (an icon,
  // a cursor) gets buffers of its own size, since fresh buffers of 192 KB a file cost more page
  // faults than reading it does.
  struct stat info {};
  const int64_t size = stat(path.c_str(), &info) == 0 ? int64_t(info.st_size) : int64_t(1) << 16;
  if (s.file) gzbuffer(s.file, unsigned(std::clamp<int64_t>(size, 8192, int64_t(1) << 16)));
  return s.file != nullptr;
}

void gz_close(tgzsource& s) {
  if (s.file) gzclose_r(s.file);
  s.file = nullptr;
}

int gz_byte(tgzsource& s) {
  if (s.position == s.end && !gz_fill(s)) return -1;
  return s.buffer[s.position++];
}

bool gz_block(tgzsource& s, void* destination, size_t count) {
  auto* out = static_cast<uint8_t*>(destination);
  while (count > 0) {
    if (s.position == s.end && !gz_fill(s)) return false;
    const size_t n = std::min(count, s.end - s.position);
    std::memcpy(out, s.buffer + s.position, n);
    s.position += n, out += n, count -= n;
  }
  return true;
}

bool gz_header_line(tgzsource& s, std::string& line, size_t keep) {
  line.clear();
  int c = gz_byte(s);
  if (c < 0) return false;
  for (; c >= 0 && c != '\n' && c != '\r'; c = gz_byte(s))
    if (line.size() < keep) line += char(c);
  if (c == '\r') {
    // A CR followed by LF is one line end; any other byte after CR begins the next line.
    if (s.position == s.end) gz_fill(s);
    if (s.position < s.end && s.buffer[s.position] == '\n') ++s.position;
  }
  return true;
}

tgzline gz_text_line(tgzsource& s, std::string& line, size_t limit) {
  line.clear();
  char piece[4096];
  for (;;) {
    if (!gzgets(s.file, piece, int(sizeof piece))) {
      if (gz_stream_failed(s.file)) return gz_line_failed;
      if (line.empty()) return gz_line_end;
      break;
    }
    const size_t n = std::strlen(piece);
    line.append(piece, n);
    if (n > 0 && piece[n - 1] == '\n') {
      line.pop_back();
      break;
    }
    if (line.size() > limit) return gz_line_long;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line.size() > limit ? gz_line_long : gz_line_ok;
}
