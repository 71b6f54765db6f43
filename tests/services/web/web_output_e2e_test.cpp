// Slices and image maps in the real program on the test display: the slice tool (key K) draws a
// slice on an opened picture, which splits the whole picture around it and shows the current slice
// in "SliceColor"; the map tool (key I, set to rectangles) draws a map shown in "MapColor" over it;
// each Ctrl+Z takes one of them back. Picture: artifacts/web_e2e_slice_and_map.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "image/records/images.h"
#include "render/native_document.h"
#include "support/program_session.h"

namespace {

constexpr int32_t picture_w = 240, picture_h = 160;
constexpr uint8_t paper[3] = {90, 90, 90};
// The shipped overlay colours (config.w32).
constexpr uint8_t slice_red[3] = {255, 0, 0};
constexpr uint8_t map_green[3] = {0, 192, 0};
// The drawn slice and map, image pixels (inclusive).
constexpr int32_t slice_x1 = 40, slice_y1 = 30, slice_x2 = 139, slice_y2 = 89;
constexpr int32_t map_x1 = 60, map_y1 = 100, map_x2 = 119, map_y2 = 139;

bool write_plain_document(const std::string& folder, const std::string& name) {
  return write_native_document(folder, name, [](const std::string& file) -> int32_t {
    const int32_t image = create_image(picture_w, picture_h, file, 72.0f, 0, color_model_rgb);
    if (image == 0 || add_layer(image, picture_w, picture_h, paper[0], paper[1], paper[2], 0) != 1) return 0;
    return image;
  });
}

struct twebshot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool is(int x, int y, const uint8_t (&c)[3]) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return p[0] == c[0] && p[1] == c[1] && p[2] == c[2];
  }
};

class WebOutputRun : public ProgramTest {
 protected:
  twebshot shot(Window w, const char* artefact = nullptr) {
    twebshot s;
    window_picture(session.display, w, s.width, s.height, s.rgb, artefact);
    return s;
  }
  static bool find_picture(const twebshot& s, int& x, int& y) {
    int x1 = s.width, y1 = s.height, x2 = -1, y2 = -1;
    for (int py = 0; py < s.height; ++py)
      for (int px = 0; px < s.width; ++px)
        if (s.is(px, py, paper))
          x1 = std::min(x1, px), y1 = std::min(y1, py), x2 = std::max(x2, px), y2 = std::max(y2, py);
    x = x1, y = y1;
    return x2 - x1 + 2 >= picture_w && x2 - x1 < picture_w && y2 - y1 + 2 >= picture_h && y2 - y1 < picture_h;
  }
  static int count_row(const twebshot& s, int y, int x1, int x2, const uint8_t (&c)[3]) {
    int n = 0;
    for (int x = x1; x <= x2; ++x) n += s.is(x, y, c);
    return n;
  }
  static int count_column(const twebshot& s, int x, int y1, int y2, const uint8_t (&c)[3]) {
    int n = 0;
    for (int y = y1; y <= y2; ++y) n += s.is(x, y, c);
    return n;
  }
};

TEST_F(WebOutputRun, TheToolsDrawASliceAndAMapOverThePictureAndEachUndoesInOneStep) {
  ASSERT_TRUE(write_plain_document(dir.path, "page.gv"));
  write_user_settings(
      {{"ToolSlice", "1"}, {"ToolMap", "2"}, {"SliceStyle", "1"}, {"MapStyle", "1"}, {"ShowRuler", "FALSE"}});
  tprogramrun run;
  const Window w = start_program_until(run, session.display, program, home,
                                       [](const treadyreport& r) { return !r.modal && r.image != 0; },
                                       "the main loop with the opened picture", {}, {dir.path + "/page.gv"});
  ASSERT_NE(w, 0u);
  int px = 0, py = 0;
  ASSERT_TRUE(find_picture(shot(w), px, py)) << "the opened picture is not shown\n" << run.errors();

  ASSERT_TRUE(run.key(XK_k));
  ASSERT_TRUE(run.drag(px + slice_x1, py + slice_y1, px + slice_x2, py + slice_y2));
  const twebshot sliced = shot(w);
  // The current slice's top edge, its handles included, in the current slice's colour.
  EXPECT_EQ(count_row(sliced, py + slice_y1, px + slice_x1, px + slice_x2, slice_red), slice_x2 - slice_x1 + 1)
      << run.errors();
  // Its right edge one pixel out: the piece to its right begins there.
  EXPECT_EQ(count_column(sliced, px + slice_x2 + 1, py + slice_y1 + 3, py + slice_y2 - 3, slice_red),
            slice_y2 - slice_y1 - 5);

  ASSERT_TRUE(run.key(XK_i));
  ASSERT_TRUE(run.drag(px + map_x1, py + map_y1, px + map_x2, py + map_y2));
  const twebshot mapped = shot(w, "web_e2e_slice_and_map.png");
  EXPECT_EQ(count_column(mapped, px + map_x1, py + map_y1, py + map_y2, map_green), map_y2 - map_y1 + 1)
      << run.errors();
  EXPECT_EQ(count_row(mapped, py + map_y2, px + map_x1, px + map_x2, map_green), map_x2 - map_x1 + 1);

  ASSERT_TRUE(run.key(XK_z, {XK_Control_L}));
  const twebshot unmapped = shot(w);
  EXPECT_EQ(count_column(unmapped, px + map_x1, py + map_y1, py + map_y2, map_green), 0)
      << "one Ctrl+Z takes the map back";
  EXPECT_EQ(count_row(unmapped, py + slice_y1, px + slice_x1, px + slice_x2, slice_red), slice_x2 - slice_x1 + 1)
      << "and leaves the slice";
  ASSERT_TRUE(run.key(XK_z, {XK_Control_L}));
  EXPECT_EQ(count_row(shot(w), py + slice_y1, px + slice_x1, px + slice_x2, slice_red), 0)
      << "the next Ctrl+Z takes the slices back";

  ASSERT_TRUE(run.key(XK_q, {XK_Control_L}));
  ASSERT_EQ(run.report().loop, "question") << "Ctrl+Q asks about the changed image: " << run.report();
  run.end_with_key(XK_n);
}

}  // namespace
