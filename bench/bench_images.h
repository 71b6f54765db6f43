// The images the compositing benchmarks render: 4000 x 3000 layers of random pixels in the tiled
// memory of bench_store.h, the settings the renders read, and a whole render; the image of ten
// layers (an opaque one under nine of every transparency) that the layer and painting benchmarks
// share. Each benchmark program makes its own.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/config/config_checker.h"
#include "app/config/settings_color.h"
#include "app/config/settings_render.h"
#include "bench_store.h"
#include "image/records/images.h"
#include "image/memory/vbuffer.h"
#include "render/compositor/compositor.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

inline constexpr int32_t W = 4000, H = 3000;

struct tdepth {
  const char* name;
  int32_t model, bytes_per_channel, bpp, t;
};
inline const tdepth depths[] = {{"8bit", color_model_rgb, 1, 4, 3}, {"16bit", color_model_rgb, 2, 8, 6}, {"hdr", color_model_hdr, 4, 16, 12}};

inline uint32_t random_state = 12345;
inline uint32_t next_random() {
  random_state ^= random_state << 13;
  random_state ^= random_state >> 17;
  random_state ^= random_state << 5;
  return random_state;
}

// Opaque pixels of random colours (HDR 0..1).
inline void fill_row(const tdepth& d, uint8_t* row, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* p = row + int64_t{i} * d.bpp;
    if (d.bytes_per_channel == 4) {
      for (int c = 0; c < 3; ++c) {
        const float f = static_cast<float>(next_random() & 1023) / 1023.0f;
        std::memcpy(p + 4 * c, &f, 4);
      }
      std::memset(p + 12, 0, 4);
    } else {
      for (int b = 0; b < d.bpp; ++b) p[b] = static_cast<uint8_t>(next_random());
      p[d.t] = 0;
    }
  }
}

// Random transparency bytes, evenly 0..255, in a row of the depth's pixels.
inline void random_transparency(const tdepth& d, std::vector<uint8_t>& row) {
  for (size_t i = static_cast<size_t>(d.t); i < row.size(); i += static_cast<size_t>(d.bpp))
    row[i] = static_cast<uint8_t>(next_random());
}

// The tiled memory, the checkerboard of the image background and the HDR settings of the shipped
// configuration, once.
inline void start_store() {
  if (!start_bench_store()) return;
  image_background = 1;
  build_checker_rows();
  hdr_exposure = 0;
  hdr_gamma = 2.2f;
  // Renders on the calling thread alone, so that CPU time is the whole work and the figures stand
  // beside single-threaded peers; a benchmark of the threaded render sets its own count.
  render_thread_count = 1;
}

// A whole render of the image, waited for.
inline void render_whole(int32_t image) {
  invalidate_image(image);
  waitwhilerender(image);
}

// An 8-bit image of two layers of random pixels, opaque (the plainest composite there is) or with
// random transparency bytes (0..255, evenly). Made once per kind and kept.
inline int32_t two_layers(bool transparent = false) {
  start_store();
  static int32_t images[2] = {0, 0};
  int32_t& image = images[transparent ? 1 : 0];
  if (image) return image;
  const tdepth& d = depths[0];
  image = create_image_depth(W, H, transparent ? "pixel t" : "over", 72.0f, 0, d.model, d.bytes_per_channel);
  std::vector<uint8_t> row(static_cast<size_t>(W) * d.bpp);
  for (int32_t l = 1; l <= 2; ++l) {
    image_table[image].current_layer = l - 1;
    add_layer(image, W, H, 255, 255, 255, 0);
    for (int32_t y = 0; y < H; ++y) {
      fill_row(d, row.data(), W);
      if (transparent) random_transparency(d, row);
      vbuffer_write_row(0, y, W * d.bpp - 1, image_layer(image, l)->pixels, row.data());
    }
  }
  return image;
}

inline constexpr int32_t layer_count = 10;
inline constexpr double layer_mpx = W * H / 1e6;

// The store of the compositing benchmarks with room for ten HDR layers (192 MB each), their copies
// and composites in memory.
inline void start_layers_store() {
  start_store();
  vbuffer_memory_limit = int64_t{8} << 30;
}

// Two buffers of a layer's size per depth, made once: an opaque one for the bottom layer and one
// with pixels of every transparency for the nine above it; images take clones of them.
struct ttemplates {
  int32_t depth = -1;
  tvbufferhandle opaque = 0, translucent = 0;
};
inline ttemplates templates;

inline tvbufferhandle template_layer(const tdepth& d, bool opaque) {
  const int64_t row = int64_t{W} * d.bpp;
  tvbufferhandle h = 0;
  vbuffer_alloc(h, row * H, static_cast<int32_t>(row));
  std::vector<uint8_t> line(static_cast<size_t>(row));
  for (int32_t y = 0; y < H; ++y) {
    fill_row(d, line.data(), W);
    if (!opaque) random_transparency(d, line);
    vbuffer_write(line.data(), row, h, y * row);
  }
  return h;
}

inline void make_templates(int32_t depth_index) {
  if (templates.depth == depth_index) return;
  vbuffer_free(templates.opaque);
  vbuffer_free(templates.translucent);
  templates.opaque = template_layer(depths[depth_index], true);
  templates.translucent = template_layer(depths[depth_index], false);
  templates.depth = depth_index;
}

// The 10-layer image of the depth, its nine upper layers in the blend mode at the transparency.
inline int32_t ten_layers(int32_t depth_index, int32_t blend, int32_t transparency) {
  start_layers_store();
  make_templates(depth_index);
  const tdepth& d = depths[depth_index];
  const int32_t image = create_image_depth(W, H, "bench", 72.0f, 0, d.model, d.bytes_per_channel);
  for (int32_t l = 1; l <= layer_count; ++l) {
    image_table[image].current_layer = l - 1;
    add_layer(image, -1, -1, 255, 255, 255, 255);
    tlayerrecord* layer = image_layer(image, l);
    layer->kind = layer_kind_raster;
    layer->pixels = vbuffer_clone(l == 1 ? templates.opaque : templates.translucent);
    if (l > 1) {
      layer->blend_mode = blend;
      layer->transparency = transparency;
    }
  }
  return image;
}
