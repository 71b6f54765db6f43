// What the tests of the BMP, GIF, PCX and Targa plug-ins share: pictures in the layout ImageMagick
// prints ("convert f -depth 8 rgba:-", alpha = 255 - transparency), the netpbm tools' pictures
// (PNM output read to its samples and maxval), test images with a web slice and index buffer, and
// the little-endian fields of written files.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "formats/codec_fixture.h"
#include "os/memory.h"

// The layer's pixels as R, G, B, A bytes (A = 255 - T).
inline std::vector<uint8_t> layer_rgba(int32_t image, int32_t layer = 1) {
  const timagerecord& r = image_table[image];
  const int64_t row = int64_t(r.width) * 4;
  std::vector<uint8_t> out(size_t(row * r.height));
  for (int32_t y = 0; y < r.height; ++y)
    vbuffer_read(r.layers[layer - 1].pixels, row * y, out.data() + row * y, row);
  for (size_t i = 3; i < out.size(); i += 4) out[i] = uint8_t(255 - out[i]);
  return out;
}

// ImageMagick's reading of the file in R, G, B, A bytes, with options after the file's name
// ("-auto-orient" for Targa files, whose row order ImageMagick keeps as an orientation).
inline std::vector<uint8_t> magick_rgba(const std::string& file, const std::string& after = "") {
  return bytes_of(run_command("convert " + quoted(file) + " " + after + " -depth 8 rgba:- 2>/dev/null").out);
}

// R, G, B, A pixels with the colour of wholly transparent pixels cleared: what a transparent pixel
// carries is no part of the picture.
inline std::vector<uint8_t> visible(std::vector<uint8_t> rgba) {
  for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    if (rgba[i + 3] == 0) rgba[i] = rgba[i + 1] = rgba[i + 2] = 0;
  return rgba;
}

// A PNM (P5 or P6, maxval below 256) read to its samples; empty when it is none.
struct tpnm {
  int32_t width = 0, height = 0, channels = 0, maxval = 0;
  std::vector<uint8_t> samples;
};
inline tpnm parse_pnm(const std::string& text) {
  tpnm p;
  size_t at = 0;
  auto number = [&]() {
    while (at < text.size()) {
      if (text[at] == '#') {
        while (at < text.size() && text[at] != '\n') ++at;
      } else if (isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
      } else {
        break;
      }
    }
    int32_t v = 0;
    while (at < text.size() && isdigit(static_cast<unsigned char>(text[at]))) v = v * 10 + (text[at++] - '0');
    return v;
  };
  if (text.size() < 3 || text[0] != 'P' || (text[1] != '5' && text[1] != '6')) return p;
  p.channels = text[1] == '6' ? 3 : 1;
  at = 2;
  p.width = number(), p.height = number(), p.maxval = number();
  ++at;
  const size_t n = size_t(p.width) * size_t(p.height) * size_t(p.channels);
  if (p.maxval < 1 || p.maxval > 255 || at + n > text.size()) return tpnm{};
  p.samples.assign(text.begin() + long(at), text.begin() + long(at + n));
  return p;
}
// A netpbm command's PNM output.
inline tpnm netpbm(const std::string& command) { return parse_pnm(run_command(command + " 2>/dev/null").out); }

// The R, G, B bytes of R, G, B, A pixels.
inline std::vector<uint8_t> rgb_of(const std::vector<uint8_t>& rgba) { return pick(rgba, 4, 3); }

inline uint32_t file_le16(const std::string& f, size_t at) { return uint8_t(f[at]) | uint32_t(uint8_t(f[at + 1])) << 8; }
inline uint32_t file_le32(const std::string& f, size_t at) {
  return file_le16(f, at) | file_le16(f, at + 2) << 16;
}

// An 8-bit RGB image whose layer 1 holds the R, G, B, A pixels given (A = 255 - T).
inline int32_t image_of(int32_t width, int32_t height, const std::vector<uint8_t>& rgba, const char* name = "out") {
  const int32_t image = create_image_depth(width, height, name, 72.0f, 3, color_model_rgb, 1);
  if (!image) return 0;
  std::vector<uint8_t> row(size_t(width) * 4);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t i = 0; i < width * 4; ++i) {
      const uint8_t v = rgba[size_t(y) * size_t(width) * 4 + size_t(i)];
      row[size_t(i)] = i % 4 == 3 ? uint8_t(255 - v) : v;
    }
    vbuffer_write(row.data(), width * 4, image_table[image].layers[0].pixels, int64_t(y) * width * 4);
  }
  return image;
}

// A photo-like test picture in R, G, B, A bytes: smooth gradients with a little noise, opaque.
inline std::vector<uint8_t> photo_rgba(int32_t width, int32_t height, uint32_t seed) {
  std::vector<uint8_t> p(size_t(width) * size_t(height) * 4);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* q = &p[(size_t(y) * size_t(width) + size_t(x)) * 4];
      const uint8_t noise = uint8_t(test_byte(seed, y, x) & 7);
      q[0] = uint8_t(x * 255 / std::max(width - 1, 1) ^ noise);
      q[1] = uint8_t(y * 255 / std::max(height - 1, 1) ^ noise);
      q[2] = uint8_t((x + y) * 3 + noise);
      q[3] = 255;
    }
  return p;
}

// Gives the image one web slice with the palette (R, G, B triples) and the index plane as the
// optimiser leaves them; transparent: the slice's transparent index (0xFFFF none).
inline void give_optimized(int32_t image, const std::vector<uint8_t>& palette, const std::vector<uint8_t>& indices,
                           int32_t transparent = 0xFFFF) {
  timagerecord& r = image_table[image];
  mem_alloc(r.slices, int64_t(sizeof(tslicerecord)));
  *r.slices = tslicerecord{};
  r.slice_count = 1;
  tslicerecord& s = r.slices[0];
  s.x2 = r.width - 1, s.y2 = r.height - 1;
  s.palette_count = int32_t(palette.size() / 3);
  s.color_count = s.palette_count;
  s.transparent_index = transparent;
  for (size_t i = 0; i < palette.size() / 3; ++i)
    for (size_t c = 0; c < 3; ++c) s.palette[i][c] = palette[i * 3 + c];
  EXPECT_TRUE(vbuffer_alloc(r.web_data_buffer, int64_t(r.width) * r.height, r.width));
  for (int32_t y = 0; y < r.height; ++y)
    vbuffer_write(indices.data() + size_t(y) * size_t(r.width), r.width, r.web_data_buffer, int64_t(y) * r.width);
}
