// Shared set-up of the geometry commands' tests (size, canvas, quarter turns, crops, free
// rotation): the layers unit's desktop with the image commands' set-up run, and helpers that build
// layers of given pixels in any layout and read one pixel of a layer back.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/config/active_colors.h"
#include "commands/commands_setup.h"
#include "image/records/bounds.h"
#include "layers/selection/selection_fixture.h"
#include "layers/stack/layer_stack.h"
#include "layers/stack/layers_fixture.h"
#include "layers/stack/layers_hooks.h"

class GeometryDesktop : public LayerDesktop {
 protected:
  std::mt19937 rng{5501};

  void SetUp() override {
    LayerDesktop::SetUp();
    if (HasFatalFailure()) return;
    active_colors_init();
    set_active_color_rgb(2, 10, 20, 30);
    commands_setup();
  }
  void TearDown() override {
    layer_cutnpaste_hook = nullptr;
    LayerDesktop::TearDown();
  }

  // An image of the layout without layers, made current.
  static int32_t layout_image(const ttestlayout& lay, int32_t width, int32_t height) {
    const int32_t image = create_image_depth(width, height, "geometry", 72.0f, 0, lay.model, lay.depth);
    current_image = image;
    return image;
  }
  // A layer on top with these pixels (rows from the top), at (x, y).
  static int32_t pixel_layer(int32_t image, int32_t w, int32_t h, const tbytes& pixels, int32_t x = 0, int32_t y = 0) {
    const int32_t l = layer_on_top(image, w, h, x, y);
    write_plane(image_layer(image, l)->pixels, pixels);
    forget_content_box(image, l);
    return l;
  }
  // A layer of random pixels of the image's layout.
  int32_t random_layer(int32_t image, const ttestlayout& lay, int32_t w, int32_t h, int32_t x = 0, int32_t y = 0) {
    return pixel_layer(image, w, h, random_pixels(lay, int64_t{w} * h, rng), x, y);
  }
  // The bytes of the layer's pixel at layer position (x, y).
  static tbytes layer_pixel(int32_t image, int32_t layer, int32_t x, int32_t y) {
    const tlayerrecord* l = image_layer(image, layer);
    const int32_t bpp = image_table[image].bytes_per_pixel;
    tbytes p(static_cast<size_t>(bpp));
    EXPECT_TRUE(vbuffer_read(l->pixels, (int64_t{y} * l->width + x) * bpp, p.data(), bpp));
    return p;
  }
  static uint8_t mask_byte(int32_t image, int32_t layer, int32_t x, int32_t y) {
    const tlayerrecord* l = image_layer(image, layer);
    uint8_t b = 0;
    EXPECT_TRUE(vbuffer_read(l->mask, int64_t{y} * l->width + x, &b, 1));
    return b;
  }
  // Everything a turn or a resize must keep or give back: size, places, pixels and masks.
  static std::string describe(int32_t image) {
    const timagerecord& r = image_table[image];
    std::string s = std::to_string(r.width) + "x" + std::to_string(r.height);
    auto digest = [](const tbytes& b) { return std::to_string(std::hash<std::string>{}(std::string(b.begin(), b.end()))); };
    for (int32_t n = 1; n <= r.layer_count; ++n) {
      const tlayerrecord& l = r.layers[n - 1];
      s += " [" + std::to_string(l.x) + "," + std::to_string(l.y) + " " + std::to_string(l.width) + "x" +
           std::to_string(l.height) + " #" + digest(layer_bytes(image, n)) + " m" + digest(mask_bytes(image, n)) + "]";
    }
    return s;
  }
};
