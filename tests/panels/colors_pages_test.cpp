// The Colors window's Swatch, Style and Histogram pages and the colour sampler's list: swatches in
// icon view with their tips and without colour management, styles applied as one undo step,
// refused on other models, asked about and kept when their file cannot go, the histogram's scale,
// models, staleness and statistics, and the sampler's texts, swatches, scrolling and clicks. The
// painted results are read back from the screen.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "app/config/active_colors.h"
#include "app/config/settings_panels.h"
#include "app/resources/styles.h"
#include "app/resources/swatches.h"
#include "gui/text/text_draw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/records/record_lists.h"
#include "gui/text/font.h"
#include "gui/text/font_fixture.h"
#include "panels/colors/colors_internal.h"
#include "panels/colors/colors_window.h"
#include "panels/panels_fixture.h"
#include "panels/colors/sampler_list.h"
#include "render/canvas/image_window_hooks.h"
#include "render/compositor/compositor_setup.h"
#include "support/event_script.h"
#include "tools/dispatch/measure_tools.h"

namespace {

// Colour management's stand-in: the double Lab transform gives the grey of L.
void lab_as_grey(int32_t transform, const void* source, void* destination) {
  // Other transforms return with the destination untouched.
  if (transform != transform_labdouble_to_rgbdouble) return;
  const double* lab = static_cast<const double*>(source);
  double* rgb = static_cast<double*>(destination);
  // L runs from 0 to 100 and the result from 0 to 1, so L 27 gives 0.27 in all three channels; a
  // and b are ignored.
  rgb[0] = rgb[1] = rgb[2] = lab[0] / 100.0;
}

// Desktop fixture for the Colors pages and the sampler. The code under test keeps its state in
// globals, so SetUp puts them into a known empty state and TearDown clears the tables and the
// colour management hook again before the desktop itself goes. The static helpers fill those
// globals directly, without going through files.
class ColorsPages : public PanelDesktop {
 protected:
  void SetUp() override {
    PanelDesktop::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so the failure has to
    // be checked here before anything is built on the desktop.
    if (HasFatalFailure()) return;
    render_kernels_setup();
    // The font is built by the test and written to its temporary folder, so text drawing does not
    // depend on an installed font.
    write_file_bytes(temp.file("unicx86.dat"), build_font_file(test_font_faces()));
    ASSERT_TRUE(load_interface_font(temp.file("unicx86.dat")));
    colors_window = 0;
    swatch_table.clear();
    swatch_count = 0;
    swatch_set = 1;
    swatch_icons = swatch_names = 0;
    swatch_scroll = 0;
    style_table.clear();
    style_count = 0;
    color_samples.clear();
    sampler_scroll = 0;
    histogram_channel = 0;
  }
  void TearDown() override {
    color_transform_hook = nullptr;
    color_management_loaded = 0;
    swatch_table.clear();
    swatch_count = 0;
    style_table.clear();
    style_count = 0;
    color_samples.clear();
    PanelDesktop::TearDown();
  }

  // A set of count swatches, entry i of L = i, a = 10, b = -20, named "S<i>".
  static void make_swatches(int32_t count) {
    tswatchset set;
    set.name = "Test";
    for (int32_t i = 1; i <= count; ++i) {
      tswatchentry e{};
      e.name = "S" + std::to_string(i);
      e.components[0] = float(i), e.components[1] = 10, e.components[2] = -20;
      set.entries.push_back(e);
    }
    set.entry_count = count;
    // The set is appended, so it becomes set 1, the one swatch_set selects, only because SetUp
    // emptied the table.
    swatch_table.push_back(set);
    swatch_count = 1;
  }
  static void colour_management_on() {
    // Flags such as this one use -1 for true.
    color_management_loaded = -1;
    color_transform_hook = lab_as_grey;
  }
  // Effect e, counted from 0, gets kind 2 + e and settings {7 + e, 9}, so two effects have kinds 2
  // and 3 and first settings 7 and 8. The differing values reveal a wrong order or a copy of the
  // wrong entry. The default path names no existing file.
  static tstylerecord style_with(int32_t effects, const char* name, const std::string& path = "/nonexistent/x.sty") {
    tstylerecord s;
    s.name = name;
    s.path = path;
    for (int32_t e = 0; e < effects; ++e) {
      tstyleeffect fx;
      fx.kind = 2 + e, fx.enabled = -1, fx.setting_count = 2, fx.settings = {7 + e, 9};
      s.effects.push_back(fx);
    }
    s.effect_count = effects;
    return s;
  }
  static int32_t steps(int32_t image) { return undo_history[image].step_count; }
  static int32_t windows_open() {
    int32_t n = 0;
    for (int32_t w = 1; w <= max_windows; ++w) n += window_in_use(w);
    return n;
  }
  // Histogram counts: levels 10 and 20 of each colour channel set to the values given.
  static void give_histogram(int32_t image, std::initializer_list<int32_t> tallest, int32_t valid = -1) {
    timagerecord* r = image_record(image);
    // The old block is released before its pointer is overwritten below.
    free_histograms(r->histograms);
    r->histograms = static_cast<thistogramblock*>(calloc(1, sizeof(thistogramblock)));
    // Four runs of 257 counters, zeroed, so levels that are not set explicitly count nothing.
    r->histograms->counts = static_cast<int32_t*>(calloc(size_t(257) * 4, sizeof(int32_t)));
    r->histograms->valid = valid;
    int32_t c = 0;
    // Channel c starts at c * 257 and its value goes to level 128; the second channel's count
    // therefore lands at index 385.
    for (int32_t v : tallest) r->histograms->counts[c++ * 257 + 128] = v;
  }
};

TEST_F(ColorsPages, SwatchIconsPickByRowAndColumnAndTipNameTheirLab) {
  make_swatches(30);
  colour_management_on();
  swatch_icons = -1;
  const int32_t width = colors_list_width();
  ASSERT_EQ(swatch_cells_per_row(width), 13);
  // Cells are 13 pixels square and 13 fit in a row, so rows start with swatches 1, 14 and 27; y =
  // 27 is in the third row.
  EXPECT_EQ(swatch_at_point(0, 2 * 13 + 1, width), 27);
  // Column 4 of the third row would be swatch 31, but there are only 30.
  EXPECT_EQ(swatch_at_point(4 * 13, 2 * 13 + 1, width), 0) << "right of the last cell of the last row";
  // Without a check on the column, this point would count on into the next row and give swatch 14.
  EXPECT_EQ(swatch_at_point(13 * 13, 1, width), 0) << "right of the row's cells";
  string255 tip;
  swatch_tip(1 * 13 + 2, 2, tip);
  EXPECT_EQ(tip.view(), "S2;CIE Lab: 2.00, 10.00, -20.00");
  // Column 5 of the third row would be swatch 32, past the end, and the tip must come back empty.
  swatch_tip(5 * 13, 2 * 13 + 2, tip);
  EXPECT_EQ(tip.view(), "");
  // A click in the panel sets the foreground to the swatch's colour.
  opencolorselector();
  ASSERT_TRUE(window_in_use(colors_window));
  const tpixelrect a = object_area(colors_window);
  // The click point comes first, then the rectangle of the swatch area. Relative to that area it
  // is the point (0, 27) tried above, hence swatch 27 again.
  clickedswatch(a.x1 + 3, a.y1 + 22 + 2 * 13 + 1, a.x1 + 3, a.y1 + 22, a.x1 + 3 + width - 1, a.y2 - 4);
  EXPECT_EQ(picker_swatch, 27);
  EXPECT_EQ(foreground_color.rgb.bytes[0], 69);  // L 27 as grey: round(0.27 x 255)
  close_window(colors_window);
  colors_window = 0;
}

TEST_F(ColorsPages, SwatchesWithoutColourManagementExplainAndIgnoreClicks) {
  make_swatches(5);
  // Taken before drawing, so that pixels changed by the text can be told from the desktop.
  const uint32_t background = pixel_at(20, 20);
  // A known foreground with blue 3; the click below must leave it alone.
  set_active_color_rgb(1, 1, 2, 3);
  draw_swatches(10, 10, 180, 120);
  int32_t grey = 0;
  for (int32_t y = 10; y <= 60; ++y)
    for (int32_t x = 10; x <= 180; ++x) {
      int32_t r, g, b;
      unpack_color(pixel_at(x, y), r, g, b);
      grey += pixel_at(x, y) != background && r == g && g == b && r >= 100 && r <= 200;
    }
  EXPECT_GT(grey, 50) << "the explanatory text in grey";
  clickedswatch(12, 12, 10, 10, 180, 120);
  EXPECT_EQ(foreground_color.rgb.bytes[2], 3);
}

TEST_F(ColorsPages, StyleReplacesTheEffectsInOneUndoStepEvenWithoutEffects) {
  const int32_t image = make_image(8, 8);
  style_table = {style_with(2, "Two"), style_with(0, "None")};
  style_count = 2;
  const int32_t before = steps(image);
  // Styles are numbered from 1, so this applies style_table[0].
  apply_style(image, 1);
  // This pointer is used again after the second apply_style, so the test also relies on the layer
  // record staying at its address.
  const tlayerrecord* layer = image_layer(image, image_record(image)->current_layer);
  ASSERT_EQ(layer->effect_count, 2);
  EXPECT_EQ(layer->effects[0].kind, 2);
  // 7 + 1 from the second effect: the settings belong to the right effect and the order is kept.
  EXPECT_EQ(layer->effects[1].settings[0], 8);
  EXPECT_EQ(steps(image), before + 1);
  apply_style(image, 2);
  EXPECT_EQ(layer->effect_count, 0);
  // A style without effects leaves a null pointer rather than an empty array, and still counts as
  // an undo step.
  EXPECT_EQ(layer->effects, nullptr);
  EXPECT_EQ(steps(image), before + 2);
}

TEST_F(ColorsPages, StylesOnOtherModelsGiveTheMessageAndChangeNothing) {
  style_table = {style_with(1, "One")};
  style_count = 1;
  // One case differs from 8-bit RGB in its model alone, the other in its depth alone, so each
  // condition is tested by itself.
  for (auto [model, depth] : {std::pair{color_model_cmyk, 1}, std::pair{color_model_rgb, 2}}) {
    SCOPED_TRACE(model * 10 + depth);
    const int32_t image = create_image_depth(8, 8, "other", 72, 2, model, depth);
    ASSERT_NE(image, 0);
    const int32_t windows = windows_open(), before = steps(image);
    apply_style(image, 1);
    EXPECT_EQ(windows_open(), windows + 1) << "the information message";
    EXPECT_EQ(steps(image), before);
    EXPECT_EQ(image_layer(image, 1)->effect_count, 0);
    // The message is still open after apply_style returns; closing it gives the next round a clean
    // desktop.
    for (int32_t w = 1; w <= max_windows; ++w)
      if (window_in_use(w)) close_window(w);
  }
}

TEST_F(ColorsPages, StyleDeletionAsksByNameAndKeepsTheEntryWhenTheFileStays) {
  style_table = {style_with(0, "Glow"), style_with(0, "")};
  style_count = 2;
  EXPECT_EQ(delete_style_question(1), "Do you really want to delete style \"Glow\"?");
  EXPECT_EQ(delete_style_question(2), "Do you really want to delete this style?");
  // Outside the styles folders (and missing): refused like a failed deletion.
  const int32_t windows = windows_open();
  // The answer is queued before the call, because delete_style asks its question while it runs.
  script_key('y');
  EXPECT_FALSE(delete_style(1));
  EXPECT_EQ(style_count, 2);
  EXPECT_EQ(style_table[0].name.view(), "Glow");
  EXPECT_EQ(windows_open(), windows + 1) << "the error message with the path";
}

TEST_F(ColorsPages, OneChannelAloneKeepsTheOverlaysScale) {
  const int32_t image = make_image(8, 8);
  // Red's 100 is the tallest count and sets the scale, although only green is drawn below.
  give_histogram(image, {100, 50, 10});
  fill_rect(0, 0, 300, 200, pack_color(255, 255, 255));
  // 256 columns, 101 rows: q = 1, so a count is its height in rows.
  draw_histogram(10, 10, 265, 110, 96, 3);
  const int32_t column = 10 + 128;
  int32_t r, g, b;
  unpack_color(pixel_at(column, 110 - 50), r, g, b);
  // Transparency 96 lets about three eighths of the white through: 0.375 x 255 + 0.625 x 32 is
  // about 116, and with 96 in place of 32 about 156.
  EXPECT_EQ(r, 116) << "white laid over with green's (32, 96, 32) at transparency 96";
  EXPECT_EQ(g, 156);
  EXPECT_EQ(b, 116);
  // Row 60 above was the top of the green bar; one row higher the background must show.
  unpack_color(pixel_at(column, 110 - 51), r, g, b);
  EXPECT_EQ(r + g + b, 3 * 255) << "the green bar is 50 rows of the red's 100-row scale";
  // A red bar of 100 rows would cover this pixel if red were drawn too.
  unpack_color(pixel_at(column, 110 - 80), r, g, b);
  EXPECT_EQ(r + g + b, 3 * 255) << "no red bar";
  EXPECT_EQ(histogram_stale, 0);
}

TEST_F(ColorsPages, HistogramModelsStalenessAndNarrowAreas) {
  const uint32_t white = pack_color(255, 255, 255);
  for (int32_t model : {color_model_lab, color_model_hdr}) {
    const int32_t image = create_image_depth(8, 8, "m", 72, 2, model, model == color_model_hdr ? 4 : 1);
    ASSERT_NE(image, 0);
    // draw_histogram takes no image argument and works on the current image.
    current_image = image;
    give_histogram(image, {100, 100, 100});
    fill_rect(0, 0, 300, 200, white);
    draw_histogram(10, 10, 265, 110, 96, 1);
    for (int32_t x = 10; x <= 265; x += 5) EXPECT_EQ(pixel_at(x, 110), white) << "no bars for model " << model;
  }
  const int32_t image = make_image(8, 8);
  give_histogram(image, {5, 5, 5}, 0);
  // Both x bounds are inclusive, so 10 to 10 is a single column; the stale state must be reported
  // even for so narrow an area.
  draw_histogram(10, 10, 10, 110, 96, 1);  // one column wide
  EXPECT_EQ(histogram_stale, 1);
  free(image_record(image)->histograms->counts);
  // The block stays but has no counts. Clearing the pointer keeps drawing and later clean-up away
  // from the freed memory.
  image_record(image)->histograms->counts = nullptr;
  draw_histogram(10, 10, 265, 110, 96, 1);
  EXPECT_EQ(histogram_stale, 1);
}

TEST_F(ColorsPages, TheStaleHintGoesAfterARefresh) {
  const int32_t image = make_image(40, 30);
  give_histogram(image, {5, 5, 5}, 0);
  opencolorselector();
  ASSERT_TRUE(window_in_use(colors_window));
  // The page is switched through its variable, so it shows only after the redraw.
  colors_page = 4;
  redraw_window(colors_window);
  EXPECT_EQ(histogram_stale, 1);
  // The hint's click area (173, 20)-(192, 39) of the page.
  const tpixelrect a = object_area(colors_window);
  click_in(colors_window, a.x1 + 180, a.y1 + 28);
  // The record is read afresh after the click, since a recount may replace the histogram block.
  ASSERT_NE(image_record(image)->histograms, nullptr);
  EXPECT_EQ(image_record(image)->histograms->valid, -1) << "a full render counted the levels";
  redraw_window(colors_window);
  EXPECT_EQ(histogram_stale, 0);
  EXPECT_EQ(image_record(image)->histograms->counts[255], 40 * 30) << "a white image: every pixel at level 255";
  close_window(colors_window);
  colors_window = 0;
}

TEST_F(ColorsPages, StatisticsShowThePixelCount) {
  make_image(640, 480);
  // Both the statistics and the reference text below stand on this same colour, which makes their
  // pixels comparable.
  fill_rect(0, 0, 400, 100, pack_color(212, 208, 200));
  draw_histogram_statistics(10, 10, 200, 50);
  // The expected number, 640 x 480 = 307200, is drawn by the ordinary text routine in face 6, 50
  // rows below the place where the statistics put it.
  current_face = 6;
  draw_text_clipped(10 + 35, 60 + 2, "307200", text_color);
  // The face is a global, so it is put back for whatever draws next.
  current_face = 0;
  int32_t same = 0, inked = 0;
  for (int32_t y = 0; y < 14; ++y)
    for (int32_t x = 45; x < 100; ++x) {
      // Row y of the statistics is compared with the same row of the reference, 50 rows further
      // down.
      same += pixel_at(x, 12 + y) == pixel_at(x, 62 + y);
      inked += pixel_at(x, 62 + y) != uint32_t(pack_color(212, 208, 200));
    }
  // Guards against two blank areas passing as equal.
  EXPECT_GT(inked, 10);
  EXPECT_EQ(same, 14 * 55);
}

// Builds a sample from whole-number channels of one or two bytes, packed from the start of pixel;
// the rest stays zero. Float samples have to be filled in by hand.
tcolorsample sample(int32_t model, int32_t depth, std::initializer_list<int32_t> channels) {
  tcolorsample s{};
  s.color_model = model, s.bytes_per_channel = depth;
  int32_t i = 0;
  for (int32_t v : channels) {
    if (depth == 2) {
      // The value is narrowed first, then copied bytewise to offset 2 * i, so pixel needs no
      // alignment for 16-bit access.
      const uint16_t w = uint16_t(v);
      std::memcpy(s.pixel + 2 * i, &w, 2);
    } else {
      s.pixel[i] = uint8_t(v);
    }
    ++i;
  }
  return s;
}

TEST_F(ColorsPages, SamplerValueTextsAndSwatches) {
  tcolorsample floats{};
  floats.color_model = color_model_hdr, floats.bytes_per_channel = 4;
  const float f[3] = {1.5f, 0.5f, -0.2f};
  std::memcpy(floats.pixel, f, sizeof f);
  struct tcase {
    const char* what;
    tcolorsample s;
    const char* text;
    uint8_t swatch[3];
  };
  // Texts and swatches are scaled differently. 16-bit 32896 is 128 x 257 and shows as 128. Float
  // texts keep 1.50 and -0.20, while their swatch is clamped to 255 and 0. In Lab the byte 0xF6 is
  // signed, 246 - 256 = -10, and without colour management the swatch is the grey of L.
  const tcase cases[] = {
      {"16-bit RGB", sample(color_model_rgb, 2, {65535, 32896, 0}), "255,128,0", {255, 128, 0}},
      {"floats", floats, "1.50,0.50,-0.20", {255, 128, 0}},
      {"CMYK with full black", sample(color_model_cmyk, 1, {10, 200, 30, 255}), "10,200,30,255", {0, 0, 0}},
      {"8-bit grey", sample(color_model_gray, 1, {77}), "77", {77, 77, 77}},
      {"Lab without colour management", sample(color_model_lab, 1, {128, 0xF6, 20}), "128,-10,20", {128, 128, 128}},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sample_value_text(c.s), c.text);
    uint8_t rgb[3];
    sample_swatch(c.s, rgb);
    EXPECT_EQ(rgb[0], c.swatch[0]);
    EXPECT_EQ(rgb[1], c.swatch[1]);
    EXPECT_EQ(rgb[2], c.swatch[2]);
  }
}

TEST_F(ColorsPages, SamplerScrollsByTheWheelAndClicksRightOfTheText) {
  for (int32_t i = 0; i < 3; ++i) color_samples.push_back(sample(color_model_rgb, 1, {10 * i, 20, 30}));
  draw_color_readout(10, 10, 300, 59);  // 50 rows high
  // Three entries of 36 rows make 108, less the 50 visible rows.
  EXPECT_EQ(sampler_scroll_max, 58);
  sampler_keys(-2);
  EXPECT_EQ(sampler_scroll, 30);
  // A second step of 30 would reach 60 and is held at the maximum.
  sampler_keys(-2);
  EXPECT_EQ(sampler_scroll, 58);
  sampler_scroll = 0;
  set_active_color_rgb(1, 1, 1, 1);
  // One pixel left of the swatch column, at a height that would otherwise hit entry 1.
  sampler_list_click(136, 5);
  sampler_list_click(200, 14);
  EXPECT_EQ(foreground_color.rgb.bytes[1], 1) << "left of x 137 and below the first 14 rows nothing";
  // The second entry starts at row 36 and 13 is the last of its 14 swatch rows, so this is the
  // corner of the clickable area. Its sample has red 10 x 1 = 10.
  sampler_list_click(137, 36 + 13);
  EXPECT_EQ(foreground_color.rgb.bytes[0], 10);
  EXPECT_EQ(foreground_color.rgb.bytes[1], 20);
  // The painted swatch of entry 2 (the list scrolled to 0): x2 - 25 .. x2 at rows Y .. Y + 13.
  draw_color_readout(10, 10, 300, 59);
  int32_t r, g, b;
  unpack_color(pixel_at(290, 10 + 36 + 5), r, g, b);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(g, 20);
  sampler_clear();
  EXPECT_TRUE(color_samples.empty());
}

}  // namespace
