// The "Live effects" window through the event pump: opening with a position adds one effect with
// that kind's defaults under one "add effect" step and Cancel takes it away; choosing another kind
// loads its defaults; the first effect does not move up nor the last down; a working copy as long
// as its effect's settings; and the refusals (another layout, a full image table) before any step.
#include <gtest/gtest.h>

#include "adjust/styles/liveeffects_editor.h"
#include "app/config/config.h"
#include "app/resources/styles.h"
#include "os/bytes.h"
#include "../adjust_fixture.h"
#include "image/documents/image_close.h"
#include "liveeffects/liveeffects.h"
#include "liveeffects/style_kinds.h"
#include "os/memory.h"

namespace {

// Drives a modal window from the outside: a test queues probes and clicks first, then calls
// liveeffects(), which works through them in that order and returns once the queued Cancel or OK
// has closed the window. Probes copy what they see of the layer, the undo history and
// liveeffects_editor into locals, and the checks run after the return. Effects come either from
// liveeffects() itself or from give_effect(), which puts them on the layer beforehand. Effect
// numbers start at 1, while the effects array starts at 0.
class LiveEffectsEditor : public AdjustTest {
 protected:
  // A 40 x 40 layer with an opaque grey square in the middle.
  int32_t square_image() {
    std::vector<uint8_t> bytes;
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 40; ++x) {
        const bool in = x >= 10 && x < 30 && y >= 10 && y < 30;
        // The fourth byte counts transparency, not opacity: 0 inside the square is opaque, 255
        // outside it is empty.
        bytes.insert(bytes.end(), {in ? uint8_t(150) : uint8_t(255), 150, 150, in ? uint8_t(0) : uint8_t(255)});
      }
    return image_with(layout_named("rgb8"), 40, 40, bytes);
  }
  // current_layer counts from 1, hence the - 1. The reference is looked up afresh on each call, so
  // a probe sees the layer as it is at that moment.
  static tlayerrecord& layer(int32_t image) { return image_table[image].layers[image_table[image].current_layer - 1]; }
  // A record without a settings array gives an empty vector, so a comparison fails plainly instead
  // of reading through null.
  static std::vector<int32_t> settings(const teffectrecord& fx) {
    return fx.settings ? std::vector<int32_t>(fx.settings, fx.settings + fx.setting_count) : std::vector<int32_t>{};
  }
  // Writes the effect straight into the layer and leaves no undo step, so the step a test later
  // finds at index 0 is the one the window made.
  static void give_effect(int32_t image, int32_t kind, const std::vector<int32_t>& values) {
    tlayerrecord& l = layer(image);
    const int32_t n = l.effect_count;
    mem_resize(l.effects, int64_t(n) * int64_t(sizeof(teffectrecord)), int64_t(n + 1) * int64_t(sizeof(teffectrecord)));
    // The slot is new memory after the resize; it is reset so that fields not set below hold their
    // defaults.
    l.effects[n] = teffectrecord{};
    l.effects[n].kind = kind, l.effects[n].enabled = -1;
    // Sizes are in bytes, four for a setting: ten settings take 40.
    mem_alloc(l.effects[n].settings, int64_t(values.size()) * 4);
    std::copy(values.begin(), values.end(), l.effects[n].settings);
    l.effects[n].setting_count = int32_t(values.size());
    // The count goes up once the record is complete and before install_liveeffect, which gets the
    // effect's number counted from 1: with n = 0 the first effect is number 1.
    l.effect_count = n + 1;
    install_liveeffect(image, image_table[image].current_layer, n + 1, kind);
  }
  // A redraw is what makes the editor act on changed control values: probes set effect_list_index
  // or a working entry, repaint, and then find the layer's effect changed.
  static void repaint() { redraw_window(liveeffects_editor.window); }
  // The window is passed as a function because it is not open yet when the click is queued; its
  // handle has to be read later.
  static void cancel() { click_object([] { return liveeffects_editor.window; }, 430, 40); }
  static void ok() { click_object([] { return liveeffects_editor.window; }, 430, 20); }
};

TEST_F(LiveEffectsEditor, OpeningWithAPositionAddsOneEffectAndCancelTakesItAway) {
  const int32_t image = square_image();
  const std::vector<std::string> before = digests(image);
  std::vector<int32_t> seen_settings;
  // The -1 values cannot come from a working run, so a probe that never ran shows up as a failed
  // check.
  int32_t seen_count = -1, seen_kind = -1, seen_steps = -1;
  std::string seen_step;
  probe([&] {
    seen_count = layer(image).effect_count;
    seen_kind = layer(image).effects[0].kind;
    seen_settings = settings(layer(image).effects[0]);
    seen_steps = steps(image);
    seen_step = undo_history[image].steps[0].description.view();
  });
  cancel();
  // Position 5 with effect number 0 adds a new effect; the tests that edit an existing one pass
  // position 0 and the effect's number.
  liveeffects(image, 5, 0);  // Drop shadow
  EXPECT_EQ(seen_count, 1);
  EXPECT_EQ(seen_kind, style_kind_drop_shadow);
  EXPECT_EQ(seen_settings, (std::vector<int32_t>{1, 0, 0, 0, 50, 75, 0, 0, 5, 225}));
  EXPECT_EQ(seen_steps, 1);
  EXPECT_EQ(seen_step, "add effect");
  EXPECT_FALSE(window_in_use(liveeffects_editor.window));
  EXPECT_EQ(layer(image).effect_count, 0) << "Cancel takes the effect away";
  EXPECT_EQ(steps(image), 0) << "and its step";
  EXPECT_EQ(digests(image), before);
  EXPECT_EQ(liveeffects_editor.preview_image, 0) << "the preview's slot is freed";
}

TEST_F(LiveEffectsEditor, AnotherKindLoadsItsDefaultsAndOkKeepsTheChange) {
  const int32_t image = square_image();
  // Ten settings, with values such as 9, 20 and 40 that the glow's defaults do not have, so
  // anything carried over to the new kind would show.
  give_effect(image, style_kind_drop_shadow, {1, 9, 9, 9, 20, 40, 10, 0, 3, 90});
  int32_t kind = -1;
  std::vector<int32_t> seen;
  std::string seen_step;
  probe([&] {
    seen_step = undo_history[image].steps[0].description.view();
    effect_list_index = 6;  // Outer glow
    repaint();
    kind = layer(image).effects[0].kind;
    seen = settings(layer(image).effects[0]);
  });
  ok();
  liveeffects(image, 0, 1);
  EXPECT_EQ(seen_step, "edit effect");
  EXPECT_EQ(kind, style_kind_outer_glow);
  // Eight entries where the shadow had ten: the settings array changes its length with the kind,
  // not just its values.
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 0, 0, 0, 50, 100, 0, 0}));
  EXPECT_EQ(settings(layer(image).effects[0]), seen) << "OK keeps it";
  // The change of kind is part of the "edit effect" step made at opening, so OK leaves one step to
  // undo, not two.
  EXPECT_EQ(steps(image), 1);
  EXPECT_EQ(image_table[image].modified, -1);
}

TEST_F(LiveEffectsEditor, TheFirstDoesNotMoveUpNorTheLastDown) {
  const int32_t image = square_image();
  give_effect(image, style_kind_drop_shadow, {1, 0, 0, 0, 50, 75, 0, 0, 5, 225});
  give_effect(image, style_kind_stroke, {1, 100, 0, 0, 0, 2});
  give_effect(image, style_kind_color_overlay, {1, 2, 3, 50});
  auto kinds = [&] {
    std::vector<int32_t> k;
    for (int32_t i = 0; i < layer(image).effect_count; ++i) k.push_back(layer(image).effects[i].kind);
    return k;
  };
  std::vector<std::vector<int32_t>> seen;
  probe([&] {
    liveeffects_moveup();  // effect 1 selected
    seen.push_back(kinds());
    // The selection is set directly, without a click; 3 is the last of the three effects, counted
    // from 1.
    liveeffects_editor.selected = 3;
    liveeffects_movedown();
    seen.push_back(kinds());
    // The same selection can move the other way: effect 3 changes places with effect 2, so shadow,
    // stroke, overlay becomes shadow, overlay, stroke.
    liveeffects_moveup();
    seen.push_back(kinds());
    seen.push_back({liveeffects_editor.selected});
  });
  ok();
  liveeffects(image, 0, 1);
  const std::vector<int32_t> start{style_kind_drop_shadow, style_kind_stroke, style_kind_color_overlay};
  // Stops the test before the indexing below if the probe did not run to its end.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], start);
  EXPECT_EQ(seen[1], start);
  EXPECT_EQ(seen[2], (std::vector<int32_t>{style_kind_drop_shadow, style_kind_color_overlay, style_kind_stroke}));
  EXPECT_EQ(seen[3], std::vector<int32_t>{2}) << "the selection moves with it";
}

TEST_F(LiveEffectsEditor, TheWorkingCopyIsAsLongAsTheEffectsSettings) {
  const int32_t image = square_image();
  std::vector<int32_t> long_settings{1, 0, 0, 0, 50, 75, 0, 0, 5, 225};
  // Adds 120 values to the ten usual ones, 130 in all. Each added value equals its index, so a
  // lost or shifted entry would be noticed.
  for (int32_t i = 10; i < 130; ++i) long_settings.push_back(i);
  give_effect(image, style_kind_drop_shadow, long_settings);
  int32_t count = -1;
  probe([&] {
    count = liveeffects_editor.working_count;
    // Entry 4 goes from 50 to 80 in the working copy only; the repaint carries it into the effect.
    liveeffects_editor.working[4] = 80;
    repaint();
  });
  ok();
  liveeffects(image, 0, 1);
  EXPECT_EQ(count, 130);
  long_settings[4] = 80;
  EXPECT_EQ(settings(layer(image).effects[0]), long_settings) << "every setting kept, the size changed";
}

TEST_F(LiveEffectsEditor, OtherLayoutsAndAFullImageTableAreRefusedBeforeAnyStep) {
  const int32_t grey = image_of(layout_named("gray8"), 8, 8, {100, 0});
  // No click is queued to close a window, since the refusal has to return without opening one.
  liveeffects(grey, 5, 0);
  EXPECT_EQ(layer(grey).effect_count, 0);
  EXPECT_EQ(steps(grey), 0);
  EXPECT_FALSE(window_in_use(liveeffects_editor.window));

  // Made before the table is filled, because it needs a slot of its own.
  const int32_t image = square_image();
  std::vector<int32_t> filler;
  // create_image returns 0 once no slot is left, which ends the loop; the numbers are kept so that
  // the slots can be freed at the end.
  for (int32_t made = create_image(1, 1, "fill", 72.0f, 2, color_model_rgb); made;
       made = create_image(1, 1, "fill", 72.0f, 2, color_model_rgb))
    filler.push_back(made);
  liveeffects(image, 5, 0);
  EXPECT_EQ(layer(image).effect_count, 0);
  EXPECT_EQ(steps(image), 0);
  EXPECT_FALSE(window_in_use(liveeffects_editor.window));
  const std::vector<std::string> shown = shown_messages();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Cannot open more images, close some of them first."), shown.end());
  for (int32_t f : filler) free_image(f);
}

// A click on a row's right part switches that effect off, Remove takes the selected one away, and
// Save writes the list with the preview block: the grey square over the checkerboard, 64 x 64.
TEST_F(LiveEffectsEditor, TheListSwitchesAndRemovesEffectsAndSaveKeepsThePreview) {
  const int32_t image = square_image();
  give_effect(image, style_kind_drop_shadow, {1, 0, 0, 0, 50, 75, 0, 0, 5, 225});
  give_effect(image, style_kind_color_overlay, {1, 2, 3, 50});
  give_effect(image, style_kind_stroke, {2, 100, 0, 0, 255, 2});
  ttempdir user;
  const string255 saved_user = user_folder;
  // Save writes below user_folder, so it points to a temporary folder while the window runs. With
  // the style table emptied as well, the saved style gets number 1 and the name style001.sty.
  user_folder = user.path.c_str();
  style_table.clear();
  style_count = 0;
  // 1 is neither of the values used for enabled, -1 for on and 0 for off, so the check for 0
  // proves that the click was seen.
  int32_t enabled_after_click = 1, selected_after_click = 0;
  // The list's click area starts at (287, 86); rows are 30 high; x above 155 in a row's upper 18
  // rows switches the effect.
  click_object([] { return liveeffects_editor.window; }, 287 + 170, 86 + 30 + 5);
  probe([&] {
    enabled_after_click = layer(image).effects[1].enabled;
    selected_after_click = liveeffects_editor.selected;
  });
  // The row click also selected effect 2, so Remove takes the colour overlay and leaves the shadow
  // and the stroke. The probe before it has to read effects[1] while that is still the overlay.
  click_object([] { return liveeffects_editor.window; }, 100, -25);  // Remove
  std::vector<int32_t> kinds_left;
  probe([&] {
    for (int32_t i = 0; i < layer(image).effect_count; ++i) kinds_left.push_back(layer(image).effects[i].kind);
    liveeffects_savestyle();
  });
  ok();
  liveeffects(image, 0, 1);
  // Restored before the first ASSERT, which would leave the function at once on a failure.
  user_folder = saved_user;
  EXPECT_EQ(enabled_after_click, 0);
  EXPECT_EQ(selected_after_click, 2);
  EXPECT_EQ(kinds_left, (std::vector<int32_t>{style_kind_drop_shadow, style_kind_stroke}));
  ASSERT_EQ(style_count, 1);
  const tstylerecord& s = style_table[0];
  EXPECT_EQ(s.path, user.path + "/Styles/style001.sty");
  ASSERT_EQ(s.preview_width, 64);
  ASSERT_EQ(s.preview.size(), size_t(64 * 64 * 4));
  // Four bytes a pixel in rows of 64: pixel (5, 0) starts at byte 20. The last byte is
  // transparency again, 255 for empty and 0 for opaque.
  auto pixel = [&](int32_t x, int32_t y) {
    const uint8_t* p = &s.preview[(size_t(y) * 64 + x) * 4];
    return std::vector<uint8_t>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(0, 0), (std::vector<uint8_t>{128, 128, 128, 255})) << "an empty corner shows the checkerboard";
  EXPECT_EQ(pixel(5, 0), (std::vector<uint8_t>{192, 192, 192, 255}));
  EXPECT_EQ(pixel(32, 32), (std::vector<uint8_t>{192, 192, 192, 0})) << "the square's middle";
  // Just left of the square the blue stroke lies under the shadow's black: opaque, blue and black.
  const std::vector<uint8_t> stroke = pixel(7, 30);
  EXPECT_EQ(stroke[0], 0);
  EXPECT_EQ(stroke[1], 0);
  EXPECT_GT(stroke[2], 60);
  EXPECT_EQ(stroke[3], 0);
  // Cleared only after the last check, because s and the pixel reader refer to the entry inside
  // the table.
  style_table.clear();
  style_count = 0;
}

}  // namespace
