// Drop handles and the text/uri-list of dropped files; see dropped_files.h.
#include "os/dropped_files.h"

#include <unistd.h>

#include <cstring>

#include "os/bytes.h"
#include "os/input_state.h"
#include "os/memory.h"
#include "os/text_strings.h"

namespace {

// A drop block: the mark, the count of paths, then each path and a zero byte.
constexpr char drop_mark[4] = {'G', 'D', 'R', 'P'};
// Four bytes of mark and four of little-endian count, so the first path starts at offset 8.
constexpr int64_t drop_head_bytes = 8;

// The paths of a live drop; false for anything else.
bool drop_paths(intptr_t drop, std::vector<std::string>* paths) {
  auto handle = static_cast<uintptr_t>(drop);
  int64_t size = global_size(handle);
  // A block shorter than the head is refused before the mark and the count are read from it.
  if (drop == 0 || size < drop_head_bytes) return false;
  const auto* p = static_cast<const char*>(global_lock(handle));
  if (!p) return false;
  bool ok = std::memcmp(p, drop_mark, 4) == 0;
  uint32_t count = ok ? get_le32(reinterpret_cast<const uint8_t*>(p) + 4) : 0;
  size_t pos = drop_head_bytes;
  for (uint32_t i = 0; ok && i < count; ++i) {
    // The search is bounded by the block's size, whatever the count says: pos is at most size, and
    // with no bytes left memchr finds nothing, so a path without its zero byte makes the whole
    // drop invalid.
    const void* end = std::memchr(p + pos, 0, static_cast<size_t>(size) - pos);
    if (!end) {
      ok = false;
      break;
    }
    size_t n = static_cast<size_t>(static_cast<const char*>(end) - (p + pos));
    // With a null list the walk only checks the block, as drop_finish needs. Paths read before a
    // failure stay in the list, so a caller must not use it after false.
    if (paths) paths->emplace_back(p + pos, n);
    pos += n + 1;
  }
  global_unlock(handle);
  return ok;
}

bool local_host(std::string_view host) {
  if (host.empty() || same_text_nocase(host, "localhost")) return true;
  char name[256] = {};
  // One byte less than the buffer is offered, so the last zero stays and a cut name is still
  // terminated.
  if (gethostname(name, sizeof name - 1) != 0) return false;
  return same_text_nocase(host, name);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // "%41" at the end of the text still decodes, since 0 + 2 < 3, while "%4" is copied as it is.
    // Decoded characters are not looked at again: "%2541" gives "%41".
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The local path of one file: URI; empty when it is not one.
std::string local_path(std::string_view uri) {
  if (uri.size() < 5 || !same_text_nocase(uri.substr(0, 5), "file:")) return {};
  std::string_view rest = uri.substr(5);
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    size_t slash = rest.find('/');
    if (slash == std::string_view::npos || !local_host(rest.substr(0, slash))) return {};
    rest.remove_prefix(slash);
  }
  if (rest.empty() || rest[0] != '/') return {};
  std::string path = percent_decode(rest);
  // A zero byte would end the path early in the drop block, and the rest would be read as another
  // path.
  if (path.find('\0') != std::string::npos || path[0] != '/') return {};
  return path;
}

}  // namespace

std::vector<std::string> parse_uri_list(std::string_view list) {
  std::vector<std::string> paths;
  while (!list.empty()) {
    size_t end = list.find('\n');
    std::string_view line = list.substr(0, end);
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    std::string path = local_path(line);
    if (!path.empty()) paths.push_back(std::move(path));
  }
  return paths;
}

intptr_t drop_create(const std::vector<std::string>& paths) {
  if (paths.empty()) return 0;
  int64_t size = drop_head_bytes;
  // "/a" and "/bc" need 8 + 3 + 4 = 15 bytes.
  for (const std::string& p : paths) size += static_cast<int64_t>(p.size()) + 1;
  uintptr_t handle = global_alloc(size);
  auto* out = static_cast<char*>(global_lock(handle));
  if (!out) {
    global_free(handle);
    return 0;
  }
  std::memcpy(out, drop_mark, 4);
  put_le32(reinterpret_cast<uint8_t*>(out) + 4, static_cast<uint32_t>(paths.size()));
  size_t pos = drop_head_bytes;
  for (const std::string& p : paths) {
    std::memcpy(out + pos, p.data(), p.size());
    pos += p.size() + 1;  // the block is cleared: the zero is there
  }
  global_unlock(handle);
  return static_cast<intptr_t>(handle);
}

void post_dropped_files(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  std::vector<std::string> all;
  // Only a drop whose notice is still set is merged; otherwise the old handle is neither read nor
  // released here.
  intptr_t pending = files_dropped ? drop_handle : 0;
  if (pending && drop_paths(pending, &all)) {
    all.insert(all.end(), paths.begin(), paths.end());
  } else {
    pending = 0;
    // Replaces whatever a failed read left in the list.
    all = paths;
  }
  intptr_t drop = drop_create(all);
  // The old drop is released only once the new one exists, so a failed allocation leaves the
  // earlier files and their notice in place.
  if (!drop) return;
  if (pending) drop_finish(pending);
  drop_handle = drop;
  files_dropped = -1;
}

int32_t drop_file_count(intptr_t drop) {
  std::vector<std::string> paths;
  if (!drop_paths(drop, &paths)) return 0;
  return static_cast<int32_t>(paths.size());
}

void drop_file_name(intptr_t drop, int32_t index, string255& name) {
  name.clear();
  std::vector<std::string> paths;
  if (index < 0 || !drop_paths(drop, &paths) || static_cast<size_t>(index) >= paths.size()) return;
  std::string_view path = paths[static_cast<size_t>(index)];
  if (path.size() > static_cast<size_t>(max_drop_name)) {
    // path[cut] is the first byte left out. If a two-byte character occupies bytes 253 and 254,
    // cut goes from 254 to 253 and the whole character is dropped.
    size_t cut = max_drop_name;
    // Back to the start of the character the cut falls into.
    while (cut > 0 && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80) --cut;
    path = path.substr(0, cut);
  }
  name = path;
}

std::string drop_file_path(intptr_t drop, int32_t index) {
  std::vector<std::string> paths;
  if (index < 0 || !drop_paths(drop, &paths) || static_cast<size_t>(index) >= paths.size()) return {};
  return std::move(paths[static_cast<size_t>(index)]);
}

void drop_finish(intptr_t drop) {
  // The block is checked as a drop first, so a handle to some other kind of global block is not
  // freed.
  if (drop_paths(drop, nullptr)) global_free(static_cast<uintptr_t>(drop));
}
