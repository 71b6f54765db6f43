// The Information window and the colour count: the lines' texts (memory in kB grouped, the date,
// the gamma), the window built once per image, the EXIF page's rows (every second darkened, no
// scroll when they fit), and the count of distinct colours (fully transparent pixels left out, no
// separators, 8-bit RGB only).
#include <algorithm>
#include <string>
#include <vector>

#include "commands/geometry_fixture.h"
#include "commands/image_info.h"
#include "gui/surface/primitives.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/clock.h"
#include "os/memory.h"
#include "support/window_objects.h"

namespace {

class ImageInformation : public GeometryDesktop {
 protected:
  void TearDown() override {
    image_information_close();
    GeometryDesktop::TearDown();
  }
  static std::vector<std::string> label_texts(int32_t window) {
    std::vector<std::string> texts;
    for (const tobject& o : objects_of_type(window, ot_label)) texts.push_back(label_text(o));
    return texts;
  }
  static bool has_text(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

}  // namespace

TEST_F(ImageInformation, TheLinesGiveSizeInGroupedKilobytesDateAndGamma) {
  const int32_t image = rgb_image(640, 480, {200});
  EXPECT_EQ(info_size_kb(image), 2400) << "(640 x 480 x 4 + 640 x 480 x 4) div 1024";
  EXPECT_EQ(info_resolution_text(image), "640x480, 72 DPI");
  give_mask(image, 1, tbytes(640 * 480, 255));
  EXPECT_EQ(info_size_kb(image), 3600) << "a masked layer counts twice";

  tdatetime dt{2026, 12, 13, 20, 51, 26};
  uint32_t packed = 0;
  pack_date_time(dt, packed);
  EXPECT_EQ(info_date_text(packed), "13.dec 2026, 20:51.26");
  EXPECT_EQ(info_date_text(0), "unknown");

  timagerecord& r = image_table[image];
  r.display_gamma[0] = 220, r.display_gamma[1] = 180, r.display_gamma[2] = 200, r.display_gamma[3] = 250;
  const struct {
    int32_t mode;
    const char* text;
  } gammas[] = {{1, "2.20"}, {2, "1.80, 2.00, 2.50"}, {0, "unknown"}, {3, "unknown"}};
  for (const auto& g : gammas) {
    r.gamma_mode = g.mode;
    EXPECT_EQ(info_gamma_text(image), g.text) << g.mode;
  }
}

TEST_F(ImageInformation, TheWindowShowsTheImageAndIsBuiltOncePerImage) {
  const int32_t image = rgb_image(640, 480, {200});
  image_table[image].name = "holiday.gv";
  set_selection(image, 0, 0, 100, 50, tbytes(5000, 255));
  image_information(image);
  ASSERT_TRUE(window_in_use(info_window));
  EXPECT_EQ(window_table[info_window].title.view(), "Information");
  const std::vector<std::string> texts = label_texts(info_window);
  for (const char* t : {"holiday.gv", "640x480, 72 DPI", "2,404 kB", "100x50 (4 kB)"})
    EXPECT_TRUE(has_text(texts, t)) << t;
  EXPECT_EQ(objects_of_type(info_window, ot_title_tab).size(), 2u);

  // Asked again for the same image the window stays as it was built.
  const int32_t window = info_window;
  const uint8_t* stream = window_table[window].objects;
  image_information(image);
  EXPECT_EQ(info_window, window);
  EXPECT_EQ(window_table[window].objects, stream);
  // For another image it is built anew.
  const int32_t other = rgb_image(10, 10, {1});
  image_information(other);
  ASSERT_TRUE(window_in_use(info_window));
  EXPECT_TRUE(has_text(label_texts(info_window), "10x10, 72 DPI"));
}

TEST_F(ImageInformation, TheExifPageDarkensEverySecondRowAndDoesNotScrollWhenTheRowsFit) {
  const int32_t image = rgb_image(8, 8, {200});
  texiflist* exif = nullptr;
  mem_alloc(exif, sizeof(texiflist));
  exif->entry_count = 3;
  mem_alloc(exif->entries, 3 * int64_t{sizeof(texifentry)});
  const char* names[] = {"Make", "Model", "ExposureTime"};
  for (int32_t k = 0; k < 3; ++k) {
    exif->entries[k] = texifentry{};
    exif->entries[k].kind = 3;
    exif->entries[k].name = names[k];
    exif->entries[k].value = "v";
  }
  image_table[image].exif = exif;
  info_image = image;
  exif_scroll = 40;
  const int32_t x1 = 100, y1 = 100, x2 = 400, y2 = 300;
  fill_rect(x1, y1, x2, y2, pack_color(120, 120, 120));
  paint_exiflist(x1, y1, x2, y2);
  EXPECT_EQ(exif_scroll_max, 0);
  EXPECT_EQ(exif_scroll, 0) << "held to the maximum";
  // A point right of the texts in each row's band, and below the rows.
  const int32_t x = x2 - 10, top = y1 + 2;
  const uint32_t row1 = pixel_at(x, top + 7), row2 = pixel_at(x, top + 15 + 7), row3 = pixel_at(x, top + 30 + 7);
  // The field's own background shows in rows 1 and 3 and below the rows; row 2 is darker.
  const uint32_t field = pixel_at(x, top + 45 + 7);
  EXPECT_EQ(row1, field);
  EXPECT_EQ(row3, field);
  int32_t r = 0, g = 0, b = 0, fr = 0, fg = 0, fb = 0;
  unpack_color(static_cast<int32_t>(row2), r, g, b);
  unpack_color(static_cast<int32_t>(field), fr, fg, fb);
  EXPECT_LT(r, fr) << "row 2 darkened";
  EXPECT_LT(b, fb);
}

TEST_F(ImageInformation, CountColorsLeavesClearPixelsOutAndReportsWithoutSeparators) {
  redraw_busy = -1;  // messages wait in the queue instead of showing
  const int32_t image = layout_image(test_layouts[0], 4, 1);
  pixel_layer(image, 4, 1, {1, 2, 3, 0, 1, 2, 3, 100, 9, 9, 9, 255, 7, 7, 7, 254});
  EXPECT_EQ(count_unique_colors(image), 2) << "the clear pixel is not counted";

  const int32_t one = rgb_image(3, 3, {77});
  EXPECT_EQ(count_unique_colors(one), 1);

  // Every colour once: 4096 x 4096 pixels.
  const int32_t all = layout_image(test_layouts[0], 4096, 4096);
  const int32_t l = layer_on_top(all, 4096, 4096);
  tbytes row(4096 * 4);
  for (int32_t y = 0; y < 4096; ++y) {
    for (int32_t x = 0; x < 4096; ++x) {
      const uint32_t c = uint32_t(y) * 4096 + uint32_t(x);
      row[size_t(x) * 4] = uint8_t(c), row[size_t(x) * 4 + 1] = uint8_t(c >> 8), row[size_t(x) * 4 + 2] = uint8_t(c >> 16);
      row[size_t(x) * 4 + 3] = 0;
    }
    ASSERT_TRUE(vbuffer_write_row(0, y, 4096 * 4 - 1, image_layer(all, l)->pixels, row.data()));
  }
  image_countcolors(all);
  EXPECT_EQ(take_messages(), std::vector<std::string>{"!This image has total 16777216 of unique colors."});

  const int32_t lab = layout_image(test_layouts[1], 2, 2);
  pixel_layer(lab, 2, 2, tbytes(16, 0));
  image_countcolors(lab);
  EXPECT_EQ(take_messages(), std::vector<std::string>{"This feature is only for 8-bit RGB images."});
  EXPECT_EQ(count_unique_colors(lab), -1);
}
