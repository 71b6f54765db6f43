// Saving images through the test format plug-in: Save at once or through the dialog, versioned
// names, extensions from the chosen type, the loss warnings and the overwrite question, batch
// saving, the render before the write, and every failing write (a failing plug-in, a failed rename,
// a full disk) leaving the old file as it was, the image modified and no temporary file.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/config/settings_plugins.h"
#include "plugins/files/image_save.h"
#include "plugins/host/builtin_stubs.h"
#include "plugins/files/files_fixture.h"

namespace {

// Tests that mount a small file system or bind a file over another need a mount namespace of
// their own; it is entered before anything else of the test program runs (one thread only).
bool enter_private_mounts() {
  if (unshare(CLONE_NEWNS) != 0) return false;
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}
const bool private_mounts = enter_private_mounts();

// Leftovers of a write: the private folders the host stages writes in.
std::vector<std::string> staging_folders(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().rfind(".gavro-save-", 0) == 0) out.push_back(e.path().string());
  return out;
}

class ImageSave : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    if (HasFatalFailure()) return;
    unsupported_warning = -1;
    for (string255& n : recent_file_names) n.clear();
  }
  // An image named name whose Save writes into dir without a dialog.
  int32_t saved_image(const char* name, int32_t width = 24, int32_t height = 16) {
    const int32_t image = make_image(width, height, name);
    image_save_folder[image] = dir.path;
    return image;
  }
  // The test image file the image's first layer makes.
  std::string expected_file(int32_t image) {
    const timagerecord& r = image_table[image];
    tbytewriter w;
    w.bytes("TIMG", 4);
    for (int32_t v : {r.width, r.height, r.color_model, r.bytes_per_channel, 1}) w.le32(uint32_t(v));
    std::vector<uint8_t> row(size_t(r.width) * size_t(r.bytes_per_pixel));
    for (int32_t y = 0; y < r.height; ++y) {
      vbuffer_read(r.layers[0].pixels, int64_t(y) * int64_t(row.size()), row.data(), int64_t(row.size()));
      w.bytes(row.data(), row.size());
    }
    return std::string(w.out.begin(), w.out.end());
  }
  // Checks what every failed write must leave: the old file, the modified image, no staging folder.
  void expect_nothing_lost(int32_t image, const std::string& path, const std::string& old) {
    EXPECT_EQ(read_file_bytes(path), old) << "the old file is unchanged";
    EXPECT_EQ(image_table[image].modified, -1) << "the image is still modified";
    EXPECT_TRUE(staging_folders(std::filesystem::path(path).parent_path().string()).empty());
  }
};

TEST_F(ImageSave, ANamedImageIsWrittenAtOnce) {
  const int32_t image = saved_image("holiday.tim");
  image_save_nrm(image, false, false, false);
  EXPECT_TRUE(selector_titles.empty()) << "no dialog";
  EXPECT_EQ(read_file_bytes(dir.file("holiday.tim")), expected_file(image));
  EXPECT_EQ(image_table[image].modified, 0) << "the plug-in cleared it";
  EXPECT_EQ(tim_script.write_names, std::vector<std::string>{"holiday.tim"}) << "the plug-in sees the real name";
  EXPECT_EQ(tim_script.render_done_at_write, std::vector<int32_t>{-1}) << "rendered before the write";
  EXPECT_EQ(recent_file_names[0], "holiday.tim");
  EXPECT_TRUE(staging_folders(dir.path).empty());
}

TEST_F(ImageSave, UntitledImagesAndSaveAsGoThroughTheDialog) {
  const int32_t image = saved_image("untitled1.gv");
  selector_answers.push_back({dir.path, "first.tim", 1, {}});
  image_save_nrm(image, false, false, false);
  ASSERT_EQ(selector_titles, std::vector<std::string>{"Save file as..."});
  EXPECT_EQ(image_table[image].name, "first.tim") << "the image takes the chosen name";
  EXPECT_TRUE(std::filesystem::exists(dir.file("first.tim")));
  EXPECT_EQ(image_save_folder[image], dir.path);
  selector_answers.push_back({dir.path, "", 1, {}});
  image_save_nrm(image, true, false, false);
  EXPECT_EQ(selector_titles.size(), 2u) << "Save As always asks; an empty answer writes nothing";
  EXPECT_EQ(tim_script.writes.size(), 1u);
}

TEST_F(ImageSave, SaveVersionProposesTheNextVersion) {
  const struct {
    const char* name;
    const char* proposed;
  } cases[] = {{"holiday.jpg", "holiday_v[1]"}, {"holiday_v[1].jpg", "holiday_v[2]"}, {"holiday_v[x].jpg", "holiday_v[1]"}};
  for (const auto& c : cases) {
    const int32_t image = saved_image(c.name);
    static std::string proposed;
    file_selector_proc = [](std::string_view, int32_t, int32_t) {
      proposed = chosen_file.str();
      chosen_file = "";
    };
    image_save_nrm(image, true, false, true);
    EXPECT_EQ(proposed, c.proposed) << c.name;
    release_all(image);
  }
}

TEST_F(ImageSave, ATypedNameWithoutExtensionTakesTheChosenTypes) {
  const int32_t image = saved_image("untitled2.gv");
  selector_answers.push_back({dir.path, "typed", 2, {}});
  image_save_nrm(image, true, false, false);
  EXPECT_EQ(image_table[image].name, "typed.tim") << "the second type is the test format";
  EXPECT_EQ(selector_types[0],
            (std::vector<std::string>{"*.*\t(determine by file extension", "*.tim\t(Test image"}));
  selector_answers.push_back({dir.path, "plain", 1, {}});
  plugin_formats[tim_format()]->extensions = "*.tim,gv";
  image_save_nrm(image, true, false, false);
  EXPECT_EQ(image_table[image].name, "plain.gv") << "the first type gives the native extension";
  EXPECT_TRUE(std::filesystem::exists(dir.file("plain.gv")));
}

// With the built-in formats' stand-ins: the JPEG type gives ".jpg".
TEST_F(ImageSave, TheJpegTypeGivesJpg) {
  install_builtin_stubs();
  register_plugins();
  const int32_t image = saved_image("untitled3.gv");
  file_selector_proc = [](std::string_view, int32_t, int32_t) {
    for (int32_t i = 1; i <= 64; ++i) {
      string255 caption;
      menu_caption(i, file_types_menu, caption);
      if (caption.view().find("(JPEG") != std::string_view::npos) chosen_file_type = i;
    }
    chosen_file = "typed";
  };
  image_save_nrm(image, true, false, false);
  EXPECT_EQ(chosen_file, "typed.jpg");
  // The JPEG stand-in builds no options items, so the save stops at its options and writes nothing:
  // the image keeps its name.
  EXPECT_TRUE(message_shown("This filter is not installed correctly.")) << "the save went to the JPEG format";
  EXPECT_EQ(image_table[image].name, "untitled3.gv");
  EXPECT_TRUE(recent_file_names[0].empty());
}

TEST_F(ImageSave, AnExtensionNoFormatWritesIsRefused) {
  const int32_t image = saved_image("photo.xyz");
  image_save_nrm(image, false, false, false);
  EXPECT_TRUE(message_shown("\x07XYZ: \x06There is no filter associated with this file type."));
  EXPECT_TRUE(tim_script.writes.empty());
  EXPECT_EQ(image_table[image].modified, -1);
}

TEST_F(ImageSave, LossesAreAskedAboutUnlessTheWarningIsOff) {
  const int32_t image = saved_image("noted.tim");
  image_table[image].note_count = 1;  // counted only: no note records are read
  plugin_formats[tim_format()]->flags &= ~ff_notes;
  std::string question;
  probe([&] { question = all_labels(); });
  key(SDLK_n);
  image_save_nrm(image, false, false, false);
  EXPECT_NE(question.find("This image contain notes"), std::string::npos) << question;
  EXPECT_TRUE(tim_script.writes.empty()) << "No writes nothing";
  unsupported_warning = 0;
  image_save_nrm(image, false, false, false);
  EXPECT_EQ(tim_script.writes.size(), 1u) << "without the warning no question";
  image_table[image].note_count = 0;
}

TEST_F(ImageSave, AnExistingFileIsReplacedOnlyAfterAQuestion) {
  const int32_t image = saved_image("there.tim");
  write_file_bytes(dir.file("there.tim"), "old");
  std::string question;
  probe([&] { question = all_labels(); });
  key(SDLK_n);
  image_save_nrm(image, false, false, false);
  EXPECT_NE(question.find("File with name \"\x07there.tim\x06\" already exists, overwrite ?"), std::string::npos)
      << question;
  EXPECT_EQ(read_file_bytes(dir.file("there.tim")), "old");
  key(SDLK_y);
  image_save_nrm(image, false, false, false);
  EXPECT_EQ(read_file_bytes(dir.file("there.tim")), expected_file(image));
}

TEST_F(ImageSave, BatchSavingOverwritesWithoutAQuestion) {
  const int32_t image = make_image(10, 10, "whatever.png");
  write_file_bytes(dir.file("batch.tim"), "old");
  file_selector_dir = dir.path;
  chosen_file = "batch.tim";
  batch_saving = -1;
  std::string labels;
  probe([&] { labels = all_labels(); });
  image_save_nrm(image, false, true, false);
  batch_saving = 0;
  EXPECT_EQ(read_file_bytes(dir.file("batch.tim")), expected_file(image));
  EXPECT_EQ(labels.find("overwrite"), std::string::npos) << labels;
}

// ---- Failing writes ----

TEST_F(ImageSave, AFailingPlugInKeepsTheOldFileAndTheModifiedFlag) {
  const int32_t image = saved_image("keep.tim");
  write_file_bytes(dir.file("keep.tim"), "the old picture");
  key(SDLK_y);  // overwrite
  tim_script.fail_write = -1;
  tim_script.clear_modified_on_failure = -1;  // a plug-in that clears the flag all the same
  image_save_nrm(image, false, false, false);
  ASSERT_EQ(tim_script.writes.size(), 1u);
  expect_nothing_lost(image, dir.file("keep.tim"), "the old picture");
  EXPECT_NE(std::string(testing::PrintToString(shown_messages())).find("Write failed."), std::string::npos);
}

TEST_F(ImageSave, AFailedRenameKeepsTheOldFile) {
  if (!private_mounts) GTEST_SKIP() << "no private mount namespace here";
  const int32_t image = saved_image("busy.tim");
  write_file_bytes(dir.file("busy.tim"), "the old picture");
  // A file bound over the target cannot be replaced by a rename.
  write_file_bytes(dir.file("source"), "the old picture");
  ASSERT_EQ(mount(dir.file("source").c_str(), dir.file("busy.tim").c_str(), nullptr, MS_BIND, nullptr), 0);
  key(SDLK_y);
  image_save_nrm(image, false, false, false);
  ASSERT_EQ(tim_script.writes.size(), 1u) << "the plug-in wrote";
  expect_nothing_lost(image, dir.file("busy.tim"), "the old picture");
  EXPECT_TRUE(message_shown("Error writing file, access denied or disk full.;" + dir.file("busy.tim")));
  umount(dir.file("busy.tim").c_str());
}

TEST_F(ImageSave, AFullDiskKeepsTheOldFile) {
  if (!private_mounts) GTEST_SKIP() << "no private mount namespace here";
  const std::string small = dir.file("small");
  std::filesystem::create_directories(small);
  ASSERT_EQ(mount("tmpfs", small.c_str(), "tmpfs", 0, "size=48k"), 0);
  write_file_bytes(small + "/full.tim", std::string(20000, 'o'));
  const int32_t image = make_image(100, 100, "full.tim");  // 40000 bytes of pixels: no room beside the old file
  image_save_folder[image] = small;
  key(SDLK_y);
  image_save_nrm(image, false, false, false);
  ASSERT_EQ(tim_script.writes.size(), 1u);
  expect_nothing_lost(image, small + "/full.tim", std::string(20000, 'o'));
  EXPECT_TRUE(message_shown("Write failed.")) << "the plug-in met the full disk";
  umount(small.c_str());
}

// A folder no file can be written into, whoever runs the test: the permissions stop anyone but the
// superuser, who is stopped by a read-only file system. Empty when neither can be had.
std::string read_only_folder(const std::string& path) {
  std::filesystem::create_directories(path);
  if (geteuid() != 0) return chmod(path.c_str(), 0555) == 0 ? path : std::string();
  if (!private_mounts || mount("tmpfs", path.c_str(), "tmpfs", MS_RDONLY, "size=16k") != 0) return {};
  return path;
}

void undo_read_only_folder(const std::string& path) {
  if (geteuid() != 0) {
    chmod(path.c_str(), 0755);
  } else {
    umount(path.c_str());
  }
}

// Save As into a folder that cannot take the file, a failing plug-in, or a refused overwrite: the
// image keeps its name, the folder Save As proposes and the recent files stay as they were; the
// image takes the new name once a file is written (and holds it while the format writes, for
// formats that store it).
TEST_F(ImageSave, AFailedSaveAsRenamesNothing) {
  struct tcase {
    const char* what;
    std::function<std::string()> folder;  // where the dialog answers; empty: the case cannot be made here
    bool plugin_fails, overwrite_refused;
  };
  const tcase cases[] = {
      {"a read-only folder", [&] { return read_only_folder(dir.file("locked")); }, false, false},
      {"a folder that is gone", [&] { return dir.file("gone"); }, false, false},
      {"a failing plug-in", [&] { return dir.path; }, true, false},
      {"a refused overwrite",
       [&] {
         write_file_bytes(dir.file("new.tim"), "the old picture");
         return dir.path;
       },
       false, true},
  };
  const std::string home = dir.file("home");
  std::filesystem::create_directories(home);
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = c.folder();
    if (folder.empty()) {
      ADD_FAILURE() << "no read-only folder can be made here";
      continue;
    }
    const int32_t image = saved_image("old.tim");
    image_save_folder[image] = home;
    tim_script.fail_write = c.plugin_fails ? -1 : 0;
    if (c.overwrite_refused) key(SDLK_n);
    selector_answers.push_back({folder, "new.tim", 1, {}});
    image_save_nrm(image, true, false, false);
    const timagerecord& r = image_table[image];
    EXPECT_EQ(r.name, "old.tim");
    EXPECT_EQ(image_save_folder[image], home);
    EXPECT_TRUE(recent_file_names[0].empty()) << recent_file_names[0].str();
    EXPECT_EQ(r.modified, -1);
    if (c.overwrite_refused) {
      EXPECT_EQ(read_file_bytes(folder + "/new.tim"), "the old picture");
    } else {
      EXPECT_FALSE(std::filesystem::exists(folder + "/new.tim"));
    }
    if (folder == dir.file("locked")) undo_read_only_folder(folder);
    release_all(image);
    std::filesystem::remove(dir.file("new.tim"));
  }
  tim_script = ttimscript{};
  const int32_t image = saved_image("old.tim");
  selector_answers.push_back({dir.path, "new.tim", 1, {}});
  image_save_nrm(image, true, false, false);
  EXPECT_EQ(image_table[image].name, "new.tim");
  EXPECT_EQ(tim_script.image_names_at_write, std::vector<std::string>{"new.tim"});
  EXPECT_EQ(recent_file_names[0], "new.tim");
}

TEST_F(ImageSave, AnUnwritableFolderWritesNothingAndSaysSo) {
  const int32_t image = make_image(4, 4, "nowhere.tim");
  image_save_folder[image] = dir.file("missing");
  image_save_nrm(image, false, false, false);
  EXPECT_TRUE(tim_script.writes.empty());
  EXPECT_TRUE(message_shown("Error writing file, access denied or disk full."));
  EXPECT_EQ(image_table[image].modified, -1);
}

}  // namespace
