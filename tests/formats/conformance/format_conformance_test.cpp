// One check of every file format the program files, read from the plug-in registry as the program
// fills it (so a new format is covered without a line here): each format that writes and reads
// gives back what it wrote, in every pixel layout its flags offer and with every choice of its save
// options (also on pictures of one pixel, one column and one row), and every truncation of a file it wrote opens as a sound image or as a message, leaving
// no buffer behind. A format that only reads has the truncations of the smallest file of its own
// fuzz corpus (fuzz/corpus/<extension>) that it reads whole. The values each format stores are the
// business of its own tests.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "codec_checks.h"
#include "formats/codec_fixture.h"
#include "formats/palette_formats_fixture.h"
#include "gui/interaction/popup_menu.h"
#include "plugins/files/format_choice.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "plugins/host/plugin_tables.h"
#include "program/composition_root.h"

namespace {

// ---- The formats as the program files them ----

struct tconformformat {
  std::string name;
  std::string extensions;  // "*.pbm,pbm.gz"
  uint32_t flags;
  int32_t item;
  tplugin_registerproc registration;
};

// Every format item of every built-in plug-in, in the program's order of registration.
const std::vector<tconformformat>& registered_formats() {
  static const std::vector<tconformformat> formats = [] {
    hand_over_to_startup();
    plugin_format_count = 0;
    for (auto member : builtin_plugin_order) add_static(builtin_plugins.*member);
    std::vector<tconformformat> out;
    for (int32_t i = 1; i <= plugin_format_count; ++i) {
      const tpluginformat& f = *plugin_formats[i];
      out.push_back({f.name.str(), f.extensions.str(), f.flags, f.item, f.registration});
    }
    plugin_format_count = 0;
    return out;
  }();
  return formats;
}

std::string conform_test_name(const std::string& text) {
  std::string out;
  for (char c : text) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return out;
}

// ---- Layouts and pictures ----

struct tconformlayout {
  const char* name;
  int32_t model;
  int32_t depth;  // bytes per channel
  bool alpha;     // the image holds transparent pixels
};
const tconformlayout conform_layouts[] = {
    {"rgb8", color_model_rgb, 1, false},    {"rgb8+alpha", color_model_rgb, 1, true},
    {"gray8", color_model_gray, 1, false},  {"gray8+alpha", color_model_gray, 1, true},
    {"cmyk8", color_model_cmyk, 1, false},  {"lab8", color_model_lab, 1, false},
    {"rgb16", color_model_rgb, 2, false},   {"rgb16+alpha", color_model_rgb, 2, true},
    {"gray16", color_model_gray, 2, false}, {"cmyk16", color_model_cmyk, 2, false},
    {"lab16", color_model_lab, 2, false},   {"hdr", color_model_hdr, 4, false},
};

int32_t conform_channels(int32_t model) {
  return model == color_model_gray ? 1 : model == color_model_cmyk ? 4 : 3;
}

// The layouts the writer's flags offer, as the save dialog decides (image_required_flags). A
// writer of palettes alone (GIF, Wireless Bitmap) is given 8-bit RGB, which it reduces.
std::vector<tconformlayout> offered_layouts(uint32_t flags) {
  std::vector<tconformlayout> out;
  for (const tconformlayout& lay : conform_layouts) {
    timagerecord r{};
    r.color_model = lay.model;
    r.bytes_per_channel = lay.depth;
    r.flags = lay.alpha ? 1 : 0;
    const uint32_t required = image_required_flags(r);
    if ((flags & required) == required) out.push_back(lay);
  }
  if (out.empty() && (flags & (ff_indexed | ff_1bit))) {
    out.push_back(conform_layouts[0]);
    if (flags & ff_indexed_transparency) out.push_back(conform_layouts[1]);
  }
  return out;
}

// The offset of the transparency byte in a pixel of the layout.
int32_t transparency_at(const tconformlayout& lay) {
  return lay.model == color_model_hdr ? 12 : conform_channels(lay.model) * lay.depth;
}

// An image of one layer in the layout: colour samples of slopes with the seed's noise on them (floats from 0 to 4 in steps of
// 1/16 for HDR), opaque, or with transparency 0, 255 and values between where the layout has it;
// bytes after the transparency byte are 0.
int32_t conform_image(const tconformlayout& lay, int32_t width, int32_t height, uint32_t seed) {
  const int32_t image = create_image_depth(width, height, "conformance", 72.0f, 0, lay.model, lay.depth);
  if (!image) return 0;
  image_table[image].current_layer = 0;
  const int32_t l = add_layer(image, width, height, 255, 255, 255, 255);
  tlayerrecord* layer = image_layer(image, l);
  layer->x = layer->y = 0;
  if (lay.alpha) image_table[image].flags |= 1;
  const int32_t bpp = image_table[image].bytes_per_pixel;
  const int32_t t = transparency_at(lay);
  const int64_t row = int64_t(width) * bpp;
  std::vector<uint8_t> bytes(static_cast<size_t>(row));
  for (int32_t y = 0; y < height; ++y) {
    std::fill(bytes.begin(), bytes.end(), 0);
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = &bytes[size_t(x) * bpp];
      if (lay.model == color_model_hdr) {
        for (int32_t c = 0; c < 3; ++c) {
          const float v = float(test_byte(seed, y, x * 3 + c) & 63) / 16.0f;
          std::memcpy(p + c * 4, &v, 4);
        }
      } else {
        for (int32_t i = 0; i < t; ++i) p[i] = uint8_t(x * 9 + y * 7 + i * 40 + (test_byte(seed, y, x * bpp + i) & 0x0F));
      }
      const uint8_t k = test_byte(seed + 1, y, x);
      p[t] = !lay.alpha ? 0 : k % 3 == 0 ? 255 : k % 3 == 1 ? 0 : k;
    }
    vbuffer_write(bytes.data(), row, layer->pixels, row * y);
  }
  return image;
}

// The picture as the web optimiser leaves it for a writer of palettes: the colours of a small
// palette (black and white for a writer of one bit), transparency 0 or 255 (the palette's last
// entry) where the layout has it, and the image's web slice with that palette and index plane.
int32_t palette_image(const tconformlayout& lay, int32_t width, int32_t height, uint32_t seed, bool one_bit) {
  std::vector<uint8_t> palette = {0, 0, 0, 255, 255, 255};
  if (!one_bit) palette.insert(palette.end(), {200, 30, 40, 10, 220, 90});
  const int32_t colours = int32_t(palette.size() / 3);
  if (lay.alpha) palette.insert(palette.end(), {0, 0, 0});
  const int32_t image = conform_image(lay, width, height, seed);
  std::vector<uint8_t> indices(size_t(width) * height), pixels(size_t(width) * height * 4);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const size_t at = size_t(y) * width + x;
      const bool clear = lay.alpha && test_byte(seed + 1, y, x) % 3 == 0;
      indices[at] = uint8_t(clear ? colours : test_byte(seed, y, x) % colours);
      std::memcpy(&pixels[at * 4], &palette[indices[at] * 3u], 3);
      pixels[at * 4 + 3] = clear ? 255 : 0;
    }
  for (int32_t y = 0; y < height; ++y)
    vbuffer_write(&pixels[size_t(y) * width * 4], int64_t(width) * 4, image_table[image].layers[0].pixels, int64_t(y) * width * 4);
  give_optimized(image, palette, indices, lay.alpha ? colours : 0xFFFF);
  return image;
}

// The first layer's pixels with the colour of wholly transparent pixels cleared: what an
// invisible pixel carries is no part of the picture.
std::vector<uint8_t> visible_pixels(int32_t image, const tconformlayout& lay) {
  std::vector<uint8_t> out = layer_bytes(image);
  const int32_t bpp = image_table[image].bytes_per_pixel;
  const int32_t t = transparency_at(lay);
  for (size_t p = 0; p + size_t(bpp) <= out.size(); p += size_t(bpp))
    if (out[p + size_t(t)] == 255) std::fill(out.begin() + long(p), out.begin() + long(p) + t, 0);
  return out;
}

// ---- Save options ----

// A choice of the save options: a description and the edit that makes it from the defaults.
struct tconformchoice {
  std::string what;
  std::function<void(toptionitem*, int32_t)> edit;
};

// The defaults, then each other button of each radio group, each other entry of each drop-down
// and each check box turned over, one at a time.
std::vector<tconformchoice> option_choices(const toptionitem* items, int32_t count) {
  std::vector<tconformchoice> out{{"defaults", [](toptionitem*, int32_t) {}}};
  const std::vector<int32_t> first = option_radio_groups(items, count);
  for (int32_t k = 0; k < count; ++k) {
    const toptionitem& item = items[k];
    const std::string label = item.name.str().substr(0, item.name.str().find('\x07'));
    if (item.kind == opt_radio && item.value_count >= 3) {
      const int32_t f = first[size_t(k)];
      const intptr_t value = item.values[0];
      if (items[f].values[2] == value) continue;
      out.push_back({"\"" + label + "\"", [f, value](toptionitem* o, int32_t) { o[f].values[2] = value; }});
    } else if (item.kind == opt_dropdown && item.value_count >= 2 && item.values[1]) {
      const int32_t entries = reinterpret_cast<const tmenurecord*>(item.values[1])->count;
      for (int32_t id = 1; id <= entries; ++id)
        if (id != item.values[0])
          out.push_back({"\"" + label + "\" entry " + std::to_string(id), [k, id](toptionitem* o, int32_t) { o[k].values[0] = id; }});
    } else if (item.kind == opt_checkbox && item.value_count >= 1) {
      const intptr_t turned = item.values[0] ? 0 : -1;
      out.push_back({"\"" + label + "\" turned over", [k, turned](toptionitem* o, int32_t) { o[k].values[0] = turned; }});
    }
  }
  return out;
}

// ---- What a write may lose ----

// Writes that by their format's definition do not give back every value, keyed by format, layout
// and choice ("*": any), with the check that takes the place of equality:
// - quantised: a second write of what our reader decoded, read again, gives the decoding back (a
//   coarser sample or a half float is kept once made), and no sample is further than the bound
//   from the original (-1: no bound);
// - lossy: the mean difference of the samples from the original stays within the bound;
// - unreadable: the file is one our reader refuses by definition; only the message is checked.
// Where the transparency is not kept, the colours of every pixel are compared without it.
enum class tconformloss { exact, quantised, lossy, unreadable };
struct tconformexception {
  const char* format;
  const char* layout;
  const char* choice;
  tconformloss loss;
  double bound;
  bool drops_transparency;
};
const tconformexception conform_exceptions[] = {
    // The quantisation of the discrete cosine transform.
    {"JPEG", "*", "*", tconformloss::lossy, 4, false},
    // Five bits a channel; dithered, a second write dithers again.
    {"Microsoft Bitmap", "*", "\"HiColor 16bit\"", tconformloss::quantised, 7, true},
    {"Microsoft Bitmap", "*", "\"HiColor Dithered\"", tconformloss::lossy, 4, true},
    {"Microsoft Bitmap", "*", "\"RGB 8-bit Dithered\"", tconformloss::lossy, 4, true},
    {"TrueVision Targa", "*", "\"HiColor\"", tconformloss::quantised, 7, true},
    // Half floats after the gamma step.
    {"ILM OpenEXR", "*", "*", tconformloss::quantised, -1, false},
    // The writer writes no extension block, so no transparent index.
    {"CompuServe GIF", "rgb8+alpha", "*", tconformloss::exact, 0, true},
    // The default is 24 bits a pixel; of the bitmap's forms only the last keeps transparency.
    {"TrueVision Targa", "rgb8+alpha", "defaults", tconformloss::exact, 0, true},
    {"Microsoft Bitmap", "*", "\"RGB 8-bit+Alpha\"", tconformloss::exact, 0, false},
    {"Microsoft Bitmap", "rgb8+alpha", "*", tconformloss::exact, 0, true},
    // The graymap writer puts its comment line between the magic and the size line, where the
    // reader takes none.
    {"Portable Graymap", "*", "*", tconformloss::unreadable, 0, false},
};

const tconformexception* conform_exception(const std::string& format, const std::string& layout,
                                           const std::string& choice) {
  auto fits = [](const char* key, const std::string& value) { return std::string(key) == "*" || value == key; };
  for (const tconformexception& e : conform_exceptions)
    if (format == e.format && fits(e.layout, layout) && fits(e.choice, choice)) return &e;
  return nullptr;
}

// Readers that have no sample to cut, with the reason.
struct treaderwithoutsample {
  const char* format;
  const char* reason;
};
const treaderwithoutsample readers_without_sample[] = {
    {"Animated cursor", "reads nothing by definition (the reader answers with its message)"},
    {"X Bitmap", "reads nothing by definition (the reader answers with its message)"},
    {"Kodak Cineon", "recognises its files and opens none, by definition"},
    {"Digital Camera RAW (dcraw)", "its files are made through the camera raw library by its own tests' script"},
};
// Corpus folders not named by one of the format's extensions.
const std::pair<const char*, const char*> corpus_folders[] = {
    {"Radiance HDR", "radiance"},
    {"Icon library", "library"},
    {"X Cursor", "xcursor"},
};
// Formats whose flags name writing while their writer by definition writes no file (it answers
// with its message): they are checked as readers.
const std::pair<const char*, const char*> writers_without_file[] = {
    {"Animated cursor", "neither direction is built; the writer says so"},
    {"X Cursor", "the plug-in has a reader only"},
};
bool writes_no_file(const std::string& format) {
  for (const auto& [name, reason] : writers_without_file)
    if (format == name) return true;
  return false;
}
const char* reader_without_sample(const std::string& format) {
  for (const treaderwithoutsample& r : readers_without_sample)
    if (format == r.format) return r.reason;
  return nullptr;
}

// ---- The fixture ----

// An image given back when the scope ends (0: none).
struct tkeptimage {
  int32_t image = 0;
  ~tkeptimage() {
    if (image) free_image(image);
  }
};

class FormatConformance : public CodecTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  const tconformformat& format() const { return registered_formats()[size_t(GetParam())]; }
  bool writes() const {
    return (format().flags & ff_write) && (format().flags & ff_read) && !offered_layouts(format().flags).empty() &&
           !writes_no_file(format().name);
  }
  void SetUp() override {
    CodecTest::SetUp();
    if (HasFatalFailure()) return;
    plugin_host_setup();
    use_item(format().registration, format().item);
  }

  // The picture in the layout: the seed's samples, or, for a writer of palettes that asks for the
  // web optimiser's image first, the optimiser's picture.
  int32_t picture(const tconformlayout& lay, uint32_t seed, int32_t width = 7, int32_t height = 5) {
    const int32_t image = conform_image(lay, width, height, seed);
    const uint32_t flags = format().flags;
    if (!(flags & (ff_indexed | ff_1bit)) || write(image, "probe")) return image;
    free_image(image);
    return palette_image(lay, width, height, seed, (flags & ff_1bit) != 0);
  }
  // Writes the image with the choice; the file's bytes, empty when the writer refused.
  std::string write_with(int32_t image, const tconformchoice& choice, const std::string& name) {
    if (!write(image, name, choice.edit)) return {};
    return read_file_bytes(path(name));
  }

  // Whether the format reads the bytes as a file into a sound image.
  bool reads_whole(const std::string& bytes) {
    const std::string file = fuzz_path(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    tpluginapi probe{};
    const size_t slash = file.rfind('/');
    const int32_t result = codec_read(format().registration, probe, file.substr(0, slash), file.substr(slash + 1), format().item);
    release_image_slot(result > 0 ? result : -result);
    return result > 0;
  }
  // Every truncation of the file read with the format: a sound image or a message, nothing left.
  void expect_truncations_end_cleanly(const std::string& bytes, const std::string& what) {
    for (size_t n = 0; n < bytes.size(); ++n) {
      const std::string file = fuzz_path(reinterpret_cast<const uint8_t*>(bytes.data()), n);
      ASSERT_FALSE(file.empty());
      // The first failing length tells enough; the rest would repeat it.
      ASSERT_TRUE(check_codec_file(format().registration, file, format().item))
          << what << " cut to " << n << " of " << bytes.size() << " bytes";
    }
  }
};

class FormatTruncations : public FormatConformance {};
class FormatRoundTrips : public FormatConformance {};

TEST_P(FormatTruncations, EveryTruncationOpensAsASoundImageOrAMessage) {
  const tconformformat& f = format();
  if (writes()) {
    for (const tconformlayout& lay : offered_layouts(f.flags)) {
      const int32_t image = picture(lay, 11);
      const std::string bytes = write_with(image, {"defaults", [](toptionitem*, int32_t) {}}, "whole");
      ASSERT_FALSE(bytes.empty()) << f.name << " " << lay.name << ": " << error();
      free_image(image);
      expect_truncations_end_cleanly(bytes, f.name + " " + lay.name);
      if (HasFailure()) return;
    }
    return;
  }
  // A reader alone: the smallest file of its corpus that it reads whole.
  std::string sample;
  std::string extensions = f.extensions.substr(f.extensions.find('.') + 1);
  for (const auto& [name, folder] : corpus_folders)
    if (f.name == name) extensions = folder;
  for (size_t at = 0; at <= extensions.size();) {
    const size_t comma = std::min(extensions.find(',', at), extensions.size());
    const std::filesystem::path folder =
        std::filesystem::path(GAVRO_TEST_SOURCE_DIR) / "fuzz" / "corpus" / extensions.substr(at, comma - at);
    at = comma + 1;
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string bytes = read_file_bytes(entry.path().string());
      if (!sample.empty() && bytes.size() >= sample.size()) continue;
      if (reads_whole(bytes)) sample = bytes;
    }
  }
  if (sample.empty()) {
    const char* reason = reader_without_sample(f.name);
    if (reason) GTEST_SKIP() << f.name << ": " << reason;
    FAIL() << f.name << " reads no file of fuzz/corpus/<its extension>: add a small one";
  }
  expect_truncations_end_cleanly(sample, f.name);
}

TEST_P(FormatRoundTrips, WhatIsWrittenReadsBackInEveryLayoutAndChoice) {
  const tconformformat& f = format();
  if (writes_no_file(f.name)) GTEST_SKIP() << f.name << " writes no file by definition";
  if (offered_layouts(f.flags).empty()) GTEST_SKIP() << f.name << "'s flags offer no pixel layout to write";
  // A small picture in every layout with every choice; pictures of one pixel, one column and one
  // row with every choice in the first layout and with the defaults in the others.
  const std::vector<tconformlayout> layouts = offered_layouts(f.flags);
  struct tsize {
    int32_t width, height;
    bool every_choice_in_every_layout;
  };
  for (const auto& [width, height, everywhere] : {tsize{7, 5, true}, {1, 1, false}, {1, 17, false}, {17, 1, false}})
  for (const tconformlayout& lay : layouts) {
    const int32_t image = picture(lay, 23, width, height);
    single(pcmd_options, image);
    std::vector<tconformchoice> choices = option_choices(api.options, api.option_count);
    if (!everywhere && lay.name != layouts.front().name) choices.resize(1);
    for (const tconformchoice& choice : choices) {
      const std::string what = f.name + " " + lay.name + " " + std::to_string(width) + " x " + std::to_string(height) +
                               " " + choice.what;
      SCOPED_TRACE(what);
      int32_t source = image;
      std::string bytes = write_with(image, choice, "written");
      // A palette form that asks for the web optimiser's image first is given it.
      tkeptimage optimised;
      if (bytes.empty() && lay.model == color_model_rgb && lay.depth == 1) {
        optimised.image = palette_image(lay, width, height, 23, false);
        bytes = write_with(optimised.image, choice, "written");
        if (!bytes.empty()) source = optimised.image;
      }
      if (bytes.empty()) {
        // A choice may refuse the layout, with its reason; the defaults never may.
        EXPECT_NE(choice.what, "defaults") << error();
        EXPECT_FALSE(error().empty());
        continue;
      }
      const tconformexception* loss = conform_exception(f.name, lay.name, choice.what);
      const int32_t back = read("written");
      if (loss && loss->loss == tconformloss::unreadable) {
        EXPECT_EQ(back, 0);
        EXPECT_FALSE(error().empty());
        if (back) free_image(back);
        continue;
      }
      ASSERT_NE(back, 0) << error();
      EXPECT_EQ(image_table[back].width, width);
      EXPECT_EQ(image_table[back].height, height);
      EXPECT_EQ(image_table[back].color_model, lay.model);
      EXPECT_EQ(image_table[back].bytes_per_pixel, image_table[source].bytes_per_pixel);
      if (HasFailure()) return;
      // The samples compared: the visible pixels, or every pixel's colour where the transparency
      // is not kept.
      auto samples = [&](int32_t of) {
        if (!loss || !loss->drops_transparency) return visible_pixels(of, lay);
        std::vector<uint8_t> out = layer_bytes(of);
        const size_t bpp = size_t(image_table[of].bytes_per_pixel), t = size_t(transparency_at(lay));
        for (size_t p = t; p < out.size(); p += bpp) out[p] = 0;
        return out;
      };
      const std::vector<uint8_t> original = samples(source), decoded = samples(back);
      if (!loss || loss->loss == tconformloss::exact) {
        EXPECT_EQ(decoded, original);
      } else if (loss->loss == tconformloss::lossy) {
        // The colour samples within the mean; the transparency and spare bytes exactly.
        const size_t bpp = size_t(image_table[source].bytes_per_pixel), t = size_t(transparency_at(lay));
        double sum = 0;
        for (size_t i = 0; i < original.size(); ++i) {
          if (i % bpp < t) {
            sum += std::abs(int32_t(original[i]) - decoded[i]);
          } else {
            EXPECT_EQ(decoded[i], original[i]) << "byte " << i % bpp << " of pixel " << i / bpp;
          }
        }
        EXPECT_LE(sum / double(original.size() / bpp * t), loss->bound);
      } else {
        ASSERT_FALSE(write_with(back, choice, "again").empty()) << error();
        const int32_t again = read("again");
        ASSERT_NE(again, 0) << error();
        EXPECT_EQ(samples(again), decoded) << "a second write of the decoded picture";
        free_image(again);
        int32_t worst = 0;
        for (size_t i = 0; i < original.size(); ++i) worst = std::max(worst, std::abs(int32_t(original[i]) - decoded[i]));
        if (loss->bound >= 0) {
          EXPECT_LE(worst, loss->bound);
        }
      }
      free_image(back);
    }
    free_image(image);
  }
}

// The formats of the registry that have the flags, by their index.
std::vector<int32_t> formats_with(uint32_t flags) {
  std::vector<int32_t> out;
  for (size_t i = 0; i < registered_formats().size(); ++i)
    if ((registered_formats()[i].flags & flags) == flags) out.push_back(int32_t(i));
  return out;
}
std::string format_param_name(const ::testing::TestParamInfo<int32_t>& info) {
  return conform_test_name(registered_formats()[size_t(info.param)].name);
}

INSTANTIATE_TEST_SUITE_P(Readers, FormatTruncations, ::testing::ValuesIn(formats_with(ff_read)), format_param_name);
INSTANTIATE_TEST_SUITE_P(Writers, FormatRoundTrips, ::testing::ValuesIn(formats_with(ff_read | ff_write)),
                         format_param_name);

}  // namespace
