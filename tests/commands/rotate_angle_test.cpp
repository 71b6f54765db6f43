// Rotation by an angle: 0 degrees gives the pixels back in a block two larger, 90 degrees turns a
// 100 x 50 box into 52 x 102 about its centre, a layout other than four bytes is refused; and the
// dialog driven by scripted clicks: "<" forty times stops at -359, a right click records nothing,
// the quit request ends the loop with the screen as it was, and through Edit > Transform one undo
// takes back the turn and the lift; turns one after another in a millisecond refit the layer to
// its own pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commands/geometry_fixture.h"
#include "commands/rotate_angle.h"
#include "layers/stack/merge.h"
#include "gui/controls/object_stream.h"
#include "gui/surface/screen.h"
#include "gui/windows/idle_tasks.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/input_state.h"
#include "support/event_script.h"
#include "support/screenshot.h"

namespace {

// What the dialog's loop does once the dialog is up: clicks given as client points of the
// dialog's object area, then nothing; a watchdog presses Escape after many passes so that a loop
// that ignores its script fails the test instead of hanging.
struct tscript {
  std::vector<std::pair<int32_t, int32_t>> clicks;
  size_t right_from = SIZE_MAX;  // the clicks from this one on are right clicks
  bool queued = false;
  int32_t passes = 0;
  bool watchdog = false;
  tbytes seen;  // the screen at the loop's first pass
};
tscript script;

uint32_t stepping_clock() {
  static uint32_t now = 0;
  return now += 100;
}

void drive_dialog() {
  ++script.passes;
  if (script.seen.empty()) script.seen = surface_rgb(screen_surface);
  if (!script.queued && window_in_use(rotate_window)) {
    const tpixelrect area = object_area(rotate_window);
    int32_t k = 0;
    for (const auto& [x, y] : script.clicks) {
      const uint8_t button = size_t(k) >= script.right_from ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
      script_click(area.x1 + x + (k % 2), area.y1 + y, button);
      ++k;
    }
    script.queued = true;
  }
  if (scripted_events.empty() && !mouse_left) script_motion(mouse_x, mouse_y);
  if (script.passes == 2000 && !script.watchdog) {
    script.watchdog = true;
    script_key(SDLK_ESCAPE, 27);
  }
}

class FreeRotation : public GeometryDesktop {
 protected:
  void SetUp() override {
    GeometryDesktop::SetUp();
    if (HasFatalFailure()) return;
    script = tscript{};
    scripted_events.clear();
    tablet_reader_hook = feed_scripted_event;
    mouse_clock_hook = stepping_clock;
    add_idle_task(drive_dialog, "drive the rotate dialog");
  }
  void TearDown() override {
    remove_idle_task(drive_dialog);
    mouse_clock_hook = nullptr;
    tablet_reader_hook = nullptr;
    quit_requested = 0;
    EXPECT_FALSE(script.watchdog) << "the loop ignored its script";
    GeometryDesktop::TearDown();
  }
  static void show(int32_t image) {
    const timagerecord& r = image_table[image];
    window_for(image, 100, 80, 100 + r.width + 40, 80 + r.height + 40, 110, 110, 110 + r.width - 1,
               110 + r.height - 1);
  }
  // Clicks on the dialog's buttons (client points of their middles).
  static std::pair<int32_t, int32_t> ok() { return {190, 13}; }
  static std::pair<int32_t, int32_t> cancel() { return {233, 13}; }
  static std::pair<int32_t, int32_t> less() { return {130, 13}; }
  static std::pair<int32_t, int32_t> more() { return {150, 13}; }
};

}  // namespace

TEST_F(FreeRotation, ZeroDegreesGivesThePixelsBackInABlockTwoLarger) {
  const int32_t image = rgb_image(30, 30, {100});
  tbytes p;
  for (int32_t i = 0; i < 12; ++i) p.insert(p.end(), {uint8_t(10 * i), uint8_t(i), 200, uint8_t(i == 5 ? 90 : 0)});
  const int32_t l = pixel_layer(image, 4, 3, p, 5, 6);
  ASSERT_TRUE(rotate_layer(image, l, 0));
  const tlayerrecord& t = image_table[image].layers[l - 1];
  EXPECT_EQ((std::vector<int32_t>{t.x, t.y, t.width, t.height}), (std::vector<int32_t>{4, 5, 6, 5}));
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x)
      EXPECT_EQ(layer_pixel(image, l, x + 1, y + 1), tbytes(p.begin() + (y * 4 + x) * 4, p.begin() + (y * 4 + x + 1) * 4))
          << x << "," << y;
  EXPECT_EQ(layer_pixel(image, l, 5, 2), (tbytes{255, 255, 255, 255})) << "four transparent neighbours";
  EXPECT_EQ(layer_pixel(image, l, 2, 4), (tbytes{255, 255, 255, 255}));
  EXPECT_EQ(layer_pixel(image, l, 0, 2)[3], 255) << "left of the content: transparent";
  EXPECT_EQ(history_kinds(image), (std::vector<int32_t>{undo_kind_layer_replaced}));
  EXPECT_EQ(undo_history[image].steps[0].description.view(), "rotate");
}

TEST_F(FreeRotation, NinetyDegreesTurnsTheBoxAboutItsCentre) {
  const int32_t image = rgb_image(200, 200, {100});
  tbytes p = rgb_pixels(5000, 50, 60, 70, 0);
  p[0] = 1;  // the top-left pixel marked
  const int32_t l = pixel_layer(image, 100, 50, p, 10, 20);
  ASSERT_TRUE(rotate_layer(image, l, 90));
  const tlayerrecord& t = image_table[image].layers[l - 1];
  EXPECT_EQ((std::vector<int32_t>{t.width, t.height}), (std::vector<int32_t>{52, 102}));
  EXPECT_EQ((std::vector<int32_t>{t.x, t.y}), (std::vector<int32_t>{60 - 26, 45 - 51}));
  forget_content_box(image, l);
  int32_t x1, y1, x2, y2;
  layer_content_box(image, l, x1, y1, x2, y2, false);
  // Turned about the pixel (60, 45): x 10..109 becomes y -5..94, y 20..69 becomes x 85..36.
  EXPECT_EQ((std::vector<int32_t>{x1, y1, x2, y2}), (std::vector<int32_t>{36, -5, 85, 94}));
  // Clockwise: the top-left corner goes to the top right.
  EXPECT_EQ(layer_pixel(image, l, x2 - t.x, y1 - t.y)[0], 1);
}

// The dialog's OK measures the layer, turns it and refits its block to the content; many turns a
// millisecond must measure the turned block anew each time, not the box the layer had before.
TEST_F(FreeRotation, TurnsInOneMillisecondRefitTheLayerToItsOwnPixels) {
  const int32_t image = rgb_image(40, 30, {100});
  tbytes p;
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      const bool square = x >= 25 && x <= 34 && y >= 15 && y <= 24;
      p.insert(p.end(), square ? std::initializer_list<uint8_t>{uint8_t(x), uint8_t(y), 7, 0}
                               : std::initializer_list<uint8_t>{255, 255, 255, 255});
    }
  const int32_t l = pixel_layer(image, 40, 30, p);
  for (int32_t turn = 1; turn <= 50; ++turn) {
    SCOPED_TRACE("turn " + std::to_string(turn));
    int32_t x1, y1, x2, y2;
    layer_content_box(image, l, x1, y1, x2, y2, false);
    ASSERT_EQ((std::vector<int32_t>{x1, y1, x2, y2}), (std::vector<int32_t>{25, 15, 34, 24}));
    ASSERT_TRUE(rotate_layer(image, l, 0));
    layer_changed(image, false);
    layer_optimize(image, l);
    const tlayerrecord& t = image_table[image].layers[l - 1];
    ASSERT_EQ((std::vector<int32_t>{t.x, t.y, t.width, t.height}), (std::vector<int32_t>{0, 0, 40, 30}));
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 0; x < 40; ++x) {
        const tbytes want(p.begin() + (y * 40 + x) * 4, p.begin() + (y * 40 + x + 1) * 4);
        const tbytes got = layer_pixel(image, l, x, y);
        // Transparent pixels may keep any colour; the visible ones keep theirs.
        if (want[3] == 255) ASSERT_EQ(got[3], 255) << x << "," << y;
        else ASSERT_EQ(got, want) << x << "," << y;
      }
  }
}

TEST_F(FreeRotation, OtherLayoutsThanFourBytesAreRefused) {
  const int32_t image = layout_image(test_layouts[4], 10, 10);
  const int32_t l = random_layer(image, test_layouts[4], 10, 10);
  const std::string before = describe(image);
  redraw_busy = -1;  // messages wait in the queue instead of showing
  EXPECT_FALSE(rotate_layer(image, l, 30));
  EXPECT_EQ(describe(image), before);
  EXPECT_EQ(undo_history[image].step_count, 0);
  EXPECT_EQ(take_messages(), (std::vector<std::string>{"This tool cannot be used with this image color mode."}));
}

TEST_F(FreeRotation, LessFortyTimesStopsAtMinus359AndCancelChangesNothing) {
  const int32_t image = rgb_image(60, 40, {100});
  show(image);
  const std::string before = describe(image);
  for (int i = 0; i < 40; ++i) script.clicks.push_back(less());
  script.clicks.push_back(cancel());
  image_rotate();
  EXPECT_EQ(rotate_angle, -359.0f);
  EXPECT_FALSE(window_in_use(rotate_window));
  EXPECT_EQ(describe(image), before);
  EXPECT_EQ(undo_history[image].step_count, 0);
}

TEST_F(FreeRotation, ARightClickRecordsNothing) {
  const int32_t image = rgb_image(60, 40, {100});
  show(image);
  const std::string before = describe(image);
  // The angle set first, then a right click on the dialog's label: the loop ends there.
  script.clicks = {more(), {10, 10}};
  script.right_from = 1;
  image_rotate();
  EXPECT_EQ(rotate_angle, 10.0f);
  EXPECT_FALSE(window_in_use(rotate_window));
  EXPECT_EQ(describe(image), before);
  EXPECT_EQ(undo_history[image].step_count, 0);
}

TEST_F(FreeRotation, TheQuitRequestEndsTheLoopWithTheScreenAsItWas) {
  const int32_t image = rgb_image(60, 40, {100});
  show(image);
  redraw_desktop();  // the screen as the user sees it before the command
  // The outline lies on the picture's edges (110, 110)-(169, 149), away from the dialog.
  auto picture_of = [](const tbytes& screen) {
    tbytes out;
    for (int32_t y = 108; y <= 151; ++y) {
      const auto row = screen.begin() + (int64_t{y} * screen_width + 108) * 3;
      out.insert(out.end(), row, row + 64 * 3);
    }
    return out;
  };
  const tbytes before = picture_of(surface_rgb(screen_surface));
  quit_requested = 1;
  image_rotate();
  EXPECT_FALSE(window_in_use(rotate_window));
  ASSERT_FALSE(script.seen.empty()) << "the loop ran once";
  EXPECT_NE(picture_of(script.seen), before) << "the outline was drawn";
  EXPECT_EQ(picture_of(surface_rgb(screen_surface)), before) << "the outline's block was put back";
  EXPECT_EQ(undo_history[image].step_count, 0);
}

TEST_F(FreeRotation, ThroughEditTransformOneUndoTakesBackTurnAndLift) {
  const int32_t image = rgb_image(40, 30, {200, 90});
  show(image);
  tbytes sel(1200, 0);
  for (int32_t y = 5; y < 10; ++y)
    for (int32_t x = 4; x < 20; ++x) sel[size_t(y) * 40 + x] = 255;
  set_selection(image, 0, 0, 40, 30, sel);
  const std::string before = describe(image);
  for (int i = 0; i < 9; ++i) script.clicks.push_back(more());
  script.clicks.push_back(ok());
  transform_rotate(image);
  EXPECT_EQ(rotate_angle, 90.0f);
  ASSERT_EQ(image_table[image].layer_count, 3);
  int32_t x1, y1, x2, y2;
  forget_content_box(image, 3);
  layer_content_box(image, 3, x1, y1, x2, y2, false);
  EXPECT_EQ((std::vector<int32_t>{x2 - x1 + 1, y2 - y1 + 1}), (std::vector<int32_t>{5, 16}));
  ASSERT_EQ(undo_history[image].step_count, 4);
  EXPECT_EQ(undo_history[image].steps[3].span, 4);
  undo(image);
  EXPECT_EQ(undo_history[image].step_count, 0);
  EXPECT_EQ(describe(image), before);

  // Cancelled: the lift alone is one undo.
  script = tscript{};
  script.clicks = {cancel()};
  transform_rotate(image);
  ASSERT_EQ(undo_history[image].step_count, 3);
  EXPECT_EQ(undo_history[image].steps[2].span, 3);
  undo(image);
  EXPECT_EQ(describe(image), before);
}
