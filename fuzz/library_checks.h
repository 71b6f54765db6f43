// The checks the fuzz harnesses run on one input, shared with the test that replays the saved
// corpora: each feeds the bytes to readers of library files and answers false when what a reader
// took does not agree with the file it read. A crash or a sanitizer report is the other failure.
#pragma once
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/resources/abr_import.h"
#include "app/resources/brushes.h"
#include "app/resources/font_cache.h"
#include "app/resources/gradients.h"
#include "app/resources/keyboard_layouts.h"
#include "app/resources/mixers.h"
#include "app/resources/patterns.h"
#include "app/resources/styles.h"
#include "app/resources/swatches.h"
#include "app/resources/templates.h"
#include "app/resources/units.h"

// The bytes as a path that names a regular file holding exactly them (an anonymous memory file that
// lives until the next call); empty when none can be made.
inline std::string fuzz_path(const uint8_t* data, size_t size) {
  static int fd = -1;
  if (fd >= 0) ::close(fd);
  fd = ::memfd_create("fuzz", 0);
  if (fd < 0) return {};
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) return {};
    done += static_cast<size_t>(n);
  }
  return "/proc/self/fd/" + std::to_string(fd);
}

// The binary readers: the first byte chooses one (animated brush, pattern, mixer, swatch set,
// style), the rest is its file.
inline bool check_binary_readers(const uint8_t* data, size_t size) {
  if (size < 1) return true;
  const tlibraryfile file = library_memory(data + 1, size - 1);
  switch (data[0] % 5) {
    case 0: {
      tbrushrecord b;
      if (!read_animated_brush(file, b)) return true;
      const size_t frame = static_cast<size_t>(b.width) * static_cast<size_t>(b.height) * (b.colour ? 4 : 1);
      return b.frames.size() == static_cast<size_t>(b.frame_count) && b.frames[0].size() == frame &&
             b.pixels == b.frames[0].data();
    }
    case 1: {
      tpatternrecord p;
      if (!read_pattern_header(file, p)) return true;
      return p.width <= pattern_max_width && p.height <= pattern_max_height &&
             p.data_offset + static_cast<int64_t>(p.width) * p.height * 3 <= file.size;
    }
    case 2: {
      tmixerrecord m;
      return !read_mixer_header(file, m) || file.size >= 32 + mixer_pixel_bytes;
    }
    case 3: {
      tswatchset s;
      return !read_swatch_set(file, s) || s.entries.size() == static_cast<size_t>(s.entry_count);
    }
    default: {
      tstylerecord s;
      if (!read_style(file, s)) return true;
      if (s.effects.size() != static_cast<size_t>(s.effect_count)) return false;
      for (const tstyleeffect& e : s.effects)
        if (e.settings.size() != static_cast<size_t>(e.setting_count)) return false;
      return true;
    }
  }
}

// The font caches: the bytes as "cache.fnt" (read, written and read again, the second reading
// writing the same text as the first), and as "cache.fnp" with previews at the offsets it lists.
inline bool check_font_caches(const uint8_t* data, size_t size) {
  const std::string path = fuzz_path(data, size);
  if (path.empty()) return true;
  const std::vector<tfontfamily> cache = read_font_cache(path);
  for (const tfontfamily& f : cache)
    if (f.faces.size() != static_cast<size_t>(f.face_count)) return false;
  font_families = cache;
  load_font_previews(path);
  for (const tfontfamily& f : font_families)
    if (!f.preview.empty() && f.preview.size() != static_cast<size_t>(font_preview_bytes)) return false;
  const std::string written = font_cache_text(cache);
  const std::string again = fuzz_path(reinterpret_cast<const uint8_t*>(written.data()), written.size());
  return again.empty() || font_cache_text(read_font_cache(again)) == written;
}

// The text readers on the same bytes: brush lines, units, gradients, templates, keyboard layouts;
// what they read stays within the records' limits.
inline bool check_library_texts(const uint8_t* data, size_t size) {
  tbrushline line{};
  parse_brush_line(std::string_view(reinterpret_cast<const char*>(data), size), line);
  const std::string path = fuzz_path(data, size);
  if (path.empty()) return true;
  std::vector<tunitrecord> units;
  read_units_file(path, units);
  for (const tunitrecord& u : units)
    if (!(u.factor >= unit_min_factor && u.factor <= unit_max_factor) || u.digits < 0 || u.digits > unit_max_digits)
      return false;
  tgradientrecord g;
  if (read_gradient_file(path, g)) {
    if (g.stop_count > gradient_max_stops) return false;
    for (int i = 0; i < g.stop_count; ++i)
      if (g.stops[i].position > 100 || g.stops[i].source > stop_background) return false;
  }
  ttemplaterecord t;
  if (read_template_file(path, t) && t.guides.size() != static_cast<size_t>(t.guide_count)) return false;
  tkeyboardlayout k;
  return !read_keyboard_layout(path, k) || k.keys.size() == static_cast<size_t>(k.key_count);
}

// Photoshop brush sets: every brush appended is a fixed greyscale brush of sides 1..16000 whose
// pixels are its own block of width x height bytes, and the count reported is the count appended.
inline bool check_abr_import(const uint8_t* data, size_t size) {
  brush_table.clear();
  brush_count = 0;
  const tabrresult r = read_abr_brushes(library_memory(data, size));
  if (r.sampled != brush_count || static_cast<size_t>(brush_count) != brush_table.size()) return false;
  if (r.outcome == abr_bad_version && brush_count != 0) return false;
  for (const tbrushrecord& b : brush_table) {
    if (b.width < 1 || b.height < 1 || b.width > abr_max_side || b.height > abr_max_side || !b.fixed) return false;
    if (b.shape.size() != static_cast<size_t>(b.width) * static_cast<size_t>(b.height) || b.pixels != b.shape.data())
      return false;
  }
  return true;
}
