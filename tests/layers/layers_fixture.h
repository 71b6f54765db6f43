// Shared set-up of the layers unit's tests: the compositor's store (tiled memory, image unit,
// start-up tables, render globals) with helpers that build images of every layout from random or
// given layer pixels and read a layer's pixels back whole.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "app/run/main_loop.h"
#include "image/documents/image_close.h"
#include "image/records/images.h"
#include "image/memory/vbuffer.h"
#include "render/compositor/render_fixture.h"
#include "render/compositor/render_road.h"

using tbytes = std::vector<uint8_t>;

class LayerStore : public RenderTest {
 protected:
  std::mt19937 rng{2201};

  void SetUp() override {
    RenderTest::SetUp();
    layers_changed = 0;
  }

  // Adds a layer of the layout on top with random pixels (or the pixels given) and returns its
  // number; the pixels are kept in pixels_out when asked.
  int32_t random_layer(int32_t image, const ttestlayout& lay, int32_t w, int32_t h, int32_t x = 0, int32_t y = 0,
                       tbytes* pixels_out = nullptr) {
    const int32_t l = top_layer(image, w, h, x, y);
    tbytes p = random_pixels(lay, int64_t{w} * h, rng);
    put_pixels(image, l, p);
    if (pixels_out) *pixels_out = p;
    return l;
  }
  // Every pixel byte of a layer, rows from the top (empty for a layer without pixels).
  static tbytes layer_bytes(int32_t image, int32_t layer) {
    const tlayerrecord* l = image_layer(image, layer);
    if (!l || !l->pixels) return {};
    return whole_plane(l->pixels);
  }
  static tbytes mask_bytes(int32_t image, int32_t layer) {
    const tlayerrecord* l = image_layer(image, layer);
    if (!l || !l->mask) return {};
    return whole_plane(l->mask);
  }
  // The image's native composite after a full render.
  static tbytes rendered(int32_t image) {
    invalidate_image(image);
    waitwhilerender(image);
    return whole_plane(image_table[image].native_composite);
  }
  // The names of the layers, bottom first.
  static std::vector<std::string> layer_names(int32_t image) {
    std::vector<std::string> names;
    for (int32_t n = 1; n <= image_table[image].layer_count; ++n)
      names.emplace_back(image_table[image].layers[n - 1].name.view());
    return names;
  }
};
