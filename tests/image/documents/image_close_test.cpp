// Closing image windows with scripted answers to the question boxes: Cancel, No, an unchanged
// image, a save that succeeds or fails, an effect running on the image, images waiting behind an
// open effect dialog (and behind the options dialog a save left open), Close all with "No to all"
// and with Cancel on the second image, and the closing at exit across workspaces.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <set>

#include "gui/controls/object_fixture.h"
#include "gui/shell/question_script.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/idle_tasks.h"
#include "gui/windows/mouse.h"
#include "image/documents/document_hooks.h"
#include "image/documents/image_close.h"
#include "image/documents/image_setup.h"
#include "image/image_fixture.h"

namespace {

// ---- The question boxes' side of the script (gui/shell/question_script.h) ----

std::set<int32_t> boxes_seen;  // question windows that opened

// Runs as an idle task while a box is open. The set holds window numbers, so a box seen on many
// passes counts once and boxes_seen.size() is the number of separate questions.
void note_boxes() {
  if (const int32_t box = open_box()) boxes_seen.insert(box);
}

// ---- The saver, the effect dialog and the options dialog a save may leave open ----

enum class tsaving { succeeds, fails, opens_options };
// Chooses how the next fake_save ends; SetUp puts it back to succeeds.
tsaving saving = tsaving::succeeds;
int32_t saves = 0;
int32_t saved_image = 0;
int32_t effect_window = 0;
int32_t dialog_closes = 0;
bool options_ok = false;

// Close procedure of the fake dialog. With options_ok set it also completes the pending save by
// clearing the image's modified flag; without it the flag stays and the image still counts as
// unsaved. effect_window is zeroed before close_window runs, so effect_window_hook no longer
// reports the dialog during the close.
void close_dialog() {
  ++dialog_closes;
  if (options_ok && saved_image) image_table[saved_image].modified = 0;
  int32_t w = effect_window;
  effect_window = 0;
  close_window(w);
}

// Storing the window in effect_window is what makes the dialog count as open, since
// effect_window_hook returns that variable.
int32_t open_dialog_window(const char* title) {
  const int32_t w = create_window(400, 300, 500, 380, title, wf_close);
  window_table[w].close_proc = close_dialog;
  effect_window = w;
  return w;
}

// Installed as save_image_hook. It reports its outcome only through the modified flag: 0 after a
// success, untouched after a failure. With opens_options the flag also stays set on return, and
// close_dialog settles it later.
void fake_save(int32_t image) {
  ++saves;
  saved_image = image;
  switch (saving) {
    case tsaving::succeeds: image_table[image].modified = 0; break;
    case tsaving::fails: break;
    case tsaving::opens_options: open_dialog_window("Options"); break;
  }
}

class CloseTest : public ObjectDesktop {
 protected:
  ttempdir base;

  void SetUp() override {
    ObjectDesktop::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so it has to be checked here
    // before more is built on it.
    if (HasFatalFailure()) return;
    // Set before vbuffer_init so that the swap file goes into this test's own folder.
    setenv("XDG_RUNTIME_DIR", base.path.c_str(), 1);
    init_lookup_tables();
    vbuffer_defaults();
    ASSERT_TRUE(vbuffer_init()) << vbuffer_swap_name;
    image_init();
    // These are globals that outlive a test, so each test starts them afresh.
    boxes_seen.clear();
    probe = nullptr;
    passes = 0;
    watchdog_fired = false;
    saving = tsaving::succeeds;
    saves = 0;
    saved_image = 0;
    effect_window = 0;
    dialog_closes = 0;
    options_ok = false;
    closing_all_images = 0;
    deferred_close_count = 0;
    save_image_hook = fake_save;
    effect_window_hook = [] { return effect_window; };
    // A question is asked and answered inside the close call itself, so these idle tasks are the
    // way to see the box and press its keys before the call returns.
    add_idle_task(note_boxes, "close test boxes");
    add_idle_task(box_idle, "close test script");
    mouse_clock_hook = stepping_clock;
  }
  void TearDown() override {
    remove_idle_task(box_idle);
    remove_idle_task(note_boxes);
    mouse_clock_hook = nullptr;
    probe = nullptr;
    save_image_hook = nullptr;
    effect_window_hook = nullptr;
    // Checked here so that each test in the class fails if a question was left unanswered, without
    // having to test for it.
    EXPECT_FALSE(watchdog_fired) << "a question box did not answer its script";
    EXPECT_EQ(open_box(), 0) << "a question box outlived the call";
    // Several tests end with images still open, for example after Cancel. They are freed while the
    // store is still running, before vbuffer_done.
    for (int32_t n = 1; n <= image_slot_count; ++n) free_image(n);
    vbuffer_done();
    remove_private_temp_folder();
    ObjectDesktop::TearDown();
  }

  // An image with a window whose close procedure is closeimage.
  static int32_t image_in_window(bool modified, int32_t workspace = 0) {
    const int32_t image = create_image(40, 30, "picture", 72.0f, 2, color_model_rgb);
    // Windows are staggered by image number: image 1 spans x 30 to 230, image 2 spans 40 to 240.
    const int32_t w = create_window(20 + 10 * image, 40, 220 + 10 * image, 200, "image", wf_close);
    // The link goes both ways: the window names its image here, and the image names its window
    // below. is_open and close_window_of rely on the second.
    window_table[w].image = image;
    window_table[w].close_proc = closeimage;
    window_table[w].workspace = workspace;
    image_table[image].window = w;
    image_table[image].modified = modified ? -1 : 0;
    return image;
  }

  // The window's close button, as the window manager runs it.
  static void close_window_of(int32_t image) { press_close(image_table[image].window); }
  // close_proc takes no argument, so the window is named through these two globals, which must be
  // set before the call.
  static void press_close(int32_t window) {
    close_button_window = window;
    event_window = window;
    window_table[window].close_proc();
  }

  // Needs both the image record and its window, so an image that lost just one of them does not
  // count as open.
  static bool is_open(int32_t image) {
    return image_record(image) && window_in_use(image_table[image].window);
  }
};

}  // namespace

TEST_F(CloseTest, TheSaveQuestionDecidesWhatHappensToAChangedImage) {
  struct tcase {
    const char* what;
    int32_t key;
    tsaving saving;
    bool stays_open;
    int32_t saves;
  };
  const tcase cases[] = {
      {"Cancel keeps it", 'c', tsaving::succeeds, true, 0},
      {"Escape keeps it", SDLK_ESCAPE, tsaving::succeeds, true, 0},
      {"No closes it unsaved", 'n', tsaving::succeeds, false, 0},
      {"Yes closes it once saved", 'y', tsaving::succeeds, false, 1},
      {"Yes keeps it when the save fails", 'y', tsaving::fails, true, 1},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_seen.clear();
    saves = 0;
    saving = c.saving;
    const int32_t image = image_in_window(true);
    // Kept apart because the image's record may be gone after the close, while the window number
    // is still checked.
    const int32_t window = image_table[image].window;
    // The key is queued first, because the close call does not return until its question is
    // answered.
    script_key(c.key);
    close_window_of(image);
    EXPECT_EQ(boxes_seen.size(), 1u);
    EXPECT_EQ(saves, c.saves);
    EXPECT_EQ(is_open(image), c.stays_open);
    EXPECT_EQ(window_in_use(window), c.stays_open);
    // A kept image and its window are removed by hand, so the next case starts without them.
    if (c.stays_open) {
      EXPECT_EQ(image_table[image].modified, -1) << "what the user did is kept";
      free_image(image);
      int32_t w = window;
      close_window(w);
    }
  }
}

TEST_F(CloseTest, AnUnchangedImageClosesWithoutAQuestion) {
  const int32_t image = image_in_window(false);
  const int32_t window = image_table[image].window;
  close_window_of(image);
  EXPECT_TRUE(boxes_seen.empty());
  EXPECT_FALSE(image_record(image));
  EXPECT_FALSE(window_in_use(window));
  // The slot in the table can still be read after the image is gone; a null layers pointer shows
  // that the layers went with it.
  EXPECT_EQ(image_table[image].layers, nullptr);
}

TEST_F(CloseTest, WhileAnEffectRunsOnlyStoppingItIsOffered) {
  for (int32_t key : {'n', 'y'}) {
    boxes_seen.clear();
    const int32_t image = image_in_window(true);
    // Marks an effect as running without starting one. The image is also modified, so a save
    // question would show up as a second box.
    effect_jobs[image].active = -1;
    effect_jobs[image].stop_request = 0;
    script_key(key);
    close_window_of(image);
    EXPECT_EQ(boxes_seen.size(), 1u) << "no save question";
    EXPECT_TRUE(is_open(image));
    EXPECT_EQ(effect_jobs[image].stop_request, key == 'y' ? -1 : 0);
    // Ends the pretended effect. The image itself stays open until TearDown, and the second pass
    // uses a new one.
    effect_jobs[image].active = 0;
  }
}

TEST_F(CloseTest, TwoImagesWaitBehindOneEffectDialogAndCloseWithIt) {
  const int32_t dialog = open_dialog_window("Effect");
  const int32_t unchanged = image_in_window(false), changed = image_in_window(true);
  close_window_of(unchanged);
  // Only the changed image asks, so one key is enough for both closes.
  script_key('n');
  close_window_of(changed);
  EXPECT_TRUE(is_open(unchanged));
  EXPECT_TRUE(is_open(changed));
  EXPECT_EQ(deferred_close_count, 2);
  // The waiting closes took over the dialog's close procedure, so pressing its button runs
  // closeimage_deferred, which still has to call close_dialog once and then close both images.
  EXPECT_EQ(window_table[dialog].close_proc, closeimage_deferred);
  press_close(dialog);
  EXPECT_EQ(dialog_closes, 1) << "the dialog closed as it would have";
  EXPECT_FALSE(window_in_use(dialog));
  EXPECT_FALSE(image_record(unchanged));
  EXPECT_FALSE(image_record(changed));
  EXPECT_EQ(deferred_close_count, 0);
}

TEST_F(CloseTest, AnImageWaitingForItsSaveOptionsClosesOnlyWhenTheSaveWasMade) {
  saving = tsaving::opens_options;
  const int32_t image = image_in_window(true);
  // Both rounds use the same image. The cancelled round leaves it modified, so the second close
  // asks and saves again, which makes two saves in all.
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "options confirmed" : "options cancelled");
    options_ok = ok;
    script_key('y');
    close_window_of(image);
    ASSERT_NE(effect_window, 0) << "the save left its options open";
    EXPECT_TRUE(is_open(image)) << "the close waits for the options";
    press_close(effect_window);
    EXPECT_EQ(is_open(image), !ok);
  }
  EXPECT_EQ(saves, 2);
}

TEST_F(CloseTest, CloseAllWithNoToAllClosesEveryImageAfterOneQuestion) {
  const int32_t a = image_in_window(true), b = image_in_window(true), c = image_in_window(true);
  // One key for three changed images: a second question would find no answer in the script.
  script_key('a');
  close_all_images();
  EXPECT_EQ(boxes_seen.size(), 1u);
  EXPECT_EQ(saves, 0);
  for (int32_t image : {a, b, c}) EXPECT_FALSE(image_record(image));
  EXPECT_EQ(closing_all_images, 0);
}

TEST_F(CloseTest, CloseAllWithCancelOnTheSecondImageKeepsTheRest) {
  const int32_t a = image_in_window(true), b = image_in_window(true), c = image_in_window(true);
  script_key('n');
  // The first key answers for a and the second for b. Cancel ends the run, so c is never asked
  // about and two boxes are seen.
  script_key('c');
  close_all_images();
  EXPECT_EQ(boxes_seen.size(), 2u);
  EXPECT_FALSE(image_record(a));
  EXPECT_TRUE(is_open(b));
  EXPECT_TRUE(is_open(c));
  EXPECT_EQ(closing_all_images, 0);
}

TEST_F(CloseTest, CloseAllLeavesOtherWorkspacesAndTheExitReachesThem) {
  workspace_count = 2;
  current_workspace = 1;
  // The first image has workspace 0, which shows on every workspace; the second belongs to
  // workspace 2 and is out of reach from workspace 1.
  const int32_t here = image_in_window(false), there = image_in_window(true, 2);
  const int32_t far_window = image_table[there].window;
  close_all_images();
  EXPECT_FALSE(image_record(here));
  EXPECT_TRUE(is_open(there)) << "the Close all command keeps to the current workspace";
  EXPECT_TRUE(boxes_seen.empty());

  window_table[far_window].minimized = -1;
  bool shown_first = false;
  // shown_first becomes true only if the probe runs and finds both conditions met, so it also
  // proves that the probe was called.
  probe = [&](int32_t) { shown_first = current_workspace == 2 && !window_table[far_window].minimized; };
  closing_all_images = -1;  // the exit request
  script_key('n');
  close_all_images();
  EXPECT_TRUE(shown_first) << "the window is restored and its workspace shown before the question";
  EXPECT_FALSE(image_record(there));
  EXPECT_EQ(closing_all_images, -1) << "nobody cancelled: the exit goes on";
}

TEST_F(CloseTest, AtExitASaveThatFailsStopsTheExit) {
  saving = tsaving::fails;
  const int32_t a = image_in_window(true), b = image_in_window(true);
  closing_all_images = -1;
  // One key again: the failed save of the first image stops the run before the second is asked
  // about, and closing_all_images drops from -1 to 0 to call off the exit.
  script_key('y');
  close_all_images();
  EXPECT_EQ(closing_all_images, 0);
  EXPECT_TRUE(is_open(a));
  EXPECT_TRUE(is_open(b));
  EXPECT_EQ(boxes_seen.size(), 1u);
}
