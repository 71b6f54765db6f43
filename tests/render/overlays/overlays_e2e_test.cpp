// The overlays in the real program on the test display. A native file written by the test holds a
// rectangular selection and a note over a plain picture; opened from the command line it shows
// marching ants along the selection's edge that change from one timer tick to the next, and the
// note with its title bar. With the rulers on, a drag out of the ruler corner makes a horizontal
// and a vertical guide through the point of release, and one Ctrl+Z takes both back. (The HTML tab
// is shown headless, in overlays_screenshot_test.cpp: no command of the program turns a picture's
// web views on yet, so a user cannot reach it.) Pictures: artifacts/overlays_e2e_*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/records/images.h"
#include "os/memory.h"
#include "render/native_document.h"
#include "support/program_session.h"

namespace {

constexpr int32_t picture_w = 240, picture_h = 160;
constexpr uint8_t paper[3] = {100, 150, 200};
constexpr uint8_t note_color[3] = {250, 220, 80};
constexpr uint8_t guide_color[3] = {0, 160, 255};  // the shipped guide colour
// The selection, image pixels (inclusive), and the note's corner and size.
constexpr int32_t sel_x1 = 40, sel_y1 = 30, sel_x2 = 139, sel_y2 = 109;
constexpr int32_t note_x = 150, note_y = 20, note_w = 81, note_h = 70;

// Writes folder/name: a plain picture with the selection and one open note.
bool write_marked_document(const std::string& folder, const std::string& name) {
  return write_native_document(folder, name, [](const std::string& file) -> int32_t {
    const int32_t image = create_image(picture_w, picture_h, file, 72.0f, 0, color_model_rgb);
    if (image == 0 || add_layer(image, picture_w, picture_h, paper[0], paper[1], paper[2], 0) != 1) return 0;
    timagerecord& r = image_table[image];
    const int32_t w = sel_x2 - sel_x1 + 1, h = sel_y2 - sel_y1 + 1;
    const std::vector<uint8_t> row(static_cast<size_t>(w), 255);
    if (!vbuffer_alloc(r.selection_mask, int64_t{w} * h, w)) return 0;
    for (int32_t y = 0; y < h; ++y) vbuffer_write(row.data(), w, r.selection_mask, int64_t{y} * w);
    r.has_selection = -1;
    r.selection_x = sel_x1, r.selection_y = sel_y1, r.selection_width = w, r.selection_height = h;

    const std::string text = "Check the edge";
    tnoterecord note{};
    mem_alloc(note.text, static_cast<int64_t>(text.size()));
    std::memcpy(note.text, text.data(), text.size());
    note.text_length = static_cast<int32_t>(text.size());
    note.expanded = -1;
    note.x1 = note_x, note.y1 = note_y, note.x2 = note_x + note_w - 1, note.y2 = note_y + note_h - 1;
    std::copy(std::begin(note_color), std::end(note_color), note.color);
    note.author = "Reviewer";
    mem_alloc(r.notes, static_cast<int64_t>(sizeof(tnoterecord)));
    r.notes[0] = note;
    r.note_count = 1;
    return image;
  });
}

struct tshot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  bool is(int x, int y, const uint8_t (&c)[3]) const {
    const uint8_t* p = at(x, y);
    return p[0] == c[0] && p[1] == c[1] && p[2] == c[2];
  }
};

class OverlaysRun : public ProgramTest {
 protected:
  tshot shot(Window w, const char* artefact = nullptr) {
    tshot s;
    window_picture(session.display, w, s.width, s.height, s.rgb, artefact);
    return s;
  }
  // The picture's top-left corner on the screen: the corner of the bounding box of the paper's
  // colour, which has the picture's size once the picture is shown (its corners are never covered).
  bool find_picture(Window w, int& x, int& y) {
    return wait_until(
        [&] {
          const tshot s = shot(w);
          int x1 = s.width, y1 = s.height, x2 = -1, y2 = -1;
          for (int py = 0; py < s.height; ++py)
            for (int px = 0; px < s.width; ++px)
              if (s.is(px, py, paper)) x1 = std::min(x1, px), y1 = std::min(y1, py), x2 = std::max(x2, px), y2 = std::max(y2, py);
          x = x1, y = y1;
          // The picture's frame may hide its last column and row.
          return x2 - x1 + 2 >= picture_w && x2 - x1 < picture_w && y2 - y1 + 2 >= picture_h && y2 - y1 < picture_h;
        },
        8000);
  }
  static int count_row(const tshot& s, int y, int x1, int x2, const uint8_t (&c)[3]) {
    int n = 0;
    for (int x = x1; x <= x2; ++x) n += s.is(x, y, c);
    return n;
  }
  static int count_column(const tshot& s, int x, int y1, int y2, const uint8_t (&c)[3]) {
    int n = 0;
    for (int y = y1; y <= y2; ++y) n += s.is(x, y, c);
    return n;
  }
  // Ctrl+Q, then No to the question about the changed image, until the program ends.
  void quit_without_saving(tprogramrun& run, Window w) {
    bool ended = false;
    for (int attempt = 0; attempt < 10 && !ended; ++attempt) {
      type_ctrl_q(session.display, w);
      program_key(session.display, w, XK_n);
      ended = wait_until([&] { return run.ended(); }, 2000);
    }
    EXPECT_TRUE(ended) << "Ctrl+Q and No did not end the program";
    EXPECT_EQ(run.exit_code, 0) << run.errors();
  }
};

TEST_F(OverlaysRun, AnOpenedSelectionMarchesTheNoteShowsAndRulerGuidesUndoInOneStep) {
  ASSERT_TRUE(write_marked_document(dir.path, "marked.gv"));
  write_user_settings({{"ShowRuler", "TRUE"}});
  tprogramrun run;
  const Window w = start_and_wait(run, {dir.path + "/marked.gv"});
  ASSERT_NE(w, 0u);
  int px = 0, py = 0;
  const bool found = find_picture(w, px, py);
  shot(w, "overlays_e2e_ants_and_note.png");
  ASSERT_TRUE(found) << "the opened picture is not shown\n" << run.errors();

  // Ants: every pixel of the selection's top edge is grey or white, both show, and the pattern
  // moves on with the timer.
  const uint8_t grey[3] = {128, 128, 128}, white[3] = {255, 255, 255};
  const int edge_y = py + sel_y1, edge_x1 = px + sel_x1, edge_x2 = px + sel_x2;
  auto edge = [&](const tshot& s) {
    std::vector<bool> pattern;
    for (int x = edge_x1; x <= edge_x2; ++x) pattern.push_back(s.is(x, edge_y, white));
    return pattern;
  };
  tshot first;
  ASSERT_TRUE(wait_until(
      [&] {
        first = shot(w);
        return count_row(first, edge_y, edge_x1, edge_x2, grey) + count_row(first, edge_y, edge_x1, edge_x2, white) ==
               edge_x2 - edge_x1 + 1;
      },
      5000))
      << "no ants on the selection's edge\n" << run.errors();
  shot(w, "overlays_e2e_ants_and_note.png");
  EXPECT_GT(count_row(first, edge_y, edge_x1, edge_x2, grey), 20);
  EXPECT_GT(count_row(first, edge_y, edge_x1, edge_x2, white), 20);
  // Inside and outside the selection the picture is untouched.
  EXPECT_EQ(count_row(first, edge_y + 1, edge_x1 + 1, edge_x2 - 1, paper), edge_x2 - edge_x1 - 1);
  EXPECT_EQ(count_row(first, edge_y - 1, edge_x1, edge_x2, paper), edge_x2 - edge_x1 + 1);
  EXPECT_TRUE(wait_until([&] { return edge(shot(w)) != edge(first); }, 3000)) << "the ants do not march";

  // The note: its title bar in its colour across its width.
  EXPECT_EQ(count_row(first, py + note_y + 1, px + note_x, px + note_x + note_w - 1, note_color), note_w)
      << "the note's title bar";

  // A drag from the ruler corner (left of and above the picture: the window fits the picture, so
  // the rulers run along its edges) to a point of the picture.
  const int gx = px + 60, gy = py + 70;
  auto guides_shown = [&](const tshot& s) {
    return count_row(s, gy, px, px + sel_x1 - 1, guide_color) == sel_x1 &&
           count_column(s, gx, py, py + sel_y1 - 1, guide_color) == sel_y1;
  };
  bool made = false;
  for (int attempt = 0; attempt < 3 && !made; ++attempt) {
    drag_pointer(session.display, w, px - 8, py - 8, gx, gy);
    made = wait_until([&] { return guides_shown(shot(w)); }, 3000);
  }
  shot(w, "overlays_e2e_guides.png");
  ASSERT_TRUE(made) << "no guides through the point of release\n" << run.errors();

  const bool undone = type_until(w, XK_z, {XK_Control_L}, [&] {
    const tshot s = shot(w);
    return count_row(s, gy, px, px + sel_x1 - 1, guide_color) == 0 && count_column(s, gx, py, py + sel_y1 - 1, guide_color) == 0;
  });
  shot(w, "overlays_e2e_guides_undone.png");
  EXPECT_TRUE(undone) << "one Ctrl+Z takes both guides back\n" << run.errors();
  quit_without_saving(run, w);
}

}  // namespace
