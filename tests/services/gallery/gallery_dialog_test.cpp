// The "Web Photo Gallery" dialog and its option windows, driven through the event pump: what the
// dialog fills in when it opens, OK handing over to the run, Cancel dropping the batch list, the
// greyed Source field of a batch run, the Batch window's Add, Add subs, Remove and Close (a full list
// refused), and the Navigation buttons window greying the group not chosen and refusing to close
// without the image file names.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "gallery_dialog_fixture.h"
#include "gui/interaction/dispatch.h"
#include "gui/windows/redraw.h"
#include "support/event_script.h"
#include "support/window_objects.h"

namespace {

int32_t gallery_runs = 0;
bool dialog_open_at_run = false;
void counting_run() {
  ++gallery_runs;
  dialog_open_at_run = window_in_use(photo_gallery_window);
}

class GalleryDialog : public GalleryDialogTest {
 protected:
  // The screen point of a point of the window's object area (negative values count from the right
  // or bottom edge, -1 being the last pixel).
  std::pair<int32_t, int32_t> at(int32_t window, int32_t x, int32_t y) {
    const tpixelrect a = object_area(window);
    return {x < 0 ? a.x2 + 1 + x : a.x1 + x, y < 0 ? a.y2 + 1 + y : a.y1 + y};
  }
  // A click there, as the main loop hands a press to the active window's dispatch.
  void click(int32_t window, int32_t x, int32_t y) {
    const auto [sx, sy] = at(window, x, y);
    active_window = window;
    press_now(sx, sy);
    script_release(sx, sy);
    click_window(window);
    scripted_events.clear();
  }
  // Pixels of the rectangle (object-area points) drawn in either grey of greyed controls: that of
  // labels and check boxes, or the lighter one of fields.
  int32_t grey_pixels(int32_t window, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    redraw_window(window);
    flush_redraws();
    const auto [sx1, sy1] = at(window, x1, y1);
    const auto [sx2, sy2] = at(window, x2, y2);
    const uint32_t grey = static_cast<uint32_t>(pack_color(128, 128, 128));
    const uint32_t field_grey = static_cast<uint32_t>(pack_color(191, 191, 191));
    int32_t n = 0;
    for (int32_t y = sy1; y <= sy2; ++y)
      for (int32_t x = sx1; x <= sx2; ++x) n += raw(x, y) == grey || raw(x, y) == field_grey;
    return n;
  }
  static std::string today() {
    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(local.tm_mday) + "." + months[local.tm_mon] + " " + std::to_string(local.tm_year + 1900);
  }
};

TEST_F(GalleryDialog, OpeningFillsSourceAndTodaysDateAndShowsTheSourceAgain) {
  file_selector_dir = "/home/someone/Pictures";
  gallery_settings.Date = "1.jan 2000";
  batch_mode = 1;
  export_photo_gallery();
  ASSERT_NE(photo_gallery_window, 0);
  const twinrecord& w = window_table[photo_gallery_window];
  EXPECT_EQ(w.title.view(), "Web Photo Gallery");
  EXPECT_EQ(w.flags & (wf_close | wf_modal), wf_close | wf_modal);
  int32_t width = 0, height = 0;
  client_size(photo_gallery_window, width, height);
  EXPECT_EQ(width, 360);
  EXPECT_EQ(height, 415);
  EXPECT_EQ(gallery_settings.Source.view(), "/home/someone/Pictures");
  EXPECT_EQ(gallery_settings.Date.view(), today());
  EXPECT_EQ(batch_mode, 0);
  // OK is the first push button and has the focus, so Return presses it.
  const std::vector<tobject> buttons = objects_of_type(photo_gallery_window, ot_button);
  ASSERT_GE(buttons.size(), 7u);
  EXPECT_EQ(buttons[0].x1, 288);
  EXPECT_EQ(buttons[0].y1, 8);
  EXPECT_EQ(w.focus_button, 1);
  close_photo_gallery();
  // A Source already set stays.
  gallery_settings.Source = "/photos";
  export_photo_gallery();
  EXPECT_EQ(gallery_settings.Source.view(), "/photos");
}

TEST_F(GalleryDialog, OkHandsOverToTheRunAndCancelDropsTheBatchList) {
  gallery_runs = 0;
  gallery_apply_hook = counting_run;
  export_photo_gallery();
  ASSERT_NE(photo_gallery_window, 0);
  gallery_batch_allocate();
  gallery_batch.BatchCount = 1;
  gallery_batch.items[0] = "/a";
  // Without a source the run refuses (its message) and the dialog stays.
  gallery_settings.Source.clear();
  click(photo_gallery_window, 317, 16);
  EXPECT_EQ(gallery_runs, 1);
  EXPECT_TRUE(dialog_open_at_run);
  ASSERT_NE(photo_gallery_window, 0);
  // With both folders the dialog is gone when the run starts, the batch list kept for it.
  gallery_settings.Source = "/in";
  click(photo_gallery_window, 317, 16);
  EXPECT_EQ(gallery_runs, 2);
  EXPECT_FALSE(dialog_open_at_run);
  EXPECT_EQ(photo_gallery_window, 0);
  EXPECT_EQ(gallery_batch.BatchCount, 1) << "the run works from the list";
  // Without a run OK does nothing; Cancel closes and drops the list.
  gallery_apply_hook = nullptr;
  export_photo_gallery();
  const int32_t dialog = photo_gallery_window;
  click(dialog, 317, 16);
  EXPECT_TRUE(window_in_use(dialog));
  click(dialog, 317, 36);
  EXPECT_FALSE(window_in_use(dialog));
  EXPECT_EQ(photo_gallery_window, 0);
  EXPECT_EQ(gallery_batch.items, nullptr);
  EXPECT_EQ(gallery_batch.BatchCount, 0);
}

TEST_F(GalleryDialog, TheSourceFieldIsGreyedAndItsBrowseButtonDeadWhileABatchListIsUsed) {
  gallery_settings.Source = "/photos/summer";
  export_photo_gallery();
  const int32_t dialog = photo_gallery_window;
  ASSERT_NE(dialog, 0);
  EXPECT_EQ(grey_pixels(dialog, 76, 19, 244, 34), 0);
  gallery_chooser_answers.push_back("/photos/winter");
  click(dialog, 258, 26);
  ASSERT_EQ(gallery_chooser_starts.size(), 1u);
  EXPECT_EQ(gallery_chooser_starts[0], "/photos/summer");
  EXPECT_EQ(gallery_settings.Source.view(), "/photos/winter");
  batch_mode = 1;
  EXPECT_GT(grey_pixels(dialog, 76, 19, 244, 34), 20) << "the path drawn in grey";
  click(dialog, 258, 26);
  EXPECT_EQ(gallery_chooser_starts.size(), 1u) << "the greyed button does nothing";
  // A cancelled chooser changes nothing; the Destination's own button.
  click(dialog, 258, 46);
  EXPECT_EQ(gallery_chooser_starts.back(), "$HOME/Gallery");
  EXPECT_EQ(gallery_settings.Destination.view(), "$HOME/Gallery");
  // The Title field is greyed while the name file gives the titles.
  EXPECT_EQ(grey_pixels(dialog, 76, 100, 266, 115), 0);
  gallery_settings.UseNameFile = -1;
  EXPECT_GT(grey_pixels(dialog, 76, 100, 266, 115), 20);
}

TEST_F(GalleryDialog, TheBatchWindowAddsRemovesAndKeepsItsListOnClosing) {
  export_photo_gallery();
  gallery_settings.Source = "/start";
  batch_options();
  const int32_t batch = batch_options_window;
  ASSERT_NE(batch, 0);
  EXPECT_EQ(window_table[batch].title.view(), "Batch process...");
  ASSERT_NE(gallery_batch.items, nullptr) << "opening makes the list";
  EXPECT_EQ(gallery_batch.BatchCount, 0);
  // Remove on an empty list.
  click(batch, 150, -12);
  EXPECT_TRUE(message_shown("There are no items to remove.")) << testing::PrintToString(messages());
  close_messages();
  // Add: the chooser starts at Source; the folder becomes Source, the last row and the selection.
  for (const char* folder : {"/p/one", "/p/two", "/p/three"}) gallery_chooser_answers.push_back(folder);
  for (int32_t i = 0; i < 3; ++i) click(batch, 30, -12);
  EXPECT_EQ(gallery_chooser_starts, (std::vector<std::string>{"/start", "/p/one", "/p/two"}));
  EXPECT_EQ(gallery_settings.Source.view(), "/p/three");
  ASSERT_EQ(gallery_batch.BatchCount, 3);
  EXPECT_EQ(gallery_batch.selected, 3);
  // Add subs: every subfolder one level down, in the order the search lists them.
  for (const char* sub : {"b", "a", "c/deeper"}) std::filesystem::create_directories(dir.file(sub));
  write_file_bytes(dir.file("file.jpg"), "x");
  gallery_chooser_answers.push_back(dir.path);
  click(batch, 90, -12);
  ASSERT_EQ(gallery_batch.BatchCount, 6);
  EXPECT_EQ(gallery_batch.items[3].view(), dir.file("a"));
  EXPECT_EQ(gallery_batch.items[4].view(), dir.file("b"));
  EXPECT_EQ(gallery_batch.items[5].view(), dir.file("c"));
  EXPECT_EQ(gallery_batch.selected, 6);
  // Remove: a middle row keeps the row number, the last row moves the selection up.
  gallery_batch.selected = 2;
  click(batch, 150, -12);
  EXPECT_EQ(gallery_batch.BatchCount, 5);
  EXPECT_EQ(gallery_batch.items[1].view(), "/p/three");
  EXPECT_EQ(gallery_batch.selected, 2);
  gallery_batch.selected = 5;
  click(batch, 150, -12);
  EXPECT_EQ(gallery_batch.BatchCount, 4);
  EXPECT_EQ(gallery_batch.selected, 4);
  gallery_batch.selected = 0;
  click(batch, 150, -12);
  EXPECT_TRUE(message_shown("There is no item selected for removing.")) << testing::PrintToString(messages());
  EXPECT_EQ(gallery_batch.BatchCount, 4);
  close_messages();
  // Close with items: the list stays and greys the Source field.
  click(batch, -48, -12);
  EXPECT_FALSE(window_in_use(batch));
  EXPECT_EQ(batch_mode, 1);
  EXPECT_EQ(gallery_batch.BatchCount, 4);
  // Cancel of the dialog then empties it.
  close_photo_gallery();
  EXPECT_EQ(gallery_batch.items, nullptr);
}

TEST_F(GalleryDialog, AFullBatchListRefusesAddAndAddSubsTakesOnlyWhatFits) {
  export_photo_gallery();
  batch_options();
  const int32_t batch = batch_options_window;
  ASSERT_NE(batch, 0);
  for (int32_t i = 0; i < gallery_batch_max - 1; ++i) gallery_batch.items[i] = "/f/" + std::to_string(i);
  gallery_batch.BatchCount = gallery_batch_max - 1;
  for (const char* sub : {"x", "y"}) std::filesystem::create_directories(dir.file(sub));
  gallery_chooser_answers.push_back(dir.path);
  click(batch, 90, -12);
  EXPECT_EQ(gallery_batch.BatchCount, gallery_batch_max);
  EXPECT_EQ(gallery_batch.items[gallery_batch_max - 1].view(), dir.file("x"));
  EXPECT_TRUE(message_shown("at most 256 folders")) << testing::PrintToString(messages());
  close_messages();
  const size_t asked = gallery_chooser_starts.size();
  click(batch, 30, -12);
  click(batch, 90, -12);
  EXPECT_EQ(gallery_chooser_starts.size(), asked) << "no chooser for a full list";
  EXPECT_EQ(gallery_batch.BatchCount, gallery_batch_max);
  EXPECT_TRUE(message_shown("at most 256 folders"));
  close_messages();
  // Closing an emptied list drops it.
  gallery_batch.BatchCount = 0;
  close_batch_options();
  EXPECT_EQ(gallery_batch.items, nullptr);
  EXPECT_EQ(batch_mode, 0);
}

TEST_F(GalleryDialog, TheNavigationButtonsWindowGreysTheGroupNotChosenAndNeedsTheImageNames) {
  export_photo_gallery();
  button_options();
  const int32_t buttons = button_options_window;
  ASSERT_NE(buttons, 0);
  EXPECT_EQ(window_table[buttons].title.view(), "Navigation buttons");
  // Standard chosen: the images' labels and fields are grey, the standard ones are not.
  EXPECT_EQ(grey_pixels(buttons, 8, 20, 240, 80), 0);
  EXPECT_GT(grey_pixels(buttons, 8, 100, 240, 160), 20);
  // The "Images" radio button swaps them at once.
  click(buttons, 30, 94);
  EXPECT_EQ(gallery_settings.ButtonType, 2);
  EXPECT_GT(grey_pixels(buttons, 8, 20, 240, 80), 20);
  EXPECT_EQ(grey_pixels(buttons, 8, 100, 240, 160), 0);
  // Closing without the three file names is refused.
  gallery_settings.PrevFile = "prev.gif";
  close_button_options();
  EXPECT_TRUE(message_shown("You forgot to specify filenames of your images.")) << testing::PrintToString(messages());
  EXPECT_TRUE(window_in_use(buttons));
  close_messages();
  // The "..." button beside Next takes a chosen file's path.
  gallery_selector_answers.push_back({"/art", "next.gif"});
  click(buttons, -24, 152);
  EXPECT_EQ(gallery_settings.NextFile.view(), "/art/next.gif");
  EXPECT_EQ(gallery_selector_titles.back(), "Open file...");
  EXPECT_EQ(gallery_selector_types.back(), "*.*\t(all files");
  gallery_settings.UpFile = "up.gif";
  close_button_options();
  EXPECT_FALSE(window_in_use(buttons));
  EXPECT_EQ(button_options_window, 0);
}

TEST_F(GalleryDialog, TheAdvancedOptionsWindowEditsTheLinkTargetAndClosesWithTheDialog) {
  export_photo_gallery();
  advanced_options();
  const int32_t advanced = advanced_options_window;
  ASSERT_NE(advanced, 0);
  EXPECT_EQ(window_table[advanced].title.view(), "Advanced options");
  int32_t width = 0, height = 0;
  client_size(advanced, width, height);
  EXPECT_EQ(width, 275);
  EXPECT_EQ(height, 369);
  // The second radio button of the link targets.
  click(advanced, 16, 315);
  EXPECT_EQ(gallery_settings.LinkTarget, 2);
  click(advanced, 173, 330);
  EXPECT_EQ(gallery_settings.ExtType, 3);
  const std::vector<std::string> labels = labels_of(advanced);
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Thumbnail height:"), labels.end());
  // The dialog's Cancel closes its option windows too.
  close_photo_gallery();
  EXPECT_FALSE(window_in_use(advanced));
  EXPECT_EQ(advanced_options_window, 0);
}

}  // namespace
