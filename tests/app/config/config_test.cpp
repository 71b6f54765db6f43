// The configuration's start-up step and its write at exit: which file is used, the first run's
// copy, defaults from "config.w32", empty values and clamps of absent or wild keys, the fatal exits,
// plain names for "Locale" and "ActiveSkin", and a write-back that keeps what the program does not
// own and never loses the file.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "app/config/active_colors.h"
#include "app/config/settings_app.h"
#include "app/config/settings_color.h"
#include "app/config/settings_layers.h"
#include "app/config/settings_panels.h"
#include "app/config/settings_render.h"
#include "app/config/settings_services.h"
#include "app/config/settings_tools.h"
#include "config_fixture.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/screen.h"
#include "image/records/image_settings.h"
#include "os/cursors.h"

using Config = ConfigSandbox;

TEST_F(Config, TheFirstOfTheThreePlacesIsUsed) {
  struct tcase {
    bool user, etc, program;
    const char* expected;  // which file's nick is read
  };
  const tcase cases[] = {{true, true, true, "user"}, {false, true, true, "etc"}, {false, false, true, "program"}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.expected);
    remove_tree(user_dir);
    make_user_folder();  // an existing user folder: no first-run copy
    remove(etc_file.c_str());
    remove(program_file.c_str());
    if (c.user) write_user("ChatNick=user\r\n");
    if (c.etc) write_file_bytes(etc_file, "ChatNick=etc\r\n");
    if (c.program) write_program("ChatNick=program\r\n");
    ASSERT_TRUE(analyzepath());
    EXPECT_EQ(chat_nick.str(), c.expected);
    std::string expected_path = c.user ? user_file : c.etc ? etc_file : program_file;
    EXPECT_EQ(configuration_path.str(), expected_path);
  }
  EXPECT_TRUE(fatal_texts.empty());
}

TEST_F(Config, FirstRunCopiesTheFileIntoANewUserFolderAndWritesTheCopy) {
  write_program("Zeta=kept\nUsage=10\n");
  ASSERT_TRUE(analyzepath());
  EXPECT_EQ(configuration_path.str(), user_file);
  EXPECT_EQ(read_file_bytes(user_file), "Zeta=kept\r\nUsage=10\r\n");
  EXPECT_EQ(user_folder.str(), user_dir);
  EXPECT_EQ(system_folder.str(), program_dir + "/System");

  usage_minutes = 25;
  write_configuration();
  EXPECT_EQ(value_in(user_file, "Usage"), "25");
  EXPECT_EQ(read_file_bytes(program_file), "Zeta=kept\nUsage=10\n");  // the program's file stays
}

TEST_F(Config, ExistingUserFolderGetsNoCopyAndTheFoundFileIsWritten) {
  make_user_folder();
  write_program("Usage=10\r\n");
  ASSERT_TRUE(analyzepath());
  EXPECT_FALSE(file_exists_at(user_file));
  EXPECT_EQ(configuration_path.str(), program_file);
  usage_minutes = 30;
  write_configuration();
  EXPECT_EQ(value_in(program_file, "Usage"), "30");
}

TEST_F(Config, NoConfigurationAnywhereEndsWithTheThreePaths) {
  EXPECT_FALSE(analyzepath());
  ASSERT_EQ(fatal_texts.size(), 1u);
  EXPECT_EQ(fatal_texts[0], "Error loading configuration from win32.ini\r\n - " + program_file + "\r\n - " +
                                user_file + "\r\n - " + etc_file +
                                "\r\n\r\nYou can restore it manually from config.w32 file...");
}

TEST_F(Config, KeysComeFromTheFileThenTheDefaultsThenTheGettersEmptyValue) {
  make_user_folder();
  write_program("ChatNick=mine\r\nClipboards=0\r\nUsage=99999\r\nWindowSizeX=100\r\nToolMap=-3\r\n");
  write_defaults("ChatNick=default\r\nDefaultPrinter=Office\r\nMenuAnimation=TRUE\r\n");
  desktop_init_hook = [] { workspace_count = 9; };  // absent from both files: the getter's 0 wins
  ASSERT_TRUE(analyzepath());
  EXPECT_EQ(chat_nick.str(), "mine");
  EXPECT_EQ(default_printer.str(), "Office");
  EXPECT_EQ(menu_animation, -1);

  struct tcase {
    const char* what;
    int32_t value, expected;
  };
  const tcase cases[] = {
      {"Clipboards 0 reads as 10", clipboard_max, 10},
      {"Usage clamped to 4096", usage_minutes, 4096},
      {"WindowSizeX clamped to 640", window_size_x, 640},
      {"ToolMap clamped to 1", imagemap_mode, 1},
      {"absent ToolSelection is 1", selection_kind, 1},
      {"absent LayerSelectedColor is 1", layer_selectedcolor, 1},
      {"absent SelectionAspectX is 1", selection_ratio_x, 1},
      {"absent Workspaces is 1, the least", workspace_count, 1},
      {"absent SmoothMovement is off", smooth_movement, 0},
      {"absent DirBrowserXsize reads as 427", dir_browser_width, 427},
      {"ImageBorder is on at every start", image_border, -1},
      {"start value of a key the file never holds", tool_opacity, 100},
  };
  for (const tcase& c : cases) EXPECT_EQ(c.value, c.expected) << c.what;
  EXPECT_FALSE(use_custom_cursors);
  EXPECT_TRUE(text_font.empty());
}

// Values beyond a setting's range are brought into it when read, and so are written back.
TEST_F(Config, SettingsOutOfTheirRangeAreClampedAndWrittenBackClamped) {
  make_user_folder();
  write_program("Workspaces=-4\r\nClipboards=-3\r\nMaxMemoryUse=0\r\nMaxFontMemory=99999999999\r\n"
                "Usage=99999999999\r\nWindowSizeX=-99999999999\r\n");
  ASSERT_TRUE(analyzepath());
  struct tcase {
    const char* key;
    int32_t value, expected;
  };
  const tcase cases[] = {
      {"Workspaces", workspace_count, 1},       {"Clipboards", clipboard_max, 10},
      {"MaxMemoryUse", max_memory_use, 2},      {"MaxFontMemory", glyphcache_kb, 1024},
      {"Usage", usage_minutes, 4096},           {"WindowSizeX", window_size_x, 640},
  };
  for (const tcase& c : cases) EXPECT_EQ(c.value, c.expected) << c.key;
  write_configuration();
  for (const tcase& c : cases) {
    if (std::string(c.key) != "WindowSizeX") {  // written from the screen, which is not up here
      EXPECT_EQ(value_in(program_file, c.key), std::to_string(c.expected)) << c.key;
    }
  }

  struct tread {
    const char* text;
    int32_t workspaces, memory;
  } reads[] = {{"5000", 99, 2048}, {"-1", 1, 2}, {"99999999999", 99, 2048}, {"-99999999999", 1, 2}, {"12", 12, 12}};
  for (const tread& r : reads) {
    SCOPED_TRACE(r.text);
    write_program(std::string("Workspaces=") + r.text + "\r\nMaxMemoryUse=" + r.text + "\r\n");
    ASSERT_TRUE(analyzepath());
    EXPECT_EQ(workspace_count, r.workspaces);
    EXPECT_EQ(max_memory_use, r.memory);
  }
}

// Settings whose owner is not built yet keep exactly what was read, rule and all: the brush effect
// chosen, the tool windows' placements with their open flags, the new-image size, the recent fonts.
TEST_F(Config, SettingsWhoseOwnerIsNotBuiltAreWrittenBackAsRead) {
  make_user_folder();
  write_program("ToolBrushFX=7\r\nColorWindow=05108000040101602601\r\nLayerWindow=01100960082030404200\r\n"
                "ImageX=1234\r\nRecentFont1=DejaVu Sans\r\nRecentFont2=Serif\r\n");
  ASSERT_TRUE(analyzepath());
  EXPECT_EQ(current_brushfx, 7) << "no brush effects are registered to clamp it to";
  EXPECT_EQ(color_window_placement.open, -1);
  write_configuration();
  EXPECT_EQ(value_in(program_file, "ToolBrushFX"), "7");
  EXPECT_EQ(value_in(program_file, "ColorWindow"), "05108000040101602601");
  EXPECT_EQ(value_in(program_file, "LayerWindow"), "01100960082030404200");
  EXPECT_EQ(value_in(program_file, "ImageX"), "1234");
  EXPECT_EQ(value_in(program_file, "ImageY"), "<absent>") << "a key no file had stays away";
  EXPECT_EQ(value_in(program_file, "RecentFont1"), "DejaVu Sans");
  EXPECT_EQ(value_in(program_file, "RecentFont2"), "Serif");

  // A placement whose window has an owner is written from that window, closed when it is closed;
  // the others keep what was read.
  tool_windows_managed_hook = [](const twindowplacement& p) { return &p == &layer_window_placement; };
  ASSERT_TRUE(analyzepath());
  write_configuration();
  EXPECT_EQ(value_in(program_file, "LayerWindow"), "01000960082030404200") << "the closed Layers window";
  EXPECT_EQ(value_in(program_file, "ColorWindow"), "05108000040101602601") << "no owner opens the Colors window";

  // Once the owner is there its rule holds again.
  brushfx_count_hook = [] { return 4; };
  tool_windows_managed_hook = [](const twindowplacement&) { return true; };
  ASSERT_TRUE(analyzepath());
  EXPECT_EQ(current_brushfx, 4);
  write_configuration();
  EXPECT_EQ(value_in(program_file, "ToolBrushFX"), "4");
  EXPECT_EQ(value_in(program_file, "ColorWindow"), "01008000040101602600") << "a closed window is stored closed";
  brushfx_count_hook = nullptr;
  tool_windows_managed_hook = nullptr;
}

// A user's file that lost most of its keys (the defaults fill them in while the program runs) gets
// every key back at exit, those of owners not built yet included.
TEST_F(Config, AfterADamagedFileTheKeysComeBackAtExit) {
  make_user_folder();
  write_defaults("ImageX=640\r\nImageY=480\r\nRecentFont1=\r\nRecentFont2=Sans\r\nToolWindow=01100040040006004000\r\n"
                 "Usage=4\r\n");
  write_program("\x01\x02\x03 not a settings line\r\nUsage\r\n");
  ASSERT_TRUE(analyzepath());
  write_configuration();
  EXPECT_EQ(value_in(program_file, "ImageX"), "640");
  EXPECT_EQ(value_in(program_file, "ImageY"), "480");
  EXPECT_EQ(value_in(program_file, "RecentFont2"), "Sans");
  EXPECT_EQ(value_in(program_file, "ToolWindow"), "01100040040006004000");
  EXPECT_EQ(value_in(program_file, "Usage"), "4");

  // A file with more lines than the table holds: the damaged lines make room for the program's
  // keys, at start-up (the defaults come in) and at exit; the user's own line stays.
  std::string damaged = "MyOwnNote=kept\r\n";
  for (int i = 0; i < 600; ++i) damaged += "\x01\x7f broken line " + std::to_string(i) + "\r\n";
  write_program(damaged);
  ASSERT_TRUE(analyzepath());
  EXPECT_EQ(usage_minutes, 4);
  testing::internal::CaptureStderr();
  write_configuration();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("lines of the settings file that are no settings"), std::string::npos);
  for (const char* key : {"ImageX", "RecentFont2", "ToolWindow", "Usage", "MyOwnNote"})
    EXPECT_NE(value_in(program_file, key), "<absent>") << key;
  EXPECT_EQ(value_in(program_file, "MyOwnNote"), "kept");
}

// Quitting in full screen stores the window's own size, so the next start opens the window at it
// and the next F12 goes back to it rather than to the full size.
TEST_F(Config, QuittingInFullScreenKeepsTheWindowedSize) {
  make_user_folder();
  write_program("Usage=10\r\n");
  ASSERT_TRUE(analyzepath());
  video_ready = -1;  // the screen's figures, as full screen leaves them
  fullscreen_on = -1;
  screen_width = 1280, screen_height = 1024;
  windowed_width = 800, windowed_height = 600;
  write_configuration();
  EXPECT_EQ(value_in(program_file, "Fullscreen"), "TRUE");
  EXPECT_EQ(value_in(program_file, "WindowSizeX"), "800");
  EXPECT_EQ(value_in(program_file, "WindowSizeY"), "600");
  EXPECT_EQ(value_in(program_file, "WindowOldSizeX"), "800");
  fullscreen_on = 0;
  write_configuration();
  EXPECT_EQ(value_in(program_file, "WindowSizeX"), "1280") << "a window stores its size";
  video_ready = 0;
}

TEST_F(Config, RootAndTheFolderMacro) {
  make_user_folder();
  write_program("Root=/opt/gavro\r\nBrushes=%Gavro32%/Brushes\r\nFonts=%Gavro32%/a;%Gavro32%/b\r\n"
                "Skins=/usr/share/skins\r\n");
  ASSERT_TRUE(analyzepath());
  EXPECT_EQ(program_folder.str(), "/opt/gavro");
  EXPECT_EQ(system_folder.str(), "/opt/gavro/System");
  EXPECT_EQ(resource_folders[folder_brushes].str(), "/opt/gavro/Brushes");
  EXPECT_EQ(resource_folders[folder_fonts].str(), "/opt/gavro/a;%Gavro32%/b");  // only the first
  EXPECT_EQ(resource_folders[folder_skins].str(), "/usr/share/skins");
}

TEST_F(Config, LocaleAndSkinAreOnlyPlainNames) {
  struct tcase {
    const char* value;
    const char* expected;
  };
  const tcase cases[] = {{"Deutsch", "Deutsch"}, {"../../../etc/passwd", ""}, {"sub/dir", ""},
                         {"..", ""},             {"a\\b", ""},                {"", ""}};
  static std::vector<std::string> catalogues;
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.value);
    catalogues.clear();
    load_catalogue_hook = [](std::string_view path) { catalogues.emplace_back(path); };
    make_user_folder();
    write_program(std::string("Locale=") + c.value + "\r\nActiveSkin=" + c.value + "\r\n");
    ASSERT_TRUE(analyzepath());
    EXPECT_EQ(locale_name.str(), c.expected);
    EXPECT_EQ(active_skin.str(), c.expected);
    if (*c.expected)
      EXPECT_EQ(catalogues, std::vector<std::string>{program_dir + "/Locale/" + c.expected + ".mo"});
    else
      EXPECT_TRUE(catalogues.empty());
  }
}

TEST_F(Config, LaterStartUpStepsRunThroughTheirHooks) {
  static std::vector<std::string> steps;
  make_user_folder();
  write_program("RecentFont1=Alpha\r\nRecentFont2=Beta\r\nRecentFont6=Never\r\n");
  recent_fonts_menu_hook = [] { steps.push_back("menu"); };
  add_recent_font_hook = [](std::string_view f) { steps.push_back("font " + std::string(f)); };
  load_interface_font_hook = [](std::string_view path) {
    steps.push_back("font file " + std::string(path));
    return true;
  };
  start_video_hook = [] { steps.push_back("video"); };
  ASSERT_TRUE(analyzepath());
  EXPECT_EQ(steps, (std::vector<std::string>{"menu", "font ", "font ", "font ", "font Beta", "font Alpha",
                                             "font file " + program_dir + "/unicx86.dat", "video"}));
  EXPECT_EQ(settings_count, 0);  // the table is freed before the video starts
}

TEST_F(Config, AnInterfaceFontThatCannotLoadEndsTheStartUp) {
  make_user_folder();
  write_program("Usage=5\r\n");
  static bool video_started = false;
  load_interface_font_hook = [](std::string_view) { return false; };
  start_video_hook = [] { video_started = true; };
  EXPECT_FALSE(analyzepath());
  EXPECT_EQ(fatal_texts, std::vector<std::string>{"Cannot load unicode data from " + program_dir + "/unicx86.dat"});
  EXPECT_FALSE(video_started);
}

// ---- Writing at exit ----

TEST_F(Config, WritingKeepsForeignLinesAndTheirOrderAndAppendsNewKeys) {
  write_user("Zeta=1\r\nMenuAnimation=FALSE\r\nUsage=10\nRoot=\r\nBrushes=/custom\r\n");
  write_defaults("DefaultPrinter=Office\r\n");
  ASSERT_TRUE(analyzepath());
  usage_minutes = 11;
  menu_animation = -1;  // changed while running, but the file keeps what the user wrote
  tip_index = 48;
  write_configuration();

  std::string text = read_file_bytes(user_file);
  EXPECT_EQ(text.rfind("Zeta=1\r\nMenuAnimation=FALSE\r\nUsage=11\r\nRoot=\r\nBrushes=/custom\r\n", 0), 0u) << text;
  EXPECT_EQ(value_in(user_file, "DefaultPrinter"), "Office");  // only in the defaults: now the user's
  EXPECT_EQ(value_in(user_file, "ActiveTip"), "1");            // 48 wraps to the first tip
  EXPECT_EQ(value_in(user_file, "Maximized"), "FALSE");
  EXPECT_EQ(value_in(user_file, "ImageBorder"), "TRUE");
  EXPECT_EQ(value_in(user_file, "RulerBackground"), "<absent>");  // read only
  EXPECT_EQ(value_in(user_file, "ImageX"), "<absent>");           // no new-image size published
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    ASSERT_EQ(text[at - 1], '\r') << "every line ends with CR LF";
}

TEST_F(Config, WrittenValuesTakeTheirTextForms) {
  make_user_folder();
  write_program("HDRGamma=2.2\r\n");
  ASSERT_TRUE(analyzepath());
  static int32_t width = 800, height = 600;
  newimage_width_ptr = &width;
  newimage_height_ptr = &height;
  hdr_gamma = 2.5f;
  tip_index = 5;
  ruler_color = {1, 2, 300};
  layer_window_placement = {96, 82, 304, 420, -1, 0, 3, 0};
  tool_windows_managed_hook = [](const twindowplacement&) { return true; };  // the placements are managed now
  tool2_flags[1] = -1;
  set_active_color_rgb(1, 10, 20, 30);
  set_active_color_rgb(2, 200, 100, 0);
  write_configuration();
  struct tcase {
    const char* key;
    const char* expected;
  };
  const tcase cases[] = {{"HDRGamma", "2.5"},          {"ActiveTip", "6"},
                         {"RulerColor", "1,2,300"},    {"LayerWindow", "01000960082030404200"},
                         {"Tool2", "010"},             {"ActiveColor", "10,20,30"},
                         {"ActiveBackgroundColor", "200,100,0"},
                         {"ImageX", "800"},            {"ImageY", "600"},
                         {"UseCustomCursors", "FALSE"}};
  for (const tcase& c : cases) EXPECT_EQ(value_in(program_file, c.key), c.expected) << c.key;
  tool_windows_managed_hook = nullptr;
}

// The files the process writes may not grow past bytes until the end of the scope; only the soft
// limit is lowered, so the tests after it in the process write as before.
class tfilesizelimit {
 public:
  explicit tfilesizelimit(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &kept_);
    rlimit limit{bytes, kept_.rlim_max};
    set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~tfilesizelimit() { setrlimit(RLIMIT_FSIZE, &kept_); }
  bool set() const { return set_; }

 private:
  rlimit kept_{};
  bool set_ = false;
};

TEST_F(Config, AFailedWriteLeavesTheOldFile) {
  make_user_folder();
  const std::string original = "Usage=10\r\n";
  write_program(original);
  ASSERT_TRUE(analyzepath());
  // The file may not grow past a few bytes: writing the new version fails part way.
  const tfilesizelimit limit(64);
  ASSERT_TRUE(limit.set());
  write_configuration();
  EXPECT_EQ(read_file_bytes(program_file), original);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(program_dir)) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"win32.ini"});  // no temporary file stays behind
}

// The settings cannot be saved (here the file may not grow past a few hundred bytes; a read-only
// folder does the same): the program says so on standard error and in the console log.
TEST_F(Config, ASaveThatFailsIsReportedOnStandardErrorAndInTheConsoleLog) {
  make_user_folder();
  write_program("Usage=10\r\n");
  ASSERT_TRUE(analyzepath());
  ASSERT_EQ(user_folder.str(), user_dir);
  const tfilesizelimit limit(400);
  ASSERT_TRUE(limit.set());
  testing::internal::CaptureStderr();
  write_configuration();
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string line = "The settings could not be saved to \"" + program_file + "\".";
  EXPECT_NE(said.find("Gavro Atelier: " + line), std::string::npos) << said;
  const std::string log = read_file_bytes(user_dir + "/console.log");
  EXPECT_NE(log.find(line + "\n"), std::string::npos) << log;
  EXPECT_EQ(value_in(program_file, "Usage"), "10");
}

TEST_F(Config, NothingIsWrittenWhenTheFileIsGoneAtExit) {
  make_user_folder();
  write_program("Usage=10\r\n");
  ASSERT_TRUE(analyzepath());
  static bool released = false;
  unload_plugin_libraries_hook = [] { released = true; };
  remove(program_file.c_str());
  write_configuration();
  EXPECT_FALSE(file_exists_at(program_file));
  EXPECT_TRUE(released);  // the libraries go in every case
}

// The tools' variants and sizes are read within their ranges; without "ActiveTool" no tool is
// current; the options the panels bind to start from their start values.
TEST_F(Config, ToolSettingsAreReadWithinTheirRangesAndOptionsGetTheirStartValues) {
  make_user_folder();
  write_program("ToolSelection=9\r\nToolPan=0\r\nTextFontSize=900\r\nSelectionAspectX=0\r\n");
  ASSERT_TRUE(analyzepath());
  struct tcase {
    const char* what;
    int32_t value, expected;
  };
  const tcase cases[] = {
      {"ToolSelection 9 reads as 8 (polygon)", selection_kind, 8},
      {"ToolPan 0 reads as 1 (document panning)", pan_mode, 1},
      {"TextFontSize 900 reads as 500", text_font_size, 500},
      {"SelectionAspectX 0 reads as 1", selection_ratio_x, 1},
      {"no ActiveTool: no tool", current_tool, 0},
      {"no previous tool", previous_tool, 0},
      {"blend mode Normal", tool_blend, 1},
      {"paint mode Color", paint_mode, 1},
      {"path combine mode 1", path_combine_mode, 1},
      {"point sample", sample_size, 1},
      {"new notes' grey", note_color[0], 240},
      {"no fadeout", brush_fadeout, 0},
      {"no crop running", crop_active, 0},
  };
  for (const tcase& c : cases) EXPECT_EQ(c.value, c.expected) << c.what;
  EXPECT_FALSE(note_author.empty());
}
