// The interface language reaches the image windows and the windows beside them: a catalogue file,
// loaded the way the start-up loads it, translates the web views' tabs and buttons, the zoom
// pop-up, the status strip, the title's edit target and the Quick Zoom window, while every text
// the catalogue lacks stays English.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config/settings_panels.h"
#include "app/ui/mo_catalogue.h"
#include "gui/interaction/popup_menu.h"
#include "image_window_fixture.h"
#include "render/canvas/image_title.h"
#include "render/canvas/image_window.h"
#include "render/canvas/quick_zoom.h"
#include "render/canvas/view_zoom.h"
#include "support/mo_file.h"
#include "support/tempdir.h"

namespace {

// The captions of a window's buttons, title tabs and check boxes and the texts of its labels, in
// stream order, hidden pages included, read with the layout the builders write.
std::vector<std::string> captions_of(int32_t window) {
  std::vector<std::string> out;
  for (const uint8_t* p = window_table[window].objects; p && p[0] != ot_end; p += object_header_size + p[1]) {
    size_t before_text = 0;  // the payload bytes in front of the counted caption
    if (p[0] == ot_button || p[0] == ot_title_tab || p[0] == ot_checkbox) before_text = sizeof(void*);
    else if (p[0] == ot_label) before_text = 4;
    else continue;
    const uint8_t* text = p + object_header_size + before_text;
    out.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  return out;
}

bool contains(const std::vector<std::string>& list, const std::string& text) {
  for (const std::string& s : list)
    if (s == text) return true;
  return false;
}

// A title without its face codes.
std::string plain(const string255& title) {
  std::string out;
  for (char c : title.view())
    if (c != 6 && c != 7) out += c;
  return out;
}

class InterfaceLanguage : public ImageWindowTest {
 protected:
  void SetUp() override {
    ImageWindowTest::SetUp();
    if (HasFatalFailure()) return;
    quick_zoom_start_state();
    write_file_bytes(folder.file("de.mo"),
                     make_mo({{"", "Content-Type: text/plain; charset=UTF-8\n"},
                              {"Original", "Urbild"},
                              {"Cancel", "Abbrechen"},
                              {"This animation is being processed, please wait...",
                               "Animation wird berechnet..."},
                              {"Fit to screen", "Einpassen"},
                              {"Web output", "Web-Ausgabe"},
                              {"/Selection", "/Auswahl"},
                              {"Quick Zoom", "Lupe"},
                              {"Display current zoom", "Zoomstufe zeigen"}},
                             false));
    load_catalogue(folder.file("de.mo"));
  }
  void TearDown() override {
    set_translation_table({});
    ImageWindowTest::TearDown();
  }
  ttempdir folder;
};

TEST_F(InterfaceLanguage, ImageWindowAndQuickZoomTextsComeFromTheCatalogue) {
  ASSERT_EQ(translation_count(), 8);

  const int32_t image = new_image_window(100, 80, color_model_rgb, 72.0f);
  ASSERT_NE(image, 0);
  timagerecord& r = image_table[image];
  const std::vector<std::string> captions = captions_of(r.window);
  for (const char* translated : {"Urbild", "Abbrechen", "Animation wird berechnet..."})
    EXPECT_TRUE(contains(captions, translated)) << translated;
  for (const char* english : {"Original", "Cancel"}) EXPECT_FALSE(contains(captions, english)) << english;
  for (const char* untouched : {"Optimized", "OK", "Exp:"})
    EXPECT_TRUE(contains(captions, untouched)) << untouched << " is not in the catalogue";

  tmenurecord* menu = zoom_popup_menu(r.zoom);
  ASSERT_EQ(menu->count, 13);
  EXPECT_EQ(menu->items[11].caption.view(), "Einpassen");
  EXPECT_EQ(menu->items[9].caption.view(), "Zoom in");
  EXPECT_EQ(menu->items[0].caption.view(), "800%") << "numbers are no texts of the table";
  free_menu(menu);

  EXPECT_EQ(status_strip_text(r).rfind("Web-Ausgabe, ", 0), 0u) << status_strip_text(r);

  r.has_selection = -1;
  r.edit_target = edit_target_selection;
  string255 title;
  image_title(r.window, title);
  EXPECT_EQ(plain(title), "untitled1.gv @ 100% (RGB/Auswahl)") << "the image's own name stays as it is";

  openquickzoom();
  ASSERT_NE(quick_zoom_window, 0);
  EXPECT_EQ(window_table[quick_zoom_window].title.view(), "Lupe");
  const std::vector<std::string> zoom_captions = captions_of(quick_zoom_window);
  EXPECT_TRUE(contains(zoom_captions, "Zoomstufe zeigen"));
  EXPECT_TRUE(contains(zoom_captions, "Display cursor position"));
}

}  // namespace
