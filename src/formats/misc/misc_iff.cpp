// IFF interleaved bitmaps: the chunks of a FORM ILBM walked in order; BMHD gives the size, CMAP the
// palette (kept as the image's one slice for saving it again as a palette format), BODY the 8
// plane rows of each picture row, plain or ByteRun1-coded, made into one RGB layer.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "formats/misc/misc_format.h"
#include "os/bytes.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

// A colour map of more than 256 entries holds nothing the picture can use.
constexpr uint32_t iff_cmap_limit = 768;

struct tiffreader {
  tpluginapi* api = nullptr;
  std::FILE* file = nullptr;
  uint64_t file_size = 0;
  int32_t width = 0, height = 0, compression = 0;
  bool have_header = false, have_map = false, have_body = false;
  uint8_t map[iff_cmap_limit] = {};
  uint32_t map_entries = 0;
};

bool iff_fail(tiffreader& t, const std::string& text) {
  sdk_set_error(t.api, text);
  return false;
}

bool iff_take(tiffreader& t, void* into, size_t n) { return std::fread(into, 1, n, t.file) == n; }

bool iff_header(tiffreader& t, timagerecord& r, uint32_t size) {
  uint8_t h[20];
  if (size < 20 || !iff_take(t, h, 20)) return iff_fail(t, iff_header_text);
  if (h[9] != 0) return iff_fail(t, sdk_format1(iff_masking_text, sdk_inttostr(h[9]).view()).str());
  if (h[8] != 8) return iff_fail(t, sdk_format1(iff_planes_text, sdk_inttostr(h[8]).view()).str());
  if (h[10] > 1) return iff_fail(t, sdk_format1(iff_compression_text, sdk_inttostr(h[10]).view()).str());
  t.width = get_be16(h), t.height = get_be16(h + 2), t.compression = h[10];
  if (!sdk_sides_ok(t.width, t.height)) return iff_fail(t, sdk_size_limit_text);
  r.width = t.width, r.height = t.height;
  t.have_header = true;
  return true;
}

// The image's one slice carries the colour map as a 256-entry palette (missing entries black).
bool iff_slice(tiffreader& t, timagerecord& r) {
  if (r.slice_count < 1 || !r.slices) {
    auto* slice = static_cast<tslicerecord*>(sdk_alloc(t.api, sizeof(tslicerecord)));
    if (!slice) return iff_fail(t, "Not enough memory to open the image.");
    new (slice) tslicerecord{};
    r.slices = slice;
    r.slice_count = 1;
  }
  r.current_slice = 1;
  tslicerecord& s = r.slices[0];
  s.x1 = 0, s.y1 = 0, s.x2 = r.width - 1, s.y2 = r.height - 1;
  s.palette_count = 256, s.color_count = 256, s.palette_choice = 9, s.transparent_index = 0xFFFF;
  for (uint32_t i = 0; i < 256; ++i)
    for (uint32_t c = 0; c < 3; ++c) s.palette[i][c] = i < t.map_entries ? t.map[3 * i + c] : 0;
  return true;
}

bool iff_map(tiffreader& t, timagerecord& r, uint32_t size) {
  const uint32_t n = std::min(size, iff_cmap_limit);
  std::memset(t.map, 0, sizeof t.map);
  if (!iff_take(t, t.map, n)) return iff_fail(t, iff_cmap_text);
  t.map_entries = n / 3;
  t.have_map = true;
  return iff_slice(t, r);
}

// One picture row of packed plane rows, ByteRun1-decoded: runs that reach past the row are cut.
bool iff_unpack(tiffreader& t, std::vector<uint8_t>& packed) {
  size_t at = 0;
  while (at < packed.size()) {
    const int c = std::getc(t.file);
    if (c == EOF) return false;
    const int8_t n = int8_t(c);
    if (n >= 0) {
      for (int i = 0; i <= n; ++i) {
        const int v = std::getc(t.file);
        if (v == EOF) return false;
        if (at < packed.size()) packed[at++] = uint8_t(v);
      }
    } else if (n != -128) {
      const int v = std::getc(t.file);
      if (v == EOF) return false;
      for (int i = 0; i < 1 - n && at < packed.size(); ++i) packed[at++] = uint8_t(v);
    }
  }
  return true;
}

bool iff_body(tiffreader& t) {
  tpluginapi* api = t.api;
  if (!t.have_header || !t.have_map) return iff_fail(t, iff_form_text);
  // The host adds layers only to a slot in use; a failure takes the mark back.
  if (timagerecord* r = sdk_image(api, api->image)) r->in_use = -1;
  const int32_t layer = api->add_full_layer(api->image);
  if (!sdk_layer(api, api->image, layer)) return iff_fail(t, "Not enough memory to open the image.");
  const size_t plane_row = size_t(2) * ((size_t(t.width) + 15) / 16);
  std::vector<uint8_t> packed(plane_row * 8), row(size_t(t.width) * 4);
  for (int32_t y = 0; y < t.height; ++y) {
    format_row_progress(api, y, t.height);
    if (t.compression == 0 && !iff_take(t, packed.data(), packed.size())) return iff_fail(t, iff_body_text);
    if (t.compression == 1 && !iff_unpack(t, packed)) return iff_fail(t, iff_decompress_text);
    for (int32_t x = 0; x < t.width; ++x) {
      uint32_t index = 0;
      for (int32_t p = 0; p < 8; ++p)
        index |= uint32_t((packed[size_t(p) * plane_row + size_t(x >> 3)] >> (7 - (x & 7))) & 1) << p;
      uint8_t* o = row.data() + size_t(x) * 4;
      if (index < t.map_entries) std::memcpy(o, t.map + 3 * index, 3);
      else o[0] = o[1] = o[2] = 0;
      o[3] = 0;
    }
    api->layer_put_row(api->image, layer, 0, y, t.width - 1, row.data());
  }
  t.have_body = true;
  return true;
}

bool iff_chunks(tiffreader& t, timagerecord& r) {
  for (;;) {
    const long here = std::ftell(t.file);
    if (here < 0) return iff_fail(t, iff_read_text);
    if (uint64_t(here) >= t.file_size) break;
    uint8_t h[8];
    if (!iff_take(t, h, 8)) return iff_fail(t, iff_read_text);
    const uint32_t size = get_be32(h + 4);
    const uint64_t data = uint64_t(here) + 8;
    uint64_t next = data + size + (size & 1);
    if (std::memcmp(h, "FORM", 4) == 0) {
      uint8_t kind[4];
      if (!iff_take(t, kind, 4) || std::memcmp(kind, "ILBM", 4) != 0) return iff_fail(t, iff_form_text);
      next = data + 4;  // the chunks inside follow
    } else if (t.have_body) {
      // One picture per file: what follows its body cannot change it.
    } else if (std::memcmp(h, "BMHD", 4) == 0) {
      if (!iff_header(t, r, size)) return false;
    } else if (std::memcmp(h, "CMAP", 4) == 0) {
      if (!iff_map(t, r, size)) return false;
    } else if (std::memcmp(h, "BODY", 4) == 0) {
      if (!iff_body(t)) return false;
    }
    // A last chunk cut short after a complete body loses nothing of the picture.
    if (next > t.file_size && t.have_body) break;
    if (next > t.file_size || std::fseek(t.file, long(next), SEEK_SET) != 0)
      return iff_fail(t, sdk_format1(iff_seek_text, std::to_string(next)).str());
  }
  if (!t.have_body) return iff_fail(t, iff_form_text);
  if (r.slices) r.slices[0].x2 = r.width - 1, r.slices[0].y2 = r.height - 1;
  return true;
}

}  // namespace

void misc_iff_read(tpluginapi* api) {
  timagerecord* r = sdk_image(api, api->image);
  tiffreader t;
  t.api = api;
  if (!r || !(t.file = std::fopen(format_path(api).c_str(), "rb"))) {
    sdk_set_error(api, iff_open_text);
    return;
  }
  std::setvbuf(t.file, nullptr, _IOFBF, 1 << 16);
  if (std::fseek(t.file, 0, SEEK_END) == 0) t.file_size = uint64_t(std::max<long>(std::ftell(t.file), 0));
  std::rewind(t.file);
  const bool read = iff_chunks(t, *r);
  std::fclose(t.file);
  r->in_use = read && plugin_load(api->ok) ? -1 : 0;
  if (r->in_use) r->current_layer = 1;
}
