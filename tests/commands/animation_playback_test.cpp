// Both animation players: the rendered preview's swap file (none for one frame, N x height x width
// x bytes while it plays, gone after Esc and after a failed write), its copy of a larger-than-desktop
// image's top-left part, the state it gives back; and the realtime player's frames over the
// background colour. Keys reach the players through the event pump while they play.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/animation.h"
#include "commands/animation_playback.h"
#include "commands/commands_defaults.h"
#include "commands/geometry_fixture.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/windows/redraw.h"
#include "render/canvas/image_window.h"
#include "os/tempfolder.h"
#include "support/sdl_events.h"

namespace {

// The preview call returns only when playing ends, so the tests act from inside it: the hook set
// in SetUp records every shown frame and then runs at_frame. Both members are static because the
// hook is a lambda without captures and could not reach a fixture object.
class AnimationPlayback : public GeometryDesktop {
 protected:
  // What the test does at each shown frame (its 1-based count and the frame); the frames shown.
  static inline std::function<void(int32_t count, int32_t frame)> at_frame;
  static inline std::vector<int32_t> shown;

  void SetUp() override {
    GeometryDesktop::SetUp();
    if (HasFatalFailure()) return;
    frame_ticks = 0;
    animation_player = 3;
    // Mode 2 is the rendered preview through the swap file and mode 1 the realtime player; tests
    // that need another mode or player set it themselves.
    animation_preview_mode = 2;
    shown.clear();
    at_frame = nullptr;
    animation_frame_shown_hook = [](int32_t frame) {
      // Recorded before at_frame runs, so the count passed on includes the frame being shown and
      // starts at 1.
      shown.push_back(frame);
      if (at_frame) at_frame(int32_t(shown.size()), frame);
      // A player that ignores its stop would run for ever: end it.
      if (shown.size() > 60) quit_requested = -1;
    };
  }
  // The hook, the write function and the quit request are globals that outlive the test. A quit
  // request left set would stop the next test's player early.
  void TearDown() override {
    animation_frame_shown_hook = nullptr;
    animation_swap_write = saved_write;
    quit_requested = 0;
    GeometryDesktop::TearDown();
  }
  // Initialised when the fixture is constructed, before SetUp and the test body, so it holds the
  // regular write function even if a test replaces it.
  bool (*saved_write)(int, const void*, int64_t) = animation_swap_write;

  // An animation whose frame n is the colour (n x 40, 255 - n x 40, x + y within the frame).
  static int32_t animation(int32_t width, int32_t height, int32_t frames) {
    const int32_t image = create_image(width, height, "anim", 72.0f, 0, color_model_rgb);
    for (int32_t f = 1; f <= frames; ++f) {
      const int32_t l = layer_on_top(image, width, height);
      tbytes p;
      p.reserve(size_t(width) * size_t(height) * 4);
      // The casts keep the low byte: frame 7 has 7 x 40 = 280, stored as 24, and x + y = 300 is
      // stored as 44. The expected values must wrap in the same way.
      for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) p.insert(p.end(), {uint8_t(f * 40), uint8_t(255 - f * 40), uint8_t(x + y), 0});
      write_plane(image_layer(image, l)->pixels, p);
    }
    image_table[image].animation = -1;
    image_table[image].current_layer = 1;
    current_image = image;
    invalidate_image(image);
    // Rendering is finished before the image is handed out, so no render left from building it is
    // pending when a player starts.
    waitwhilerender(image);
    return image;
  }
  // Only queues the key; the player meets it when it next pumps events, as it would a real key
  // press.
  static void press(int32_t symbol, int32_t unicode = 0) { expect_pushed(key_event(symbol, unicode)); }
  static bool swap_file_exists() {
    struct stat st {};
    // The path is put together from folder and name because animation_swap_path may already be
    // empty once playing has ended, and an empty path would never find a file left behind.
    return ::stat((private_temp_folder() + "/" + animation_swap_name).c_str(), &st) == 0;
  }
};

TEST_F(AnimationPlayback, OneFrameOrAStillImagePlaysNothingAndMakesNoFile) {
  const int32_t image = animation(10, 10, 1);
  make_animation_preview();
  image_table[image].animation = 0;
  make_animation_preview();
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(swap_file_exists());
}

TEST_F(AnimationPlayback, TheSwapFileHoldsEveryFrameInScreenPixelsAndIsGoneAfterEsc) {
  // The sizes expected below count 4 bytes a pixel, so another screen depth ends the test here.
  ASSERT_EQ(screen_bytes_per_pixel, 4);
  const int32_t image = animation(1000, 800, 10);
  int64_t size_while_playing = -1;
  at_frame = [&](int32_t count, int32_t) {
    struct stat st {};
    // Measured at the first shown frame: the file must already hold all the frames, 10 x 1000 x
    // 800 x 4 = 32000000 bytes.
    if (count == 1 && ::stat(animation_swap_path.c_str(), &st) == 0) size_while_playing = st.st_size;
    // Two frames past the end of the ten, so the run is 1 to 10, then 1 and 2.
    if (count == 12) press(SDLK_ESCAPE);
  };
  make_animation_preview();
  EXPECT_EQ(size_while_playing, 32000000);
  EXPECT_EQ(animation_swap_size(10, 1000, 800, 4), 32000000);
  // The product is 33553408000000, far beyond 32 bits; the int64_t first factor keeps the expected
  // value from overflowing as well.
  EXPECT_EQ(animation_swap_size(32767, 16000, 16000, 4), int64_t{32767} * 16000 * 16000 * 4) << "64 bits";
  EXPECT_EQ(shown.size(), 12u) << "the frames come round again until Esc";
  EXPECT_EQ(shown[10], 1);
  EXPECT_FALSE(swap_file_exists());
  EXPECT_TRUE(take_messages().empty()) << "Esc stops without a message";
  EXPECT_EQ(image_table[image].current_layer, 1);
}

TEST_F(AnimationPlayback, LettersDoNotStopEitherPlayerEscDoes) {
  const int32_t image = animation(16, 8, 3);
  for (int32_t mode : {1, 2}) {
    SCOPED_TRACE(mode == 1 ? "realtime" : "rendered");
    animation_preview_mode = mode;
    shown.clear();
    at_frame = [&](int32_t count, int32_t) {
      if (count == 1) press(SDLK_a, 'a');
      if (count == 2) press(SDLK_q, 'q');
      // Esc comes two frames after the last letter, so a player stopped by a letter would show
      // fewer than the four frames expected.
      if (count == 4) press(SDLK_ESCAPE);
    };
    // Frame 2 is current, yet playing has to begin at frame 1 and return to 2 afterwards.
    image_table[image].current_layer = 2;
    make_animation_preview();
    EXPECT_EQ(shown, (std::vector<int32_t>{1, 2, 3, 1}));
    EXPECT_EQ(image_table[image].current_layer, 2) << "the current frame comes back";
    EXPECT_FALSE(swap_file_exists());
  }
}

TEST_F(AnimationPlayback, AQuitRequestStopsEitherPlayerAndPutsTheImageBack) {
  const int32_t image = animation(16, 8, 3);
  for (int32_t mode : {1, 2}) {
    SCOPED_TRACE(mode == 1 ? "realtime" : "rendered");
    animation_preview_mode = mode;
    shown.clear();
    // The first round leaves the request set, as checked at its end, and it would stop the second
    // player before its second frame.
    quit_requested = 0;
    onion_skinning = -1;
    at_frame = [&](int32_t count, int32_t) {
      if (count == 2) quit_requested = -1;
    };
    image_table[image].current_layer = 3;
    make_animation_preview();
    // The request is made while frame 2 shows, and no third frame may follow.
    EXPECT_EQ(shown, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(image_table[image].current_layer, 3);
    EXPECT_EQ(onion_skinning, -1);
    EXPECT_FALSE(swap_file_exists());
    EXPECT_NE(quit_requested, 0) << "left for the main loop to end the program";
  }
  quit_requested = 0;
}

TEST_F(AnimationPlayback, AFailedWriteIsReportedAndLeavesNoFileAndTheImageAsItWas) {
  const int32_t image = animation(20, 10, 3);
  image_table[image].current_layer = 3;
  onion_skinning = -1;
  // Every write fails from the first one on, so the preview must give up before any frame is
  // shown. TearDown puts the regular function back.
  animation_swap_write = [](int, const void*, int64_t) { return false; };
  // Keeps the message in the queue, where take_messages can read it, instead of opening a window.
  redraw_busy = -1;
  make_animation_preview();
  EXPECT_EQ(take_messages(), (std::vector<std::string>{"Error writing to swap file."}));
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(swap_file_exists());
  EXPECT_TRUE(animation_swap_path.empty());
  EXPECT_EQ(image_table[image].current_layer, 3);
  EXPECT_EQ(onion_skinning, -1);
}

TEST_F(AnimationPlayback, AnImageLargerThanTheDesktopPlaysItsTopLeftPartInStep) {
  animation_player = 1;
  const int32_t w = screen_max_x + 61, h = screen_max_y + 41;
  animation(w, h, 2);
  // The rectangle starts one pixel inside the desktop; the file's rows keep their place.
  const int32_t left = desktop_area.x1 + 1, top = desktop_area.y1 + 1, right = desktop_area.x2 - 1,
                bottom = desktop_area.y2 - 1;
  std::vector<std::vector<int32_t>> seen;
  at_frame = [&](int32_t count, int32_t) {
    std::vector<int32_t> v;
    // The corner order, top left, top right, bottom left, bottom right, must match the order of
    // the expected list.
    for (auto [x, y] : {std::pair{left, top}, std::pair{right, top}, std::pair{left, bottom}, std::pair{right, bottom}}) {
      int32_t r = 0, g = 0, b = 0;
      unpack_color(get_pixel(x, y), r, g, b);
      v.insert(v.end(), {r, g, b});
    }
    seen.push_back(v);
    if (count == 4) press(SDLK_ESCAPE);
  };
  make_animation_preview();
  ASSERT_EQ(seen.size(), 4u);
  for (size_t i = 0; i < seen.size(); ++i) {
    // With two frames the shown ones alternate 1, 2, 1, 2.
    const int32_t f = int32_t(i % 2) + 1;
    // Distances between the corners, which are also image coordinates because the top-left corner
    // shows pixel (0, 0). Blue is x + y in its low byte: a distance of 1000 would read 1000 & 255
    // = 232. A row read with the wrong length would shift these values.
    const int32_t cw = right - left, ch = bottom - top;
    const std::vector<int32_t> expected = {f * 40, 255 - f * 40, 0,        f * 40, 255 - f * 40, cw & 255,
                                           f * 40, 255 - f * 40, ch & 255, f * 40, 255 - f * 40, (cw + ch) & 255};
    EXPECT_EQ(seen[i], expected) << "frame " << i + 1;
  }
}

TEST_F(AnimationPlayback, TheWindowPlayerPlaysOverThePictureRaisedAndPutsTheWindowBack) {
  animation_player = 2;
  const int32_t image = animation(40, 30, 2);
  const int32_t window = build_image_window(image);
  ASSERT_NE(window, 0);
  show_window(window);
  // A copy, not a reference, because the player changes this record while it plays and the old
  // values are compared at the end.
  const twinrecord before = window_table[window];
  int32_t stacking_while = 0, flags_while = 0;
  std::vector<int32_t> corner;
  at_frame = [&](int32_t count, int32_t) {
    const twinrecord& w = window_table[window];
    stacking_while = w.stacking;
    flags_while = w.flags;
    int32_t r = 0, g = 0, b = 0;
    unpack_color(get_pixel(w.x1 + w.view_x1, w.y1 + w.view_y1), r, g, b);
    corner.insert(corner.end(), {r, g});
    unpack_color(get_pixel(w.x1 + w.view_x2, w.y1 + w.view_y2), r, g, b);
    // Blue at the opposite corner is x + y of the last pixel, 39 + 29 = 68, so it matches only if
    // the frame reaches the picture's far edge.
    corner.push_back(b);
    if (count == 2) press(SDLK_ESCAPE);
  };
  make_animation_preview();
  EXPECT_EQ(stacking_while, 255);
  EXPECT_NE(flags_while & wf_tool, 0);
  EXPECT_EQ(corner, (std::vector<int32_t>{40, 215, 39 + 29, 80, 175, 39 + 29})) << "each frame fills the picture";
  EXPECT_EQ(window_table[window].stacking, before.stacking);
  EXPECT_EQ(window_table[window].flags, before.flags);
}

TEST_F(AnimationPlayback, TheHiddenSelectionAndOnionSkinningComeBackAfterThePreview) {
  const int32_t image = animation(12, 12, 2);
  // Only the flag is set, which is enough here: the test follows the flag and not the selection's
  // pixels.
  image_table[image].has_selection = -1;
  preview_show_selection = 0;
  onion_skinning = -1;
  // Both start at 1, so the checks for 0 fail if no frame is ever shown.
  int32_t selection_while = 1, onion_while = 1;
  at_frame = [&](int32_t count, int32_t) {
    selection_while = image_table[image].has_selection;
    onion_while = onion_skinning;
    if (count == 2) press(SDLK_ESCAPE);
  };
  make_animation_preview();
  EXPECT_EQ(selection_while, 0);
  EXPECT_EQ(onion_while, 0);
  EXPECT_EQ(image_table[image].has_selection, -1);
  EXPECT_EQ(onion_skinning, -1);
}

TEST_F(AnimationPlayback, TheRealtimePlayerShowsTransparentPixelsInTheBackgroundColour) {
  set_active_color_rgb(2, 10, 20, 30);
  const int32_t image = animation(4, 2, 2);
  // All 8 pixels of the 4 x 2 frame are fully transparent, so their own colour 200, 100, 50 must
  // not appear.
  write_plane(image_layer(image, 2)->pixels, rgb_pixels(8, 200, 100, 50, 255));
  animation_preview_mode = 1;
  std::vector<uint8_t> frame2(4);
  at_frame = [&](int32_t count, int32_t frame) {
    // Reads the first pixel while frame 2 is on show. The composite stores blue first, so the
    // background 10, 20, 30 comes out as 30, 20, 10.
    if (frame == 2) vbuffer_read(image_table[image].display_composite, 0, frame2.data(), 4);
    if (count == 2) press(SDLK_ESCAPE);
  };
  make_animation_preview();
  EXPECT_EQ(frame2, (std::vector<uint8_t>{30, 20, 10, 255})) << "blue, green, red of the background";
}

}  // namespace
