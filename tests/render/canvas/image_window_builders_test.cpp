// Image windows as the builders lay them out: a new untitled image in its window, which objects
// each view shows (plain, web tabs, Preview, HTML, HDR, frame bar), the frame bar's painting and
// the status strip of the web views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/object_reader.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image_window_fixture.h"
#include "os/memory.h"
#include "render/canvas/canvas_paint.h"
#include "render/canvas/image_title.h"
#include "render/canvas/image_window.h"
#include "render/canvas/view_settings.h"
#include "render/compositor/render_road.h"

namespace {

// One shown object: its type and the procedure or variable its record starts with (labels: their
// caption instead).
struct tshown {
  uint8_t type;
  // Null for labels and for the tab and page markers, so those can only be counted by type.
  const void* first;
  std::string caption;
};

// Lists a window's objects for its current state without painting it: the tests set a tab or
// state, walk again and compare the two lists. Each record is read only as far as its first field,
// which is enough to tell objects of one type apart.
std::vector<tshown> shown_objects(int32_t window) {
  std::vector<tshown> list;
  walk_shown_objects(window, [&](const tobjectheader& h) {
    tshown s{h.type, nullptr, ""};
    if (h.type == ot_label) {
      // A label's record has an integer ahead of its text. It is read and dropped so that the next
      // read lands on the caption.
      object_read_int();
      s.caption = object_read_text().str();
    } else if (h.type == ot_title_tab || h.type == ot_page || h.type == ot_subpage) {
      // markers: nothing to read
    } else {
      // The remaining types are taken to start with an address, of a procedure or of the variable
      // they are bound to. A type whose record starts otherwise needs its own branch here.
      s.first = object_read_pointer();
    }
    list.push_back(s);
    return true;
  });
  return list;
}

// A null first matches each object of the type, so a caller can count buttons whatever they are
// bound to.
int32_t count_of(const std::vector<tshown>& list, uint8_t type, const void* first = nullptr) {
  int32_t n = 0;
  for (const tshown& s : list)
    if (s.type == type && (!first || s.first == first)) ++n;
  return n;
}

bool has_label(const std::vector<tshown>& list, const std::string& caption) {
  for (const tshown& s : list)
    if (s.type == ot_label && s.caption == caption) return true;
  return false;
}

// Turns a procedure into the same plain pointer type the object reader returns, so that a paint
// area can be recognised by what paints it.
const void* proc_address(tpaintareaproc p) { return reinterpret_cast<const void*>(p); }

// Puts the globals that choose the shown objects back to known values before each test. Tests
// change them freely and may leave them changed, as the web tab test does with html_editing.
class ImageWindowBuilders : public ImageWindowTest {
 protected:
  void SetUp() override {
    ImageWindowTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here before going on.
    if (HasFatalFailure()) return;
    view_settings_defaults();
    image_border = 0;
    frame_bar_state = 0;
    html_editing = 0;
  }
  // The client area (object area) of a window.
  static tpixelrect client(int32_t window) { return object_area(window); }
};

TEST_F(ImageWindowBuilders, NewImagesAreNumberedUntitledAndOpenInAShownWindow) {
  const int32_t first = new_image_window(100, 80, color_model_rgb, 72.0f);
  ASSERT_NE(first, 0);
  const timagerecord& r = image_table[first];
  EXPECT_EQ(r.name.view(), "untitled1.gv");
  EXPECT_EQ(r.modified, -1);
  EXPECT_EQ(r.layer_count, 1);
  EXPECT_EQ(r.zoom, 0);
  const int32_t window = r.window;
  ASSERT_TRUE(window_shown(window));
  const twinrecord& w = window_table[window];
  EXPECT_EQ(w.image, first);
  EXPECT_EQ(w.doc_kind, 1);
  EXPECT_EQ(w.min_width, 220);
  EXPECT_NE(w.close_proc, nullptr);
  EXPECT_NE(w.activate_proc, nullptr);
  EXPECT_NE(w.after_redraw_proc, nullptr);
  EXPECT_EQ(w.title_proc, image_title);
  int32_t width = 0, height = 0;
  w.size_proc(window, width, height);
  EXPECT_EQ(width, 220) << "the view size, raised to the window's minimum width";
  // Only the width is raised, from 100 to 220. The height stays the 80 image rows plus 42 for the
  // rest of the window.
  EXPECT_EQ(height, 80 + 26 + 16);

  image_table[first].in_use = 0;  // the first one is gone; numbering goes on
  const int32_t second = new_image_window(50, 50, color_model_gray, 72.0f);
  EXPECT_EQ(image_table[second].name.view(), "untitled2.gv");
  EXPECT_EQ(image_table[second].color_model, color_model_gray);
}

TEST_F(ImageWindowBuilders, AHugeImageOpensReducedToFitTheDesktop) {
  const int32_t image = new_image_window(4000, 3000, color_model_rgb, 72.0f);
  ASSERT_NE(image, 0);
  // A zoom of -8 shows one display pixel for 8 image pixels, so 4000 x 3000 takes 500 x 375 on the
  // screen.
  EXPECT_EQ(image_table[image].zoom, -8);
  const tpixelrect rect = window_rect(image_table[image].window);
  EXPECT_GE(rect.x1, desktop_area.x1);
  EXPECT_LE(rect.x2, desktop_area.x2);
}

TEST_F(ImageWindowBuilders, TheWindowShowsThePictureOnceRendered) {
  const int32_t image = new_image_window(100, 80, color_model_rgb, 72.0f);
  ASSERT_NE(image, 0);
  // The pixels can be judged only once rendering has finished.
  waitwhilerender(image);
  const twinrecord& w = window_table[image_table[image].window];
  ASSERT_EQ(w.view_x2 - w.view_x1 + 1, 100);
  // The view's corner is relative to the window, so the window's own position is added. The offset
  // 50, 40 is the middle of the 100 x 80 picture.
  EXPECT_EQ(pixel_at(w.x1 + w.view_x1 + 50, w.y1 + w.view_y1 + 40), 0xFFFFFFu) << "white paper";
}

TEST_F(ImageWindowBuilders, WithoutAFreeWindowNothingIsLeftBehind) {
  // Uses up the window table: create_window returns 0 when no window is left, and that ends the
  // loop.
  while (create_window(10, 30, 60, 80, "filler", 0) != 0) {
  }
  EXPECT_EQ(new_image_window(100, 80, color_model_rgb, 72.0f), 0);
  // Image slots count from 1. None may stay in use, so the failed call must also have given back a
  // slot it had taken.
  for (int32_t i = 1; i <= image_slot_count; ++i) EXPECT_FALSE(image_table[i].in_use) << i;
}

TEST_F(ImageWindowBuilders, ThePlainViewShowsOneCanvasAndTheStatusStrip) {
  const int32_t image = new_image_window(100, 80, color_model_rgb, 72.0f);
  const auto list = shown_objects(image_table[image].window);
  EXPECT_EQ(count_of(list, ot_paint_area, proc_address(paint_canvas)), 1);
  EXPECT_EQ(count_of(list, ot_mouse_area), 1);
  EXPECT_EQ(count_of(list, ot_cursor_callback), 1);
  EXPECT_EQ(count_of(list, ot_paint_area, proc_address(status_strip)), 1);
  EXPECT_EQ(count_of(list, ot_float_slider), 0) << "no exposure slider but for HDR";
  EXPECT_EQ(count_of(list, ot_button), 0) << "no frame bar on a still image";
}

TEST_F(ImageWindowBuilders, AnHdrImageShowsItsExposureSlider) {
  const int32_t image = new_image_window(100, 80, color_model_hdr, 72.0f);
  ASSERT_NE(image, 0);
  const auto list = shown_objects(image_table[image].window);
  EXPECT_TRUE(has_label(list, "Exp:"));
  // Matching on the address of hdr_exposure proves that the slider is bound to this image's own
  // value, not merely that a slider is there.
  EXPECT_EQ(count_of(list, ot_float_slider, &image_table[image].hdr_exposure), 1);
}

TEST_F(ImageWindowBuilders, TheFrameBarPagesFollowTheirState) {
  const int32_t image = new_image_window(100, 80, color_model_rgb, 72.0f);
  const int32_t window = image_table[image].window;
  // Set by hand and walked with no redraw in between, because a redraw sets frame_bar_state
  // itself, as the animation test below relies on.
  frame_bar_state = 1;
  auto list = shown_objects(window);
  EXPECT_EQ(count_of(list, ot_button), 3);
  EXPECT_EQ(count_of(list, ot_scrollbar, &image_table[image].current_layer), 1);
  EXPECT_EQ(count_of(list, ot_paint_area, proc_address(draw_frame_bar)), 1);
  frame_bar_state = 2;
  list = shown_objects(window);
  EXPECT_EQ(count_of(list, ot_button), 0);
  EXPECT_TRUE(has_label(list, "This animation is being processed, please wait..."));
}

TEST_F(ImageWindowBuilders, TheWebViewTabsEachShowTheirView) {
  const int32_t image = new_image_window(100, 80, color_model_rgb, 72.0f);
  const int32_t window = image_table[image].window;
  timagerecord& r = image_table[image];
  r.web_views = 1;
  // Tab 3 is the split view, with two canvases and a divider between them. Tab 4 has no canvas and
  // is recognised by the scrollbar bound to the HTML view's position.
  const struct {
    int32_t tab, canvases, dividers, html_views;
  } cases[] = {{1, 1, 0, 0}, {2, 1, 0, 0}, {3, 2, 1, 0}, {4, 0, 0, 1}};
  for (const auto& c : cases) {
    r.view_tab = c.tab;
    const auto list = shown_objects(window);
    EXPECT_EQ(count_of(list, ot_paint_area, proc_address(paint_canvas)), c.canvases) << c.tab;
    EXPECT_EQ(count_of(list, ot_paint_area, proc_address(fill_window_color)), c.dividers) << c.tab;
    EXPECT_EQ(count_of(list, ot_scrollbar, &r.html_view->vertical_position), c.html_views) << c.tab;
  }
  r.view_tab = 4;
  EXPECT_EQ(count_of(shown_objects(window), ot_button), 0);
  html_editing = 1;
  EXPECT_EQ(count_of(shown_objects(window), ot_button), 2) << "OK and Cancel while the text is edited";
}

TEST_F(ImageWindowBuilders, TheFrameBarOfAnAnimationIsPaintedUnderTheCanvas) {
  display_frame_number = -1;
  const int32_t image = new_image_window(100, 80, color_model_rgb, 72.0f);
  timagerecord& r = image_table[image];
  const int32_t window = r.window;
  waitwhilerender(image);
  const tpixelrect c = client(window);
  const int32_t bar_x = c.x1, bar_y = c.y2 - 14;
  redraw_window(window);
  // Taken first as a baseline: the same point must turn black once the image is an animation.
  EXPECT_NE(pixel_at(bar_x + 4, bar_y + 6), 0u) << "a still image has no frame bar";

  r.animation = -1;
  redraw_window(window);
  EXPECT_EQ(frame_bar_state, 1);
  EXPECT_EQ(pixel_at(bar_x + 4, bar_y + 6), 0u) << "the first-frame icon's bar";
  EXPECT_EQ(pixel_at(c.x2 - 25, bar_y + 6), 0u) << "the frame number's box";

  // Jobs are indexed by image number, not by window. The redraw then moves the frame bar to state
  // 2, although the image is still an animation.
  effect_jobs[image].active = -1;
  redraw_window(window);
  EXPECT_EQ(frame_bar_state, 2);
  EXPECT_NE(pixel_at(c.x2 - 25, bar_y + 6), 0u) << "only the label while an effect runs";
  effect_jobs[image].active = 0;
}

TEST_F(ImageWindowBuilders, TheStatusStripReadsTheWebOutputOnTheOptimizedTab) {
  const int32_t image = new_image_window(300, 1024, color_model_rgb, 72.0f);
  timagerecord& r = image_table[image];
  mem_alloc(r.slices, 2 * sizeof(tslicerecord));
  r.slices[0] = tslicerecord{};
  r.slices[1] = tslicerecord{};
  r.slices[0].estimated_size = 12000;
  r.slices[1].estimated_size = 800;
  r.slice_count = 2;
  working_weboutput = "GIF 64";
  // The slice sizes add up to 12800 bytes, and 12800 / 1024 = 12.50. The figure in brackets is the
  // raw picture at 3 bytes a pixel: 300 * 1024 * 3 / 1024 = 900.00.
  EXPECT_EQ(status_strip_text(r), "Web output, GIF 64, 12.50kb (900.00kb)");
  mem_free(r.slices);
  // The count goes to zero along with the freed array, so that nothing later walks slices that are
  // gone.
  r.slice_count = 0;
}

TEST_F(ImageWindowBuilders, TheStatusStripDrawsOnlyOnTheOptimizedAndPreviewTabs) {
  const int32_t image = new_image_window(200, 100, color_model_rgb, 72.0f);
  timagerecord& r = image_table[image];
  const int32_t window = r.window;
  waitwhilerender(image);
  r.web_views = 1;
  const tpixelrect c = client(window);
  // The strip's box ends one pixel before the right end of its area (210, 3, -2, 16).
  const int32_t x = c.x2 - 2, y = c.y1 + 3 + 6;
  const struct {
    int32_t tab;
    bool drawn;
  } cases[] = {{1, false}, {2, true}, {3, true}, {4, false}};
  for (const auto& k : cases) {
    r.view_tab = k.tab;
    redraw_window(window);
    // Anything other than the window's background colour at the sampled point counts as drawn. The
    // mask leaves the 24 colour bits that pixel_at is compared on.
    EXPECT_EQ(pixel_at(x, y) != (window_color & 0xFFFFFF), k.drawn) << "tab " << k.tab;
  }
}

TEST_F(ImageWindowBuilders, PreviewPanesShowTheCompositeLeftAndTheOptimisedPictureRight) {
  const int32_t image = new_image_window(100, 60, color_model_rgb, 72.0f);
  timagerecord& r = image_table[image];
  waitwhilerender(image);
  // 24000 bytes in rows of 400, four bytes to a pixel.
  ASSERT_TRUE(vbuffer_alloc(r.web_view_buffer, int64_t{100} * 60 * 4, 100 * 4));
  std::vector<uint8_t> row(100 * 4);
  for (int32_t i = 0; i < 100; ++i) {
    row[4 * i] = 0x30;  // blue, green, red in the display composite's order on this screen
    row[4 * i + 1] = 0x20;
    row[4 * i + 2] = 0x10;
  }
  // The end position is the last byte itself, 399, not one past it.
  for (int32_t y = 0; y < 60; ++y) ASSERT_TRUE(vbuffer_write_row(0, y, 100 * 4 - 1, r.web_view_buffer, row.data()));
  r.web_views = 1;
  r.view_tab = 3;
  const int32_t window = r.window;
  redraw_window(window);
  const tpixelrect c = client(window);
  const int32_t middle = c.x1 + (c.x2 - c.x1 + 1) / 2;
  EXPECT_EQ(pixel_at(middle, c.y1 + 40), window_color & 0xFFFFFFu) << "the divider";
  // Each pane is searched along one row for a single matching pixel, so the test does not depend
  // on where the picture sits in its pane. The margins of 2 keep the search off the divider and
  // the outer edges.
  bool left_white = false, right_optimised = false;
  for (int32_t x = c.x1 + 2; x < middle - 2; ++x) left_white |= pixel_at(x, c.y1 + 40) == 0xFFFFFFu;
  // The bytes 30, 20, 10 written above, blue first, read back as red 10, green 20, blue 30.
  for (int32_t x = middle + 2; x < c.x2 - 2; ++x) right_optimised |= pixel_at(x, c.y1 + 40) == 0x102030u;
  EXPECT_TRUE(left_white) << "the composite in the left pane";
  EXPECT_TRUE(right_optimised) << "the optimised picture in the right pane";
  EXPECT_EQ(web_output_flag[image], 1);
}

}  // namespace
