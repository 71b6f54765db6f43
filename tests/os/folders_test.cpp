// Shell folders resolved in a sandboxed HOME/XDG environment, the temporary folder and the registry
//.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "os/folders.h"
#include "os/registry.h"
#include "os/tempfolder.h"
#include "support/tempdir.h"

namespace {

// Environment variables belong to the whole process and outlast a test. SetUp therefore points
// HOME at a fresh folder and drops the three XDG variables before each test, so values set by one
// do not reach the next.
class Sandbox : public ::testing::Test {
 protected:
  ttempdir home;
  void SetUp() override {
    setenv("HOME", home.path.c_str(), 1);
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) unsetenv(v);
  }
  void user_dirs(const std::string& text) {
    // The folder has to exist before the file can be written into it.
    mkdir(home.file(".config").c_str(), 0700);
    write_file_bytes(home.file(".config/user-dirs.dirs"), text);
  }
};

}  // namespace

TEST_F(Sandbox, AppDataIsTheXdgConfigFolder) {
  EXPECT_EQ(user_appdata_folder().view(), home.path + "/.config");
  // The name is appended to the base with one slash; an empty name gives the base itself, without
  // a slash at its end.
  EXPECT_EQ(appdata_folder("Gavro Atelier").view(), home.path + "/.config/Gavro Atelier");
  EXPECT_EQ(appdata_folder("").view(), home.path + "/.config");
  ttempdir config;
  setenv("XDG_CONFIG_HOME", (config.path + "/").c_str(), 1);
  EXPECT_EQ(user_appdata_folder().view(), config.path) << "no trailing slash";
  EXPECT_EQ(appdata_folder("Gavro Atelier").view(), config.path + "/Gavro Atelier");
  EXPECT_EQ(shell_folder("AppData").view(), config.path);
  setenv("XDG_CONFIG_HOME", "relative/config", 1);
  EXPECT_EQ(user_appdata_folder().view(), home.path + "/.config") << "a relative XDG folder is ignored";
}

TEST_F(Sandbox, UserFoldersFromUserDirsFile) {
  ttempdir elsewhere;
  // The lines cover different forms: $HOME to expand, escaped quotes with a trailing slash, an
  // absolute path outside HOME, a relative path, and $HOME on its own.
  user_dirs(
      "# This file is written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
      "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"/\"\n"
      "XDG_PICTURES_DIR=\"" + elsewhere.path + "/Bilder\"\n"
      "XDG_MUSIC_DIR=\"Music\"\n"
      "XDG_VIDEOS_DIR=\"$HOME\"\n");
  string255 desktop, programs, personal, pictures, program_files;
  shell_folders(desktop, programs, personal, pictures, program_files);
  EXPECT_EQ(desktop.view(), home.path + "/Schreibtisch");
  // The escaped quotes lose their backslashes, and the slash at the end is dropped.
  EXPECT_EQ(personal.view(), home.path + "/My \"Docs\"");
  EXPECT_EQ(pictures.view(), elsewhere.path + "/Bilder");
  EXPECT_EQ(programs.view(), home.path + "/.local/share/applications");
  EXPECT_EQ(program_files.view(), "/opt");
  EXPECT_EQ(shell_folder("My Music").view(), home.path) << "a relative entry is invalid: fallback $HOME";
  EXPECT_EQ(shell_folder("My Video").view(), home.path);
  EXPECT_EQ(shell_folder("my pictures").view(), elsewhere.path + "/Bilder") << "value names ignore case";
  EXPECT_EQ(shell_folder("Personal").view(), shell_folder("My Documents").view());
}

TEST_F(Sandbox, FallbacksWithoutUserDirsFile) {
  EXPECT_EQ(shell_folder("Desktop").view(), home.path + "/Desktop");
  // Personal and My Pictures fall back to HOME itself, unlike Desktop, which gets a sub-folder.
  EXPECT_EQ(shell_folder("Personal").view(), home.path);
  EXPECT_EQ(shell_folder("My Pictures").view(), home.path);
  EXPECT_EQ(shell_folder("Local AppData").view(), home.path + "/.local/share");
  EXPECT_EQ(shell_folder("Cache").view(), home.path + "/.cache");
  EXPECT_EQ(shell_folder("Startup").view(), home.path + "/.config/autostart");
  EXPECT_EQ(shell_folder("Fonts").view(), "/usr/share/fonts");
  EXPECT_TRUE(shell_folder("NetHood").empty()) << "no counterpart: empty";
  EXPECT_TRUE(shell_folder("").empty());
}

TEST_F(Sandbox, UserDirsInTheConfiguredConfigFolder) {
  ttempdir config;
  setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
  // The file is looked up in the configured folder, but $HOME inside it still expands to the home
  // folder.
  write_file_bytes(config.file("user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
  EXPECT_EQ(shell_folder("Desktop").view(), home.path + "/Bureau");
}

TEST_F(Sandbox, WithoutHomeThePasswordDatabaseAnswers) {
  unsetenv("HOME");
  std::string h = home_folder();
  EXPECT_FALSE(h.empty());
  EXPECT_EQ(h[0], '/');
  // A relative HOME is treated like a missing one, so the answer must equal the one found without
  // HOME.
  setenv("HOME", "not/absolute", 1);
  EXPECT_EQ(home_folder(), h);
}

TEST_F(Sandbox, FoldersTooLongForACountedStringComeBackEmpty) {
  // The slash and the 250 letters make 251 characters, so a home path of five or more exceeds the
  // 255 a counted string holds.
  std::string deep = home.path + "/" + std::string(250, 'x');
  setenv("XDG_CONFIG_HOME", deep.c_str(), 1);
  EXPECT_TRUE(user_appdata_folder().empty()) << "never a cut path";
  // An empty base must stay empty: appending the name anyway would give "/Gavro Atelier", a path
  // in the root.
  EXPECT_TRUE(appdata_folder("Gavro Atelier").empty());
}

TEST(UserDirsParser, Forms) {
  const std::string h = "/home/u";
  EXPECT_EQ(parse_user_dirs("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "DESKTOP", h), "/home/u/Desktop");
  // Blanks before the key and around the equals sign are accepted.
  EXPECT_EQ(parse_user_dirs("  XDG_DESKTOP_DIR = \"/data/desk/\"\n", "DESKTOP", h), "/data/desk");
  // $HOMEX is a different variable, so its first five characters must not be expanded.
  EXPECT_EQ(parse_user_dirs("XDG_DESKTOP_DIR=\"$HOMEX/a\"\n", "DESKTOP", h), "");
  EXPECT_EQ(parse_user_dirs("XDG_DESKTOP_DIR=\"$HOME/a\n", "DESKTOP", h), "") << "unclosed quote";
  EXPECT_EQ(parse_user_dirs("#XDG_DESKTOP_DIR=\"/x\"\n", "DESKTOP", h), "");
  // With a repeated key the last line wins, as when a shell reads the file.
  EXPECT_EQ(parse_user_dirs("XDG_DESKTOP_DIR=\"/a\"\nXDG_DESKTOP_DIR=\"/b\"\n", "DESKTOP", h), "/b");
  // The key has to match in full; a longer one with the same beginning does not count.
  EXPECT_EQ(parse_user_dirs("XDG_DESKTOP_DIRX=\"/a\"\n", "DESKTOP", h), "");
}

TEST(TempFolderText, IsThePrivateFolderWithoutTrailingSlash) {
  ttempdir base;
  setenv("XDG_RUNTIME_DIR", base.path.c_str(), 1);
  string255 t = temp_folder();
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.view(), private_temp_folder());
  EXPECT_NE(t.view().back(), '/');
  struct stat st;
  // Fatal on failure, since st would otherwise be read without having been filled.
  ASSERT_EQ(stat(t.str().c_str(), &st), 0);
  // The mask removes the file type bits and leaves the permissions: access for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Called while base still exists, as base is destroyed when the test returns.
  remove_private_temp_folder();
}

TEST(WindowsFolders, HaveNoCounterpart) {
  EXPECT_TRUE(windows_folder().empty());
  EXPECT_TRUE(windows_system_folder().empty());
}

TEST(Registry, EveryReadIsEmpty) {
  // Three different roots, the last with an empty key and value name, give the same empty text.
  EXPECT_TRUE(registry_read(registry_local_machine, "SOFTWARE\\Aspell", "AspellVersion").empty());
  EXPECT_TRUE(registry_read(registry_current_user, "Control Panel\\Desktop", "Wallpaper").empty());
  EXPECT_TRUE(registry_read(registry_classes_root, "", "").empty());
}
