// Crash-recovery backups from files the tests write in the documented layout: the question asked
// once (or not at all), Restore, Delete and Leave, an exact restore of layers, masks and a 10 x 40
// selection, and every hostile file (cut at any byte, huge counts and sizes, other layouts, stale
// pointers) refused with the message, no image, no buffer and the file kept.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "plugins/files/backups.h"
#include "plugins/files/backup_writer.h"
#include "plugins/files/files_fixture.h"

namespace {

// The bytes of a buffer, row after row.
std::vector<uint8_t> plane(tvbufferhandle h, int64_t size) {
  // Copies the contents out of the buffer, so that a test can compare a restored plane with the
  // bytes backup_bytes wrote.
  std::vector<uint8_t> out(static_cast<size_t>(size));
  // Reads go one buffer row at a time, and a handle without a table entry is read in a single
  // call. The last read is cut to what is left, so out is never overrun.
  const int64_t row = vbuffer_table[h] ? vbuffer_table[h]->row_width : size;
  for (int64_t at = 0; at < size; at += row) vbuffer_read(h, at, out.data() + at, std::min(row, size - at));
  return out;
}

// Points the configuration folder into the test's own directory, so restore_backups sees only the
// files a test puts there. The backup folder itself is not made here, since one test needs it
// missing.
class Backups : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // before dir is used.
    if (HasFatalFailure()) return;
    setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    folder = dir.file("config") + "/Gavro Atelier/Backup";
  }
  void write_backup(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(folder);
    write_file_bytes(folder + "/" + name, bytes);
  }
  std::vector<std::string> backups_left() {
    std::vector<std::string> out;
    // directory_iterator throws on a folder that does not exist; a missing folder counts as no
    // backups.
    if (!std::filesystem::exists(folder)) return out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
    // The iterator gives names in no fixed order, and the tests compare whole lists.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Answers the question with the button focused after moving left n times; counts the questions.
  void answer(int32_t lefts) {
    // Has to be called before restore_backups, which then meets the waiting probe and keys. The
    // comparison adds 1 when the question's text is among the labels, else 0.
    probe([this] { questions += all_labels().find("How do you want to proceed ?") != std::string::npos; });
    for (int32_t i = 0; i < lefts; ++i) key(SDLK_LEFT);
    key(SDLK_RETURN);
  }
  std::string folder;
  int32_t questions = 0;
};

TEST_F(Backups, NoFolderOrAnEmptyOneAsksNothing) {
  std::string labels;
  probe([&] { labels = all_labels(); });
  // The first call starts without the folder and creates it; the second one below finds it there
  // but empty.
  restore_backups();
  EXPECT_EQ(labels.find("How do you want"), std::string::npos);
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << "made for a writer to come";
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // Only the owner may enter or list the folder.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  restore_backups();
  EXPECT_EQ(labels.find("How do you want"), std::string::npos);
  EXPECT_TRUE(images_in_use().empty());
}

TEST_F(Backups, DeleteAsksOnceAndRemovesThemAll) {
  // Three files, but one question for all of them. The upper-case extension shows that case does
  // not matter, while notes.txt has to survive.
  for (const char* n : {"a.bkp", "b.BKP", "c.bkp"}) write_backup(n, backup_bytes(tbkpfile{}));
  write_backup("notes.txt", "not a backup");
  answer(1);  // Leave is focused; one step left is Delete
  restore_backups();
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(backups_left(), std::vector<std::string>{"notes.txt"});
  EXPECT_TRUE(images_in_use().empty()) << "nothing restored";
}

TEST_F(Backups, LeaveKeepsThemAll) {
  for (const char* n : {"a.bkp", "b.bkp"}) write_backup(n, backup_bytes(tbkpfile{}));
  // No step left: Return presses Leave, which has the focus when the box opens.
  answer(0);
  restore_backups();
  EXPECT_EQ(backups_left(), (std::vector<std::string>{"a.bkp", "b.bkp"}));
  EXPECT_TRUE(images_in_use().empty());
}

TEST_F(Backups, RestoreGivesBackLayersMasksAndA10By40Selection) {
  tbkpfile f;
  f.width = 30;
  f.height = 50;
  // Each layer takes another path: one with a mask, one of kind 4 that comes back as raster, and a
  // set of size -1 x -1, for which the writer stores no pixel rows.
  f.layers = {tbkplayer{2, 3, 12, 9, true, 1, "masked"}, tbkplayer{0, 0, 30, 50, false, 4, "text"},
              tbkplayer{0, 0, -1, -1, false, 6, "set"}};
  f.selection = true;
  f.sel_width = 10;
  f.sel_height = 40;
  f.sel_x = 4;
  f.sel_y = 5;
  // Layers are counted from 1 here, so 2 means r.layers[1].
  f.current = 2;
  write_backup("one.bkp", backup_bytes(f));
  answer(2);  // Restore
  restore_backups();
  const std::vector<int32_t> open = images_in_use();
  ASSERT_EQ(open.size(), 1u) << testing::PrintToString(shown_messages());
  const int32_t image = open[0];
  const timagerecord& r = image_table[image];
  EXPECT_EQ(r.name, "crashed.gv");
  EXPECT_EQ(r.width, 30);
  EXPECT_EQ(r.horizontal_resolution, 300.0f);
  EXPECT_EQ(r.vertical_resolution, 150.0f);
  EXPECT_EQ(r.modified, -1) << "a restored image counts as modified";
  EXPECT_EQ(r.current_layer, 2);
  ASSERT_EQ(r.layer_count, 3);
  const tlayerrecord& masked = r.layers[0];
  EXPECT_EQ(masked.name, "masked");
  EXPECT_EQ(masked.x, 2);
  EXPECT_EQ(masked.y, 3);
  EXPECT_EQ(masked.transparency, 51);
  EXPECT_EQ(masked.blend_mode, 3);
  EXPECT_EQ(masked.has_mask, -1);
  std::vector<uint8_t> expected;
  // A row is 12 pixels of 4 bytes, so x runs to 48 and the plane has 9 x 48 = 432 bytes.
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 48; ++x) expected.push_back(test_byte(uint32_t(pixel_seed(0)), y, x));
  EXPECT_EQ(plane(masked.pixels, 12 * 9 * 4), expected);
  expected.clear();
  // Masks take one byte a pixel, from seed 200 plus the layer's index, so they can't be mistaken
  // for pixels, whose seeds start at 100.
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 12; ++x) expected.push_back(test_byte(200, y, x));
  EXPECT_EQ(plane(masked.mask, 12 * 9), expected);
  // The layer without a mask follows straight after the mask rows.
  expected.clear();
  for (int32_t y = 0; y < 50; ++y)
    for (int32_t x = 0; x < 120; ++x) expected.push_back(test_byte(uint32_t(pixel_seed(1)), y, x));
  EXPECT_EQ(plane(r.layers[1].pixels, 30 * 50 * 4), expected);
  EXPECT_EQ(r.layers[1].kind, layer_kind_raster) << "a text layer without its text record is pixels";
  EXPECT_EQ(r.layers[2].kind, layer_kind_set);
  EXPECT_EQ(r.layers[2].pixels, 0);
  EXPECT_EQ(r.has_selection, -1);
  EXPECT_EQ(r.selection_width, 10);
  EXPECT_EQ(r.selection_height, 40);
  EXPECT_EQ(r.selection_x, 4);
  expected.clear();
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 10; ++x) expected.push_back(test_byte(7, y, x));
  EXPECT_EQ(plane(r.selection_mask, 400), expected) << "all 40 rows";
  // Nothing of the run that wrote the file survives.
  EXPECT_EQ(r.map_count, 0);
  // backup_bytes fills 22 header fields with 0xDEADBEEF by default; a record taken over unchanged
  // would leave wild pointers here.
  EXPECT_EQ(r.maps, nullptr);
  EXPECT_EQ(r.slice_count, 0);
  EXPECT_EQ(r.note_count, 0);
  EXPECT_EQ(r.exif, nullptr);
  EXPECT_EQ(r.guides, nullptr);
  EXPECT_EQ(r.paths, nullptr);
  EXPECT_EQ(r.display_transform, nullptr);
  EXPECT_EQ(r.color_management, 0);
  // The link must hold both ways: the image names its window and the window names its image.
  ASSERT_TRUE(window_in_use(r.window));
  EXPECT_EQ(window_table[r.window].image, image);
  EXPECT_TRUE(backups_left().empty()) << "a restored file goes";
}

TEST_F(Backups, OutOfRangeSettingsAreClamped) {
  tbkpfile f;
  f.layers = {tbkplayer{}, tbkplayer{}};
  f.current = 99;
  f.target = 1;  // the mask, of a layer that has none
  f.channel = 9;
  f.view_tab = 7;
  write_backup("odd.bkp", backup_bytes(f));
  // Calls the reader directly, without the question; it returns the image's number, or 0 on
  // failure.
  const int32_t image = read_backup(folder + "/odd.bkp");
  ASSERT_NE(image, 0);
  const timagerecord& r = image_table[image];
  // Each value falls to the nearest one allowed: current 99 to 2, the number of layers, channel 9
  // to 3 and tab 7 to 4.
  EXPECT_EQ(r.current_layer, 2);
  EXPECT_EQ(r.edit_target, 0);
  EXPECT_EQ(r.active_channel, 3);
  EXPECT_EQ(r.view_tab, 4);
}

// One way to spoil a valid file: change alters the default tbkpfile before its bytes are made.
struct tbadcase {
  const char* name;
  std::function<void(tbkpfile&)> change;
};
// GoogleTest finds this overload by the argument's type and prints the case's name instead of raw
// bytes.
void PrintTo(const tbadcase& c, std::ostream* out) { *out << c.name; }

class HostileBackups : public Backups, public ::testing::WithParamInterface<tbadcase> {};

TEST_P(HostileBackups, AreRefusedAndKept) {
  tbkpfile f;
  GetParam().change(f);
  std::string bytes = backup_bytes(f);
  write_backup("bad.bkp", bytes);
  // Counted before the restore, so a buffer kept by a failed read shows as a difference.
  const int32_t buffers = buffers_in_use();
  answer(2);
  restore_backups();
  EXPECT_TRUE(images_in_use().empty());
  EXPECT_EQ(buffers_in_use(), buffers);
  EXPECT_TRUE(message_shown("Error restoring backup from bad.bkp...")) << testing::PrintToString(shown_messages());
  EXPECT_EQ(backups_left(), std::vector<std::string>{"bad.bkp"}) << "a failed restore keeps its file";
}

// The cases fail for different reasons. HugeLayerCount asks for 100000000 x 512 bytes of records,
// more than 32 bits can count. LayerOverTheLimit really stores its 16001 x 6 x 4 = 384024 pixel
// bytes, so a short file is not what refuses it. HalfALayer has only one negative side, unlike the
// set layer above with both at -1.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileBackups,
    ::testing::Values(
        tbadcase{"HugeLayerCount", [](tbkpfile& f) { f.layer_count = 100000000; }},
        tbadcase{"LayerCountPastTheFile", [](tbkpfile& f) { f.layer_count = 4000; }},
        tbadcase{"NoLayers", [](tbkpfile& f) { f.layer_count = 0; }},
        tbadcase{"NegativeLayers", [](tbkpfile& f) { f.layer_count = -5; }},
        tbadcase{"WideImage", [](tbkpfile& f) { f.width = 20000; }},
        tbadcase{"NoHeight", [](tbkpfile& f) { f.height = 0; }},
        tbadcase{"HugeLayer",
                 [](tbkpfile& f) {
                   // Claims 16000 x 16000 x 4 = 1024000000 bytes of pixels in a file of two
                   // records, 1024 bytes. Without planes = false the writer would have to produce
                   // them all.
                   f.layers[0].width = f.layers[0].height = 16000;
                   f.planes = false;
                 }},
        tbadcase{"LayerOverTheLimit", [](tbkpfile& f) { f.layers[0].width = 16001; }},
        tbadcase{"HalfALayer", [](tbkpfile& f) { f.layers[0].height = -1; }},
        tbadcase{"HugeSelection",
                 [](tbkpfile& f) {
                   f.selection = true;
                   // The same for the selection at one byte a pixel: 256000000 bytes claimed, none
                   // stored.
                   f.sel_width = f.sel_height = 16000;
                   f.planes = false;
                 }},
        tbadcase{"SelectionWithoutSize", [](tbkpfile& f) { f.selection = true; }},
        tbadcase{"Cmyk", [](tbkpfile& f) { f.model = 3, f.channels = 5, f.bytes_per_pixel = 8; }},
        tbadcase{"Hdr", [](tbkpfile& f) { f.model = 5, f.depth = 4, f.bytes_per_pixel = 16; }},
        tbadcase{"ChannelsDisagree", [](tbkpfile& f) { f.channels = 3; }},
        tbadcase{"UnknownModel", [](tbkpfile& f) { f.model = 9; }}));

TEST_F(Backups, EveryCutIsRefusedWithoutLeavingAnything) {
  tbkpfile f;
  f.layers = {tbkplayer{1, 1, 4, 3, true, 1, "a"}, tbkplayer{0, 0, 5, 2, false, 1, "b"}};
  f.selection = true;
  f.sel_width = 3;
  f.sel_height = 2;
  // The file has 1536 bytes of records, 6 of selection, 48 + 12 for the first layer and 40 for the
  // second: 1642 in all, so the cuts run from 0 to 1641 and end inside every part.
  const std::string bytes = backup_bytes(f);
  const int32_t buffers = buffers_in_use();
  for (size_t length = 0; length < bytes.size(); ++length) {
    write_backup("cut.bkp", bytes.substr(0, length));
    EXPECT_EQ(read_backup(folder + "/cut.bkp"), 0) << "cut at " << length;
    ASSERT_TRUE(images_in_use().empty()) << "cut at " << length;
    // Stops at the first leak, as the count would stay wrong for all later cuts.
    ASSERT_EQ(buffers_in_use(), buffers) << "cut at " << length;
  }
  write_backup("cut.bkp", bytes);
  // The uncut bytes must be accepted, which shows that the refusals above came from the cut and
  // not from the contents.
  const int32_t image = read_backup(folder + "/cut.bkp");
  EXPECT_NE(image, 0) << "the whole file reads";
}

}  // namespace
