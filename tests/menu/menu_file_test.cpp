// The File, Help and bug-report menus: which items are grey with and without an image, the
// recent files, import through an import-only format, Close and Exit, the assistant option, the
// web pages under the "WebSite" setting, and the error console.
#include <SDL.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/config/console_log.h"
#include "app/config/settings_plugins.h"
#include "app/config/settings_services.h"
#include "app/run/main_loop_hooks.h"
#include "app/run/shutdown.h"
#include "app/run/startup_hooks.h"
#include "gui/dialogs/file_selector.h"
#include "gui/interaction/dispatch.h"
#include "gui/surface/gui_settings.h"
#include "image/records/images.h"
#include "menu/menu_builders.h"
#include "app/dialogs/dialog_hooks.h"
#include "menu/menu_commands.h"
#include "menu/menu_file.h"
#include "menu_fixture.h"
#include "os/os_startup.h"
#include "plugins/host/plugin_tables.h"
#include "support/tempdir.h"

namespace {

std::vector<std::string> calls;
void note(const std::string& what) { calls.push_back(what); }

// Every command of the File menu present, each noting its call.
void fill_file_commands() {
  open_image_proc = [](bool, bool, bool, int32_t format) {
    note("open " + std::to_string(format) + " " + chosen_file.str() + " in " + file_selector_dir.str());
    return int32_t{0};
  };
  // The suffixes tell the three save items apart: "save 3" is a plain save, "save 3 as" has only
  // the as flag, and "save 3 as version" has both.
  save_image_proc = [](int32_t image, bool as, bool, bool version) {
    note("save " + std::to_string(image) + (as ? " as" : "") + (version ? " version" : ""));
  };
  // This hook takes no argument: the window to close arrives in close_button_window, so the Close
  // item has to set that before it calls the hook.
  closeimage_hook = [] { note("close window " + std::to_string(close_button_window)); };
  close_all_images_hook = [] { note("close all"); };
  image_save_forweb_hook = [](int32_t, bool) { note("save for web"); };
  image_optimize_hook = [] { note("optimize"); };
  open_recent_file_hook = [](int32_t n) { note("recent " + std::to_string(n)); };
  browse_images_hook = [](int32_t) { note("browse"); };
  print_image_hook = [](int32_t) { note("print"); };
  menu_commands.revert_image = [](int32_t) { note("revert"); };
  menu_commands.browser_preview = [] { note("preview"); };
  menu_commands.search_images = [] { note("search"); };
  menu_commands.print_preview = [](int32_t) { note("page preview"); };
}

class FileMenu : public MenuDesktop {
 protected:
  void SetUp() override {
    MenuDesktop::SetUp();
    if (HasFatalFailure()) return;
    // Besides the hooks: the lists and the settings the File menu reads.
    kept.keep(recent_file_names, recent_file_folders, plugin_formats, plugin_format_count, file_selector_dir,
              chosen_file, image_file_path, use_assistant, web_site, update_service, chat_service,
              error_console_file);
    calls.clear();
    // Each test starts without an image and on workspace 1, which is also the workspace
    // image_in_slot uses by default.
    current_image = 0;
    current_workspace = 1;
    fill_file_commands();
  }
  void TearDown() override {
    // Slots are numbered from 1, so the loop includes image_slot_count. The records are reset by
    // plain assignment, which frees nothing they point to.
    for (int32_t n = 1; n <= image_slot_count; ++n) image_table[n] = timagerecord{};
    MenuDesktop::TearDown();
  }

  // An image record in slot n with a window on the workspace; made current.
  int32_t image_in_slot(int32_t n, int32_t workspace = 1) {
    timagerecord& r = image_table[n];
    r.in_use = -1;
    r.window = create_window(100, 100, 200, 200, "picture", wf_close);
    // The workspace belongs to the window, not to the image record, and the window and the record
    // refer to each other by number.
    window_table[r.window].workspace = workspace;
    window_table[r.window].image = n;
    current_image = n;
    return n;
  }
};

}  // namespace

TEST_F(FileMenu, WithoutAnImageTheImageCommandsAreGrey) {
  build(build_file_menu);
  for (int32_t id : {5, 6, 7, 8, 9, 10, 11, 13, 20, 21}) EXPECT_TRUE(greyed(id)) << id;
  for (int32_t id : {1, 2, 17, 18, 23}) EXPECT_FALSE(greyed(id)) << id;
  // These three open submenus. The fixture's search returns the owner of a submenu only when no
  // ordinary item in the tree has the same number.
  for (int32_t id : {4, 15, 16}) EXPECT_TRUE(item(id)->submenu && !(item(id)->flags & mi_greyed)) << id;
  EXPECT_TRUE(greyed(3)) << "Open location... is always grey";
  EXPECT_EQ(caption(1), "New");
  EXPECT_EQ(item(1)->shortcut.view(), "Ctrl+N");
  EXPECT_EQ(item(7)->shortcut.view(), "Alt+Shift+Ctrl+S");
  EXPECT_EQ(item(23)->hint.view(), "Exit this program.");
}

// Save, Save as, the versioned save, Close and Open are chosen in turn, and the log must show them
// in that order with slot 3 as the image.
TEST_F(FileMenu, AnImageEnablesItsCommandsAndTheyActOnIt) {
  const int32_t image = image_in_slot(3);
  build(build_file_menu);
  for (int32_t id : {5, 6, 8, 9, 10, 20, 21}) EXPECT_FALSE(greyed(id)) << id;
  for (int32_t id : {7, 13}) EXPECT_TRUE(greyed(id)) << "no slices: " << id;
  EXPECT_TRUE(choose(5));
  EXPECT_TRUE(choose(6));
  EXPECT_TRUE(choose(8));
  EXPECT_TRUE(choose(9));
  // Open passes format 0, where an import passes its format's table number. The expected text is
  // put together after the call, so it also needs Open to leave the chosen file and folder
  // unchanged.
  EXPECT_TRUE(choose(2));
  EXPECT_EQ(calls, (std::vector<std::string>{"save 3", "save 3 as", "save 3 as version",
                                             "close window " + std::to_string(image_table[image].window),
                                             "open 0 " + chosen_file.str() + " in " + file_selector_dir.str()}));
}

// "Set as Wallpaper" needs an image and the desktop's setting tool on $PATH; "Current Wallpaper"
// the tool alone.
TEST_F(FileMenu, TheWallpaperItemsNeedTheDesktopToolAndSetAsWallpaperAnImage) {
  menu_commands.export_wallpaper = [] { note("wallpaper"); };
  menu_commands.import_wallpaper = [] { note("current wallpaper"); };
  const char* path = std::getenv("PATH");
  // The value is copied because the pointer from getenv may not survive the setenv calls below.
  // This local string hides the fixture's member of the same name.
  const std::string kept = path ? path : "";
  ttempdir bin;
  write_file_bytes(bin.file("gsettings"), "#!/bin/sh\n");
  chmod(bin.file("gsettings").c_str(), 0755);
  struct tcase {
    bool image, tool, enabled;
  } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
  for (const tcase& c : cases) {
    current_image = c.image ? image_in_slot(4) : 0;
    // PATH holds the temporary folder alone or a folder that does not exist, so a gsettings
    // installed on the machine cannot affect the result.
    setenv("PATH", c.tool ? bin.path.c_str() : "/nonexistent", 1);
    build(build_file_menu);
    EXPECT_EQ(greyed(202), !c.enabled) << c.image << c.tool;
    if (c.enabled) { EXPECT_TRUE(choose(202)); }
    EXPECT_EQ(greyed(106), !c.tool) << "Current Wallpaper " << c.image << c.tool;
    if (c.tool) { EXPECT_TRUE(choose(106)); }
  }
  // The environment is not among the globals the fixture keeps, so the test puts PATH back itself.
  setenv("PATH", kept.c_str(), 1);
  menu_commands.export_wallpaper = nullptr;
  menu_commands.import_wallpaper = nullptr;
  // The first case (tool, no image) logs only "current wallpaper", the second (image, no tool)
  // logs nothing, and the third logs both, "wallpaper" first.
  EXPECT_EQ(calls, (std::vector<std::string>{"current wallpaper", "wallpaper", "current wallpaper"}));
}

TEST_F(FileMenu, AnItemWhoseCommandIsNotThereIsGreyAndNeverRuns) {
  image_in_slot(1);
  print_image_hook = nullptr;
  menu_commands.search_images = nullptr;
  open_image_proc = nullptr;
  build(build_file_menu);
  for (int32_t id : {2, 18, 21}) {
    EXPECT_TRUE(greyed(id)) << id;
    // choose() does not look at the grey flag, so a false result shows that the item has no action
    // at all.
    EXPECT_FALSE(choose(id)) << id;
  }
}

// Both conditions are tried apart: modified without a path is grey, modified with a path is
// enabled, and a path without changes is grey again.
TEST_F(FileMenu, RevertNeedsAModifiedImageThatCameFromAFile) {
  const int32_t image = image_in_slot(2);
  image_table[image].modified = -1;
  build(build_file_menu);
  EXPECT_TRUE(greyed(11)) << "never saved";
  image_file_path[image] = "/pictures/photo.png";
  build(build_file_menu);
  EXPECT_FALSE(greyed(11));
  EXPECT_TRUE(choose(11));
  image_table[image].modified = 0;
  build(build_file_menu);
  EXPECT_TRUE(greyed(11)) << "nothing to discard";
  image_file_path[image].clear();
}

TEST_F(FileMenu, SaveForWebOptimisesFirstAndNeedsSlices) {
  const int32_t image = image_in_slot(4);
  // The record only borrows this local slice. The pointer is cleared at the end of the test
  // because the slice is gone by the time TearDown runs.
  tslicerecord slice{};
  image_table[image].slices = &slice;
  image_table[image].slice_count = 1;
  build(build_file_menu);
  EXPECT_FALSE(greyed(7));
  EXPECT_FALSE(greyed(13));
  EXPECT_TRUE(choose(7));
  // The order matters: one choice of the item runs the optimizing step and then the save.
  EXPECT_EQ(calls, (std::vector<std::string>{"optimize", "save for web"}));
  image_table[image].slices = nullptr;
}

TEST_F(FileMenu, CloseAllIsGreyWhenEveryImageIsOnAnotherWorkspace) {
  // The images are on workspaces 2 and 3 while workspace 1 is shown. The current image is set, so
  // the item is not grey for want of an image.
  image_in_slot(1, 2);
  image_in_slot(2, 3);
  build(build_file_menu);
  EXPECT_TRUE(greyed(10));
  // One image on the shown workspace is enough to enable the item, though the other two are still
  // elsewhere.
  image_in_slot(3, 1);
  build(build_file_menu);
  EXPECT_FALSE(greyed(10));
  EXPECT_TRUE(choose(10));
  EXPECT_EQ(calls, (std::vector<std::string>{"close all"}));
}

TEST_F(FileMenu, RecentFilesStopAtTheFirstEmptyEntry) {
  recent_file_names[0] = "one.gv";
  recent_file_folders[0] = "/home/me/pictures/one.gv";
  recent_file_names[1] = "two.png";
  recent_file_folders[1] = "/tmp/two.png";
  // Index 2 stays empty, so this entry at index 3 lies beyond the gap and must not be listed; the
  // count below is 2.
  recent_file_names[3] = "four.gv";
  build(build_file_menu);
  const tmenurecord* recent = item(4)->submenu;
  ASSERT_NE(recent, nullptr);
  ASSERT_EQ(recent->count, 2);
  EXPECT_EQ(recent->items[0].caption.view(), std::string("1.\x09\x0bone.gv"));
  EXPECT_EQ(recent->items[0].hint.view(), "Open /home/me/pictures/one.gv");
  EXPECT_EQ(recent->items[1].hint.view(), "Open /tmp/two.png");
  // Recent items are numbered from 601, so 602 is the second entry, at index 1 of the lists, and
  // the hook receives 2.
  EXPECT_TRUE(choose(602));
  EXPECT_EQ(calls, (std::vector<std::string>{"recent 2"}));
}

TEST_F(FileMenu, WithoutRecentFilesAGreyNoteStandsThere) {
  build(build_file_menu);
  const tmenurecord* recent = item(4)->submenu;
  ASSERT_EQ(recent->count, 1);
  // The submenu is never left empty: one grey item takes the place of the list.
  EXPECT_EQ(recent->items[0].caption.view(), "no recent files");
  EXPECT_TRUE(recent->items[0].flags & mi_greyed);
}

TEST_F(FileMenu, ALongRecentNameIsCutAtACharacterAndTheHintKeepsTheWholePath) {
  std::string name;
  for (int i = 0; i < 40; ++i) name += "\xc3\xa9";  // 80 bytes of two-byte characters
  name += ".gv";
  recent_file_names[0] = name;
  recent_file_folders[0] = "/p/" + name;
  build(build_file_menu);
  const tmenuitemrecord& entry = item(4)->submenu->items[0];
  const std::string caption = entry.caption.str();
  // Of at most 63 bytes, 4 go to the prefix and 59 remain, which holds 29 whole characters, or 62
  // bytes in all. A cut at exactly 63 would split a character and make the size odd.
  EXPECT_LE(caption.size(), 63u);
  EXPECT_EQ(caption.size() % 2, 0u) << "4 bytes of number and tab, then whole two-byte characters";
  EXPECT_EQ(caption.substr(4), name.substr(0, caption.size() - 4));
  // The hint is 91 bytes here: 5 for "Open ", 3 for the folder and 83 for the name. It is
  // therefore not held to the caption's limit.
  EXPECT_EQ(entry.hint.str(), "Open /p/" + name);
}

TEST_F(FileMenu, ImportOnlyFormatsAreListedAndOpenThroughTheirOwnFormat) {
  // The plug-in host's formats, in the order of its table.
  static tpluginformat formats[4];
  const struct {
    const char* name;
    int32_t import_only;
  } registered[] = {{"BMP", 0}, {"Icon library", -1}, {"PCX", 0}, {"Photo CD", -1}};
  for (int32_t n = 1; n <= 4; ++n) {
    formats[n - 1].name = registered[n - 1].name;
    formats[n - 1].import_only = registered[n - 1].import_only;
    // The host's table counts from 1 while the local array counts from 0.
    plugin_formats[n] = &formats[n - 1];
  }
  plugin_format_count = 4;
  file_selector_dir = "/home/me";
  chosen_file = "kept.png";
  build(build_file_menu);
  const tmenurecord* plugins = item(102)->submenu;
  ASSERT_NE(plugins, nullptr);
  ASSERT_EQ(plugins->count, 2);
  EXPECT_EQ(plugins->items[1].caption.view(), "Photo CD");
  // 402 is the second entry of the import list, but the format opened is 4, Photo CD's place in
  // the whole table. The position in the list must not be taken for the format number.
  EXPECT_TRUE(choose(402));
  EXPECT_EQ(calls, (std::vector<std::string>{"open 4 Photo CD in " + program_folder.str()}));
  EXPECT_EQ(file_selector_dir.view(), "/home/me");
  EXPECT_EQ(chosen_file.view(), "kept.png");
}

TEST_F(FileMenu, TheImportListsShowNoneWhenEmptyAndScannersAreNotOffered) {
  build(build_file_menu);
  for (int32_t id : {102, 103}) {
    const tmenurecord* list = item(id)->submenu;
    ASSERT_EQ(list->count, 1) << id;
    EXPECT_EQ(list->items[0].caption.view(), "none");
    EXPECT_TRUE(list->items[0].flags & mi_greyed);
  }
  EXPECT_TRUE(greyed(101)) << "Camera Raw...";
  // Grey whatever tools the machine has, since there is no image here.
  EXPECT_TRUE(greyed(202)) << "Set as Wallpaper";
}

TEST_F(FileMenu, TheScannerListOffersEverySourceAndAcquiresFromTheChosenOne) {
  scanner_source_count_hook = [] { return int32_t{2}; };
  // Sources are asked for by number from 1, and items 501 and 502 stand for them in the same
  // order.
  scanner_source_name_hook = [](int32_t n) { return string255(n == 1 ? "Flatbed" : "Camera"); };
  menu_commands.twain_acquire = [](int32_t n) { note("acquire " + std::to_string(n)); };
  build(build_file_menu);
  const tmenurecord* list = item(103)->submenu;
  ASSERT_EQ(list->count, 2);
  EXPECT_EQ(list->items[0].caption.view(), "Flatbed");
  EXPECT_EQ(list->items[1].caption.view(), "Camera");
  EXPECT_FALSE(list->items[1].flags & mi_greyed);
  EXPECT_TRUE(choose(502));
  EXPECT_EQ(calls, (std::vector<std::string>{"acquire 2"}));
  scanner_source_count_hook = nullptr;
  scanner_source_name_hook = nullptr;
  menu_commands.twain_acquire = nullptr;
}

TEST_F(FileMenu, ExitIsTheFilesOwnEndOfTheProgram) {
  static int32_t ended = -1;
  // Set again because a static is initialized only once, and the test may be repeated in the same
  // process.
  ended = -1;
  program_end_hook = [](int32_t code) { ended = code; };
  // A cancel is reported by zeroing closing_all_images inside the hook. Exit has to read the flag
  // after the hook returns, and the flag must be set anew for the next attempt: the second run
  // below ends the program although the first left it at zero.
  close_all_images_hook = [] { closing_all_images = 0; };  // the user cancels a save question
  build(build_file_menu);
  EXPECT_TRUE(choose(23));
  EXPECT_EQ(ended, -1) << "a cancelled question keeps the program";
  close_all_images_hook = [] { note("close all"); };
  build(build_file_menu);
  EXPECT_TRUE(choose(23));
  EXPECT_EQ(ended, 0);
  program_end_hook = nullptr;
}

TEST_F(FileMenu, UseAssistantTwiceLeavesTheSettingAsItWas) {
  for (int32_t start : {0, -1}) {
    use_assistant = start;
    build(build_help_menu);
    // mi_check marks the item as one with a check mark whether it is on or off; state tells which.
    // The setting itself goes from 0 to -1 and back, or from -1 to 0 and back.
    EXPECT_EQ((item(4)->flags & mi_check) != 0, true);
    EXPECT_EQ(item(4)->state != 0, start != 0);
    EXPECT_TRUE(choose(4));
    EXPECT_EQ(use_assistant, start ? 0 : -1);
    build(build_help_menu);
    EXPECT_TRUE(choose(4));
    EXPECT_EQ(use_assistant, start);
  }
}

TEST_F(FileMenu, HelpItemsNeedTheirCommandsOnly) {
  assistant_openpage_hook = [](std::string_view topic) { note("help " + std::string(topic)); };
  build(build_help_menu);
  EXPECT_FALSE(greyed(1));
  EXPECT_FALSE(greyed(2));
  EXPECT_TRUE(greyed(3)) << "no tip of the day yet";
  EXPECT_TRUE(greyed(10)) << "no system information yet";
  EXPECT_TRUE(choose(1));
  EXPECT_TRUE(choose(2));
  EXPECT_EQ(calls, (std::vector<std::string>{"help help", "help index"}));
  EXPECT_EQ(item(2)->shortcut.view(), "Ctrl+F1");
}

TEST_F(FileMenu, TheWebPagesNeedAnHttpsSite) {
  const struct {
    const char* site;
    bool offered;
  } sites[] = {{"", false}, {"http://example.org", false}, {"https://", false}, {"https://example.org/", true}};
  for (const auto& s : sites) {
    web_site = s.site;
    build(build_help_menu);
    for (int32_t id : {501, 503, 504, 506, 507, 508}) EXPECT_EQ(greyed(id), !s.offered) << s.site << " " << id;
  }
}

TEST_F(FileMenu, TheUpdateCheckAndTheChatNeedTheirHttpsServices) {
  startup_hooks.check_for_updates = [](bool quiet) { note(quiet ? "quiet check" : "check"); };
  menu_commands.open_chat = [] { note("chat"); };
  const struct {
    const char* address;
    bool offered;
  } services[] = {{"", false}, {"http://updates.example.org", false}, {"https://", false},
                  {"https://updates.example.org", true}};
  for (const auto& s : services) {
    update_service = s.address;
    // One service is set while the other is empty, in both directions, so neither item can be
    // enabled by the other's address.
    chat_service = "";
    build(build_help_menu);
    EXPECT_EQ(greyed(13), !s.offered) << "Check for updates: " << s.address;
    EXPECT_TRUE(greyed(14)) << "Support chat... without its own service";
    update_service = "";
    chat_service = s.address;
    build(build_help_menu);
    EXPECT_TRUE(greyed(13));
    EXPECT_EQ(greyed(14), !s.offered) << "Support chat...: " << s.address;
  }
  update_service = chat_service = "https://services.example.org";
  build(build_help_menu);
  EXPECT_TRUE(choose(13));
  build(build_help_menu);
  EXPECT_TRUE(choose(14));
  // "check" rather than "quiet check" shows that the menu asks for the update check with quiet
  // false.
  EXPECT_EQ(calls, (std::vector<std::string>{"check", "chat"}));
  update_service.clear();
  chat_service.clear();
  startup_hooks.check_for_updates = nullptr;
  menu_commands.open_chat = nullptr;
}

TEST_F(FileMenu, TheErrorConsoleReportsAMissingLogAndShowsAnExistingOneOnce) {
  ttempdir dir;
  // Only the path is set; no file exists there yet, so the first choice has to end in a message
  // instead of a viewer.
  error_console_file = dir.file("console.log");
  build(build_bug_report_menu);
  EXPECT_FALSE(greyed(1));
  EXPECT_TRUE(greyed(2)) << "no bug report yet";
  EXPECT_TRUE(choose(1));
  EXPECT_EQ(find_window_by_title("Error console"), 0);
  int32_t messages = 0;
  for (int32_t w = 1; w <= max_windows; ++w) messages += window_in_use(w) && window_table[w].title == "Message";
  EXPECT_EQ(messages, 1);

  write_file_bytes(error_console_file.str(), "line one\nline two\n");
  // The menu is not built again, so the action itself must look for the log each time it runs.
  EXPECT_TRUE(choose(1));
  const int32_t viewer = find_window_by_title("Error console");
  ASSERT_NE(viewer, 0);
  EXPECT_NE(window_table[viewer].close_proc, nullptr);
  // Choosing the item again must restore this minimized window instead of opening a second one.
  minimize_window(viewer);
  EXPECT_TRUE(choose(1));
  EXPECT_EQ(find_window_by_title("Error console"), viewer) << "the same window";
  EXPECT_FALSE(window_table[viewer].minimized);
  // The windows are counted because the search by title returns a single window and would not
  // reveal a duplicate.
  int32_t viewers = 0;
  for (int32_t w = 1; w <= max_windows; ++w) viewers += window_in_use(w) && window_table[w].title == "Error console";
  EXPECT_EQ(viewers, 1);
}
