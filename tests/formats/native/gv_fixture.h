// What the tests of the native format stand on: the image store, a host record like the one the
// host fills for a run, documents of every pixel layout holding every kind of chunk, the stream
// written to and read from memory, and the comparison of two documents field by field.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/native/gv_format.h"
#include "image/image_fixture.h"
#include "image/records/record_lists.h"
#include "os/bytes.h"
#include "os/memory.h"
#include "plugins/files/image_slot.h"
#include "plugins/host/plugin_api.h"
#include "plugins/sdk/plugin_sdk.h"

// ---- Streams in memory ----

struct tmemorysource {
  // Borrowed, not copied: the vector must outlive the source and keep its contents while it is
  // being read.
  const std::vector<uint8_t>* bytes;
  // Stays at or below the vector's size because memory_read clamps each step, so the subtraction
  // there cannot wrap.
  size_t position = 0;
};

// Gives what is left when less than count remains, and 0 at the end. With 10 bytes and position 8,
// a request for 5 copies 2 and returns 2, which is how a reader meets a truncated stream.
inline int64_t memory_read(void* context, void* destination, int64_t count) {
  auto& m = *static_cast<tmemorysource*>(context);
  const size_t n = std::min<size_t>(size_t(count), m.bytes->size() - m.position);
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (n) std::memcpy(destination, m.bytes->data() + m.position, n);
  m.position += n;
  return int64_t(n);
}

// The context is the output vector itself. Appending does not report failure, so tests of failing
// writes need another sink.
inline bool memory_write(void* context, const void* source, int64_t count) {
  auto& out = *static_cast<std::vector<uint8_t>*>(context);
  const auto* b = static_cast<const uint8_t*>(source);
  out.insert(out.end(), b, b + count);
  return true;
}

// ---- Documents ----

// A heap block of mem_alloc holding a copy of the values.
template <class T>
T* heap_copy(const std::vector<T>& values) {
  // An empty list becomes a null pointer, to go with a count of 0 in the record.
  if (values.empty()) return nullptr;
  T* block = nullptr;
  mem_alloc(block, int64_t(values.size() * sizeof(T)));
  // A bytewise copy: pointers inside the values, such as an effect's settings, are carried over
  // and not duplicated. The copy in the record then stands for the original, and the nested block
  // must not be freed through both.
  std::memcpy(static_cast<void*>(block), values.data(), values.size() * sizeof(T));
  return block;
}

// The buffer's bytes, row by row (a read or write of the tiled memory stays inside one row).
inline int64_t row_width_of(tvbufferhandle h) { return h && vbuffer_table[h] ? vbuffer_table[h]->row_width : 1; }

// The pattern is laid out in rows of 97 bytes whatever the buffer's real row width: byte 100 is
// test_byte(seed, 1, 3). Each buffer of a document gets its own seed, so that mixed-up buffers
// show in the comparison.
inline void fill_buffer(tvbufferhandle h, int64_t bytes, uint32_t seed) {
  std::vector<uint8_t> data(static_cast<size_t>(bytes));
  for (int64_t i = 0; i < bytes; ++i) data[size_t(i)] = test_byte(seed, i / 97, i % 97);
  const int64_t row = row_width_of(h);
  // The last step is clipped to what is left. A selection mask of 12 bytes with rows of 4 takes
  // three writes, at 0, 4 and 8.
  for (int64_t at = 0; at < bytes; at += row) vbuffer_write(data.data() + at, std::min(row, bytes - at), h, at);
}

// Writes the caller's own bytes in the same row steps. The vector's length decides how much is
// written, so the buffer must hold at least that many bytes.
inline void fill_rows(tvbufferhandle h, const std::vector<uint8_t>& bytes) {
  const int64_t row = row_width_of(h), n = int64_t(bytes.size());
  for (int64_t at = 0; at < n; at += row) vbuffer_write(bytes.data() + at, std::min(row, n - at), h, at);
}

// The count and the block come from the same vector, so they agree; no settings gives a count of 0
// and a null pointer. Enabled is -1 for on and 0 for off.
inline teffectrecord effect(int32_t kind, int32_t enabled, std::vector<int32_t> settings) {
  teffectrecord fx{};
  fx.kind = kind;
  fx.enabled = enabled;
  fx.setting_count = int32_t(settings.size());
  fx.settings = heap_copy(settings);
  return fx;
}

// Fields not set here stay zero from the initializer. The values are pointer-sized, which matters
// for opt_text32, whose text is laid over them as bytes.
inline toptionitem option(const char* name, int32_t kind, std::vector<intptr_t> values) {
  toptionitem item{};
  item.name = name;
  item.kind = kind;
  item.value_count = int32_t(values.size());
  item.values = heap_copy(values);
  return item;
}

// Numbered from 1: texts(2, "map text ") gives "map text 1" and "map text 2".
inline std::vector<string255> texts(int32_t n, const char* stem) {
  std::vector<string255> out(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) out[size_t(i)] = std::string(stem) + std::to_string(i + 1);
  return out;
}

// A text record of 2 fonts, 10 characters and thumbnails of the given size.
inline ttextlayerrecord* text_record(int32_t thumb_size) {
  // heap_copy of a single zeroed record is the way this fixture makes one heap record.
  auto* t = heap_copy(std::vector<ttextlayerrecord>{ttextlayerrecord{}});
  t->version = 256;
  std::vector<ttextfont> fonts(2);
  // At least one byte long, so the vector is not empty when no thumbnails are wanted; the test on
  // thumb_size below then leaves the pointers null.
  std::vector<uint8_t> thumb(size_t(std::max(thumb_size, 1)));
  for (int32_t i = 0; i < 2; ++i) {
    fonts[size_t(i)].family = i ? "DejaVu Serif" : "DejaVu Sans";
    fonts[size_t(i)].style = "Bold";
    fonts[size_t(i)].style_index = i + 1;
    fonts[size_t(i)].size = 12 * 64;
    // A nonzero byte in the reserved area, 7 for the first font and 8 for the second, so that the
    // comparison notices when the area is dropped.
    fonts[size_t(i)].reserved[5] = uint8_t(7 + i);
    for (size_t k = 0; k < thumb.size(); ++k) thumb[k] = uint8_t(k * 3 + size_t(i));
    // The record takes the pointer that gv_keep_thumbnail returns, not the vector's data: the
    // vector is refilled for the second font and gone when the function returns.
    if (thumb_size > 0) fonts[size_t(i)].thumbnail = const_cast<uint8_t*>(gv_keep_thumbnail(thumb.data(), thumb_size));
  }
  std::vector<ttextchar> chars(10);
  for (int32_t i = 0; i < 10; ++i) {
    // The values differ from character to character and include negative and fractional ones. Font
    // numbers count from 1 and alternate: character 0 uses font 1, character 1 font 2. Character 3
    // spans x from 24 to 31.
    ttextchar& c = chars[size_t(i)];
    c.code = uint16_t('A' + i);
    c.red = uint8_t(i), c.green = 20, c.blue = 200;
    c.kerning = int16_t(-i), c.font = uint16_t(1 + i % 2);
    c.bearing_x = 1.5f * float(i), c.advance_x = 7.25f, c.rotation = -3.0f;
    c.x1 = int16_t(i * 8), c.y1 = 2, c.x2 = int16_t(i * 8 + 7), c.y2 = 14;
  }
  t->font_count = 2;
  t->char_count = 10;
  // Copied only after both loops, since the heap block does not follow later changes to the
  // vector.
  t->fonts = heap_copy(fonts);
  t->chars = heap_copy(chars);
  t->fonts_size = 512;
  t->chars_size = 520;
  t->box_x1 = 1, t->box_y1 = 2, t->box_x2 = 90, t->box_y2 = 30;
  t->frame_flag = -1;
  t->thumb_size = thumb_size;
  return t;
}

// A document of the layout with every chunk: an EXIF list, a selection, HTML text, a profile, a
// raster layer, a layer with a disabled mask and three effects (one off, one without settings) and
// a 100-character name, a text layer, an adjustment layer, two maps, a slice and two notes.
inline int32_t full_document(int32_t model, int32_t depth, int32_t width = 7, int32_t height = 5) {
  const int32_t image = create_image_depth(width, height, "holiday", 300.0f, 2, model, depth);
  timagerecord& r = image_table[image];
  r.creation_date = 0x5A6B7C8D;
  // Unlike the horizontal 300, so a stream that swapped the two or stored one of them twice would
  // be caught.
  r.vertical_resolution = 150.5f;
  r.animation = -1;
  r.current_map = 2;
  r.current_slice = 1;
  // Fills whole pixels, padding channels included. Those bytes are not stored, which is why
  // stored_pixels leaves them out of the comparison.
  fill_buffer(r.layers[0].pixels, int64_t(width) * height * r.bytes_per_pixel, 1);

  r.exif = heap_copy(std::vector<texiflist>{texiflist{}});
  std::vector<texifentry> entries(2);
  entries[0].kind = 3, entries[0].name = "Make", entries[0].value = "Canon";
  entries[1].kind = 3, entries[1].name = "Orientation", entries[1].value = "1";
  r.exif->entry_count = 2;
  r.exif->entries = heap_copy(entries);

  r.has_selection = -1;
  r.selection_width = 4, r.selection_height = 3, r.selection_x = 2, r.selection_y = 1;
  // One byte per pixel of the 4 x 3 selection, with rows as wide as the selection.
  vbuffer_alloc(r.selection_mask, 12, 4);
  fill_buffer(r.selection_mask, 12, 2);

  std::vector<thtmlline> lines(2);
  // Only the characters are copied, without a terminator; length alone says where the text ends.
  lines[0].length = 6, std::memcpy(lines[0].text, "<html>", 6), lines[0].kind = 1;
  lines[1].length = 7, std::memcpy(lines[1].text, "</html>", 7), lines[1].kind = 4;
  // A view that is already there keeps its record, but its old lines are freed first, as the
  // pointer to them is overwritten below. Only an image without a view gets a new record.
  if (r.html_view) mem_free(r.html_view->lines);
  if (!r.html_view) r.html_view = heap_copy(std::vector<thtmltextrecord>{thtmltextrecord{}});
  r.html_view->line_count = 2;
  r.html_view->lines = heap_copy(lines);

  r.color_management = 2;
  r.profile_name = heap_copy(std::vector<string255>{string255("sRGB IEC61966-2.1")});
  r.embedded_profile = heap_copy(std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9});
  // Must equal the number of bytes in the block above, because the comparison reads that many from
  // both documents.
  r.embedded_profile_size = 9;

  // Layer 2: a disabled mask, three effects, a long name, offset and blended.
  const int32_t two = add_layer(image, width - 2, height - 1, 255, 255, 255, 255);
  // Each layer reference is taken after its own add_layer and not used past the next one, so it
  // does not matter whether adding a layer moves the array.
  tlayerrecord& l2 = r.layers[two - 1];
  // "Light" followed by 95 times n. The stream keeps 63 characters of a layer name, so this one
  // has to come back cut.
  l2.name = std::string(100, 'n').replace(0, 5, "Light");
  l2.x = 1, l2.y = -1, l2.transparency = 77, l2.blend_mode = 29, l2.visible = 0, l2.color_tag = 3, l2.locks = 9;
  l2.expanded = -1;
  fill_buffer(l2.pixels, int64_t(l2.width) * l2.height * r.bytes_per_pixel, 3);
  // The mask holds one byte per pixel whatever the document's depth, and its rows are as wide as
  // the layer, not the image.
  vbuffer_alloc(l2.mask, int64_t(l2.width) * l2.height, l2.width);
  fill_buffer(l2.mask, int64_t(l2.width) * l2.height, 4);
  // A mask that is present but switched off: its bytes must survive even though it has no effect.
  l2.has_mask = -1, l2.mask_enabled = 0;
  l2.effect_count = 3;
  // The first effect is on, the second is off and has a negative setting, and the third is on with
  // a count of 0 and null settings.
  l2.effects = heap_copy(std::vector<teffectrecord>{effect(15, -1, {75, 120, 5, 0, 0, 0, 40}),
                                                    effect(9, 0, {1, -2}), effect(23, -1, {})});

  const int32_t three = add_layer(image, width, height, 255, 255, 255, 255);
  tlayerrecord& l3 = r.layers[three - 1];
  l3.name = "Caption";
  l3.kind = layer_kind_text;
  l3.blend_mode = 3;
  fill_buffer(l3.pixels, int64_t(width) * height * r.bytes_per_pixel, 5);
  // Thumbnails of 1200 bytes for each of the two fonts.
  l3.text_record = text_record(1200);
  l3.text_record_size = 52;

  // An adjustment layer is asked for with a size of -1 x -1 and gets no pixels filled in;
  // stored_pixels answers with nothing for a width below 1.
  const int32_t four = add_layer(image, -1, -1, 255, 255, 255, 255);
  tlayerrecord& l4 = r.layers[four - 1];
  l4.name = "Levels";
  l4.kind = layer_kind_adjustment;
  l4.effect_count = 1;
  l4.effects = heap_copy(std::vector<teffectrecord>{effect(18, -1, {0, 255, 100})});
  // Set after the last add_layer, so that adding layers cannot leave another value. Layers count
  // from 1, so this is the one with the mask.
  r.current_layer = 2;

  std::vector<timagemaprecord> maps(2);
  // The first map has more texts than points and the second has none at all, so its texts pointer
  // stays null and its count 0.
  maps[0].shape = 1, maps[0].point_count = 2, maps[0].text_count = 11;
  maps[0].points = heap_copy(std::vector<tmappoint>{{1, 2}, {30, 40}});
  maps[0].texts = heap_copy(texts(11, "map text "));
  maps[1].shape = 3, maps[1].point_count = 3, maps[1].text_count = 0;
  maps[1].points = heap_copy(std::vector<tmappoint>{{0, 0}, {5, 0}, {0, 5}});
  r.map_count = 2;
  r.maps = heap_copy(maps);

  tslicerecord s{};
  s.x1 = 0, s.y1 = 1, s.x2 = 5, s.y2 = 4;
  // Differs from the palette_count of 256 below, so the two counts cannot stand in for each other
  // unnoticed.
  s.color_count = 64, s.transparent_index = 0xFFFF;
  // The three components differ, so a changed order shows: entry 10 is 10, 245, 9.
  for (int32_t i = 0; i < 256; ++i) s.palette[i][0] = uint8_t(i), s.palette[i][1] = uint8_t(255 - i), s.palette[i][2] = 9;
  s.palette_count = 256, s.palette_choice = 9, s.dither_method = 2, s.transparency_method = 1;
  s.matte_color = 0x123456, s.dither_amount = 100, s.output_format = 3;
  intptr_t short_text[2] = {};
  // A counted string, the length byte 5 and then the five letters, laid over the option's values.
  // With 8-byte values it fits in the first; with 4-byte values it runs into the second.
  std::memcpy(short_text, "\x05slice", 6);
  s.option_count = 3;
  // The dropdown's second value stands for a list handle. It is nonzero on purpose:
  // expect_same_document wants it back as 0, and the other two values unchanged.
  s.options = heap_copy(std::vector<toptionitem>{option("Quality", opt_slider, {80, 0, 100}),
                                                 option("Format", opt_dropdown, {2, 0x7FFF1234, 5}),
                                                 option("Name", opt_text32, {short_text[0], short_text[1]})});
  s.text_count = 6;
  s.texts = heap_copy(texts(6, "slice text "));
  r.slice_count = 1;
  // The slice is copied bytewise, so its options and texts must already be attached at this point.
  r.slices = heap_copy(std::vector<tslicerecord>{s});

  std::vector<tnoterecord> notes(2);
  // No terminator follows the five characters; text_length is the only end mark.
  notes[0].text_length = 5, notes[0].text = heap_copy(std::vector<char>{'h', 'e', 'l', 'l', 'o'});
  notes[0].expanded = -1, notes[0].x1 = 3, notes[0].y1 = 4, notes[0].x2 = 60, notes[0].y2 = 70;
  notes[0].color[0] = 255, notes[0].color[3] = 17;
  notes[0].author = "Reviewer", notes[0].short_text = "todo";
  notes[0].extra_size = 3, notes[0].extra_value = -5, notes[0].extra = heap_copy(std::vector<uint8_t>{9, 8, 7});
  // Everything but the author stays zero, which covers a note with null text and null extra bytes.
  notes[1].author = "Empty";
  r.note_count = 2;
  r.notes = heap_copy(notes);
  return image;
}

// ---- The host record and runs ----

class GvTest : public StoreTest {
 protected:
  tpluginapi api{};
  void TearDown() override {
    // Slots are numbered from 1 to image_slot_count inclusive. They are released before the base
    // class takes the store down, while what the images hold can still be given back.
    for (int32_t i = 1; i <= image_slot_count; ++i) release_image_slot(i);
    StoreTest::TearDown();
  }
  // The record as the host fills it for a run on the image.
  void reset_for(int32_t image) {
    // The reset comes first, so the image number set afterwards is kept. It also means that the
    // error of an earlier run is lost once the next write or read begins.
    reset_api(api);
    api.image = image;
  }
  std::vector<uint8_t> write(int32_t image) {
    std::vector<uint8_t> out;
    reset_for(image);
    tgvsink sink{&out, memory_write};
    // An EXPECT, so a failed write is reported but the test goes on with whatever bytes had been
    // written.
    EXPECT_TRUE(gv_write_stream(&api, sink)) << api.error_text.str();
    return out;
  }
  // Reads the bytes into a fresh slot; the slot number, or 0 (and the error in api) when the read
  // failed, in which case the slot is given back as the host does.
  int32_t read(const std::vector<uint8_t>& bytes) {
    const int32_t image = find_free_image();
    prepare_image_slot(image);
    reset_for(image);
    // The source points at the caller's bytes and lives on this stack frame, so nothing may read
    // from it after gv_read_stream returns.
    tmemorysource m{&bytes};
    tgvsource source{&m, memory_read};
    gv_read_stream(&api, source);
    // Success needs both signs: the slot marked as in use and no error in the record. The caller
    // then owns the filled slot until TearDown.
    if (image_table[image].in_use && api.ok) return image;
    EXPECT_FALSE(image_table[image].in_use) << "a failed read leaves the slot unmarked";
    release_image_slot(image);
    return 0;
  }
  std::string error() const { return api.error_text.str(); }
};

// ---- Comparing documents ----

inline std::vector<uint8_t> buffer_bytes(tvbufferhandle h, int64_t count) {
  // A negative count gives an empty vector, and the loop below then does not run.
  std::vector<uint8_t> out(size_t(std::max<int64_t>(count, 0)));
  const int64_t row = row_width_of(h);
  for (int64_t at = 0; at < count; at += row) vbuffer_read(h, at, out.data() + at, std::min(row, count - at));
  return out;
}

// The stored bytes of every pixel (the padding channels are not stored).
inline std::vector<uint8_t> stored_pixels(const timagerecord& r, const tlayerrecord& l) {
  // Layers without pixels compare as empty, before a negative size could enter the arithmetic.
  if (!l.pixels || l.width < 1) return {};
  const int64_t n = int64_t(l.width) * l.height;
  // Each pixel takes bytes_per_pixel in memory, but only its first channels x bytes_per_channel
  // bytes are kept. With three one-byte channels in four bytes, pixel 2 starts at byte 8 and gives
  // bytes 8 to 10.
  std::vector<uint8_t> all = buffer_bytes(l.pixels, n * r.bytes_per_pixel), out;
  for (int64_t p = 0; p < n; ++p)
    out.insert(out.end(), all.begin() + p * r.bytes_per_pixel,
               all.begin() + p * r.bytes_per_pixel + int64_t(r.channels) * r.bytes_per_channel);
  return out;
}

// The first image is the original and the second the one read back. The order matters, because
// several checks expect a fixed or shortened value in the second. Counts and presence are mostly
// ASSERTed before the lists are indexed; a failed ASSERT ends this function but not the calling
// test.
inline void expect_same_document(int32_t a_image, int32_t b_image) {
  const timagerecord& a = image_table[a_image];
  const timagerecord& b = image_table[b_image];
  EXPECT_EQ(b.name.view(), a.name.view());
  EXPECT_EQ(b.width, a.width);
  EXPECT_EQ(b.height, a.height);
  EXPECT_EQ(b.horizontal_resolution, a.horizontal_resolution);
  EXPECT_EQ(b.vertical_resolution, a.vertical_resolution);
  EXPECT_EQ(b.creation_date, a.creation_date);
  EXPECT_EQ(b.animation, a.animation);
  EXPECT_EQ(b.color_model, a.color_model);
  EXPECT_EQ(b.channels, a.channels);
  EXPECT_EQ(b.bytes_per_channel, a.bytes_per_channel);
  EXPECT_EQ(b.bytes_per_pixel, a.bytes_per_pixel);
  EXPECT_EQ(b.spare_channels, a.spare_channels);
  EXPECT_EQ(b.color_management, a.color_management);
  EXPECT_EQ(b.current_layer, a.current_layer);
  EXPECT_EQ(b.current_map, a.current_map);
  EXPECT_EQ(b.current_slice, a.current_slice);
  // The negations compare presence only: the two documents have their own blocks, so the addresses
  // differ.
  ASSERT_EQ(!b.profile_name, !a.profile_name);
  if (a.profile_name) { EXPECT_EQ(b.profile_name->view(), a.profile_name->view()); }
  // Only presence is compared here, not the name itself.
  EXPECT_EQ(!b.proofing_profile_name, !a.proofing_profile_name);
  ASSERT_EQ(b.embedded_profile_size, a.embedded_profile_size);
  if (a.embedded_profile_size > 0) {  // no profile: both nil, which memcmp may not be given
    EXPECT_EQ(0, std::memcmp(b.embedded_profile, a.embedded_profile, size_t(a.embedded_profile_size)));
  }
  // EXIF, selection, HTML.
  ASSERT_EQ(!b.exif, !a.exif);
  if (a.exif) {
    ASSERT_EQ(b.exif->entry_count, a.exif->entry_count);
    for (int32_t i = 0; i < a.exif->entry_count; ++i) {
      // Checked against the constant 3 and not against the original's kind, so an original with
      // another kind is also expected to come back as 3.
      EXPECT_EQ(b.exif->entries[i].kind, 3);
      EXPECT_EQ(b.exif->entries[i].name.view(), a.exif->entries[i].name.view());
      EXPECT_EQ(b.exif->entries[i].value.view(), a.exif->entries[i].value.view());
    }
  }
  EXPECT_EQ(b.has_selection, a.has_selection);
  if (a.has_selection) {
    EXPECT_EQ(b.selection_width, a.selection_width);
    EXPECT_EQ(b.selection_height, a.selection_height);
    EXPECT_EQ(b.selection_x, a.selection_x);
    EXPECT_EQ(b.selection_y, a.selection_y);
    const int64_t n = int64_t(a.selection_width) * a.selection_height;
    EXPECT_EQ(buffer_bytes(b.selection_mask, n), buffer_bytes(a.selection_mask, n));
  }
  // A missing view and a view without lines count as the same.
  const int32_t lines = a.html_view ? a.html_view->line_count : 0;
  ASSERT_EQ(b.html_view ? b.html_view->line_count : 0, lines);
  for (int32_t i = 0; i < lines; ++i) {
    const thtmlline &x = a.html_view->lines[i], &y = b.html_view->lines[i];
    EXPECT_EQ(std::string(y.text, y.length), std::string(x.text, x.length));
    EXPECT_EQ(y.kind, x.kind);
  }
  // Layers.
  ASSERT_EQ(b.layer_count, a.layer_count);
  for (int32_t n = 0; n < a.layer_count; ++n) {
    SCOPED_TRACE("layer " + std::to_string(n + 1));
    const tlayerrecord &x = a.layers[n], &y = b.layers[n];
    // The original may have a longer name; only its first 63 characters are expected back.
    EXPECT_EQ(y.name.view(), x.name.view().substr(0, 63));
    EXPECT_EQ(y.width, x.width);
    EXPECT_EQ(y.height, x.height);
    EXPECT_EQ(y.x, x.x);
    EXPECT_EQ(y.y, x.y);
    EXPECT_EQ(y.transparency, x.transparency);
    EXPECT_EQ(y.blend_mode, x.blend_mode);
    EXPECT_EQ(y.kind, x.kind);
    EXPECT_EQ(y.has_mask, x.has_mask);
    EXPECT_EQ(y.mask_enabled, x.mask_enabled);
    EXPECT_EQ(y.visible, x.visible);
    EXPECT_EQ(y.color_tag, x.color_tag);
    EXPECT_EQ(y.locks, x.locks);
    EXPECT_EQ(y.expanded, x.expanded);
    // Compared without the padding channels, whose bytes may differ between the documents.
    EXPECT_EQ(stored_pixels(b, y), stored_pixels(a, x));
    if (x.has_mask) {
      const int64_t m = int64_t(x.width) * x.height;
      EXPECT_EQ(buffer_bytes(y.mask, m), buffer_bytes(x.mask, m));
    }
    ASSERT_EQ(y.effect_count, x.effect_count);
    for (int32_t e = 0; e < x.effect_count; ++e) {
      EXPECT_EQ(y.effects[e].kind, x.effects[e].kind);
      EXPECT_EQ(y.effects[e].enabled, x.effects[e].enabled);
      ASSERT_EQ(y.effects[e].setting_count, x.effects[e].setting_count);
      for (int32_t i = 0; i < x.effects[e].setting_count; ++i) EXPECT_EQ(y.effects[e].settings[i], x.effects[e].settings[i]);
    }
    ASSERT_EQ(!y.text_record, !x.text_record);
    if (x.text_record) {
      const ttextlayerrecord &s = *x.text_record, &t = *y.text_record;
      EXPECT_EQ(y.text_record_size, 52);
      EXPECT_EQ(t.version, s.version);
      EXPECT_EQ(t.fonts_size, s.fonts_size);
      EXPECT_EQ(t.chars_size, s.chars_size);
      EXPECT_EQ(std::vector<int32_t>({t.box_x1, t.box_y1, t.box_x2, t.box_y2, t.frame_flag, t.thumb_size}),
                std::vector<int32_t>({s.box_x1, s.box_y1, s.box_x2, s.box_y2, s.frame_flag, s.thumb_size}));
      ASSERT_EQ(t.font_count, s.font_count);
      for (int32_t i = 0; i < s.font_count; ++i) {
        const ttextfont &f = s.fonts[i], &g = t.fonts[i];
        EXPECT_EQ(g.family.view(), f.family.view());
        EXPECT_EQ(g.style.view(), f.style.view());
        EXPECT_EQ(g.style_index, f.style_index);
        EXPECT_EQ(g.size, f.size);
        EXPECT_EQ(0, std::memcmp(g.reserved, f.reserved, sizeof f.reserved));
        // The face belongs to the running program and not to the file, so a font just read must
        // have none.
        EXPECT_EQ(g.face, nullptr);
        if (s.thumb_size > 0) { EXPECT_EQ(0, std::memcmp(g.thumbnail, f.thumbnail, size_t(s.thumb_size))); }
      }
      ASSERT_EQ(t.char_count, s.char_count);
      // The whole array is compared as bytes, so a change in any field of a character is noticed
      // without listing them.
      EXPECT_EQ(0, std::memcmp(t.chars, s.chars, size_t(s.char_count) * sizeof(ttextchar)));
    }
  }
  // Maps, slices, notes.
  ASSERT_EQ(b.map_count, a.map_count);
  for (int32_t i = 0; i < a.map_count; ++i) {
    const timagemaprecord &x = a.maps[i], &y = b.maps[i];
    EXPECT_EQ(y.shape, x.shape);
    ASSERT_EQ(y.point_count, x.point_count);
    ASSERT_EQ(y.text_count, x.text_count);
    for (int32_t k = 0; k < x.point_count; ++k) EXPECT_EQ(std::pair(y.points[k].x, y.points[k].y), std::pair(x.points[k].x, x.points[k].y));
    for (int32_t k = 0; k < x.text_count; ++k) EXPECT_EQ(y.texts[k].view(), x.texts[k].view());
  }
  ASSERT_EQ(b.slice_count, a.slice_count);
  for (int32_t i = 0; i < a.slice_count; ++i) {
    const tslicerecord &x = a.slices[i], &y = b.slices[i];
    // Compared as lists, so a mismatch prints all the numbers; their position tells which field is
    // wrong.
    EXPECT_EQ(std::vector<int32_t>({y.x1, y.y1, y.x2, y.y2, y.color_count, y.transparent_index, y.palette_count,
                                    y.palette_choice, y.dither_method, y.transparency_method, y.matte_color,
                                    y.dither_amount, y.output_format, y.text_count}),
              std::vector<int32_t>({x.x1, x.y1, x.x2, x.y2, x.color_count, x.transparent_index, x.palette_count,
                                    x.palette_choice, x.dither_method, x.transparency_method, x.matte_color,
                                    x.dither_amount, x.output_format, x.text_count}));
    EXPECT_EQ(0, std::memcmp(y.palette, x.palette, sizeof x.palette));
    ASSERT_EQ(y.option_count, x.option_count);
    for (int32_t k = 0; k < x.option_count; ++k) {
      const toptionitem &p = x.options[k], &q = y.options[k];
      EXPECT_EQ(q.name.view(), p.name.view());
      EXPECT_EQ(q.kind, p.kind);
      ASSERT_EQ(q.value_count, p.value_count);
      for (int32_t v = 0; v < p.value_count; ++v) {
        if (p.kind == opt_dropdown && v == 1) {
          EXPECT_EQ(q.values[v], 0) << "a list handle means nothing in another run";
        } else if (p.kind != opt_text32) {
          // Short texts are left out here because their values are bytes of a string and are
          // compared below.
          EXPECT_EQ(q.values[v], p.values[v]);
        }
      }
      if (p.kind == opt_text32) {
        // Four bytes count per value whatever the size of intptr_t: two values give 8 bytes,
        // enough for the length byte and the five letters of "slice".
        EXPECT_EQ(0, std::memcmp(q.values, p.values, size_t(p.value_count) * 4)) << "the short text's bytes";
      }
    }
    for (int32_t k = 0; k < x.text_count; ++k) EXPECT_EQ(y.texts[k].view(), x.texts[k].view());
  }
  ASSERT_EQ(b.note_count, a.note_count);
  for (int32_t i = 0; i < a.note_count; ++i) {
    const tnoterecord &x = a.notes[i], &y = b.notes[i];
    EXPECT_EQ(std::vector<int32_t>({y.text_length, y.expanded, y.x1, y.y1, y.x2, y.y2, y.extra_size, y.extra_value}),
              std::vector<int32_t>({x.text_length, x.expanded, x.x1, x.y1, x.x2, x.y2, x.extra_size, x.extra_value}));
    EXPECT_EQ(0, std::memcmp(y.color, x.color, 4));
    EXPECT_EQ(y.author.view(), x.author.view());
    EXPECT_EQ(y.short_text.view(), x.short_text.view());
    // A null text becomes an empty string first, since std::string may not be built from a null
    // pointer.
    EXPECT_EQ(std::string(y.text ? y.text : "", size_t(y.text_length)), std::string(x.text ? x.text : "", size_t(x.text_length)));
    if (x.extra_size > 0) { EXPECT_EQ(0, std::memcmp(y.extra, x.extra, size_t(x.extra_size))); }
  }
}

// ---- Reading the uncompressed stream ----

// The offset of the first occurrence of the chunk id at or after from (the pixels of these tests'
// small documents do not spell ids); npos when none.
inline size_t chunk_at(const std::vector<uint8_t>& s, const char* id, size_t from = gv_header_size) {
  // Written as i + 4 <= size because size - 4 would wrap around for a stream shorter than four
  // bytes. Each byte offset is tried, as chunks need not be aligned, and by default the search
  // starts after the header.
  for (size_t i = from; i + 4 <= s.size(); ++i)
    if (std::memcmp(&s[i], id, 4) == 0) return i;
  return std::string::npos;
}
