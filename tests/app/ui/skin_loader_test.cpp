// The skin loader on small fixture skins: every kind of value, the pictures it accepts and those it
// ignores, the colour tint, the title-button keys, the frame regrowth of open windows and the two
// ways a missing "skin.ini" is reported.
#include <cstring>
#include <string>

#include "app/config/config_hooks.h"
#include "app/ui/startup_warnings.h"
#include "gui/draw/draw_helpers.h"
#include "gui/controls/object_hooks.h"
#include "gui/interaction/popup_menu.h"
#include "gui/draw/panel.h"
#include "gui/surface/primitives.h"
#include "os/settings_file.h"
#include "support/kept_globals.h"
#include "skin_fixture.h"

namespace {

class SkinLoader : public SkinScreen {};

int32_t rgb_pixel(int r, int g, int b) { return pack_color(uint8_t(r), uint8_t(g), uint8_t(b)); }

TEST_F(SkinLoader, EveryKindOfValueIsSetFromTheSkinFile) {
  // A 3 x 2 picture whose pixels tell their place: red = 10 x column, green = 100 + row.
  write_picture("tex.bmp", bmp_bytes(3, 2, 24, 0, [](int32_t x, int32_t y) {
                  return tfixturergb{uint8_t(10 * x), uint8_t(100 + y), 7};
                }));
  write_skin(
      "DialogStyle=2\r\n"
      "ActiveObjectBorder=3\r\n"
      "editroundedcorners=on\r\n"
      "TextColor=10,20,30\r\n"
      "Tab_FillColor=40,50,60\r\n"
      "Window_TitleBarColor1=1,2,3\r\n"
      "Window_TitleBarColor2=201,202,203\r\n"
      "Menu_Lighten=7,8,9\r\n"
      "Window_CloseArea=-20,3,-5,18\r\n"
      "Window_Texture=tex.bmp\r\n"
      "Button_Shadow=10\r\n"
      "Window_TitleBackground=9,9,9\r\n"
      "Tab_Select=44\r\n"
      "Shadow_Color=1,2,300\r\n");
  skin_tint = 0;
  ASSERT_TRUE(load_skin());

  EXPECT_EQ(dialog_style, 2);
  EXPECT_EQ(active_object_border, 3);
  EXPECT_EQ(edit_rounded_corners, -1);
  EXPECT_EQ(text_color, rgb_pixel(10, 20, 30));
  EXPECT_EQ(tab_fill_color, rgb_pixel(40, 50, 60));
  EXPECT_EQ(window_titlebar_color1.g, 2);
  EXPECT_EQ(window_titlebar_color2.b, 203);
  EXPECT_EQ(gradient_slots[1][0][0], 1);  // slot 1 starts at the first title colour
  EXPECT_EQ(gradient_slots[1][0][2], 3);
  EXPECT_GT(gradient_slots[1][255][0], 190);
  EXPECT_EQ(menu_lighten[0], 7);
  EXPECT_EQ(menu_lighten[2], 9);
  EXPECT_EQ(window_close_area.x1, -20);
  EXPECT_EQ(window_close_area.y2, 18);
  EXPECT_EQ(button_shadow, 10);
  EXPECT_EQ(button_shadow_third, 3);
  EXPECT_EQ(window_title_background_set, -1);
  EXPECT_EQ(window_title_background, rgb_pixel(9, 9, 9));
  EXPECT_EQ(tab_select, 44);
  EXPECT_EQ(shadow_color[2], 255);  // limited to a byte

  ASSERT_NE(window_texture, nullptr);
  EXPECT_EQ(window_texture->width, 3);
  EXPECT_EQ(window_texture->height, 2);
  // Rows come out top-down whatever the file's order.
  EXPECT_EQ(pixel_of(window_texture, 0, 0), rgb_pixel(0, 100, 7));
  EXPECT_EQ(pixel_of(window_texture, 2, 1), rgb_pixel(20, 101, 7));
  // Its bottom-left pixel is the key colour of the last picture loaded.
  EXPECT_EQ(icon_key_color, rgb_pixel(0, 101, 7));
  EXPECT_EQ(icon_key_width, 3);
  EXPECT_EQ(icon_key_height, 2);
}

TEST_F(SkinLoader, MissingKeysTakeTheirEmptyValues) {
  write_skin("Unrelated=1\r\nTextureStyle=0\r\n");
  text_color = 1234;
  ASSERT_TRUE(load_skin());
  EXPECT_EQ(dialog_style, 1);  // a missing "DialogStyle" is style 1
  EXPECT_EQ(text_color, rgb_pixel(0, 0, 0));
  EXPECT_EQ(edit_rounded_corners, 0);
  EXPECT_EQ(window_title_background_set, 0);
  EXPECT_EQ(tab_select, bevel_amounts[1]);
  EXPECT_EQ(tab_select_low, bevel_amounts[2]);
  EXPECT_EQ(window_resize_bottom.x2, 0);
  EXPECT_EQ(background_texture, nullptr);
  EXPECT_EQ(window_texture, nullptr);
  EXPECT_EQ(checkbox_on, nullptr);
}

struct tpicturecase {
  const char* label;
  std::string bytes;
  bool loads;
};

TEST_F(SkinLoader, AcceptedPicturesLoadAndOthersStayNil) {
  const auto index_of = [](int32_t x, int32_t) { return tfixturergb{uint8_t(x * 40), 0, 0}; };
  std::string truncated = plain_bmp(8, 8, {1, 2, 3});
  truncated.resize(truncated.size() - 10);
  std::string not_bmp = plain_bmp(2, 2, {1, 2, 3});
  not_bmp[0] = 'X';
  std::string huge = plain_bmp(2, 2, {1, 2, 3});
  put_le32(reinterpret_cast<uint8_t*>(huge.data()) + 18, 20000);
  std::string bad_offset = plain_bmp(2, 2, {1, 2, 3});
  put_le32(reinterpret_cast<uint8_t*>(bad_offset.data()) + 10, 0x7FFFFFF0u);
  const tpicturecase cases[] = {
      {"24 bits", plain_bmp(5, 3, {9, 8, 7}), true},
      {"24 bits, odd width padded", plain_bmp(1, 4, {9, 8, 7}), true},
      {"8 bits with palette", bmp_bytes(4, 2, 8, 0, index_of), true},
      {"16 bits", bmp_bytes(4, 2, 16, 0, index_of), false},
      {"RLE 8", bmp_bytes(4, 2, 8, 1, index_of), false},
      {"cut short", truncated, false},
      {"no BM signature", not_bmp, false},
      {"side over 16000", huge, false},
      {"pixel offset past the end", bad_offset, false},
      {"empty file", std::string(), false},
  };
  for (const tpicturecase& c : cases) {
    SCOPED_TRACE(c.label);
    write_picture("piece.bmp", c.bytes);
    timagebuffer* piece = reinterpret_cast<timagebuffer*>(1);
    load_skin_bitmap(skins.file("Fixture/piece.bmp"), piece);
    EXPECT_EQ(piece != nullptr, c.loads);
    free_image_buffer(piece);
  }

  // The palette gives the colours of an 8-bit picture: index i is (i, 255 - i, i / 2).
  write_picture("indexed.bmp", bmp_bytes(4, 2, 8, 0, index_of));
  timagebuffer* piece = nullptr;
  load_skin_bitmap(skins.file("Fixture/indexed.bmp"), piece);
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(pixel_of(piece, 2, 0), rgb_pixel(80, 175, 40));
  free_image_buffer(piece);

  // Named in the skin, an unsupported picture leaves its piece nil and the rest still loads.
  write_picture("rle.bmp", bmp_bytes(4, 2, 8, 1, index_of));
  write_picture("high.bmp", bmp_bytes(4, 2, 16, 0, index_of));
  write_picture("good.bmp", plain_bmp(2, 2, {1, 1, 1}));
  write_skin("CheckBox_On=rle.bmp\r\nCheckBox_Off=high.bmp\r\nRadio_On=good.bmp\r\n"
             "Radio_Off=../Fixture/good.bmp\r\nEditBox=missing.bmp\r\n");
  ASSERT_TRUE(load_skin());
  EXPECT_EQ(checkbox_on, nullptr);
  EXPECT_EQ(checkbox_off, nullptr);
  EXPECT_NE(radio_on, nullptr);
  EXPECT_EQ(radio_off, nullptr);  // a name that leaves the skin's folder is not followed
  EXPECT_EQ(edit_box, nullptr);
}

struct ttintcase {
  int32_t tint;
  int32_t in[3];
  int32_t out[3];
};

TEST_F(SkinLoader, TintChangesColoursAndKeepsThemInRange) {
  const ttintcase cases[] = {
      {0, {100, 150, 200}, {100, 150, 200}},  {1, {100, 150, 200}, {100, 150, 200}},
      {2, {100, 150, 200}, {116, 150, 200}},  {3, {100, 150, 200}, {116, 166, 200}},
      {4, {100, 150, 200}, {100, 166, 200}},  {5, {100, 150, 200}, {100, 166, 216}},
      {6, {100, 150, 200}, {100, 150, 216}},  {7, {100, 150, 200}, {116, 150, 216}},
      {8, {100, 150, 200}, {100, 150, 200}},  {9, {250, 150, 200}, {255, 166, 216}},
      {10, {10, 10, 10}, {0, 0, 0}},          {11, {100, 150, 201}, {150, 150, 150}},
      {0, {-5, 300, 7}, {0, 255, 7}},
  };
  for (const ttintcase& c : cases) {
    SCOPED_TRACE(c.tint);
    skin_tint = c.tint;
    int32_t r = c.in[0], g = c.in[1], b = c.in[2];
    skin_tint_rgb(r, g, b);
    EXPECT_EQ(r, c.out[0]);
    EXPECT_EQ(g, c.out[1]);
    EXPECT_EQ(b, c.out[2]);
  }

  // Through the loader: tinted colours and gradient colours turn grey with 11; plain colours and
  // bevel amounts do not.
  write_skin("TextColor=30,60,90\r\nHelp_BackgroundColor1=0,30,60\r\nProgress_Color=30,60,90\r\n"
             "Window_Lighten=30,60,90\r\n");
  skin_tint = 11;
  ASSERT_TRUE(load_skin());
  EXPECT_EQ(text_color, rgb_pixel(60, 60, 60));
  EXPECT_EQ(help_background_color1.r, 30);
  EXPECT_EQ(help_background_color1.b, 30);
  EXPECT_EQ(gradient_slots[3][0][1], 30);
  EXPECT_EQ(progress_color, rgb_pixel(30, 60, 90));
  EXPECT_EQ(window_lighten[1], 60);
}

TEST_F(SkinLoader, TitleButtonsAndButtonFacesGetTheirKeyColours) {
  // Each picture has its own bottom-left colour.
  const auto corner = [](uint8_t v) {
    return bmp_bytes(4, 4, 24, 0, [v](int32_t x, int32_t y) {
      return x == 0 && y == 3 ? tfixturergb{v, v, v} : tfixturergb{200, 0, 0};
    });
  };
  write_picture("close.bmp", corner(11));
  write_picture("max.bmp", corner(22));
  write_picture("normal.bmp", corner(33));
  write_picture("over.bmp", corner(44));

  const char* buttons = "Window_Close=close.bmp\r\nWindow_Maximize=max.bmp\r\n"
                        "Button_Normal=normal.bmp\r\nButton_Over=over.bmp\r\n";
  write_skin(std::string("Window_ButtonTransparent=-1,0,0\r\n") + buttons);
  ASSERT_TRUE(load_skin());
  EXPECT_EQ(window_close_key, rgb_pixel(11, 11, 11));
  EXPECT_EQ(window_maximize_key, rgb_pixel(22, 22, 22));
  EXPECT_EQ(button_normal_key, rgb_pixel(33, 33, 33));
  // "Button_Clicked" is missing: it keeps the key of the last picture that loaded.
  EXPECT_EQ(button_clicked_key, rgb_pixel(33, 33, 33));
  EXPECT_EQ(button_over_key, rgb_pixel(44, 44, 44));

  // The menu's highlight bar is keyed by its own corner too.
  write_picture("menu_over.bmp", corner(55));
  write_skin(std::string("Menu_Over=menu_over.bmp\r\n") + buttons);
  ASSERT_TRUE(load_skin());
  EXPECT_EQ(menu_over_key, rgb_pixel(55, 55, 55));

  write_skin(buttons);
  ASSERT_TRUE(load_skin());
  EXPECT_EQ(window_close_key, rgb_pixel(0, 0, 0));  // a missing key colour is black

  write_skin(std::string("Window_ButtonTransparent=10,20,30\r\n") + buttons);
  ASSERT_TRUE(load_skin());
  EXPECT_EQ(window_maximize_key, rgb_pixel(10, 20, 30));
}

TEST_F(SkinLoader, NewBorderSizesGrowTitledMovableWindowsAroundTheirClientAreas) {
  write_skin("Window_SizeTop=0\r\nWindow_SizeLeft=0\r\nWindow_SizeRight=0\r\nWindow_SizeBottom=0\r\n");
  ASSERT_TRUE(load_skin());
  const int32_t titled = create_window(100, 100, 300, 250, "Titled", wf_close);
  const int32_t fixed = create_window(320, 100, 420, 200, "Fixed", wf_fixed);
  const int32_t bare = create_window(100, 300, 200, 400, "Bare", wf_no_title);
  ASSERT_NE(titled, 0);
  const tpixelrect client_before = object_area(titled);
  const tpixelrect titled_before = window_rect(titled);
  const tpixelrect fixed_before = window_rect(fixed);
  const tpixelrect bare_before = window_rect(bare);

  write_skin("Window_SizeTop=2\r\nWindow_SizeLeft=4\r\nWindow_SizeRight=1\r\nWindow_SizeBottom=3\r\n");
  ASSERT_TRUE(load_skin());
  const tpixelrect after = window_rect(titled);
  EXPECT_EQ(after.x1, titled_before.x1 - 4);
  EXPECT_EQ(after.y1, titled_before.y1 - 2);
  EXPECT_EQ(after.x2, titled_before.x2 + 1);
  EXPECT_EQ(after.y2, titled_before.y2 + 3);
  EXPECT_EQ(object_area(titled), client_before);
  EXPECT_EQ(window_rect(fixed), fixed_before);
  EXPECT_EQ(window_rect(bare), bare_before);
}

std::string last_message;
std::string last_fatal;

TEST_F(SkinLoader, MissingSkinFileKeepsTheOldSkinAndIsReported) {
  write_picture("tex.bmp", plain_bmp(2, 2, {5, 5, 5}));
  write_skin("TextColor=1,2,3\r\nWindow_Texture=tex.bmp\r\n");
  ASSERT_TRUE(load_skin());

  gui_message_hook = [](std::string_view text) { last_message = text; };
  active_skin = "Nowhere";
  EXPECT_FALSE(load_skin());
  EXPECT_EQ(last_message, "#There was an error loading Skin definition file from:;" + skins.path +
                              "/Nowhere/skin.ini");
  EXPECT_EQ(text_color, rgb_pixel(1, 2, 3));
  EXPECT_NE(window_texture, nullptr);

  // During the start-up the program falls back to the default skin; when that fails too, the
  // program ends naming it.
  skin_starting_up_hook = [] { return true; };
  fatal_error_proc = [](std::string_view text) { last_fatal = text; };
  last_message.clear();
  active_skin = "Nowhere";
  EXPECT_FALSE(load_skin());
  EXPECT_EQ(last_fatal, "There was an error loading Skin definition file from\n" + skins.path +
                            "/Default/skin.ini");
  EXPECT_TRUE(last_message.empty());
  skin_starting_up_hook = nullptr;
  fatal_error_proc = nullptr;
  gui_message_hook = nullptr;
}

// A skin that cannot be used at start-up gives way to the default skin, and a start-up warning
// names the file; after the start-up it is refused with a message that names the file.
TEST_F(SkinLoader, AnUnusableSkinFallsBackToTheDefaultAtStartUp) {
  write_skin("TextColor=1,2,3\r\n", "Default");
  write_skin("", "Empty");
  write_skin("\x01\x02garbage without a single key\r\n=\r\nnothing=here\r\n", "Garbage");
  const std::string long_name(300, 'a');
  struct tcase {
    std::string name;   // "ActiveSkin"
    std::string named;  // the file the warning names
  } cases[] = {
      {"", skins.path + "//skin.ini"},
      {"../Default", skins.path + "/../Default/skin.ini"},
      {long_name, skins.path + "/" + long_name.substr(0, 255) + "/skin.ini"},
      {"Empty", skins.path + "/Empty/skin.ini"},
      {"Garbage", skins.path + "/Garbage/skin.ini"},
      {"Missing", skins.path + "/Missing/skin.ini"},
  };
  skin_starting_up_hook = [] { return true; };
  fatal_error_proc = [](std::string_view text) { last_fatal = text; };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    startup_warnings_init();
    last_fatal.clear();
    text_color = 0;
    active_skin = c.name;
    EXPECT_TRUE(load_skin());
    EXPECT_EQ(active_skin, "Default");
    EXPECT_EQ(text_color, rgb_pixel(1, 2, 3));
    EXPECT_TRUE(last_fatal.empty());
    const std::string warnings(reinterpret_cast<const char*>(startup_warnings->bytes()),
                               static_cast<size_t>(startup_warnings->length()));
    // Start-up warnings are cut at 255 bytes.
    EXPECT_EQ(warnings, ("There was an error loading Skin definition file from " + c.named).substr(0, 255) + "\r\n");
  }
  skin_starting_up_hook = nullptr;
  fatal_error_proc = nullptr;

  gui_message_hook = [](std::string_view text) { last_message = text; };
  active_skin = "Garbage";
  EXPECT_FALSE(load_skin());
  EXPECT_EQ(last_message, "#There was an error loading Skin definition file from:;" + skins.path + "/Garbage/skin.ini");
  EXPECT_EQ(text_color, rgb_pixel(1, 2, 3)) << "the old skin stays";
  gui_message_hook = nullptr;
}

TEST_F(SkinLoader, ReloadingReplacesEveryPicture) {
  write_picture("tex.bmp", plain_bmp(2, 2, {5, 5, 5}), "First");
  write_skin("Window_Texture=tex.bmp\r\nMenu_Over=tex.bmp\r\n", "First");
  write_skin("TextColor=1,1,1\r\n", "Second");
  active_skin = "First";
  ASSERT_TRUE(load_skin());
  EXPECT_NE(menu_over, nullptr);
  active_skin = "Second";
  ASSERT_TRUE(load_skin());
  EXPECT_EQ(window_texture, nullptr);
  EXPECT_EQ(menu_over, nullptr);
  // The settings table is released after every load.
  EXPECT_EQ(settings_table, nullptr);
}

// Before any video mode there is no screen format to hold the values in: the call is refused and
// nothing is touched.
TEST(SkinLoaderWithoutScreen, NothingIsLoadedBeforeAModeIsSet) {
  // The state of a program before its first mode, whatever the tests before set in this process.
  tkeptglobals kept;
  kept.keep(primitive_table, dialog_style, resource_folders, active_skin);
  primitive_table = {};
  dialog_style = 1;
  ttempdir skins;
  ::mkdir(skins.file("Fixture").c_str(), 0755);
  write_file_bytes(skins.file("Fixture/skin.ini"), "TextColor=1,2,3\r\nDialogStyle=2\r\n");
  resource_folders[folder_skins] = skins.path;
  active_skin = "Fixture";
  EXPECT_FALSE(load_skin());
  EXPECT_EQ(dialog_style, 1);
  EXPECT_EQ(settings_table, nullptr);
}

}  // namespace
