// What a person sees of two refusals and dialogs in the real program on the test display: a path
// longer than 255 characters named on the command line is refused in a box of ordinary width (kept
// as artifacts/looks_long_path.png), and the notes' "Annotation..." dialog leaves the status bar's
// task list as soon as its Save button closes it (artifacts/looks_annotation_closed.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/program_session.h"

namespace {

constexpr int window_width = 1024, window_height = 768;

// The longest run of title blue in one row of the picture (0 for no picture).
int longest_title_run(const std::vector<uint8_t>& rgb) {
  int longest = 0;
  for (int y = 42; y < window_height - 20 && !rgb.empty(); ++y) {
    int run = 0;
    for (int x = 0; x < window_width; ++x) {
      run = title_blue(&rgb[(static_cast<size_t>(y) * window_width + x) * 3]) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  return longest;
}

class Looks : public ProgramTest {
 protected:
  std::vector<uint8_t> picture(Window w) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!window_rgb(session.display, w, width, height, rgb) || width != window_width || height != window_height)
      return {};
    return rgb;
  }
  // The middle of the status bar (the task buttons and the status text) as RGB rows.
  std::vector<uint8_t> task_area(Window w) {
    const std::vector<uint8_t> rgb = picture(w);
    std::vector<uint8_t> part;
    for (int y = window_height - 18; y < window_height && !rgb.empty(); ++y)
      part.insert(part.end(), &rgb[(static_cast<size_t>(y) * window_width + 106) * 3],
                  &rgb[(static_cast<size_t>(y) * window_width + 400) * 3]);
    return part;
  }
};

}  // namespace

TEST_F(Looks, ALongPathOnTheCommandLineIsRefusedInABoxOfOrdinaryWidth) {
  write_user_settings({});
  const std::string path = "/tmp/" + std::string(300, 'a') + "/holiday.png";
  tprogramrun run;
  const Window w = start_and_wait(run, {path});
  ASSERT_NE(w, 0u);
  // The message's title bar is the only blue run wider than the Tools window's.
  ASSERT_TRUE(run.settle("the refusal"));
  const int run_length = longest_title_run(picture(w));
  ASSERT_GT(run_length, 300) << "no message showed\n" << run.errors();
  screen(w, "looks_long_path.png");
  EXPECT_LT(run_length, window_width * 2 / 3) << "the message box's title bar, in pixels";
  quit_with_ctrl_q(run, w);
}

TEST_F(Looks, TheAnnotationDialogLeavesTheTaskListWhenSaved) {
  write_user_settings({});
  // A red photo to write a note on.
  const std::string photo = dir.file("photo.png");
  std::vector<uint8_t> red(size_t{300} * 200 * 3, 0);
  for (size_t i = 0; i < red.size(); i += 3) red[i] = 255;
  ASSERT_TRUE(write_rgb_png(photo, 300, 200, red));
  tprogramrun run;
  const Window w = start_and_wait(run, {photo});
  ASSERT_NE(w, 0u);
  Display* d = session.display;
  auto red_count = [&] { return count_pixels(d, w, [](uint8_t r, uint8_t g, uint8_t b) { return r == 255 && g == 0 && b == 0; }); };
  ASSERT_TRUE(run.settle("the photo"));
  ASSERT_GE(red_count(), 300 * 190) << run.errors();
  const std::vector<uint8_t> one_task = task_area(w);

  // The notes tool, then a click in the photo's middle opens "Annotation..." (280 x 220) over it.
  // The photo lies in the middle of the free desktop, where dialogs are placed too.
  int x = 0, y = 0;
  dialog_origin(window_width, window_height, 280, 220, x, y);
  ASSERT_TRUE(click_tool_cell(run, 23));
  const int before = red_count();
  ASSERT_TRUE(run.click(x + 140, y + 110));
  ASSERT_LT(red_count(), before - 20000)
      << "the dialog opened; the program reported " << run.report() << "\n" << run.errors();
  EXPECT_NE(task_area(w), one_task) << "the dialog has its task button";
  ASSERT_TRUE(run.key(XK_h));
  ASSERT_TRUE(run.key(XK_i));
  // Save, (-131, -23) - (-71, -6) of the dialog's objects, which end 3 pixels inside its 280 x 225
  // frame, found from the frame's title bar.
  ttitlebar bar;
  ASSERT_TRUE(find_title_bar(picture(w), window_width, window_height, 260, 300, bar));
  const int save_x = bar.right - 3 - 100, save_y = bar.top + 224 - 3 - 14;
  ASSERT_TRUE(run.click(save_x, save_y));
  screen(w, "looks_annotation_closed.png");
  ASSERT_GE(red_count(), 300 * 190 - 5000) << "the dialog closed; the program reported " << run.report();
  // The pointer rests; the bar follows without another click.
  EXPECT_EQ(task_area(w), one_task) << "the closed dialog's task button is gone";
  screen(w, "looks_annotation_closed.png");
  // The photo now has a note and would ask to be saved: the run is ended by the record.
}
