// Opening images through the test format plug-in: a plain open with its window, the refusals (no
// filter, missing file, a failed or unsound read, a size over 16000, Lab without colour management,
// no free slot) each releasing the slot whole, frame files as one animation (the question, Yes, No,
// a gap in the run, the native format never asked, Cancel), hand-over files, EXIF turns, a multiple
// selection, recent files and revert.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/config/active_colors.h"
#include "app/config/settings_plugins.h"
#include "app/config/settings_services.h"
#include "app/ui/progress.h"
#include "app/run/main_loop_hooks.h"
#include "gui/dialogs/file_selector.h"
#include "image/undo/undo_hooks.h"
#include "plugins/files/file_hooks.h"
#include "plugins/files/image_open.h"
#include "plugins/files/image_slot.h"
#include "plugins/files/files_fixture.h"

namespace {

// Opens and reverts real files from a temporary directory and inspects the global tables this
// fills: images, windows, recent files and the log in tim_script. A test names the file through
// file_selector_dir and chosen_file, or queues an answer for the scripted selector. Keys and
// probes must be queued before the open call, because the question box runs inside that call.
// Refused and cancelled opens are judged by the image slots and buffers still in use afterwards.
// Turns are only logged in rotations, through hooks that leave the pixels alone.
std::vector<int32_t> rotations;
// Logs the image number negated, while the right turn logs it as it is, so one list shows both
// which image was turned and which way.
void rotate_left(int32_t image, bool, bool) { rotations.push_back(-image); }
void rotate_right(int32_t image, bool, bool) { rotations.push_back(image); }

class ImageOpen : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
    // checked here before the format table is used.
    if (HasFatalFailure()) return;
    // The test format also takes the native format's extension, for the frame rule.
    plugin_formats[tim_format()]->extensions = "*.tim,gv";
    // Frame detection starts switched on and colour management missing; a test that needs the
    // opposite changes it itself.
    autodetect_animation = -1;
    color_management_loaded = 0;
    for (string255& n : recent_file_names) n.clear();
    for (string255& p : recent_file_folders) p.clear();
    rotations.clear();
    image_rotate_left_hook = rotate_left;
    image_rotate_right_hook = rotate_right;
  }
  void TearDown() override {
    // The hooks go before the base class releases the images, so nothing calls these loggers once
    // the test is over.
    image_rotate_left_hook = nullptr;
    image_rotate_right_hook = nullptr;
    FilesTest::TearDown();
  }
  // Opens folder/name as dropped files and the command line do.
  int32_t open_file(const std::string& name, bool interactive = true) {
    // With its first argument false, image_open runs no selector and takes the folder and the name
    // from these two globals.
    file_selector_dir = dir.path;
    chosen_file = name;
    return image_open(false, interactive, true, 0);
  }
  // The bytes of layer n of an image, row after row.
  static std::vector<uint8_t> layer_bytes(int32_t image, int32_t n) {
    // Layers are counted from 1 here, but the array starts at 0. Rows lie one after the other in
    // the buffer: at 40 pixels of 4 bytes, row 1 starts at byte 160.
    const timagerecord& r = image_table[image];
    const tlayerrecord& l = r.layers[n - 1];
    const int64_t row = int64_t(l.width) * r.bytes_per_pixel;
    std::vector<uint8_t> out(size_t(row) * size_t(l.height));
    for (int32_t y = 0; y < l.height; ++y) vbuffer_read(l.pixels, y * row, out.data() + y * row, row);
    return out;
  }
  // Builds the same pattern as write_tim_file. That function adds the layer's index to the seed,
  // so layer 2 of a file written with seed 1 must be compared with seed 2.
  static std::vector<uint8_t> expected_bytes(int32_t width, int32_t height, int32_t bytes_per_pixel, uint32_t seed) {
    std::vector<uint8_t> out;
    for (int32_t y = 0; y < height; ++y)
      for (int64_t x = 0; x < int64_t(width) * bytes_per_pixel; ++x) out.push_back(test_byte(seed, y, x));
    return out;
  }
};

TEST_F(ImageOpen, AFileOpensIntoAWindowAndTheRecentList) {
  write_tim_file(dir.file("photo.tim"), 40, 30, 1, 1, 2);
  const int32_t image = open_file("photo.tim");
  ASSERT_NE(image, 0);
  const timagerecord& r = image_table[image];
  ASSERT_TRUE(r.in_use);
  EXPECT_EQ(r.width, 40);
  EXPECT_EQ(r.layer_count, 2);
  EXPECT_EQ(r.name, "photo.tim");
  // The file holds no resolution and the test reader sets none, so 72 has to come from the opening
  // code.
  EXPECT_EQ(r.horizontal_resolution, 72.0f);
  EXPECT_EQ(r.vertical_resolution, 72.0f);
  EXPECT_EQ(r.modified, 0);
  EXPECT_EQ(layer_bytes(image, 1), expected_bytes(40, 30, 4, 1));
  EXPECT_EQ(layer_bytes(image, 2), expected_bytes(40, 30, 4, 2));
  ASSERT_TRUE(window_in_use(r.window));
  EXPECT_EQ(window_table[r.window].image, image);
  EXPECT_EQ(window_table[r.window].doc_kind, 1);
  EXPECT_NE(r.display_composite, 0);
  EXPECT_EQ(render_state[image].done, -1) << "rendered before the window was made";
  EXPECT_EQ(image_file_folder[image], dir.path);
  EXPECT_EQ(image_file_path[image], "photo.tim");
  EXPECT_EQ(image_save_folder[image], dir.path);
  EXPECT_EQ(recent_file_names[0], "photo.tim");
  // Despite its name, this list holds the full path with the file name, whereas image_file_folder
  // holds the folder alone.
  EXPECT_EQ(recent_file_folders[0], dir.file("photo.tim"));
  EXPECT_EQ(tim_script.reads, std::vector<std::string>{dir.file("photo.tim")});
}

TEST_F(ImageOpen, TheDialogOffersTheReadersAndAnEmptyAnswerOpensNothing) {
  // An empty name with no marked files is how the scripted selector reports a cancelled dialog.
  selector_answers.push_back({dir.path, "", 1, {}});
  EXPECT_EQ(image_open(true, true, true, 0), 0);
  ASSERT_EQ(selector_titles, std::vector<std::string>{"Open file..."});
  // SetUp widened the test format's list to "*.tim,gv", but the caption shows only its first five
  // characters.
  EXPECT_EQ(selector_types[0], (std::vector<std::string>{"*.*\t(all files", "*.tim\t(Test image", "*.hov\t(Hand-over"}));
  EXPECT_TRUE(images_in_use().empty());
  EXPECT_EQ(file_types_menu, nullptr) << "the type list is freed";
}

TEST_F(ImageOpen, ANonInteractiveOpenMakesNoWindowAndNoRecentEntry) {
  write_tim_file(dir.file("quiet.tim"), 8, 8);
  // The second argument turns interaction off: the image still takes a slot, but nothing is shown
  // or remembered.
  const int32_t image = open_file("quiet.tim", false);
  ASSERT_TRUE(image_table[image].in_use);
  EXPECT_EQ(image_table[image].window, 0);
  EXPECT_TRUE(recent_file_names[0].empty());
}

// One refused open. The make function prepares the folder and the script before the buffers are
// counted, and message need only be a part of the text shown.
struct trefusal {
  const char* name;
  std::function<void(const std::string& folder)> make;
  const char* file;
  const char* message;
};

// GoogleTest finds this function by its name and prints the case's name in a failure, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const trefusal& c, std::ostream* out) { *out << c.name; }

class Refusals : public ImageOpen, public ::testing::WithParamInterface<trefusal> {};

// Every refusal tells why, once, and leaves no image in use and no buffer behind.
TEST_P(Refusals, TellWhyAndLeaveNothing) {
  const trefusal& c = GetParam();
  c.make(dir.path);
  // Counted just before the open, so whatever a half-finished read leaves behind shows up as a
  // difference.
  const int32_t buffers = buffers_in_use();
  const int32_t image = open_file(c.file);
  // A refusal may return 0 or the number of a slot that has already been released; either is
  // accepted.
  EXPECT_TRUE(image == 0 || !image_table[image].in_use);
  EXPECT_TRUE(images_in_use().empty());
  EXPECT_EQ(buffers_in_use(), buffers);
  EXPECT_TRUE(message_shown(c.message)) << testing::PrintToString(shown_messages());
  EXPECT_EQ(shown_messages().size(), 1u) << testing::PrintToString(shown_messages());
}

// The general text, expected where the reader reported no error of its own: a slot without layers,
// and Lab.
const char* read_error = "Error opening image from specified file.";

INSTANTIATE_TEST_SUITE_P(
    Open, Refusals,
    ::testing::Values(
        trefusal{"NoFilter", [](const std::string& d) { write_file_bytes(d + "/photo.jpg.bak", "x"); },
                 "photo.jpg.bak", "\x07" "BAK: \x06" "There is no filter associated with this file type."},
        trefusal{"NoExtension", [](const std::string& d) { write_file_bytes(d + "/README", "x"); }, "README",
                 "There is no filter associated with this file type."},
        trefusal{"Missing", [](const std::string&) {}, "Gone.tim",
                 "Error opening selected file or file does not exist."},
        // The plug-in's own texts say why, with no second message after them.
        trefusal{"NotAnImage", [](const std::string& d) { write_file_bytes(d + "/bad.tim", "nonsense"); }, "bad.tim",
                 "Not a test image."},
        trefusal{"ReadFails",
                 [](const std::string& d) {
                   // The read stops after the first row of the first of three layers, so a slot
                   // that already owns pixel memory has to be given back.
                   write_tim_file(d + "/a.tim", 20, 20, 1, 1, 3);
                   tim_script.fail_read = -1;
                 },
                 "a.tim", "Read failed."},
        trefusal{"NoLayers",
                 [](const std::string& d) {
                   // The reader returns without an error but leaves a slot in use with no layers,
                   // so the opening code must notice this by itself.
                   write_tim_file(d + "/a.tim", 20, 20);
                   tim_script.leave_no_layers = -1;
                 },
                 "a.tim", read_error},
        trefusal{"TooWide",
                 [](const std::string& d) {
                   // The file is only 4 pixels wide. The reader claims 20000, above the limit of
                   // 16000, and so makes a layer of that width before the size is refused.
                   write_tim_file(d + "/wide.tim", 4, 2);
                   tim_script.claimed_width = 20000;
                 },
                 "wide.tim", "Image size is limited to 16000x16000 pixels."},
        trefusal{"LabWithoutColorManagement", [](const std::string& d) { write_tim_file(d + "/lab.tim", 6, 6, 2); },
                 "lab.tim", read_error}));

TEST_F(ImageOpen, LabOpensOnceColourManagementIsLoaded) {
  write_tim_file(dir.file("lab.tim"), 6, 6, 2);
  color_management_loaded = -1;
  // The hook does nothing: the test checks that the file is accepted with its colour model, not
  // any colour conversion.
  image_mgmt_apply_hook = [](int32_t, std::string_view) {};
  const int32_t image = open_file("lab.tim");
  image_mgmt_apply_hook = nullptr;
  ASSERT_TRUE(image_table[image].in_use);
  EXPECT_EQ(image_table[image].color_model, color_model_lab);
}

// A reader that leaves a record whose bytes per pixel disagree with its layout is refused.
TEST_F(ImageOpen, AnUnsoundSlotIsRefused) {
  write_tim_file(dir.file("a.tim"), 10, 10);
  const int32_t image = open_file("a.tim", false);
  ASSERT_TRUE(image_slot_sound(image));
  // One-byte RGB takes 4 bytes per pixel in this layout, so 3 contradicts the record. Each field
  // is put back before the next is spoiled, so every failed check has a single cause.
  image_table[image].bytes_per_pixel = 3;
  EXPECT_FALSE(image_slot_sound(image));
  image_table[image].bytes_per_pixel = 4;
  // One above the largest allowed side of 16000.
  image_table[image].layers[0].height = 16001;
  EXPECT_FALSE(image_slot_sound(image));
  image_table[image].layers[0].height = 10;
  vbuffer_free(image_table[image].layers[0].pixels);
  EXPECT_FALSE(image_slot_sound(image)) << "a raster layer without pixels";
}

TEST_F(ImageOpen, NoFreeSlotIsToldAndTakesNothing) {
  write_tim_file(dir.file("a.tim"), 4, 4);
  // The slots are only marked as used and hold no images.
  for (int32_t i = 1; i <= image_slot_count; ++i) image_table[i].in_use = -1;
  EXPECT_EQ(open_file("a.tim"), 0);
  EXPECT_TRUE(message_shown("Cannot open more images"));
  // The lack of a slot must be noticed before the plug-in is called, so no read may be logged.
  EXPECT_TRUE(tim_script.reads.empty());
  // The marks must go again, or TearDown would try to release images that were never made.
  for (int32_t i = 1; i <= image_slot_count; ++i) image_table[i].in_use = 0;
}

// ---- Frame files ----

class Frames : public ImageOpen {
 protected:
  void make_walk() {
    for (int i = 1; i <= 12; ++i) {
      // Numbers below 10 get a leading zero, so all twelve names have the same length. The frame
      // number is also the seed, which lets a test tell from the pixels which frame a layer came
      // from.
      const std::string name = (i < 10 ? "walk0" : "walk") + std::to_string(i) + ".tim";
      // Frames of two sizes: the smaller ones are centred in the animation.
      write_tim_file(dir.file(name), i % 2 ? 20 : 10, i % 2 ? 16 : 7, 1, 1, 1, uint32_t(i));
    }
  }
};

TEST_F(Frames, YesLoadsTwelveFramesCentredIntoOneAnimation) {
  make_walk();
  std::string question;
  // The probe is queued before the key, so the labels are collected while the question is still
  // open; the Y then answers it.
  probe([&] { question = all_labels(); });
  key(SDLK_y);
  const int32_t image = open_file("walk05.tim");
  EXPECT_NE(question.find("Animation seems to have 12 frames. (1-12)"), std::string::npos) << question;
  EXPECT_NE(question.find("Do you want to load this images as one animation ?"), std::string::npos);
  ASSERT_NE(image, 0);
  const timagerecord& a = image_table[image];
  ASSERT_TRUE(a.in_use);
  EXPECT_EQ(a.name, "Walk");
  EXPECT_EQ(a.animation, -1);
  EXPECT_EQ(a.width, 20) << "the first frame's size";
  EXPECT_EQ(a.height, 16);
  ASSERT_EQ(a.layer_count, 12);
  EXPECT_EQ(a.current_layer, 1);
  for (int i = 1; i <= 12; ++i) {
    const tlayerrecord& l = a.layers[i - 1];
    const bool small = i % 2 == 0;
    // An even frame is 10 wide in an animation of 20, which gives (20 - 10) / 2 = 5. Odd frames
    // fill the whole area and stay at 0.
    EXPECT_EQ(l.x, small ? 5 : 0) << "frame " << i;
    EXPECT_EQ(l.y, small ? 4 : 0) << "frame " << i << ": (16 - 7) div 2";
    EXPECT_EQ(layer_bytes(image, i), expected_bytes(l.width, l.height, 4, uint32_t(i))) << "frame " << i;
  }
  EXPECT_EQ(images_in_use(), std::vector<int32_t>{image}) << "every frame's slot is given back";
  ASSERT_TRUE(window_in_use(a.window));
  // An animation's window has document kind 2, where a single image has 1.
  EXPECT_EQ(window_table[a.window].doc_kind, 2);
  EXPECT_EQ(tim_script.reads.front(), dir.file("walk01.tim")) << "from the first frame, whichever was chosen";
  // Twelve other files were opened on the way, but the user's choice has to be back in place at
  // the end.
  EXPECT_EQ(chosen_file, "walk05.tim");
}

TEST_F(Frames, NoOpensTheChosenFileAlone) {
  make_walk();
  key(SDLK_n);
  const int32_t image = open_file("walk05.tim");
  ASSERT_TRUE(image_table[image].in_use);
  EXPECT_EQ(image_table[image].layer_count, 1);
  EXPECT_EQ(image_table[image].name, "walk05.tim");
  // Looking for the run may check that files exist, but after No only the chosen file may be read.
  EXPECT_EQ(tim_script.reads, std::vector<std::string>{dir.file("walk05.tim")});
}

TEST_F(Frames, AGapEndsTheRun) {
  for (const char* n : {"frame0.tim", "frame1.tim", "frame3.tim"}) write_tim_file(dir.file(n), 6, 6);
  std::string question;
  probe([&] { question = all_labels(); });
  key(SDLK_y);
  const int32_t image = open_file("frame3.tim");
  // The chosen frame3 lies behind the gap, so the animation offered does not contain it. Yes
  // therefore loads two layers.
  EXPECT_NE(question.find("2 frames. (0-1)"), std::string::npos) << question;
  ASSERT_TRUE(image_table[image].in_use);
  EXPECT_EQ(image_table[image].layer_count, 2);
}

TEST_F(Frames, TheNativeFormatAndTheSettingNeverAsk) {
  // Both pairs would make a run of two frames, so without the rule for .gv or the setting the
  // question would appear.
  for (const char* n : {"shot1.gv", "shot2.gv", "take1.tim", "take2.tim"}) write_tim_file(dir.file(n), 6, 6);
  std::string labels;
  probe([&] { labels = all_labels(); });
  const int32_t native = open_file("shot1.gv");
  // Switched off only after the .gv file is open, so its extension alone explains why that file
  // raised no question.
  autodetect_animation = 0;
  const int32_t plain = open_file("take1.tim");
  EXPECT_EQ(image_table[native].layer_count, 1);
  EXPECT_EQ(image_table[plain].layer_count, 1);
  EXPECT_EQ(labels.find("animation"), std::string::npos) << labels;
}

TEST_F(Frames, AFrameOfAnotherLayoutIsSkipped) {
  write_tim_file(dir.file("mix1.tim"), 6, 6, 1, 1);
  write_tim_file(dir.file("mix2.tim"), 6, 6, 4, 1);  // greyscale
  write_tim_file(dir.file("mix3.tim"), 6, 6, 1, 1);
  key(SDLK_y);
  const int32_t image = open_file("mix1.tim");
  ASSERT_TRUE(image_table[image].in_use);
  // Frame 2 is left out with a message, and the run goes on: layers 1 and 2 come from mix1 and
  // mix3.
  EXPECT_EQ(image_table[image].layer_count, 2);
  EXPECT_TRUE(message_shown("another color mode")) << testing::PrintToString(shown_messages());
  EXPECT_EQ(images_in_use(), std::vector<int32_t>{image});
}

// The user acts while the third frame is read: the events wait in the queue for the next look.
void act_at_third_frame(std::function<void()> act) {
  // Static, so that the procedure installed below can still reach it after this function has
  // returned.
  static std::function<void()> pending;
  pending = std::move(act);
  tim_script.main[1] = [](int32_t code, int32_t item) {
    // The normal read comes first and logs itself, so the count is 3 exactly when the third frame
    // has been read. The action then runs before control returns to the host.
    timplugin::default_main(code, item);
    if (code == pcmd_prepare && tim_script.reads.size() == 3 && pending) pending();
  };
}

TEST_F(Frames, CancelLeavesNoImageAndNoBuffer) {
  make_walk();
  const int32_t buffers = buffers_in_use();
  key(SDLK_y);
  act_at_third_frame([] {
    // The progress window must be open during the read, since the click is aimed at a point inside
    // it.
    ASSERT_NE(ipercent_window, 0);
    int x = 0, y = 0;
    object_point(ipercent_window, -30, 35, x, y);  // the Cancel button
    // The press; its release comes when the button waits for it.
    push_event(motion_event(x, y));
    push_event(button_event(SDL_MOUSEBUTTONDOWN, x, y));
  });
  const int32_t image = open_file("walk01.tim");
  EXPECT_EQ(image, 0);
  EXPECT_TRUE(images_in_use().empty());
  EXPECT_EQ(buffers_in_use(), buffers);
  EXPECT_EQ(ipercent_window, 0);
  EXPECT_EQ(tim_script.reads.size(), 3u) << "no further frames are read";
  // Looks through the whole window table, because a cancelled load returns 0 and so gives no image
  // whose window could be checked.
  for (int32_t w = 1; w <= max_windows; ++w)
    EXPECT_FALSE(window_in_use(w) && window_table[w].image) << "no image window";
}

TEST_F(Frames, EscapeCancelsToo) {
  make_walk();
  key(SDLK_y);
  // Cancels at the same moment as the click, but through the keyboard, and has to stop the loading
  // at the same frame.
  act_at_third_frame([] { push_key(SDLK_ESCAPE); });
  EXPECT_EQ(open_file("walk01.tim"), 0);
  EXPECT_TRUE(images_in_use().empty());
  EXPECT_EQ(tim_script.reads.size(), 3u);
}

// ---- Hand-over files ----

TEST_F(ImageOpen, AHandOverFileIsReadThenDeletedAndTheChosenNameStays) {
  write_tim_file(dir.file("inner.tim"), 12, 9);
  // The .hov file contains nothing but the name of its neighbour, which the plug-in copies to
  // handed.tim in the temporary folder.
  write_file_bytes(dir.file("outer.hov"), "inner.tim");
  const int32_t image = open_file("outer.hov");
  ASSERT_TRUE(image_table[image].in_use);
  EXPECT_EQ(image_table[image].width, 12);
  // The pixels come from the handed-over copy, but the title, the stored path, the selector's
  // folder and the recent list must all keep the file the user chose.
  EXPECT_EQ(image_table[image].name, "outer.hov");
  EXPECT_EQ(image_file_path[image], "outer.hov");
  EXPECT_EQ(image_file_folder[image], dir.path);
  EXPECT_EQ(chosen_file, "outer.hov");
  EXPECT_EQ(file_selector_dir, dir.path);
  ASSERT_EQ(tim_script.reads.size(), 1u);
  EXPECT_EQ(tim_script.reads[0], private_temp_folder() + "/handed.tim");
  EXPECT_FALSE(std::filesystem::exists(private_temp_folder() + "/handed.tim")) << "deleted once read";
  EXPECT_EQ(recent_file_names[0], "outer.hov");
}

TEST_F(ImageOpen, AHandOverOutsideThePrivateFolderIsNeverDeleted) {
  // A plug-in that names a file elsewhere for deletion: the host reads it and keeps it.
  static std::string elsewhere;
  elsewhere = dir.path;
  write_tim_file(dir.file("keep.tim"), 5, 5);
  // Replaces the hand-over reader with one that copies nothing: it points straight at the test's
  // own folder and still asks for deletion.
  tim_script.main[2] = [](int32_t code, int32_t item) {
    tpluginapi* api = tim_cells[item];
    if (!sdkinit(api) || code != pcmd_prepare) return;
    api->redirect = -1;
    api->delete_after_redirect = -1;
    api->redirect_folder = elsewhere;
    api->redirect_name = "keep.tim";
  };
  write_file_bytes(dir.file("x.hov"), "");
  const int32_t image = open_file("x.hov");
  ASSERT_TRUE(image_table[image].in_use);
  // The deletion request is honoured only for files in the private temporary folder, so this one
  // must survive being read.
  EXPECT_TRUE(std::filesystem::exists(dir.file("keep.tim")));
}

TEST_F(ImageOpen, APlugInThatKeepsHandingOverIsStopped) {
  tim_script.main[2] = [](int32_t code, int32_t item) {
    tpluginapi* api = tim_cells[item];
    if (!sdkinit(api) || code != pcmd_prepare) return;
    // The file names itself as its successor, so every read asks for the same read again, and only
    // the host can end the chain.
    api->redirect = -1;
    api->redirect_folder = api->folder;
    api->redirect_name = api->file_name;
  };
  write_file_bytes(dir.file("loop.hov"), "");
  const int32_t image = open_file("loop.hov");
  EXPECT_TRUE(image == 0 || !image_table[image].in_use);
  EXPECT_TRUE(message_shown(read_error));
}

// ---- EXIF ----

struct texifcase {
  int32_t orientation;
  int32_t kind;
  int32_t turn;  // 1 right, -1 left, 0 none
};

TEST_F(ImageOpen, ExifOrientationTurnsThePhotoOnce) {
  // Orientation 6 turns right and 8 turns left, whether the entry is text (kind 3) or an integer
  // (kind 1). The values 1 and 3 call neither hook.
  const texifcase cases[] = {{6, 3, 1}, {8, 3, -1}, {1, 3, 0}, {3, 3, 0}, {6, 1, 1}, {8, 1, -1}};
  write_tim_file(dir.file("photo.tim"), 8, 6);
  for (const texifcase& c : cases) {
    rotations.clear();
    tim_script.orientation = c.orientation;
    tim_script.orientation_kind = c.kind;
    const int32_t image = open_file("photo.tim", false);
    ASSERT_TRUE(image_table[image].in_use);
    // Uses the sign of the loggers: orientation 8 on image 2 expects the single entry -2. A second
    // turn of the same photo would add an entry and fail.
    const std::vector<int32_t> expected = c.turn ? std::vector<int32_t>{c.turn * image} : std::vector<int32_t>{};
    EXPECT_EQ(rotations, expected) << "orientation " << c.orientation << " kind " << c.kind;
    if (c.turn) {
      EXPECT_EQ(current_image, image);
    }
    // Gives the slot back after each case, so the images do not pile up over the loop.
    release_all(image);
  }
}

TEST_F(ImageOpen, AThumbnailRequestSkipsTheTurnAndAsksForASmallPicture) {
  write_tim_file(dir.file("photo.tim"), 8, 6);
  tim_script.orientation = 6;
  thumbnail_request = -1;
  thumbnail_width = 96;
  thumbnail_height = 60;
  file_selector_dir = dir.path;
  chosen_file = "photo.tim";
  // Calls image_open directly, because the open_file helper always passes true as the third
  // argument.
  const int32_t thumb = image_open(false, false, false, 0);
  // Cleared before the first assertion, so a failure below cannot leave the request set.
  thumbnail_request = 0;
  ASSERT_TRUE(image_table[thumb].in_use);
  EXPECT_TRUE(rotations.empty());
  EXPECT_EQ(plugin_api.thumbnail_mode, -1);
  EXPECT_EQ(plugin_api.thumbnail_width, 96);
  EXPECT_EQ(plugin_api.thumbnail_height, 60);
}

// ---- Several files ----

TEST_F(ImageOpen, MarkedFilesOpenInCascadedWindows) {
  write_tim_file(dir.file("one.tim"), 30, 20);
  write_tim_file(dir.file("two.tim"), 30, 20);
  // The name is empty as in a cancelled dialog, but the marked files make the selector fill
  // file_list and set multi_chosen, and that decides.
  selector_answers.push_back({dir.path, "", 1, {"one.tim", "two.tim"}});
  const int32_t last = image_open(true, true, true, 0);
  const std::vector<int32_t> open = images_in_use();
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(last, open.back());
  const twinrecord& a = window_table[image_table[open[0]].window];
  const twinrecord& b = window_table[image_table[open[1]].window];
  // Each further window is placed 10 pixels to the right of and below the one before it.
  EXPECT_EQ(b.x1 - a.x1, 10);
  EXPECT_EQ(b.y1 - a.y1, 10);
  EXPECT_EQ(image_table[open[0]].name, "one.tim");
  EXPECT_EQ(image_table[open[1]].name, "two.tim");
  // The flag and the list must both be cleared, or the next single open could be taken for another
  // multiple selection.
  EXPECT_EQ(multi_chosen, 0);
  EXPECT_TRUE(file_list.empty());
}

// ---- Recent files ----

TEST_F(ImageOpen, RecentFilesMoveToTheTopAndDropTheNinth) {
  // Nine entries fill the list. The newest stands at index 0, so f9 is first and f1 last.
  for (int i = 1; i <= 9; ++i) add_recent_file("f" + std::to_string(i), "/a/f" + std::to_string(i));
  EXPECT_EQ(recent_file_names[0], "f9");
  EXPECT_EQ(recent_file_names[8], "f1");
  add_recent_file("f10", "/a/f10");
  EXPECT_EQ(recent_file_names[0], "f10");
  EXPECT_EQ(recent_file_names[8], "f2") << "f1 was dropped";
  // f5 stood at index 5 behind f10 to f6. Those five move down by one and f5 goes to the front,
  // while f4 to f2 keep their places. The entry is recognised by its name although the folder
  // differs.
  add_recent_file("f5", "/b/f5");
  EXPECT_EQ(recent_file_names[0], "f5");
  EXPECT_EQ(recent_file_folders[0], "/b/f5") << "the new folder";
  EXPECT_EQ(recent_file_names[1], "f10");
  EXPECT_EQ(recent_file_names[5], "f6");
  EXPECT_EQ(recent_file_names[6], "f4") << "the entries after it stay";
  EXPECT_EQ(recent_file_names[8], "f2");
}

TEST_F(ImageOpen, ARecentEntryOpensItsFile) {
  write_tim_file(dir.file("again.tim"), 7, 7);
  add_recent_file("again.tim", dir.file("again.tim"));
  // The wrong folder and the leftover selection flag are set on purpose: the file opens only if
  // the entry supplies its own folder and clears the flag.
  file_selector_dir = "/";
  multi_chosen = -1;
  open_recent_file(1);
  ASSERT_EQ(images_in_use().size(), 1u);
  EXPECT_EQ(multi_chosen, 0);
  EXPECT_EQ(image_table[images_in_use()[0]].name, "again.tim");
  // Entries are counted from 1, so 9 is the last place, index 8.
  open_recent_file(9);  // empty: nothing
  EXPECT_EQ(images_in_use().size(), 1u);
}

// ---- Revert ----

TEST_F(ImageOpen, RevertReadsTheFileAgainInTheOldPlace) {
  write_tim_file(dir.file("edit.tim"), 16, 12);
  const int32_t image = open_file("edit.tim");
  ASSERT_TRUE(image_table[image].in_use);
  // Overwrites the first pixel, so the comparison after the revert can succeed only if the pixels
  // were read from the file again.
  const uint8_t painted[4] = {1, 2, 3, 0};
  vbuffer_write(painted, 4, image_table[image].layers[0].pixels, 0);
  image_table[image].modified = -1;
  const tpixelrect before = window_rect(image_table[image].window);
  std::string labels;
  probe([&] { labels = all_labels(); });
  revert_image(image);
  EXPECT_EQ(labels.find("save"), std::string::npos) << "no save question: " << labels;
  // The image may come back under another slot number, so it is looked up again instead of using
  // the old one.
  const std::vector<int32_t> open = images_in_use();
  ASSERT_EQ(open.size(), 1u);
  const timagerecord& r = image_table[open[0]];
  EXPECT_EQ(r.modified, 0);
  EXPECT_EQ(layer_bytes(open[0], 1), expected_bytes(16, 12, 4, 1));
  const tpixelrect after = window_rect(r.window);
  EXPECT_EQ(after.x1, before.x1);
  EXPECT_EQ(after.y2, before.y2);
  // One read for the first open and one for the revert.
  EXPECT_EQ(tim_script.reads.size(), 2u);
}

TEST_F(ImageOpen, RevertWhileAnEffectRunsKeepsTheImageModified) {
  write_tim_file(dir.file("busy.tim"), 6, 6);
  const int32_t image = open_file("busy.tim");
  image_table[image].modified = -1;
  effect_jobs[image].active = -1;
  // The empty hook closes nothing, so after it returns the image is still there and revert has to
  // notice that.
  closeimage_hook = [] {};  // the document unit refuses while an effect runs
  revert_image(image);
  closeimage_hook = nullptr;
  effect_jobs[image].active = 0;
  EXPECT_TRUE(image_table[image].in_use);
  // The image stayed open with its changes, so the flag must not be lost; without it the changes
  // would look saved.
  EXPECT_EQ(image_table[image].modified, -1);
  EXPECT_EQ(tim_script.reads.size(), 1u);
}

// ---- The window of an opened image ----

TEST_F(ImageOpen, SlicesWithoutSettingsGetTheWebDefaults) {
  write_tim_file(dir.file("web.tim"), 30, 30);
  // The slice a reader filed: a rectangle without texts or output settings.
  tim_script.main[1] = [](int32_t code, int32_t item) {
    // The normal read has to fill the record first; the slice is then added to the finished image.
    timplugin::default_main(code, item);
    tpluginapi* api = tim_cells[item];
    if (code != pcmd_prepare || api->operation != pcmd_read) return;
    timagerecord* r = sdk_image(api, api->image);
    r->slices = static_cast<tslicerecord*>(sdk_alloc(api, sizeof(tslicerecord)));
    // Zeroing the record leaves no texts and a text count of 0, which is what makes this slice one
    // without settings.
    std::memset(static_cast<void*>(r->slices), 0, sizeof(tslicerecord));
    r->slices[0].x2 = 9;
    r->slice_count = 1;
  };
  // Static, so that the hook can fill it without capturing anything.
  static std::vector<int32_t> named;
  named.clear();
  set_slice_filename_hook = [](int32_t image, int32_t slice, int32_t format) { named = {image, slice, format}; };
  add_web_format("Test 24-bit", 1, 24, 0, 0);
  // Picks the format added just above, which is number 1. The colour count is a text setting, and
  // "64" has to reach the slice as the number 64.
  web_format = 1;
  web_colors = "64";
  const int32_t image = open_file("web.tim");
  set_slice_filename_hook = nullptr;
  ASSERT_TRUE(image_table[image].in_use);
  const tslicerecord& s = image_table[image].slices[0];
  EXPECT_EQ(s.text_count, 6);
  ASSERT_NE(s.texts, nullptr);
  EXPECT_EQ(s.texts[0], "slice1");
  EXPECT_EQ(s.output_format, 1);
  EXPECT_EQ(s.color_count, 64);
  EXPECT_EQ(s.transparent_index, 0xFFFF);
  // The hook receives the slice's number counted from 1, although the record lies at index 0,
  // followed by the web format.
  EXPECT_EQ(named, (std::vector<int32_t>{image, 1, 1}));
}

}  // namespace
