// The interface font's tables and its loader.
#include "gui/text/font.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gui/surface/bitmap_file.h"
#include "os/bytes.h"
#include "os/checked.h"
#include "os/memory.h"

tfontface font_faces[font_face_count] = {};
int32_t current_face = 0;
bool underline_marks = true;

namespace {

constexpr size_t face_table_bytes = 16 * font_face_count;
constexpr size_t glyph_record_bytes = 32;

void free_face(tfontface& face) {
  mem_free(face.glyphs);
  mem_free(face.coverage);
  face = tfontface{};
}

// Glyph records read at a time: the records pass through one small buffer, since a buffer for all
// of them (2.5 MB for the nine faces) cost the start-up more in fresh memory than the reading did.
constexpr int32_t records_per_read = 2048;

// Reads one face's glyph records and coverage block at the file's current position into a face
// of its own; the caller has checked both spans against the file's length.
bool read_face(tresourcefile& file, int32_t count, int32_t size, tfontface& face) {
  face = tfontface{};
  if (count > 0) {
    mem_alloc(face.glyphs, int64_t(count) * int64_t(sizeof(tfontglyph)));
    face.glyph_count = count;
    std::vector<uint8_t> records(size_t(std::min(count, records_per_read)) * glyph_record_bytes);
    for (int32_t first = 0; first < count; first += records_per_read) {
      const int32_t n = std::min(records_per_read, count - first);
      if (!resource_read(file, records.data(), size_t(n) * glyph_record_bytes)) return false;
      tbytereader in(records.data(), size_t(n) * glyph_record_bytes);
      for (int32_t i = first; i < first + n; ++i) {
        tfontglyph& g = face.glyphs[i];
        g.width = in.sle32();
        g.height = in.sle32();
        g.offset = in.sle32();
        g.y_offset = in.sle32();
        g.advance = in.lefloat();
        g.x_offset = in.lefloat();
        in.bytes(g.unused, sizeof g.unused);
      }
    }
  }
  if (size > 0) {
    mem_alloc(face.coverage, size);
    face.coverage_size = size;
    if (!resource_read(file, face.coverage, size_t(size))) return false;
  }
  return true;
}

}  // namespace

bool load_interface_font(std::string_view file_name) {
  current_face = 0;
  tresourcefile file;
  if (!resource_open(file_name, file)) return false;
  uint8_t table[face_table_bytes];
  if (!resource_read(file, table, sizeof table)) {
    resource_close(file);
    return false;
  }
  tfontface loaded[font_face_count] = {};
  bool ok = true;
  uint64_t position = face_table_bytes;
  for (int32_t f = 0; f < font_face_count && ok; ++f) {
    const int32_t count = int32_t(get_le32(table + 16 * f + 4));
    const int32_t size = int32_t(get_le32(table + 16 * f + 12));
    // Both spans must lie inside the file before a byte is allocated for them.
    ok = count >= 0 && size >= 0 && span_fits(position, uint64_t(count), glyph_record_bytes, uint64_t(file.size)) &&
         span_fits(position + uint64_t(count) * glyph_record_bytes, uint64_t(size), 1, uint64_t(file.size));
    if (ok) ok = read_face(file, count, size, loaded[f]);
    position += uint64_t(count) * glyph_record_bytes + uint64_t(size);
  }
  resource_close(file);
  if (!ok) {
    for (tfontface& face : loaded) free_face(face);
    return false;
  }
  for (int32_t f = 0; f < font_face_count; ++f) {
    free_face(font_faces[f]);
    font_faces[f] = loaded[f];
  }
  return true;
}
