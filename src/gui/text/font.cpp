// The interface font's tables and its loader.
#include "gui/text/font.h"

#include <bit>
#include <cstring>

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
static_assert(std::endian::native == std::endian::little, "glyph records are used as the file holds them");

// The file the faces in force point into, kept until a later load succeeds.
tresourcemap font_file_map;
// Faces whose glyph records lay unaligned in the file and were copied out of it.
bool font_records_copied[font_face_count] = {};

void font_free_copies(tfontface (&faces)[font_face_count], bool (&copied)[font_face_count]) {
  for (int32_t f = 0; f < font_face_count; ++f)
    if (copied[f]) {
      tfontglyph* glyphs = const_cast<tfontglyph*>(faces[f].glyphs);
      mem_free(glyphs);
      copied[f] = false;
    }
}

// One face read in place from the mapped file at position: the coverage block always, the glyph
// records when they lie on their alignment (the program's own file pads its blocks to keep them
// so), otherwise a copy. Only the pages of the glyphs that get drawn are ever read from the file.
// The caller has checked both spans against the file's length.
tfontface font_face_in_place(const tresourcemap& map, uint64_t position, int32_t count, int32_t size, bool& copied) {
  tfontface face{};
  const uint8_t* records = map.data + position;
  if (count > 0) {
    face.glyph_count = count;
    if (reinterpret_cast<uintptr_t>(records) % alignof(tfontglyph) == 0) {
      face.glyphs = reinterpret_cast<const tfontglyph*>(records);
    } else {
      tfontglyph* glyphs = nullptr;
      mem_alloc(glyphs, int64_t(count) * int64_t(sizeof(tfontglyph)));
      std::memcpy(glyphs, records, size_t(count) * glyph_record_bytes);
      face.glyphs = glyphs;
      copied = true;
    }
  }
  if (size > 0) {
    face.coverage = records + uint64_t(count) * glyph_record_bytes;
    face.coverage_size = size;
  }
  return face;
}

}  // namespace

bool load_interface_font(std::string_view file_name) {
  current_face = 0;
  tresourcemap map;
  if (!resource_map(file_name, map)) return false;
  tfontface loaded[font_face_count] = {};
  bool copied[font_face_count] = {};
  bool ok = uint64_t(map.size) >= face_table_bytes;
  uint64_t position = face_table_bytes;
  for (int32_t f = 0; f < font_face_count && ok; ++f) {
    const int32_t count = int32_t(get_le32(map.data + 16 * f + 4));
    const int32_t size = int32_t(get_le32(map.data + 16 * f + 12));
    // Both spans must lie inside the file before a byte of them is used.
    ok = count >= 0 && size >= 0 && span_fits(position, uint64_t(count), glyph_record_bytes, uint64_t(map.size)) &&
         span_fits(position + uint64_t(count) * glyph_record_bytes, uint64_t(size), 1, uint64_t(map.size));
    if (ok) loaded[f] = font_face_in_place(map, position, count, size, copied[f]);
    position += uint64_t(count) * glyph_record_bytes + uint64_t(size);
  }
  if (!ok) {
    font_free_copies(loaded, copied);
    resource_unmap(map);
    return false;
  }
  font_free_copies(font_faces, font_records_copied);
  for (int32_t f = 0; f < font_face_count; ++f) {
    font_faces[f] = loaded[f];
    font_records_copied[f] = copied[f];
  }
  resource_unmap(font_file_map);
  font_file_map = map;
  return true;
}
