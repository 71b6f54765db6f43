// Document colour conversion: when nothing happens, the normalised targets, the undo step, the
// conversion through profiles against the engine itself, the plain one, and the refusals that
// leave the image untouched.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <string>
#include <vector>

#include "color/color_formats.h"
#include "color/document_convert.h"
#include "color_fixture.h"
#include "image/undo/undo_store.h"

namespace {

// Converts small documents and compares the layer bytes with what Little CMS gives when called
// directly on the same pixels. The images and working profiles come from ColorImageTest; a test
// sets up an image, calls colormgmt_convert and then looks at the record, the layer bytes and the
// undo history. Where a conversion is refused, all three must be as they were. The reference run
// opens its own profiles from the files, so it shares no handle or cached transform with the code
// under test.
class DocumentConversion : public ColorImageTest {
 protected:
  // What the engine makes of the pixels between the two profile files, with the transparency
  // byte of each pixel copied after the run.
  static std::vector<uint8_t> engine_result(const std::string& from, uint32_t from_format, const std::string& to,
                                            uint32_t to_format, const std::vector<uint8_t>& pixels,
                                            int32_t count, size_t from_t, size_t from_bpp, size_t to_t,
                                            size_t to_bpp, cmsHPROFILE from_profile = nullptr) {
    // The built-in Lab has no file, so a ready profile can be handed in and the path is then
    // ignored. The helper closes that profile too, so the caller must not use it again.
    cmsHPROFILE in = from_profile ? from_profile : cmsOpenProfileFromFile(from.c_str(), "r");
    cmsHPROFILE out = cmsOpenProfileFromFile(to.c_str(), "r");
    // The setting counts intents from 1 and the engine from 0: the fixture's 2 becomes 1, relative
    // colorimetric.
    cmsHTRANSFORM t = cmsCreateTransform(in, from_format, out, to_format, cmsUInt32Number(color_management_intent - 1),
                                         cmsFLAGS_HIGHRESPRECALC);
    std::vector<uint8_t> result(size_t(count) * to_bpp, 0);
    cmsDoTransform(t, pixels.data(), result.data(), cmsUInt32Number(count));
    // The offsets give the place of the transparency byte within a pixel. From 4-byte RGB to
    // 8-byte CMYK, pixel 2 copies byte 2 * 4 + 3 = 11 to byte 2 * 8 + 4 = 20.
    for (size_t i = 0; i < size_t(count); ++i) result[i * to_bpp + to_t] = pixels[i * from_bpp + from_t];
    cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    return result;
  }
};

}  // namespace

TEST_F(DocumentConversion, TheSameTargetWithoutNamesRecordsNothing) {
  const int32_t image = image_of(color_model_rgb, 1, 8, 8);
  const std::vector<uint8_t> before = layer_bytes(image, 1);
  colormgmt_convert(image, color_model_rgb, 1, "", "");
  EXPECT_EQ(undo_history[image].step_count, 0);
  EXPECT_EQ(layer_bytes(image, 1), before);
}

TEST_F(DocumentConversion, TargetsAreNormalisedForHdr) {
  // Each row holds the image's model and depth, the requested ones and the ones expected. HDR is
  // kept only at 4 bytes per channel: asked for at 1 or 2 it becomes RGB of that depth, while an
  // HDR image asked for 8-bit Lab gets 16-bit Lab.
  struct {
    int32_t from_model, from_depth, model, depth, got_model, got_depth;
  } const cases[] = {
      {color_model_hdr, 4, color_model_lab, 1, color_model_lab, 2},
      {color_model_rgb, 1, color_model_hdr, 1, color_model_rgb, 1},
      {color_model_gray, 1, color_model_hdr, 2, color_model_rgb, 2},
      {color_model_rgb, 2, color_model_hdr, 4, color_model_hdr, 4},
  };
  for (const auto& c : cases) {
    const int32_t image = image_of(c.from_model, c.from_depth, 6, 3);
    colormgmt_convert(image, c.model, c.depth, "", "");
    const timagerecord& r = image_table[image];
    EXPECT_EQ(r.color_model, c.got_model);
    EXPECT_EQ(r.bytes_per_channel, c.got_depth);
    tpixellayout lay{};
    ASSERT_TRUE(pixel_layout(c.got_model, c.got_depth, lay));
    EXPECT_EQ(r.bytes_per_pixel, lay.bytes_per_pixel);
    EXPECT_EQ(r.channels, lay.channels);
    EXPECT_EQ(r.spare_channels, lay.spare_channels);
    // layer_bytes takes the pixel size from the record, so this check shows that the layer still
    // measures 6 x 3.
    EXPECT_EQ(layer_bytes(image, 1).size(), size_t(6 * 3) * size_t(lay.bytes_per_pixel));
    free_image(image);
  }
}

TEST_F(DocumentConversion, RgbToCmykThroughProfilesIsWhatTheEngineMakesOfTheSamePixels) {
  constexpr int32_t w = 37, h = 5;
  const int32_t image = image_of(color_model_rgb, 1, w, h);
  const std::vector<uint8_t> before = layer_bytes(image, 1);
  ASSERT_TRUE(image_mgmt_apply(image, "Test RGB"));
  // With empty names the image's own profile is the source and the working profile of the new
  // model is the target, here "Gavro Generic CMYK" from the fixture's settings.
  colormgmt_convert(image, color_model_cmyk, 1, "", "");
  const timagerecord& r = image_table[image];
  EXPECT_EQ(r.color_model, color_model_cmyk);
  EXPECT_EQ(name_of(image), "Gavro Generic CMYK");
  EXPECT_EQ(r.color_management, mgmt_display) << "managed again with the new profile";
  const std::vector<uint8_t> expected =
      engine_result(profile_path("Test RGB"), document_format(color_model_rgb, 1), profile_path("Gavro Generic CMYK"),
                    document_format(color_model_cmyk, 1), before, w * h, 3, 4, 4, 8);
  const std::vector<uint8_t> got = layer_bytes(image, 1);
  // The sizes must agree before the loop, which indexes both vectors.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < size_t(w * h); ++i)
    for (size_t k = 0; k < 5; ++k) ASSERT_EQ(got[i * 8 + k], expected[i * 8 + k]) << "pixel " << i << " byte " << k;
}

TEST_F(DocumentConversion, EightBitLabWithNegativeAGivesTheEnginesRgbOfThatSignedValue) {
  constexpr int32_t n = 4;
  // L, a, b, T with a = -56, -128, 100, 0 and b of both signs.
  const std::vector<uint8_t> lab = {150, 0xC8, 40, 0, 90, 0x80, 0xF0, 7, 200, 100, 0x9C, 255, 20, 0, 0, 0};
  const int32_t image = image_of(color_model_lab, 1, n, 1, lab);
  set_name(image, "Gavro CIE Lab");
  colormgmt_convert(image, color_model_rgb, 1, "", "");
  ASSERT_EQ(image_table[image].color_model, color_model_rgb);
  EXPECT_EQ(name_of(image), "Test RGB");
  std::vector<uint8_t> offset = lab;
  // The reference run calls the engine directly, so the test makes the offset form itself: a =
  // 0xC8 (-56) becomes 0x48 (72), and b = 40 becomes 168.
  for (int32_t i = 0; i < n; ++i) offset[size_t(4 * i + 1)] ^= 0x80, offset[size_t(4 * i + 2)] ^= 0x80;
  const std::vector<uint8_t> expected =
      engine_result("", document_format(color_model_lab, 1), profile_path("Test RGB"), document_format(color_model_rgb, 1),
                    offset, n, 3, 4, 3, 4, cmsCreateLab2Profile(nullptr));
  EXPECT_EQ(layer_bytes(image, 1), expected);
}

TEST_F(DocumentConversion, UndoPutsBackModelDepthPixelsNamesAndManagement) {
  const int32_t image = image_of(color_model_rgb, 1, 9, 7);
  // A second layer of another size and position shows that each layer gets its own pixels back,
  // not just the first.
  const int32_t second = add_layer(image, 5, 3, 10, 20, 30, 0);
  image_layer(image, second)->x = 2;
  // This is not the working RGB profile, so an undo that fell back on the working name would be
  // noticed.
  ASSERT_TRUE(image_mgmt_apply(image, "Other RGB"));
  const std::vector<uint8_t> first_before = layer_bytes(image, 1), second_before = layer_bytes(image, second);
  colormgmt_convert(image, color_model_gray, 2, "", "");
  EXPECT_EQ(image_table[image].color_model, color_model_gray);
  EXPECT_EQ(name_of(image), "Test Gray");
  // Both layers belong to one step, so a single undo has to bring back the whole image.
  ASSERT_EQ(undo_history[image].step_count, 1);
  int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  undo_step(image, x1, y1, x2, y2);
  const timagerecord& r = image_table[image];
  EXPECT_EQ(r.color_model, color_model_rgb);
  EXPECT_EQ(r.bytes_per_channel, 1);
  EXPECT_EQ(r.bytes_per_pixel, 4);
  EXPECT_EQ(r.spare_channels, 0);
  EXPECT_EQ(name_of(image), "Other RGB");
  EXPECT_EQ(r.color_management, mgmt_display);
  EXPECT_EQ(layer_bytes(image, 1), first_before);
  EXPECT_EQ(layer_bytes(image, second), second_before);
  // The restored display transform reads 4-byte RGB pixels: rendering shows the RGB layer again.
  invalidate_image(image);
  // Nothing is compared here; the rendering has to run to its end with the restored transform and
  // pixel size.
  waitwhilerender(image);
}

TEST_F(DocumentConversion, UndoOfAConversionOfAnUnnamedImageDropsTheNewName) {
  const int32_t image = image_of(color_model_rgb, 1, 4, 4);
  colormgmt_convert(image, color_model_cmyk, 1, "", "");
  EXPECT_EQ(name_of(image), "Gavro Generic CMYK");
  EXPECT_EQ(image_table[image].color_management, mgmt_display);
  int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  undo_step(image, x1, y1, x2, y2);
  EXPECT_EQ(image_table[image].color_model, color_model_rgb);
  // The pointer itself is checked, because name_of gives the same empty text for a missing name
  // and for an empty one.
  EXPECT_EQ(image_table[image].profile_name, nullptr);
  EXPECT_EQ(image_table[image].display_transform, nullptr);
}

TEST_F(DocumentConversion, PlainConversionsUseTheConvertersAndTheWorkingSpace) {
  color_management = 0;  // unmanaged: no profile pair
  const std::vector<uint8_t> rgb = {10, 20, 33, 0, 255, 255, 254, 9};
  const int32_t image = image_of(color_model_rgb, 1, 2, 1, rgb);
  colormgmt_convert(image, color_model_gray, 1, "Test RGB", "Test Gray");
  // The plain grey is the mean of the three channels, rounded down: (10 + 20 + 33) / 3 = 21 and
  // (255 + 255 + 254) / 3 = 254. The transparency bytes 0 and 9 are carried over.
  EXPECT_EQ(layer_bytes(image, 1), (std::vector<uint8_t>{21, 0, 254, 9}));
  EXPECT_EQ(name_of(image), "Test Gray") << "the working space names the plainly converted image";
  EXPECT_EQ(image_table[image].color_management, 0);
}

TEST_F(DocumentConversion, ThroughATransformTheTransparencyOfEveryPixelIsKept) {
  std::vector<uint8_t> pixels(256 * 4);
  // The transparency runs through all 256 values, so a scaled or rounded copy would differ
  // somewhere.
  for (int32_t i = 0; i < 256; ++i)
    pixels[size_t(4 * i)] = uint8_t(i), pixels[size_t(4 * i + 1)] = uint8_t(255 - i), pixels[size_t(4 * i + 3)] = uint8_t(i);
  const int32_t image = image_of(color_model_rgb, 1, 256, 1, pixels);
  ASSERT_TRUE(image_mgmt_apply(image, "Test RGB"));
  colormgmt_convert(image, color_model_rgb, 2, "", "");
  ASSERT_EQ(image_table[image].bytes_per_channel, 2);
  const std::vector<uint8_t> got = layer_bytes(image, 1);
  // A 16-bit RGB pixel takes 8 bytes: three words in bytes 0 to 5, then one transparency byte at
  // 6. For pixel 3 that is byte 30.
  for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(got[size_t(8 * i + 6)], uint8_t(i));
}

TEST_F(DocumentConversion, WithoutABufferForEveryLayerNothingChanges) {
  const int32_t image = image_of(color_model_rgb, 1, 8, 8);
  const std::vector<uint8_t> before = layer_bytes(image, 1);
  std::vector<tvbufferhandle> taken;
  // Takes the smallest buffers until none is left. The image and its layer exist already, so the
  // first allocation to fail is one that the conversion asks for.
  for (;;) {
    tvbufferhandle b = 0;
    if (!vbuffer_alloc(b, 1, 1)) break;
    taken.push_back(b);
  }
  colormgmt_convert(image, color_model_cmyk, 1, "", "");
  // The buffers are given back before the checks, whatever the conversion did, so that the
  // clean-up and later tests find free ones.
  for (tvbufferhandle& b : taken) vbuffer_free(b);
  EXPECT_EQ(image_table[image].color_model, color_model_rgb);
  EXPECT_EQ(undo_history[image].step_count, 0);
  EXPECT_EQ(layer_bytes(image, 1), before);
  bool message_shown = false;
  // The message is a window of its own, and as its slot is not known here the whole window table
  // is searched.
  for (int32_t w = 1; w <= max_windows; ++w) message_shown = message_shown || window_in_use(w);
  EXPECT_TRUE(message_shown) << "the memory message";
}

TEST_F(DocumentConversion, EscapeDuringTheRowsGivesTheConversionUp) {
  const int32_t image = image_of(color_model_rgb, 1, 16, 200);
  const std::vector<uint8_t> before = layer_bytes(image, 1);
  // The key is queued beforehand because the conversion runs within a single call, which leaves
  // the test no moment to press it. The 200 rows give the conversion time to look at the keys.
  ASSERT_TRUE(push_key(SDLK_ESCAPE));
  colormgmt_convert(image, color_model_cmyk, 1, "", "");
  EXPECT_EQ(image_table[image].color_model, color_model_rgb);
  EXPECT_EQ(undo_history[image].step_count, 0);
  EXPECT_EQ(layer_bytes(image, 1), before);
}

TEST_F(DocumentConversion, ATransformThatCannotBeMadeWithNothingElseToChangeStops) {
  const int32_t image = image_of(color_model_rgb, 1, 4, 4);
  set_name(image, "Test RGB");
  // RGB pixels into a grey profile's RGB format cannot be transformed; only the profile changes.
  colormgmt_convert(image, color_model_rgb, 1, "Test RGB", "Test Gray");
  EXPECT_EQ(undo_history[image].step_count, 0);
  // The requested "Test Gray" must not be taken over when the transform fails, or the name would
  // no longer describe the unchanged pixels.
  EXPECT_EQ(name_of(image), "Test RGB");
  bool message_shown = false;
  for (int32_t w = 1; w <= max_windows; ++w) message_shown = message_shown || window_in_use(w);
  EXPECT_TRUE(message_shown) << "Failed to create color transform for chosen ICC profiles.";
}
