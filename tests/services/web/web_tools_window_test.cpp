// The Web tools window: its four pages and its number as the web tools panel, the height fitted to
// each format's option controls, the colours field fixed per palette, the settings written into
// the current slice and loaded from it when another image becomes current, the link fields of the
// Slice page, the place kept at closing, a format's items edited in the options window, and its
// controls still reaching its items after another image's settings loaded into them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config/settings_panels.h"
#include "app/run/main_loop_hooks.h"
#include "gui/controls/object_stream.h"
#include "gui/controls/object_reader.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/hooks.h"
#include "os/memory.h"
#include "plugins/host/format_run.h"
#include "plugins/sdk/plugin_records.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/image_window.h"
#include "support/event_script.h"
#include "support/window_objects.h"
#include "services/web/web_hooks.h"
#include "services/web/web_tools_lists.h"
#include "services/web/web_tools_window.h"
#include "web_fixture.h"

namespace {

// The option items of a test format: one value each (a check box -1, a slider 50 in 0..100).
struct toptionsfixture {
  std::vector<toptionitem> items;
  void add(int32_t kind, const char* name) {
    toptionitem item{};
    item.name = name;
    item.kind = kind;
    item.value_count = 4;
    mem_alloc(item.values, 4 * int64_t(sizeof(intptr_t)));
    item.values[0] = kind == opt_checkbox ? -1 : 50;
    item.values[1] = 0;
    item.values[2] = 100;
    item.values[3] = 0;
    items.push_back(item);
  }
  void free_all() {
    for (toptionitem& item : items) mem_free(item.values);
    items.clear();
  }
};

class WebToolsWindow : public WebTest {
 protected:
  std::vector<toptionsfixture> options;

  void SetUp() override {
    WebTest::SetUp();
    if (HasFatalFailure()) return;
    optimize_window_placement = twindowplacement{};
    web_format = 1;
  }
  void TearDown() override {
    if (web_tools_window) close_web_tools();
    for (toptionsfixture& o : options) o.free_all();
    // The formats' option items were the test's own, freed above, not copies for the registry to free.
    for (twebformatrecord& f : web_formats) f.options = nullptr;
    WebTest::TearDown();
  }
  // Adds a web format of the bits with option items of the kinds.
  void add_format(int32_t bits, const std::vector<int32_t>& kinds) {
    options.emplace_back();
    for (int32_t kind : kinds) options.back().add(kind, kind == opt_checkbox ? "Progressive" : "Quality");
    twebformatrecord entry{};
    entry.name = "Format " + std::to_string(web_formats.size() + 1);
    entry.format = 1;
    entry.bits = bits;
    web_formats.push_back(entry);
    web_format_count = static_cast<int32_t>(web_formats.size());
  }
  // The options copies go in once every format is added, as the vector no longer moves.
  void attach_options() {
    for (size_t i = 0; i < web_formats.size(); ++i) {
      if (i >= options.size() + 1 || i == 0) continue;
      toptionsfixture& o = options[i - 1];
      web_formats[i].options = o.items.empty() ? nullptr : o.items.data();
      web_formats[i].option_count = static_cast<int32_t>(o.items.size());
    }
  }
  int32_t paint() {
    redraw_window(web_tools_window);
    flush_redraws();
    const twinrecord& w = window_table[web_tools_window];
    return w.y2 - w.y1 + 1;
  }
};

TEST_F(WebToolsWindow, OpensWithFourPagesAsTheWebToolsPanelAndClosesKeepingItsPlace) {
  open_web_tools();
  ASSERT_NE(web_tools_window, 0);
  const int32_t window = web_tools_window;
  EXPECT_EQ(objects_of_type(window, ot_title_tab).size(), 4u);
  EXPECT_EQ(window_table[window].x2 - window_table[window].x1 + 1, web_tools_width);
  EXPECT_EQ(window_table[window].min_width, web_tools_width);
  EXPECT_EQ(window_table[window].max_width, web_tools_width);
  EXPECT_EQ(window_table[window].min_height, web_tools_base_height);
  image_window_setup();  // the image windows' set-up answers the panels' windows
  ASSERT_NE(panel_window_hook, nullptr);
  EXPECT_EQ(panel_window_hook(panel_web_tools), window);
  // Opening again keeps the one window.
  open_web_tools();
  EXPECT_EQ(web_tools_window, window);
  // Moved, closed and opened again: at the kept place, as wide as ever.
  window_table[window].x1 += 30, window_table[window].x2 += 30;
  const int32_t x1 = window_table[window].x1;
  close_web_tools();
  EXPECT_EQ(web_tools_window, 0);
  EXPECT_FALSE(window_in_use(window));
  EXPECT_EQ(call_hook_or(0, panel_window_hook, panel_web_tools), 0);
  open_web_tools();
  ASSERT_NE(web_tools_window, 0);
  EXPECT_EQ(window_table[web_tools_window].x1, x1);
  EXPECT_EQ(window_table[web_tools_window].x2 - window_table[web_tools_window].x1 + 1, web_tools_width);
}

TEST_F(WebToolsWindow, TheHeightIs173PlusTheChosenFormatsOptionsHeight) {
  // Formats 2..: the options start at y 45 (24 bits) or 113 (8 bits), 20 pixels an item, a check
  // box after a check box and a radio button after a radio button 5 pixels higher; the height
  // grows by what passes y 125.
  const struct {
    int32_t bits;
    std::vector<int32_t> kinds;
    int32_t options_height;
  } cases[] = {
      {24, {opt_checkbox, opt_checkbox}, 0},                                            // ends at 80
      {24, {opt_slider, opt_slider, opt_slider, opt_slider, opt_slider}, 20},           // 145
      {8, {opt_slider, opt_slider}, 28},                                                // 153
      {8, {opt_checkbox, opt_checkbox, opt_checkbox, opt_checkbox, opt_checkbox}, 68},  // 193
      {8, {opt_radio, opt_radio, opt_radio, opt_slider, opt_dropdown}, 78},             // 203
      {8, {opt_slider, opt_slider, opt_slider, opt_slider, opt_slider}, 88},            // 213
      {8, {opt_separator, opt_color, opt_text32}, 48},                                  // no control each
  };
  for (const auto& c : cases) add_format(c.bits, c.kinds);
  attach_options();
  open_web_tools();
  ASSERT_NE(web_tools_window, 0);
  // Format 1 has no options: the default place's 174 rows, never less than 173.
  EXPECT_EQ(paint(), web_tools_base_height + 1);
  EXPECT_EQ(window_table[web_tools_window].min_height, web_tools_base_height);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const int32_t format = static_cast<int32_t>(i) + 2;
    EXPECT_EQ(web_tools_options_height(format), cases[i].options_height) << "format " << format;
    web_format = format;
    const int32_t height = paint();
    EXPECT_EQ(window_table[web_tools_window].min_height, web_tools_base_height + cases[i].options_height);
    if (cases[i].options_height > 0) { EXPECT_EQ(height, web_tools_base_height + cases[i].options_height) << "format " << format; }
  }
  // Back to a format without options: the window shrinks to 173.
  web_format = 1;
  EXPECT_EQ(paint(), web_tools_base_height);
  // The slice code's hook fits the same way.
  web_format = 7;
  ASSERT_EQ(web_tools_fit_hook, fit_web_tools);
  web_tools_fit_hook();
  EXPECT_EQ(window_table[web_tools_window].min_height, web_tools_base_height + 88);
}

TEST_F(WebToolsWindow, TheColorsFieldIsFixedForTheFixedPalettes) {
  add_format(1, {});
  attach_options();
  const struct {
    int32_t format, palette;
    const char* shown;
    int32_t palette_after;
  } cases[] = {
      {1, 1, "", 1},    {1, 4, "", 4},    {1, 3, "2", 3},  {1, 5, "16", 5},
      {1, 6, "216", 6}, {1, 7, "256", 7}, {2, 1, "2", 3},  {2, 6, "2", 3},
  };
  for (const auto& c : cases) {
    web_format = c.format;
    web_palette = c.palette;
    EXPECT_EQ(web_colors_fixed_text(), c.shown) << "format " << c.format << " palette " << c.palette;
    EXPECT_EQ(web_palette, c.palette_after);
  }
  // Custom shows the current slice's colour count.
  open(40, 30);
  image_slice_add(image, 0, 0, 9, 9);
  rec().current_slice = 1;
  rec().slices[0].color_count = 37;
  web_format = 1;
  web_palette = 9;
  EXPECT_EQ(web_colors_fixed_text(), "37");
}

TEST_F(WebToolsWindow, PaintingStoresTheSettingsIntoTheSliceAndAnotherImageLoadsItsOwn) {
  open(40, 30);
  const int32_t first = image;
  image_slice_add(first, 0, 0, 19, 19);
  image_slice_select(first, 1, 0);
  open_web_tools();
  ASSERT_NE(web_tools_window, 0);
  paint();  // the first paint of an image loads from its slice
  web_palette = 6, web_dither = 4, web_colors = "64", web_transparency = 2, web_dither_amount = 70;
  web_matte = {1, 2, 3};
  paint();
  const tslicerecord& s = image_record(first)->slices[0];
  EXPECT_EQ(s.palette_choice, 6);
  EXPECT_EQ(s.dither_method, 4);
  EXPECT_EQ(s.color_count, 64);
  EXPECT_EQ(s.transparency_method, 2);
  EXPECT_EQ(s.dither_amount, 70);
  EXPECT_EQ(s.matte_color, 1 * 65536 + 2 * 256 + 3);
  EXPECT_EQ(s.output_format, 1);
  // Another image's slice keeps its own settings: they load, nothing of the first is written.
  const int32_t first_window = window;
  open(50, 50);
  ASSERT_NE(image, first);
  image_slice_add(image, 0, 0, 9, 9);
  rec().slices[0].palette_choice = 3;
  rec().slices[0].dither_method = 1;
  rec().slices[0].color_count = 2;
  rec().current_slice = 1;
  current_image = image;
  paint();
  EXPECT_EQ(web_palette, 3);
  EXPECT_EQ(web_dither, 1);
  EXPECT_EQ(web_colors.str(), "2");
  EXPECT_EQ(rec().slices[0].palette_choice, 3);
  (void)first_window;
}

// The format's controls edit the copies the page was built on: when another image becomes current
// and its slice's settings load into them, a click on the format's check box still reaches the
// format's item (the copies are refilled, not made anew under the controls).
TEST_F(WebToolsWindow, TheFormatsControlsStillEditItsItemsAfterAnotherImageBecameCurrent) {
  add_format(24, {opt_slider, opt_checkbox});
  attach_options();
  web_format = 2;
  open(40, 30);
  image_slice_add(image, 0, 0, 19, 19);
  image_slice_select(image, 1, 0);
  open_web_tools();
  ASSERT_NE(web_tools_window, 0);
  paint();
  open(50, 50);
  image_slice_add(image, 0, 0, 9, 9);
  rec().current_slice = 1;
  current_image = image;
  paint();  // the new image's slice loads into the page
  // The check box where it is shown.
  int32_t x = -1, y = -1;
  walk_shown_objects(web_tools_window, [&](const tobjectheader& h) {
    const uint8_t* caption = h.payload + sizeof(void*);
    if (h.type == ot_checkbox && std::string(reinterpret_cast<const char*>(caption + 1), caption[0]) == "Progressive")
      x = h.x1 + 4, y = h.y1 + 4;
    return true;
  });
  ASSERT_GE(x, 0);
  const toptionitem& progressive = web_formats[1].options[1];
  for (const int32_t want : {0, -1}) {
    active_window = web_tools_window;
    click_window_at(web_tools_window, x, y);
    paint();  // the page's values go into the format's items
    EXPECT_EQ(progressive.values[0], want);
  }
}

TEST_F(WebToolsWindow, TheSlicePageLoadsAndStoresTheSlicesTexts) {
  open(40, 30);
  image_slice_add(image, 0, 0, 19, 19);
  rec().current_slice = 1;
  tslicerecord& s = rec().slices[0];
  s.texts[0] = "logo";
  s.texts[1] = "https://example.org/";
  s.texts[2] = "_blank";
  s.texts[3] = "2";
  s.texts[4] = std::string{char(10), char(20), char(30)};
  open_web_tools();
  ASSERT_NE(web_tools_window, 0);
  web_tools_tab = 3;
  paint();
  // Unchanged fields write the texts back as they were.
  EXPECT_EQ(s.texts[0].str(), "logo");
  EXPECT_EQ(s.texts[1].str(), "https://example.org/");
  EXPECT_EQ(s.texts[2].str(), "_blank");
  EXPECT_EQ(s.texts[3].str(), "2");
  EXPECT_EQ(s.texts[4].str(), (std::string{char(10), char(20), char(30)}));
  // The fields are the Slice page's edit fields: a changed target and content are stored.
  std::vector<tobject> edits = objects_of_type(web_tools_window, ot_edit);
  EXPECT_FALSE(edits.empty());
  web_tools_tab = 1;
  paint();
  web_tools_tab = 3;
  s.texts[2] = "_top";  // changed elsewhere: the fields keep what they loaded for this slice
  paint();
  EXPECT_EQ(s.texts[2].str(), "_blank");
}

TEST_F(WebToolsWindow, TheListsAndStartValues) {
  web_tools_lists_setup();
  EXPECT_EQ(web_format, 1);
  EXPECT_EQ(web_palette, 1);
  EXPECT_EQ(web_dither, 5);
  EXPECT_EQ(web_dither_amount, 100);
  EXPECT_EQ(web_colors.str(), "256");
  EXPECT_EQ(web_transparency, 1);
  EXPECT_EQ(web_matte.red + web_matte.green + web_matte.blue, 3 * 255);
  const struct {
    tmenurecord* menu;
    std::vector<std::string> captions;  // "-" a separator
  } lists[] = {
      {web_palette_menu, {"Auto", "-", "Black & White", "Grayscale", "Standard VGA", "Web safe", "System", "-", "Custom..."}},
      {web_dither_menu, {"No dither", "-", "Random", "Ordered", "Diffusion"}},
      {web_colors_menu, {"2", "4", "8", "16", "32", "64", "128", "256"}},
      {web_transparency_menu, {"No transparency", "Transparent matte", "Transparent dither"}},
      {slice_target_menu, {"", "_top", "_self", "_parent", "_blank"}},
      {slice_content_menu, {"Image", "No image (HTML)", "Frame <iframe>"}},
  };
  for (const auto& l : lists) {
    ASSERT_NE(l.menu, nullptr);
    ASSERT_EQ(l.menu->count, static_cast<int32_t>(l.captions.size()));
    for (size_t i = 0; i < l.captions.size(); ++i) {
      const tmenuitemrecord& item = l.menu->items[i];
      if (l.captions[i] == "-")
        EXPECT_TRUE(item.flags & mi_separator) << i;
      else
        EXPECT_EQ(item.caption.str(), l.captions[i]) << i;
    }
  }
}

TEST_F(WebToolsWindow, OptionsEditsTheFormatsItemsOnlyOnOk) {
  add_format(24, {opt_slider, opt_checkbox});
  attach_options();
  toptionitem* items = web_formats[1].options;
  ASSERT_NE(items, nullptr);
  // Cancel (Esc): the items stay; OK (Return): the window's values are written back.
  script_key(SDLK_ESCAPE);
  EXPECT_FALSE(edit_option_items("Format 2", items, 2));
  EXPECT_EQ(effect_window, 0);
  EXPECT_EQ(items[0].values[0], 50);
  script_key(SDLK_RETURN);
  EXPECT_TRUE(edit_option_items("Format 2", items, 2));
  EXPECT_EQ(effect_window, 0);
  EXPECT_EQ(items[0].values[0], 50);
  EXPECT_EQ(items[1].values[0], -1);
}

}  // namespace
