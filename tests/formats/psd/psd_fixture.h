// What the Photoshop reader's tests share: files made by psd_maker.py (records laid out by hand)
// read through the plug-in, the layers' pixels and the image's composite from the real compositor.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/codec_fixture.h"
#include "formats/psd/psd_format.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

template <bool with_magick>
class PsdCase : public CodecCase<psd_register, with_magick> {
 protected:
  // The named file of the maker, in the test's folder.
  std::string made(const std::string& name) {
    const char* source = std::getenv("GAVRO_SOURCE_DIR");
    const std::string maker = std::string(source ? source : ".") + "/tests/formats/psd/psd_maker.py";
    const std::string file = name + ".psd";
    EXPECT_TRUE(run_command("python3 " + quoted(maker) + " " + name + " " + quoted(this->path(file))).ok) << name;
    return file;
  }
  int32_t read_made(const std::string& name) { return this->read(made(name)); }

  static const tlayerrecord& layer(int32_t image, int32_t n) { return image_table[image].layers[n - 1]; }
  // Every byte of layer n's pixels.
  static std::vector<uint8_t> pixels_of(int32_t image, int32_t n) {
    const tlayerrecord& l = layer(image, n);
    const int64_t size = int64_t(l.width) * l.height * image_table[image].bytes_per_pixel;
    std::vector<uint8_t> out(static_cast<size_t>(size));
    const int64_t row = int64_t(l.width) * image_table[image].bytes_per_pixel;
    for (int32_t y = 0; y < l.height; ++y) vbuffer_read(l.pixels, row * y, out.data() + row * y, row);
    return out;
  }
  static std::vector<uint8_t> mask_of(int32_t image, int32_t n) {
    const tlayerrecord& l = layer(image, n);
    std::vector<uint8_t> out(size_t(l.width) * size_t(l.height));
    for (int32_t y = 0; y < l.height; ++y) vbuffer_read(l.mask, int64_t(l.width) * y, out.data() + size_t(l.width) * y, l.width);
    return out;
  }
  // The image's composite in its own layout, rendered by the compositor.
  static std::vector<uint8_t> composite(int32_t image) {
    timagerecord& r = image_table[image];
    if (!r.display_composite) vbuffer_alloc(r.display_composite, int64_t(r.width) * 4 * r.height, r.width * 4);
    invalidate_image(image);
    waitwhilerender(image);
    const int64_t row = int64_t(r.width) * r.bytes_per_pixel;
    std::vector<uint8_t> out(size_t(row * r.height));
    for (int32_t y = 0; y < r.height; ++y) vbuffer_read(r.native_composite, row * y, out.data() + row * y, row);
    return out;
  }
  static std::vector<int32_t> settings(const teffectrecord& fx) {
    return std::vector<int32_t>(fx.settings, fx.settings + fx.setting_count);
  }
};
