// Photoshop layer records laid out by hand (psd_maker.py): opacity, flags and blend keys, Unicode
// names, layer effects and hue/saturation layers as live-effect records, groups, masks, the layer
// geometry, the dimensions refusals, the header refusals, slices and the thumbnail hand-over.
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/psd/psd_fixture.h"
#include "os/tempfolder.h"
#include "support/ci_requirements.h"

namespace {

using PsdRecords = PsdCase<false>;

// The colour the geometry and mask tests expect in the files' own pixels, as red, green and blue.
// The fourth byte is checked apart from it, because it holds transparency: 0 for opaque, 255 for
// empty.
constexpr uint8_t red[3] = {200, 30, 40};

// Transparency runs against opacity, so 0 is a fully opaque layer and 127 about half of one.
// Visible holds -1 for shown and 0 for hidden. The layer with the unknown blend key gets 1, the
// number of "normal", so such a key does not refuse the file.
TEST_F(PsdRecords, OpacityFlagsAndBlendKeysBecomeTheLayersFields) {
  const int32_t image = read_made("blend");
  ASSERT_NE(image, 0) << error();
  struct tcase {
    const char* name;
    int32_t transparency, blend, locks, visible;
  } const cases[] = {
      {"chess", 127, 11, 9, -1}, {"normal", 0, 1, 1, 0}, {"unknown", 0, 1, 1, -1},
      {"multiply", 0, 3, 1, -1}, {"luminosity", 0, 31, 1, -1},
  };
  // An assertion that stops the test, since the loop below would otherwise ask for layers that may
  // not exist.
  ASSERT_EQ(image_table[image].layer_count, 5);
  for (int32_t n = 1; n <= 5; ++n) {
    const tcase& c = cases[n - 1];
    const tlayerrecord& l = layer(image, n);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(l.name.str(), c.name);
    EXPECT_EQ(l.transparency, c.transparency);
    EXPECT_EQ(l.blend_mode, c.blend);
    EXPECT_EQ(l.locks, c.locks);
    EXPECT_EQ(l.visible, c.visible);
  }
  // The bottom layer, number 1, is the current one after a read, not the last layer added.
  EXPECT_EQ(image_table[image].current_layer, 1);
}

TEST_F(PsdRecords, UnicodeNamesReplaceTheCountedName) {
  const int32_t image = read_made("names");
  ASSERT_NE(image, 0) << error();
  std::string euro_cut;
  for (int i = 0; i < 85; ++i) euro_cut += "\xE2\x82\xAC";  // 85 three-byte characters fit in 255 bytes
  // The third literal is split before "B" because B is a hex digit and would be swallowed by the
  // escape \xBD. Those three bytes are U+FFFD, the replacement character. The second name holds a
  // four-byte character, which takes two units in UTF-16.
  const std::string expected[] = {"L\xC3\xA4y\xE2\x82\xAC", "A\xF0\x9F\x98\x80", "\xEF\xBF\xBD" "B", "kept", euro_cut};
  for (int32_t n = 1; n <= 5; ++n) EXPECT_EQ(layer(image, n).name.str(), expected[n - 1]) << n;
}

TEST_F(PsdRecords, LayerEffectsBecomeEnabledLiveEffectRecords) {
  const int32_t image = read_made("effects");
  ASSERT_NE(image, 0) << error();
  const tlayerrecord& shadow = layer(image, 1);
  ASSERT_EQ(shadow.effect_count, 1);
  EXPECT_EQ(shadow.effects[0].kind, 15);
  EXPECT_EQ(shadow.effects[0].enabled, -1);
  // Comparing whole vectors checks the number of settings as well as their values, so one setting
  // too many or too few fails too.
  EXPECT_EQ(settings(shadow.effects[0]), (std::vector<int32_t>{1, 0, 0, 0, 20, 75, 30, 0, 5, 240}));
  EXPECT_EQ(layer(image, 2).effect_count, 0) << "disabled effects add nothing";
  const tlayerrecord& many = layer(image, 3);
  struct tcase {
    int32_t kind;
    // The rows stand in the order the records must have on the layer, so a change in the order of
    // reading fails here even when each record is right. The two rows of kind 10 differ in their
    // first three values alone: a colour that cannot be taken over becomes 0, 0, 0 while the last
    // value, 60, is kept.
    std::vector<int32_t> values;
  } const expected[] = {
      {12, {1, 0, 0, 0, 8, 100, 0, 0, 3, 270}},  // inner shadow
      {13, {1, 0, 0, 0, 28, 50, 12, 0}},         // outer glow
      {14, {1, 0, 0, 0, 12, 20, 40, 0}},         // inner glow
      {16, {4, 330, 9, 80}},                     // bevel
      {10, {10, 200, 30, 60}},                   // colour overlay
      {10, {0, 0, 0, 60}},                       // colour overlay of another colour space: no colour
  };
  ASSERT_EQ(many.effect_count, 6);
  for (int32_t e = 0; e < 6; ++e) {
    EXPECT_EQ(many.effects[e].kind, expected[e].kind) << e;
    EXPECT_EQ(many.effects[e].enabled, -1) << e;
    EXPECT_EQ(settings(many.effects[e]), expected[e].values) << e;
  }
  // A refused depth or colour model costs the effects but not the image: the read must still
  // return a slot.
  const int32_t grey = read_made("effects_grey");
  ASSERT_NE(grey, 0) << error();
  EXPECT_EQ(layer(grey, 1).effect_count, 0) << "layer effects are read for 8-bit RGB only";
}

TEST_F(PsdRecords, HueSaturationRecordsMakeAdjustmentLayers) {
  const int32_t image = read_made("hue");
  ASSERT_NE(image, 0) << error();
  // Layer 1 is the counter-check: it must stay a raster layer without effects while its neighbours
  // in the same file turn into adjustment layers.
  EXPECT_EQ(layer(image, 1).kind, layer_kind_raster);
  EXPECT_EQ(layer(image, 1).effect_count, 0);
  // One row for each of the layers 2 to 5, hence the index n - 2 below. Each layer must carry
  // exactly one live-effect record, of kind 7, with these four settings.
  const std::vector<int32_t> expected[] = {{234, 50, 100, 0}, {64, 125, 90, 1}, {0, 100, 100, 0}, {128, 200, 0, 0}};
  for (int32_t n = 2; n <= 5; ++n) {
    const tlayerrecord& l = layer(image, n);
    SCOPED_TRACE(l.name.str());
    EXPECT_EQ(l.kind, layer_kind_adjustment);
    ASSERT_EQ(l.effect_count, 1);
    EXPECT_EQ(l.effects[0].kind, 7);
    EXPECT_EQ(settings(l.effects[0]), expected[n - 2]);
  }
}

// Members come before the record of their group, and that record carries the same set number as
// they do: a1, a2 and Group A all have 2. A set of 0 means outside any group. Group B stands later
// in the list and yet has number 1, so numbers do not rise with the layer order.
TEST_F(PsdRecords, GroupsOpenAndCloseAndTheirDividersVanish) {
  const int32_t image = read_made("groups");
  ASSERT_NE(image, 0) << error();
  struct tcase {
    const char* name;
    int32_t kind, set, visible, expanded;
  } const expected[] = {
      {"below", layer_kind_raster, 0, -1, 0}, {"a1", layer_kind_raster, 2, -1, 0},
      {"a2", layer_kind_raster, 2, 0, 0},     {"Group A", layer_kind_set, 2, -1, -1},
      {"b1", layer_kind_raster, 1, 0, 0},     {"Group B", layer_kind_set, 1, 0, -1},
      {"above", layer_kind_raster, 0, -1, 0},
  };
  // Seven layers are the five rasters and the two group records; a divider kept as a layer would
  // raise the count and shift the rows after it.
  ASSERT_EQ(image_table[image].layer_count, 7);
  for (int32_t n = 1; n <= 7; ++n) {
    const tlayerrecord& l = layer(image, n);
    const tcase& c = expected[n - 1];
    EXPECT_EQ(l.name.str(), c.name) << n;
    EXPECT_EQ(l.kind, c.kind) << c.name;
    EXPECT_EQ(l.set, c.set) << c.name;
    EXPECT_EQ(l.visible, c.visible) << c.name;
    EXPECT_EQ(l.expanded, c.expanded) << c.name;
  }
  // With nothing but dividers no layer is left over, so the picture has to come from the merged
  // image. Its first channel is 99 in all 64 pixels, which tells it from an empty layer.
  const int32_t dividers = read_made("only_dividers");
  ASSERT_NE(dividers, 0) << error();
  ASSERT_EQ(image_table[dividers].layer_count, 1) << "the merged image";
  EXPECT_EQ(channel(pixels_of(dividers, 1), 4, 0), std::vector<uint8_t>(64, 99));
  const int32_t raster = read_made("raster_empty");
  ASSERT_NE(raster, 0) << error();
  EXPECT_EQ(layer(raster, 1).kind, layer_kind_raster);
  // 8 x 6 pixels of four bytes, all 255: white in the colour bytes and fully transparent in the
  // fourth.
  EXPECT_EQ(pixels_of(raster, 1), std::vector<uint8_t>(8 * 6 * 4, 255)) << "an empty raster layer of the canvas";
}

// The layer's rectangle is the union of the canvas and the file's pixels. In "outside" the pixels
// cover x -10 to 220 and y -5 to 90 and the canvas reaches down to y 100, which gives 230 x 105 at
// -10, -5. The pixel_x and pixel_y columns count from the layer's corner, not from the canvas.
TEST_F(PsdRecords, LayersCoverTheCanvasWithTheFilesPixelsAtTheirOffset) {
  struct tcase {
    const char* file;
    int32_t x, y, width, height, pixel_x, pixel_y, pixel_width, pixel_height;
  } const cases[] = {
      {"inside", 0, 0, 200, 100, 10, 20, 50, 40},
      {"outside", -10, -5, 230, 105, 0, 0, 230, 95},
      {"no_alpha", 0, 0, 200, 100, 10, 20, 50, 40},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.file);
    const int32_t image = read_made(c.file);
    ASSERT_NE(image, 0) << error();
    const tlayerrecord& l = layer(image, 1);
    EXPECT_EQ(l.x, c.x);
    EXPECT_EQ(l.y, c.y);
    // Width and height must be right before the loop, because they set the bounds and the row
    // length used to index the bytes.
    ASSERT_EQ(l.width, c.width);
    ASSERT_EQ(l.height, c.height);
    const std::vector<uint8_t> bytes = pixels_of(image, 1);
    // Faults are counted and checked once, so a shifted layer gives one failure instead of
    // thousands.
    int32_t wrong = 0;
    for (int32_t y = 0; y < l.height; ++y)
      for (int32_t x = 0; x < l.width; ++x) {
        // Four bytes a pixel, rows from the top without padding. The casts widen the sum before it
        // is multiplied.
        const uint8_t* p = &bytes[(size_t(y) * size_t(l.width) + size_t(x)) * 4];
        const bool inside = x >= c.pixel_x && x < c.pixel_x + c.pixel_width && y >= c.pixel_y && y < c.pixel_y + c.pixel_height;
        // The file's pixels are opaque red, with or without a transparency channel; the rest is empty.
        wrong += inside ? (p[0] != red[0] || p[1] != red[1] || p[2] != red[2] || p[3] != 0) : p[3] != 255;
      }
    EXPECT_EQ(wrong, 0);
  }
}

// The second case has its mask at -3, -4 on the canvas, 53 x 14, so the layer grows to x -3 to 50
// and y -4 to 30, which is 53 x 34. The old corner of the canvas then lies at 3, 4 inside the
// layer, where pixel_x and pixel_y look for the first red pixel.
TEST_F(PsdRecords, AMaskInsideKeepsTheSizeAndOneOutsideGrowsTheLayerToTheUnion) {
  struct tcase {
    const char* file;
    int32_t x, y, width, height, mask_x, mask_y, mask_width, mask_height, outside;
    int32_t pixel_x, pixel_y;
  } const cases[] = {
      {"mask_inside", 0, 0, 40, 30, 6, 5, 10, 10, 0, 0, 0},
      {"mask_outside", -3, -4, 53, 34, 0, 0, 53, 14, 255, 3, 4},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.file);
    const int32_t image = read_made(c.file);
    ASSERT_NE(image, 0) << error();
    const tlayerrecord& l = layer(image, 1);
    EXPECT_EQ(l.x, c.x);
    EXPECT_EQ(l.y, c.y);
    ASSERT_EQ(l.width, c.width);
    ASSERT_EQ(l.height, c.height);
    // A layer without a mask has 0 here, and the mask's bytes are read further down, so the test
    // stops at this point if there is none.
    ASSERT_NE(l.mask, 0);
    EXPECT_EQ(l.has_mask, -1);
    EXPECT_EQ(l.mask_enabled, -1);
    const std::vector<uint8_t> mask = mask_of(image, 1);
    int32_t wrong = 0;
    for (int32_t y = 0; y < l.height; ++y)
      for (int32_t x = 0; x < l.width; ++x) {
        const bool inside = x >= c.mask_x && x < c.mask_x + c.mask_width && y >= c.mask_y && y < c.mask_y + c.mask_height;
        // The mask is a ramp along x that starts again after 15 columns: column 0 gives 0, column
        // 1 gives 17, column 14 gives 238, column 15 gives 0 again. A mask shifted sideways
        // therefore shows up. Outside its rectangle the mask holds the case's own fill, 0 or 255.
        wrong += mask[size_t(y) * size_t(l.width) + size_t(x)] != (inside ? 17 * ((x - c.mask_x) % 15) : c.outside);
      }
    EXPECT_EQ(wrong, 0);
    const std::vector<uint8_t> bytes = pixels_of(image, 1);
    // Growing the layer for the mask must move the pixels along with it; a picture left at the
    // corner would miss this place in the second case.
    const uint8_t* first = &bytes[(size_t(c.pixel_y) * size_t(l.width) + size_t(c.pixel_x)) * 4];
    EXPECT_EQ(std::vector<uint8_t>(first, first + 4), (std::vector<uint8_t>{red[0], red[1], red[2], 0}));
  }
}

// A refusal has two sides, the return value 0 and the exact text. The texts carry the numbers
// found in the file, such as the layer, its size or the bit depth, so changing a message or the
// value it reports breaks this table.
TEST_F(PsdRecords, RefusalsNameTheirCause) {
  struct tcase {
    const char* file;
    std::string text;
  } const cases[] = {
      {"zero_width", "Cannot continue, layer 1 has dimensions 0x10"},
      {"too_wide", "Cannot continue, layer 1 has dimensions 16001x10"},
      {"far_offset", "Cannot continue, layer 1 has dimensions 16520x20"},
      {"bitmap", psd_mode_text},
      {"multichannel", psd_mode_text},
      {"duotone", psd_mode_text},
      {"one_bit", "Unsupported bits per channel (1). Only 8 and 16 are valid."},
      {"float", "Unsupported bits per channel (32). Only 8 and 16 are valid."},
      {"zip_layer", "Unsupported type of compression used (L1,CH3,3)."},
  };
  for (const tcase& c : cases) {
    EXPECT_EQ(read_made(c.file), 0) << c.file;
    EXPECT_EQ(error(), c.text) << c.file;
  }
}

// The image is read properly first, so the failure comes from the format and not from a bad image.
// No file may be left behind by the failed save.
TEST_F(PsdRecords, ASaveThroughTheFormatFailsAloud) {
  const int32_t image = read_made("inside");
  ASSERT_NE(image, 0) << error();
  EXPECT_FALSE(write(image, "copy.psd"));
  EXPECT_EQ(error(), psd_write_text);
  EXPECT_FALSE(file_exists_at(path("copy.psd")));
}

TEST_F(PsdRecords, VersionSixSlicesBecomeWebSlicesNumberedInFileOrder) {
  struct tcase {
    const char* file;
    // The number in the name is the slice's place in the file. In "slices_gap" the second kept
    // slice is still called slice3, so a slice passed over uses up its number.
    std::vector<std::string> names;
  } const cases[] = {{"slices", {"slice1", "slice2"}}, {"slices_gap", {"slice1", "slice3"}}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.file);
    const int32_t image = read_made(c.file);
    ASSERT_NE(image, 0) << error();
    const timagerecord& r = image_table[image];
    ASSERT_EQ(r.slice_count, 2);
    const int32_t rects[2][4] = {{20, 10, 59, 29}, {50, 40, 149, 89}};
    for (int32_t i = 0; i < 2; ++i) {
      const tslicerecord& s = r.slices[i];
      EXPECT_EQ((std::vector<int32_t>{s.x1, s.y1, s.x2, s.y2}), std::vector<int32_t>(rects[i], rects[i] + 4));
      ASSERT_EQ(s.text_count, 1);
      EXPECT_EQ(s.texts[0].str(), c.names[size_t(i)]);
    }
  }
  // Slices of the older kind are dropped with a warning, not an error: the image is still read,
  // with no slices.
  const int32_t old = read_made("slices_old");
  ASSERT_NE(old, 0) << error();
  EXPECT_EQ(image_table[old].slice_count, 0);
  EXPECT_EQ(api.warning_text.str(), psd_slices_text);
}

TEST_F(PsdRecords, AThumbnailRequestHandsTheJpegOverAndMakesNoLayer) {
  if (missing_tool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  const std::string jpeg = path("thumb.jpg");
  ASSERT_TRUE(run_command("convert -size 16x12 gradient:red-blue " + quoted(jpeg)).ok);
  // Without the variable the script is looked for from the current folder, so the test must then
  // run in the root of the sources.
  const char* source = std::getenv("GAVRO_SOURCE_DIR");
  const std::string maker = std::string(source ? source : ".") + "/tests/formats/psd/psd_maker.py";
  ASSERT_TRUE(run_command("python3 " + quoted(maker) + " thumbnail " + quoted(path("thumb.psd")) + " " + quoted(jpeg)).ok);
  const std::string folder = private_temp_folder();
  // Counts the regular .jpg files in the program's private temporary folder. Only the difference
  // between two counts is used, so files already there do no harm.
  auto files_in_temp = [&] {
    int32_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.is_regular_file() && e.path().extension() == ".jpg";
    return n;
  };
  const int32_t before = files_in_temp();
  // Without a request the thumbnail is passed over and the profile kept.
  const int32_t full = read("thumb.psd");
  ASSERT_NE(full, 0) << error();
  EXPECT_EQ(files_in_temp(), before);
  // The profile is a bare pointer with a size, so the string is built with its length instead of
  // relying on a closing zero.
  EXPECT_EQ(std::string(static_cast<const char*>(image_table[full].embedded_profile),
                        size_t(image_table[full].embedded_profile_size)),
            "profile!profile!profile!");
  // With a request the picture does not arrive as an image: the slot stays unused and without
  // layers, and the redirect fields tell the host which file to open instead and that it must
  // delete it afterwards.
  const int32_t image = read_thumbnail("thumb.psd", 16, 12);
  EXPECT_EQ(api.redirect, -1);
  EXPECT_EQ(api.delete_after_redirect, -1);
  EXPECT_EQ(image_table[image].layer_count, 0);
  EXPECT_FALSE(image_table[image].in_use);
  const std::string handed = api.redirect_folder.str() + "/" + api.redirect_name.str();
  EXPECT_TRUE(inside_private_folder(handed));
  // The JPEG is passed on byte for byte, without being decoded and packed again.
  EXPECT_EQ(read_file_bytes(handed), read_file_bytes(jpeg));
  EXPECT_EQ(files_in_temp(), before + 1) << "one file, for the host to open and delete";
}

}  // namespace
