// The native format's reading loop (header, version rules, chunk dispatch, "fend") and the
// document chunks "imgd", "exif", "seld" and "html".
#include <algorithm>
#include <string>

#include "formats/native/gv_reader.h"
#include "os/checked.h"

// Rebuilds a document from a stream of tagged chunks. After the header check, read_chunks looks up
// each tag in a table and lets that chunk's reader take its own bytes, until "fend" lets finish
// settle the values that depend on what arrived. All readers share one tgvreader, whose flags
// enforce the order: "imgd" comes first and once, because it sets the pixel layout and marks the
// slot in use. Failures travel up as false; gv_corrupt stores its text only for the first one, and
// gv_read_stream then unmarks the slot.
bool gv_corrupt(tgvreader& rd) {
  if (!rd.failed) sdk_set_error(rd.api, gv_corrupt_text);
  rd.failed = true;
  return false;
}

// A source may give fewer bytes than asked, so this loops until the count is met. The end of the
// stream counts as corruption just like a read error, since callers ask only for bytes that must
// be there.
bool gv_take(tgvreader& rd, void* destination, int64_t count) {
  auto* out = static_cast<uint8_t*>(destination);
  while (count > 0) {
    const int64_t got = rd.source->read(rd.source->context, out, count);
    if (got <= 0) return gv_corrupt(rd);
    out += got;
    count -= got;
  }
  return true;
}

// The field reader is built on a pointer into the caller's buffer, so the buffer has to stay alive
// and unchanged while fields are taken.
bool gv_take_fixed(tgvreader& rd, std::string& buffer, int64_t count, tbytereader& fields) {
  buffer.assign(size_t(count), '\0');
  if (!gv_take(rd, buffer.data(), count)) return false;
  fields = tbytereader(buffer.data(), buffer.size());
  return true;
}

void gv_row_read(tgvreader& rd) { sdk_progress(rd.api, rd.rows_done++, rd.rows_total); }

// Layers are numbered from 1, so the count is also the last layer's number. On nil the failure is
// already recorded and the caller just returns.
tlayerrecord* gv_last_layer(tgvreader& rd) {
  tlayerrecord* l = sdk_layer(rd.api, rd.image, rd.r->layer_count);
  if (!l) gv_corrupt(rd);
  return l;
}

// Size 0 succeeds with a nil block; a negative size is corrupt. The block is handed over only when
// complete, so after a failure the caller has nothing to free.
bool gv_take_block(tgvreader& rd, int64_t size, void*& block) {
  block = nullptr;
  if (size <= 0) return size == 0 || gv_corrupt(rd);
  if (size > gv_max_block) return gv_corrupt(rd);
  uint8_t* bytes = nullptr;
  int64_t have = 0;
  while (have < size) {
    // Memory grows only as data arrives: a huge size in a short file costs at most one step more
    // than the stream delivered.
    const int64_t step = std::min(size - have, gv_growth_step);
    if (!sdk_resize(rd.api, bytes, have, have + step) || !bytes || !gv_take(rd, bytes + have, step)) {
      sdk_free(rd.api, bytes);
      return gv_corrupt(rd);
    }
    have += step;
  }
  block = bytes;
  return true;
}

namespace {

// The fixed part is 973 bytes, because read_chunks has already taken the 8-byte chunk head.
constexpr int64_t imgd_fixed = 981 - 8;

// A profile name of a 256-byte area: a new text of the host's heap when not empty.
bool take_profile_name(tgvreader& rd, tbytereader& fields, string255*& name) {
  string255 text;
  if (!gv_counted(rd, fields, 255, text)) return false;
  if (text.empty()) return true;
  name = static_cast<string255*>(sdk_alloc(rd.api, sizeof(string255)));
  if (!name) return gv_corrupt(rd);
  *name = text;
  return true;
}

}  // namespace

bool gv_read_imgd(tgvreader& rd) {
  std::string buffer;
  tbytereader f;
  // A second document chunk is refused: it would reset the counts over layers already read.
  if (rd.imgd || !gv_take_fixed(rd, buffer, imgd_fixed, f)) return gv_corrupt(rd);
  rd.imgd = true;
  timagerecord& r = *rd.r;
  // Initialisers in one declaration run left to right, so width is taken before height. As
  // arguments of one call these reads would have no fixed order.
  const int32_t width = f.sle32(), height = f.sle32();
  f.skip(256);  // the creator text is not read
  string63 name;
  if (!gv_counted(rd, f, 63, name)) return false;
  f.skip(64);
  const float hres = f.lefloat(), vres = f.lefloat();
  const uint32_t date = f.le32();
  f.skip(2);  // the layer count: layers are counted as they come
  rd.stored_current_layer = f.le16();
  f.skip(4 + 4);  // 0 and the map count
  const int32_t current_map = f.sle32();
  f.skip(4);
  const int32_t current_slice = f.sle32();
  f.skip(8);  // the two spare integers: the record has no such fields
  const uint8_t animation = f.u8(), model = f.u8(), has_selection = f.u8();
  const int32_t channels = f.le16(), bytes_per_channel = f.le16(), bytes_per_pixel = f.le16();
  const int32_t color_management = f.sle32();
  // The stored channel and pixel sizes must match the layout worked out from the colour model.
  // This check comes before the record is touched.
  if (!pixel_layout(model, bytes_per_channel, rd.layout) || rd.layout.channels != channels ||
      rd.layout.bytes_per_pixel != bytes_per_pixel || !image_size_ok(width, height, bytes_per_pixel))
    return gv_corrupt(rd);
  r.width = width;
  r.height = height;
  r.name = gv_unscramble_text(name.view());
  r.horizontal_resolution = hres;
  r.vertical_resolution = vres;
  r.creation_date = date;
  r.current_map = current_map;
  r.current_slice = current_slice;
  // The record's flags are -1 or 0, so any nonzero byte becomes -1.
  r.animation = animation ? -1 : 0;
  r.color_model = model;
  r.has_selection = has_selection ? -1 : 0;
  r.channels = channels;
  r.bytes_per_channel = bytes_per_channel;
  r.bytes_per_pixel = bytes_per_pixel;
  r.color_management = color_management;
  // Counts start at 0 and grow with the chunks; the stored current layer waits in rd until finish
  // can check it against the final count.
  r.layer_count = 0;
  r.current_layer = 0;
  r.map_count = 0;
  r.slice_count = 0;
  r.note_count = 0;
  // The host's layer and buffer routines serve only slots in use: the slot counts as in use while
  // it is filled, and a read that stops before "fend" leaves it unmarked again.
  r.in_use = -1;
  if (!take_profile_name(rd, f, r.profile_name) || !take_profile_name(rd, f, r.proofing_profile_name)) return false;
  const int32_t profile_size = f.sle32();
  const int32_t padding = f.le16();
  f.skip(2);  // the padding channels' byte width follows from the layout
  if (padding != rd.layout.spare_channels) return gv_corrupt(rd);
  r.spare_channels = padding;
  void* profile = nullptr;
  // The profile's bytes follow the fixed part directly, so they can be taken only after all of its
  // fields.
  if (!gv_take_block(rd, profile_size, profile)) return false;
  r.embedded_profile = profile;
  r.embedded_profile_size = profile ? profile_size : 0;
  return true;
}

bool gv_read_exif(tgvreader& rd) {
  std::string buffer;
  tbytereader f;
  if (!rd.imgd || rd.exif || !gv_take_fixed(rd, buffer, 4, f)) return gv_corrupt(rd);
  rd.exif = true;
  const int32_t n = f.sle32();
  if (n < 0 || n > 65535) return gv_corrupt(rd);
  auto* list = static_cast<texiflist*>(sdk_alloc(rd.api, sizeof(texiflist)));
  if (!list) return gv_corrupt(rd);
  *list = texiflist{};
  // The record gets the list before the entries are read, so a partly read list stays reachable
  // from the image.
  rd.r->exif = list;
  // A text is one length byte and then just that many bytes: length 5 takes 6 bytes in all. The
  // local array holds the longest length a byte can give.
  auto compact = [&](string31& out) {
    uint8_t length = 0;
    if (!gv_take(rd, &length, 1)) return false;
    if (length > out.capacity()) return gv_corrupt(rd);
    char text[255];
    if (!gv_take(rd, text, length)) return false;
    out = std::string_view(text, length);
    return true;
  };
  return gv_grow_read(rd, list->entries, list->entry_count, n, [&](texifentry& e) {
    e.kind = 3;
    return compact(e.name) && compact(e.value);
  });
}

bool gv_read_seld(tgvreader& rd) {
  std::string buffer;
  tbytereader f;
  if (!rd.imgd || rd.seld || !gv_take_fixed(rd, buffer, 16, f)) return gv_corrupt(rd);
  rd.seld = true;
  timagerecord& r = *rd.r;
  const int32_t w = f.sle32(), h = f.sle32(), x = f.sle32(), y = f.sle32();
  if (!image_size_ok(w, h, 1)) return gv_corrupt(rd);
  // The mask has one byte per pixel. The product is widened first: 50000 by 50000 is
  // 2,500,000,000, more than an int32_t holds.
  if (!rd.api->buffer_alloc(&r.selection_mask, int64_t(w) * h, w)) return gv_corrupt(rd);
  r.selection_width = w;
  r.selection_height = h;
  r.selection_x = x;
  r.selection_y = y;
  std::string row(size_t(w), '\0');
  for (int32_t y2 = 0; y2 < h; ++y2) {
    gv_row_read(rd);
    if (!gv_take(rd, row.data(), w)) return false;
    // Rows lie end to end without padding: with w 100, row 3 starts at byte 300.
    rd.api->buffer_write(row.data(), w, r.selection_mask, int64_t(y2) * w);
  }
  return true;
}

bool gv_read_html(tgvreader& rd) {
  std::string buffer;
  tbytereader f;
  if (!rd.imgd || rd.html || !gv_take_fixed(rd, buffer, 4, f)) return gv_corrupt(rd);
  rd.html = true;
  const int32_t n = f.sle32();
  if (n < 0 || n > 65535) return gv_corrupt(rd);
  timagerecord& r = *rd.r;
  // The slot may hold the empty text that every new image gets: it is replaced.
  if (!r.html_view) {
    r.html_view = static_cast<thtmltextrecord*>(sdk_alloc(rd.api, sizeof(thtmltextrecord)));
    if (!r.html_view) return gv_corrupt(rd);
    *r.html_view = thtmltextrecord{};
  }
  thtmltextrecord& html = *r.html_view;
  // The old lines are freed before the record is reset, which would otherwise lose the only
  // pointer to them here.
  sdk_free(rd.api, html.lines);
  html = thtmltextrecord{};
  return gv_grow_read(rd, html.lines, html.line_count, n, [&](thtmlline& line) {
    // A stored line is always 256 bytes: the length in byte 0, the text from byte 1, the kind in
    // bytes 252 to 255.
    uint8_t raw[256];
    if (!gv_take(rd, raw, sizeof raw)) return false;
    if (raw[0] > sizeof line.text) return gv_corrupt(rd);
    line.length = raw[0];
    std::memcpy(line.text, raw + 1, sizeof line.text);
    line.kind = int32_t(get_le32(raw + 252));
    return true;
  });
}

namespace {

struct tchunkreader {
  const char* id;
  // When a reader returns false, read_chunks calls gv_corrupt. A reader that stores its own text
  // must therefore also set rd.failed, or the general text is stored as well.
  bool (*read)(tgvreader&);
};
constexpr tchunkreader chunk_readers[] = {
    {"imgd", gv_read_imgd}, {"exif", gv_read_exif}, {"seld", gv_read_seld}, {"html", gv_read_html},
    {"layd", gv_read_layd}, {"mask", gv_read_mask}, {"effc", gv_read_effc}, {"text", gv_read_text},
    {"mapd", gv_read_mapd}, {"slcd", gv_read_slcd}, {"note", gv_read_note},
};

template <class T>
void clamp_current(T& current, T count, T lowest) {
  // The lower bound drops to count for an empty list, since std::clamp needs its bounds in order.
  // With lowest 1, a stored 9 of 3 layers becomes 3, a stored 0 becomes 1, and with no layers the
  // result is 0.
  current = std::clamp(current, std::min(lowest, count), count);
}

// "fend": the current layer made current and the flags that nothing backs put right.
void finish(tgvreader& rd) {
  timagerecord& r = *rd.r;
  r.current_layer = rd.stored_current_layer;
  clamp_current(r.current_layer, r.layer_count, 1);
  clamp_current(r.current_map, r.map_count, 0);
  clamp_current(r.current_slice, r.slice_count, 0);
  // "imgd" may announce a selection that no "seld" chunk delivered.
  if (!rd.seld) r.has_selection = 0;
  for (int32_t n = 0; n < r.layer_count; ++n)
    if (!r.layers[n].mask) r.layers[n].has_mask = 0;
  r.in_use = -1;
}

bool read_header(tgvreader& rd) {
  uint8_t header[gv_header_size];
  if (!gv_take(rd, header, sizeof header)) return false;
  if (get_le32(header) != gv_magic) {
    sdk_set_error(rd.api, gv_unknown_format_text);
    return false;
  }
  const uint16_t major = get_le16(header + 8), minor = get_le16(header + 10);
  // Version 1.0 loads silently, 1.1 loads with a warning and 2.0 is refused.
  if (major > 1) {
    sdk_set_error(rd.api, gv_newer_major_text);
    return false;
  }
  if (major == 1 && minor > 0) sdk_set_warning(rd.api, gv_newer_minor_text);
  rd.rows_total = int32_t(get_le32(header + 20));
  rd.rows_done = 0;
  return true;
}

}  // namespace

namespace {

// The chunks up to "fend"; false once a failure's text is stored.
bool read_chunks(tgvreader& rd) {
  if (!read_header(rd)) return false;
  for (;;) {
    uint8_t head[8];
    if (!gv_take(rd, head, sizeof head)) return false;
    const std::string_view raw(reinterpret_cast<const char*>(head), 4);
    // A tag shorter than four characters ends at its first zero byte. Without a zero, find gives
    // npos and min keeps all four.
    const std::string_view id = raw.substr(0, std::min(raw.find('\0'), raw.size()));
    if (id == "fend") {
      // An end without a document describes nothing.
      if (!rd.imgd) return gv_corrupt(rd);
      finish(rd);
      return true;
    }
    const tchunkreader* reader = nullptr;
    for (const tchunkreader& c : chunk_readers)
      if (id == c.id) reader = &c;
    if (!reader) {
      // An unknown tag ends the read, as the loop has no step that skips a chunk's body.
      sdk_set_error(rd.api, sdk_format1(gv_unknown_chunk_text, raw).view());
      return false;
    }
    // Everything but the document chunk needs the document's layout first.
    if ((reader->read != gv_read_imgd && !rd.imgd) || !reader->read(rd)) return gv_corrupt(rd);
  }
}

}  // namespace

void gv_read_stream(tpluginapi* api, tgvsource& source) {
  tgvreader rd;
  rd.api = api;
  rd.image = api ? api->image : 0;
  rd.r = sdk_image(api, rd.image);
  rd.source = &source;
  if (!rd.r) {
    sdk_set_error(api, gv_corrupt_text);
    return;
  }
  // This undoes the mark "imgd" set, wherever the read stopped; after a success the mark from
  // finish stands.
  if (!read_chunks(rd)) rd.r->in_use = 0;
}
