// Shared set-up of the layers unit's tests: the compositor's store (tiled memory, image unit,
// start-up tables, render globals), alone or on the dialogs' desktop (for the questions, messages
// and dialogs of the layer commands), with helpers that build images of every layout from random or
// given layer pixels and read a layer's pixels back whole.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/run/main_loop.h"
#include "app/ui/message.h"
#include "gui/dialogs/dialogs_fixture.h"
#include "image/documents/image_close.h"
#include "image/memory/image_hooks.h"
#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "support/render_fixture.h"
#include "support/window_objects.h"
#include "render/compositor/render_road.h"

using tbytes = std::vector<uint8_t>;

// ---- Images and layers ----

// Every row of a plane, one after the other.
inline tbytes plane_bytes(tvbufferhandle plane) {
  const tvbufferrecord* b = plane ? vbuffer_table[plane] : nullptr;
  if (!b) return {};
  tbytes all(static_cast<size_t>(b->total_size));
  for (int64_t y = 0; y * b->row_width < b->total_size; ++y)
    EXPECT_TRUE(vbuffer_read_row(0, static_cast<int32_t>(y), b->row_width - 1, plane, all.data() + y * b->row_width));
  return all;
}
// Writes a plane's rows from bytes (rows from the top).
inline void write_plane(tvbufferhandle plane, const tbytes& bytes) {
  const tvbufferrecord* b = vbuffer_table[plane];
  for (int64_t y = 0; y * b->row_width < b->total_size; ++y)
    ASSERT_TRUE(vbuffer_write_row(0, static_cast<int32_t>(y), b->row_width - 1, plane, bytes.data() + y * b->row_width));
}
inline tbytes layer_bytes(int32_t image, int32_t layer) {
  const tlayerrecord* l = image_layer(image, layer);
  return l ? plane_bytes(l->pixels) : tbytes{};
}
inline tbytes mask_bytes(int32_t image, int32_t layer) {
  const tlayerrecord* l = image_layer(image, layer);
  return l ? plane_bytes(l->mask) : tbytes{};
}
// Gives the layer a mask of its size with these bytes.
inline void give_mask(int32_t image, int32_t layer, const tbytes& bytes) {
  tlayerrecord* l = image_layer(image, layer);
  ASSERT_TRUE(vbuffer_alloc(l->mask, int64_t{l->width} * l->height, l->width));
  l->has_mask = -1;
  l->mask_enabled = -1;
  write_plane(l->mask, bytes);
}
// The image's native composite after a full render.
inline tbytes rendered(int32_t image) {
  invalidate_image(image);
  waitwhilerender(image);
  return plane_bytes(image_table[image].native_composite);
}
// The names of the layers, bottom first.
inline std::vector<std::string> layer_names(int32_t image) {
  std::vector<std::string> names;
  for (int32_t n = 1; n <= image_table[image].layer_count; ++n)
    names.emplace_back(image_table[image].layers[n - 1].name.view());
  return names;
}
// The kinds of the image's history steps, oldest first.
inline std::vector<int32_t> history_kinds(int32_t image) {
  std::vector<int32_t> kinds;
  for (int32_t s = 0; s < undo_history[image].step_count; ++s) kinds.push_back(undo_history[image].steps[s].kind);
  return kinds;
}
// An opaque RGB pixel row of one colour.
inline tbytes rgb_pixels(int64_t count, uint8_t r, uint8_t g, uint8_t b, uint8_t t = 0) {
  tbytes p;
  for (int64_t i = 0; i < count; ++i) p.insert(p.end(), {r, g, b, t});
  return p;
}

// ---- Fixtures ----

// The store alone.
class LayerStore : public RenderTest {
 protected:
  std::mt19937 rng{2201};

  void SetUp() override {
    RenderTest::SetUp();
    layers_changed = 0;
  }

  // Adds a layer of the layout on top with random pixels; they are kept in pixels_out when asked.
  int32_t random_layer(int32_t image, const ttestlayout& lay, int32_t w, int32_t h, int32_t x = 0, int32_t y = 0,
                       tbytes* pixels_out = nullptr) {
    const int32_t l = layer_on_top(image, w, h, x, y);
    tbytes p = random_pixels(lay, int64_t{w} * h, rng);
    write_plane(image_layer(image, l)->pixels, p);
    if (pixels_out) *pixels_out = p;
    return l;
  }
};

// The store on the dialogs' desktop: questions are answered by scripted keys, messages wait in the
// queue (the screen counts as busy while queue_messages is set).
class LayerDesktop : public DialogDesktop {
 protected:
  ttempdir store_dir;

  void SetUp() override {
    DialogDesktop::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(start_render_store(store_dir)) << vbuffer_swap_name;
    for (tdeferredmessage& m : deferred_messages) m = tdeferredmessage{};
    deferred_message_count = 0;
    layers_changed = 0;
    current_image = 0;
    random_next_hook = [] {
      static int32_t next = 1000;
      return ++next;
    };
  }
  void TearDown() override {
    random_next_hook = nullptr;
    redraw_busy = 0;
    for (int32_t n = 1; n <= image_slot_count; ++n)
      if (image_table[n].in_use) free_image(n);
    stop_render_store();
    DialogDesktop::TearDown();
  }

  // An 8-bit RGB image with layers of the image's size in these colours (bottom first), the top one
  // current; it becomes the current image.
  static int32_t rgb_image(int32_t width, int32_t height, std::initializer_list<uint8_t> greys) {
    const int32_t image = create_image(width, height, "test", 72.0f, 0, color_model_rgb);
    int32_t n = 0;
    for (uint8_t grey : greys) {
      const int32_t l = layer_on_top(image, width, height);
      write_plane(image_layer(image, l)->pixels, rgb_pixels(int64_t{width} * height, grey, grey, grey));
      image_layer(image, l)->name = "L" + std::to_string(++n);
    }
    current_image = image;
    return image;
  }
  // The texts waiting in the message queue, oldest first; the queue is emptied.
  static std::vector<std::string> take_messages() {
    std::vector<std::string> out;
    for (int32_t i = 1; i <= deferred_message_count; ++i) out.push_back(deferred_messages[i].text);
    for (tdeferredmessage& m : deferred_messages) m = tdeferredmessage{};
    deferred_message_count = 0;
    return out;
  }
  // Yes in the next question box (Left moves the focus from No to Yes); No is Return alone.
  static void answer_yes() {
    key(SDLK_LEFT);
    key(SDLK_RETURN, 0, '\r');
  }
  static void answer_no() { key(SDLK_RETURN, 0, '\r'); }
  // The undo of the newest step, as Edit > Undo takes it back.
  static void undo(int32_t image) {
    int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    undo_step(image, x1, y1, x2, y2);
  }
};
