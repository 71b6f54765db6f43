// The colour mixers, measuring units, gradients and swatch sets: what their files give, what is
// skipped, the order, the active entries, and the conversions and lists built from them.
#include <gtest/gtest.h>

#include "app/config/active_colors.h"
#include "app/config/settings_app.h"
#include "app/resources/gradients.h"
#include "app/resources/mixers.h"
#include "app/resources/resource_fixture.h"
#include "app/resources/swatches.h"
#include "app/resources/units.h"
#include "app/ui/message.h"
#include "gui/controls/object_fixture.h"
#include "gui/interaction/popup_menu.h"
#include "image/records/images.h"

namespace {

class ColourLibraries : public ResourceFolders {};

std::string grd(const std::string& name, const std::vector<std::string>& stops, int32_t count = -1) {
  std::string text = name + "\r\n" + std::to_string(count < 0 ? static_cast<int32_t>(stops.size()) : count) + "\r\n";
  for (const std::string& s : stops) text += s + "\r\n";
  return text;
}

std::string caption(const tmenurecord* menu, int32_t item) { return std::string(menu->items[item - 1].caption.view()); }

}  // namespace

TEST(GradientStops, TheSourceIsReadFromLinesOfExactlyTwentyOneCharacters) {
  const tgradientstop own = parse_gradient_stop(" 50 255 128   0   0");
  EXPECT_EQ(own.position, 50);
  EXPECT_EQ(own.red, 255);
  EXPECT_EQ(own.green, 128);
  EXPECT_EQ(own.blue, 0);
  EXPECT_EQ(own.source, stop_own_color);
  EXPECT_EQ(parse_gradient_stop(" 50 255 128   0   0 f").source, stop_foreground);
  EXPECT_EQ(parse_gradient_stop(" 50 255 128   0   0 B").source, stop_background);
  EXPECT_EQ(parse_gradient_stop(" 50 255 128   0   0 f ").source, stop_own_color) << "22 characters";
  const tgradientstop clamped = parse_gradient_stop("300 999  -4  12");
  EXPECT_EQ(clamped.position, 100);
  EXPECT_EQ(clamped.red, 255);
  EXPECT_EQ(clamped.green, 0);
  EXPECT_EQ(clamped.blue, 12);
  EXPECT_EQ(clamped.transparency, 0) << "a column past the line's end reads 0";
}

TEST_F(ColourLibraries, GradientsAreTheBuiltInsThenTheFilesByName) {
  active_gradient = 5;
  init_gradients();
  ASSERT_EQ(gradient_count, 2);
  EXPECT_EQ(active_gradient, 2);
  EXPECT_EQ(gradient_at(1).name.view(), "Foreground, Background");
  EXPECT_EQ(gradient_at(2).name.view(), "Foreground, Transparent");
  EXPECT_EQ(gradient_at(2).stops[1].transparency, 255);

  write_file_bytes(in(folder_gradients, "a.grd"), grd("Zebra", {"  0   0   0   0   0", "100 255 255 255   0"}));
  write_file_bytes(in(folder_gradients, "b-with-a-long-file-name.grd"), grd("Apple", {"  0   1   2   3   4"}));
  init_gradients();
  ASSERT_EQ(gradient_count, 4);
  EXPECT_EQ(gradient_at(3).name.view(), "Apple");
  EXPECT_EQ(gradient_at(3).file_name.view(), "b-with-a-lon");
  EXPECT_EQ(gradient_at(4).name.view(), "Zebra");
  EXPECT_EQ(gradient_at(4).stop_count, 2);
  EXPECT_EQ(gradient_at(4).stops[1].red, 255);
}

TEST_F(ColourLibraries, AGradientKeepsSixteenStops) {
  std::vector<std::string> stops(40, "  7   1   2   3   4");
  write_file_bytes(in(folder_gradients, "many.grd"), grd("Many", stops));
  write_file_bytes(in(folder_gradients, "short.grd"), grd("Short", {"  0   1   2   3   4"}, 5));
  init_gradients();
  ASSERT_EQ(gradient_count, 4);
  EXPECT_EQ(gradient_at(3).name.view(), "Many");
  EXPECT_EQ(gradient_at(3).stop_count, 16);
  EXPECT_EQ(gradient_at(4).stop_count, 1) << "a file that ends early keeps the stops it has";
}

TEST_F(ColourLibraries, StopsThatFollowTheActiveColoursTakeThem) {
  init_gradients();
  set_active_color_rgb(1, 10, 20, 30);
  set_active_color_rgb(2, 200, 210, 220);
  refresh_gradient_colors();
  const tgradientstop& fb1 = gradient_at(1).stops[0];
  EXPECT_EQ(fb1.red, 10);
  EXPECT_EQ(fb1.blue, 30);
  EXPECT_EQ(gradient_at(1).stops[1].green, 210);
  EXPECT_EQ(gradient_at(2).stops[0].red, 10);
  EXPECT_EQ(gradient_at(2).stops[1].red, 10) << "transparent end follows the foreground";
}

TEST_F(ColourLibraries, SwatchSetsOfTheRightVersionAreReadWhole) {
  write_file_bytes(in(folder_gradients, "b.gsw"), gsw_file(1, 1, 3, "Warm"));
  write_file_bytes(in(folder_gradients, "a.gsw"), gsw_file(1, 1, 1, "Cold"));
  write_file_bytes(in(folder_gradients, "c.gsw"), gsw_file(1, 2, 1, "Version two"));
  write_file_bytes(in(folder_gradients, "d.gsw"), gsw_file(1, 1, 2, "Claims more", 2000000000));
  init_swatches();
  ASSERT_EQ(swatch_count, 2);
  EXPECT_EQ(swatch_at(1).name.view(), "Cold");
  const tswatchset& warm = swatch_at(2);
  ASSERT_EQ(warm.entry_count, 3);
  EXPECT_EQ(warm.entries[2].name.view(), "c2");
  EXPECT_EQ(warm.entries[2].components[1], 2.5f);
  EXPECT_EQ(warm.entries[2].components[2], 2.25f);
  ASSERT_NE(swatch_sets_menu, nullptr);
  EXPECT_EQ(swatch_sets_menu->count, 2);
  EXPECT_EQ(caption(swatch_sets_menu, 2), "Warm");
}

TEST_F(ColourLibraries, NoSwatchSetGivesTheGreyedNone) {
  init_swatches();
  EXPECT_EQ(swatch_count, 0);
  ASSERT_EQ(swatch_sets_menu->count, 1);
  EXPECT_EQ(caption(swatch_sets_menu, 1), "none");
  EXPECT_TRUE(swatch_sets_menu->items[0].flags & mi_greyed);
}

TEST_F(ColourLibraries, MixersOfOneHundredTwentyEightSquareAreListed) {
  write_file_bytes(in_system("b.mix"), mix_file(128, 128, "Zeta"));
  write_file_bytes(in_system("a.mix"), mix_file(128, 128, "Alpha"));
  write_file_bytes(in_system("small.mix"), mix_file(64, 64, "Small"));
  const std::string cut = mix_file(128, 128, "Cut");
  write_file_bytes(in_system("cut.mix"), cut.substr(0, cut.size() - 1));
  active_color_mixer = 0;
  init_mixers();
  ASSERT_EQ(mixer_count, 2);
  EXPECT_EQ(mixer_at(1).name.view(), "Alpha");
  EXPECT_EQ(mixer_at(1).file_name, "a.mix");
  EXPECT_EQ(active_color_mixer, 1);
  ASSERT_EQ(mixer_at(1).pixels.size(), 49152u);
  EXPECT_EQ(mixer_at(1).pixels[49151], 4);
  EXPECT_TRUE(mixer_at(2).pixels.empty());
  EXPECT_EQ(mixer_load(2), -1);
  EXPECT_TRUE(mixer_at(1).pixels.empty()) << "one mixer's pixels at a time";
  EXPECT_EQ(mixer_load(3), 0);
  EXPECT_EQ(mixer_load(0), 0);
}

class MixerMessage : public ObjectDesktop {};

TEST_F(MixerMessage, AMixerWhoseFileIsGoneShowsWhy) {
  messages_setup();
  mixer_table.clear();
  tmixerrecord m;
  m.name = "Gone";
  m.file_name = "gone.mix";
  mixer_table.push_back(std::move(m));
  mixer_count = 1;
  EXPECT_EQ(mixer_load(1), 0);
  EXPECT_TRUE(mixer_at(1).pixels.empty());
  int32_t shown = 0;
  for (int32_t i = 1; i <= max_windows; ++i) shown += window_in_use(i) ? 1 : 0;
  EXPECT_EQ(shown, 1);
}

TEST_F(ColourLibraries, UnitsFileGivesTheRecordsWithinTheEditorsLimits) {
  write_file_bytes(in_system(units_file_name),
                   "; Units definition file, do not edit, change values inside Gavro\r\n\r\n"
                   "[inch]\r\n 1.000000000E+00\r\n2\r\nin\r\nin\r\ninch\r\ninches\r\n\r\n"
                   "[millimeter]\r\n 2.539999962E+01\r\n1\r\nmm\r\nmm\r\nmillimeter\r\nmillimeters\r\n\r\n"
                   "[[odd]]\r\n0\r\n9\r\nabc\r\nxy\r\nsingular word too long\r\nplural\r\n\r\n"
                   "[big]\r\n5000\r\n-1\r\nb\r\nb\r\nb\r\nb\r\n");
  init_units();
  ASSERT_EQ(units_count, 4);
  EXPECT_EQ(unit_at(1).name.view(), "inch");
  EXPECT_EQ(unit_at(1).factor, 1.0f);
  EXPECT_EQ(unit_at(1).digits, 2);
  EXPECT_EQ(unit_at(2).factor, 25.4f);
  EXPECT_EQ(unit_at(2).plural.view(), "millimeters");
  EXPECT_EQ(unit_at(3).name.view(), "[odd]");
  EXPECT_EQ(unit_at(3).factor, 0.001f);
  EXPECT_EQ(unit_at(3).digits, 6);
  EXPECT_EQ(unit_at(3).sign1.view(), "ab");
  EXPECT_EQ(unit_at(3).singular.view(), "singular word t");
  EXPECT_EQ(unit_at(4).factor, 1000.0f);
  EXPECT_EQ(unit_at(4).digits, 0);
  ASSERT_EQ(unit_names_menu->count, 5);
  EXPECT_EQ(caption(unit_names_menu, 1), "pixels");
  EXPECT_EQ(caption(unit_names_menu, 3), "millimeters");
  EXPECT_EQ(caption(unit_signs_menu, 1), "px");
  EXPECT_EQ(caption(unit_signs_menu, 4), "xy");
}

TEST_F(ColourLibraries, TheUsersUnitsComeFirstAndNoFileLeavesPixelsAlone) {
  init_units();
  EXPECT_EQ(units_count, 0);
  EXPECT_EQ(unit_names_menu->count, 1);
  EXPECT_EQ(unit_signs_menu->count, 1);
  write_file_bytes(in_system(units_file_name), "[system]\r\n1\r\n0\r\ns\r\ns\r\ns\r\ns\r\n");
  write_file_bytes(dir.file("User/units.def"), "[user]\r\n1\r\n0\r\nu\r\nu\r\nu\r\nu\r\n");
  init_units();
  ASSERT_EQ(units_count, 1);
  EXPECT_EQ(unit_at(1).name.view(), "user");
}

TEST_F(ColourLibraries, PixelsConvertWithTheUnitOneBelow) {
  write_file_bytes(in_system(units_file_name), "[mm]\r\n 2.539999962E+01\r\n1\r\nmm\r\nmm\r\nmm\r\nmm\r\n");
  init_units();
  float w = -1, h = -1;
  pixels_to_units(1, 300, 150, 0, 0, w, h);
  EXPECT_EQ(w, 300.0f);
  EXPECT_EQ(h, 150.0f) << "pixels need no resolution";
  pixels_to_units(2, 300, 150, 300, 150, w, h);
  EXPECT_FLOAT_EQ(w, 25.4f);
  EXPECT_FLOAT_EQ(h, 25.4f);
  pixels_to_units(2, 300, 150, 300, 0, w, h);
  EXPECT_FLOAT_EQ(h, 12.7f) << "no y resolution: the x resolution";
  pixels_to_units(2, 300, 150, 0, 150, w, h);
  EXPECT_EQ(w, 0.0f);
  EXPECT_EQ(h, 0.0f);
  pixels_to_units(3, 300, 150, 300, 150, w, h);
  EXPECT_EQ(w, 300.0f) << "a unit the table does not hold is pixels";

  shortstr<2> sign;
  float factor = 0;
  ASSERT_TRUE(unit_info(2, sign, factor));
  EXPECT_EQ(sign.view(), "mm");
  EXPECT_EQ(factor, 25.4f);
  EXPECT_FALSE(unit_info(1, sign, factor));
  EXPECT_FALSE(unit_info(3, sign, factor));
}
