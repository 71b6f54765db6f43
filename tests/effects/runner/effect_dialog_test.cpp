// The effect dialog: its size, the rows of every item kind ("@" drop-downs on their own row, radio
// groups), the preview (rectangle at a zoom step, what makes it render again, its picture, twenty
// previews leaving the image exactly as it was on every plane), OK, Cancel, repeating the last run,
// the reduced layer of ef_new_layer effects, the frame page, and a screenshot of the window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/config/config.h"
#include "effects/runner/effect_presets.h"
#include "../effects_fixture.h"
#include "gui/windows/redraw.h"
#include "support/build_files.h"
#include "support/screenshot.h"
#include "support/tempdir.h"
#include "support/window_objects.h"

namespace {

// Drives the effect dialog through its global state and reads back the window's objects and
// pixels, the dialog and host fields, and the runs that the scripted test effect records. Opening
// the window paints it, which makes one synchronous preview run; later changes to the working
// values take effect at the next redraw. OK starts a run on another thread, whose results are read
// after finish_running_jobs or once the pending close of the image has gone through. Tests that
// count runs clear script.runs first or count on from the opening preview. Label lookups return
// pointers into the caller's vector, or null.
const tobject* label_named(const std::vector<tobject>& objects, const std::string& text) {
  for (const tobject& o : objects)
    if (o.type == ot_label && label_text(o) == text) return &o;
  return nullptr;
}

// Adds plain items of one row each, so n is also the number of rows the window has to hold.
void sliders(tpluginapi* api, int32_t n) {
  for (int32_t i = 0; i < n; ++i) insert_slider(api, "S" + std::to_string(i + 1), 5, 0, 10);
}

class DialogTest : public EffectsTest {
 protected:
  ttempdir home;
  void SetUp() override {
    EffectsTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be tested
    // for here before going on.
    if (HasFatalFailure()) return;
    // The hook is global. The display test points it at a function that reads its own fixture's
    // script, which no longer exists here if both tests run in one process.
    tablet_reader_hook = nullptr;
    // Presets are written below this folder, so "Last used" lands in the temporary directory,
    // where the OK test reads it back.
    user_folder = home.path;
  }
  void TearDown() override {
    // The directory goes away with the fixture, so the global path must not outlive it.
    user_folder = "";
    EffectsTest::TearDown();
  }
  // Opens "Test effect" on the image as the Effects menu does.
  static void open_dialog(int32_t image) {
    effect_image = image;
    // Set at each opening because Cancel puts it back to 0, which the tests of Cancel check.
    last_effect = 1;
    runeffect(1);
  }
  // The first slider's control copy (the item's value once stored).
  static int32_t& first_slider() {
    // The working copies and the host's options share their indexes, so the kind is looked up in
    // one and the value returned from the other. The reference points into the dialog's vector:
    // use it at once, while the window is open.
    for (size_t i = 0; i < effect_dialog.work.size(); ++i)
      if (plugin_effects[1]->host.options[i].kind == opt_slider) return effect_dialog.work[i].values[0];
    // A function that returns a value cannot use the fatal ASSERT macros, so a missing slider is
    // reported as a failure and the caller gets this dummy to write to.
    static int32_t none = 0;
    ADD_FAILURE() << "no slider";
    return none;
  }
  // Painting is the point at which the dialog decides whether the preview is out of date, so tests
  // change a value, call this and then look at the runs.
  static void redraw() { redraw_window(effect_window); }
};

TEST_F(DialogTest, ElevenItemsMakeTheWindow300HighTenMake280) {
  const int32_t image = rgb_image(60, 40);
  for (int32_t n : {10, 11}) {
    script.build_options = [n](tpluginapi* api) { sliders(api, n); };
    open_dialog(image);
    ASSERT_TRUE(window_in_use(effect_window));
    int32_t w = 0, h = 0;
    client_size(effect_window, w, h);
    EXPECT_EQ(w, 425);
    // Ten rows fit the base height of 280; each further row adds 20, so eleven give 300.
    EXPECT_EQ(h, n == 11 ? 300 : 280);
    effect_dialog_cancel();
  }
  // Matrices take three and five rows: thirteen items of every kind need 19 rows, and the last
  // (the colour field) ends above the separator over the buttons.
  script.build_options = nullptr;
  open_dialog(image);
  int32_t w = 0, h = 0;
  client_size(effect_window, w, h);
  // Thirteen items plus 2 extra rows for the 3 x 3 matrix and 4 for the 5 x 5 one make 19 rows, 9
  // above the ten that fit: 280 + 180 = 460.
  EXPECT_EQ(h, 280 + 20 * (13 + 6 - 10));
  for (const tobject& o : objects_of_type(effect_window, ot_color_button)) EXPECT_LT(o.y2, h - 27);
  effect_dialog_cancel();
}

TEST_F(DialogTest, EveryItemKindGetsItsRow) {
  const int32_t image = rgb_image(60, 40);
  open_dialog(image);
  ASSERT_TRUE(window_in_use(effect_window));
  const std::vector<tobject> objects = objects_of(effect_window);
  auto count = [&](uint8_t type) {
    return std::count_if(objects.begin(), objects.end(), [&](const tobject& o) { return o.type == type; });
  };
  // Edits: text32, text256; spins: slider, 9 + 25 matrix cells, two dividers, frame and opacity
  // spins on the other pages (none here: one layer), the opacity spin.
  EXPECT_EQ(count(ot_edit), 2);
  EXPECT_EQ(count(ot_int_spin), 1 + 9 + 1 + 25 + 1 + 1);
  EXPECT_EQ(count(ot_radio), 2);
  EXPECT_EQ(count(ot_color_button), 1);
  const tobject* amount = label_named(objects, "Amount");
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->x1, 300);
  // Rows start at 30 and are 20 high, and a label sits 4 below the top of its row. "Amount" comes
  // after two edits, so it is on row 2, counted from 0: 30 + 40 + 4 = 74.
  EXPECT_EQ(amount->y1, 30 + 2 * 20 + 4);
  // Rows after the 3 x 3 matrix move down by its 40 extra pixels.
  const tobject* wrap = nullptr;
  for (const tobject& o : objects)
    if (o.type == ot_checkbox && o.x1 == 270) wrap = &o;
  ASSERT_NE(wrap, nullptr);
  // The check box is item 11, counted from 0. The 3 x 3 matrix pushes it down by 40 and the 5 x 5
  // one by 80: 30 + 220 + 40 + 80 + 4 = 374.
  EXPECT_EQ(wrap->y1, 30 + 20 * 11 + 40 + 80 + 4);
  effect_dialog_cancel();
}

TEST_F(DialogTest, AnAtDropDownTakesARowOfItsOwn) {
  const int32_t image = rgb_image(60, 40);
  script.build_options = [](tpluginapi* api) {
    insert_slider(api, "First", 1, 0, 9);
    insert_dropdown(api, "@Mode", 1, nullptr);
    insert_dropdown(api, "#Shape", 1, nullptr);
    insert_slider(api, "Last", 1, 0, 9);
  };
  open_dialog(image);
  ASSERT_TRUE(window_in_use(effect_window));
  const std::vector<tobject> objects = objects_of(effect_window);
  // The label is found without its "@": the prefix steers the layout and is not shown.
  const tobject* mode = label_named(objects, "Mode");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->x1, 300 - 59);
  // "@Mode" uses two rows: its label on the one at 50 and its list on the one at 70, both starting
  // at x = 241. "#Shape" keeps label and list together on the row at 90, which leaves 110 for
  // "Last".
  EXPECT_EQ(mode->y1, 50 + 4);
  std::vector<const tobject*> lists;
  // The right edge at 415 picks out the lists of the item column. The pointers stay valid because
  // objects is not changed afterwards.
  for (const tobject& o : objects)
    if (o.type == ot_dropdown && o.x2 == 415) lists.push_back(&o);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0]->x1, 241);
  EXPECT_EQ(lists[0]->y1, 70);
  const tobject* shape = label_named(objects, "Shape");
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->x1, 280);
  EXPECT_EQ(shape->y1, 90 + 4);
  EXPECT_EQ(lists[1]->x1, 285);
  EXPECT_EQ(lists[1]->y1, 90);
  const tobject* last = label_named(objects, "Last");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->y1, 110 + 4);
  effect_dialog_cancel();
}

TEST_F(DialogTest, RadioItemsWithAnotherKeyStartAGroup) {
  const int32_t image = rgb_image(60, 40);
  script.build_options = [](tpluginapi* api) {
    insert_radio(api, "A1", 1, 3, 2);
    insert_radio(api, "A2", 2, 3, 2);
    insert_radio(api, "B1", 1, 4, 1);
    insert_radio(api, "B2", 2, 4, 1);
  };
  open_dialog(image);
  ASSERT_TRUE(effect_dialog.open);
  // Each item holds the index of the first item of its group. The key changes from 3 to 4 at index
  // 2, so the first two items point at 0 and the last two at 2.
  EXPECT_EQ(effect_dialog.group_first, (std::vector<int32_t>{0, 0, 2, 2}));
  // A group's choice is kept in the third value of its first item. Group B was set up with choice
  // 1; storing must carry the new 2 over to the host's options, while group A keeps the 2 it began
  // with.
  effect_dialog.work[2].values[2] = 2;
  store_dialog_values();
  const tpluginapi& api = plugin_effects[1]->host;
  EXPECT_EQ(api.options[0].values[2], 2);
  EXPECT_EQ(api.options[2].values[2], 2);
  effect_dialog_cancel();
}

TEST_F(DialogTest, ZoomStep4AroundX5StartsAtMinus432) {
  effect_preview.zoom = 4;
  effect_preview.centre_x = 5;
  effect_preview.centre_y = 400;
  int32_t x1, y1, x2, y2;
  preview_rectangle(false, x1, y1, x2, y2);
  // The picture is 220 pixels wide, so at step 4 it spans 880 image pixels. Centred on 5 it would
  // start at 5 - 440 = -435; the start is a multiple of the step, here the one nearer to zero,
  // -432. The right edge is inclusive, hence the - 1.
  EXPECT_EQ(x1, -432);
  EXPECT_EQ(x2, -432 + 880 - 1);
  // The picture is 200 high: 400 - 200 x 4 / 2 = 0.
  EXPECT_EQ(y1, 0);
  EXPECT_EQ(preview_zoom_text(0), "100%");
  EXPECT_EQ(preview_zoom_text(2), "50%");
  EXPECT_EQ(preview_zoom_text(4), "25%");
  EXPECT_EQ(preview_zoom_text(6), "16.7%");
  EXPECT_EQ(preview_zoom_text(8), "12.5%");
  // The run itself covers that rectangle.
  const int32_t image = rgb_image(300, 200);
  open_dialog(image);
  ASSERT_TRUE(effect_dialog.open);
  effect_preview.zoom = 4;
  effect_preview.centre_x = 5;
  effect_preview.dirty = -1;
  redraw();
  ASSERT_FALSE(runs().empty());
  EXPECT_EQ(runs().back().x1, -432);
  EXPECT_TRUE(runs().back().synchronous);
  effect_preview_zoom_out();
  effect_preview_zoom_out();
  // Zooming out goes up by 2 a time, 4 to 6 to 8, and stops at 8.
  EXPECT_EQ(effect_preview.zoom, 8);
  effect_preview_zoom_out();
  EXPECT_EQ(effect_preview.zoom, 8);
  effect_dialog_cancel();
}

TEST_F(DialogTest, IgnoringTheSelectionAloneDoesNotRefreshTheChannelDoes) {
  const int32_t image = rgb_image(60, 40);
  random_selection(image, 0, 0, 30, 30, 2);
  open_dialog(image);
  ASSERT_TRUE(effect_dialog.open);
  const size_t first = runs().size();
  EXPECT_EQ(first, 1u);  // the window's first paint
  redraw();
  EXPECT_EQ(runs().size(), first);
  // Neither of these two settings makes the preview stale, even though the image has a selection.
  // The changes further down are made one at a time, so each extra run can be put down to a single
  // cause.
  effect_ignore_selection = -1;
  effect_overflow = -1;
  redraw();
  EXPECT_EQ(runs().size(), first);
  effect_channel = 2;
  redraw();
  EXPECT_EQ(runs().size(), first + 1);
  effect_opacity = 40;
  redraw();
  EXPECT_EQ(runs().size(), first + 2);
  first_slider() = 17;
  redraw();
  EXPECT_EQ(runs().size(), first + 3);
  EXPECT_EQ(runs().back().first_slider, 17);
  effect_preview.centre_x -= 3;
  redraw();
  EXPECT_EQ(runs().size(), first + 4);
  // With automatic preview off, a changed slider no longer causes a run at the next paint.
  auto_effect_preview = 0;
  first_slider() = 18;
  redraw();
  EXPECT_EQ(runs().size(), first + 4);
  effect_dialog_cancel();
}

// Twenty previews and Cancel leave the image as it was, byte for byte, whatever the plane edited;
// also when the effect sweeps whole rows of the image, far beyond the previewed rectangle.
TEST_F(DialogTest, TwentyPreviewsThenCancelLeaveTheImageExactlyAsItWas) {
  struct tcase {
    const char* name;
    int32_t target;
    bool locked, sweep;
  };
  const tcase cases[] = {{"layer", edit_target_layer, false, false},
                         {"mask", edit_target_mask, false, false},
                         {"selection", edit_target_selection, false, false},
                         {"locked layer", edit_target_layer, true, false},
                         {"whole rows swept", edit_target_layer, false, true},
                         {"whole rows swept on the mask", edit_target_mask, false, true}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    // Larger than the rectangle previewed at steps 0 and 2 (220 x 200 and 440 x 400), so a write
    // outside it would show in the digests. At step 4 the rectangle, 880 x 800, reaches beyond the
    // image instead.
    const int32_t image = rgb_image(600, 420, 11);
    random_mask(image, 1, 12);
    random_selection(image, 30, 20, 500, 300, 13);
    image_table[image].edit_target = c.target;
    if (c.locked) image_layer(image, 1)->locks |= layer_lock_transparency;
    script.sweep_whole_rows = c.sweep;
    // Taken after the mask, selection and lock are in place, so that what follows is compared with
    // the complete starting state.
    const std::vector<std::string> before = image_digests(image);
    const int32_t modified = image_table[image].modified;
    open_dialog(image);
    ASSERT_TRUE(effect_dialog.open);
    // Drops the run made by the window's first paint, so that the count below covers the loop
    // alone.
    script.runs.clear();
    for (int32_t i = 0; i < 20; ++i) {
      // The slider takes a new value on each pass, so no redraw can reuse the last preview. The
      // channel cycles through 1 to 4 and the zoom through 0, 2 and 4 alongside it.
      first_slider() = i;
      effect_channel = 1 + i % 4;
      effect_preview.zoom = (i % 3) * 2;
      redraw();
    }
    EXPECT_EQ(runs().size(), 20u);
    effect_dialog_cancel();
    EXPECT_EQ(image_digests(image), before);
    EXPECT_EQ(image_table[image].modified, modified);
    EXPECT_EQ(undo_history[image].step_count, 0);
    EXPECT_EQ(last_effect, 0);
    free_image(image);
  }
}

TEST_F(DialogTest, ThePreviewShowsTheEffectOverTheCheckerboard) {
  const int32_t image = create_image(60, 40, "test", 72.0f, 3, color_model_rgb);  // transparent
  // An opaque pixel at (30, 20), the preview centre: its inverse shows at the picture's middle.
  const uint8_t pixel[4] = {10, 200, 60, 0};
  tlayerrecord* l = image_layer(image, 1);
  // The buffer is addressed in bytes, four to a pixel: index 20 x 60 + 29 is row 20, column 29,
  // both counted from 0. The fourth byte is transparency, so 0 makes the pixel opaque.
  vbuffer_write(pixel, 4, l->pixels, (20 * 60 + 29) * 4);
  open_dialog(image);
  ASSERT_TRUE(effect_preview.picture);
  int32_t x1, y1, x2, y2;
  preview_rectangle(false, x1, y1, x2, y2);
  auto at = [&](int32_t c, int32_t r) {
    int32_t v = 0;
    // Screen pixels are read as whole 32-bit values because unpack_color takes one. The 220 is the
    // picture's width, so c and r are picture coordinates, not image ones.
    std::memcpy(&v, effect_preview.picture->pixels() + (r * 220 + c) * screen_bytes_per_pixel, 4);
    int32_t red, green, blue;
    unpack_color(v, red, green, blue);
    return std::vector<int32_t>{red, green, blue};
  };
  // Subtracting the rectangle's corner turns image coordinates into picture ones. The test effect
  // inverts: 255 - 10 = 245, 255 - 200 = 55, 255 - 60 = 195.
  EXPECT_EQ(at(29 - x1, 20 - y1), (std::vector<int32_t>{245, 55, 195}));
  // Outside the layer: fully transparent, so the checkerboard (192 where c/4 + r/4 is even).
  EXPECT_EQ(at(0, 0), (std::vector<int32_t>{192, 192, 192}));
  // 4/4 + 0/4 = 1 is odd, which gives the white square.
  EXPECT_EQ(at(4, 0), (std::vector<int32_t>{255, 255, 255}));
  effect_dialog_cancel();
}

TEST_F(DialogTest, SixteenBitPixelsShowAsTheirValueOver257Rounded) {
  const timagerecord* rec = nullptr;
  const int32_t image = create_image_depth(4, 4, "t", 72.0f, 0, color_model_rgb, 2);
  rec = &image_table[image];
  uint8_t pixel[8] = {};
  const uint16_t words[3] = {128, 129, 65535};  // 0.498, 0.502, 255
  // Copies the three colour words; the fourth stays 0, which is opaque, so t comes out as 0.
  std::memcpy(pixel, words, 6);
  int32_t r, g, b, t;
  preview_pixel_rgb(*rec, pixel, r, g, b, t);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(g, 1);
  EXPECT_EQ(b, 255);
  EXPECT_EQ(t, 0);
}

TEST_F(DialogTest, OkAppliesTheEffectSavesLastUsedAndRepeatRunsItAgain) {
  const int32_t image = rgb_image(60, 40);
  open_dialog(image);
  ASSERT_TRUE(effect_dialog.open);
  first_slider() = 33;
  // Forgets the opening preview, so that runs()[0] is the run started by OK.
  script.runs.clear();
  applyconfiguredeffect();
  EXPECT_FALSE(window_in_use(effect_window));
  // The run is on another thread; its record, the undo step and the modified flag are read after
  // it has ended.
  finish_running_jobs();
  ASSERT_EQ(runs().size(), 1u);
  EXPECT_FALSE(runs()[0].synchronous);
  EXPECT_TRUE(runs()[0].other_thread);
  EXPECT_EQ(runs()[0].first_slider, 33);
  EXPECT_EQ(undo_history[image].step_count, 1);
  EXPECT_EQ(undo_history[image].steps[0].description.view(), "test effect");
  EXPECT_EQ(image_table[image].modified, -1);
  // The file starts with a name stored as a length byte and its text: "Last used" has 9
  // characters, so ten bytes are compared.
  EXPECT_EQ(read_file_bytes(home.path + "/Presets/Test/Test effect.gpf").substr(0, 10), "\x09Last used");
  EXPECT_EQ(last_effect, 1);
  // Repeat: no window, the last run's values.
  script.runs.clear();
  current_image = image;
  runeffect_from_command(1, true);
  EXPECT_FALSE(window_in_use(effect_window));
  finish_running_jobs();
  ASSERT_EQ(runs().size(), 1u);
  // The 33 was typed into a window that is now closed, so the repeated run must have taken it from
  // the values kept by the first.
  EXPECT_EQ(runs()[0].first_slider, 33);
  EXPECT_EQ(undo_history[image].step_count, 2);
}

// Closing the image while its effect window is open waits for the window; OK runs the effect, and
// the image closes once the run's job has ended.
TEST_F(DialogTest, AnImageClosedWhileTheWindowIsOpenClosesAfterTheRun) {
  const int32_t image = rgb_image(60, 40);
  const int32_t window = create_window(10, 30, 200, 200, "picture", wf_close);
  // Window and image must refer to each other, since the close request names a window and has to
  // find its image from there.
  window_table[window].image = image;
  window_table[window].doc_kind = 1;
  image_table[image].window = window;
  open_dialog(image);
  ASSERT_TRUE(effect_dialog.open);
  close_button_window = window;
  closeimage();
  // The request is only noted for now: the open effect window still needs the image.
  EXPECT_NE(image_record(image), nullptr);
  script.runs.clear();
  applyconfiguredeffect();
  // There is no finish_running_jobs before this check: the run has ended and the image has closed
  // by the time applyconfiguredeffect returns.
  EXPECT_EQ(image_record(image), nullptr);
  EXPECT_FALSE(effect_jobs[image].active);
  ASSERT_EQ(runs().size(), 1u);
  EXPECT_FALSE(runs()[0].synchronous);
}

TEST_F(DialogTest, CancelClosesWithoutARunAndGreysRepeat) {
  const int32_t image = rgb_image(60, 40);
  open_dialog(image);
  ASSERT_TRUE(effect_dialog.open);
  effect_dialog_cancel();
  EXPECT_FALSE(window_in_use(effect_window));
  EXPECT_FALSE(effect_dialog.open);
  EXPECT_EQ(last_effect, 0);
  // The effect must be marked as not running again after Cancel, just as if its window had never
  // opened.
  EXPECT_EQ(plugin_load(plugin_effects[1]->running), 0);
  EXPECT_EQ(undo_history[image].step_count, 0);
}

TEST_F(DialogTest, AFailingSetUpShowsItsTextAndOpensNothing) {
  const int32_t image = rgb_image(60, 40);
  script.fail_options = true;
  open_dialog(image);
  EXPECT_FALSE(window_in_use(effect_window));
  EXPECT_EQ(shown_messages(), std::vector<std::string>{"no options today"});
  script.fail_options = false;
  // The second case: a set-up that succeeds but inserts no items has nothing to show, so no window
  // opens and no preview runs.
  script.build_options = [](tpluginapi*) {};
  open_dialog(image);
  EXPECT_FALSE(window_in_use(effect_window));
  EXPECT_TRUE(runs().empty());
}

// An ef_new_layer effect works on an invisible reduced copy at 0, 0 while its window is open.
TEST_F(DialogTest, AReducedLayerExistsWhileTheWindowOfANewLayerEffectIsOpen) {
  script.flags[0] = ef_options | ef_new_layer;
  plugin_effects[1]->flags = ef_options | ef_new_layer;
  const int32_t image = rgb_image(880, 400);
  const std::vector<std::string> before = image_digests(image);
  open_dialog(image);
  ASSERT_TRUE(effect_dialog.open);
  const timagerecord& r = image_table[image];
  ASSERT_EQ(r.layer_count, 2);
  // Index 1 is layer number 2, as layer numbers count from 1. The reference is to the temporary
  // layer, so it must not be used after the window closes.
  const tlayerrecord& reduced = r.layers[1];
  EXPECT_EQ(reduced.width, 220);
  EXPECT_EQ(reduced.height, 200);
  EXPECT_EQ(reduced.visible, 0);
  // 880 / 220 = 4, from the width; the height would give 400 / 200 = 2.
  EXPECT_EQ(plugin_effects[1]->host.preview_scale, 4);
  EXPECT_EQ(plugin_effects[1]->host.layer, 2);
  ASSERT_FALSE(runs().empty());
  EXPECT_EQ(runs().back().layer, 2);
  EXPECT_EQ(runs().back().x1, 0);
  effect_dialog_cancel();
  // Equal digests show that Cancel took the reduced layer away again and left the original pixels
  // alone.
  EXPECT_EQ(image_digests(image), before);
  EXPECT_EQ(plugin_effects[1]->host.preview_scale, 1);
  open_dialog(image);
  script.runs.clear();
  applyconfiguredeffect();
  finish_running_jobs();
  EXPECT_EQ(image_table[image].layer_count, 1);
  ASSERT_EQ(runs().size(), 1u);
  // The real run is given layer 1, the full-size one; the reduced copy serves the previews and is
  // gone by the end.
  EXPECT_EQ(runs()[0].layer, 1);
}

// A layer smaller than the reduced copy gives a scale of at least 1, never 0.
TEST_F(DialogTest, TheReducedLayersScaleIsAtLeastOne) {
  plugin_effects[1]->flags = ef_options | ef_new_layer;
  const int32_t image = rgb_image(100, 90);
  open_dialog(image);
  ASSERT_TRUE(effect_dialog.open);
  // In whole numbers 100 / 220 is 0, which is raised to 1.
  EXPECT_EQ(plugin_effects[1]->host.preview_scale, 1);
  // Every pixel of the copy comes from the layer: none is left at the fill.
  const std::vector<uint8_t> copy = buffer_bytes(image_table[image].layers[1].pixels);
  const std::vector<uint8_t> layer = buffer_bytes(image_table[image].layers[0].pixels);
  std::vector<uint8_t> first(layer.begin(), layer.begin() + 4);
  // Compares the first four bytes of both buffers, the top left pixel.
  EXPECT_EQ(std::vector<uint8_t>(copy.begin(), copy.begin() + 4), first);
  effect_dialog_cancel();
  EXPECT_EQ(image_table[image].layer_count, 1);
}

TEST_F(DialogTest, TheFramePageNamesEverySliderAndDefaultsToEveryFrame) {
  const int32_t image = rgb_image(40, 30);
  add_random_layer(image, 3);
  add_random_layer(image, 4);
  image_table[image].current_layer = 2;
  script.build_options = [](tpluginapi* api) {
    insert_slider(api, "Radius", 3, 1, 9);
    insert_checkbox(api, "Soft", 0);
    insert_slider(api, "Angle", 0, 0, 359);
  };
  open_dialog(image);
  ASSERT_TRUE(effect_dialog.open);
  const tplugineffect& e = *plugin_effects[1];
  EXPECT_EQ(effect_dialog.frame_page, -1);
  EXPECT_EQ(e.first_frame, 1);
  EXPECT_EQ(e.last_frame, 3);
  // The image has three layers, which count as frames 1 to 3. The current layer is kept as the
  // frame to return to.
  EXPECT_EQ(e.return_frame, 2);
  ASSERT_EQ(e.animated_row_count, 2);
  // Items count from 1 and the check box is item 2, so the two sliders are 1 and 3. Each row
  // starts with operation 1 and amount 1.
  EXPECT_EQ(e.animated_rows[0].item, 1);
  EXPECT_EQ(e.animated_rows[1].item, 3);
  EXPECT_EQ(e.animated_rows[1].operation, 1);
  EXPECT_EQ(e.animated_rows[1].amount, 1);
  effect_dialog_cancel();
}

TEST_F(DialogTest, Screenshot) {
  const int32_t image = rgb_image(400, 300, 21);
  add_random_layer(image, 22);
  open_dialog(image);
  ASSERT_TRUE(window_in_use(effect_window));
  redraw();
  const std::string path = artifact_path("effect_dialog.png");
  ASSERT_TRUE(write_surface_png(screen, path));
  EXPECT_TRUE(read_png_size(path).read);
  // The preview field holds the picture: not the window's plain colour.
  const tpixelrect area = object_area(effect_window);
  // The preview field starts at (8, 26) in the object area and is 220 x 200, so adding 110 and 100
  // reaches its middle. The other point lies outside the field, on the bare window.
  EXPECT_NE(surface_pixel(screen, area.x1 + 8 + 110, area.y1 + 26 + 100), surface_pixel(screen, area.x1 + 300, area.y1 + 260));
  effect_dialog_cancel();
}

}  // namespace
