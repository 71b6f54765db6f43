// The layer commands in the real program on the test display, driven by keys and clicks: a new
// white image, Shift+Ctrl+N with "Background" chosen in the New layer dialog gives a layer of the
// background colour (red here) over it, and Layer > Layer properties with its X slider dragged moves
// that layer to the right while the dialog is open, uncovering the white layer below; OK keeps it.
// The screens are kept as artifacts/layers_new_layer.png and artifacts/layers_properties.png.
#include <gtest/gtest.h>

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

  void key(Window w, KeySym symbol, const std::vector<KeySym>& modifiers = {}) {
    program_key(session.display, w, symbol, modifiers);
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
  const Window w = start_program_and_wait(run, session.display, program, home);
  ASSERT_NE(w, 0u);
  Display* d = session.display;

  // A new white image: Alt+F, N and OK of the New file dialog (255 x 190, OK at 205, 38).
  int x = 0, y = 0;
  origin_of(w, 255, 190, x, y);
  const int white_before = white(w);
  bool image = false;
  for (int attempt = 0; attempt < 3 && !image; ++attempt) {
    key(w, XK_f, {XK_Alt_L});
    key(w, XK_n);
    drag_pointer(d, w, x + 205, y + 38, x + 205, y + 38);
    image = wait_until([&] { return white(w) > white_before + 100000; }, 3000);
  }
  ASSERT_TRUE(image) << run.errors();
  const int canvas = white(w) - white_before;

  // Shift+Ctrl+N and "Background" in the New layer dialog.
  const bool layer = add_background_layer(d, w, [&] { return red(w) > canvas * 9 / 10; });
  const int red_layer = red(w, "layers_new_layer.png");
  ASSERT_TRUE(layer) << "red pixels " << red_layer << " of a canvas of " << canvas << "\n" << run.errors();

  // Layer > Layer properties (the fifth item); in the dialog (322 x 190) the X slider runs from
  // 78 to 172 at y 42 over -640 .. 640, its knob at 126 for x = 0. Dragged 30 pixels to the right,
  // the layer moves about 400 pixels to the right while the dialog is open.
  origin_of(w, 322, 190, x, y);
  bool moved = false;
  for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
    key(w, XK_l, {XK_Alt_L});
    for (int i = 0; i < 5; ++i) key(w, XK_Down);
    key(w, XK_Return);
    drag_pointer(d, w, x + 126, y + 44, x + 156, y + 44);
    moved = wait_until([&] { return red(w) < red_layer * 3 / 4; }, 3000);
  }
  const int red_moved = red(w, "layers_properties.png");
  EXPECT_TRUE(moved) << "red pixels " << red_layer << " before the drag, " << red_moved << " after\n" << run.errors();
  // A 640-pixel layer moved 400 to 500 pixels keeps a fifth to a third of its red in the window.
  EXPECT_GT(red_moved, red_layer / 10) << "the layer moved, it did not vanish";

  // OK (Return takes the default button) keeps the new place.
  key(w, XK_Return);
  EXPECT_TRUE(wait_until([&] { return std::abs(red(w) - red_moved) < red_layer / 20; }, 2000));
}
