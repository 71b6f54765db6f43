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
      {"absent Workspaces is 0", workspace_count, 0},
      {"absent SmoothMovement is off", smooth_movement, 0},
      {"absent DirBrowserXsize reads as 427", dir_browser_width, 427},
      {"ImageBorder is on at every start", image_border, -1},
      {"start value of a key the file never holds", tool_opacity, 100},
  };
  for (const tcase& c : cases) EXPECT_EQ(c.value, c.expected) << c.what;
  EXPECT_FALSE(use_custom_cursors);
  EXPECT_TRUE(text_font.empty());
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
}

TEST_F(Config, AFailedWriteLeavesTheOldFile) {
  make_user_folder();
  const std::string original = "Usage=10\r\n";
  write_program(original);
  ASSERT_TRUE(analyzepath());
  // The file may not grow past a few bytes: writing the new version fails part way.
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{64, 64};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  write_configuration();
  EXPECT_EQ(read_file_bytes(program_file), original);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(program_dir)) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"win32.ini"});  // no temporary file stays behind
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
