// What the tests of the codec plug-ins (PNG, JPEG, TIFF) stand on: the image store, a host record
// filled as the host fills it for a run, runs of a plug-in's main and poll procedures against a file
// or the memory stream, the pixels of an image's first layer, and ImageMagick and exiftool as the
// independent makers and readers of test files (run through the shell, their output captured).
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/image_fixture.h"
#include "os/memory.h"
#include "plugins/files/image_slot.h"
#include "plugins/host/memory_stream.h"
#include "plugins/host/plugin_api.h"
#include "plugins/sdk/plugin_sdk.h"
#include "support/tempdir.h"
#include "support/ci_requirements.h"

// The standard output of a shell command, and whether it ended with status 0.
struct tcommandresult {
  std::string out;
  bool ok;
};
inline tcommandresult run_command(const std::string& command) {
  tcommandresult r{{}, false};
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  r.ok = pclose(p) == 0;
  return r;
}
inline bool have_tool(const char* name) { return run_command(std::string("command -v ") + name + " >/dev/null 2>&1").ok; }
inline std::string quoted(const std::string& s) { return "'" + s + "'"; }

class CodecTest : public StoreTest {
 protected:
  ttempdir dir;
  tpluginapi api{};
  tpluginitem* item = nullptr;

  // Registers the plug-in whose item the tests drive.
  void use(tplugin_registerproc registration) {
    int32_t count = 0;
    registration(&count, &item);
    ASSERT_EQ(count, 1);
    *item->cell = &api;
  }
  // Registers a plug-in of several items and drives item k (1-based) of them.
  void use_item(tplugin_registerproc registration, int32_t k) {
    if (item) *item->cell = nullptr;
    int32_t count = 0;
    tpluginitem* items = nullptr;
    registration(&count, &items);
    ASSERT_GE(count, k);
    item = items + (k - 1);
    *item->cell = &api;
  }
  void TearDown() override {
    if (item) *item->cell = nullptr;
    free_plugin_options(api);
    for (int32_t i = 1; i <= image_slot_count; ++i) release_image_slot(i);
    memstream_close();
    StoreTest::TearDown();
  }
  // The record as the host fills it (asking for a thumbnail of the wanted size when one is given),
  // then prepare and the poll with the operation.
  void run(int32_t operation, int32_t image, const std::string& name, int32_t thumbnail_width = -1,
           int32_t thumbnail_height = -1) {
    free_plugin_options(api);
    reset_api(api);
    api.image = image;
    api.folder = dir.path;
    api.file_name = name;
    api.operation = operation;
    if (thumbnail_width >= 0) {
      api.thumbnail_mode = -1;
      api.thumbnail_width = thumbnail_width;
      api.thumbnail_height = thumbnail_height;
    }
    item->main(pcmd_prepare, item->item);
    int32_t done = 0;
    item->poll(&done, item->item);
    EXPECT_EQ(done, -1);
  }
  // Reads the file (or the memory stream) into a fresh slot: the slot, or 0 when the read failed
  // (the slot then given back as the host does; the error stays in api).
  int32_t read(const std::string& name, int32_t operation = pcmd_read) {
    const int32_t image = find_free_image();
    prepare_image_slot(image);
    run(operation, image, name);
    if (image_table[image].in_use && api.ok) return image;
    EXPECT_FALSE(image_table[image].in_use) << "a failed read leaves the slot unmarked";
    release_image_slot(image);
    return 0;
  }
  // Single-call commands (options, about, web options) build items into the record.
  void single(int32_t command, int32_t image) {
    free_plugin_options(api);
    reset_api(api);
    api.image = image;
    item->main(command, item->item);
  }
  // Writes the whole image with the options items the plug-in builds, after edit changes them.
  template <class Edit>
  bool write(int32_t image, const std::string& name, Edit edit) {
    single(pcmd_options, image);
    edit(api.options, api.option_count);
    const int32_t count = api.option_count;
    toptionitem* options = api.options;
    api.options = nullptr, api.option_count = 0;
    reset_api(api);
    api.options = options, api.option_count = count;
    api.image = image;
    api.folder = dir.path;
    api.file_name = name;
    api.operation = pcmd_write;
    api.x1 = 0, api.y1 = 0;
    api.x2 = image_table[image].width - 1, api.y2 = image_table[image].height - 1;
    item->main(pcmd_prepare, item->item);
    int32_t done = 0;
    item->poll(&done, item->item);
    return api.ok != 0;
  }
  bool write(int32_t image, const std::string& name) {
    return write(image, name, [](toptionitem*, int32_t) {});
  }
  // Reads the file as the image browser asks for a thumbnail of the wanted size; the slot is given
  // back by the fixture.
  int32_t read_thumbnail(const std::string& name, int32_t wanted_width, int32_t wanted_height) {
    const int32_t image = find_free_image();
    prepare_image_slot(image);
    run(pcmd_read, image, name, wanted_width, wanted_height);
    return image;
  }
  std::string error() const { return api.error_text.str(); }
  std::string path(const std::string& name) const { return dir.file(name); }
};

// The fixture of one plug-in's tests; with_magick: skipped where ImageMagick is not installed.
template <tplugin_registerproc registration, bool with_magick>
class CodecCase : public CodecTest {
 protected:
  void SetUp() override {
    CodecTest::SetUp();
    if (HasFatalFailure()) return;
    if (with_magick && missing_tool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    use(registration);
  }
};

// The radio group's selection (third value of its first item).
inline void select(toptionitem* items, int32_t first, intptr_t value) { items[first].values[2] = value; }

// Every byte of layer 1's pixels, row after row.
inline std::vector<uint8_t> layer_bytes(int32_t image) {
  const timagerecord& r = image_table[image];
  const int64_t row = int64_t(r.width) * r.bytes_per_pixel;
  std::vector<uint8_t> out(size_t(row * r.height));
  for (int32_t y = 0; y < r.height; ++y) vbuffer_read(r.layers[0].pixels, row * y, out.data() + row * y, row);
  return out;
}

// The first `take` bytes of every `stride`-byte pixel, and the byte at `at` of every pixel.
inline std::vector<uint8_t> pick(const std::vector<uint8_t>& pixels, int32_t stride, int32_t take) {
  std::vector<uint8_t> out;
  for (size_t p = 0; p + size_t(stride) <= pixels.size(); p += size_t(stride))
    out.insert(out.end(), pixels.begin() + long(p), pixels.begin() + long(p) + take);
  return out;
}
inline std::vector<uint8_t> channel(const std::vector<uint8_t>& pixels, int32_t stride, int32_t at) {
  std::vector<uint8_t> out;
  for (size_t p = 0; p + size_t(stride) <= pixels.size(); p += size_t(stride)) out.push_back(pixels[p + size_t(at)]);
  return out;
}
inline std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A small ICC profile that profile checkers accept (a display profile of the colour space, "XYZ "
// connection space, D50 illuminant, no tags), its body bytes numbered so that pieces show.
inline std::string make_icc_profile(uint32_t size, const char* space = "RGB ") {
  std::string p(size, '\0');
  auto be32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[at + size_t(i)] = char(v >> (24 - 8 * i));
  };
  be32(0, size);
  p.replace(4, 4, "gavr");
  be32(8, 0x02100000);
  p.replace(12, 4, "mntr");
  p.replace(16, 4, space);
  p.replace(20, 4, "XYZ ");
  p.replace(36, 4, "acsp");
  be32(68, 0xF6D6), be32(72, 0x10000), be32(76, 0xD32D);
  for (size_t i = 132; i < size; ++i) p[i] = char(i * 7 + i / 251);
  return p;
}

// A picture with smooth and sharp parts, so that codecs meet both.
inline void paint_test_picture(int32_t image, uint32_t seed) {
  const timagerecord& r = image_table[image];
  const int64_t row = int64_t(r.width) * r.bytes_per_pixel;
  std::vector<uint8_t> bytes(static_cast<size_t>(row));
  for (int32_t y = 0; y < r.height; ++y) {
    for (int64_t i = 0; i < row; ++i) bytes[size_t(i)] = uint8_t((i * 7 + y * 3) ^ (test_byte(seed, y, i) & 0x1F));
    vbuffer_write(bytes.data(), row, r.layers[0].pixels, row * y);
  }
}
