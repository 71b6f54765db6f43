// The exit request, the shutdown and the File menu's exit: refused while an effect runs, staying
// after a cancel, the order of the shutdown's steps with the usage minutes written to the
// configuration, and the memory text of the status bar.
#include "app/config/config.h"
#include "image/memory/vbuffer.h"
#include "main_loop_fixture.h"
#include "os/clock.h"
#include "os/memory.h"
#include "support/kept_globals.h"
#include "support/tempdir.h"

// The elapsed milliseconds are cut to whole seconds and those to whole minutes, never rounded:
// 5000 to 124999 is 119999 ms, 119 s, so 1 minute, and one millisecond more gives 2. In the last
// case the start lies 4096 ms before the 32-bit count wraps, so the unsigned difference is 64096
// ms, still 1 minute.
TEST(RunMinutes, TruncateSecondsThenMinutes) {
  struct {
    uint32_t start, now;
    int32_t minutes;
  } cases[] = {
      {0, 59900, 0},     {0, 61000, 1},           {5000, 124999, 1},
      {5000, 125000, 2}, {0xFFFFF000u, 60000, 1},  // the tick count wrapped meanwhile
  };
  for (const auto& c : cases) EXPECT_EQ(run_minutes(c.start, c.now), c.minutes) << c.start << " to " << c.now;
}

// Use and swap are given in bytes and cut down to whole megabytes, while the limit is already in
// megabytes: 1048575 bytes, one short of a megabyte, shows as 0. The last case needs 64-bit byte
// counts, and shows that use above the limit is printed as it is.
TEST(MemoryText, WholeMegabytesOfUseLimitAndSwap) {
  EXPECT_EQ(memory_text_for(12 * 1048576 + 5000, 64, 3 * 1048576 + 99), "12/64Mb (3Mb)");
  EXPECT_EQ(memory_text_for(1048575, 64, 0), "0/64Mb (0Mb)") << "no swap in use ends in (0Mb)";
  EXPECT_EQ(memory_text_for(int64_t{3000} * 1048576, 2048, int64_t{5000} * 1048576), "3000/2048Mb (5000Mb)");

  vbuffer_memory_used = 7 * 1048576;
  max_memory_use = 128;
  update_memory_text();
  EXPECT_EQ(memory_text.str(), "7/128Mb (0Mb)");
  vbuffer_memory_used = 0;
}

namespace {

// Both exits run for real against a desktop whose outside steps only leave their names in calls,
// so a test can compare the order as one joined string. The configuration is a real file in a
// temporary folder, which shows what was written.
class Shutdown : public LoopDesktop {
 protected:
  ttempdir dir;
  // What the shutdown reads and the tests set: the images and their jobs, the closing flag, the
  // clock of the run and the configuration.
  tkeptglobals kept;
  void SetUp() override {
    // Kept before the base set-up and the lines below change anything, so that the restore at the
    // end of TearDown brings back the values from before the test.
    kept.keep(image_table, effect_jobs, closing_all_images, close_all_images_hook, run_start, usage_minutes,
              configuration_path);
    closing_all_images = 0;
    LoopDesktop::SetUp();
    // A fatal assertion in the base set-up only returns from that function, so it has to be asked
    // for here.
    if (HasFatalFailure()) return;
    configuration_path = dir.file("win32.ini");
    write_file_bytes(configuration_path.str(), "Usage=10\r\n");
    usage_minutes = 10;
    // The entry "write_configuration" in calls comes from this hook, so it marks the moment the
    // plug-in libraries are unloaded; the file's contents are checked separately.
    unload_plugin_libraries_hook = [] { note("write_configuration"); };
    // The hook returns, so a test goes on after file_menu_exit and finds the exit code in calls,
    // as "end(0)".
    program_end_hook = [](int32_t code) { note("end", code); };
  }
  void TearDown() override {
    unload_plugin_libraries_hook = nullptr;
    program_end_hook = nullptr;
    LoopDesktop::TearDown();
    kept.restore();
  }
};

// Each refusal opens another message window, so the count tells a second refusal from the first
// one's window still standing.
int32_t message_windows() {
  int32_t n = 0;
  for (int32_t w = 1; w <= max_windows; ++w)
    if (window_in_use(w) && window_table[w].title == "Message") ++n;
  return n;
}

}  // namespace

TEST_F(Shutdown, ExitIsRefusedWhileAnEffectRunsAndNothingIsClosed) {
  image_table[5].in_use = -1;
  effect_jobs[5].active = -1;
  EXPECT_FALSE(exit_request());
  EXPECT_EQ(joined(calls), "");
  EXPECT_EQ(message_windows(), 1);
  EXPECT_EQ(closing_all_images, 0);

  file_menu_exit();
  EXPECT_EQ(joined(calls), "") << "the File menu's exit is refused the same way";
  EXPECT_EQ(message_windows(), 2);
  EXPECT_EQ(read_file_bytes(configuration_path.str()), "Usage=10\r\n");
}

// Clearing closing_all_images inside the hook is how a cancel reaches the exits: both stop there,
// before any later step is noted.
TEST_F(Shutdown, ACancelledSaveQuestionKeepsTheProgramRunning) {
  close_all_images_hook = [] {
    note("close_all_images");
    closing_all_images = 0;
  };
  EXPECT_FALSE(exit_request());
  file_menu_exit();
  EXPECT_EQ(joined(calls), "close_all_images;close_all_images");
  EXPECT_EQ(read_file_bytes(configuration_path.str()), "Usage=10\r\n") << "nothing written";
}

TEST_F(Shutdown, TheShutdownRunsItsStepsInOrderAndCountsTheMinutes) {
  // Static, so that the close procedures can reach it without a capture; it outlives the test body
  // and is therefore emptied first.
  static std::vector<int32_t> closed;
  closed.clear();
  const int32_t dialog = create_window(100, 100, 200, 200, "Dialog", wf_close);
  window_table[dialog].close_proc = [] { closed.push_back(event_window); };
  const int32_t tool = create_window(300, 100, 400, 200, "Tool", wf_tool);
  window_table[tool].close_proc = [] { closed.push_back(event_window); };
  // 61 seconds ago counts as one minute, which takes the usage from 10 to 11.
  run_start = static_cast<int32_t>(get_ticks() - 61000);
  ASSERT_TRUE(exit_request());
  EXPECT_EQ(closed, (std::vector<int32_t>{dialog})) << "tool windows keep their state for the next start";
  EXPECT_EQ(
      joined(calls),
      "close_all_images;write_configuration;twain_done;wintab_done;free_printers;free_color_management");
  EXPECT_EQ(usage_minutes, 11);
  EXPECT_NE(read_file_bytes(configuration_path.str()).find("Usage=11"), std::string::npos);
}

// The windows no close procedure ends (tool windows, pop-ups) and the blocks their owners attached
// are given back by either exit, after the settings that read the tool windows were written.
TEST_F(Shutdown, BothExitsFreeWhatEveryWindowHolds) {
  // The lambda drops the result of exit_request so that both exits fit one function type.
  const std::pair<const char*, void (*)()> exits[] = {{"exit request", [] { exit_request(); }},
                                                      {"File menu's exit", file_menu_exit}};
  for (const auto& [name, end] : exits) {
    SCOPED_TRACE(name);
    for (int32_t flags : {int32_t{wf_close}, int32_t{wf_tool}, int32_t{wf_tool | wf_no_title}}) {
      const int32_t w = create_window(100, 100, 200, 200, "Window", flags);
      ASSERT_NE(w, 0);
      // Neither block is released by the test itself, so a pointer that is null afterwards was
      // cleared by the exit.
      mem_alloc(window_table[w].attached_block, 768);
      mem_alloc(window_table[w].objects, 64);
      window_table[w].object_length = 64;
    }
    end();
    for (int32_t w = 1; w <= max_windows; ++w) {
      EXPECT_FALSE(window_in_use(w)) << w;
      EXPECT_EQ(window_table[w].attached_block, nullptr) << w;
      EXPECT_EQ(window_table[w].objects, nullptr) << w;
    }
  }
}

TEST_F(Shutdown, AShortRunAddsNoMinute) {
  run_start = static_cast<int32_t>(get_ticks() - 59900);
  ASSERT_TRUE(exit_request());
  EXPECT_EQ(usage_minutes, 10);
}

TEST_F(Shutdown, FileMenuExitWritesTheSettingsAndEndsWithoutTheLongShutdown) {
  // Ten minutes would make the usage 20 if this exit counted them.
  run_start = static_cast<int32_t>(get_ticks() - 600000);
  file_menu_exit();
  EXPECT_EQ(joined(calls), "close_all_images;write_configuration;end(0)") << "no libraries released";
  EXPECT_EQ(usage_minutes, 10) << "no usage minutes";
}

TEST_F(Shutdown, QuitEventEndsTheLoopThroughTheShutdown) {
  step(user_event(SDL_QUIT));
  run_loop();
  EXPECT_EQ(
      joined(calls),
      "close_all_images;write_configuration;twain_done;wintab_done;free_printers;free_color_management");
}
