// Writing the web objects and annotations of the native format after the last layer: "mapd" per
// image map, "slcd" per slice with its option items, "note" per note.
#include <string>

#include "formats/native/gv_writer.h"

namespace {

// Writes the image maps, then the slices, then the notes, each list in its stored order, and stops
// at the first failed write. Every object becomes a fixed part with its counts, followed by the
// variable data those counts describe. The counts pass through one rule that turns a missing array
// into 0, so a count and its data agree. Texts of maps and slices share one helper that writes
// each in a fixed area.
void texts(tbytewriter& f, const string255* list, int32_t count) {
  for (int32_t i = 0; list && i < count; ++i) f.counted_fixed(list[i].view(), 255);
}

// A null array or a negative count gives 0; the loops and the stored counts both rely on this.
int32_t counted(const void* array, int32_t count) { return array ? std::max(count, 0) : 0; }

bool write_map(tgvwriter& wr, const timagemaprecord& m) {
  const int32_t points = counted(m.points, m.point_count), n = counted(m.texts, m.text_count);
  tbytewriter f;
  // 8 bytes of id and length plus three 4-byte fields make 20; points and texts are not counted in
  // it.
  gv_head(f, "mapd", 20);
  for (int32_t v : {m.shape, points, n}) f.le32(uint32_t(v));
  for (int32_t i = 0; i < points; ++i) {
    f.le32(uint32_t(m.points[i].x));
    f.le32(uint32_t(m.points[i].y));
  }
  texts(f, m.texts, n);
  return gv_put(wr, f, gv_part("mapd"));
}

// The name, kind and value count go out before the values, in a write of their own, so an error
// names the part that failed.
bool write_option(tgvwriter& wr, const toptionitem& item) {
  const int32_t values = counted(item.values, item.value_count);
  tbytewriter head, body;
  head.counted_fixed(item.name.view(), 31);
  head.le32(uint32_t(item.kind));
  head.le32(uint32_t(values));
  if (item.kind == opt_text32)
    body.bytes(item.values, size_t(values) * 4);  // a short text lies in the values' bytes
  else
    for (int32_t i = 0; i < values; ++i) body.le32(uint32_t(int32_t(item.values[i])));
  return gv_put(wr, head, gv_part("slcd", "/optparam")) && gv_put(wr, body, gv_part("slcd", "/optvalue"));
}

bool write_slice(tgvwriter& wr, const tslicerecord& s) {
  const int32_t options = counted(s.options, s.option_count), n = counted(s.texts, s.text_count);
  tbytewriter f;
  // 1084 is 8 for the head, 32 for the eight values, 1024 for 256 palette entries of 4 bytes and
  // 20 for the fields after them.
  gv_head(f, "slcd", 1084);
  for (int32_t v : {s.x1, s.y1, s.x2, s.y2, n, s.extra_count, s.color_count, s.transparent_index}) f.le32(uint32_t(v));
  for (const auto& entry : s.palette) {
    // Three colour bytes and a zero fill each entry to four bytes.
    f.bytes(entry, 3);
    f.u8(0);
  }
  // Only the low 16 bits are kept, so -1 is stored as 65535.
  for (int32_t v : {s.palette_count, s.palette_choice, s.dither_method, s.transparency_method})
    f.le16(uint16_t(v & 0xFFFF));
  f.le32(uint32_t(s.matte_color));
  f.le16(uint16_t(s.dither_amount & 0xFFFF));
  f.le16(uint16_t(s.output_format & 0xFFFF));
  f.le32(uint32_t(options));
  if (!gv_put(wr, f, gv_part("slcd"))) return false;
  // The options come before the texts, although the text count stands earlier in the fixed part.
  for (int32_t i = 0; i < options; ++i)
    if (!write_option(wr, s.options[i])) return false;
  tbytewriter t;
  texts(t, s.texts, n);
  return gv_put(wr, t, gv_part("slcd"));
}

bool write_note(tgvwriter& wr, const tnoterecord& note) {
  // The length is taken as 0 when the pointer is null, so the fixed part never announces data that
  // is not there.
  const int32_t d = note.text ? std::max(note.text_length, 0) : 0;
  const int32_t e = note.extra ? std::max(note.extra_size, 0) : 0;
  tbytewriter f;
  // 8 for the head, 28 for the numbers and colour, 256 and 16 for the scrambled texts and 8 for
  // the last two fields make 316.
  gv_head(f, "note", 316);
  for (int32_t v : {d, note.expanded, note.x1, note.y1, note.x2, note.y2}) f.le32(uint32_t(v));
  f.bytes(note.color, 4);
  gv_scrambled(f, note.author.view(), 255);
  gv_scrambled(f, note.short_text.view(), 15);
  f.le32(uint32_t(e));
  f.le32(uint32_t(note.extra_value));
  return gv_put(wr, f, gv_part("note")) && gv_put(wr, note.text, d, gv_part("note", "/data")) &&
         gv_put(wr, note.extra, e, gv_part("note", "/extradata"));
}

}  // namespace

// A null list is skipped whatever its count says, and an image with none of the three lists
// succeeds without writing.
bool gv_write_web(tgvwriter& wr) {
  const timagerecord& r = *wr.r;
  for (int32_t i = 0; r.maps && i < r.map_count; ++i)
    if (!write_map(wr, r.maps[i])) return false;
  for (int32_t i = 0; r.slices && i < r.slice_count; ++i)
    if (!write_slice(wr, r.slices[i])) return false;
  for (int32_t i = 0; r.notes && i < r.note_count; ++i)
    if (!write_note(wr, r.notes[i])) return false;
  return true;
}
