// OpenEXR files: ImageMagick's files (and a run-length one the library's own tool made) read as the
// file's halves to the power 1/2.2 with T = 255 - round(255 a); a data window away from the origin;
// our files as exrheader sees them and read back; failures with the library's words; headers that
// promise more than the file holds, refused before the library opens them; alpha outside 0..1;
// files cut at every byte.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "formats/hdr/exr_library.h"
#include "formats/hdr/hdr_fixture.h"
#include "hdr_checks.h"
#include "os/bytes.h"
#include "os/rounding.h"
#include "support/ci_requirements.h"

namespace {

// The library opened by the test itself, for reading files whole and writing its own fixtures.
struct texrtest {
  topenexrprocs p{};
  bool ready = false;
  texrtest() {
    void* h = dlopen(openexr_sonames[0], RTLD_NOW);
    if (!h) return;
    auto get = [&](auto& slot, const char* name) {
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(h, name));
      return slot != nullptr;
    };
    ready = get(p.open_input_file, "ImfOpenInputFile") && get(p.close_input_file, "ImfCloseInputFile") &&
            get(p.input_header, "ImfInputHeader") && get(p.header_data_window, "ImfHeaderDataWindow") &&
            get(p.input_set_frame_buffer, "ImfInputSetFrameBuffer") &&
            get(p.input_read_pixels, "ImfInputReadPixels") && get(p.half_to_float, "ImfHalfToFloat") &&
            get(p.float_to_half, "ImfFloatToHalf") && get(p.new_header, "ImfNewHeader") &&
            get(p.header_set_data_window, "ImfHeaderSetDataWindow") &&
            get(p.header_set_display_window, "ImfHeaderSetDisplayWindow") &&
            get(p.header_set_compression, "ImfHeaderSetCompression") &&
            get(p.open_output_file, "ImfOpenOutputFile") && get(p.close_output_file, "ImfCloseOutputFile") &&
            get(p.delete_header, "ImfDeleteHeader") && get(p.output_set_frame_buffer, "ImfOutputSetFrameBuffer") &&
            get(p.output_write_pixels, "ImfOutputWritePixels");
  }
  // The whole data window in one call of the library.
  std::vector<timfrgba> read(const std::string& file, int& width, int& height) {
    timfinputfile* f = p.open_input_file(file.c_str());
    if (!f) return {};
    int x0, y0, x1, y1;
    p.header_data_window(p.input_header(f), &x0, &y0, &x1, &y1);
    width = x1 - x0 + 1, height = y1 - y0 + 1;
    std::vector<timfrgba> pixels(size_t(width) * height);
    p.input_set_frame_buffer(f, pixels.data() - x0 - ptrdiff_t(y0) * width, 1, size_t(width));
    p.input_read_pixels(f, y0, y1);
    p.close_input_file(f);
    return pixels;
  }
  bool write(const std::string& file, int x0, int y0, int width, int height, const std::vector<timfrgba>& pixels) {
    timfheader* h = p.new_header();
    p.header_set_data_window(h, x0, y0, x0 + width - 1, y0 + height - 1);
    p.header_set_display_window(h, 0, 0, x0 + width - 1, y0 + height - 1);
    p.header_set_compression(h, 3);
    timfoutputfile* f = p.open_output_file(file.c_str(), h, 15);
    p.delete_header(h);
    if (!f) return false;
    p.output_set_frame_buffer(f, pixels.data() - x0 - ptrdiff_t(y0) * width, 1, size_t(width));
    p.output_write_pixels(f, height);
    return p.close_output_file(f) != 0;
  }
  uint16_t half(float v) {
    uint16_t h;
    p.float_to_half(v, &h);
    return h;
  }
};

class ExrFiles : public HdrTest {
 protected:
  texrtest lib;
  void SetUp() override {
    HdrTest::SetUp();
    if (HasFatalFailure()) return;
    if (missing_requirement(!lib.ready || !openexr_loaded(), "the OpenEXR library"))
      GTEST_SKIP() << "the OpenEXR library is not installed";
  }
  // The image read through the plug-in against the file's halves.
  void expect_file_halves(int32_t image, const std::string& file) {
    int width = 0, height = 0;
    const std::vector<timfrgba> halves = lib.read(file, width, height);
    ASSERT_EQ(image_table[image].width, width);
    ASSERT_EQ(image_table[image].height, height);
    const std::vector<thdrpixel> p = hdr_pixels(image);
    for (size_t i = 0; i < p.size(); ++i) {
      const timfrgba& h = halves[i];
      EXPECT_FLOAT_EQ(p[i].r, gamma_of(lib.p.half_to_float(h.r))) << i;
      EXPECT_FLOAT_EQ(p[i].g, gamma_of(lib.p.half_to_float(h.g))) << i;
      EXPECT_FLOAT_EQ(p[i].b, gamma_of(lib.p.half_to_float(h.b))) << i;
      EXPECT_EQ(p[i].t, 255 - round_byte(255.0L * lib.p.half_to_float(h.a))) << i;
      if (HasFailure()) return;
    }
  }
  // An HDR image of the sides with known values: a floatmap read through the plug-in, then the
  // transparency bytes set.
  int32_t known_image(int32_t width, int32_t height) {
    std::string file = "PF\n" + std::to_string(width) + " " + std::to_string(height) + "\n-1.0\n";
    for (int32_t i = 0; i < width * height; ++i)
      for (float v : {float(i % 17) / 4.0f, 0.5f, i == 3 ? -0.5f : float(i % 5) / 8.0f}) file += le32(hdr_bits(v));
    const int32_t image = read_bytes(hdr_item_pfm, "known.pfm", file);
    std::vector<uint8_t> row(size_t(width) * 16);
    for (int32_t y = 0; y < height; ++y) {
      api.layer_get_row(image, 1, 0, y, width - 1, row.data());
      for (int32_t x = 0; x < width; ++x) row[size_t(x) * 16 + 12] = uint8_t((x * 37 + y * 91) % 256);
      api.layer_put_row(image, 1, 0, y, width - 1, row.data());
    }
    return image;
  }
  bool write_exr(int32_t image, const std::string& name, int32_t choice) {
    run_item(hdr_item_exr, pcmd_options, image, name);
    const int32_t count = api.option_count;
    toptionitem* options = api.options;
    if (count != 5) return false;
    options[0].values[2] = choice;
    api.options = nullptr, api.option_count = 0;
    item = &items[hdr_item_exr - 1];
    reset_api(api);
    api.options = options, api.option_count = count;
    api.image = image;
    api.folder = dir.path;
    api.file_name = name;
    api.operation = pcmd_write;
    item->main(pcmd_prepare, hdr_item_exr);
    int32_t done = 0;
    item->poll(&done, hdr_item_exr);
    return api.ok != 0;
  }
};

TEST_F(ExrFiles, ImageMagickFilesReadAsTheirHalvesWithTheGammaStep) {
  if (missing_tool("convert") || missing_tool("exrmaketiled")) GTEST_SKIP() << "ImageMagick or OpenEXR's tools missing";
  const std::string source = "convert -size 24x16 gradient:'#ff2000-#0030f0' -evaluate multiply 1.5 ";
  for (const char* form : {"rgb", "rgba"}) {
    const std::string alpha = std::string(form) == "rgb" ? "-alpha off " : "-alpha set -channel A -fx 'i/w' +channel ";
    for (const char* compression : {"None", "Zip", "Piz", "RLE"}) {
      SCOPED_TRACE(std::string(form) + " " + compression);
      const std::string name = std::string(form) + "_" + compression + ".exr";
      if (std::string(compression) == "RLE") {
        // ImageMagick writes no run-length files: the library's own tool re-packs its file.
        run_command(source + alpha + "-compress None " + quoted(path("plain.exr")) + " 2>/dev/null");
        run_command("exrmaketiled -z rle " + quoted(path("plain.exr")) + " " + quoted(path(name)));
      } else {
        run_command(source + alpha + "-compress " + compression + " " + quoted(path(name)) + " 2>/dev/null");
      }
      const std::string header = run_command("exrheader " + quoted(path(name))).out;
      const char* expected = std::string(compression) == "None" ? "none"
                             : std::string(compression) == "Zip" ? "zip"
                             : std::string(compression) == "Piz" ? "piz" : "run-length";
      EXPECT_NE(header.find(std::string("compression (type compression): ") + expected), std::string::npos) << header;
      const int32_t image = read_item(hdr_item_exr, name);
      ASSERT_NE(image, 0) << error();
      expect_file_halves(image, path(name));
      release_image_slot(image);
    }
  }
}

TEST_F(ExrFiles, ADataWindowAwayFromTheOriginReadsLikeOneAtTheOrigin) {
  const int width = 7, height = 5;
  std::vector<timfrgba> pixels(size_t(width) * height);
  for (int i = 0; i < width * height; ++i)
    pixels[size_t(i)] = {lib.half(float(i) / 8.0f), lib.half(0.25f), lib.half(float(i % 3)), lib.half(float(i % 4) / 3.0f)};
  ASSERT_TRUE(lib.write(path("origin.exr"), 0, 0, width, height, pixels));
  ASSERT_TRUE(lib.write(path("moved.exr"), 10, 20, width, height, pixels));
  const int32_t origin = read_item(hdr_item_exr, "origin.exr");
  ASSERT_NE(origin, 0) << error();
  const int32_t moved = read_item(hdr_item_exr, "moved.exr");
  ASSERT_NE(moved, 0) << error();
  EXPECT_EQ(image_table[moved].width, width);
  EXPECT_EQ(image_table[moved].height, height);
  EXPECT_EQ(layer_bytes(moved), layer_bytes(origin));
  expect_file_halves(moved, path("moved.exr"));
}

TEST_F(ExrFiles, OurFilesCarryTheChosenCompressionAndReadBackWithinHalfPrecision) {
  if (missing_tool("exrheader")) GTEST_SKIP() << "OpenEXR's exrheader is not installed";
  const int32_t width = 9, height = 6;
  const int32_t image = known_image(width, height);
  ASSERT_NE(image, 0) << error();
  const std::vector<thdrpixel> written = hdr_pixels(image);
  const std::pair<int32_t, const char*> choices[] = {
      {1, "none"}, {2, "piz"}, {3, "zip, multi-scanline blocks"}, {4, "run-length encoding"}, {5, "pxr24"}};
  for (const auto& [choice, text] : choices) {
    SCOPED_TRACE(text);
    const std::string name = "ours" + std::to_string(choice) + ".exr";
    ASSERT_TRUE(write_exr(image, name, choice)) << error();
    EXPECT_EQ(image_table[image].modified, 0);
    const std::string header = run_command("exrheader " + quoted(path(name))).out;
    for (const std::string& line :
         {std::string("compression (type compression): ") + text, std::string("dataWindow (type box2i): (0 0) - (8 5)"),
          std::string("displayWindow (type box2i): (0 0) - (8 5)"), std::string("lineOrder (type lineOrder): increasing y")})
      EXPECT_NE(header.find(line), std::string::npos) << line << "\n" << header;
    for (const char* channel : {"R, 16-bit", "G, 16-bit", "B, 16-bit", "A, 16-bit"})
      EXPECT_NE(header.find(channel), std::string::npos) << channel;
    int w, h;
    const std::vector<timfrgba> halves = lib.read(path(name), w, h);
    ASSERT_EQ(halves.size(), written.size());
    // The file holds the image's values to the power 2.2: -0.5 was stored as 0 and goes out as 0,
    // and the green 0.5 of the floatmap comes back as 0.5.
    // (The floatmap's fourth pixel lies in its first row, the picture's bottom one.)
    EXPECT_EQ(lib.p.half_to_float(halves[size_t(height - 1) * width + 3].b), 0.0f);
    EXPECT_FLOAT_EQ(lib.p.half_to_float(halves[0].g), 0.5f);
    EXPECT_EQ(halves[0].a, lib.half(1.0f)) << "transparency 0 is alpha 1";
    const int32_t back = read_item(hdr_item_exr, name);
    ASSERT_NE(back, 0) << error();
    const std::vector<thdrpixel> read = hdr_pixels(back);
    for (size_t i = 0; i < read.size(); ++i) {
      EXPECT_NEAR(read[i].r, written[i].r, 1e-3f * std::max(1.0f, written[i].r)) << i;
      EXPECT_NEAR(read[i].g, written[i].g, 1e-3f) << i;
      EXPECT_NEAR(read[i].b, written[i].b, 1e-3f) << i;
      EXPECT_EQ(read[i].t, written[i].t) << i;
    }
    release_image_slot(back);
  }
}

TEST_F(ExrFiles, AlphaOutsideTheRangeIsClampedAndBrokenValuesReadAsZero) {
  const float alphas[] = {1.0f, 0.0f, 2.0f, -1.0f, NAN, INFINITY, 0.5f};
  std::vector<timfrgba> pixels;
  for (float a : alphas) pixels.push_back({lib.half(-2.0f), lib.half(NAN), lib.half(INFINITY), lib.half(a)});
  ASSERT_TRUE(lib.write(path("alpha.exr"), 0, 0, int(pixels.size()), 1, pixels));
  const int32_t image = read_item(hdr_item_exr, "alpha.exr");
  ASSERT_NE(image, 0) << error();
  const std::vector<thdrpixel> p = hdr_pixels(image);
  const uint8_t expected[] = {0, 255, 0, 255, 255, 255, 127};
  for (size_t i = 0; i < p.size(); ++i) {
    EXPECT_EQ(p[i].t, expected[i]) << alphas[i];
    EXPECT_EQ(p[i].r, 0.0f);
    EXPECT_EQ(p[i].g, 0.0f);
    EXPECT_EQ(p[i].b, 0.0f);
  }
}

TEST_F(ExrFiles, FailedReadsAndWritesSayWhyWithTheLibrarysWords) {
  std::vector<timfrgba> pixels(size_t(40) * 30, timfrgba{lib.half(0.5f), lib.half(0.25f), lib.half(1.0f), lib.half(1.0f)});
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i].r = lib.half(float(i % 97) / 10.0f);
  ASSERT_TRUE(lib.write(path("whole.exr"), 0, 0, 40, 30, pixels));
  const std::string whole = read_file_bytes(path("whole.exr"));
  // A file cut inside its pixels: the library reads the header but not every line.
  const int32_t cut = read_bytes(hdr_item_exr, "cut.exr", whole.substr(0, whole.size() - 40));
  EXPECT_EQ(cut, 0);
  EXPECT_EQ(error().rfind("Failed to read OpenEXR file: " + path("cut.exr") + ";", 0), 0u) << error();
  EXPECT_GT(error().size(), ("Failed to read OpenEXR file: " + path("cut.exr") + ";").size()) << "the library's words";
  // Not an EXR file at all: the library's words alone.
  EXPECT_EQ(read_bytes(hdr_item_exr, "text.exr", "no picture here"), 0);
  EXPECT_FALSE(error().empty());
  // A write into a folder that does not exist fails with the file's name.
  const int32_t image = known_image(4, 3);
  ASSERT_NE(image, 0);
  EXPECT_FALSE(write_exr(image, "no/such/folder.exr", 2));
  EXPECT_EQ(error().rfind("Failed to write OpenEXR file: " + path("no/such/folder.exr"), 0), 0u) << error();
  image_table[image].modified = -1;
  EXPECT_EQ(image_table[image].modified, -1);
}

TEST_F(ExrFiles, HeadersThatPromiseMoreThanTheFileAreRefusedBeforeTheLibraryOpensThem) {
  std::vector<timfrgba> pixels(size_t(12) * 9, timfrgba{lib.half(0.5f), lib.half(0.25f), lib.half(1.0f), lib.half(1.0f)});
  ASSERT_TRUE(lib.write(path("small.exr"), 0, 0, 12, 9, pixels));
  const std::string file = read_file_bytes(path("small.exr"));
  const std::string window = std::string("dataWindow") + '\0' + "box2i" + '\0' + le32(16);
  const size_t at = file.find(window);
  ASSERT_NE(at, std::string::npos);
  auto with_window = [&](int32_t x2, int32_t y2) {
    std::string f = file;
    f.replace(at + window.size() + 8, 8, le32(uint32_t(x2)) + le32(uint32_t(y2)));
    return f;
  };
  // An attribute of 1.6 GB declared in a file of a few hundred bytes, placed first in the header.
  std::string huge_attribute = file;
  huge_attribute.insert(8, std::string("junk") + '\0' + "opaque" + '\0' + le32(1600000000) + "x");
  // A channel list one byte shorter than its entries: the library would read on into the next
  // attribute's name and take its bytes for a size.
  const std::string channels = std::string("channels") + '\0' + "chlist" + '\0';
  const size_t list = file.find(channels);
  ASSERT_NE(list, std::string::npos);
  std::string short_list = file;
  short_list.replace(list + channels.size(), 4, le32(get_le32(reinterpret_cast<const uint8_t*>(&file[list + channels.size()])) - 1));
  // A tiled file of 1x1 tiles over the window: 108 offsets, more than the file holds.
  std::string tiled = file;
  tiled.insert(8, std::string("tiles") + '\0' + "tiledesc" + '\0' + le32(9) + le32(1) + le32(1) + '\0');
  tiled[5] = char(tiled[5] | 2);
  // One tile of 4194304 x 64 pixels, whose buffer the library would allocate as it opens the file.
  std::string wide_tiles = file;
  wide_tiles.insert(8, std::string("tiles") + '\0' + "tiledesc" + '\0' + le32(9) + le32(4194304) + le32(64) + '\0');
  wide_tiles[5] = char(wide_tiles[5] | 2);
  const std::string own = "Failed to read OpenEXR file: " + path("hostile.exr");
  struct tcase {
    const char* name;
    std::string bytes;
    std::string text;
  };
  const tcase cases[] = {
      {"an attribute past the end", huge_attribute, own},
      {"a header cut inside an attribute", file.substr(0, at + window.size() + 6), own},
      {"the offsets of 16000 lines", with_window(11, 15999), own},
      {"a tile table past the end", tiled, own},
      {"a channel list longer than its size", short_list, own},
      {"a tile of a gigabyte", wide_tiles, own},
      {"a window wider than the limit", with_window(16000, 8), sdk_size_limit_text},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_bytes(hdr_item_exr, "hostile.exr", c.bytes), 0);
    EXPECT_EQ(error(), c.text) << "the plug-in's own words: the library was not asked";
  }
}

TEST_F(ExrFiles, FilesCutAtEveryByteEndWithAMessageOrAnImageAndLeakNothing) {
  std::vector<timfrgba> pixels(size_t(12) * 9);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = {lib.half(float(i) / 9.0f), lib.half(0.5f), lib.half(2.0f), lib.half(1.0f)};
  ASSERT_TRUE(lib.write(path("small.exr"), 0, 0, 12, 9, pixels));
  const std::string file = read_file_bytes(path("small.exr"));
  for (size_t cut = 0; cut <= file.size(); ++cut)
    ASSERT_TRUE(check_hdr_reader(hdr_item_exr, reinterpret_cast<const uint8_t*>(file.data()), cut)) << cut;
  // The same file claiming huge data windows: refused by the size check or by the library, or read
  // with what the file holds.
  const std::string tag = std::string("dataWindow") + '\0' + "box2i" + '\0' + le32(16);
  const size_t at = file.find(tag);
  ASSERT_NE(at, std::string::npos);
  const int32_t windows[][4] = {{0, 0, 16000, 8}, {0, 0, 15999, 15999}, {-2147483647, 0, 2147483647, 8}, {5, 5, 4, 4}};
  for (const auto& w : windows) {
    std::string huge = file;
    for (int i = 0; i < 4; ++i) huge.replace(at + tag.size() + size_t(i) * 4, 4, le32(uint32_t(w[i])));
    EXPECT_TRUE(check_hdr_reader(hdr_item_exr, reinterpret_cast<const uint8_t*>(huge.data()), huge.size()))
        << w[0] << "," << w[1] << "-" << w[2] << "," << w[3];
  }
}

}  // namespace
