// The call protocol: the order of calls per operation, failures and warnings reaching the message
// queue (at most ten), the refusals of runplugin, the item's cell, and the worker procedures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "image/records/rows.h"
#include "os/folders.h"
#include "plugins/host/host_fixture.h"
#include "support/tempdir.h"

namespace {

// Runs the scripted plug-in of the fixture through runplugin and compares the main, poll and
// finish calls it receives, the texts queued and the state left in plugin_api. The tests work on
// shared globals: the record plugin_api, plugin_subfunction, the script test_plugin_script and the
// message queue. A run therefore resets the record first, then fills in the operation and its
// inputs, chooses the item through plugin_subfunction and calls runplugin. A tcallcase row pairs
// the script's settings with the calls, the queue and the result they must lead to. Later tests
// cover refusals, the item's cell and the two run-worker procedures.
struct tcallcase {
  const char* what;
  int32_t operation;
  // The command whose main call fails, or 0 for none; pcmd_prepare, for example, fails at "main
  // 8".
  int32_t fail_code;
  // The number of the poll that fails, counted from 1, or 0 for none.
  int32_t fail_poll;
  // How many polls pass before the plug-in reports that it is done.
  int32_t polls_needed;
  const char* warning;
  std::vector<std::string> calls;
  std::vector<std::string> queued;
  bool result;
};

TEST_F(HostTest, EachOperationCallsTheItemInItsOrder) {
  // Options, about and web options are one main call. Reading and writing prepare first, and the
  // command itself arrives from within the first poll, so "main 2" follows "poll" and later polls
  // do not repeat it. A failed prepare ends the run without a finish call and leaves the warning
  // unqueued. A failed poll still gets its finish call, and its error is queued ahead of the
  // warning.
  const std::vector<tcallcase> cases = {
      {"options", pcmd_options, 0, 0, 1, "", {"main 4"}, {}, true},
      {"about", pcmd_about, 0, 0, 1, "", {"main 64"}, {"!\aRaw test\x06;;A format for tests;;;"}, true},
      {"web options", pcmd_web_options, 0, 0, 1, "", {"main 130"}, {}, true},
      {"failed options", pcmd_options, pcmd_options, 0, 1, "", {"main 4"}, {"failed 4"}, false},
      {"write", pcmd_write, 0, 0, 1, "", {"main 8", "main 32", "poll", "main 2", "finish 1"}, {}, true},
      {"write in three polls",
       pcmd_write,
       0,
       0,
       3,
       "",
       {"main 8", "main 32", "poll", "main 2", "poll", "poll", "finish 1"},
       {},
       true},
      {"failed prepare", pcmd_write, pcmd_prepare, 0, 1, "careful", {"main 8"}, {"failed 8"}, false},
      {"failed poll",
       pcmd_write,
       0,
       2,
       3,
       "careful",
       {"main 8", "main 32", "poll", "main 2", "poll", "finish 1"},
       {"poll failed", "careful"},
       false},
      {"failed read inside the poll",
       pcmd_read,
       pcmd_read,
       0,
       1,
       "",
       {"main 8", "main 32", "poll", "main 1", "finish 1"},
       {"failed 1"},
       false},
      {"warning only", pcmd_write, 0, 0, 1, "careful", {"main 8", "main 32", "poll", "main 2", "finish 1"},
       {"careful"}, true},
  };
  ttempdir folder;
  for (const tcallcase& c : cases) {
    SCOPED_TRACE(c.what);
    // Calls and records pile up in the script, so without this a row would also see those of the
    // row before it.
    reset_test_plugin();
    clear_message_queue();
    test_plugin_script.fail_code = c.fail_code;
    test_plugin_script.fail_poll = c.fail_poll;
    test_plugin_script.polls_needed = c.polls_needed;
    test_plugin_script.warning = c.warning;
    reset_plugin_api();
    plugin_api.operation = c.operation;
    plugin_api.folder = folder.path;
    plugin_api.file_name = "out.gtr";
    plugin_subfunction = 1;
    EXPECT_EQ(runplugin("/@f1"), c.result);
    EXPECT_EQ(test_plugin_script.calls, c.calls);
    EXPECT_EQ(queued_texts(), c.queued);
    EXPECT_TRUE(plugin_api.error_text.empty()) << "queued error texts are taken out of the record";
    // The plug-in must have worked on the host's own record, not on a copy, since results are read
    // back from plugin_api.
    for (tpluginapi* record : test_plugin_script.records) EXPECT_EQ(record, &plugin_api);
  }
}

TEST_F(HostTest, AtMostTenTextsWait) {
  // Nine texts leave one place of the ten free: the first failure takes it and the second finds
  // the queue full.
  for (int32_t i = 1; i <= 9; ++i) queue_plugin_text("earlier " + std::to_string(i));
  test_plugin_script.fail_code = pcmd_options;
  EXPECT_FALSE(run_format(pcmd_options));
  ASSERT_EQ(deferred_message_count, 10);
  EXPECT_EQ(deferred_messages[10].text, "failed 4");
  // The run still reports failure when its text finds no room.
  EXPECT_FALSE(run_format(pcmd_options));
  EXPECT_EQ(deferred_message_count, 10) << "the eleventh text is dropped";
  EXPECT_EQ(deferred_messages[10].text, "failed 4");
}

// The host's own refusals: a message saying why, the ok flag cleared, nothing called.
TEST_F(HostTest, UnreachableItemsAreRefusedWithAMessage) {
  // A name with an item number, and the text that explains why the pair is refused.
  struct trefusal {
    const char* name;
    int32_t subfunction;
    const char* text;
  };
  // The first two names match no registration. The last two find the plug-in, but the item number
  // lies outside its table, which starts at 1.
  const std::vector<trefusal> refusals = {
      {"/@f9", 1, "Cannot initialize plugin."},
      {"/@x1", 1, "Cannot initialize plugin."},
      {"/@f1", 3, "Cannot access plugin data variable."},
      {"/@f1", 0, "Cannot access plugin data variable."},
  };
  for (const trefusal& r : refusals) {
    SCOPED_TRACE(r.name);
    clear_message_queue();
    reset_plugin_api();
    plugin_api.operation = pcmd_options;
    plugin_subfunction = r.subfunction;
    EXPECT_FALSE(runplugin(r.name));
    EXPECT_EQ(queued_texts(), std::vector<std::string>{r.text});
    EXPECT_EQ(plugin_api.ok, 0);
  }
  // The script is not reset inside the loop, so this one check covers all four refusals.
  EXPECT_TRUE(test_plugin_script.calls.empty());
}

TEST_F(HostTest, ARegistrationWithoutItemsCannotBeRun) {
  plugin_format_count = 0;
  add_static([](int32_t* count, tpluginitem** items) {
    *count = 0;
    *items = nullptr;
  });
  EXPECT_EQ(plugin_format_count, 0) << "nothing is filed";
  // The entry from the fixture is still in place behind the count of 0. Its registration is
  // swapped for one that yields no items, and the count of 1 makes it reachable again. The refusal
  // shows that runplugin asks the registration for its items at call time and does not rely on
  // what was filed.
  plugin_formats[1]->registration = [](int32_t* count, tpluginitem** items) {
    *count = 0;
    *items = nullptr;
  };
  plugin_format_count = 1;
  EXPECT_FALSE(run_format(pcmd_options));
  EXPECT_EQ(queued_texts(), std::vector<std::string>{"Cannot access plugin data variable."});
}

// Libraries load only from the "Plugins" folder of the program or of the user, by real path.
TEST_F(HostTest, LibrariesOutsideThePluginFoldersAreRefused) {
  ttempdir home;
  // The user's plug-in folder is looked up below this directory, so the test gets a "Plugins"
  // folder of its own.
  setenv("XDG_CONFIG_HOME", home.path.c_str(), 1);
  const std::string plugins = home.path + "/Gavro Atelier/Plugins";
  ASSERT_EQ(system(("mkdir -p '" + plugins + "' '" + home.path + "/elsewhere'").c_str()), 0);
  write_file_bytes(home.path + "/elsewhere/outside.so", "not a library");
  write_file_bytes(plugins + "/broken.so", "not a library");
  // Both links sit inside "Plugins" but lead out of it, so only a check of the resolved path can
  // tell them from files that belong there.
  ASSERT_EQ(symlink((home.path + "/elsewhere/outside.so").c_str(), (plugins + "/linked.so").c_str()), 0);
  ASSERT_EQ(symlink((home.path + "/elsewhere").c_str(), (plugins + "/linked_folder").c_str()), 0);

  std::string reason;
  EXPECT_FALSE(plugin_library_allowed("Gavro Atelier/Plugins/broken.so", reason));
  EXPECT_FALSE(plugin_library_allowed(plugins + "/linked.so", reason));
  EXPECT_FALSE(plugin_library_allowed(plugins + "/linked_folder/outside.so", reason));
  EXPECT_FALSE(plugin_library_allowed(plugins + "/../../elsewhere/outside.so", reason));
  EXPECT_FALSE(plugin_library_allowed(home.path + "/elsewhere/outside.so", reason));
  EXPECT_FALSE(plugin_library_allowed(plugins + "/missing.so", reason));
  // The check judges where the file lies, not what it holds; the bad content only matters when
  // runplugin tries to load it below.
  EXPECT_TRUE(plugin_library_allowed(plugins + "/broken.so", reason));

  for (const std::string& name : {std::string("Plugins/broken.so"), plugins + "/linked.so"}) {
    SCOPED_TRACE(name);
    clear_message_queue();
    reset_plugin_api();
    plugin_api.operation = pcmd_about;
    EXPECT_FALSE(runplugin(name));
    ASSERT_EQ(deferred_message_count, 1);
    // A match at position 0 makes this a prefix test: the message starts with the name as it was
    // passed in, and the reason follows.
    EXPECT_EQ(deferred_messages[1].text.rfind(name + ": ", 0), 0u) << deferred_messages[1].text;
  }
  clear_message_queue();
  EXPECT_FALSE(runplugin(plugins + "/broken.so")) << "allowed, but not a library";
  EXPECT_EQ(deferred_message_count, 1);
  // The variable belongs to the whole process and would otherwise point later tests at a deleted
  // folder.
  unsetenv("XDG_CONFIG_HOME");
}

// The cell is pointed at the record, but never away from the record of an effect whose worker
// runs: the call is refused instead.
TEST_F(HostTest, ARunningWorkersCellIsNotTakenOver) {
  ASSERT_EQ(plugin_effect_count, 1);
  tplugineffect& effect = *plugin_effects[1];
  // This imitates a worker in progress: the cell of item 2 points at the effect's own record and
  // the running flag is set.
  test_plugin_cells[2] = &effect.host;
  plugin_store(effect.running, -1);
  reset_plugin_api();
  plugin_api.operation = pcmd_about;
  plugin_subfunction = 2;
  EXPECT_FALSE(runplugin("/@e1"));
  EXPECT_EQ(test_plugin_cells[2], &effect.host);
  EXPECT_TRUE(test_plugin_script.calls.empty());

  // With the flag cleared the cell may be taken over, even though it still points at the effect's
  // record.
  plugin_store(effect.running, 0);
  // plugin_subfunction lives outside the record, so the 2 set above survives this reset.
  reset_plugin_api();
  plugin_api.operation = pcmd_about;
  EXPECT_TRUE(runplugin("/@e1"));
  EXPECT_EQ(test_plugin_cells[2], &plugin_api);
  EXPECT_EQ(test_plugin_script.calls, std::vector<std::string>{"effect 64"});
}

// An effect run with the thread form of run-worker: the worker runs on a thread of its own with a
// 4 MB stack, the polls wait for it, and the job's end joins it.
TEST_F(HostTest, WorkerThreadsRunTheEffectAndAreJoined) {
  const int32_t image = create_image(6, 3, "effect", 72, 2, color_model_rgb);
  ASSERT_NE(image, 0);
  reset_plugin_api();
  plugin_api.run_worker = run_worker_thread;
  plugin_api.operation = pcmd_apply;
  plugin_api.image = image;
  plugin_api.layer = 1;
  // The corners are inclusive: columns 1 to 4 and rows 0 to 2 of a 6 x 3 image, which leaves
  // columns 0 and 5 untouched.
  plugin_api.x1 = 1;
  plugin_api.y1 = 0;
  plugin_api.x2 = 4;
  plugin_api.y2 = 2;
  plugin_subfunction = 2;
  EXPECT_TRUE(runplugin("/@e1"));
  // Taking the handle makes the caller responsible for joining it; joining sets the variable back
  // to 0.
  uintptr_t thread = take_worker_thread();
  ASSERT_NE(thread, 0u);
  join_worker_thread(thread);
  EXPECT_EQ(thread, 0u);
  EXPECT_TRUE(test_effect_other_thread);
  EXPECT_GE(test_effect_stack.load(), worker_stack_size);
  EXPECT_EQ(test_plugin_script.calls.back(), "finish 1");
  EXPECT_EQ(plugin_load(plugin_api.update_x2), 4);

  uint8_t pixel[4];
  // Column 0 keeps the white of the new image, while column 2 lies inside the rectangle and goes
  // from 255 to 0.
  layer_get_pixel(image, 1, 0, 1, pixel);
  EXPECT_EQ(pixel[0], 255) << "outside the rectangle";
  layer_get_pixel(image, 1, 2, 1, pixel);
  EXPECT_EQ(pixel[0], 0) << "white inverted";
}

TEST_F(HostTest, RunWorkerRunsAtOnce) {
  int32_t seen = 0;
  // A lambda handed over as a plain procedure cannot capture, so it reaches the local variable
  // through this static pointer.
  static int32_t* target;
  target = &seen;
  // The procedure has already run when the call returns, and the result 0 says there is no thread
  // to join.
  EXPECT_EQ(run_worker([](intptr_t a) { *target = static_cast<int32_t>(a); }, 7), 0u);
  EXPECT_EQ(seen, 7);
  EXPECT_EQ(take_worker_thread(), 0u);
}

}  // namespace
