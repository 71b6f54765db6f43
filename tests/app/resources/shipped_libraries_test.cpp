// The resource libraries the build generates into the program folder load with their counts, and
// what they hold is what the program writes and expects (the brush file as the program saves it,
// the units in their record order, templates with unit signs, the English keyboard layout).
#include <gtest/gtest.h>

#include "app/config/config.h"
#include "app/config/settings_app.h"
#include "app/resources/brushes.h"
#include "app/resources/gradients.h"
#include "app/resources/keyboard_layouts.h"
#include "app/resources/mixers.h"
#include "app/resources/patterns.h"
#include "app/resources/swatches.h"
#include "app/resources/templates.h"
#include "app/resources/units.h"
#include "gui/interaction/popup_menu.h"
#include "os/os_startup.h"
#include "app/resources/library_files.h"
#include "support/kept_globals.h"
#include "support/tempdir.h"

namespace {

// These tests read the libraries from the build's program folder and write nothing there. The user
// folder is an empty temporary one, so files of whoever runs the tests cannot change the counts.
class ShippedLibraries : public ::testing::Test {
 protected:
  // The folders point into this test's temporary folder and the build: they go back at its end.
  tkeptglobals kept;
  void SetUp() override {
    // The globals must be handed over before the assignments below, or the test's own values would
    // be the ones put back.
    kept.keep(program_folder, system_folder, user_folder, resource_folders, active_brush, active_color_mixer,
              active_pattern, active_gradient);
    const std::string program = std::string(GAVRO_TEST_BUILD_DIR) + "/program";
    program_folder = program;
    system_folder = program + "/System";
    user_folder = user.path;
    resource_folders[folder_brushes] = program + "/Brushes";
    resource_folders[folder_gradients] = program + "/Gradients";
    resource_folders[folder_patterns] = program + "/Patterns";
    resource_folders[folder_templates] = program + "/Templates";
    // The first entry of each library is made active, since some data, such as a pattern's full
    // pixels, is loaded at start-up for the active entry only.
    active_brush = active_color_mixer = active_pattern = active_gradient = 1;
  }
  ttempdir user;
};

}  // namespace

TEST_F(ShippedLibraries, BrushesAreTheBrushFileAndThreeAnimatedOnes) {
  init_brushes();
  ASSERT_EQ(brush_count, 19);
  int32_t animated = 0;
  for (int32_t i = 1; i <= brush_count; ++i) {
    const tbrushrecord& b = brush_at(i);
    EXPECT_NE(ensure_brush_shape(i), nullptr) << b.name.view();
    animated += b.animated ? 1 : 0;
  }
  EXPECT_EQ(animated, 3);
  EXPECT_EQ(brush_at(18).name.view(), "Leaves");
  EXPECT_TRUE(brush_at(18).colour);
  // brush_file_text builds its text from the brushes loaded above, so this holds only after
  // init_brushes. It is a byte-for-byte comparison: a change in the saved format needs the shipped
  // file to change with it.
  EXPECT_EQ(brush_file_text(), read_file_bytes(library_path(resource_folders[folder_brushes].view(), brush_file_name)))
      << "the shipped file is exactly what saving writes";
}

TEST_F(ShippedLibraries, MixersGradientsAndSwatches) {
  init_mixers();
  EXPECT_EQ(mixer_count, 3);
  // 49152 bytes are 16384 pixels of 3 bytes each.
  EXPECT_EQ(mixer_at(1).pixels.size(), 49152u);
  init_gradients();
  EXPECT_EQ(gradient_count, 7);
  for (int32_t i = 1; i <= gradient_count; ++i) {
    const tgradientrecord& g = gradient_at(i);
    // This must stop the test: with no stops, the last-stop index below would be -1.
    ASSERT_GE(g.stop_count, 2) << g.name.view();
    EXPECT_EQ(g.stops[0].position, 0) << g.name.view();
    EXPECT_EQ(g.stops[g.stop_count - 1].position, 100) << g.name.view();
  }
  init_swatches();
  ASSERT_EQ(swatch_count, 2);
  EXPECT_EQ(swatch_at(1).name.view(), "Basic colours");
  EXPECT_EQ(swatch_at(1).entry_count, 16);
  // Entries and components count from 0: component 0 is L and component 1 is a. So this is the
  // fifth colour's lightness, and the next line the sixth colour's a.
  EXPECT_NEAR(swatch_at(1).entries[4].components[0], 100.0f, 0.01f) << "white is L 100";
  EXPECT_NEAR(swatch_at(1).entries[5].components[1], 80.0f, 2.0f) << "red has a large positive a";
}

TEST_F(ShippedLibraries, UnitsAreMillimetreCentimetreInchPointPica) {
  init_units();
  ASSERT_EQ(units_count, 5);
  const char* signs[5] = {"mm", "cm", "in", "pt", "pc"};
  // Each factor is how many of the unit make one inch: 25.4 mm, 2.54 cm, 1 in, 72 pt, 6 pc. They
  // are compared exactly, so the text in the file must read back to the same float.
  const float factors[5] = {25.4f, 2.54f, 1.0f, 72.0f, 6.0f};
  for (int32_t i = 1; i <= 5; ++i) {
    EXPECT_EQ(unit_at(i).sign1.view(), signs[i - 1]);
    EXPECT_EQ(unit_at(i).factor, factors[i - 1]);
  }
  // 25.4 has no exact float; the nearest one written with ten digits is 2.539999962E+01. The
  // leading space and the line ends belong to the expected text.
  EXPECT_NE(read_file_bytes(system_folder.str() + "/units.def").find("\r\n 2.539999962E+01\r\n"), std::string::npos);
}

TEST_F(ShippedLibraries, PatternsAndTemplates) {
  init_patterns();
  ASSERT_EQ(pattern_count, 8);
  EXPECT_EQ(pattern_at(1).name.view(), "Bricks (128x128)");
  // The full pixels are there without a call to load_pattern_pixels because SetUp made pattern 1
  // the active one.
  EXPECT_EQ(pattern_at(1).pixels.size(), 128u * 128 * 3);
  EXPECT_EQ(pattern_at(1).preview_width, 23);

  // The units must be loaded first: A4's width unit 1 is found by looking up its sign in the unit
  // table while the template is read.
  init_units();
  init_templates();
  ASSERT_EQ(template_count, 8);
  const ttemplaterecord* a4 = nullptr;
  for (const ttemplaterecord& t : template_table) {
    EXPECT_GT(t.width, 0) << t.name.view();
    if (t.name.view() == "A4") a4 = &t;
    if (t.name.view() == "Screen 1024x768") { EXPECT_EQ(t.width_unit, 0) << "\"px\" is no unit: pixels"; }
  }
  // The loop leaves the pointer null when no template is called "A4", so this has to stop the test
  // before the pointer is used.
  ASSERT_NE(a4, nullptr);
  EXPECT_EQ(a4->width, 210);
  EXPECT_EQ(a4->width_unit, 1);
  EXPECT_EQ(a4->guide_count, 4);
}

TEST_F(ShippedLibraries, KeyboardLayoutsComposeAccentedLetters) {
  init_keyboard_layouts();
  ASSERT_EQ(keyboard_layout_count, 2);
  EXPECT_EQ(default_keyboard_layout, 1);
  EXPECT_EQ(keyboard_layouts_menu->items[0].caption.view(), "EN");
  // The layout is taken by reference because the result points into its keys; a copy would be gone
  // on return. The cast gives both returns the same type, which the lambda's deduced return type
  // requires.
  auto find = [](const tkeyboardlayout& layout, std::string_view name) {
    for (const tkeyrecord& k : layout.keys)
      if (k.name.view() == name) return &k;
    return static_cast<const tkeyrecord*>(nullptr);
  };
  const tkeyboardlayout& en = keyboard_layouts[0];
  ASSERT_NE(find(en, "eacute"), nullptr);
  EXPECT_EQ(find(en, "eacute")->second_code, 0xE9);
  EXPECT_EQ(find(en, "Scaron")->second_code, 0x160);
  // Names are compared whole, so the leading space matters: " acute" is the accent standing alone,
  // not the "acute" key.
  EXPECT_EQ(find(en, " acute")->second_code, 0xB4);
  // In this layout no key may start from a printable ASCII code, 0x20 to 0x7E. The second layout
  // does the opposite: its first key turns the apostrophe into the acute accent.
  for (const tkeyrecord& k : en.keys)
    EXPECT_FALSE(k.first_code >= 0x20 && k.first_code < 0x7F) << "typing ASCII stays as it is: " << k.name.view();
  const tkeyboardlayout& intl = keyboard_layouts[1];
  EXPECT_EQ(intl.keys[0].first_code, '\'');
  EXPECT_EQ(intl.keys[0].name.view(), "acute");
  EXPECT_EQ(find(intl, " acute")->second_code, '\'');
}
