// Reading GNU gettext ".mo" catalogues (see mo_catalogue.h).
#include "app/ui/mo_catalogue.h"

#include <string>
#include <utility>
#include <vector>

#include "gui/surface/bitmap_file.h"
#include "os/bytes.h"
#include "os/checked.h"

namespace {

// Field offsets of the header, all 32-bit words in the file's byte order.
constexpr size_t header_size = 28;  // magic, revision, count, originals, translations, hash size, hash

struct tmoreader {
  const uint8_t* data;
  size_t size;
  bool big_endian;
  uint32_t word(size_t at) const { return big_endian ? get_be32(data + at) : get_le32(data + at); }
};

// Entry i of the table at offset: its text, or false when it lies outside the data.
bool entry_text(const tmoreader& r, uint32_t table, uint32_t i, std::string_view& text) {
  const uint64_t at = uint64_t(table) + uint64_t(i) * 8;
  const uint32_t length = r.word(at);
  const uint32_t offset = r.word(at + 4);
  if (!span_fits(offset, length, 1, r.size)) return false;
  text = std::string_view(reinterpret_cast<const char*>(r.data) + offset, length);
  return true;
}

// The part before the first NUL: the singular of a plural id, the first form of its translation.
std::string_view first_form(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

bool read_mo_catalogue(const uint8_t* data, size_t size, ttranslationtable& table) {
  table.clear();
  if (!data || size < header_size) return false;
  tmoreader r{data, size, false};
  const uint32_t magic = get_le32(data);
  if (magic == mo_magic_swapped) r.big_endian = true;
  else if (magic != mo_magic) return false;
  const uint32_t major_revision = r.word(4) >> 16;
  if (major_revision > 1) return false;
  const uint32_t count = r.word(8);
  const uint32_t originals = r.word(12);
  const uint32_t translations = r.word(16);
  if (!span_fits(originals, count, 8, size) || !span_fits(translations, count, 8, size)) return false;

  ttranslationtable read;
  for (uint32_t i = 0; i < count; ++i) {
    std::string_view id, text;
    if (!entry_text(r, originals, i, id) || !entry_text(r, translations, i, text)) return false;
    id = first_form(id);
    text = first_form(text);
    if (id.empty() || text.empty() || id.find('\x04') != std::string_view::npos) continue;
    read.emplace(std::string(id), std::string(text));
  }
  table = std::move(read);
  return true;
}

void load_catalogue(std::string_view path) {
  tresourcefile file;
  if (!resource_open(path, file)) return;
  std::vector<uint8_t> bytes;
  bool ok = file.size >= 0 && uint64_t(file.size) <= mo_max_file_size;
  if (ok) {
    bytes.resize(static_cast<size_t>(file.size));
    ok = resource_read(file, bytes.data(), bytes.size());
  }
  resource_close(file);
  ttranslationtable table;
  if (ok && read_mo_catalogue(bytes.data(), bytes.size(), table)) set_translation_table(std::move(table));
}
