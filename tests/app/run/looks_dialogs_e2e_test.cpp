// What a person sees of dialogs in the real program on the test display: the Preferences'
// Introduction's paragraphs stand one under another, no line written over another
// (artifacts/looks_preferences_introduction.png); while that modal dialog is up, resting the
// pointer on the Tools window behind it shows no bubble while the dialog's own title shows its
// bubble, and the Tools window's bubbles come back once it is closed (looks_bubble_behind_modal.png,
// looks_bubble_own_title.png, looks_bubble_after_modal.png); the JPEG options window of a Save as
// shows "Smooth output:" whole (looks_jpeg_options.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "support/build_files.h"
#include "support/program_session.h"

namespace {

constexpr int dialogs_screen_w = 1024, dialogs_screen_h = 768;
// The Preferences dialog's size before its Introduction asks for more rows.
constexpr int preferences_w = 440, preferences_h = 300;

class LooksDialogs : public ProgramTest {
 protected:
  std::vector<uint8_t> picture(Window w) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    if (!window_rgb(session.display, w, width, height, rgb) || width != dialogs_screen_w || height != dialogs_screen_h)
      return {};
    return rgb;
  }
  // The part of the picture (x1, y1)-(x2, y2), edges included, as RGB rows.
  std::vector<uint8_t> part(Window w, int x1, int y1, int x2, int y2) {
    const std::vector<uint8_t> rgb = picture(w);
    std::vector<uint8_t> out;
    for (int y = std::max(y1, 0); y <= std::min(y2, dialogs_screen_h - 1) && !rgb.empty(); ++y)
      for (int x = std::max(x1, 0); x <= std::min(x2, dialogs_screen_w - 1); ++x)
        out.insert(out.end(), &rgb[(static_cast<size_t>(y) * dialogs_screen_w + x) * 3],
                   &rgb[(static_cast<size_t>(y) * dialogs_screen_w + x) * 3 + 3]);
    return out;
  }
  // Settings > Preferences... (the menu's last item, by keys); true once the dialog has the focus.
  bool open_preferences(tprogramrun& run) {
    if (!run.key(XK_t, {XK_Alt_L}) || !run.repeat_key(XK_Down, 30) || !run.key(XK_Return)) return false;
    const ::testing::AssertionResult focused = focused_window_is(run.report(), "Preferences");
    EXPECT_TRUE(focused);
    return focused;
  }
};

// The pixels around a point where the pointer rests, where its bubble goes: once the program has
// taken the move, and again after sixteen of its passes (its timer wakes it four times a second),
// long past the second in which a resting pointer gets its bubble.
struct tresting {
  std::vector<uint8_t> before, after;
  size_t differing() const {
    size_t n = 0;
    for (size_t i = 0; i < std::min(before.size(), after.size()); i += 3)
      n += !std::equal(&before[i], &before[i] + 3, &after[i]);
    return n + (before.size() != after.size() ? 1 : 0);
  }
};

}  // namespace

TEST_F(LooksDialogs, ThePreferencesIntroductionsParagraphsStandApart) {
  write_user_settings({});
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(open_preferences(run));
  int x = 0, y = 0;
  dialog_origin(dialogs_screen_w, dialogs_screen_h, preferences_w, preferences_h, x, y);
  const std::vector<uint8_t> dialog = picture(w);
  ASSERT_FALSE(dialog.empty());
  screen(w, "looks_preferences_introduction.png");
  auto pixel = [&](int column, int row) { return &dialog[(static_cast<size_t>(row) * dialogs_screen_w + column) * 3]; };

  // The Introduction: three paragraphs from 30 pixels under the objects' top, left at 128, above
  // the Import button, whose frame is the first row that is not the dialog's face over 40
  // columns; their lines are the bands of rows with letters in them. Each band is one line at
  // most (the interface font's letters take 10 rows from the top of a "T" to the foot of a "p"),
  // and the next starts a line's pitch (15 rows) lower: a paragraph over the last line of the one
  // above makes a band of more than a line, or starts less than a line under it.
  const uint8_t* face = pixel(x + 124, y + 30);
  auto ink_row = [&](int row) {
    for (int column = x + 128; column < x + 128 + 200; ++column)
      if (std::max({pixel(column, row)[0], pixel(column, row)[1], pixel(column, row)[2]}) < 100) return true;
    return false;
  };
  auto button_row = [&](int row) {
    int other = 0;
    for (int column = x + 128; column < x + 128 + 40; ++column) other += !std::equal(face, face + 3, pixel(column, row));
    return other == 40;
  };
  std::vector<std::pair<int, int>> bands;  // first and last row
  int row = y + 30;
  // A row between the dot of an "i" and its stem belongs to the line; lines stand two rows or more
  // apart.
  for (; row < dialogs_screen_h - 20 && !button_row(row); ++row) {
    if (!ink_row(row)) continue;
    if (!bands.empty() && bands.back().second >= row - 2) bands.back().second = row;
    else bands.push_back({row, row});
  }
  std::string rows;
  for (const auto& [first, last] : bands) rows += " " + std::to_string(first - y) + "-" + std::to_string(last - y);
  SCOPED_TRACE("lines at rows" + rows + ", the buttons at " + std::to_string(row - y));
  EXPECT_GE(bands.size(), 10u) << "the paragraphs' lines";
  for (size_t i = 0; i < bands.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_LE(bands[i].second - bands[i].first + 1, 11);
    if (i > 0) { EXPECT_GE(bands[i].first - bands[i - 1].first, 15); }
  }
  run.quit_with_ctrl_q();
}

TEST_F(LooksDialogs, AModalDialogShowsOnlyItsOwnBubbles) {
  write_user_settings({});
  tprogramrun run;
  const Window w = start_and_wait(run);
  ASSERT_NE(w, 0u);
  auto rest_at = [&](int x, int y, const char* artefact) {
    tresting r;
    if (!run.move(x, y)) return r;
    r.before = part(w, x - 20, y - 20, x + 300, y + 80);
    const int64_t first = run.report().pass;
    if (!run.wait_for([&](const treadyreport& report) { return report.pass >= first + 16; }, "sixteen passes at rest"))
      return r;
    r.after = part(w, x - 20, y - 20, x + 300, y + 80);
    screen(w, artefact);
    return r;
  };
  // The Airbrush's cell of the Tools window, which the dialog leaves uncovered.
  const int tool_x = 20, tool_y = 106 + 24 * 3;

  ASSERT_TRUE(open_preferences(run));
  int x = 0, y = 0;
  dialog_origin(dialogs_screen_w, dialogs_screen_h, preferences_w, preferences_h, x, y);
  // Behind the dialog: the Tools window's cell gets no bubble.
  const tresting behind = rest_at(tool_x, tool_y, "looks_bubble_behind_modal.png");
  ASSERT_FALSE(behind.before.empty());
  EXPECT_EQ(behind.differing(), 0u) << "a bubble of the window behind the modal dialog showed";
  // The dialog's own title has its bubble (its caption).
  const tresting own = rest_at(x + 60, y - 18 + 10, "looks_bubble_own_title.png");
  EXPECT_GT(own.differing(), 200u) << "the dialog's title showed no bubble";

  // Closed, the Tools window's bubbles show again.
  ASSERT_TRUE(run.key(XK_Escape));
  ASSERT_FALSE(run.report().modal) << run.report();
  const tresting after = rest_at(tool_x, tool_y, "looks_bubble_after_modal.png");
  EXPECT_GT(after.differing(), 200u) << "the tool's bubble showed once the dialog was closed";
  run.quit_with_ctrl_q();
}

// Saving as JPEG opens the format's options window wide enough for its labels: "Smooth output:"
// shows whole, inside the window (looks_jpeg_options.png).
TEST_F(LooksDialogs, TheJpegOptionsShowTheirLabelsWhole) {
  ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
  current_face = 0;
  const int smooth_width = text_width("Smooth output:");
  write_user_settings({});
  const std::string photo = dir.file("photo.png");
  std::vector<uint8_t> grey(size_t{200} * 150 * 3, 128);
  ASSERT_TRUE(write_rgb_png(photo, 200, 150, grey));
  tprogramrun run;
  const Window w = start_program_until(
      run, session.display, program, home, [](const treadyreport& r) { return !r.modal && r.image != 0; },
      "the main loop with the photo", {}, {photo});
  ASSERT_NE(w, 0u);
  // Save as: the file selector at its first place, (70, 50), shows the image's name without its
  // extension in the name field, whose middle stands 230 pixels right and 31 down from there. A
  // click there edits the name: End, ".jpg" and Return save as JPEG, which first asks the format's
  // options.
  ASSERT_TRUE(run.key(XK_s, {XK_Control_L, XK_Shift_L}));
  ASSERT_EQ(run.report().loop, "file selector") << "the file selector's loop: " << run.report();
  ASSERT_TRUE(run.click(70 + 230, 50 + 31));
  ASSERT_TRUE(run.key(XK_End));
  ASSERT_TRUE(run.key(XK_period) && run.key(XK_j) && run.key(XK_p) && run.key(XK_g));
  ASSERT_TRUE(run.key(XK_Return));
  ASSERT_TRUE(focused_window_is(run.report(), "JPEG"));
  const std::vector<uint8_t> shown = picture(w);
  screen(w, "looks_jpeg_options.png");
  ASSERT_FALSE(shown.empty());
  // The window, found by its title bar: its frame stands one pixel left of the bar, its objects
  // three pixels right of the frame and 18 rows under it, and it is two pixels wider than the
  // bar. The labels end 80 pixels right of the objects' left edge, plus what the window grew by
  // over its 210 pixels.
  ttitlebar bar;
  ASSERT_TRUE(find_title_bar(shown, dialogs_screen_w, dialogs_screen_h, 200, 400, bar));
  const int left_edge = bar.left - 1 + 3, top = bar.top + 18;
  const int label_right = left_edge + 80 + (bar.right - bar.left + 1 + 2 - 210);
  // The second row's label ("Smooth output:"), its letters 29 to 41 rows under the objects' top.
  int left = -1, right = -1;
  for (int column = left_edge; column <= label_right; ++column)
    for (int row = top + 27; row <= top + 43; ++row) {
      const uint8_t* p = &shown[(static_cast<size_t>(row) * dialogs_screen_w + column) * 3];
      if (std::max({p[0], p[1], p[2]}) >= 100) continue;
      if (left < 0) left = column;
      right = column;
      break;
    }
  ASSERT_GE(left, 0) << "no label";
  EXPECT_GE(left - left_edge, 3) << "the label's first letter stands clear of the window's edge";
  // Its first and last letters stand two or three pixels inside its advance.
  EXPECT_GE(right - left + 1, smooth_width - 6) << "the label's letters span its width: " << left - left_edge << ".." << right - left_edge << " of " << label_right - left_edge;
  ASSERT_TRUE(run.key(XK_Escape));
  run.quit_with_ctrl_q();
}
