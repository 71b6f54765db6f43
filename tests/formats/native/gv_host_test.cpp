// The native format run by the plug-in host: a document saved and opened again through the open
// and save commands gets its live effects installed and prepared, and a save that meets a full disk
// leaves the old file and the modified flag as they were.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/native/gv_format.h"
#include "gv_fixture.h"
#include "liveeffects/liveeffects.h"
#include "plugins/files/files_fixture.h"
#include "plugins/files/image_open.h"
#include "plugins/files/image_save.h"

namespace {

// Leaving the shared mount namespace needs privileges, and without them nothing is changed and the
// result is false. Marking every mount private afterwards stops the test's own mounts from
// spreading to the rest of the system.
bool enter_private_mounts() {
  if (unshare(CLONE_NEWNS) != 0) return false;
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}
// Initialized before main runs, so that threads started later inherit the new namespace.
const bool private_mounts = enter_private_mounts();

// The hook is a plain function pointer without a context argument, so its calls are collected in a
// global.
std::vector<std::vector<int32_t>> prepared;
void record_prepare(int32_t image, int32_t layer, int32_t effect, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  prepared.push_back({image, layer, effect, x1, y1, x2, y2});
}
// Does nothing when called; the test only compares its address to see that it was installed.
void no_row(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, void*, void*) {}

class GvHost : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here.
    if (HasFatalFailure()) return;
    add_static(gv_register);
    prepared.clear();
    // The table of kinds is global. Entry 15 is copied so that TearDown can put it back for the
    // tests that follow.
    shadow_kind = liveeffect_kinds[15];
  }
  void TearDown() override {
    liveeffect_kinds[15] = shadow_kind;
    FilesTest::TearDown();
  }
  tliveeffectkind shadow_kind{};
};

TEST_F(GvHost, ASavedDocumentOpensAgainWithItsEffectsInstalled) {
  const int32_t image = full_document(1, 1, 40, 30);
  image_table[image].name = "layers.gv";
  image_table[image].animation = 0;  // the window would take the layers for frames
  image_table[image].modified = -1;
  image_save_folder[image] = dir.path;
  image_save_nrm(image, false, false, false);
  ASSERT_TRUE(std::filesystem::exists(dir.file("layers.gv")));
  EXPECT_EQ(image_table[image].modified, 0);

  // The hooks go in after the save, so a recorded call can only come from opening the file.
  liveeffect_kinds[15] = {"Drop shadow", record_prepare, no_row, nullptr, nullptr};
  file_selector_dir = dir.path;
  chosen_file = "layers.gv";
  const int32_t back = image_open(false, true, true, 0);
  ASSERT_NE(back, 0);
  expect_same_document(image, back);
  const teffectrecord& shadow = image_table[back].layers[1].effects[0];
  EXPECT_EQ(shadow.row, no_row) << "the drop shadow's kind got its procedures";
  EXPECT_EQ(image_table[back].layers[1].effects[2].row, nullptr) << "kind 23 renders nothing";
  // Layer and effect are passed counted from 1, so layers[1].effects[0] arrives as 2 and 1. The
  // corners are inclusive: 40 x 30 pixels end at 39 and 29.
  EXPECT_EQ(prepared, (std::vector<std::vector<int32_t>>{{back, 2, 1, 0, 0, 39, 29}})) << "prepared over the image";
}

TEST_F(GvHost, AFullDiskKeepsTheOldFileAndTheModifiedFlag) {
  if (!private_mounts) GTEST_SKIP() << "no private mount namespace here";
  const std::string small = dir.file("small");
  std::filesystem::create_directories(small);
  // The old file's 20,000 bytes fit into 48 KB, but little room is left for a new one made from
  // 200 x 200 x 4 = 160,000 bytes of pixels.
  ASSERT_EQ(mount("tmpfs", small.c_str(), "tmpfs", 0, "size=48k"), 0);
  write_file_bytes(small + "/noise.gv", std::string(20000, 'o'));
  const int32_t image = create_image(200, 200, "noise.gv", 72.0f, 2, color_model_rgb);
  fill_buffer(image_table[image].layers[0].pixels, 200 * 200 * 4, 11);
  image_table[image].modified = -1;
  image_save_folder[image] = small;
  // The key press is queued first because the whole save runs inside the next call.
  key(SDLK_y);
  image_save_nrm(image, false, false, false);
  EXPECT_EQ(read_file_bytes(small + "/noise.gv"), std::string(20000, 'o'));
  EXPECT_EQ(image_table[image].modified, -1);
  // Buffered output may meet the full disk during a write or only at the close, so either message
  // is accepted.
  EXPECT_TRUE(message_shown(gv_write_error_text) || message_shown(gv_close_error_text));
  // Unmounting discards the files, so it comes after the checks; a folder that is still a mount
  // point could not be removed.
  umount(small.c_str());
}

}  // namespace
