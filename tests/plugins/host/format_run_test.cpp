// Format runs: the plain run and the options window (its size and rows, radio groups, OK with the
// edited values, Cancel, batch saving, a plug-in without items, OK after another plug-in call
// refilled the host record meanwhile, and an image whose close waits for the window).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/palette_tray.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "gui/dialogs/dialogs_fixture.h"
#include "gui/windows/idle_tasks.h"
#include "image/documents/image_close.h"
#include "image/documents/image_setup.h"
#include "os/hooks.h"
#include "plugins/host/format_run.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_call.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "plugins/host/plugin_tables.h"
#include "support/test_plugins.h"
#include "support/window_objects.h"

namespace {

// The variable a radio record is bound to (after its value).
int32_t* radio_variable(const tobject& o) {
  int32_t* p = nullptr;
  std::memcpy(&p, o.payload + 4, sizeof p);
  return p;
}

void three_items(tpluginapi* api) {
  insert_slider(api, "Quality", 75, 1, 100);
  insert_checkbox(api, "Progressive", 0);
  insert_slider(api, "Smoothing", -5, -10, 10);
}

class FormatRunTest : public DialogDesktop {
 protected:
  void SetUp() override {
    DialogDesktop::SetUp();
    if (HasFatalFailure()) return;
    image_init();
    plugin_host_setup();
    reset_test_plugin();
    for (tdeferredmessage& m : deferred_messages) m = tdeferredmessage{};
    deferred_message_count = 0;
    plugin_format_count = 0;
    plugin_effect_count = 0;
    add_static(test_plugin_register);
    batch_saving = 0;
    test_plugin_script.build_options = three_items;
  }
  void TearDown() override {
    free_plugin_options(plugin_api);
    batch_saving = 0;
    DialogDesktop::TearDown();
  }

  // A save request as the save command makes it.
  void request_save() {
    reset_plugin_api();
    plugin_api.operation = pcmd_write;
    plugin_api.folder = dir.path;
    plugin_api.file_name = "picture.gtr";
    plugin_api.x1 = 1;
    plugin_api.y2 = 7;
    plugin_subfunction = 1;
    chosen_file = "picture.gtr";
  }
  static int32_t options_window() { return effect_window; }
  static void click_in_window(int32_t x, int32_t y) { click_object(options_window, x, y); }

  std::string written_file() const { return dir.file("picture.gtr"); }
};

TEST_F(FormatRunTest, APlainRunWritesAtOnce) {
  request_save();
  EXPECT_TRUE(runfilter("@f1", "Raw test", 0));
  EXPECT_EQ(test_plugin_script.calls,
            (std::vector<std::string>{"main 8", "main 32", "poll", "main 2", "finish 1"}));
  EXPECT_TRUE(file_exists_at(written_file()));
  EXPECT_EQ(progress_text, "Filter Raw test (picture.gtr)...");
}

TEST_F(FormatRunTest, ThreeItemsMakeAWindow210By118) {
  request_save();
  bool seen = false;
  probe([&] {
    const int32_t w = effect_window;
    ASSERT_NE(w, 0);
    seen = true;
    int32_t width = 0, height = 0;
    client_size(w, width, height);
    EXPECT_EQ(width, 210);
    EXPECT_EQ(height, 118);
    EXPECT_EQ(window_table[w].flags, wf_close | wf_modal);
    EXPECT_EQ(window_table[w].title, "Raw test");
    const std::vector<tobject> buttons = objects_of_type(w, ot_button);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].x1, 70);
    EXPECT_EQ(buttons[0].x2, 130);
    EXPECT_EQ(buttons[1].x1, 135);
    EXPECT_EQ(buttons[1].x2, 195);
    for (const tobject& b : buttons) {
      EXPECT_EQ(b.y1, 74);
      EXPECT_EQ(b.y2, 91);
    }
    const std::vector<tobject> spins = objects_of_type(w, ot_int_spin);
    ASSERT_EQ(spins.size(), 2u);
    EXPECT_EQ(spins[0].y1, 5);
    EXPECT_EQ(spins[1].y1, 45) << "every item takes 20 pixels";
    EXPECT_EQ(objects_of_type(w, ot_separator).back().y1, 69);
  });
  click_in_window(150, 80);  // Cancel
  EXPECT_FALSE(runfilter("@f1", "Raw test", 1));
  EXPECT_TRUE(seen);
  EXPECT_EQ(effect_window, 0);
  EXPECT_FALSE(file_exists_at(written_file())) << "Cancel writes nothing";
  EXPECT_EQ(test_plugin_script.calls, std::vector<std::string>{"main 4"});
}

// Radio items with group keys 1, 1, 2, 2 form two groups held by the first and third items; a
// matrix leaves its row empty; OK writes the choice and the check box as -1.
TEST_F(FormatRunTest, OkWritesTheEditedValues) {
  test_plugin_script.build_options = [](tpluginapi* api) {
    insert_radio(api, "Small", 1, 1, 1);
    insert_radio(api, "Large", 2, 1, 0);
    insert_radio(api, "Fast", 1, 2, 1);
    insert_radio_ex(api, "Best", 2, 2, 0, 0);
    insert_matrix_3x3(api);
    insert_checkbox(api, "Keep", 0);
  };
  request_save();
  probe([&] {
    const int32_t w = effect_window;
    ASSERT_NE(w, 0);
    const std::vector<tobject> radios = objects_of_type(w, ot_radio);
    ASSERT_EQ(radios.size(), 4u);
    EXPECT_EQ(radio_variable(radios[0]), radio_variable(radios[1]));
    EXPECT_EQ(radio_variable(radios[2]), radio_variable(radios[3]));
    EXPECT_NE(radio_variable(radios[0]), radio_variable(radios[2]));
    EXPECT_EQ(radios[1].x1, 35);
    EXPECT_EQ(radios[1].y1, 29);
    for (const tobject& o : objects_of(w))
      EXPECT_FALSE(o.y1 >= 85 && o.y1 < 105) << "the matrix row stays empty, type " << int(o.type);
  });
  click_in_window(40, 31);   // "Large"
  click_in_window(40, 131);  // "Keep"
  key(SDLK_RETURN);
  EXPECT_TRUE(runfilter("@f1", "Raw test", 1));
  EXPECT_EQ(effect_window, 0);
  EXPECT_TRUE(file_exists_at(written_file()));
  EXPECT_EQ(test_plugin_script.written_path, written_file());
  const auto& written = test_plugin_script.written_options;
  ASSERT_EQ(written.size(), 7u);
  EXPECT_EQ(written[0][2], 2) << "the first group chose Large";
  EXPECT_EQ(written[2][2], 1) << "the second group kept Fast";
  EXPECT_EQ(written[6][0], -1) << "a check box holds -1";
  EXPECT_EQ(test_plugin_script.calls,
            (std::vector<std::string>{"main 4", "main 8", "main 32", "poll", "main 2", "finish 1"}));
}

bool idle_polls = false;
// An idle task that polls the pump, as the compositor does while it renders.
void polling_idle() {
  if (idle_polls) poll_messages();
}

// A quick click on OK, or on the check box before Return, whose release the idle tasks' poll takes
// before the options window looks at the button: the window still takes the click.
TEST_F(FormatRunTest, AQuickClickIsTakenWhileAnIdleTaskPolls) {
  add_idle_task(polling_idle, "polling test");
  idle_polls = true;
  struct tcase {
    const char* what;
    int32_t x, y;
    bool then_return;
    int32_t progressive;
  } cases[] = {{"the check box, then Return", 40, 31, true, -1}, {"OK", 100, 80, false, 0}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    request_save();
    test_plugin_script.written_options.clear();
    quick_click_object(options_window, c.x, c.y, user_event(event_tick));
    if (c.then_return) key(SDLK_RETURN);
    EXPECT_TRUE(runfilter("@f1", "Raw test", 1));
    const auto& written = test_plugin_script.written_options;
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[1][0], c.progressive);
  }
  idle_polls = false;
  remove_idle_task(polling_idle);
}

TEST_F(FormatRunTest, BatchSavingSkipsTheWindow) {
  batch_saving = -1;
  request_save();
  probe([] { ADD_FAILURE() << "no window may wait for the user"; });
  EXPECT_TRUE(runfilter("@f1", "Raw test", 1));
  dialog_script.clear();
  EXPECT_EQ(effect_window, 0);
  EXPECT_TRUE(file_exists_at(written_file()));
  ASSERT_EQ(test_plugin_script.written_options.size(), 3u);
  EXPECT_EQ(test_plugin_script.written_options[0][0], 75) << "the plug-in's defaults";
}

TEST_F(FormatRunTest, WithoutItemsNothingIsWritten) {
  redraw_busy = -1;  // the message waits in the queue
  for (bool failing : {false, true}) {
    SCOPED_TRACE(failing);
    reset_test_plugin();
    deferred_message_count = 0;
    test_plugin_script.build_options = failing ? three_items : nullptr;
    test_plugin_script.fail_code = failing ? pcmd_options : 0;
    request_save();
    EXPECT_FALSE(runfilter("@f1", "Raw test", 1));
    ASSERT_GE(deferred_message_count, 1);
    EXPECT_EQ(deferred_messages[deferred_message_count].text, "#This filter is not installed correctly.");
    EXPECT_FALSE(file_exists_at(written_file()));
    EXPECT_EQ(effect_window, 0);
  }
  redraw_busy = 0;
}

// An idle task makes another plug-in call while the window waits: OK still writes the request the
// window was opened for, with the values edited in the window.
bool interloper_ran = false;
void interloper() {
  if (interloper_ran) return;
  interloper_ran = true;
  reset_plugin_api();
  plugin_api.operation = pcmd_options;
  plugin_api.folder = "/nowhere";
  plugin_api.file_name = "other.gtr";
  plugin_api.x1 = 99;
  test_plugin_script.build_options = [](tpluginapi* api) { insert_checkbox(api, "Other", -1); };
  runplugin(plugin_api.plugins_folder.str() + "/@f1");
}

TEST_F(FormatRunTest, OkAfterAnotherPluginCallWritesTheRequest) {
  request_save();
  interloper_ran = false;
  add_idle_task(interloper, "Interloper");
  click_in_window(40, 29);  // "Progressive"
  probe([] { EXPECT_TRUE(interloper_ran); });
  click_in_window(100, 80);  // OK
  EXPECT_TRUE(runfilter("@f1", "Raw test", 1));
  remove_idle_task(interloper);
  EXPECT_TRUE(interloper_ran);
  EXPECT_EQ(test_plugin_script.written_path, written_file());
  ASSERT_EQ(test_plugin_script.written_options.size(), 3u);
  EXPECT_EQ(test_plugin_script.written_options[0], (std::vector<intptr_t>{75, 1, 100}));
  EXPECT_EQ(test_plugin_script.written_options[1], std::vector<intptr_t>{-1});
  EXPECT_EQ(test_plugin_script.written_options[2], (std::vector<intptr_t>{-5, -10, 10}));
  EXPECT_EQ(plugin_api.x1, 1);
  EXPECT_EQ(plugin_api.y2, 7);
  EXPECT_EQ(plugin_api.operation, pcmd_write);
}

}  // namespace

// The host's set-up tells the closing of images about its window: an image closed while the
// options are open waits for them and closes when OK has written the file.
TEST_F(FormatRunTest, AnImageClosedWhileTheOptionsAreOpenClosesAfterThem) {
  const int32_t image = create_image(40, 30, "picture", 72.0f, 2, color_model_rgb);
  ASSERT_NE(image, 0);
  int32_t window = create_window(20, 40, 220, 200, "picture", wf_close);
  window_table[window].image = image;
  window_table[window].close_proc = closeimage;
  image_table[image].window = window;
  request_save();
  probe([&] {
    close_button_window = window;
    window_table[window].close_proc();
    EXPECT_TRUE(image_record(image)) << "the close waits for the options";
    ASSERT_NE(effect_window, 0);
    EXPECT_EQ(window_table[effect_window].close_proc, closeimage_deferred);
  });
  key(SDLK_RETURN);
  EXPECT_TRUE(runfilter("@f1", "Raw test", 1));
  EXPECT_TRUE(file_exists_at(written_file()));
  EXPECT_FALSE(image_record(image));
  EXPECT_FALSE(window_in_use(window));
  EXPECT_EQ(deferred_close_count, 0);
  if (image_record(image)) free_image(image);
  close_window(window);
}

TEST_F(FormatRunTest, TheColourButtonsOfferTheStatusBarsPalette) {
  plugin_host_setup();
  palette_count = 2;
  palette_colors[0] = 10, palette_colors[1] = 20, palette_colors[2] = 30;
  palette_colors[3] = 40, palette_colors[4] = 50, palette_colors[5] = 60;
  const uint8_t* palette = nullptr;
  int32_t count = -1;
  call_hook(color_palette_hook, palette, count);
  EXPECT_EQ(palette, palette_colors);
  EXPECT_EQ(count, 2);
  palette_count = 0;
  call_hook(color_palette_hook, palette, count);
  EXPECT_EQ(count, 0) << "an empty palette file gives no colours";
}
