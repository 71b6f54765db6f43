// Effect presets: the file of 127-byte records in the user folder, one record per name in the order
// names were first saved, names cut to 118 characters, deleting keeps the order, ragged files read
// as their whole records, the Preset menu's two lists never share an id, and effects whose names are
// not plain file names have no file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config/config.h"
#include "effects/runner/effect_presets.h"
#include "../effects_fixture.h"
#include "os/folder_ops.h"
#include "os/settings_file_io.h"
#include "support/tempdir.h"

namespace {

// Each test works on the first plug-in entry with a user folder of its own, saving through the
// preset functions and then reading the file back raw with bytes() or as names(). path() spells
// the expected location out by hand, so it also checks effect_preset_path.
class PresetTest : public EffectsTest {
 protected:
  ttempdir home;
  void SetUp() override {
    EffectsTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here before going on.
    if (HasFatalFailure()) return;
    user_folder = home.path;
    // The save dialog's functions take no effect argument; this global tells them whose file to
    // write.
    dialog_effect = 1;
  }
  void TearDown() override {
    // user_folder is a global and outlives the fixture, while home does not.
    user_folder = "";
    EffectsTest::TearDown();
  }
  std::string path() const { return home.path + "/Presets/Test/Test effect.gpf"; }
  std::string bytes() const { return read_file_bytes(path()); }
  // The readable flag is not passed on; a test that cares whether the file exists asks
  // file_exists_at.
  std::vector<std::string> names() const {
    bool readable = false;
    return read_preset_names(path(), readable);
  }
};

TEST_F(PresetTest, LastUsedSavedTwiceIsOneRecord) {
  effect_preset_saverecord(1, "Last used");
  effect_preset_saverecord(1, "Last used");
  const std::string b = bytes();
  ASSERT_EQ(b.size(), 127u);
  // A record starts with the length of its name, then the text, then zeros to the end: 1 + 9 + 117
  // = 127.
  EXPECT_EQ(uint8_t(b[0]), 0x09);
  EXPECT_EQ(b.substr(1, 9), "Last used");
  EXPECT_EQ(b.substr(10), std::string(117, '\0'));
  EXPECT_EQ(effect_preset_path(1), path());
}

TEST_F(PresetTest, ALongNameKeepsItsFirst118Characters) {
  const std::string name(150, 'n');
  effect_preset_saverecord(1, name);
  const std::string b = bytes();
  ASSERT_EQ(b.size(), 127u);
  EXPECT_EQ(uint8_t(b[0]), 118);
  EXPECT_EQ(names(), std::vector<std::string>{name.substr(0, 118)});
}

TEST_F(PresetTest, DeletingKeepsTheOtherRecordsInTheirOrder) {
  for (const char* n : {"one", "two", "three"}) effect_preset_saverecord(1, n);
  // Saving a name that is already there rewrites its record in place, so "one" stays first instead
  // of moving behind "three".
  effect_preset_saverecord(1, "one");
  EXPECT_EQ(names(), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_TRUE(effect_preset_deleterecord(1, "two"));
  EXPECT_EQ(names(), (std::vector<std::string>{"one", "three"}));
  EXPECT_EQ(bytes().size(), 254u);
  // The file is there but the name is not: the message then carries no path, unlike the one for a
  // missing file.
  EXPECT_FALSE(effect_preset_deleterecord(1, "two"));
  EXPECT_EQ(shown_messages(), std::vector<std::string>{"Error deleting preset."});
  EXPECT_TRUE(effect_preset_deleterecord(1, "one"));
  EXPECT_TRUE(effect_preset_deleterecord(1, "three"));
  // Deleting the last record leaves an empty file rather than removing it.
  EXPECT_TRUE(file_exists_at(path()));
  EXPECT_EQ(bytes().size(), 0u);
}

TEST_F(PresetTest, ARaggedFileReadsAsItsWholeRecords) {
  effect_preset_saverecord(1, "whole");
  // 127 + 60 = 187 bytes hold one whole record; the 60 left over must not show up as a second
  // name.
  ASSERT_TRUE(replace_file_contents(path(), bytes() + std::string(60, 'x')));
  EXPECT_EQ(names(), std::vector<std::string>{"whole"});
  EXPECT_TRUE(effect_preset_loadrecord(1, "whole"));
  effect_preset_saverecord(1, "next");
  EXPECT_EQ(names(), (std::vector<std::string>{"whole", "next"}));
  // Saving drops the ragged tail: two records make 254 bytes, where appending after the tail would
  // give 314.
  EXPECT_EQ(bytes().size(), 254u);
}

TEST_F(PresetTest, RetrievingFindsTheNameAndChangesNothing) {
  effect_preset_saverecord(1, "kept");
  const std::string before = bytes();
  EXPECT_TRUE(effect_preset_loadrecord(1, "kept"));
  EXPECT_FALSE(effect_preset_loadrecord(1, "absent"));
  EXPECT_EQ(bytes(), before);
  EXPECT_TRUE(shown_messages().empty());
}

// Nothing has been saved in this fresh folder, so both calls fail at the file itself and name its
// path.
TEST_F(PresetTest, AMissingFileIsReportedWhenRetrievingOrDeleting) {
  EXPECT_FALSE(effect_preset_loadrecord(1, "x"));
  EXPECT_FALSE(effect_preset_deleterecord(1, "x"));
  EXPECT_EQ(shown_messages(), (std::vector<std::string>{"Error retrieving preset: " + path(),
                                                         "Error deleting preset: " + path()}));
}

// With more than a hundred records the Retrieve ids would once reach the Delete list's.
TEST_F(PresetTest, TheMenusTwoListsNeverShareAnId) {
  struct tcase {
    int32_t n, k;
  };
  // Each id must lead back to its own action, 2 for retrieving and 3 for deleting, and to the
  // record number it was made from.
  for (const tcase c : {tcase{3, 2}, tcase{100, 100}, tcase{150, 101}, tcase{150, 120}, tcase{1000, 999}}) {
    int32_t k = 0;
    EXPECT_EQ(preset_menu_action(preset_retrieve_id(c.k), c.n, k), 2) << c.n << " " << c.k;
    EXPECT_EQ(k, c.k);
    EXPECT_EQ(preset_menu_action(preset_delete_id(c.k, c.n), c.n, k), 3) << c.n << " " << c.k;
    EXPECT_EQ(k, c.k);
  }
  int32_t k = 0;
  EXPECT_EQ(preset_menu_action(1, 5, k), 1);
  EXPECT_EQ(preset_menu_action(0, 5, k), 0);
  // With no records both lists are empty, so an id that could otherwise belong to one means
  // nothing.
  EXPECT_EQ(preset_menu_action(101, 0, k), 0);
  // One past the last Delete id is outside the menu as well.
  EXPECT_EQ(preset_menu_action(preset_delete_id(5, 5) + 1, 5, k), 0);
}

TEST_F(PresetTest, EffectsWithoutPlainNamesHaveNoPresetFile) {
  struct tcase {
    const char* name;
    const char* category;
  };
  // A separator in the name, a parent folder as name or in the category, and an empty category
  // each give an empty path, and saving then must write nothing.
  for (const tcase c : {tcase{"a/b", "Test"}, tcase{"..", "Test"}, tcase{"Blur", "../x"}, tcase{"Blur", ""}}) {
    plugin_effects[1]->name = c.name;
    plugin_effects[1]->category = c.category;
    EXPECT_EQ(effect_preset_path(1), "") << c.name << " " << c.category;
    effect_preset_saverecord(1, "Last used");
  }
  EXPECT_FALSE(is_folder(home.path + "/Presets/Test"));
  // Taken from the Presets folder, "../x" would land directly under the home folder.
  EXPECT_FALSE(file_exists_at(home.path + "/x"));
  // With good names back in place, the missing user folder alone is enough to leave the path
  // empty.
  user_folder = "";
  plugin_effects[1]->name = "Test effect";
  plugin_effects[1]->category = "Test";
  EXPECT_EQ(effect_preset_path(1), "");
}

TEST_F(PresetTest, TheSaveDialogStoresTheTypedName) {
  preset_save_name = "Mine";
  effect_preset_save();
  ASSERT_TRUE(window_in_use(preset_save_window));
  int32_t w = 0, h = 0;
  const twinrecord& r = window_table[preset_save_window];
  // The window's edges are inclusive, hence the + 1; taking off the borders leaves the inner size.
  w = r.x2 - r.x1 + 1 - window_border_sizes.left - window_border_sizes.right;
  h = r.y2 - r.y1 + 1 - window_border_sizes.top - window_border_sizes.bottom;
  EXPECT_EQ(w, 220);
  EXPECT_EQ(h, 78);
  effect_preset_save_ok();
  EXPECT_FALSE(window_in_use(preset_save_window));
  EXPECT_EQ(names(), std::vector<std::string>{"Mine"});
  // Opened again and closed without OK, the dialog leaves the stored list and the typed name as
  // they were.
  effect_preset_save();
  effect_preset_save_close();
  EXPECT_EQ(names(), std::vector<std::string>{"Mine"});
  EXPECT_EQ(preset_save_name.view(), "Mine");
}

}  // namespace
