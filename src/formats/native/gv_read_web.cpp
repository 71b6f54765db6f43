// Reading the web objects and annotations of the native format: "mapd" (image maps), "slcd"
// (slices with their option items) and "note".
#include <string>

#include "formats/native/gv_reader.h"

namespace {

// Appends one zeroed record to an array the document owns and counts it.
template <class T>
T* append_record(tgvreader& rd, T*& array, int32_t& count) {
  // Null covers both a full array and a failed allocation; the callers turn it into the
  // corrupt-file failure.
  if (count >= gv_max_web_objects) return nullptr;
  const int64_t n = count;
  if (!sdk_resize(rd.api, array, n * int64_t(sizeof(T)), (n + 1) * int64_t(sizeof(T))) || !array) return nullptr;
  T* record = &array[n];
  // Callers fill only some fields and then let gv_grow_read extend arrays inside the record, which
  // needs them to start as null with count 0.
  std::memset(static_cast<void*>(record), 0, sizeof(T));
  count = int32_t(n + 1);
  return record;
}

// Each text takes a full 256 bytes in the stream, the length byte and 255 for characters, however
// short it is.
bool read_texts(tgvreader& rd, string255*& texts, int32_t& count, int32_t wanted) {
  return gv_grow_read(rd, texts, count, wanted, [&](string255& text) {
    std::string raw;
    tbytereader f;
    return gv_take_fixed(rd, raw, 256, f) && gv_counted(rd, f, 255, text);
  });
}

// The flag is sticky: once a read has failed, later calls take nothing from the stream and return
// 0. A caller can so read several values and test the flag once.
int32_t take_int32(tgvreader& rd, bool& ok) {
  uint8_t b[4] = {};
  ok = ok && gv_take(rd, b, 4);
  return int32_t(get_le32(b));
}

bool read_option(tgvreader& rd, toptionitem& item) {
  std::string raw;
  tbytereader f;
  if (!gv_take_fixed(rd, raw, 40, f) || !gv_counted(rd, f, 31, item.name)) return false;
  item.kind = f.sle32();
  const int32_t values = f.sle32();
  // A drop-down needs at least two values because its second one is overwritten below.
  if (item.kind < opt_text32 || item.kind > opt_color || values < 0 || values > gv_max_option_values ||
      (item.kind == opt_dropdown && values < 2))
    return gv_corrupt(rd);
  bool ok = true;
  // Each value is 4 bytes in the file but fills a pointer-sized slot in memory, sign-extended
  // where pointers have 8 bytes.
  if (!gv_grow_read(rd, item.values, item.value_count, values, [&](intptr_t& v) {
        v = take_int32(rd, ok);
        return ok;
      }))
    return false;
  // What only this run can mean is dropped: a drop-down's list and a long text's address.
  if (item.kind == opt_dropdown) item.values[1] = 0;
  // Without values the array may be null, hence the test of the count.
  if (item.kind == opt_text256 && values > 0) item.values[0] = 0;
  // A short text lies in the values' bytes themselves: the stored words go back byte for byte.
  if (item.kind == opt_text32 && values > 0) {
    // With 8-byte slots, 8 values fill 64 bytes, and their words are packed into the first 32.
    // Going upwards matters: word i is written at 4 * i after slot i was read at 8 * i, so no
    // unread slot is overwritten.
    auto* bytes = reinterpret_cast<uint8_t*>(item.values);
    for (int32_t i = 0; i < values; ++i) {
      uint8_t word[4];
      put_le32(word, uint32_t(int32_t(item.values[i])));
      std::memcpy(bytes + 4 * i, word, 4);
    }
    // Clears what the packing left behind, 32 bytes in that example and none where slots have 4
    // bytes.
    std::memset(bytes + 4 * values, 0, size_t(values) * (sizeof(intptr_t) - 4));
  }
  return true;
}

}  // namespace

bool gv_read_mapd(tgvreader& rd) {
  std::string buffer;
  tbytereader f;
  if (!gv_take_fixed(rd, buffer, 12, f)) return false;
  const int32_t shape = f.sle32(), points = f.sle32(), texts = f.sle32();
  // Checked before a record is appended, so bad counts leave the document's list as it was.
  if (points < 0 || points > gv_max_points || texts < 0 || texts > gv_max_texts) return gv_corrupt(rd);
  timagemaprecord* map = append_record(rd, rd.r->maps, rd.r->map_count);
  if (!map) return gv_corrupt(rd);
  map->shape = shape;
  bool ok = true;
  // Points precede texts in the stream, and the texts are not touched if a point fails.
  return gv_grow_read(rd, map->points, map->point_count, points, [&](tmappoint& p) {
           p.x = take_int32(rd, ok);
           p.y = take_int32(rd, ok);
           return ok;
         }) &&
         read_texts(rd, map->texts, map->text_count, texts);
}

bool gv_read_slcd(tgvreader& rd) {
  std::string buffer;
  tbytereader f;
  if (!gv_take_fixed(rd, buffer, 1084 - 8, f)) return false;
  // Filled locally and copied into the document only once the counts have passed. Its option and
  // text arrays are still empty at the copy, as gv_grow_read needs.
  tslicerecord s{};
  s.x1 = f.sle32(), s.y1 = f.sle32(), s.x2 = f.sle32(), s.y2 = f.sle32();
  const int32_t texts = f.sle32();
  s.extra_count = f.sle32();
  s.color_count = f.sle32();
  s.transparent_index = f.sle32();
  // Entries are stored in 4 bytes, but only three are kept; the fourth is set to 0 whatever the
  // file holds.
  for (auto& entry : s.palette) {
    f.bytes(entry, 3);
    f.skip(1);
    entry[3] = 0;
  }
  s.palette_count = f.le16();
  s.palette_choice = f.le16();
  s.dither_method = f.le16();
  s.transparency_method = f.le16();
  s.matte_color = f.sle32();
  s.dither_amount = f.le16();
  s.output_format = f.le16();
  const int32_t options = f.sle32();
  if (texts < 0 || texts > gv_max_texts || options < 0 || options > gv_max_options) return gv_corrupt(rd);
  // The extra list is not stored: a count without its entries would make readers of it look past
  // the nil array.
  s.extra_count = 0;
  tslicerecord* slice = append_record(rd, rd.r->slices, rd.r->slice_count);
  if (!slice) return gv_corrupt(rd);
  *slice = s;
  return gv_grow_read(rd, slice->options, slice->option_count, options,
                      [&](toptionitem& item) { return read_option(rd, item); }) &&
         read_texts(rd, slice->texts, slice->text_count, texts);
}

bool gv_read_note(tgvreader& rd) {
  std::string buffer;
  tbytereader f;
  if (!gv_take_fixed(rd, buffer, 316 - 8, f)) return false;
  const int32_t text_size = f.sle32(), flag = f.sle32();
  const int32_t x1 = f.sle32(), y1 = f.sle32(), x2 = f.sle32(), y2 = f.sle32();
  uint8_t color[4];
  f.bytes(color, 4);
  string255 title;
  string15 short_text;
  if (!gv_counted(rd, f, 255, title) || !gv_counted(rd, f, 15, short_text)) return false;
  const int32_t extra_size = f.sle32(), extra_value = f.sle32();
  // Sizes are signed in the file; negative ones are refused before the note is added.
  if (text_size < 0 || extra_size < 0) return gv_corrupt(rd);
  tnoterecord* note = append_record(rd, rd.r->notes, rd.r->note_count);
  if (!note) return gv_corrupt(rd);
  note->expanded = flag;
  note->x1 = x1, note->y1 = y1, note->x2 = x2, note->y2 = y2;
  std::memcpy(note->color, color, 4);
  note->author = gv_unscramble_text(title.view());
  note->short_text = gv_unscramble_text(short_text.view());
  note->extra_value = extra_value;
  void* text = nullptr;
  if (!gv_take_block(rd, text_size, text)) return false;
  // Handed to the note before the second block is read, so a failure there does not lose the text.
  note->text = static_cast<char*>(text);
  note->text_length = text_size;
  void* extra = nullptr;
  if (!gv_take_block(rd, extra_size, extra)) return false;
  note->extra = extra;
  note->extra_size = extra_size;
  return true;
}
