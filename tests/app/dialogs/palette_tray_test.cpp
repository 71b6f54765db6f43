// The status-bar tray: the palette file's size decides the colours, the strip scrolls no further
// than its last sixteen colours, cells past the palette show the desktop colour and take no click,
// and a colour cell sets the foreground colour; the pop-up shows every colour.
#include <gtest/gtest.h>

#include <string>

#include "app/config/active_colors.h"
#include "app/config/config.h"
#include "app/config/settings_app.h"
#include "app/dialogs/palette_tray.h"
#include "gui/controls/object_fixture.h"
#include "os/os_startup.h"
#include "support/build_files.h"
#include "support/tempdir.h"

namespace {

// Drives the tray through global state: a test writes a palette file into a temporary folder,
// loads it, sets palette_first or the mouse position, calls the drawing or click function, and
// reads back pixels or foreground_color. The generated colours follow from their number, so a
// pixel tells which colour a cell shows. Set-up points the gradients folder at the temporary one
// and tear-down puts both folders back, because these globals outlive the test.
class Tray : public ObjectDesktop {
 protected:
  void SetUp() override {
    ObjectDesktop::SetUp();
    // A failed ASSERT in the base set-up returns from that function alone, so the failure has to
    // be asked for here before going on.
    if (HasFatalFailure()) return;
    kept_gradients = resource_folders[folder_gradients];
    kept_program = program_folder;
    resource_folders[folder_gradients] = dir.path;
    mouse_left = mouse_right = 0;
  }
  void TearDown() override {
    resource_folders[folder_gradients] = kept_gradients;
    program_folder = kept_program;
    palette_file.clear();
    ObjectDesktop::TearDown();
  }

  // A palette file of the given size whose colour n is (n, 2n, 255 - n), bytes cut where it ends.
  void write_palette(const std::string& name, int32_t bytes) {
    std::string data;
    for (int32_t i = 0; static_cast<int32_t>(data.size()) < bytes; ++i) {
      // Colours count from 1 and take three bytes each: bytes 0 to 2 are colour 1, which is (1, 2,
      // 254). A size that is no multiple of 3 leaves the last colour incomplete.
      const int32_t n = i / 3 + 1;
      const int32_t c[3] = {n & 255, (2 * n) & 255, (255 - n) & 255};
      data.push_back(static_cast<char>(c[i % 3]));
    }
    write_file_bytes(dir.file(name), data);
  }
  void load(int32_t colours) {
    write_palette("test.pal", colours * 3);
    palette_file = "test.pal";
    load_palette_file();
    // This ASSERT ends the helper, not the test that called it.
    ASSERT_EQ(palette_count, colours);
  }
  // The inside of strip cell i, at its centre.
  int32_t cell_x(int32_t i) const { return screen_max_x - 227 + 13 * i + 6; }
  int32_t cell_y() const { return screen_max_y - 8; }
  // The casts wrap just as the masks in write_palette do, so the two agree past 255: the second
  // value of colour 200 is 400, which becomes 144 in both.
  static int32_t colour_pixel(int32_t n) {
    return pack_color(static_cast<uint8_t>(n), static_cast<uint8_t>(2 * n), static_cast<uint8_t>(255 - n));
  }
  // The click function is given no position, so the mouse globals must be set before the call.
  void click_at(int32_t x, int32_t y) {
    mouse_x = x;
    mouse_y = y;
    statusbar_tray_click(false);
  }

  ttempdir dir;
  string255 kept_gradients, kept_program;
};

}  // namespace

TEST_F(Tray, ThePaletteFileGivesAtMostTenTwentyFourColours) {
  struct tcase {
    int32_t bytes, colours;
  };
  // 5000 bytes would make 1666 colours and are cut to 1024; 8 bytes hold two whole colours, and
  // the two bytes left over make no third.
  for (const tcase& c : {tcase{3000, 1000}, tcase{5000, 1024}, tcase{8, 2}, tcase{0, 0}}) {
    write_palette("size.pal", c.bytes);
    palette_file = "size.pal";
    load_palette_file();
    EXPECT_EQ(palette_count, c.colours) << c.bytes;
  }
  palette_file = "missing.pal";
  load_palette_file();
  EXPECT_EQ(palette_count, 0);
  palette_file.clear();
  load_palette_file();
  EXPECT_EQ(palette_count, 0) << "no name: the Gradients folder itself is no palette";
}

TEST_F(Tray, ANameWithAFolderIsTakenAsItIsWithTheProgramFolderMacro) {
  program_folder = dir.path;
  write_palette("own.pal", 30);
  palette_file = "%Gavro32%/own.pal";
  EXPECT_EQ(palette_file_path(), dir.file("own.pal"));
  load_palette_file();
  EXPECT_EQ(palette_count, 10);
  // A bare name is looked up in the gradients folder, which set-up made the same temporary folder.
  // The file need not exist, as nothing but its path is asked for.
  palette_file = "plain.pal";
  EXPECT_EQ(palette_file_path(), dir.file("plain.pal"));
}

TEST_F(Tray, TwentyColoursScrollUntilColoursFiveToTwentyShow) {
  load(20);
  // Drawing brings the first colour into range. With 20 colours and 16 cells the last start is 20
  // - 16 + 1 = 5, so 100 becomes 5 and cell 15 shows colour 5 + 15 = 20.
  palette_first = 100;
  draw_statusbar_tray();
  EXPECT_EQ(palette_first_max, 5);
  EXPECT_EQ(palette_first, 5);
  EXPECT_EQ(static_cast<int32_t>(pixel_at(cell_x(0), cell_y())), colour_pixel(5));
  EXPECT_EQ(static_cast<int32_t>(pixel_at(cell_x(15), cell_y())), colour_pixel(20));
  palette_first = -3;
  draw_statusbar_tray();
  EXPECT_EQ(palette_first, 1);
  EXPECT_EQ(static_cast<int32_t>(pixel_at(cell_x(0), cell_y())), colour_pixel(1));
}

TEST_F(Tray, CellsPastTenColoursShowTheDesktopAndTakeNoClick) {
  load(10);
  palette_first = 1;
  draw_statusbar_tray();
  for (int32_t i = 10; i < 16; ++i) EXPECT_EQ(static_cast<int32_t>(pixel_at(cell_x(i), cell_y())), desktop_color) << i;
  // A grey of 7 is the marker: the click past the palette must leave it, and the click on cell 2
  // must replace it by colour 3, which is (3, 6, 252).
  set_active_color_rgb(1, 7, 7, 7);
  click_at(cell_x(10), cell_y());
  EXPECT_EQ(foreground_color.rgb.bytes[0], 7);
  click_at(cell_x(2), cell_y());
  EXPECT_EQ(foreground_color.rgb.bytes[0], 3);
  EXPECT_EQ(foreground_color.rgb.bytes[1], 6);
  EXPECT_EQ(foreground_color.rgb.bytes[2], 252);
}

TEST_F(Tray, ThePopUpPicksAColourAndCloses) {
  // At 16 colours a row, 40 colours take two full rows and half of a third.
  load(40);
  mouse_right = 0;
  palette_popup_toggle();
  ASSERT_NE(palette_popup, 0);
  EXPECT_EQ(palette_popup_max, 0) << "three rows fit";
  // Row 2, column 3 is colour 2 x 16 + 3 + 1.
  click_palette_popup(3 * 16 + 5, 2 * 16 + 5);
  EXPECT_EQ(foreground_color.rgb.bytes[0], 36);
  EXPECT_EQ(palette_popup, 0);
  palette_popup_toggle();
  ASSERT_NE(palette_popup, 0);
  // Row 3, column 0 would be colour 49, so the click picks nothing and the pop-up stays open until
  // it is toggled.
  click_palette_popup(5, 3 * 16 + 5);  // past the 40th colour
  EXPECT_NE(palette_popup, 0);
  palette_popup_toggle();
  EXPECT_EQ(palette_popup, 0);
}

TEST_F(Tray, TheShippedPaletteHasTwoHundredFiftySixColours) {
  program_folder = program_file("").c_str();
  palette_file = "%Gavro32%/Gradients/default.pal";
  load_palette_file();
  EXPECT_EQ(palette_count, 256);
  // Colours are stored from index 0 in three bytes each, so 3 x 255 is the first byte of colour
  // 256.
  EXPECT_EQ(palette_colors[3 * 255], 255) << "the last grey is white";
}
