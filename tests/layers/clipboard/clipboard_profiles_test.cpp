// A paste between colour-managed pictures of different profiles: with "Convert" the buffer's
// pixels go through the engine from the buffer's profile to the image's, the transparency kept.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <filesystem>
#include <random>
#include <string>

#include "app/config/active_colors.h"
#include "app/config/settings_color.h"
#include "clipboard_fixture.h"
#include "color/color_engine.h"
#include "color/color_setup.h"
#include "color/image_mgmt.h"
#include "support/color_profiles.h"

namespace {

// The colour engine is built over a temporary folder holding two profiles, so set-up writes the
// files before init_color_management reads them, and tear-down frees it last, after the images and
// buffers.
class ClipboardProfiles : public ClipboardDesktop {
 protected:
  ttempdir profiles;
  void SetUp() override {
    ClipboardDesktop::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // set-up would go on over a half-made desktop.
    if (HasFatalFailure()) return;
    std::filesystem::create_directories(profiles.file("ICM"));
    write_file_bytes(profiles.file("ICM/paper.icc"), profile_bytes(make_srgb, "Paper RGB"));
    write_file_bytes(profiles.file("ICM/wide.icc"), profile_bytes(make_wide_rgb, "Wide RGB"));
    init_proc4();
    scan_desktop_profile_folders = false;
    color_management = -1;
    color_management_intent = 1;
    // This is the name given to profile_bytes for paper.icc, not the file's name.
    working_monitor = "Paper RGB";
    int32_t on = -1;
    init_color_management(profiles.path, profiles.path, on);
    ASSERT_EQ(color_management_loaded, -1);
  }
  void TearDown() override {
    for (int32_t n = 1; n <= image_slot_count; ++n)
      if (image_table[n].in_use) free_image(n);
    ClipboardDesktop::TearDown();
    free_color_management();
  }
};

}  // namespace

TEST_F(ClipboardProfiles, ConvertTakesTheBuffersPixelsThroughBothProfiles) {
  constexpr int32_t w = 8, h = 4;
  const int32_t image = rgb_image(w, h, {0});
  ASSERT_TRUE(image_mgmt_apply(image, "Wide RGB"));
  std::mt19937 rng(5);
  tbytes pixels(size_t(w * h * 4));
  for (auto& b : pixels) b = uint8_t(rng());
  // The buffer has the image's own 8 x 4 size, so the pasted layer has no border and can be
  // compared whole.
  const int32_t n = put_buffer(color_model_rgb, 1, 4, w, h, pixels);
  clipboard_buffers[n - 1].managed = -1;
  clipboard_buffers[n - 1].profile = "Paper RGB";
  answer_no();  // Return takes the first button, "Convert"
  clipboard_paste(image, 0);
  ASSERT_EQ(image_table[image].layer_count, 2);

  cmsHPROFILE in = cmsOpenProfileFromFile(profiles.file("ICM/paper.icc").c_str(), "r");
  cmsHPROFILE out = cmsOpenProfileFromFile(profiles.file("ICM/wide.icc").c_str(), "r");
  cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGBA_8, out, TYPE_RGBA_8, 0, cmsFLAGS_HIGHRESPRECALC);
  tbytes expected(pixels.size(), 0);
  cmsDoTransform(t, pixels.data(), expected.data(), w * h);
  // Little CMS leaves the fourth byte of TYPE_RGBA_8 output alone unless told to copy it, so it
  // would stay 0 here; the paste must keep the buffer's value.
  for (size_t i = 3; i < expected.size(); i += 4) expected[i] = pixels[i];
  cmsDeleteTransform(t);
  cmsCloseProfile(in);
  cmsCloseProfile(out);
  EXPECT_EQ(layer_bytes(image, 2), expected);
  // Were both profiles alike, a paste that converted nothing would pass too.
  EXPECT_NE(expected, pixels) << "the two profiles differ";
}
