// Shared set-up of the adjustments' tests: the dialogs' desktop (interface font, menus, a script of
// events for the pump), the tiled memory with the image unit and the compositor, the adjustments'
// set-up, and helpers to make images of a layout with given pixels, read their planes back as
// bytes and digests, and find the messages shown.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "adjust/tones/adjust_globals.h"
#include "adjust/styles/adjust_setup.h"
#include "adjust/tones/live_preview.h"
#include "app/ui/message.h"
#include "gui/dialogs/dialogs_fixture.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "image/undo/undo_store.h"
#include "os/md5.h"
#include "support/render_fixture.h"
#include "support/window_objects.h"

// Every byte of a buffer, row after row.
inline std::vector<uint8_t> adjust_plane_bytes(tvbufferhandle handle) {
  if (!handle) return {};
  const tvbufferrecord* b = vbuffer_table[handle];
  std::vector<uint8_t> all(static_cast<size_t>(b->total_size));
  for (int64_t at = 0; at < b->total_size; at += b->row_width)
    vbuffer_read(handle, at, all.data() + at, std::min<int64_t>(b->row_width, b->total_size - at));
  return all;
}
inline void adjust_write_plane(tvbufferhandle handle, const std::vector<uint8_t>& bytes) {
  const tvbufferrecord* b = vbuffer_table[handle];
  for (int64_t at = 0; at < b->total_size && at < int64_t(bytes.size()); at += b->row_width)
    vbuffer_write(bytes.data() + at, std::min<int64_t>(b->row_width, int64_t(bytes.size()) - at), handle, at);
}
inline std::string adjust_digest(const std::vector<uint8_t>& bytes) {
  tmd5 md5;
  md5.add(bytes.data(), bytes.size());
  return md5.hex();
}

class AdjustTest : public DialogDesktop {
 protected:
  ttempdir store;

  void SetUp() override {
    DialogDesktop::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(start_render_store(store)) << vbuffer_swap_name;
    for (tdeferredmessage& m : deferred_messages) m = tdeferredmessage{};
    deferred_message_count = 0;
    init_proc3();
  }
  void TearDown() override {
    preview_end(-1);
    stop_render_store();
    DialogDesktop::TearDown();
  }


 public:
  // An image of the layout, width x height, with one layer holding the bytes (rows from the top),
  // made the current image.
  static int32_t image_with(const ttestlayout& lay, int32_t width, int32_t height, const std::vector<uint8_t>& bytes) {
    const int32_t image = create_image_depth(width, height, "test", 72.0f, 0, lay.model, lay.depth);
    image_table[image].current_layer = 0;
    const int32_t l = add_layer(image, width, height, 255, 255, 255, 255);
    tlayerrecord* layer = image_layer(image, l);
    layer->x = layer->y = 0;
    adjust_write_plane(layer->pixels, bytes);
    current_image = image;
    return image;
  }
  // An image of one pixel value repeated.
  static int32_t image_of(const ttestlayout& lay, int32_t width, int32_t height, const std::vector<uint8_t>& pixel) {
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < width * height; ++i) bytes.insert(bytes.end(), pixel.begin(), pixel.end());
    return image_with(lay, width, height, bytes);
  }
  static int32_t random_image(const ttestlayout& lay, int32_t width, int32_t height, uint32_t seed = 1) {
    std::mt19937 rng(seed);
    return image_with(lay, width, height, random_pixels(lay, int64_t(width) * height, rng));
  }
  static std::vector<uint8_t> layer_bytes(int32_t image) {
    const timagerecord& r = image_table[image];
    return adjust_plane_bytes(r.layers[r.current_layer - 1].pixels);
  }
  // A random mask on the current layer and a random selection box.
  static void random_mask_and_selection(int32_t image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t seed) {
    timagerecord& r = image_table[image];
    tlayerrecord& l = r.layers[r.current_layer - 1];
    std::mt19937 rng(seed);
    ASSERT_TRUE(vbuffer_alloc(l.mask, int64_t(l.width) * l.height, l.width));
    l.has_mask = l.mask_enabled = -1;
    std::vector<uint8_t> mask(size_t(l.width) * l.height);
    for (auto& b : mask) b = uint8_t(rng());
    adjust_write_plane(l.mask, mask);
    ASSERT_TRUE(vbuffer_alloc(r.selection_mask, int64_t(w) * h, w));
    r.selection_x = x, r.selection_y = y, r.selection_width = w, r.selection_height = h;
    r.has_selection = -1;
    std::vector<uint8_t> selection(size_t(w) * h);
    for (auto& b : selection) b = uint8_t(rng() | 1);
    adjust_write_plane(r.selection_mask, selection);
  }
  // The digests of the current layer's pixels and mask and of the selection.
  static std::vector<std::string> digests(int32_t image) {
    const timagerecord& r = image_table[image];
    const tlayerrecord& l = r.layers[r.current_layer - 1];
    return {adjust_digest(adjust_plane_bytes(l.pixels)), adjust_digest(adjust_plane_bytes(l.mask)),
            adjust_digest(adjust_plane_bytes(r.selection_mask))};
  }
  // The texts of the messages shown (open message windows, lines joined by ';') and queued.
  static std::vector<std::string> shown_messages() {
    std::vector<std::string> out;
    for (int32_t w = 1; w <= max_windows; ++w) {
      if (!window_in_use(w) || window_table[w].close_proc != message_ok) continue;
      std::string text;
      for (const tobject& o : objects_of_type(w, ot_label)) text += (text.empty() ? "" : ";") + label_text(o);
      out.push_back(text);
    }
    for (int32_t i = 1; i <= deferred_message_count; ++i) out.push_back(deferred_messages[i].text);
    return out;
  }
  static int32_t steps(int32_t image) { return undo_history[image].step_count; }
};

inline const ttestlayout& layout_named(const char* name) {
  for (const ttestlayout& l : test_layouts)
    if (std::strcmp(l.name, name) == 0) return l;
  return test_layouts[0];
}
