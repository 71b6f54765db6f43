// Window frames: the classic title bar and buttons, the docked strip, the inactive look beside a skin
// title piece, the narrow tool title piece, the centred caption's background box, frames that leave
// the client area alone, and the size grip.
#include <gtest/gtest.h>

#include <vector>

#include "gui/draw/gui_pictures.h"
#include "gui/draw/panel.h"
#include "gui/text/font_fixture.h"
#include "gui/windows/frame.h"
#include "support/kept_globals.h"
#include "support/picture_match.h"
#include "window_fixture.h"

namespace {

constexpr uint32_t frame_marker = 0x5A5A5A;

// Draws frames straight onto the base fixture's screen, with no window created. Each colour
// channel is chosen so that steps of 30 or 60 stay within 0..255: window face 96 gives 36 (0x24)
// darkened and 156 (0x9C) lightened by 60.
class Frame : public WindowDesktop {
 protected:
  void SetUp() override {
    WindowDesktop::SetUp();
    window_color = pack_color(96, 96, 96);
    button_color = pack_color(128, 128, 128);
    text_color = 0;
    window_title_color = pack_color(255, 255, 0);
    // Grey 0x5A differs from the window face 0x60, so a pixel the frame never touched can be told
    // from a painted one.
    clear_screen(static_cast<int32_t>(frame_marker));
  }
  void TearDown() override {
    // These globals may point into pieces, so they are cleared before the buffers are freed. Tests
    // can therefore set skin pieces and centring without undoing them.
    window_title = window_title_dim = window_title_tool = window_texture = nullptr;
    window_title_center = 0;
    window_title_background_set = 0;
    for (timagebuffer* p : pieces) free_image_buffer(p);
    WindowDesktop::TearDown();
  }
  // Makes a skin piece of one flat colour, so a single pixel tells which piece was drawn. The
  // fixture keeps the buffer and frees it in TearDown; a test must not free it.
  timagebuffer* piece(int32_t w, int32_t h, uint32_t colour) {
    timagebuffer* p = new_image_buffer(w, h);
    auto* px = reinterpret_cast<uint32_t*>(p->pixels());
    for (int32_t i = 0; i < w * h; ++i) px[i] = colour;
    pieces.push_back(p);
    return p;
  }
  void load_test_font() {
    write_file_bytes(folder.file("unicx86.dat"), build_font_file(test_font_faces()));
    ASSERT_TRUE(load_interface_font(folder.file("unicx86.dat")));
  }
  std::vector<timagebuffer*> pieces;
  ttempdir folder;
};

}  // namespace

TEST_F(Frame, ClassicTitleButtonsFromTheRight) {
  draw_window_frame(0, 30, 199, 129, "", true, wf_close | wf_maximize | wf_minimize, 0, 0);
  // Close at 183..194, maximise at 170..181, minimise at 157..168, each 5..16 below the top.
  EXPECT_EQ(pixel_at(186, 38), 0u) << "the close cross";
  EXPECT_EQ(pixel_at(191, 38), 0u);
  // Buttons are 12 wide and start 13 apart. This samples column 3, row 3 of the button at 170, 35,
  // a corner of its symbol.
  EXPECT_EQ(pixel_at(173, 38), 0u) << "the maximise box";
  EXPECT_EQ(pixel_at(175, 39), 0u) << "its thick top";
  EXPECT_EQ(pixel_at(160, 43), 0u) << "the minimise bar";
  EXPECT_EQ(pixel_at(160, 40), 0x808080u) << "panel face";
  // 128 - 60 = 68, which is 0x44; row 46 is the last of the button's rows 35..46.
  EXPECT_EQ(pixel_at(188, 46), 0x444444u) << "bottom row of the close panel darkened";
  EXPECT_EQ(pixel_at(100, 129), 0x242424u) << "the frame's bottom row darkened by 60";
  EXPECT_EQ(pixel_at(100, 30), 0x9C9C9Cu) << "its top row lightened by 60";
}

TEST_F(Frame, AMaximisedWindowShowsTheRestoreSymbol) {
  // The rectangle equals maximize_area exactly; nothing else set here marks the window as
  // maximised.
  draw_window_frame(maximize_area.x1, maximize_area.y1, maximize_area.x2, maximize_area.y2, "",
                    true, wf_maximize, 0, 0);
  // With no close button the maximise button moves to the rightmost place, its right edge 5 pixels
  // inside the frame, so its columns are bx - 11 .. bx.
  const int32_t bx = maximize_area.x2 - 5, y1 = maximize_area.y1;
  EXPECT_EQ(pixel_at(bx - 6, y1 + 8), 0u) << "the back box";
  EXPECT_EQ(pixel_at(bx - 8, y1 + 13), 0u) << "the front box";
  EXPECT_NE(pixel_at(bx - 7, y1 + 9), 0u) << "no thick top";
}

TEST_F(Frame, ADockedToolWindowStacksItsButtonsAndTurnsItsTitle) {
  // The title check needs glyphs that leave ink, so the font has to be loaded before the frame is
  // drawn.
  load_test_font();
  draw_window_frame(0, 30, 17, 229, "AB", true, wf_tool | wf_close | wf_docked | wf_size_grip, 0, 0);
  // Close at rows 213..224, the undock button at 200..211, both 5..12 across.
  EXPECT_EQ(pixel_at(8, 216), 0u) << "the close cross";
  EXPECT_EQ(pixel_at(11, 200 + 3), 0u) << "the undock triangle";
  // The button starts at column 5, so 6 is its second; 128 + 30 = 158, or 0x9E.
  EXPECT_EQ(pixel_at(6, 208), 0x9E9E9Eu) << "panel's second column lightened";
  // The title runs down near the right edge, from 8 rows below the top.
  bool title_found = false;
  // Looks for the title colour anywhere in the strip's upper part, so the test does not depend on
  // the exact glyph positions.
  for (int32_t y = 38; y < 70; ++y)
    for (int32_t x = 0; x <= 17; ++x)
      if (pixel_at(x, y) == 0xFFFF00u) title_found = true;
  EXPECT_TRUE(title_found);
  EXPECT_NE(pixel_at(100, 100), 0xFFFF00u);
}

TEST_F(Frame, InactiveWithoutADimPieceFallsBackToTheClassicGradient) {
  window_title = piece(200, 20, 0x00AA00);
  draw_window_frame(0, 30, 199, 129, "", true, 0, 0, 0);
  EXPECT_EQ(pixel_at(100, 40), 0x00AA00u) << "active: the skin's title piece";
  draw_window_frame(0, 200, 199, 299, "", false, 0, 0, 0);
  EXPECT_EQ(pixel_at(4, 210), 0x464646u) << "inactive: gradient slot 2 from 70, 70, 70";
}

TEST_F(Frame, NarrowFramesUseTheToolTitlePiece) {
  window_title = piece(200, 20, 0x00AA00);
  window_title_tool = piece(60, 20, 0x0000AA);
  // Columns 0..118 make 119 pixels and 200..319 make 120, the two sides of the width limit.
  draw_window_frame(0, 30, 118, 129, "", true, 0, 0, 0);
  EXPECT_EQ(pixel_at(10, 35), 0x0000AAu) << "119 pixels wide";
  draw_window_frame(200, 30, 319, 129, "", true, 0, 0, 0);
  EXPECT_EQ(pixel_at(210, 35), 0x00AA00u) << "120 pixels wide";
}

TEST_F(Frame, ACentredCaptionGetsItsBackgroundBox) {
  window_title_center = -1;
  window_title_background_set = -1;
  window_title_background = pack_color(0, 0, 200);
  // A tab to column 40 makes a caption 40 pixels wide that draws nothing.
  draw_window_frame(0, 30, 199, 129, "\x09\x28", true, 0, 0, 0);
  // Room 8 .. 193, middle 100: the box covers 76 .. 124 and rows 34 .. 46.
  EXPECT_EQ(pixel_at(76, 34), 0x0000C8u);
  // The caption is 40 wide around 100, so 80 .. 120, and the box goes 4 pixels further on each
  // side.
  EXPECT_EQ(pixel_at(124, 46), 0x0000C8u);
  EXPECT_NE(pixel_at(75, 34), 0x0000C8u);
  EXPECT_NE(pixel_at(125, 34), 0x0000C8u);
  EXPECT_NE(pixel_at(100, 47), 0x0000C8u);
}

TEST_F(Frame, AFrameOnlyWindowLeavesItsClientAlone) {
  draw_window_frame(0, 30, 199, 129, "", true, wf_flat, 0, 0);
  EXPECT_EQ(pixel_at(100, 80), frame_marker) << "client untouched";
  EXPECT_EQ(pixel_at(3, 80), 0x606060u) << "left band";
  EXPECT_EQ(pixel_at(100, 126), 0x606060u) << "bottom band";
  // The same flags are drawn again over the first frame; only the texture differs, and now the
  // client is painted too.
  window_texture = piece(8, 8, 0x00AAAA);
  draw_window_frame(0, 30, 199, 129, "", true, wf_flat, 0, 0);
  EXPECT_EQ(pixel_at(100, 80), 0x00AAAAu) << "with a texture the whole frame is tiled";
}

TEST_F(Frame, TheSizeGripIsTenEngravedDots) {
  draw_window_frame(0, 30, 199, 129, "", true, wf_size_grip, 0, 0);
  // gx = 194, gy = 124.
  EXPECT_EQ(pixel_at(194, 124), 0x242424u);
  EXPECT_EQ(pixel_at(195, 125), 0x9C9C9Cu);
  // The dots lie 3 pixels apart: 185 is three steps left of 194, and (191, 118) is one step left
  // and two up. Each is a dark pixel with a light one diagonally below it.
  EXPECT_EQ(pixel_at(185, 124), 0x242424u);
  EXPECT_EQ(pixel_at(191, 118), 0x242424u);
  EXPECT_EQ(pixel_at(193, 124), 0x606060u) << "between the dots";
}

// Under dialog style 1 the classic title bar of an image and of an animation window shows the GUI
// library's document picture at (5, 5); other windows and dialog style 2 show none.
TEST_F(Frame, DocumentWindowsShowTheirBuiltInPictureBeforeTheCaption) {
  tkeptglobals kept;
  kept.keep(dialog_style, picture_key_color);
  load_document_title_pictures();
  const auto image = stored_picture_pixels(stored_gui_pictures, stored_gui_picture_count, "document_image");
  const auto animation = stored_picture_pixels(stored_gui_pictures, stored_gui_picture_count, "document_animation");
  // A list with no pixels could have none missing and would match any screen, so both pictures
  // must hold a fair number before the comparison means anything.
  ASSERT_GT(image.size(), 60u);
  ASSERT_GT(animation.size(), 60u);
  struct tcase {
    int32_t style, doc_kind;
    // A reference into image or animation above, which must outlive the table. Where expected is
    // false, it is the picture that must not appear in full.
    const std::vector<tpicturepixel>& shown;
    bool expected;
  } cases[] = {{1, 1, image, true}, {1, 2, animation, true}, {1, 0, image, false}, {2, 1, image, false}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(testing::Message() << "dialog style " << c.style << ", kind " << c.doc_kind);
    dialog_style = c.style;
    // Without this, a picture drawn by the previous case could still be found in the next.
    clear_screen(static_cast<int32_t>(frame_marker));
    draw_window_frame(0, 30, 199, 129, "", true, wf_close, 0, c.doc_kind);
    // The frame starts at (0, 30), so the picture's place (5, 5) is (5, 35) on the screen.
    EXPECT_EQ(pixels_missing(rgb_of(screen), 5, 35, c.shown) == 0, c.expected);
  }
  free_document_title_pictures();
  EXPECT_EQ(document_title_pictures[1], nullptr);
  EXPECT_EQ(document_title_pictures[2], nullptr);
}
