// What the tests of the netpbm/X plug-in share: a fixture that drives any of its nine items, the
// pixels of an image's layers in every layout it reads (8- and 16-bit RGB and grey), images of each
// layout to write, and the netpbm tools' output read whole (also 16-bit PNM and PAM).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/netpbm/netpbm_format.h"
#include "formats/palette_formats_fixture.h"

class NetpbmCase : public CodecTest {
 protected:
  void SetUp() override {
    CodecTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(have_tool("pnmtopnm")) << "netpbm is not installed";
    ASSERT_TRUE(have_tool("convert")) << "ImageMagick is not installed";
  }
  // Runs a shell command whose "{}" stands for the file name in the test folder; its output.
  std::string shell(std::string command, const std::string& name = "") {
    if (!name.empty())
      for (size_t at; (at = command.find("{}")) != std::string::npos;) command.replace(at, 2, quoted(path(name)));
    return run_command(command + " 2>/dev/null").out;
  }
  // Reads the file with item k: the slot, or 0 with the message in error().
  int32_t read_item(int32_t k, const std::string& name) {
    use_item(xx_register, k);
    return read(name);
  }
  bool write_item(int32_t k, int32_t image, const std::string& name) {
    use_item(xx_register, k);
    return write(image, name);
  }
};

// Every byte of layer n's pixels at the layer's own size.
inline std::vector<uint8_t> netpbm_layer_bytes(int32_t image, int32_t n = 1) {
  const timagerecord& r = image_table[image];
  const tlayerrecord& l = r.layers[n - 1];
  const int64_t row = int64_t(l.width) * r.bytes_per_pixel;
  std::vector<uint8_t> out(size_t(row * l.height));
  for (int32_t y = 0; y < l.height; ++y) vbuffer_read(l.pixels, row * y, out.data() + row * y, row);
  return out;
}

// The colour samples of layer 1 as a netpbm tool prints them: one or three per pixel, 16-bit ones as
// numbers (the transparency left out).
inline std::vector<uint32_t> netpbm_layer_samples(int32_t image) {
  const timagerecord& r = image_table[image];
  const std::vector<uint8_t> bytes = netpbm_layer_bytes(image);
  const int32_t colours = r.color_model == color_model_gray ? 1 : 3, bpc = r.bytes_per_channel;
  std::vector<uint32_t> out;
  for (size_t p = 0; p + size_t(r.bytes_per_pixel) <= bytes.size(); p += size_t(r.bytes_per_pixel))
    for (int32_t c = 0; c < colours; ++c)
      out.push_back(bpc == 2 ? uint32_t(bytes[p + size_t(2 * c)] | bytes[p + size_t(2 * c + 1)] << 8)
                             : bytes[p + size_t(c)]);
  return out;
}

// A binary PNM of any maxval (P5, P6) or a PAM, its samples as numbers.
struct tnetpbmpicture {
  std::string magic;
  int32_t width = 0, height = 0, depth = 0, maxval = 0;
  std::vector<uint32_t> samples;
};
inline tnetpbmpicture parse_netpbm(const std::string& text) {
  tnetpbmpicture p;
  size_t at = 0;
  auto word = [&]() {
    for (;;) {
      while (at < text.size() && isspace(static_cast<unsigned char>(text[at]))) ++at;
      if (at < text.size() && text[at] == '#') {
        while (at < text.size() && text[at] != '\n') ++at;
        continue;
      }
      break;
    }
    const size_t start = at;
    while (at < text.size() && !isspace(static_cast<unsigned char>(text[at]))) ++at;
    return text.substr(start, at - start);
  };
  p.magic = word();
  if (p.magic == "P7") {
    for (std::string key = word(); !key.empty() && key != "ENDHDR"; key = word()) {
      if (key == "WIDTH") p.width = std::stoi(word());
      else if (key == "HEIGHT") p.height = std::stoi(word());
      else if (key == "DEPTH") p.depth = std::stoi(word());
      else if (key == "MAXVAL") p.maxval = std::stoi(word());
      else word();
    }
  } else if (p.magic == "P5" || p.magic == "P6") {
    p.width = std::stoi(word()), p.height = std::stoi(word()), p.maxval = std::stoi(word());
    p.depth = p.magic == "P6" ? 3 : 1;
  } else {
    return tnetpbmpicture{};
  }
  ++at;
  const size_t n = size_t(p.width) * size_t(p.height) * size_t(p.depth), bytes = p.maxval > 255 ? 2 : 1;
  if (at + n * bytes > text.size()) return tnetpbmpicture{};
  for (size_t i = 0; i < n; ++i, at += bytes)
    p.samples.push_back(bytes == 2 ? uint32_t(uint8_t(text[at])) << 8 | uint8_t(text[at + 1]) : uint8_t(text[at]));
  return p;
}

// An 8-bit image of the model (grey or CMYK) whose layer holds the colour samples given, opaque.
inline int32_t netpbm_image_of(int32_t model, int32_t width, int32_t height, const std::vector<uint8_t>& samples,
                               const char* name = "out") {
  const int32_t image = create_image_depth(width, height, name, 72.0f, 3, model, 1);
  if (!image) return 0;
  const timagerecord& r = image_table[image];
  const int32_t colours = model == color_model_gray ? 1 : model == color_model_cmyk ? 4 : 3;
  std::vector<uint8_t> row(size_t(width) * size_t(r.bytes_per_pixel), 0);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x)
      for (int32_t c = 0; c < colours; ++c)
        row[size_t(x) * size_t(r.bytes_per_pixel) + size_t(c)] =
            samples[(size_t(y) * size_t(width) + size_t(x)) * size_t(colours) + size_t(c)];
    vbuffer_write(row.data(), int64_t(row.size()), r.layers[0].pixels, int64_t(y) * int64_t(row.size()));
  }
  return image;
}
