// Selection files and transfers: the file's exact length and the centred placing, every bad file
// refused before anything changes, saves through a temporary file that is renamed, and the
// selection to and from the transparency, the mask and a slice, inside an existing box only.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "layers/selection/selection.h"
#include "layers/selection/selection_files.h"
#include "selection_fixture.h"
#include "support/tempdir.h"

namespace {

// Tests the selection file reader and writer against files built byte by byte, then the commands
// that pass a selection to or from other pixel data. A test puts a selection straight into the
// image's record, runs a command and compares bytes, corner, history and messages. Because
// set_selection writes no history step, a step found afterwards comes from the command under test.
class SelectionFiles : public LayerDesktop {
 protected:
  void SetUp() override {
    LayerDesktop::SetUp();
    redraw_busy = -1;
  }
  ttempdir dir;
  // The header takes 26 bytes: 17 characters, the 0x1A byte and two sides of 4 bytes. Nothing ties
  // the sides to the number of rows given, which is how the bad files below are made.
  static std::string selection_file(int32_t w, int32_t h, const tbytes& rows) {
    return plane_file_bytes(std::string("Gavro32_Selection") + "\x1A", w, h, rows);
  }
};

}  // namespace

TEST_F(SelectionFiles, AFileOfOneHundredByFiftyIs5026BytesAndLoadsCentred) {
  const int32_t image = rgb_image(640, 480, {80});
  tbytes bytes(100 * 50);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 13);
  set_selection(image, -7, 3, 100, 50, bytes);
  const std::string path = dir.file("s.gvs");
  ASSERT_TRUE(save_selection_file(image, path.c_str()));
  EXPECT_EQ(read_file_bytes(path), selection_file(100, 50, bytes));
  EXPECT_EQ(read_file_bytes(path).size(), 5026u);

  const int32_t other = rgb_image(640, 480, {80});
  // The file holds no position, so the saved corner (-7, 3) is lost and the new one comes from the
  // sizes: 320 - 50 = 270 and 240 - 25 = 215.
  ASSERT_TRUE(load_selection_file(other, path.c_str()));
  const timagerecord& r = image_table[other];
  EXPECT_EQ(r.selection_x, 270);
  EXPECT_EQ(r.selection_y, 215);
  EXPECT_EQ(selection_bytes(other), bytes);
  EXPECT_EQ(history_kinds(other), std::vector<int32_t>{undo_kind_selection});

  // A selection of the same size keeps its place; one of another size is replaced.
  set_selection(other, 5, 6, 100, 50, tbytes(5000, 1));
  ASSERT_TRUE(load_selection_file(other, path.c_str()));
  EXPECT_EQ(r.selection_x, 5);
  EXPECT_EQ(r.selection_y, 6);
  EXPECT_EQ(selection_bytes(other), bytes);
  undo(other);
  EXPECT_EQ(selection_bytes(other), tbytes(5000, 1));

  // Larger than the image: centred with negative corners.
  write_file_bytes(path, selection_file(700, 500, tbytes(350000, 9)));
  ASSERT_TRUE(load_selection_file(other, path.c_str()));
  EXPECT_EQ(r.selection_x, 320 - 350);
  EXPECT_EQ(r.selection_y, 240 - 250);
}

TEST_F(SelectionFiles, ASaveGoesThroughATemporaryFileThatIsRenamedOrRemoved) {
  const int32_t image = rgb_image(8, 4, {80});
  set_selection(image, 0, 0, 3, 2, tbytes{1, 2, 3, 4, 5, 6});
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::string path = dir.file("s.gvs");
  write_file_bytes(path, "old");
  ASSERT_TRUE(save_selection_file(image, path.c_str()));
  EXPECT_EQ(read_file_bytes(path), selection_file(3, 2, {1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(names(), std::vector<std::string>{"s.gvs"}) << "no temporary file is left";
  // umask can only be read by setting it, so the first call clears it and the second puts the old
  // value back at once. With a mask of 022 the expected mode is 0644.
  const mode_t mask = umask(0);
  umask(mask);
  struct stat st{};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << "the mode of a file made as usual, not the temporary's";

  // A folder in the way: the rename fails, the temporary goes and the folder stays.
  std::filesystem::create_directory(dir.file("taken.gvs"));
  EXPECT_FALSE(save_selection_file(image, dir.file("taken.gvs").c_str()));
  EXPECT_EQ(take_messages(), std::vector<std::string>{"Error creating file."});
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken.gvs")));
  EXPECT_EQ(names(), (std::vector<std::string>{"s.gvs", "taken.gvs"}));
}

TEST_F(SelectionFiles, BadFilesGiveTheirMessageAndChangeNothing) {
  const int32_t image = rgb_image(40, 30, {80});
  set_selection(image, 2, 3, 4, 5, tbytes(20, 33));
  const std::string path = dir.file("bad.gvs");
  const std::string corrupt = "File corrupted or not Gavro Atelier selection file.";
  struct tcase {
    std::string bytes, text;
  };
  // A side of 70000 is refused from the header alone, while 32767 x 32767 passes that check and
  // fails only when its 10 bytes run out. The -1 x -1 file carries the one byte its wrapped
  // product would ask for.
  std::vector<tcase> cases = {
      {selection_file(0, 5, {}), corrupt},
      {selection_file(-1, 5, {}), corrupt},
      {selection_file(5, 70000, {}), corrupt},
      {selection_file(70000, 5, {}), corrupt},
      // Products that wrap in 32 bits (to 0, and to 1).
      {selection_file(65536, 65536, {}), corrupt},
      {selection_file(-1, -1, {1}), corrupt},
      {selection_file(32767, 32767, tbytes(10, 1)), "Error reading from file."},
      {selection_file(10, 10, tbytes(99, 1)), "Error reading from file."},
      {"Gavro32_Selection" + std::string(9, '\0'), corrupt},
  };
  const std::string whole = selection_file(4, 5, tbytes(20, 1));
  // Cuts of 0 to 25 bytes end inside the 26-byte header, so a file with the whole magic but only
  // part of its sides counts as corrupted, not as a read error.
  for (size_t cut = 0; cut < 26; ++cut) cases.push_back({whole.substr(0, cut), corrupt});
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.text + " / " + std::to_string(c.bytes.size()));
    write_file_bytes(path, c.bytes);
    EXPECT_FALSE(load_selection_file(image, path.c_str()));
    EXPECT_EQ(take_messages(), std::vector<std::string>{c.text});
    EXPECT_EQ(undo_history[image].step_count, 0);
    EXPECT_EQ(selection_bytes(image), tbytes(20, 33));
    EXPECT_EQ(image_table[image].selection_x, 2);
    // A load that copied the old selection for Reselect before finding the file bad would show
    // here.
    EXPECT_FALSE(last_selection[image].present);
  }
}

TEST_F(SelectionFiles, SaveToAlphaMergesAndDropsAndLoadFromAlphaGivesTheOpacity) {
  for (const ttestlayout& lay : test_layouts) {
    SCOPED_TRACE(lay.name);
    const int32_t image = create_image_depth(3, 1, "t", 72.0f, 0, lay.model, lay.depth);
    const int32_t l = layer_on_top(image, 3, 1);
    tbytes pixels(size_t(3 * lay.bpp), 7);
    // lay.t is the place of the transparency byte within a pixel; 255 there means invisible.
    for (int32_t x = 0; x < 3; ++x) pixels[size_t(x * lay.bpp + lay.t)] = uint8_t(x == 2 ? 255 : 40);
    write_plane(image_layer(image, l)->pixels, pixels);
    current_image = image;
    set_selection(image, 0, 0, 3, 1, {255, 0, 200});
    save_selection_alpha(image);
    const tbytes after = layer_bytes(image, l);
    EXPECT_EQ(after[size_t(lay.t)], 40) << "fully selected keeps its transparency";
    EXPECT_EQ(after[size_t(lay.bpp + lay.t)], 255) << "unselected becomes invisible";
    EXPECT_EQ(after[size_t(2 * lay.bpp + lay.t)], 255);
    EXPECT_FALSE(image_table[image].has_selection);
    EXPECT_TRUE(last_selection[image].present) << "Reselect brings it back";

    // The save dropped the selection, so this load makes a new one over the whole image. Its bytes
    // are 255 less the transparency: 255 - 40 = 215, then 0 for the two invisible pixels.
    load_selection_alpha(image);
    EXPECT_EQ(selection_bytes(image), (tbytes{215, 0, 0}));
  }
}

TEST_F(SelectionFiles, FromMaskAndFromSliceChangeOnlyTheBoxOfAnExistingSelection) {
  const int32_t image = rgb_image(6, 2, {80});
  give_mask(image, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  load_selection_mask(image);
  EXPECT_EQ(selection_bytes(image), (tbytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  set_selection(image, 4, 1, 3, 2, tbytes(6, 99));
  // The box covers columns 4 to 6 and rows 1 to 2 of a 6 x 2 image, so only its first two bytes
  // have a mask pixel: (4, 1) with 11 and (5, 1) with 12.
  load_selection_mask(image);
  EXPECT_EQ(selection_bytes(image), (tbytes{11, 12, 99, 99, 99, 99})) << "outside the image the box keeps its bytes";

  timagerecord& r = image_table[image];
  r.slices = new tslicerecord[1]{};
  r.slice_count = 1;
  // The slice number counts from 1, so 1 means slices[0]. The far corner is inclusive: x from 1 to
  // 2 selects two pixels.
  r.current_slice = 1;
  r.slices[0].x1 = 1, r.slices[0].y1 = 0, r.slices[0].x2 = 2, r.slices[0].y2 = 0;
  // With the box at (4, 1) still there, the slice in columns 1 and 2 would lie outside it and
  // select nothing.
  selection_drop(image);
  selection_from_slice(image);
  EXPECT_EQ(selection_bytes(image), (tbytes{0, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The array belongs to this test, so the record must not keep its pointer or count afterwards.
  delete[] r.slices;
  r.slices = nullptr;
  r.slice_count = 0;
}
