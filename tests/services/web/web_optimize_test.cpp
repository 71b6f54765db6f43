// The web optimiser on real PNG and JPEG plug-ins: the refusal of other layouts, the slice made for
// an image without one, the indexed and 24-bit paths, the PNG estimate against the file save for
// web writes, the JPEG view against ImageMagick's float-DCT decode of the written file, repeat runs,
// and slices whose format or rectangle are out of range.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "formats/jpeg/jpeg_format.h"
#include "formats/png/png_format.h"
#include "gui/controls/object_stream.h"
#include "gui/windows/window_table.h"
#include "image/memory/vbuffer.h"
#include "plugins/files/image_save.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "app/run/main_loop_hooks.h"
#include "services/web/web_color_table.h"
#include "services/web/web_fixture.h"
#include "services/web/web_optimize.h"
#include "services/web/web_palettes.h"
#include "support/tempdir.h"
#include "support/window_objects.h"

namespace {

// Collects the command's raw standard output in chunks. Appending by length keeps zero bytes,
// which pixel data is full of. If popen fails the result is empty, and the exit status is dropped,
// so a caller has to check the size of what it gets.
std::string web_optimize_run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

class WebOptimize : public WebTest {
 protected:
  ttempdir dir;
  // The base set-up may stop on a fatal assertion, which only returns from that function, so it is
  // tested before going on. The format count is cleared first so that PNG and JPEG are the formats
  // registered here, and the web format list is built after both are in.
  void SetUp() override {
    WebTest::SetUp();
    if (HasFatalFailure()) return;
    plugin_host_setup();
    plugin_format_count = 0;
    add_static(png_register);
    add_static(jpeg_register);
    build_web_formats();
    web_format = 1;
    web_matte = {255, 255, 255};
    web_dither_amount = 100;
  }
  void TearDown() override {
    save_forweb_close();
    WebTest::TearDown();
  }
  // The 1-based web format of that name.
  static int32_t format_named(const std::string& name) {
    for (size_t i = 0; i < web_formats.size(); ++i)
      if (web_formats[i].name.view() == name) return int32_t(i + 1);
    // The failure is not fatal: the test is marked failed and goes on with format 1.
    ADD_FAILURE() << "no web format " << name;
    return 1;
  }
  // Slice numbers count from 1 and the array from 0, so n must be at least 1.
  tslicerecord& slice(int32_t n) { return rec().slices[n - 1]; }
  void one_slice(int32_t format, int32_t palette, int32_t colours, int32_t dither, int32_t transparency) {
    // Corners are inclusive: a 64 x 48 picture gives the slice 0, 0, 63, 47.
    image_slice_add(image, 0, 0, rec().width - 1, rec().height - 1);
    // The slice just added is the last one, so the count after adding is its number.
    tslicerecord& s = slice(rec().slice_count);
    s.output_format = format;
    set_slice_filename(image, rec().slice_count, format);
    s.palette_choice = palette;
    s.color_count = colours;
    s.dither_method = dither;
    s.transparency_method = transparency;
  }
  // The whole buffer, read row by row (a read stays within its row).
  std::vector<uint8_t> buffer(tvbufferhandle h, int64_t size) {
    std::vector<uint8_t> out(size_t(size), 0);
    // The size must be a multiple of the height. At 30 x 20 the view's 2400 bytes give rows of
    // 120, and the index buffer's 600 bytes give rows of 30.
    const int64_t row = size / rec().height;
    for (int64_t at = 0; at < size; at += row) EXPECT_TRUE(h != 0 && vbuffer_read(h, at, out.data() + at, row));
    return out;
  }
  // The file save for web writes for slice 1.
  std::string saved_slice() {
    web_save_image = image;
    web_save_folder = dir.path;
    web_save_html = 0;
    web_save_slices = -1;
    apply_save_forweb();
    // Directory order is unspecified, so taking the first entry suits a test that saves a single
    // slice into its own temporary folder.
    for (const auto& e : std::filesystem::directory_iterator(dir.path + "/img")) return e.path().string();
    return "";
  }
};

}  // namespace

TEST_F(WebOptimize, PngEightBitEstimateIsTheSavedFileSize) {
  open(64, 48);
  one_slice(format_named("PNG 8-bit"), palette_auto, 256, dither_diffusion, transparency_none);
  image_optimize();
  EXPECT_EQ(rec().web_views, 1);
  EXPECT_EQ(rec().view_tab, 2);
  EXPECT_EQ(rec().optimised_stamp, rec().change_stamp);
  ASSERT_NE(rec().web_data_buffer, 0);
  EXPECT_LE(slice(1).palette_count, 256);
  EXPECT_EQ(slice(1).transparent_index, no_transparent_index);
  const std::string file = saved_slice();
  ASSERT_FALSE(file.empty());
  EXPECT_GT(slice(1).estimated_size, 0);
  // Compared to the byte, so the estimate has to count everything in the file and not just the
  // packed pixels.
  EXPECT_EQ(int64_t(slice(1).estimated_size), int64_t(std::filesystem::file_size(file)));
}

TEST_F(WebOptimize, JpegViewIsTheFloatDctDecodeOfTheSavedFile) {
  open(40, 24);
  one_slice(format_named("JPEG"), palette_auto, 256, dither_none, transparency_none);
  image_optimize();
  const std::string file = saved_slice();
  ASSERT_FALSE(file.empty());
  EXPECT_GT(slice(1).estimated_size, 0);
  EXPECT_EQ(int64_t(slice(1).estimated_size), int64_t(std::filesystem::file_size(file)));
  // The error output is thrown away; a missing or failing convert yields too few bytes and stops
  // at the size check below.
  std::string rgb = web_optimize_run("convert -define jpeg:dct-method=float '" + file + "' -depth 8 rgb:- 2>/dev/null");
  ASSERT_EQ(rgb.size(), size_t(40 * 24 * 3));
  std::vector<uint8_t> view = buffer(rec().web_view_buffer, 40 * 24 * 4);
  std::vector<uint8_t> got, expected(rgb.begin(), rgb.end());
  // The view holds four bytes per pixel and the decoded file three, so the fourth is left out of
  // the comparison.
  for (size_t i = 0; i < view.size(); i += 4) got.insert(got.end(), view.begin() + i, view.begin() + i + 3);
  EXPECT_EQ(got, expected);
}

TEST_F(WebOptimize, AnImageWithoutSlicesGetsOneAndRepeatRunsAgree) {
  open(30, 20);
  // No slice exists yet, so the one that image_optimize makes has to take its format from this
  // default.
  web_format = format_named("PNG 8-bit");
  web_palette = palette_grayscale;
  image_optimize();
  ASSERT_EQ(slices(), (std::vector<tbox>{{0, 0, 29, 19}}));
  EXPECT_EQ(slice(1).output_format, web_format);
  // Random dithering is left out because its repeat runs are not expected to agree.
  for (int32_t method : {dither_none, dither_diffusion}) {
    slice(1).palette_choice = palette_web_safe;
    slice(1).dither_method = method;
    image_optimize();
    // The first run's buffers are copied out here because the next image_optimize renews what the
    // record holds.
    auto view = buffer(rec().web_view_buffer, 30 * 20 * 4);
    auto indices = buffer(rec().web_data_buffer, 30 * 20);
    image_optimize();
    EXPECT_EQ(buffer(rec().web_view_buffer, 30 * 20 * 4), view) << method;
    EXPECT_EQ(buffer(rec().web_data_buffer, 30 * 20), indices) << method;
    // Six levels for each of three channels give 6 x 6 x 6 = 216, with no transparent entry added.
    EXPECT_EQ(slice(1).palette_count, 216);
  }
}

TEST_F(WebOptimize, TwentyFourBitAndOutOfRangeSlices) {
  open(20, 10);
  one_slice(format_named("PNG 24-bit"), palette_auto, 256, dither_none, transparency_matte);
  slice(1).output_format = 99;  // not a web format: takes the default
  web_format = format_named("PNG 24-bit");
  image_optimize();
  EXPECT_EQ(slice(1).output_format, web_format);
  EXPECT_EQ(slice(1).transparent_index, no_transparent_index) << "a 24-bit slice has none";
  EXPECT_EQ(slice(1).color_count, 0);
  EXPECT_GT(slice(1).estimated_size, 0);
  std::vector<uint8_t> row(20 * 4);
  // One row is 20 pixels of 4 bytes, the 80 bytes compared with the start of the view.
  ASSERT_TRUE(vbuffer_read(rec().layers[0].pixels, 0, row.data(), 80));
  const std::vector<uint8_t> view = buffer(rec().web_view_buffer, 20 * 10 * 4);
  EXPECT_EQ(std::vector<uint8_t>(view.begin(), view.begin() + 80), row) << "opaque pixels as they are";
  // The right edge must come back to the last column, 20 - 1 = 19.
  slice(1).x2 = 500;  // past the picture
  image_optimize();
  EXPECT_EQ(slice(1).x2, 19);
}

TEST_F(WebOptimize, OtherLayoutsAreRefusedWithoutColourManagement) {
  open(10, 10);
  rec().bytes_per_channel = 2;
  image_optimize();
  EXPECT_EQ(rec().web_view_buffer, 0);
  // The refusal comes before a slice is made, so the image keeps none.
  EXPECT_EQ(rec().slice_count, 0);
  std::string text;
  // The number of the message's window is not known here, so the labels of every window in use are
  // gathered and searched.
  for (int32_t w = 1; w <= max_windows; ++w)
    if (window_in_use(w))
      for (const tobject& o : objects_of_type(w, ot_label)) text += label_text(o) + " ";
  EXPECT_NE(text.find("To optimize your image for Web"), std::string::npos) << text;
  rec().bytes_per_channel = 1;
}

TEST_F(WebOptimize, BrowserPreviewOptimisesThenSavesAPreview) {
  open(16, 16);
  // The hook below captures nothing, so what it records must be static. Statics outlive a run of
  // the test, hence the clear before use.
  static std::vector<std::pair<int32_t, bool>> saved;
  // Stays -1 if the hook is never called, which the check for 1 would show.
  static int32_t views_at_save = -1;
  saved.clear();
  image_save_forweb_hook = [](int32_t image, bool preview) {
    saved.push_back({image, preview});
    views_at_save = image_table[image].web_views;
  };
  browser_preview();
  // Unhooked so that later tests do not call into this one.
  image_save_forweb_hook = nullptr;
  EXPECT_EQ(saved, (std::vector<std::pair<int32_t, bool>>{{image, true}}));
  EXPECT_EQ(views_at_save, 1) << "optimised before the page is written";
}
