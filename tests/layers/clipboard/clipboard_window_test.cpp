// The clipboard window: the list's rows, scrolling and clicks, its two text lines, the preview's
// step and chequer, the thumbnail painter of the Edit menu's items, the CMYK colours the painters
// show, the three actions and the window's saved rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config/settings_layers.h"
#include "app/config/settings_panels.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/primitives.h"
#include "gui/windows/window_table.h"
#include "layers/clipboard/clipboard_buffers.h"
#include "layers/clipboard/clipboard_window.h"
#include "clipboard_fixture.h"

namespace {

// These tests share the window's globals: the scroll position, the page and the saved rectangle.
// Each starts with them reset, and closes the window before the buffers it shows are cleared.
class ClipboardWindow : public ClipboardDesktop {
 protected:
  void SetUp() override {
    ClipboardDesktop::SetUp();
    // Has to follow the base SetUp, which sets -1.
    redraw_busy = 0;
    clipboard_scroll = 0;
    clipboard_window_placement = twindowplacement{};
  }
  void TearDown() override {
    closeclipboard();
    ClipboardDesktop::TearDown();
  }
  static std::vector<int32_t> rgb_at(int32_t x, int32_t y) {
    int32_t r = 0, g = 0, b = 0;
    unpack_color(get_pixel(x, y), r, g, b);
    return {r, g, b};
  }
};

}  // namespace

TEST_F(ClipboardWindow, ThePreviewStepIsTheSmallestThatFits) {
  struct tcase {
    int32_t w, h, area_w, area_h, step;
  } cases[] = {{1000, 300, 190, 170, 6}, {50, 50, 190, 170, 1}, {190, 171, 190, 170, 2}, {1, 1, 1, 1, 1}};
  for (const tcase& c : cases)
    EXPECT_EQ(clipboard_preview_step(c.w, c.h, c.area_w, c.area_h), c.step) << c.w << "x" << c.h;
  EXPECT_EQ(1000 / 6, 166);
}

TEST_F(ClipboardWindow, TheListScrollsOverItsRowsAndAClickPicksTheRowUnderIt) {
  for (int32_t i = 0; i < 10; ++i) put_buffer(color_model_rgb, 1, 4, 1, 1, {});
  clipboard_scroll = 200;
  paint_clipboard_list(10, 20, 150, 139);
  // Ten rows of 28 pixels are 280 high and the area from 20 to 139 shows 120, which leaves 160 to
  // scroll. Painting also pulls the 200 set above back to this limit.
  EXPECT_EQ(clipboard_scroll_max, 160);
  EXPECT_EQ(clipboard_scroll, 160);
  clipboard_scroll = 0;
  event_window = 0;
  // Clicks are relative to the list's top and the scroll position is added: 30 / 28 falls in the
  // second row, and 0 + 56 is the top of the third.
  click_clipboard_list(5, 30);
  EXPECT_EQ(clipboard_current, 2);
  clipboard_scroll = 56;
  click_clipboard_list(5, 0);
  EXPECT_EQ(clipboard_current, 3);
  click_clipboard_list(5, 10 * 28);
  EXPECT_EQ(clipboard_current, 3) << "below the last row nothing changes";

  while (clipboard_count > 3) clipboard_delete(clipboard_count);
  clipboard_scroll = 50;
  paint_clipboard_list(10, 20, 150, 139);
  // Three rows take 84 of the 120 pixels, so painting resets the old position.
  EXPECT_EQ(clipboard_scroll, 0) << "fewer rows than fit";
}

TEST_F(ClipboardWindow, EachRowNamesTheKindDepthSizeAndMemory) {
  clipboard_namecounter = 2;
  const int32_t n = put_buffer(color_model_rgb, 2, 8, 640, 480, {});
  EXPECT_EQ(clipboard_first_line(*clipboard_buffer(n)), "untitled3, RGB/16bit");
  // The memory is worked out from the layout, since this buffer has no pixels: 640 x 480 x 8 bytes
  // / 1024 = 2400.0.
  EXPECT_EQ(clipboard_second_line(*clipboard_buffer(n)), "640x480, 2400.0kb");
  clipboard_buffer(n)->managed = -1;
  clipboard_buffer(n)->profile = "sRGB";
  EXPECT_EQ(clipboard_second_line(*clipboard_buffer(n)), "sRGB, 640x480, 2400.0kb");
  struct tcase {
    int32_t model, depth;
    const char* kind;
  } cases[] = {{clipboard_model_mask, 1, "Mask"}, {color_model_hdr, 4, "HDR/32bit"},
               {color_model_cmyk, 1, "CMYK"},     {color_model_gray, 2, "Grayscale/16bit"},
               {color_model_lab, 1, "Lab"}};
  // The depth is named only above 8 bits a channel, so the mask, CMYK and Lab rows end after the
  // kind.
  for (const tcase& c : cases) {
    tclipboardrecord b{};
    b.model = c.model, b.bytes_per_channel = c.depth;
    EXPECT_EQ(clipboard_kind_text(b), c.kind);
  }
}

TEST_F(ClipboardWindow, CmykColoursForThePainters) {
  struct tcase {
    int32_t c, m, y, k, r, g, b;
  } cases[] = {{0, 0, 0, 255, 0, 0, 0}, {255, 0, 0, 0, 0, 255, 255}, {0, 0, 0, 0, 255, 255, 255}};
  for (const tcase& c : cases) {
    int32_t r = -1, g = -1, b = -1;
    clipboard_cmyk_to_rgb(c.c, c.m, c.y, c.k, r, g, b);
    EXPECT_EQ((std::vector<int32_t>{r, g, b}), (std::vector<int32_t>{c.r, c.g, c.b})) << c.c << "," << c.k;
  }
}

TEST_F(ClipboardWindow, ThePreviewShowsOpaquePixelsAndTheChequerBehindTransparentOnes) {
  put_buffer(color_model_rgb, 1, 4, 2, 1, tbytes{250, 10, 20, 0, 0, 0, 0, 255});
  paint_clipboard_preview(100, 100, 139, 119);
  // The 2 x 1 buffer is centred in an area of 40 x 20 from (100, 100), so its pixels fall on x 119
  // and 120 at y 110, with the outline one pixel outside, at (118, 109).
  EXPECT_EQ(rgb_at(119, 110), (std::vector<int32_t>{250, 10, 20}));
  EXPECT_EQ(rgb_at(120, 110), (std::vector<int32_t>{128, 128, 128}));
  EXPECT_EQ(get_pixel(118, 109), 0) << "the outline";
  // Every kind is shown: a CMYK buffer's ink and a mask's grey.
  put_buffer(color_model_cmyk, 1, 8, 1, 1, tbytes{255, 0, 0, 0, 0, 0, 0, 0});
  paint_clipboard_preview(100, 100, 139, 119);
  // Each new buffer becomes the current one, which is what the preview paints. A single pixel in
  // this area lands on x 120. Full cyan ink shows as no red.
  EXPECT_EQ(rgb_at(120, 110), (std::vector<int32_t>{0, 255, 255}));
  put_buffer(clipboard_model_mask, 1, 2, 1, 1, tbytes{77, 0});
  paint_clipboard_preview(100, 100, 139, 119);
  EXPECT_EQ(rgb_at(120, 110), (std::vector<int32_t>{77, 77, 77}));
}

TEST_F(ClipboardWindow, TheMenuItemPainterDrawsTheThumbnailBesideItsCaption) {
  put_buffer(color_model_rgb, 1, 4, 64, 52, rgb_pixels(64 * 52, 0, 0, 200));
  tmenuitemrecord items[1]{};
  items[0].caption = "untitled1, 64x52 (RGB)";
  tmenurecord menu{};
  menu.count = 1;
  menu.items = items;
  // A white ground lets the count below take every pixel that is not white, to the right of the
  // thumbnail, as drawn text.
  fill_rect(0, 0, 299, 59, pack_color(255, 255, 255));
  paint_clipboard_entry(&menu, 1, 10, 10, 260, 40);
  EXPECT_EQ(get_pixel(11, 11), 0) << "the thumbnail's outline";
  EXPECT_EQ(rgb_at(20, 20), (std::vector<int32_t>{0, 0, 200}));
  int32_t inked = 0;
  for (int32_t y = 12; y < 38; ++y)
    for (int32_t x = 48; x < 200; ++x) inked += rgb_at(x, y) != std::vector<int32_t>{255, 255, 255};
  EXPECT_GT(inked, 50) << "the caption and the second line";
}

TEST_F(ClipboardWindow, TheActionsNeedACurrentBufferAndTheWindowKeepsItsRectangle) {
  // With an empty list all three must return without making, removing or pasting anything.
  delete_current_buffer();
  paste_current_buffer_newimage();
  paste_current_buffer();
  EXPECT_EQ(clipboard_count, 0);
  put_buffer(color_model_rgb, 1, 4, 1, 1, tbytes{1, 2, 3, 0});
  put_buffer(color_model_rgb, 1, 4, 1, 1, tbytes{1, 2, 3, 0});
  delete_current_buffer();
  EXPECT_EQ(clipboard_count, 1);
  // Deleting the last entry moves the current number back to the one before it, so the paste below
  // still has a buffer.
  EXPECT_EQ(clipboard_current, 1);
  const int32_t image = rgb_image(3, 3, {9});
  paste_current_buffer();
  EXPECT_EQ(image_table[image].layer_count, 2);

  clipboard_open();
  ASSERT_NE(clipboard_window, 0);
  EXPECT_EQ(window_caption(clipboard_window).view(), "Clipboard");
  // Equal limits fix the width at 201.
  EXPECT_EQ(window_table[clipboard_window].min_width, 201);
  EXPECT_EQ(window_table[clipboard_window].max_width, 201);
  EXPECT_EQ(clipboard_tab, 1);
  const tpixelrect first = window_rect(clipboard_window);
  clipboard_tab = 2;
  clipboard_refresh();
  EXPECT_EQ(clipboard_tab, 1) << "a change of the list turns to the Buffers page";
  closeclipboard();
  EXPECT_EQ(clipboard_window, 0);
  // Set-up reset the saved rectangle, so a value here was stored by closing the window; opening it
  // again must use it.
  EXPECT_NE(clipboard_window_placement.x1, 0);
  clipboard_open();
  ASSERT_NE(clipboard_window, 0);
  const tpixelrect again = window_rect(clipboard_window);
  EXPECT_EQ(again.x1, first.x1);
  EXPECT_EQ(again.y2, first.y2);
}
