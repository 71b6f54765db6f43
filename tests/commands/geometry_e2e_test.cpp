// The size dialog and the free rotation in the real program on the test display. On a new white
// image Image > "Image size" (Alt+I, I) opens the dialog, whose "1:2" and OK halve the picture; one Ctrl+Z gives it
// back. Layer > Transform > Rotate (Alt+L, F, O) puts up the "Rotate" dialog with a dashed outline
// on the picture's edges; three clicks on ">" turn the outline out past the picture's sides, OK
// turns the layer (the picture's corners lose their white) and one Ctrl+Z takes it back. Each
// dialog is found where the screen changed when it came up. The screens are kept as
// artifacts/image_size_dialog.png, image_size_halved.png, rotate_outline.png and rotate_applied.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "support/program_session.h"

namespace {

struct tbox {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  int width() const { return x2 - x1 + 1; }
  int height() const { return y2 - y1 + 1; }
};

class GeometryRun : public ProgramTest {
 protected:
  static bool white(uint8_t r, uint8_t g, uint8_t b) { return r == 255 && g == 255 && b == 255; }
  static bool black(uint8_t r, uint8_t g, uint8_t b) { return r == 0 && g == 0 && b == 0; }

  struct tpicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
  };
  tpicture picture(Window w, const char* artefact = nullptr) {
    tpicture p;
    window_picture(session.display, w, p.width, p.height, p.rgb, artefact);
    return p;
  }

  // The box of the pixels of the desktop (below the info bar, above the status bar) that differ
  // between the two pictures: a dialog that came up.
  static tbox changed_box(const tpicture& before, const tpicture& after) {
    tbox b{after.width, after.height, -1, -1};
    if (before.width != after.width || before.height != after.height) return tbox{};
    for (int y = 42; y < after.height - 20; ++y)
      for (int x = 0; x < after.width; ++x)
        if (!std::equal(before.at(x, y), before.at(x, y) + 3, after.at(x, y))) {
          b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y);
          b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
        }
    return b.x2 < b.x1 ? tbox{} : b;
  }
  // A dialog of the outer size given that came up: the box of the desktop's rows whose changed
  // pixels run exactly its width (rows of other windows that changed with it, such as a title bar
  // drawn inactive, run wider and are left out). True when the box has the dialog's size.
  bool dialog_came_up(Window w, const tpicture& before, int width, int height, tbox& dialog) {
    const tpicture after = picture(w);
    dialog = tbox{after.width, after.height, -1, -1};
    if (before.width != after.width || before.height != after.height) return false;
    for (int y = 42; y < after.height - 20; ++y) {
      int first = -1, last = -1;
      for (int x = 0; x < after.width; ++x)
        if (!std::equal(before.at(x, y), before.at(x, y) + 3, after.at(x, y))) {
          if (first < 0) first = x;
          last = x;
        }
      if (first < 0 || std::abs(last - first + 1 - width) > 2) continue;
      dialog.x1 = std::min(dialog.x1, first), dialog.y1 = std::min(dialog.y1, y);
      dialog.x2 = std::max(dialog.x2, last), dialog.y2 = std::max(dialog.y2, y);
    }
    return std::abs(dialog.width() - width) <= 2 && std::abs(dialog.height() - height) <= 2;
  }
  // A click at a client point of the dialog's object area (3 right of and 18 below its corner).
  // Each input waits for the program's report that it took it and drew, so one look tells what
  // the screen shows; a look again and again would pass a test whose program is slow on purpose.
  static bool shows(const std::function<bool()>& done) { return done(); }
  bool click_in(tprogramrun& run, const tbox& dialog, int x, int y) {
    return run.click(dialog.x1 + 3 + x, dialog.y1 + 18 + y);
  }
  // The picture of a white image: the box of the desktop's rows and columns that hold more than 100
  // white pixels (the white of texts and fields elsewhere is far less; the menu bar above the
  // desktop and the status bar below it are left out).
  twhitebox picture_box(Window w) {
    const tpicture now = picture(w);
    twhitebox b{now.width, now.height, -1, -1, 0};
    std::vector<int> rows(static_cast<size_t>(now.height)), columns(static_cast<size_t>(now.width));
    for (int y = 42; y < now.height - 20; ++y)
      for (int x = 0; x < now.width; ++x)
        if (white(now.at(x, y)[0], now.at(x, y)[1], now.at(x, y)[2])) ++rows[size_t(y)], ++columns[size_t(x)], ++b.count;
    for (int y = 0; y < now.height; ++y)
      if (rows[size_t(y)] > 100) b.y1 = std::min(b.y1, y), b.y2 = std::max(b.y2, y);
    for (int x = 0; x < now.width; ++x)
      if (columns[size_t(x)] > 100) b.x1 = std::min(b.x1, x), b.x2 = std::max(b.x2, x);
    return b;
  }
  // The program started with a new white image in its window.
  bool start_with_new_image(tprogramrun& run, Window& w, twhitebox& p) {
    write_user_settings({});
    w = start_and_wait(run);
    return w != 0 && open_new_image(run, p);
  }
  int count_in(Window w, int x1, int y1, int x2, int y2, bool (*test)(uint8_t, uint8_t, uint8_t)) {
    return count_pixels_in(session.display, w, x1, y1, x2, y2, test);
  }
};

TEST_F(GeometryRun, ImageSizeHalvesThePictureAndOneUndoGivesItBack) {
  tprogramrun run;
  Window w = 0;
  twhitebox p;
  ASSERT_TRUE(start_with_new_image(run, w, p)) << "no new image\n" << run.errors();
  const int whole = p.count;

  const tpicture before = picture(w);
  // Image > "Image size" (the menu's hot letters: Alt+I, then I).
  ASSERT_TRUE(run.key(XK_i, {XK_Alt_L}));
  ASSERT_TRUE(run.key(XK_i));
  tbox dialog;
  // place_window's 258 x 165, grown by the skin's borders below the title.
  const bool up = shows([&] { return dialog_came_up(w, before, 258, 170, dialog); });
  picture(w, "image_size_dialog.png");
  ASSERT_TRUE(up) << "the Image size dialog, 258 x 170, came up; changes " << dialog.width() << " x "
                  << dialog.height() << "\n"
                  << run.errors();

  ASSERT_TRUE(click_in(run, dialog, 222, 73));  // "1:2"
  ASSERT_TRUE(click_in(run, dialog, 206, 24));  // OK
  const bool halved = shows([&] { return white_box(session.display, w).count < whole * 3 / 8; });
  const twhitebox half = white_box(session.display, w);
  picture(w, "image_size_halved.png");
  ASSERT_TRUE(halved) << "the picture is a quarter of its area\n" << run.errors();
  EXPECT_NEAR(half.count, whole / 4, whole / 20);

  ASSERT_TRUE(run.key(XK_z, {XK_Control_L}));
  EXPECT_TRUE(shows([&] { return white_box(session.display, w).count >= whole * 9 / 10; }))
      << "one undo gives the whole picture back\n"
      << run.errors();
}

TEST_F(GeometryRun, TheRotationOutlineTurnsWithTheAngleAndOkTurnsTheLayer) {
  tprogramrun run;
  Window w = 0;
  twhitebox p;
  ASSERT_TRUE(start_with_new_image(run, w, p)) << "no new image\n" << run.errors();
  p = picture_box(w);
  ASSERT_GT(p.x2 - p.x1, 150);
  ASSERT_GT(p.y2 - p.y1, 150);
  // Black pixels right of the picture, over the rows it spans, before any outline.
  const int beside = count_in(w, p.x2 + 4, p.y1, p.x2 + 60, p.y2, black);

  const tpicture before = picture(w);
  ASSERT_TRUE(run.key(XK_l, {XK_Alt_L}));
  ASSERT_TRUE(run.key(XK_f));
  ASSERT_TRUE(run.key(XK_o));
  tbox dialog;
  // The dialog is 266 x 51 and sits over the image window's top left corner; the outline lies on
  // the picture's edges, so the changes above the picture's top row are the dialog's.
  const bool up = shows(
      [&] {
        tpicture now = picture(w);
        tpicture top = before;
        for (int y = p.y1; y < now.height; ++y)
          std::copy(top.at(0, y), top.at(0, y) + now.width * 3, now.rgb.begin() + static_cast<ptrdiff_t>(y) * now.width * 3);
        dialog = changed_box(top, now);
        return dialog.width() >= 264 && count_in(w, p.x1, p.y1, p.x2, p.y1 + 1, black) > 20;
      });
  picture(w, "rotate_dialog.png");
  ASSERT_TRUE(up) << "the Rotate dialog and the outline on the picture's edges came up; picture " << p.x1 << ","
                  << p.y1 << "-" << p.x2 << "," << p.y2 << ", changes above it " << dialog.x1 << "," << dialog.y1 << "-"
                  << dialog.x2 << "," << dialog.y2 << ", black on its top rows "
                  << count_in(w, p.x1, p.y1, p.x2, p.y1 + 1, black) << "\n"
                  << run.errors();
  // The box above the picture is the dialog's top part; its corner is the dialog's.
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(click_in(run, dialog, 150, 13));  // ">"
  const bool turned = shows([&] { return count_in(w, p.x2 + 4, p.y1, p.x2 + 60, p.y2, black) > beside + 10; });
  picture(w, "rotate_outline.png");
  ASSERT_TRUE(turned) << "the outline turned out past the picture's right side\n" << run.errors();

  ASSERT_TRUE(click_in(run, dialog, 190, 13));  // OK
  const int corner_x = p.x2 - 3, corner_y = p.y2 - 3;
  const bool applied = shows([&] { return count_in(w, corner_x - 3, corner_y - 3, corner_x, corner_y, white) == 0; });
  picture(w, "rotate_applied.png");
  ASSERT_TRUE(applied) << "the turned layer leaves the picture's corners\n" << run.errors();
  EXPECT_GT(count_in(w, (p.x1 + p.x2) / 2 - 5, (p.y1 + p.y2) / 2 - 5, (p.x1 + p.x2) / 2 + 5, (p.y1 + p.y2) / 2 + 5, white),
            100)
      << "the middle stays white";

  ASSERT_TRUE(run.key(XK_z, {XK_Control_L}));
  EXPECT_TRUE(shows([&] { return count_in(w, corner_x - 3, corner_y - 3, corner_x, corner_y, white) == 16; }))
      << "one undo gives the upright layer back\n"
      << run.errors();
}

}  // namespace
