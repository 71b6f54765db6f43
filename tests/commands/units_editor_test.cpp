// The units editor: the file it writes (and the reader reading it back), Add and Cancel, the limits
// of the unit dialog's fields, removal and the selection keys, the question and the writing when it
// closes, the unit lists built anew, and a picture written to artifacts/units_editor.png.
#include <SDL.h>

#include <string>
#include <vector>

#include "app/config/config.h"
#include "commands/newimage.h"
#include "commands/units_editor.h"
#include "commands_fixture.h"
#include "gui/interaction/popup_menu.h"
#include "support/screenshot.h"
#include "support/tempdir.h"

namespace {

bool same_units(const std::vector<tunitrecord>& a, const std::vector<tunitrecord>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].name.view() != b[i].name.view() || a[i].singular.view() != b[i].singular.view() ||
        a[i].plural.view() != b[i].plural.view() || a[i].sign1.view() != b[i].sign1.view() ||
        a[i].sign2.view() != b[i].sign2.view() || a[i].factor != b[i].factor || a[i].digits != b[i].digits)
      return false;
  }
  return true;
}

int32_t count_lines(const std::string& text) {
  int32_t n = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++n;
  return n;
}

class UnitsEditor : public CommandsDesktop {
 protected:
  ttempdir dir;
  void SetUp() override {
    CommandsDesktop::SetUp();
    if (HasFatalFailure()) return;
    user_folder = dir.path;
    units_changed = 0;
    units_selected = 0;
  }
  void TearDown() override {
    if (window_in_use(unit_edit_window)) close_window(unit_edit_window);
    if (window_in_use(units_window)) close_window(units_window);
    CommandsDesktop::TearDown();
  }

  // Types the text into the edit field under the client point of the window and ends with Return.
  void type_into(int32_t window, int32_t x, int32_t y, const std::string& text) {
    const tpixelrect area = object_area(window);
    press_now(area.x1 + x, area.y1 + y);
    script_release(area.x1 + x, area.y1 + y);
    script_typing(text);
    script_key(SDLK_RETURN, '\r');
    click_window(window);
  }

  // Closes the editor; the question is answered by the key ('y' Yes, Escape No).
  void close_answering(int32_t key) {
    script_key(key, key == SDLK_ESCAPE ? 27 : key);
    edit_units_close();
  }
};

}  // namespace

TEST_F(UnitsEditor, ThreeUnitsMakeTwentyFiveLines) {
  const std::string text = units_file_text(units_table);
  EXPECT_EQ(count_lines(text), 25);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(text.find("; Units definition file, do not edit, change values inside Gavro\r\n\r\n[millimeter]\r\n"), 0u);
  EXPECT_NE(text.find("[inch]\r\n 1.000000000E+00\r\n2\r\nin\r\nin\r\ninch\r\ninchs\r\n"), std::string::npos);
  EXPECT_EQ(text.find("\r\n\r\n\r\n"), std::string::npos) << "one empty line between blocks";
  EXPECT_EQ(unit_factor_text(1.0f), " 1.000000000E+00");
  EXPECT_EQ(unit_factor_text(25.4f), " 2.539999962E+01");
  EXPECT_EQ(unit_factor_text(0.001f), " 1.000000047E-03");
}

TEST_F(UnitsEditor, TheShippedFileIsWrittenBackByteForByte) {
  const std::string shipped = read_file_bytes(program_file("System/units.def"));
  ASSERT_FALSE(shipped.empty());
  std::vector<tunitrecord> units;
  ASSERT_TRUE(read_units_file(program_file("System/units.def"), units));
  ASSERT_EQ(units.size(), 5u);
  EXPECT_EQ(units_file_text(units), shipped);
}

TEST_F(UnitsEditor, ABracketedNameAndEveryFieldReadBackUnchanged) {
  std::vector<tunitrecord> units = units_table;
  units.push_back(test_unit("[x]", 12.5f, "xx"));
  units.back().digits = 6;
  const std::string path = dir.file("units.def");
  write_file_bytes(path, units_file_text(units));
  std::vector<tunitrecord> back;
  ASSERT_TRUE(read_units_file(path, back));
  EXPECT_TRUE(same_units(units, back));
  EXPECT_EQ(back[3].name.view(), "[x]");
  EXPECT_NE(read_file_bytes(path).find("\r\n[[x]]\r\n"), std::string::npos);
}

TEST_F(UnitsEditor, AddThenCancelLeavesEverythingAsBefore) {
  const std::vector<tunitrecord> before = units_table;
  edit_units();
  ASSERT_TRUE(window_in_use(units_window));
  EXPECT_EQ(window_table[units_window].title.view(), "Define units...");
  EXPECT_EQ(window_table[units_window].focus_button, 4) << "Close has the focus";
  for (int32_t changed : {0, -1}) {
    units_changed = changed;
    edit_units_add();
    ASSERT_TRUE(window_in_use(unit_edit_window));
    EXPECT_EQ(window_table[unit_edit_window].title.view(), "New unit...");
    EXPECT_EQ(units_count, 4);
    EXPECT_EQ(unit_at(4).name.view(), "New unit");
    EXPECT_FLOAT_EQ(unit_at(4).factor, 1.0f);
    unit_edit_cancel();
    EXPECT_FALSE(window_in_use(unit_edit_window));
    EXPECT_EQ(units_count, 3);
    EXPECT_TRUE(same_units(units_table, before));
    EXPECT_EQ(units_changed, changed);
  }
}

TEST_F(UnitsEditor, ApplyKeepsTheNewUnitWithItsTextsCutAtACharacter) {
  edit_units();
  edit_units_add();
  type_into(unit_edit_window, 60, 18, "furlong");
  // Two characters of two bytes each into the first sign's two bytes: only one fits.
  const tpixelrect area = object_area(unit_edit_window);
  press_now(area.x1 + 60, area.y1 + 78);
  script_release(area.x1 + 60, area.y1 + 78);
  script_key(SDLK_e, 0xE9);
  script_key(SDLK_e, 0xE9);
  script_key(SDLK_RETURN, '\r');
  click_window(unit_edit_window);
  unit_edit_apply();
  EXPECT_FALSE(window_in_use(unit_edit_window));
  ASSERT_EQ(units_count, 4);
  EXPECT_EQ(unit_at(4).name.view(), "furlong");
  EXPECT_EQ(unit_at(4).sign1.view(), "\xc3\xa9");
  EXPECT_EQ(units_changed, -1);
}

TEST_F(UnitsEditor, FactorAndDigitsAreKeptWithinTheirRanges) {
  units_selected = 2;
  edit_units();
  edit_units_change();
  ASSERT_TRUE(window_in_use(unit_edit_window));
  EXPECT_EQ(window_table[unit_edit_window].title.view(), "Edit unit...");
  const struct {
    const char* typed;
    float factor;
  } factors[] = {{"0", 0.001f}, {"5000", 1000.0f}, {"12.5", 12.5f}};
  for (const auto& f : factors) {
    type_into(unit_edit_window, 60, 118, f.typed);
    EXPECT_FLOAT_EQ(unit_at(2).factor, f.factor) << f.typed;
  }
  type_into(unit_edit_window, 60, 138, "9");
  EXPECT_EQ(unit_at(2).digits, 6);
  EXPECT_TRUE(write_surface_png(screen, artifact_path("units_editor.png")));
}

TEST_F(UnitsEditor, RemovingTheLastRowLeavesTheSelectionBeyondTheCount) {
  units_selected = 3;
  edit_units();
  script_key(SDLK_y, 'y');  // Yes
  edit_units_remove();
  EXPECT_EQ(units_count, 2);
  EXPECT_EQ(units_table.size(), 2u);
  EXPECT_EQ(units_selected, 3);
  EXPECT_EQ(units_changed, -1);
  uint16_t flags = 0;
  units_button_state(flags);
  EXPECT_TRUE(flags & of_greyed) << "Edit and Delete stay grey";
  units_keys(units_window, SDLK_UP);
  EXPECT_EQ(units_selected, 2) << "the new last unit";
  units_button_state(flags);
  EXPECT_FALSE(flags & of_greyed);
}

TEST_F(UnitsEditor, NoToTheRemovalKeepsTheUnit) {
  units_selected = 1;
  edit_units();
  script_key(SDLK_ESCAPE, 27);
  edit_units_remove();
  EXPECT_EQ(units_count, 3);
  EXPECT_EQ(units_changed, 0);
}

TEST_F(UnitsEditor, AnEmptyTableKeepsTheSelectionAtZero) {
  units_table.clear();
  units_count = 0;
  edit_units();
  for (int32_t key : {SDLK_UP, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}) {
    units_keys(units_window, key);
    EXPECT_EQ(units_selected, 0) << key;
  }
  EXPECT_FALSE(window_in_use(unit_edit_window));
  uint16_t flags = 0;
  units_button_state(flags);
  EXPECT_TRUE(flags & of_greyed);
}

TEST_F(UnitsEditor, ReturnEditsTheSelectedUnitAndTheArrowsStayInTheList) {
  edit_units();
  units_keys(units_window, SDLK_DOWN);
  EXPECT_EQ(units_selected, 1);
  for (int32_t i = 0; i < 5; ++i) units_keys(units_window, SDLK_DOWN);
  EXPECT_EQ(units_selected, 3);
  units_keys(units_window, SDLK_RETURN);
  ASSERT_TRUE(window_in_use(unit_edit_window));
  EXPECT_EQ(window_table[unit_edit_window].title.view(), "Edit unit...");
}

TEST_F(UnitsEditor, ClosingWritesTheUserFileAndBuildsTheUnitListsAnew) {
  units_selected = 1;
  edit_units();
  script_key(SDLK_y, 'y');
  edit_units_remove();
  ASSERT_EQ(unit_signs_menu->count, 4) << "the lists keep the old units while the editor is open";
  close_answering(SDLK_y);
  EXPECT_FALSE(window_in_use(units_window));
  EXPECT_EQ(units_changed, 0);
  EXPECT_EQ(read_file_bytes(dir.file("units.def")), units_file_text(units_table));
  ASSERT_EQ(unit_signs_menu->count, 3);
  EXPECT_EQ(unit_signs_menu->items[1].caption.view(), "cm");
  ASSERT_EQ(unit_names_menu->count, 3);
  EXPECT_EQ(unit_names_menu->items[2].caption.view(), "inchs");
}

TEST_F(UnitsEditor, NoKeepsTheChangesForThisRunAndAsksAgainNextTime) {
  units_changed = -1;
  edit_units();
  close_answering(SDLK_ESCAPE);
  EXPECT_EQ(units_changed, -1);
  EXPECT_FALSE(file_exists_at(dir.file("units.def")));
}

TEST_F(UnitsEditor, AFolderThatCannotBeWrittenIsReportedAndTheChangeStays) {
  const std::string not_a_folder = dir.file("plain file");
  write_file_bytes(not_a_folder, "x");
  user_folder = not_a_folder;
  units_changed = -1;
  edit_units();
  close_answering(SDLK_y);
  EXPECT_EQ(units_changed, -1);
  EXPECT_NE(window_saying("Failed to write units to: " + not_a_folder + "/units.def"), 0);
}

TEST_F(UnitsEditor, TheNewImageDialogFollowsTheTable) {
  script_key(SDLK_RETURN, '\r');
  image_new();
  ASSERT_TRUE(window_in_use(newimage_window));
  EXPECT_EQ(count_type(newimage_window, ot_float_spin), 6) << "two size fields, one page per unit";
  edit_units();
  edit_units_add();
  EXPECT_EQ(count_type(newimage_window, ot_float_spin), 8);
  unit_edit_cancel();
  EXPECT_EQ(count_type(newimage_window, ot_float_spin), 6);
  newimage_cancel();
}
