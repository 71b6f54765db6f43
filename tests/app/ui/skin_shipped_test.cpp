// The skins the build draws into the program folder: each sets every key the loader reads and every
// picture loads, switching from one to the other changes the interface, and a picture of framed
// windows with controls in both skins side by side is written to artifacts/skins.png for review.

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "gui/controls/object_painter.h"
#include "gui/controls/object_stream.h"
#include "gui/controls/scrollbar.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_piece.h"
#include "gui/interaction/popup_menu.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/desktop.h"
#include "gui/windows/frame.h"
#include "gui/windows/redraw.h"
#include "os/settings_file.h"
#include "skin_fixture.h"
#include "support/build_files.h"
#include "support/screenshot.h"

namespace {

class ShippedSkins : public SkinScreen {
 protected:
  void SetUp() override {
    SkinScreen::SetUp();
    resource_folders[folder_skins] = program_file("Skins");
  }
};

TEST_F(ShippedSkins, DefaultAndDarkSetEveryKeyAndEveryPictureLoads) {
  for (const char* name : {"Default", "Dark"}) {
    SCOPED_TRACE(name);
    active_skin = name;
    const std::string ini = resource_folders[folder_skins].str() + "/" + name + "/skin.ini";
    ASSERT_TRUE(settings_load(ini));
    for (int32_t i = 0; i < skin_key_count(); ++i)
      EXPECT_FALSE(settings_get(skin_key_name(i)).empty()) << skin_key_name(i);
    settings_free();

    ASSERT_TRUE(load_skin());
    for (int32_t i = 0; i < skin_key_count(); ++i)
      if (skin_key_is_picture(i)) { EXPECT_NE(skin_key_picture(i), nullptr) << skin_key_name(i); }
  }
}

TEST_F(ShippedSkins, TheShippedDefaultNamesTheDefaultSkin) {
  const char* source = std::getenv("GAVRO_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(settings_load(std::string(source) + "/data/config.w32"));
  active_skin = settings_get("ActiveSkin");
  settings_free();
  EXPECT_EQ(active_skin.view(), "Default");
  EXPECT_TRUE(load_skin());
}

TEST_F(ShippedSkins, SwitchingSkinsChangesTheValues) {
  active_skin = "Default";
  ASSERT_TRUE(load_skin());
  const int32_t light_window = window_color, light_text = text_color;
  const tskinrgb light_title = window_titlebar_color1;
  const int32_t light_corner = pixel_of(window_title, 5, 10);

  active_skin = "Dark";
  ASSERT_TRUE(load_skin());
  EXPECT_NE(window_color, light_window);
  EXPECT_NE(text_color, light_text);
  EXPECT_NE(window_titlebar_color1.r, light_title.r);
  EXPECT_NE(pixel_of(window_title, 5, 10), light_corner);
  // A dark skin: its window colour is darker than its text.
  int32_t wr, wg, wb, tr, tg, tb;
  unpack_color(window_color, wr, wg, wb);
  unpack_color(text_color, tr, tg, tb);
  EXPECT_LT(wr + wg + wb, tr + tg + tb);
}

// A menu's highlight bar is the skin's Menu_Over piece with its key colour left out: no
// key-coloured pixel shows at its round corners, on a 32-bit screen and on an 8-bit one.
TEST_F(ShippedSkins, TheMenuHighlightShowsNoKeyColour) {
  SDL_Surface* eight = SDL_CreateRGBSurface(SDL_SWSURFACE, screen_w, screen_h, 8, 0, 0, 0, 0);
  ASSERT_NE(eight, nullptr);
  for (SDL_Surface* surface : {screen, eight}) {
    SCOPED_TRACE(surface == eight ? "8 bits" : "32 bits");
    use_screen_surface(surface);
    active_skin = "Default";
    ASSERT_TRUE(load_skin());
    ASSERT_NE(menu_over, nullptr);
    const int32_t beneath = pack_color(10, 200, 10), magenta = pack_color(255, 0, 255);
    fill_rect(0, 0, 199, 99, beneath);
    draw_skin_face(20, 20, 180, 41, menu_over, menu_over_key);
    int32_t keyed = 0;
    for (int32_t y = 20; y <= 41; ++y)
      for (int32_t x = 20; x <= 180; ++x) keyed += get_pixel(x, y) == magenta;
    EXPECT_EQ(keyed, 0);
    EXPECT_EQ(get_pixel(20, 20), beneath) << "the corner shows what lies beneath";
    EXPECT_NE(get_pixel(100, 30), beneath) << "the bar itself is drawn";
  }
  free_skin_pictures();
  use_screen_surface(screen);
  SDL_FreeSurface(eight);
}

// A title tab that is not current shows its caption in the skin's colour for it, plainly apart
// from that tab's face, in both shipped skins; so does the current tab.
TEST_F(ShippedSkins, TitleTabsThatAreNotCurrentShowTheirCaptions) {
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  window_objects_setup();
  static int32_t tab = 1;
  for (const char* name : {"Default", "Dark"}) {
    SCOPED_TRACE(name);
    active_skin = name;
    ASSERT_TRUE(load_skin());
    clear_window_table();
    const int32_t window = create_window(100, 100, 400, 300, "Tabs", wf_close);
    ASSERT_NE(window, 0);
    begin_objects();
    add_title_tab("Current", &tab);
    add_title_tab("Other", &tab);
    end_objects(window);
    show_window(window);

    // The tabs lie side by side from 2 pixels into the client area, each its caption's width in
    // face 7 and 9 pixels more; a caption starts 5 pixels into its tab and is 9 pixels high.
    const tpixelrect c = object_area(window);
    current_face = 7;
    const int32_t first_right = c.x1 + 2 + text_width("Current") + 9;
    const int32_t second_right = first_right + 1 + text_width("Other") + 9;
    current_face = 0;
    // Pixels of the caption band standing out from the commonest colour there (the tab's face).
    const auto caption_pixels = [&](int32_t left, int32_t right) {
      std::map<uint32_t, int32_t> seen;
      for (int32_t y = c.y1 + 4; y <= c.y1 + 15; ++y)
        for (int32_t x = left + 4; x <= right - 2; ++x) ++seen[surface_pixel(screen, x, y)];
      const uint32_t face =
          std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
      int32_t apart = 0;
      for (auto [pixel, n] : seen) {
        const auto channel = [](uint32_t p, int shift) { return int32_t((p >> shift) & 0xFF); };
        int32_t distance = 0;
        for (int shift : {0, 8, 16}) distance += std::abs(channel(pixel, shift) - channel(face, shift));
        if (distance >= 96) apart += n;
      }
      return apart;
    };
    EXPECT_GT(caption_pixels(c.x1 + 2, first_right), 15) << "the current tab's caption";
    EXPECT_GT(caption_pixels(first_right + 1, second_right), 15) << "the other tab's caption";
  }
  clear_window_table();
}

// ---- The picture for review ----

int32_t dialog = 0, document = 0, tool = 0;

void client_origin(int32_t x1, int32_t y1, int32_t& cx, int32_t& cy) {
  cx = x1 + window_border_sizes.left + 3;
  cy = y1 + window_border_sizes.top + 18;
}

void put_piece(int32_t x, int32_t y, const timagebuffer* p) {
  if (p) put_image_clipped(x, y, p);
}

void paint_dialog(int32_t cx, int32_t cy) {
  current_face = 0;
  draw_text(cx + 12, cy + 12, "Name:", window_text_color);
  draw_sunken_field(cx + 70, cy + 8, cx + 236, cy + 28);
  draw_text(cx + 76, cy + 12, "Gavro skin", edit_color);
  draw_text(cx + 12, cy + 42, "Opacity:", window_text_color);
  draw_slider_h(cx + 76, cx + 230, cy + 44, 60, 0, 100);
  put_piece(cx + 12, cy + 66, checkbox_on);
  draw_text(cx + 30, cy + 67, "Show grid", window_text_color);
  put_piece(cx + 120, cy + 66, checkbox_off);
  draw_text(cx + 138, cy + 67, "Snap", window_text_color);
  draw_radio_button(cx + 12, cy + 88, "Pixels", true, 0);
  draw_radio_button(cx + 120, cy + 88, "Inches", false, 0);
  draw_push_button(cx + 90, cy + 116, cx + 164, cy + 138, "OK", button_text_color, pb_bold);
  draw_push_button(cx + 172, cy + 116, cx + 246, cy + 138, "Cancel", button_text_color, 0);
  draw_push_button(cx + 8, cy + 116, cx + 82, cy + 138, "Hover", button_text_color, pb_hover);
  current_face = 0;
}

void paint_document(int32_t cx, int32_t cy, int32_t x2, int32_t y2) {
  const int32_t right = x2 - window_border_sizes.right - 3;
  const int32_t bottom = y2 - window_border_sizes.bottom - 3;
  fill_rect_clipped(cx, cy, right - 16, bottom - 16, pack_color(255, 255, 255));
  for (int32_t i = 0; i < 6; ++i)
    fill_rect_clipped(cx + 16 + i * 20, cy + 16 + i * 12, cx + 56 + i * 20, cy + 36 + i * 12,
                      pack_color(static_cast<uint8_t>(40 * i), 120, static_cast<uint8_t>(220 - 30 * i)));
  draw_scrollbar(cx, bottom - 15, right - 16, bottom, 300, 0, 1000, 0, 0);
  draw_scrollbar(right - 15, cy, right, bottom - 16, 0, 0, 200, 0, 0);
  fill_rect_clipped(right - 15, bottom - 15, right, bottom, window_color);
}

void paint_tool(int32_t cx, int32_t cy) {
  current_face = 0;
  draw_text(cx + 6, cy + 4, "Layers", window_text_color);
  draw_push_button(cx + 4, cy + 22, cx + 60, cy + 42, "New", button_text_color, 0);
  draw_push_button(cx + 66, cy + 22, cx + 122, cy + 42, "Pressed", button_text_color, pb_pressed);
}

void scene_painter(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_window_base(window, x1, y1, x2, y2);
  int32_t cx, cy;
  client_origin(x1, y1, cx, cy);
  if (window == dialog) paint_dialog(cx, cy);
  else if (window == document) paint_document(cx, cy, x2, y2);
  else if (window == tool) paint_tool(cx, cy);
}

TEST_F(ShippedSkins, BothSkinsAreDrawnSideBySideForReview) {
  load_interface_font(program_file("unicx86.dat"));
  draw_objects_hook = scene_painter;
  const int32_t total_width = screen_w * 2;
  std::vector<uint8_t> rgb(static_cast<size_t>(total_width) * screen_h * 3);

  active_skin = "Default";
  ASSERT_TRUE(load_skin());
  const int32_t behind = create_window(20, 50, 230, 200, "Sketch.gvr", wf_close | wf_minimize);
  document = create_window(120, 80, 430, 400, "Untitled-1",
                           wf_close | wf_minimize | wf_maximize | wf_resizable | wf_size_grip);
  dialog = create_window(300, 190, 560, 360, "Preferences", wf_close | wf_fixed);
  tool = create_window(470, 40, 610, 110, "Layers", wf_tool | wf_close);
  ASSERT_NE(behind, 0);
  activate_window(dialog);

  for (int32_t side = 0; side < 2; ++side) {
    active_skin = side == 0 ? "Default" : "Dark";
    ASSERT_TRUE(load_skin());
    redraw_desktop();
    copy_surface_rgb(screen, rgb, total_width, side * screen_w);
  }
  draw_objects_hook = nullptr;

  const std::string path = artifact_path("skins.png");
  ASSERT_TRUE(write_rgb_png(path, total_width, screen_h, rgb));
  // The two halves differ on the desktop and in the dialog: the skins really changed what is drawn.
  const auto differs = [&](int32_t x, int32_t y) {
    const size_t left = (static_cast<size_t>(y) * total_width + x) * 3;
    return std::memcmp(&rgb[left], &rgb[left + static_cast<size_t>(screen_w) * 3], 3) != 0;
  };
  EXPECT_TRUE(differs(10, 440));   // the desktop
  EXPECT_TRUE(differs(450, 300));  // the dialog's background
}

}  // namespace
