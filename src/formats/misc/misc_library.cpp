// Icon libraries: the icon images (resource type 3) of a Windows program or library read by our own
// reader of the file's bytes, nothing of it loaded or run. The DOS header leads to the PE header
// (PE32 or PE32+), whose resource directory the section table maps to file offsets; the resource
// tree's type 3 is walked in stored order (names, then ids ascending) taking the first language of
// each. Every directory, entry and picture is checked against the file; a directory or picture
// reached twice (a looping or overlapping tree) is taken once. Each icon becomes one layer; an icon
// whose bytes the file's end cuts short gives the warning that the picture is incomplete.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "formats/misc/misc_dib.h"
#include "formats/misc/misc_format.h"
#include "os/bytes.h"
#include "plugins/sdk/format_frame.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr uint64_t library_size_limit = uint64_t(512) << 20;
constexpr size_t library_name_limit = 65535;
constexpr size_t library_layer_limit = 32767;
constexpr uint32_t library_subdirectory = 0x80000000u;

struct tlibrarysection {
  uint32_t address, raw_size, raw_offset;
};

struct tlibraryfile {
  std::vector<uint8_t> bytes;
  std::vector<tlibrarysection> sections;
  uint64_t root = 0;  // file offset of the resource tree
};

// One icon image: where its bytes lie in the file and how many lie there, and whether the file
// ends before the bytes its entry names.
struct tlibraryicon {
  uint64_t offset, size;
  bool cut;
};

bool library_has(const tlibraryfile& f, uint64_t offset, uint64_t count) {
  return offset <= f.bytes.size() && count <= f.bytes.size() - offset;
}

// The file offset of an address and how many bytes from it lie in its section and the file; false
// when no section holds it.
bool library_map(const tlibraryfile& f, uint32_t address, uint64_t& offset, uint64_t& room) {
  for (const tlibrarysection& s : f.sections) {
    if (address < s.address || uint64_t(address) - s.address >= s.raw_size) continue;
    offset = uint64_t(s.raw_offset) + (address - s.address);
    if (offset >= f.bytes.size()) return false;
    room = std::min<uint64_t>(uint64_t(s.raw_size) - (address - s.address), f.bytes.size() - offset);
    return true;
  }
  return false;
}

// The headers up to the resource tree; false when the file is not a PE image.
bool library_headers(tlibraryfile& f, uint32_t& resource_address) {
  const std::vector<uint8_t>& b = f.bytes;
  if (!library_has(f, 0, 64) || b[0] != 'M' || b[1] != 'Z') return false;
  const uint64_t pe = get_le32(&b[0x3C]);
  if (!library_has(f, pe, 24) || b[pe] != 'P' || b[pe + 1] != 'E' || b[pe + 2] || b[pe + 3]) return false;
  const uint32_t section_count = get_le16(&b[pe + 6]), optional_size = get_le16(&b[pe + 20]);
  const uint64_t optional = pe + 24;
  if (!library_has(f, optional, optional_size) || optional_size < 2) return false;
  const uint32_t magic = get_le16(&b[optional]);
  const uint64_t count_at = magic == 0x10b ? 92 : magic == 0x20b ? 108 : 0;
  if (!count_at || optional_size < count_at + 4) return false;
  const uint32_t directories = get_le32(&b[optional + count_at]);
  // The resource directory is the third entry.
  if (directories < 3 || optional_size < count_at + 4 + 3 * 8) return false;
  resource_address = get_le32(&b[optional + count_at + 4 + 16]);
  const uint64_t table = optional + optional_size;
  if (!library_has(f, table, uint64_t(section_count) * 40)) return false;
  for (uint32_t i = 0; i < section_count; ++i) {
    const uint8_t* s = &b[table + uint64_t(i) * 40];
    f.sections.push_back({get_le32(s + 12), get_le32(s + 16), get_le32(s + 20)});
  }
  return true;
}

// The entries of the directory at the tree offset: (name or id, offset) pairs, as many as lie in
// the file.
std::vector<std::pair<uint32_t, uint32_t>> library_directory(const tlibraryfile& f, uint64_t at) {
  std::vector<std::pair<uint32_t, uint32_t>> entries;
  const uint64_t start = f.root + at;
  if (!library_has(f, start, 16)) return entries;
  const uint32_t count = uint32_t(get_le16(&f.bytes[start + 12])) + get_le16(&f.bytes[start + 14]);
  for (uint32_t i = 0; i < count && library_has(f, start + 16 + uint64_t(i) * 8, 8); ++i) {
    const uint8_t* e = &f.bytes[start + 16 + uint64_t(i) * 8];
    entries.emplace_back(get_le32(e), get_le32(e + 4));
  }
  return entries;
}

// The icon images in the tree's stored order, each directory and data entry taken once.
std::vector<tlibraryicon> library_icons(const tlibraryfile& f) {
  std::vector<tlibraryicon> icons;
  std::set<uint32_t> seen;
  for (const auto& [type, type_at] : library_directory(f, 0)) {
    if (type != 3 || !(type_at & library_subdirectory)) continue;
    if (!seen.insert(type_at & ~library_subdirectory).second) continue;
    for (const auto& [name, name_at] : library_directory(f, type_at & ~library_subdirectory)) {
      if (icons.size() >= library_name_limit) break;
      if (!(name_at & library_subdirectory) || !seen.insert(name_at & ~library_subdirectory).second) continue;
      const auto languages = library_directory(f, name_at & ~library_subdirectory);
      if (languages.empty() || (languages[0].second & library_subdirectory)) continue;
      const uint32_t data_at = languages[0].second;
      if (!seen.insert(data_at).second || !library_has(f, f.root + data_at, 16)) continue;
      const uint8_t* d = &f.bytes[f.root + data_at];
      uint64_t offset = 0, room = 0;
      if (!library_map(f, get_le32(d), offset, room)) continue;
      const uint64_t named = get_le32(d + 4);
      icons.push_back({offset, std::min(named, room), named > room && offset + room == f.bytes.size()});
    }
  }
  return icons;
}

// The picture's sides: a PNG's own, or the bitmap header's width and half its height.
bool library_sides(const tlibraryfile& f, const tlibraryicon& icon, int32_t& width, int32_t& height,
                   uint32_t& header) {
  const uint8_t* p = f.bytes.data() + icon.offset;
  if (dib_is_png(p, icon.size)) {
    header = 0;
    return dib_png_size(p, icon.size, width, height);
  }
  if (icon.size < 16) return false;
  header = std::min<uint32_t>(get_le32(p), 40);
  width = int32_t(get_le32(p + 4)), height = int32_t(get_le32(p + 8)) / 2;
  return width >= 1 && width <= 256 && height >= 1 && height <= 256;
}

bool library_load(const std::string& path, tlibraryfile& f) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(file) : -1;
  ok = size >= 0 && uint64_t(size) <= library_size_limit && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    f.bytes.resize(size_t(size));
    ok = std::fread(f.bytes.data(), 1, f.bytes.size(), file) == f.bytes.size();
  }
  std::fclose(file);
  return ok;
}

}  // namespace

void misc_library_read(tpluginapi* api) {
  timagerecord* r = sdk_image(api, api->image);
  tlibraryfile f;
  uint32_t resource_address = 0;
  uint64_t room = 0;
  if (!r || !library_load(format_path(api), f) || !library_headers(f, resource_address)) {
    sdk_set_error(api, library_load_text);
    return;
  }
  std::vector<tlibraryicon> icons;
  if (resource_address && library_map(f, resource_address, f.root, room)) icons = library_icons(f);
  if (api->thumbnail_mode != 0 && icons.size() > 1) icons.resize(1);
  if (icons.size() > library_layer_limit) icons.resize(library_layer_limit);
  int32_t width = 0, height = 0;
  for (const tlibraryicon& icon : icons) {
    int32_t w = 0, h = 0;
    uint32_t header = 0;
    if (library_sides(f, icon, w, h, header)) width = std::max(width, w), height = std::max(height, h);
  }
  // A library whose icon resources hold no picture we can read has no icons for us either.
  if (icons.empty() || width < 1) {
    sdk_set_error(api, library_empty_text);
    return;
  }
  r->width = width, r->height = height;
  r->zoom = 6;
  r->animation = icons.size() > 1 ? -1 : 0;
  const int32_t count = int32_t(icons.size());
  // The host adds layers only to a slot in use.
  r->in_use = -1;
  for (int32_t k = 1; k <= count; ++k) {
    sdk_progress(api, k, count);
    const int32_t layer = api->add_full_layer(api->image);
    if (!sdk_layer(api, api->image, layer)) {
      sdk_set_error(api, "Not enough memory to open the image.");
      r->in_use = 0;
      return;
    }
    const tlibraryicon& icon = icons[size_t(k - 1)];
    int32_t w = 0, h = 0;
    uint32_t header = 0;
    // An icon that cannot be decoded leaves its layer empty.
    if (!library_sides(f, icon, w, h, header)) continue;
    const tdibsource source{f.bytes.data() + icon.offset, icon.size, w, h, -1, header, true};
    dib_decode(api, api->image, layer, source);
  }
  r->current_layer = 1;
  r->in_use = -1;
  // An icon the file's end cuts short is no picture of what the library held.
  if (std::any_of(icons.begin(), icons.end(), [](const tlibraryicon& icon) { return icon.cut; }))
    sdk_warn_data_ended(api);
}
