// The layer commands in the real program on the test display, driven by keys and clicks: a new
// white image, Shift+Ctrl+N with "Background" chosen in the New layer dialog gives a layer of the
// background colour (red here) over it, and Layer > Layer properties with its X slider dragged moves
// that layer to the right while the dialog is open, uncovering the white layer below; OK keeps it.
// The screens are kept as artifacts/layers_new_layer.png and artifacts/layers_properties.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/program_session.h"

namespace {

class LayersRun : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The background colour the new layer takes: red, in the program folder's settings that the
    // first run copies for the user.
    std::string settings = read_file_bytes(program + "/win32.ini");
    const std::string white = "ActiveBackgroundColor=255,255,255";
    const size_t at = settings.find(white);
    ASSERT_NE(at, std::string::npos);
    settings.replace(at, white.size(), "ActiveBackgroundColor=255,0,0");
    write_file_bytes(program + "/win32.ini", settings);
    std::filesystem::create_directories(home + "/.config/Gavro Atelier");
  }

  int red(Window w, const char* artefact = nullptr) {
    return count_pixels(
        session.display, w, [](uint8_t r, uint8_t g, uint8_t b) { return r == 255 && g == 0 && b == 0; }, artefact);
  }
  int white(Window w) {
    return count_pixels(session.display, w, [](uint8_t r, uint8_t g, uint8_t b) { return r == 255 && g == 255 && b == 255; });
  }
  // The top-left corner of a new dialog's controls in the program's window.
  void origin_of(Window w, int dialog_width, int dialog_height, int& x, int& y) {
    XWindowAttributes a{};
    XGetWindowAttributes(session.display, w, &a);
    dialog_origin(a.width, a.height, dialog_width, dialog_height, x, y);
  }
};

}  // namespace

TEST_F(LayersRun, ANewLayerThroughItsDialogAndTheXSliderOfLayerPropertiesMovesIt) {
  write_user_settings({});
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);

  const int white_before = white(w);
  twhitebox p;
  ASSERT_TRUE(open_new_image(run, p));
  const int canvas = white(w) - white_before;

  // Shift+Ctrl+N and "Background" in the New layer dialog.
  ASSERT_TRUE(add_background_layer(run));
  const int red_layer = red(w, "layers_new_layer.png");
  ASSERT_GT(red_layer, canvas * 9 / 10) << "red pixels of a canvas of " << canvas;

  // Layer > Layer properties (the fifth item); in the dialog (322 x 190) the X slider runs from
  // 78 to 172 at y 42 over -640 .. 640, its knob at 126 for x = 0. Dragged 30 pixels to the right,
  // the layer moves about 400 pixels to the right while the dialog is open.
  int x = 0, y = 0;
  origin_of(w, 322, 190, x, y);
  ASSERT_TRUE(run.park_pointer());
  ASSERT_TRUE(run.key(XK_l, {XK_Alt_L}));
  EXPECT_EQ(run.report().loop, "menu") << run.report();
  ASSERT_TRUE(run.repeat_key(XK_Down, 5));
  ASSERT_TRUE(run.key(XK_Return));
  ASSERT_TRUE(focused_window_is(run.report(), "Layer properties"));
  ASSERT_TRUE(run.drag(x + 126, y + 44, x + 156, y + 44));
  const int red_moved = red(w, "layers_properties.png");
  EXPECT_LT(red_moved, red_layer * 3 / 4) << "red pixels " << red_layer << " before the drag";
  // A 640-pixel layer moved 400 to 500 pixels keeps a fifth to a third of its red in the window.
  EXPECT_GT(red_moved, red_layer / 10) << "the layer moved, it did not vanish";

  // OK (Return takes the default button) keeps the new place.
  ASSERT_TRUE(run.key(XK_Return));
  EXPECT_NE(run.report().title, "Layer properties") << "OK closes the dialog";
  EXPECT_LT(std::abs(red(w) - red_moved), red_layer / 20);
}
