// What the tests of the high-dynamic-range plug-in stand on: the codec tests' store and host
// record, runs of one of the plug-in's five items, the float pixels of an HDR image's layer, and the
// writers of the small files the readers are fed.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "formats/codec_fixture.h"
#include "formats/hdr/hdr_format.h"
#include "support/byte_fields.h"

// One HDR pixel as the image keeps it.
struct thdrpixel {
  float r, g, b;
  uint8_t t;
};

class HdrTest : public CodecTest {
 protected:
  tpluginitem* items = nullptr;

  void SetUp() override {
    CodecTest::SetUp();
    if (HasFatalFailure()) return;
    int32_t count = 0;
    hdr_register(&count, &items);
    ASSERT_EQ(count, hdr_item_count);
  }
  void TearDown() override {
    for (int32_t k = 0; items && k < hdr_item_count; ++k) *items[k].cell = nullptr;
    CodecTest::TearDown();
  }
  // Runs the item's poll with the operation, the record filled as the host fills it.
  void run_item(int32_t k, int32_t operation, int32_t image, const std::string& name, bool thumbnail = false) {
    item = &items[k - 1];
    *item->cell = &api;
    free_plugin_options(api);
    reset_api(api);
    api.image = image;
    api.folder = dir.path;
    api.file_name = name;
    api.operation = operation;
    if (thumbnail) {
      api.thumbnail_mode = -1;
      api.thumbnail_width = api.thumbnail_height = 120;
    }
    item->main(pcmd_prepare, k);
    int32_t done = 0;
    item->poll(&done, k);
    EXPECT_EQ(done, -1);
  }
  // Reads the file with the item into a fresh slot: the slot, or 0 (the slot given back, the error
  // kept in the record).
  int32_t read_item(int32_t k, const std::string& name) {
    const int32_t image = find_free_image();
    prepare_image_slot(image);
    run_item(k, pcmd_read, image, name);
    if (image_table[image].in_use && api.ok) return image;
    EXPECT_FALSE(image_table[image].in_use) << "a failed read leaves the slot unmarked";
    release_image_slot(image);
    return 0;
  }
  int32_t read_bytes(int32_t k, const std::string& name, const std::string& bytes) {
    write_file_bytes(path(name), bytes);
    return read_item(k, name);
  }
};

// The pixels of layer 1 of an HDR image, row after row.
inline std::vector<thdrpixel> hdr_pixels(int32_t image) {
  const std::vector<uint8_t> bytes = layer_bytes(image);
  std::vector<thdrpixel> out(bytes.size() / 16);
  for (size_t i = 0; i < out.size(); ++i) {
    std::memcpy(&out[i].r, &bytes[i * 16], 4);
    std::memcpy(&out[i].g, &bytes[i * 16 + 4], 4);
    std::memcpy(&out[i].b, &bytes[i * 16 + 8], 4);
    out[i].t = bytes[i * 16 + 12];
  }
  return out;
}

inline float gamma_of(float linear) { return linear > 0 && std::isfinite(linear) ? std::pow(linear, 1.0f / 2.2f) : 0.0f; }

inline uint32_t hdr_bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
