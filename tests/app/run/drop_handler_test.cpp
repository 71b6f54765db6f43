// Files dropped on the program's window: each opened as if chosen in the open dialog (folder and
// name in the file selector's variables, which come back afterwards), nothing opened while a modal
// window is active (the user is told which), and the drop released in every case, also when no
// handler takes it.
#include "app/run/drop_handler.h"

#include "gui/dialogs/file_selector.h"
#include "main_loop_fixture.h"
#include "os/dropped_files.h"

namespace {

// The folder and name each call of the open procedure found.
std::vector<std::string> dropped_opened;

// The first label of the newest message window, or "" when there is none.
std::string message_label() {
  for (int32_t w = max_windows; w >= 1; --w) {
    if (!window_in_use(w) || window_table[w].close_proc != message_ok) continue;
    const uint8_t* p = window_table[w].objects;
    const uint8_t* end = p + window_table[w].object_length;
    while (p + object_header_size <= end && p[0] != 0) {
      const uint8_t* payload = p + object_header_size;
      if (p[0] == ot_label) return std::string(reinterpret_cast<const char*>(payload + 5), payload[4]);
      p += object_header_size + p[1];
    }
  }
  return "";
}

class Drops : public LoopDesktop {
 protected:
  void SetUp() override {
    LoopDesktop::SetUp();
    if (HasFatalFailure()) return;
    dropped_opened.clear();
    open_image_proc = [](bool dialog, bool interactive, bool redraw, int32_t format) {
      dropped_opened.push_back(std::string(file_selector_dir.view()) + "|" + std::string(chosen_file.view()) +
                       (dialog || !interactive || !redraw || format != 0 ? " (odd arguments)" : ""));
      return int32_t{0};
    };
    file_selector_dir = "/home/me/Pictures";
    chosen_file = "kept.png";
  }
};

}  // namespace

TEST_F(Drops, EachFileOpensAsIfChosenInTheOpenDialog) {
  const intptr_t drop = drop_create({"/srv/photos/summer day.png", "/top.gv", "/a/b/c/d.jpg"});
  ASSERT_NE(drop, 0);
  drop_callback(drop);
  EXPECT_EQ(dropped_opened, (std::vector<std::string>{"/srv/photos|summer day.png", "/|top.gv", "/a/b/c|d.jpg"}));
  EXPECT_EQ(file_selector_dir.view(), "/home/me/Pictures") << "the selector's folder comes back";
  EXPECT_EQ(chosen_file.view(), "kept.png");
  EXPECT_EQ(drop_file_count(drop), 0) << "the drop is released";
}

TEST_F(Drops, WhileAModalWindowIsActiveNothingOpensAndTheUserIsTold) {
  const int32_t dialog = create_window(200, 150, 400, 300, "Preferences...", wf_close | wf_modal);
  show_window(dialog);
  activate_window(dialog);
  const intptr_t drop = drop_create({"/srv/a.png"});
  drop_callback(drop);
  EXPECT_TRUE(dropped_opened.empty());
  EXPECT_EQ(message_label(), "You cannot drag and drop images while \x07Preferences\x06 window is open.");
  EXPECT_EQ(drop_file_count(drop), 0) << "a refused drop is released too";
}

TEST_F(Drops, TheLoopHandsTheDropOverOrReleasesItWhenNobodyTakesIt) {
  // With the handler the files open; without one the drop is released unopened.
  drop_callback_hook = drop_callback;
  intptr_t first = 0, second = 0;
  step_probe([&] {
    post_dropped_files({"/srv/one.png"});
    first = drop_handle;
  });
  step(user_event(SDL_USEREVENT + 20));
  step_probe([&] {
    EXPECT_EQ(dropped_opened, (std::vector<std::string>{"/srv|one.png"}));
    EXPECT_EQ(drop_file_count(first), 0);
    drop_callback_hook = nullptr;
    post_dropped_files({"/srv/two.png", "/srv/three.png"});
    second = drop_handle;
  });
  step(user_event(SDL_USEREVENT + 20));
  step_probe([&] {
    EXPECT_EQ(files_dropped, 0);
    EXPECT_EQ(dropped_opened.size(), 1u) << "nothing more was opened";
    EXPECT_EQ(drop_file_count(second), 0) << "the drop nobody took is released";
  });
  run_loop();
  EXPECT_NE(first, 0);
  EXPECT_NE(second, 0);
}

TEST_F(Drops, ADroppedUriListOpensTheDecodedPathAndOverLongPartsAreRefused) {
  const std::vector<std::string> paths = parse_uri_list("file:///tmp/a%20b.png\r\n");
  const std::string long_name = "/tmp/" + std::string(256, 'n') + ".png";
  const std::string long_folder = "/" + std::string(300, 'f') + "/x.png";
  const intptr_t drop = drop_create({paths.at(0), long_name, long_folder, "/tmp/ok.png"});
  drop_callback(drop);
  EXPECT_EQ(dropped_opened, (std::vector<std::string>{"/tmp|a b.png", "/tmp|ok.png"})) << "over-long parts are not cut";
  EXPECT_EQ(message_label().rfind("Cannot open /", 0), 0u) << message_label();
  EXPECT_EQ(file_selector_dir.view(), "/home/me/Pictures");
  EXPECT_EQ(drop_file_count(drop), 0);
}
