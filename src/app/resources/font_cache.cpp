// The font library's caches: the text cache "cache.fnt" (what the last scan found) and the
// appended preview file "cache.fnp" (see fonts.h and font_cache.h).
#include "app/resources/font_cache.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/resources/library_files.h"
#include "os/checked.h"
#include "os/settings_file_io.h"
#include "os/text_numbers.h"
#include "os/text_strings.h"

namespace {

constexpr const char* cache_crlf = "\r\n";
constexpr const char* cache_head = "; Gavro Font Cache, do not edit!";
constexpr const char* cache_count_key = "Fonts=";
// Font paths are kept whole, so the cache's lines may be long.
constexpr size_t cache_line_limit = 65535;
constexpr uint8_t preview_signature[4] = {0xEF, 0x33, 0x01, 0xF0};

// A family's head line: "[" name "]" or "[" name "#" offset "]"; not "[#..." or "[]".
bool family_head(const std::string& line, tfontfamily& family) {
  if (line.size() < 2 || line.front() != '[' || line.back() != ']' || line[1] == '#' || line[1] == ']') return false;
  const std::string_view inner = std::string_view(line).substr(1, line.size() - 2);
  const size_t hash = inner.find('#');
  family = tfontfamily{};
  family.name = inner.substr(0, hash);
  if (hash != std::string_view::npos) family.preview_offset = text_to_int(inner.substr(hash + 1));
  return true;
}

std::string hex_code(int32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", static_cast<uint32_t>(code));
  return text;
}

int32_t read_hex(std::string_view text) { return text_to_int("$" + std::string(text)); }

}  // namespace

std::string font_cache_text(const std::vector<tfontfamily>& families) {
  std::string text = std::string(cache_head) + cache_crlf + cache_crlf + cache_count_key +
                     std::to_string(families.size()) + cache_crlf + cache_crlf;
  for (const tfontfamily& f : families) {
    text += '[';
    text += f.name.view();
    if (f.preview_offset != 0) text += '#' + std::to_string(f.preview_offset);
    text += std::string("]") + cache_crlf;
    text += std::to_string(f.faces.size()) + cache_crlf;
    for (const tfontstyle& face : f.faces) {
      text += std::string(face.style.view()) + cache_crlf + face.file + cache_crlf + std::to_string(face.codes.size()) + cache_crlf;
      for (int32_t code : face.codes) text += hex_code(code) + cache_crlf;
    }
    text += cache_crlf;
  }
  return text;
}

std::vector<tfontfamily> read_font_cache(std::string_view path) {
  std::vector<tfontfamily> families;
  ttextlinereader reader;
  if (!reader.open(path)) return families;
  std::string line;
  auto next = [&]() { return reader.read_line(line, cache_line_limit) > 0; };
  bool have_line = next();
  while (have_line) {
    tfontfamily family;
    if (!family_head(line, family)) {
      have_line = next();
      continue;
    }
    int32_t faces = next() ? text_to_int(line) : 0;
    bool complete = true;
    for (int32_t i = 0; i < faces && complete; ++i) {
      tfontstyle face;
      if (!(complete = next())) break;
      face.style = line;
      if (!(complete = next())) break;
      face.file = line;
      face.file_key = upper_text(line);
      if (!(complete = next())) break;
      const int32_t codes = text_to_int(line);
      for (int32_t c = 0; c < codes && complete; ++c)
        if ((complete = next())) face.codes.push_back(read_hex(line));
      if (!complete) break;
      face.code_count = static_cast<int32_t>(face.codes.size());
      family.faces.push_back(std::move(face));
    }
    family.face_count = static_cast<int32_t>(family.faces.size());
    families.push_back(std::move(family));
    have_line = complete && next();
  }
  return families;
}

int32_t append_font_preview(tfontscan& scan, const uint8_t* block) {
  const std::string& path = scan.preview_path;
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0644);
    // The offsets recorded so far point into a file that is gone.
    if (fd >= 0) {
      for (tfontfamily& f : scan.families) f.preview_offset = 0;
      for (tfontfamily& f : scan.cache) f.preview_offset = 0;
    }
  }
  struct stat st;
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) {
    // Previews are a convenience: without the file the fonts are listed all the same (the scan's
    // owner gives the warning).
    scan.preview_unwritable = true;
    return 0;
  }
  int64_t offset = st.st_size;
  bool written = true;
  if (offset == 0) {
    written = ::pwrite(fd, preview_signature, sizeof preview_signature, 0) == static_cast<ssize_t>(sizeof preview_signature);
    offset = sizeof preview_signature;
  }
  if (offset + font_preview_bytes > INT32_MAX) written = false;
  if (written)
    written = ::pwrite(fd, block, font_preview_bytes, static_cast<off_t>(offset)) == static_cast<ssize_t>(font_preview_bytes);
  ::close(fd);
  return written ? static_cast<int32_t>(offset) : 0;
}

void load_font_previews(const std::string& path) {
  tlibraryfile file;
  if (!library_open(path, file)) return;
  for (tfontfamily& f : font_families) {
    if (!f.preview.empty() || f.preview_offset <= 0) continue;
    f.preview.resize(font_preview_bytes);
    if (!library_read_at(file, f.preview_offset, f.preview.data(), f.preview.size())) f.preview.clear();
  }
  library_close(file);
}
