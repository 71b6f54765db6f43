// Deep copies and frees of the lists hanging from image and layer records (see record_lists.h).
#include "image/records/record_lists.h"

#include <algorithm>
#include <cstring>

#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "os/memory.h"

namespace {

// A heap copy of count plain elements in a block of room (at least count) elements; nil for none.
template <class T>
T* copy_array(const T* source, int64_t count, int64_t room = 0) {
  if (!source || count < 1) return nullptr;
  T* copy = nullptr;
  // A room smaller than count, the default 0 included, is raised to count, so the block always
  // holds the bytes copied below. Elements past count are not written here.
  mem_alloc(copy, std::max(room, count) * int64_t(sizeof(T)));
  // The byte copy also duplicates pointers inside the elements. A caller whose records own arrays
  // must overwrite each such pointer with a copy of its own, or source and copy would share one
  // block and both would free it.
  std::memcpy(static_cast<void*>(copy), source, size_t(count) * sizeof(T));
  return copy;
}

// copy_array in a block with room for path_array_room(count) elements.
template <class T>
T* copy_path_array(const T* source, int64_t count) {
  return copy_array(source, count, path_array_room(count));
}

// The count as a loop bound: nothing for a nil array.
template <class T>
int32_t elements(const T* list, int32_t count) {
  return list && count > 0 ? count : 0;
}

}  // namespace

timagemaprecord* copy_map_list(const timagemaprecord* maps, int32_t count) {
  timagemaprecord* copy = copy_array(maps, elements(maps, count));
  // The bound tests copy itself, so a nil copy ends the loop before copy[i] is touched.
  for (int32_t i = 0; i < elements(copy, count); ++i) {
    // An empty or nil source array makes the pointer nil here, while point_count keeps the value
    // the byte copy brought over.
    copy[i].points = copy_array(maps[i].points, maps[i].point_count);
    copy[i].texts = copy_array(maps[i].texts, maps[i].text_count);
  }
  return copy;
}

void free_map_list(timagemaprecord*& maps, int32_t& count) {
  for (int32_t i = 0; i < elements(maps, count); ++i) {
    // The inner arrays go first, because their pointers live in the block freed after the loop.
    mem_free(maps[i].points);
    mem_free(maps[i].texts);
  }
  mem_free(maps);
  count = 0;
}

tslicerecord* copy_slice_list(const tslicerecord* slices, int32_t count) {
  tslicerecord* copy = copy_array(slices, elements(slices, count));
  for (int32_t i = 0; i < elements(copy, count); ++i) {
    const tslicerecord& from = slices[i];
    tslicerecord& to = copy[i];
    to.options = copy_array(from.options, from.option_count);
    // Until this loop has run, every copied option still points at the source's values.
    for (int32_t k = 0; k < elements(to.options, from.option_count); ++k)
      to.options[k].values = copy_array(from.options[k].values, from.options[k].value_count);
    to.texts = copy_array(from.texts, from.text_count);
    to.extra_items = copy_array(from.extra_items, from.extra_count);
  }
  return copy;
}

void free_slice_list(tslicerecord*& slices, int32_t& count) {
  for (int32_t i = 0; i < elements(slices, count); ++i) {
    tslicerecord& s = slices[i];
    for (int32_t k = 0; k < elements(s.options, s.option_count); ++k) mem_free(s.options[k].values);
    mem_free(s.options);
    mem_free(s.texts);
    mem_free(s.extra_items);
  }
  mem_free(slices);
  count = 0;
}

// Doubles from 4 until count fits: counts 1 to 4 give 4, 5 gives 8 and 9 gives 16.
int64_t path_array_room(int64_t count) {
  if (count < 1) return 0;
  int64_t room = 4;
  while (room < count) room *= 2;
  return room;
}

tpathrecord* copy_path_list(const tpathrecord* paths, int32_t count) {
  tpathrecord* copy = copy_path_array(paths, elements(paths, count));
  for (int32_t i = 0; i < elements(copy, count); ++i) {
    // The copy follows the same room rule as its source, so code that appends later can work out
    // the capacity from the count alone: a copied array of 5 subpaths has room for 8.
    copy[i].subpaths = copy_path_array(paths[i].subpaths, paths[i].subpath_count);
    for (int32_t k = 0; k < elements(copy[i].subpaths, paths[i].subpath_count); ++k)
      copy[i].subpaths[k].segments =
          copy_path_array(paths[i].subpaths[k].segments, paths[i].subpaths[k].segment_count);
  }
  return copy;
}

void free_path_list(tpathrecord*& paths, int32_t& count) {
  for (int32_t i = 0; i < elements(paths, count); ++i) {
    // Segments, then subpaths, then paths: each level is freed while the block holding its
    // pointers still exists.
    for (int32_t k = 0; k < elements(paths[i].subpaths, paths[i].subpath_count); ++k)
      mem_free(paths[i].subpaths[k].segments);
    mem_free(paths[i].subpaths);
  }
  mem_free(paths);
  count = 0;
}

tguiderecord* copy_guides(const tguiderecord* guides, int32_t count) { return copy_array(guides, count); }

void free_guides(tguiderecord*& guides, int32_t& count) {
  mem_free(guides);
  count = 0;
}

thtmltextrecord* copy_html_text(const thtmltextrecord* html) {
  // A nil html gives a nil copy, so html->lines is read only once html is known to be there.
  thtmltextrecord* copy = copy_array(html, 1);
  if (copy) copy->lines = copy_array(html->lines, html->line_count);
  return copy;
}

void free_html_text(thtmltextrecord*& html) {
  if (html) mem_free(html->lines);
  mem_free(html);
}

ttextlayerrecord* copy_text_record(const ttextlayerrecord* text) {
  ttextlayerrecord* copy = copy_array(text, 1);
  if (copy) {
    copy->fonts = copy_array(text->fonts, text->font_count);
    copy->chars = copy_array(text->chars, text->char_count);
  }
  return copy;
}

void free_text_record(ttextlayerrecord*& text) {
  if (text) {
    mem_free(text->fonts);
    mem_free(text->chars);
  }
  mem_free(text);
}

teffectrecord* copy_effect_list(const teffectrecord* effects, int32_t count) {
  const int32_t n = elements(effects, count);
  if (n == 0) return nullptr;
  teffectrecord* copy = nullptr;
  mem_alloc(copy, int64_t(n) * int64_t(sizeof(teffectrecord)));
  // Zeroing the block leaves params, which the loop below does not copy, nil in every copy.
  // free_effect_copies reads that field later, so it must not hold leftover memory.
  std::memset(static_cast<void*>(copy), 0, size_t(n) * sizeof(teffectrecord));
  for (int32_t i = 0; i < n; ++i) {
    const teffectrecord& from = effects[i];
    teffectrecord& to = copy[i];
    // The fields are taken one by one, not as a block, so the source's params pointer never
    // reaches the copy. Shared, it would be freed with the copy while the live effect still used
    // it.
    to.kind = from.kind;
    to.enabled = from.enabled;
    to.prepare = from.prepare;
    to.row = from.row;
    to.release = from.release;
    to.extent = from.extent;
    to.setting_count = from.setting_count;
    to.settings = copy_array(from.settings, from.setting_count);
  }
  return copy;
}

void free_effect_copies(teffectrecord*& effects, int32_t& count) {
  for (int32_t i = 0; i < elements(effects, count); ++i) {
    mem_free(effects[i].settings);
    mem_free(effects[i].params);
  }
  mem_free(effects);
  count = 0;
}

string255* copy_name(const string255* name) { return copy_array(name, 1); }

void free_name(string255*& name) { mem_free(name); }

void free_note_list(tnoterecord*& notes, int32_t& count) {
  for (int32_t i = 0; i < elements(notes, count); ++i) {
    mem_free(notes[i].text);
    mem_free(notes[i].extra);
  }
  mem_free(notes);
  count = 0;
}

void free_exif(texiflist*& exif) {
  if (exif) mem_free(exif->entries);
  mem_free(exif);
}

void free_histograms(thistogramblock*& histograms) {
  if (histograms) mem_free(histograms->counts);
  mem_free(histograms);
}

void free_composites(int32_t image) {
  if (image < 1 || image > image_slot_count) return;
  tvbufferlock g;
  // Also while the slot is being freed (no longer marked in use).
  timagerecord& r = image_table[image];
  // This comparison reads layer 1's handle, so the routine must run while the layer records and
  // their pixel handles are still in place. Afterwards a shared buffer could no longer be told
  // from a separate one.
  const tvbufferhandle first_layer = r.layers && r.layer_count > 0 ? r.layers[0].pixels : 0;
  if (r.native_composite != first_layer) vbuffer_free(r.native_composite);
  // Cleared by hand because the shared case skips vbuffer_free and would otherwise keep a handle
  // that the layer is going to release.
  r.native_composite = 0;
  vbuffer_free(r.display_composite);
}
