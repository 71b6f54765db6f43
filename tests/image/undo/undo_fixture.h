// Shared set-up of the undo store's tests: an image that owns something of every kind (layers with
// pixels, a mask, live effects and a text record; a selection; maps, slices, paths, guides, HTML
// lines and profile names), a capture of everything an image holds as bytes for deep comparison,
// and small edits that the tests make between recording a step and undoing it.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/documents/image_close.h"
#include "image/image_fixture.h"
#include "image/memory/image_hooks.h"
#include "image/records/record_lists.h"
#include "image/undo/undo_hooks.h"
#include "image/undo/undo_store.h"
#include "os/memory.h"

// ---- Live effects whose procedures note their calls ----

inline int32_t effect_prepares = 0;
inline int32_t effect_releases = 0;
// Counts the call and ignores the arguments, which are there so that the function fits an effect's
// prepare slot.
inline void note_prepare(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { ++effect_prepares; }
inline void note_release(int32_t, int32_t, int32_t) { ++effect_releases; }
// Reaches three pixels beyond the rectangle on every side.
inline void grow_by_three(int32_t, int32_t, int32_t, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* ex1,
                          int32_t* ey1, int32_t* ex2, int32_t* ey2) {
  *ex1 = x1 - 3;
  *ey1 = y1 - 3;
  *ex2 = x2 + 3;
  *ey2 = y2 + 3;
}

inline int32_t next_random_id = 1000;
// Increments before returning, so next_random_id holds the last id handed out. After SetUp the
// first id is 1001. The test of the layer properties step relies on this when it compares a
// layer's id with next_random_id.
inline int32_t counting_random() { return ++next_random_id; }

// ---- Whole buffers (the store reads and writes along one row at a time) ----

inline std::vector<uint8_t> read_buffer(tvbufferhandle h) {
  // The table entry is used unchecked, so h must be a buffer in use. Callers that may hold handle
  // 0 test it first, as tcapture::buffer does.
  const tvbufferrecord* b = vbuffer_table[h];
  std::vector<uint8_t> bytes(static_cast<size_t>(b->total_size));
  // Steps by the buffer's own row width, so total_size has to be a whole number of rows. A 40 x 30
  // layer at 4 bytes a pixel has rows of 160 bytes and is read in 30 steps up to 4800.
  for (int64_t at = 0; at < b->total_size; at += b->row_width)
    EXPECT_TRUE(vbuffer_read(h, at, bytes.data() + at, b->row_width));
  return bytes;
}

inline void fill_buffer(tvbufferhandle h, uint8_t value) {
  const tvbufferrecord* b = vbuffer_table[h];
  std::vector<uint8_t> row(static_cast<size_t>(b->row_width), value);
  for (int64_t at = 0; at < b->total_size; at += b->row_width) vbuffer_write(row.data(), b->row_width, h, at);
}

// ---- Building what an image owns ----

template <class T>
T* zeroed_block(int32_t count) {
  T* p = nullptr;
  mem_alloc(p, int64_t(count) * int64_t(sizeof(T)));
  // No constructor runs here. The fields rely on zero bytes as their starting state: null
  // pointers, counts of 0 and cleared flags. The cast to void* keeps compilers from warning about
  // memset on a class type.
  std::memset(static_cast<void*>(p), 0, size_t(count) * sizeof(T));
  return p;
}

// A buffer of w x h elements of size bytes holding test bytes of the seed.
inline tvbufferhandle pattern_buffer(int32_t w, int32_t h, int32_t size, uint32_t seed) {
  tvbufferhandle b = 0;
  // Widening w first makes the whole product 64-bit. The last argument is the row width in bytes,
  // which read_buffer and fill_buffer later step by.
  EXPECT_TRUE(vbuffer_alloc(b, int64_t(w) * h * size, w * size));
  std::vector<uint8_t> row(size_t(w) * size);
  for (int32_t y = 0; y < h; ++y) {
    // x counts bytes, not pixels, so the channels of one pixel get separate positions in the
    // pattern.
    for (size_t x = 0; x < row.size(); ++x) row[x] = test_byte(seed, y, int64_t(x));
    vbuffer_write(row.data(), int64_t(row.size()), b, int64_t(y) * w * size);
  }
  return b;
}

// The new buffer takes its size from the layer's current width and height, so a caller that
// resizes the layer has to set both before calling this, as replace_layer_2 does.
inline void fill_layer_pattern(int32_t image, int32_t layer, uint32_t seed) {
  tlayerrecord* l = image_layer(image, layer);
  vbuffer_free(l->pixels);
  l->pixels = pattern_buffer(l->width, l->height, image_table[image].bytes_per_pixel, seed);
}

// The layer must have no mask yet: the handle is overwritten without being freed, and a lost
// buffer would fail the count in TearDown.
inline void give_mask(int32_t image, int32_t layer, uint32_t seed) {
  tlayerrecord* l = image_layer(image, layer);
  l->mask = pattern_buffer(l->width, l->height, 1, seed);
  l->has_mask = -1;
  l->mask_enabled = -1;
}

// Overwrites the effects pointer without freeing the old list, so a layer that already has effects
// needs free_layer_effects first.
inline void give_effects(tlayerrecord& l, int32_t count, int32_t first_setting) {
  l.effects = zeroed_block<teffectrecord>(count);
  l.effect_count = count;
  l.expanded = -1;
  for (int32_t e = 0; e < count; ++e) {
    teffectrecord& fx = l.effects[e];
    fx.kind = 3 + e;
    fx.enabled = -1;
    fx.prepare = note_prepare;
    fx.release = note_release;
    // The first effect has an extent procedure and later ones have none, so a layer with two
    // effects covers both cases.
    fx.extent = e == 0 ? grow_by_three : nullptr;
    fx.setting_count = 4;
    fx.settings = zeroed_block<int32_t>(4);
    // Gives each setting of a layer its own value while there are four per effect: with
    // first_setting 100, setting 2 of effect 1 is 112.
    for (int32_t s = 0; s < 4; ++s) fx.settings[s] = first_setting + 10 * e + s;
  }
}

inline ttextlayerrecord* text_record(int32_t chars, uint16_t first_code) {
  ttextlayerrecord* t = zeroed_block<ttextlayerrecord>(1);
  t->version = 256;
  t->font_count = 2;
  t->fonts = zeroed_block<ttextfont>(2);
  t->fonts[0].family = "Sans";
  t->fonts[1].family = "Serif";
  t->fonts[1].size = 12 * 64;
  t->char_count = chars;
  t->chars = zeroed_block<ttextchar>(chars);
  // Codes run on from first_code and fonts alternate between 1 and 2. Three characters from 'H'
  // give H, I, J with fonts 1, 2, 1 and x1 of 0, 7, 14.
  for (int32_t i = 0; i < chars; ++i) {
    t->chars[i].code = uint16_t(first_code + i);
    t->chars[i].font = 1 + i % 2;
    t->chars[i].x1 = int16_t(i * 7);
  }
  t->fonts_size = 2 * 256;
  t->chars_size = chars * 52;
  t->box_x2 = 19;
  t->box_y2 = 9;
  return t;
}

// The old list is not released here, so an image that already has maps must go through
// free_map_list first. give_slices, give_paths and give_guides have the same precondition.
inline void give_maps(timagerecord& r, int32_t count, int32_t seed) {
  r.maps = zeroed_block<timagemaprecord>(count);
  r.map_count = count;
  r.current_map = count;
  for (int32_t m = 0; m < count; ++m) {
    timagemaprecord& map = r.maps[m];
    map.shape = 3;
    // Each map gets one point more than the one before, so a copy that used one map's count for
    // another would show up. With seed 7, point 2 of map 1 is {9, 15}.
    map.point_count = 3 + m;
    map.points = zeroed_block<tmappoint>(map.point_count);
    for (int32_t p = 0; p < map.point_count; ++p) map.points[p] = {seed + p, seed * 2 + m};
    map.text_count = 11;
    map.texts = zeroed_block<string255>(11);
    map.texts[0] = "map" + std::to_string(seed + m);
    map.texts[1] = "https://example.invalid/" + std::to_string(m);
  }
}

inline void give_slices(timagerecord& r, int32_t seed) {
  r.slices = zeroed_block<tslicerecord>(1);
  r.slice_count = 1;
  r.current_slice = 1;
  tslicerecord& s = r.slices[0];
  s.x1 = seed;
  s.x2 = seed + 20;
  s.y2 = 30;
  s.transparent_index = 65535;
  s.palette[3][1] = uint8_t(seed);
  s.file_name = "slice" + std::to_string(seed);
  s.option_count = 2;
  s.options = zeroed_block<toptionitem>(2);
  for (int32_t o = 0; o < 2; ++o) {
    s.options[o].name = "option" + std::to_string(o);
    s.options[o].kind = 3;
    s.options[o].value_count = 75;
    s.options[o].values = zeroed_block<intptr_t>(75);
    // One value per option is set, at the option's own index; the other 74 stay 0. With seed 8,
    // option 0 has 8 at index 0 and option 1 has 9 at index 1.
    s.options[o].values[o] = seed + o;
  }
  s.text_count = 6;
  s.texts = zeroed_block<string255>(6);
  s.texts[1] = "https://example.invalid/slice";
}

inline void give_paths(timagerecord& r, int32_t count, float seed) {
  r.paths = zeroed_block<tpathrecord>(count);
  r.path_count = count;
  r.current_path = 1;
  for (int32_t p = 0; p < count; ++p) {
    tpathrecord& path = r.paths[p];
    path.name = "Path " + std::to_string(p + 1);
    path.visible = -1;
    path.subpath_count = 2;
    path.current_subpath = 1;
    path.subpaths = zeroed_block<tsubpathrecord>(2);
    for (int32_t k = 0; k < 2; ++k) {
      tsubpathrecord& sub = path.subpaths[k];
      // The first subpath has two segments and the second three. The paths case in the kinds test
      // writes segments[2] of the second subpath, so it depends on this count.
      sub.segment_count = 2 + k;
      sub.combine_mode = k;
      sub.segments = zeroed_block<tpathpoint>(sub.segment_count);
      for (int32_t i = 0; i < sub.segment_count; ++i) {
        sub.segments[i].start_x = seed + float(i);
        sub.segments[i].end_y = seed * 2 + float(k);
        sub.segments[i].end_placed = -1;
      }
    }
  }
}

inline void give_guides(timagerecord& r, int32_t count) {
  r.guides = zeroed_block<tguiderecord>(count);
  r.guide_count = count;
  // Three guides come out as {2, 3}, {3, 13} and {2, 23}: the first field alternates and the
  // second grows by 10.
  for (int32_t g = 0; g < count; ++g) r.guides[g] = {2 + g % 2, 10 * g + 3};
}

inline void give_html(timagerecord& r, int32_t lines, char first) {
  // Releases the old text itself, so unlike the list builders above this can be called again on an
  // image that already has HTML lines.
  free_html_text(r.html_view);
  r.html_view = zeroed_block<thtmltextrecord>(1);
  r.html_view->line_count = lines;
  r.html_view->vertical_maximum = lines * 15;
  r.html_view->lines = zeroed_block<thtmlline>(lines);
  for (int32_t i = 0; i < lines; ++i) {
    thtmlline& line = r.html_view->lines[i];
    line.length = 5;
    // Copies three characters without a terminator; length says how many count. With first 'a' the
    // first line reads "<p>a>".
    std::memcpy(line.text, "<p>", 3);
    line.text[3] = char(first + i);
    line.text[4] = '>';
    // The last line gets kind 3 and the lines before it kind 1.
    line.kind = 1 + (i == lines - 1 ? 2 : 0);
  }
}

inline string255* name_block(const char* text) {
  string255* n = zeroed_block<string255>(1);
  *n = text;
  return n;
}

inline void give_selection(timagerecord& r, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t seed) {
  vbuffer_free(r.selection_mask);
  // The mask covers just the selection's rectangle, one byte a pixel, and selection_x and
  // selection_y place it on the image. The old mask is freed first, so calling this again replaces
  // the selection.
  r.selection_mask = pattern_buffer(w, h, 1, seed);
  r.selection_x = x;
  r.selection_y = y;
  r.selection_width = w;
  r.selection_height = h;
  r.has_selection = -1;
}

// Removes layer n as the layer commands do: freed, the gap closed, the count lowered.
inline void remove_layer(int32_t image, int32_t n) {
  timagerecord& r = image_table[image];
  // Has to come before the move below, which overwrites the record holding the layer's handles and
  // pointers.
  free_layer(image, n);
  // Layer numbers start at 1, so layer n sits at index n - 1 and layer_count - n records follow
  // it. Removing layer 2 of 3 moves one record from index 2 to index 1; removing the top layer
  // moves nothing. The ranges can overlap, hence memmove.
  std::memmove(static_cast<void*>(&r.layers[n - 1]), &r.layers[n], sizeof(tlayerrecord) * size_t(r.layer_count - n));
  --r.layer_count;
  if (r.current_layer > r.layer_count) r.current_layer = r.layer_count;
}

// Rotates the current layer, or every layer, by 90 degrees (pixels and mask; position kept), as
// the image commands' rotation does; the undo store's rotation hooks.
inline void rotate_layer(int32_t image, int32_t n, bool left) {
  tlayerrecord* l = image_layer(image, n);
  const int32_t w = l->width, h = l->height, bpp = image_table[image].bytes_per_pixel;
  auto turn = [&](tvbufferhandle& handle, int32_t size) {
    // Handle 0 means that the layer has no such buffer, which is usual for the mask.
    if (!handle) return;
    tvbufferhandle turned = 0;
    // The turned buffer is h pixels wide, so its rows take h * size bytes. A failed assertion
    // leaves just this lambda, not rotate_layer.
    ASSERT_TRUE(vbuffer_alloc(turned, int64_t(w) * h * size, h * size));
    std::vector<uint8_t> pixel(size_t(size), 0);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        vbuffer_read(handle, (int64_t(y) * w + x) * size, pixel.data(), size);
        // For a 40 x 30 layer, a left turn takes pixel (39, 0) to (0, 0) and a right turn takes
        // (0, 0) to (29, 0). The two turns are exact inverses, so undoing one with the other gives
        // back the same bytes.
        const int32_t nx = left ? y : h - 1 - y, ny = left ? w - 1 - x : x;
        vbuffer_write(pixel.data(), size, turned, (int64_t(ny) * h + nx) * size);
      }
    vbuffer_free(handle);
    handle = turned;
  };
  turn(l->pixels, bpp);
  turn(l->mask, 1);
  // Swapped after both turns, because pixels and mask are both read with the old width and height.
  std::swap(l->width, l->height);
}

inline void rotate_for_test(int32_t image, bool all_layers, bool left) {
  timagerecord& r = image_table[image];
  if (all_layers)
    for (int32_t n = 1; n <= r.layer_count; ++n) rotate_layer(image, n, left);
  else
    rotate_layer(image, r.current_layer, left);
}

// ---- Capture of everything an image holds ----

class tcapture {
 public:
  std::vector<uint8_t> bytes;
  template <class T>
  void pod(const T& value) {
    // Takes the raw bytes, padding and pointer values included. This is why capture_image clears
    // the data pointers in its copies before passing them here.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
  }
  template <class T>
  void array(const T* values, int32_t count) {
    // The count goes in even when the list is null, so lists of different lengths cannot run
    // together into the same bytes.
    pod(count);
    for (int32_t i = 0; values && i < count; ++i) pod(values[i]);
  }
  void buffer(tvbufferhandle handle) {
    const tvbufferrecord* b = handle ? vbuffer_table[handle] : nullptr;
    // -1 marks a missing buffer and keeps it apart from one of size 0. The row width that follows
    // separates shapes of equal size, such as 20 x 10 and 10 x 20.
    pod(b ? b->total_size : int64_t(-1));
    if (!b) return;
    pod(b->row_width);
    const std::vector<uint8_t> content = read_buffer(handle);
    bytes.insert(bytes.end(), content.begin(), content.end());
  }
  void name(const string255* n) {
    pod(n != nullptr);
    if (n) pod(*n);
  }
};

// Everything the image holds, pointers and handles replaced by what they point to; the modified
// flag and the change stamp (which every undo sets) left out, and the layers' random ids unless
// asked for.
inline std::vector<uint8_t> capture_image(int32_t image, bool random_ids = true) {
  tcapture c;
  // A shallow copy: its pointers still lead to the image's own blocks, and clearing them further
  // down leaves the image as it is. The nested records below are copied for the same reason.
  timagerecord r = image_table[image];
  c.buffer(r.selection_mask);
  c.name(r.profile_name);
  c.name(r.proofing_profile_name);
  c.pod(r.map_count);
  for (int32_t m = 0; r.maps && m < r.map_count; ++m) {
    timagemaprecord map = r.maps[m];
    // The contents must go in before the pointers are cleared below; otherwise array would record
    // the count alone.
    c.array(map.points, map.point_count);
    c.array(map.texts, map.text_count);
    map.points = nullptr;
    map.texts = nullptr;
    c.pod(map);
  }
  for (int32_t s = 0; r.slices && s < r.slice_count; ++s) {
    tslicerecord slice = r.slices[s];
    for (int32_t o = 0; slice.options && o < slice.option_count; ++o) {
      toptionitem item = slice.options[o];
      c.array(item.values, item.value_count);
      item.values = nullptr;
      c.pod(item);
    }
    c.array(slice.texts, slice.text_count);
    c.array(slice.extra_items, slice.extra_count);
    slice.options = nullptr;
    slice.texts = nullptr;
    slice.extra_items = nullptr;
    c.pod(slice);
  }
  for (int32_t p = 0; r.paths && p < r.path_count; ++p) {
    tpathrecord path = r.paths[p];
    for (int32_t k = 0; path.subpaths && k < path.subpath_count; ++k) {
      tsubpathrecord sub = path.subpaths[k];
      c.array(sub.segments, sub.segment_count);
      sub.segments = nullptr;
      c.pod(sub);
    }
    path.subpaths = nullptr;
    c.pod(path);
  }
  c.array(r.guides, r.guide_count);
  c.pod(r.html_view != nullptr);
  if (r.html_view) {
    thtmltextrecord html = *r.html_view;
    c.array(html.lines, html.line_count);
    html.lines = nullptr;
    c.pod(html);
  }
  for (int32_t n = 0; r.layers && n < r.layer_count; ++n) {
    tlayerrecord l = r.layers[n];
    c.buffer(l.pixels);
    c.buffer(l.mask);
    for (int32_t e = 0; l.effects && e < l.effect_count; ++e) {
      // Taken field by field, with the settings followed through their pointer. The procedures go
      // in as addresses, so an effect that comes back with another procedure is noticed.
      const teffectrecord& fx = l.effects[e];
      c.pod(fx.kind);
      c.pod(fx.enabled);
      c.pod(fx.prepare);
      c.pod(fx.row);
      c.pod(fx.release);
      c.pod(fx.extent);
      c.array(fx.settings, fx.setting_count);
    }
    c.pod(l.text_record != nullptr);
    if (l.text_record) {
      ttextlayerrecord t = *l.text_record;
      c.array(t.fonts, t.font_count);
      c.array(t.chars, t.char_count);
      t.fonts = nullptr;
      t.chars = nullptr;
      c.pod(t);
    }
    // Equal pixels may sit under another handle after an undo, so the handle numbers must not take
    // part in the comparison.
    l.pixels = l.mask = 0;
    l.effects = nullptr;
    l.text_record = nullptr;
    // Thumbnails are cleared without being captured, so a difference in them does not show. The
    // same holds for the composites, web buffers and histograms of the image record below.
    l.thumbnail = l.mask_thumbnail = nullptr;
    if (!random_ids) l.random_id = 0;
    c.pod(l);
  }
  r.selection_mask = r.display_composite = r.native_composite = r.web_view_buffer = r.web_data_buffer = 0;
  r.maps = nullptr;
  r.slices = nullptr;
  r.paths = nullptr;
  r.guides = nullptr;
  r.html_view = nullptr;
  r.layers = nullptr;
  r.profile_name = r.proofing_profile_name = nullptr;
  r.histograms = nullptr;
  r.modified = 0;
  r.change_stamp = 0;
  // What is left are the plain fields, such as size, current layer, selection position and
  // hotspot, compared byte for byte.
  c.pod(r);
  return c.bytes;
}

// Buffers of the tiled memory in use.
inline int32_t buffers_in_use() {
  int32_t n = 0;
  // Handles start at 1 and vbuffer_handle_count is itself a valid handle, hence the inclusive
  // bound.
  for (int32_t h = 1; h <= vbuffer_handle_count; ++h) n += vbuffer_table[h] != nullptr;
  return n;
}

class UndoTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // A fatal failure in the base set-up returns from that function alone, so it has to be asked
    // for here before going on.
    if (HasFatalFailure()) return;
    next_random_id = 1000;
    random_next_hook = counting_random;
    image_rotate_left_hook = [](int32_t image, bool all, bool) { rotate_for_test(image, all, true); };
    image_rotate_right_hook = [](int32_t image, bool all, bool) { rotate_for_test(image, all, false); };
    // Records a message that starts with "memory ", the prefix by which the refusal test
    // recognises it.
    memory_error_hook = [](int64_t needed, int64_t) { record_message("memory " + std::to_string(needed)); };
    effect_prepares = effect_releases = 0;
  }
  void TearDown() override {
    // Frees the images of every slot, including those left by a test that stopped at a failed
    // assertion, so that the count below sees just the buffers that leaked.
    for (int32_t n = 1; n <= image_slot_count; ++n) free_image(n);
    EXPECT_EQ(buffers_in_use(), 0) << "a buffer outlived its image";
    random_next_hook = nullptr;
    image_rotate_left_hook = image_rotate_right_hook = nullptr;
    memory_error_hook = nullptr;
    StoreTest::TearDown();
  }

  // A 64 x 48 RGB image: layer 1 a pattern, layer 2 (40 x 30, centred) a pattern with a mask and
  // two live effects, layer 3 a 20 x 10 text layer; layer 2 current. A selection, two image maps,
  // a slice, two paths, three guides, four HTML lines and both profile names.
  static int32_t rich_image() {
    const int32_t image = create_image(64, 48, "rich", 72.0f, 2, color_model_rgb);
    fill_layer_pattern(image, 1, 1);
    add_layer(image, 40, 30, 10, 20, 30, 0);
    fill_layer_pattern(image, 2, 2);
    give_mask(image, 2, 3);
    give_effects(*image_layer(image, 2), 2, 100);
    add_layer(image, 20, 10, 0, 0, 0, 0);
    tlayerrecord* text = image_layer(image, 3);
    text->kind = layer_kind_text;
    text->name = "Hello";
    text->text_record = text_record(3, 'H');
    text->text_record_size = 52;
    fill_layer_pattern(image, 3, 4);
    timagerecord& r = image_table[image];
    r.current_layer = 2;
    // Covers x 5 to 34 and y 6 to 25, while layer 2 starts at 12, 9 and is 40 x 30. The selection
    // therefore overlaps part of the layer, which leaves both selected and unselected pixels on
    // it.
    give_selection(r, 5, 6, 30, 20, 5);
    give_maps(r, 2, 7);
    give_slices(r, 8);
    give_paths(r, 2, 9.5f);
    give_guides(r, 3);
    give_html(r, 4, 'a');
    r.profile_name = name_block("sRGB built-in");
    r.proofing_profile_name = name_block("Press");
    return image;
  }

  static int32_t step_count(int32_t image) { return undo_history[image].step_count; }
};
