// Writing the native format: the header, the document chunks "imgd", "exif", "seld" and "html",
// the layers, the web objects and notes, and "fend".
#include <string>
#include <vector>

#include "formats/native/gv_writer.h"

// Writes an image to a sink in a fixed order: header, document chunks, layers, web objects, end
// mark. gv_write_stream counts the pixel rows first, because the header stores the total and
// progress is measured against it, then runs the writers until one fails. Fixed fields are
// gathered in a byte writer behind a head of id and length and passed to gv_put, which sets the
// error text and blocks all later output after a failed write. The labels built here end up in
// that text to name the chunk concerned.
std::string gv_part(std::string_view id, std::string_view sub) {
  return std::string(" (").append(id).append(sub).append(")");
}

// An empty part succeeds without calling the sink, so callers can pass a null pointer with count
// 0. After one failure nothing more is written, and the first error message stands.
bool gv_put(tgvwriter& wr, const void* bytes, int64_t count, std::string_view part) {
  if (wr.failed) return false;
  if (count <= 0 || wr.sink->write(wr.sink->context, bytes, count)) return true;
  sdk_set_error(wr.api, std::string(gv_write_error_text).append(part));
  wr.failed = true;
  return false;
}

// The length includes these 8 bytes but not variable data: "seld" says 24 for its head and four
// integers, and its rows follow uncounted.
void gv_head(tbytewriter& fields, std::string_view id, uint32_t length) {
  fields.bytes(id.data(), 4);
  fields.le32(length);
}

// Cut to the capacity before scrambling, so the counted field never receives more than it can
// hold.
void gv_scrambled(tbytewriter& fields, std::string_view text, size_t capacity) {
  fields.counted_fixed(gv_scramble_text(text.substr(0, std::min(text.size(), capacity))), capacity);
}

void gv_row_written(tgvwriter& wr) { sdk_progress(wr.api, wr.rows_done++, wr.rows_total); }

namespace {

// The row total, the flag in "imgd" and the "seld" chunk all rest on this one test; if they
// differed, the stream would announce a selection it lacks.
bool writes_selection(const timagerecord& r) {
  return r.has_selection && r.selection_mask && r.selection_width >= 1 && r.selection_height >= 1;
}

// The pixel rows the stream carries: the selection's, every layer's and every mask's.
int32_t row_total(const timagerecord& r) {
  // Summed in 64 bits and clamped at the end. A selection of 50 rows and two layers of 100, one
  // with a mask, give 350; a height of -1 adds nothing.
  int64_t rows = writes_selection(r) ? r.selection_height : 0;
  for (int32_t n = 0; n < r.layer_count; ++n) {
    const tlayerrecord& l = r.layers[n];
    const int64_t h = std::max(l.height, 0);
    rows += h;
    if (l.has_mask && l.mask) rows += h;
  }
  return int32_t(std::min<int64_t>(rows, INT32_MAX));
}

bool write_header(tgvwriter& wr) {
  tbytewriter f;
  f.le32(gv_magic);
  f.le32(gv_header_size);
  f.le16(1);
  f.le16(0);
  f.le32(uint32_t(wr.r->width));
  f.le32(uint32_t(wr.r->height));
  f.le32(uint32_t(wr.rows_total));
  f.le32(0);
  return gv_put(wr, f, " (" + std::to_string(gv_magic) + ")");
}

void profile_name(tbytewriter& f, const string255* name) { f.counted_fixed(name ? name->view() : "", 255); }

// The 981 bytes are the head and all the fields below, so adding or resizing a field means
// changing that number. The embedded profile follows outside it.
bool write_imgd(tgvwriter& wr) {
  const timagerecord& r = *wr.r;
  tpixellayout layout{};
  pixel_layout(r.color_model, r.bytes_per_channel, layout);
  tbytewriter f;
  gv_head(f, "imgd", 981);
  f.le32(uint32_t(r.width));
  f.le32(uint32_t(r.height));
  f.counted_fixed("Gavro v1.0/Win32", 255);
  gv_scrambled(f, r.name.view(), 63);
  f.zeros(64);
  f.lefloat(r.horizontal_resolution);
  f.lefloat(r.vertical_resolution);
  f.le32(r.creation_date);
  f.le16(uint16_t(r.layer_count));
  f.le16(uint16_t(r.current_layer));
  f.le32(0);
  f.le32(uint32_t(r.map_count));
  f.le32(uint32_t(r.current_map));
  f.le32(uint32_t(r.slice_count));
  f.le32(uint32_t(r.current_slice));
  f.le32(0);  // the two spare integers: the record has no such fields
  f.le32(0);
  f.u8(r.animation ? 1 : 0);
  f.u8(uint8_t(r.color_model));
  f.u8(writes_selection(r) ? 1 : 0);
  f.le16(uint16_t(r.channels));
  f.le16(uint16_t(r.bytes_per_channel));
  f.le16(uint16_t(r.bytes_per_pixel));
  f.le32(uint32_t(r.color_management));
  profile_name(f, r.profile_name);
  profile_name(f, r.proofing_profile_name);
  // A missing profile or a negative size is stored as 0, which keeps the field in step with the
  // bytes written after it.
  const int32_t profile_size = r.embedded_profile ? std::max(r.embedded_profile_size, 0) : 0;
  f.le32(uint32_t(profile_size));
  f.le16(uint16_t(r.spare_channels));
  f.le16(uint16_t(layout.bytes_per_channel));  // the byte width of a padding channel
  f.le32(uint32_t(r.note_count));
  return gv_put(wr, f, gv_part("imgd")) && gv_put(wr, r.embedded_profile, profile_size, " (profile)");
}

bool write_exif(tgvwriter& wr) {
  const texiflist* list = wr.r->exif;
  if (!list) return true;
  // A list without entries still gives a chunk, with count 0; only a missing list gives none.
  const int32_t n = list->entries ? std::max(list->entry_count, 0) : 0;
  tbytewriter f;
  gv_head(f, "exif", 12);
  f.le32(uint32_t(n));
  if (!gv_put(wr, f, gv_part("exif"))) return false;
  // Unlike the padded fields elsewhere, a string here is its length byte and just that many
  // characters, so entries vary in size.
  auto compact = [&](std::string_view text, std::string_view sub) {
    tbytewriter s;
    s.u8(uint8_t(text.size()));
    s.bytes(text.data(), text.size());
    return gv_put(wr, s, gv_part("exif", sub));
  };
  for (int32_t i = 0; i < n; ++i)
    if (!compact(list->entries[i].name.view(), "/tagname") || !compact(list->entries[i].value.view(), "/tagvalue"))
      return false;
  return true;
}

bool write_seld(tgvwriter& wr) {
  const timagerecord& r = *wr.r;
  if (!writes_selection(r)) return true;
  const int32_t w = r.selection_width, h = r.selection_height;
  tbytewriter f;
  gv_head(f, "seld", 24);
  for (int32_t v : {w, h, r.selection_x, r.selection_y}) f.le32(uint32_t(v));
  if (!gv_put(wr, f, gv_part("seld"))) return false;
  std::vector<uint8_t> row(static_cast<size_t>(w));
  for (int32_t y = 0; y < h; ++y) {
    gv_row_written(wr);
    // The mask has one byte per pixel with no padding between rows, so row y starts at y * w.
    wr.api->buffer_read(r.selection_mask, int64_t(y) * w, row.data(), w);
    if (!gv_put(wr, row.data(), w, gv_part("seld"))) return false;
  }
  return true;
}

bool write_html(tgvwriter& wr) {
  const thtmltextrecord* html = wr.r->html_view;
  if (!html || !html->lines || html->line_count <= 0) return true;
  tbytewriter f;
  gv_head(f, "html", 12);
  f.le32(uint32_t(html->line_count));
  for (int32_t i = 0; i < html->line_count; ++i) {
    const thtmlline& line = html->lines[i];
    // Limited to the array, so the copy stays inside it and the padding length cannot go below
    // zero. Each line thus has the same stored size.
    const size_t length = std::min<size_t>(line.length, sizeof line.text);
    f.u8(uint8_t(length));
    f.bytes(line.text, length);
    f.zeros(sizeof line.text - length);
    f.le32(uint32_t(line.kind));
  }
  return gv_put(wr, f, gv_part("html"));
}

}  // namespace

bool gv_write_stream(tpluginapi* api, tgvsink& sink) {
  tgvwriter wr;
  wr.api = api;
  wr.image = api ? api->image : 0;
  wr.r = sdk_image(api, wr.image);
  wr.sink = &sink;
  if (!wr.r || !wr.r->in_use) {
    sdk_set_error(api, std::string(gv_write_error_text) + " (" + std::to_string(gv_magic) + ")");
    return false;
  }
  // Must come before write_header, which stores this total.
  wr.rows_total = row_total(*wr.r);
  if (!write_header(wr) || !write_imgd(wr) || !write_exif(wr) || !write_seld(wr) || !write_html(wr)) return false;
  // gv_write_layer takes layer numbers from 1, while row_total indexes the array from 0.
  for (int32_t n = 1; n <= wr.r->layer_count; ++n)
    if (!gv_write_layer(wr, n)) return false;
  if (!gv_write_web(wr)) return false;
  tbytewriter f;
  // The end mark is a bare head, hence the length 8.
  gv_head(f, "fend", 8);
  return gv_put(wr, f, gv_part("fend"));
}
