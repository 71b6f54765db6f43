// The navigator: the reduction that fits the picture and where it is placed, the zoom slider's
// codes and texts, the wheel on the Navigator and EXIF pages, the drag whose overshoot the pointer
// must take back, the magnifier (its odd zoom raised, its source kept inside the image, nothing drawn
// off the image), the EXIF rows and the picture the window's whole page area gives, all read back
// from the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <new>

#include "os/input_state.h"
#include "os/memory.h"
#include "panels/tool_windows_fixture.h"
#include "panels/windows/navigator.h"
#include "render/canvas/infobar.h"
#include "render/canvas/quick_zoom.h"
#include "support/event_script.h"

namespace {

// The display pixel of a colour: blue, green, red, x in memory.
uint32_t display_pixel(int32_t r, int32_t g, int32_t b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

class Navigator : public ToolWindowsDesktop {
 protected:
  void SetUp() override {
    ToolWindowsDesktop::SetUp();
    navigator_mode = 1;
    navigator_zoom_position = 5;
    navigator_zoom_text = "";
    infobar_pointer_x = infobar_pointer_y = -1;
    kept = {magnifier_zoom, magnifier_grid, magnifier_show_position, magnifier_show_zoom};
    magnifier_grid = 1;
    magnifier_show_position = magnifier_show_zoom = 0;
    navigator_exif_scroll = 0;
  }
  void TearDown() override {
    magnifier_zoom = kept[0], magnifier_grid = kept[1], magnifier_show_position = kept[2], magnifier_show_zoom = kept[3];
    infobar_pointer_x = infobar_pointer_y = -1;
    navigator_mode = 1;
    ToolWindowsDesktop::TearDown();
  }
  // A picture whose every pixel tells where it is: red 5x, green 7y, blue 77.
  int32_t gradient_image(int32_t width, int32_t height) {
    return image_with_picture(width, height, [](int32_t x, int32_t y) { return display_pixel(5 * x % 256, 7 * y % 256, 77); });
  }
  void expect_rgb(int32_t x, int32_t y, int32_t r, int32_t g, int32_t b) {
    int32_t sr, sg, sb;
    rgb_at(x, y, sr, sg, sb);
    EXPECT_EQ(sr, r) << "at " << x << "," << y;
    EXPECT_EQ(sg, g) << "at " << x << "," << y;
    EXPECT_EQ(sb, b) << "at " << x << "," << y;
  }
  std::array<int32_t, 4> kept{};
};

TEST_F(Navigator, ReductionIsTheSmallestThatFitsAndAnAreaWithoutRoomHasNone) {
  struct tcase {
    int32_t width, height, aw, ah, f;
  } const cases[] = {
      {4000, 3000, 145, 134, 28},  // 142 x 107
      {145, 134, 145, 134, 1},   {146, 10, 145, 134, 2}, {290, 268, 145, 134, 2}, {292, 10, 145, 134, 3},
      {16000, 12000, 1, 1, 8001}, {100, 100, 0, 50, 0},  {100, 100, 50, -3, 0},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " in " << c.aw << "x" << c.ah);
    const int32_t f = navigator_reduction(c.width, c.height, c.aw, c.ah);
    EXPECT_EQ(f, c.f);
    if (f > 0) {
      EXPECT_LE(c.width / f, c.aw);
      EXPECT_LE(c.height / f, c.ah);
      if (f > 1) { EXPECT_TRUE(c.width / (f - 1) > c.aw || c.height / (f - 1) > c.ah) << "f - 1 would fit"; }
    }
  }
  EXPECT_EQ(4000 / 28, 142);
  EXPECT_EQ(3000 / 28, 107);
}

// The Navigator window gives its picture the area its page lays out in the window's size: a
// 4000 x 3000 picture is reduced by 28 to 142 x 107, not by 29 because the title bar took rows of it.
TEST_F(Navigator, TheWindowGivesTheWholeAreaOfItsPageToThePicture) {
  const int32_t image = gradient_image(4000, 3000);
  current_image = image;
  opennavigator();
  ASSERT_TRUE(window_in_use(navigator_window));
  navigator_mode = 2;  // the "Navigator" page
  redraw_window(navigator_window);
  // The picture's pixels are the only ones of blue 77 in the window.
  const twinrecord& w = window_table[navigator_window];
  int32_t x1 = w.x2, y1 = w.y2, x2 = w.x1 - 1, y2 = w.y1 - 1;
  for (int32_t y = w.y1; y <= w.y2; ++y)
    for (int32_t x = w.x1; x <= w.x2; ++x) {
      int32_t r, g, b;
      rgb_at(x, y, r, g, b);
      if (b != 77) continue;
      x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    }
  EXPECT_EQ(x2 - x1 + 1, 142) << "reduced by 28";
  EXPECT_EQ(y2 - y1 + 1, 107);
}

TEST_F(Navigator, PictureIsCentredAndReadFromTheDisplayComposite) {
  gradient_image(400, 300);  // f 3 in 145 x 134: 133 x 100
  fill_rect(0, 0, screen_w - 1, screen_h - 1, pack_color(255, 255, 255));
  constexpr int32_t x1 = 100, y1 = 100;
  draw_navigator_view(x1, y1, x1 + 144, y1 + 133);
  const int32_t px = x1 + 72 - 66, py = y1 + 67 - 50;
  expect_rgb(px, py, 0, 0, 77);
  expect_rgb(px + 10, py + 4, (5 * 30) % 256, (7 * 12) % 256, 77);  // image pixel (30, 12)
  int32_t r, g, b;
  rgb_at(px - 1, py, r, g, b);
  EXPECT_LT(r, 255) << "the bevel one pixel outside";
  rgb_at(px + 133, py + 99, r, g, b);
  EXPECT_NE(b, 77) << "the picture is 133 x 100";
}

TEST_F(Navigator, TiledPreviewRepeatsTheReducedImageThreeTimesAndAnAreaWithoutRoomDrawsNothing) {
  gradient_image(40, 30);
  fill_rect(0, 0, screen_w - 1, screen_h - 1, pack_color(255, 255, 255));
  const std::vector<uint32_t> blank = screen_pixels();
  draw_navigator_preview(100, 100, 99, 159);
  draw_navigator_preview(100, 100, 159, 99);
  EXPECT_EQ(screen_pixels(), blank);
  // 60 x 60: f = max(120 div 60, 90 div 60) = 2; the picture spans 61 x 45 about (130, 130), a tile
  // 20 x 15 cells, cell (c, r) from image pixel (2c, 2r).
  draw_navigator_preview(100, 100, 159, 159);
  const int32_t left = 130 - 30, top = 130 - 22;
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = 0; j < 3; ++j) {
      SCOPED_TRACE(testing::Message() << "tile " << i << "," << j);
      expect_rgb(left + 15 + 20 * i, top + 10 + 15 * j, 5 * 30, 7 * 20, 77);  // below the label's box
    }
  expect_rgb(left + 19 + 20 * 2, top + 14 + 15 * 2, 5 * 38, 7 * 28, 77);
}

TEST_F(Navigator, SliderPositionsAndZoomCodesGoTogetherAndOtherCodesLeaveTheReadout) {
  struct tcase {
    int32_t zoom;
    bool shown;
    int32_t position;
    const char* text;
  } const cases[] = {
      {-8, true, 1, "12.5%"}, {-6, true, 2, "16.7%"}, {-4, true, 3, "25%"},   {0, true, 5, "100%"},
      {2, true, 6, "200%"},   {22, true, 16, "2200%"}, {24, false, 0, nullptr}, {-7, false, 0, nullptr},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.zoom);
    int32_t position = 9;
    string255 text("kept");
    EXPECT_EQ(navigator_zoom_readout(c.zoom, position, text), c.shown);
    EXPECT_EQ(position, c.shown ? c.position : 9);
    EXPECT_EQ(text.view(), c.shown ? c.text : "kept");
    if (c.shown) { EXPECT_EQ(navigator_zoom_code(c.position), c.zoom); }
  }
  const int32_t image = gradient_image(40, 30);
  image_table[image].zoom = 24;
  navigator_zoom_position = 7;
  navigator_zoom_text = "400%";
  draw_navigator_view(100, 100, 244, 233);
  EXPECT_EQ(navigator_zoom_position, 7);
  EXPECT_EQ(navigator_zoom_text.view(), "400%");
}

TEST_F(Navigator, WheelDownAtTheFirstPositionStaysAndTheExifListScrollsByRows) {
  const int32_t image = gradient_image(40, 30);
  image_table[image].zoom = 4;
  navigator_mode = 2;
  navigator_zoom_position = 1;
  navigator_keys(0, -2);
  EXPECT_EQ(navigator_zoom_position, 1);
  EXPECT_EQ(image_table[image].zoom, 4);

  navigator_mode = 4;
  navigator_keys(0, -2);
  EXPECT_EQ(navigator_exif_scroll, exif_row_height);
  navigator_keys(0, -1);
  navigator_keys(0, -1);
  EXPECT_EQ(navigator_exif_scroll, -exif_row_height) << "the painter clamps it";
}

TEST_F(Navigator, DragOverAScrollLimitNeedsThePointerToComeBack) {
  struct tcase {
    const char* name;
    int32_t first, back, scroll;
  } const cases[] = {
      {"within the limit", 20, 0, 60},
      {"over and partly back", 50, -10, 100},  // the total 120 is still over the limit
      {"over and back inside", 50, -20, 90},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t image = gradient_image(400, 300);
    timagerecord& r = image_table[image];
    r.zoom = 0, r.scroll_x = r.scroll_y = 0, r.scroll_limit_x = 100, r.scroll_limit_y = 50;
    draw_navigator_view(100, 100, 244, 233);  // f 3
    const int32_t x = 150, y = 150;
    press_now(x, y);
    script_motion(x + c.first, y);
    if (c.back) script_motion(x + c.first + c.back, y);
    script_release(x + c.first + c.back, y);
    clickednavigator(x, y, 100, 100, 244, 233);
    EXPECT_EQ(r.scroll_x, c.scroll);
    EXPECT_EQ(r.scroll_y, 0);
    EXPECT_FALSE(mouse_left);
    free_image(image);
  }
}

TEST_F(Navigator, OddMagnificationIsRaisedBeforeTheNextPainting) {
  const int32_t cases[][2] = {{3, 4}, {5, 6}, {1, 1}, {4, 4}, {31, 32}};
  for (const auto& c : cases) {
    magnifier_zoom = c[0];
    zoom_view_half(0, 0, 0, 0);
    EXPECT_EQ(magnifier_zoom, c[1]) << c[0];
  }
}

TEST_F(Navigator, MagnifierShowsThePixelUnderThePointerAndNothingOffTheImage) {
  gradient_image(40, 30);
  magnifier_zoom = 4;
  const std::vector<uint32_t> before = screen_pixels();
  draw_zoom_view(100, 100, 199, 179);
  EXPECT_EQ(screen_pixels(), before) << "pointer off the image: the area is left as it was";

  infobar_pointer_x = 10, infobar_pointer_y = 10;
  draw_zoom_view(100, 100, 199, 179);
  // Shrunk to (102, 102)-(197, 177): 25 columns from 0, 19 rows from 1; the pointer's cell at
  // (102 + 40, 102 + 36), 4 x 4 pixels.
  expect_rgb(142, 138, 50, 70, 77);
  expect_rgb(145, 141, 50, 70, 77);
  expect_rgb(102, 102, 0, 7, 77);

  // An odd magnification at the image's edge: one column more than fits, read from the image only.
  magnifier_zoom = 1;
  infobar_pointer_x = 39, infobar_pointer_y = 29;
  fill_rect(0, 0, screen_w - 1, screen_h - 1, pack_color(255, 255, 255));
  draw_zoom_view(100, 100, 199, 179);
  expect_rgb(102, 102, 0, 0, 77);
  expect_rgb(102 + 38, 102, 5 * 38, 0, 77);
}

TEST_F(Navigator, ExifRowsAreFifteenPixelsWithEveryEvenRowShaded) {
  const int32_t image = gradient_image(40, 30);
  fill_rect(0, 0, screen_w - 1, screen_h - 1, pack_color(255, 255, 255));
  const std::vector<uint32_t> blank = screen_pixels();
  draw_exif_list(50, 50, 250, 80);
  EXPECT_EQ(navigator_exif_scroll_max, 0);
  EXPECT_EQ(screen_pixels(), blank) << "no EXIF list: nothing is drawn";

  texiflist* list = nullptr;
  mem_alloc(list, int64_t(sizeof(texiflist)));
  list->entry_count = 3;
  mem_alloc(list->entries, int64_t(sizeof(texifentry)) * 3);
  for (int32_t i = 0; i < 3; ++i) new (&list->entries[i]) texifentry{};
  for (int32_t i = 0; i < 3; ++i) {
    list->entries[i].kind = 3;
    list->entries[i].name = "Tag" + std::to_string(i + 1);
    list->entries[i].value = "Value";
  }
  image_table[image].exif = list;
  navigator_exif_scroll = 100;
  draw_exif_list(50, 50, 250, 80);
  // The inside (52, 52)-(248, 78) holds 27 of the 45 rows' pixels.
  EXPECT_EQ(navigator_exif_scroll_max, 18);
  EXPECT_EQ(navigator_exif_scroll, 18);
  // A taller list, all three rows inside (52..66, 67..81, 82..96): nothing to scroll.
  navigator_exif_scroll = 0;
  fill_rect(0, 0, screen_w - 1, screen_h - 1, pack_color(255, 255, 255));
  draw_exif_list(50, 50, 250, 130);
  EXPECT_EQ(navigator_exif_scroll_max, 45 + 52 - 128 - 1);
  EXPECT_EQ(navigator_exif_scroll, 0);
  const struct {
    int32_t y;
    bool shaded;
  } rows[] = {{52, false}, {66, false}, {67, true}, {81, true}, {82, false}, {96, false}};
  for (const auto& row : rows) {
    int32_t r, g, b;
    rgb_at(240, row.y, r, g, b);
    EXPECT_EQ(r < 255, row.shaded) << "y " << row.y;
  }
}

}  // namespace
