// Patterns, templates, skins, window layouts, keyboard layouts and layer styles: what their files
// give, what is skipped, the limits and the order.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/config/settings_app.h"
#include "app/resources/keyboard_layouts.h"
#include "app/resources/library_lists.h"
#include "app/resources/patterns.h"
#include "app/resources/resource_fixture.h"
#include "app/resources/resource_hooks.h"
#include "app/resources/styles.h"
#include "app/resources/templates.h"
#include "app/resources/units.h"
#include "gui/interaction/popup_menu.h"

namespace {

// Every test here writes small files into the temporary folders of ResourceFolders, runs the
// matching init function and then reads the global tables it filled. Template tests call
// units_mm_cm first, because a template's unit signs are turned into unit numbers while the
// template is being read.
class NamedLibraries : public ResourceFolders {
 protected:
  // A template file of the given lines under "[Gavro32Template]", read back.
  ttemplaterecord template_of(const std::string& lines) {
    // The same file name serves every call, so a second call in one test replaces the first
    // template. The read is checked with EXPECT_TRUE because an ASSERT macro returns without a
    // value and cannot stand in a function that returns a record.
    const std::string path = in(folder_templates, "t.gtm");
    write_file_bytes(path, "[Gavro32Template]\r\n" + lines);
    ttemplaterecord t;
    EXPECT_TRUE(read_template_file(path, t));
    return t;
  }
  void units_mm_cm() {
    // The third unit's sign "MM" equals the first one's when case is ignored, so "mm" has two
    // candidates, units 1 and 3, and a test can tell which one wins.
    write_file_bytes(in_system(units_file_name),
                     "[mm]\r\n25.4\r\n1\r\nmm\r\nmm\r\nmm\r\nmm\r\n[cm]\r\n2.54\r\n1\r\ncm\r\ncm\r\ncm\r\ncm\r\n"
                     "[again]\r\n1\r\n1\r\nMM\r\nm2\r\nx\r\nx\r\n");
    init_units();
  }
};

}  // namespace

TEST_F(NamedLibraries, PatternsUpToTheSizeLimitAreListedByName) {
  // Only the width, one past 768, keeps this pattern out; its height is well below the 512 that
  // the next file is accepted with.
  write_file_bytes(in(folder_patterns, "a.gtx"), gtx_file(23, 23, 769, 100, "Wide!"));
  write_file_bytes(in(folder_patterns, "b.gtx"), gtx_file(23, 23, 768, 512, "Largest!"));
  write_file_bytes(in(folder_patterns, "c.gtx"), gtx_file(2, 2, 4, 3, "Bricks\x01"));
  // 9 lies past the end of the two-entry list, so init_patterns has to bring it back to 2, and the
  // name and pixels loaded at start-up are then those of "Largest".
  active_pattern = 9;
  init_patterns();
  ASSERT_EQ(pattern_count, 2);
  EXPECT_EQ(pattern_at(1).name.view(), "Bricks") << "the stored name's last byte is not part of it";
  EXPECT_EQ(pattern_at(2).name.view(), "Largest");
  EXPECT_EQ(active_pattern, 2);
  EXPECT_EQ(active_pattern_name.view(), "Largest");
  ASSERT_EQ(pattern_at(2).pixels.size(), 768u * 512 * 3);
  EXPECT_EQ(pattern_at(2).pixels.back(), 9);
  EXPECT_TRUE(pattern_at(1).pixels.empty()) << "only the active pattern's pixels at start-up";
  // The preview is 2 x 2 pixels of 3 bytes, so 12 bytes of 7; the full picture below is 4 x 3 x 3
  // = 36 bytes of 9.
  EXPECT_EQ(pattern_at(1).preview_pixels, std::vector<uint8_t>(12, 7));
  EXPECT_EQ(load_pattern_pixels(1), -1);
  EXPECT_EQ(pattern_at(1).pixels, std::vector<uint8_t>(36, 9));
  // Patterns are numbered from 1, so with two loaded both 3 and 0 are out of range and give 0
  // instead of -1.
  EXPECT_EQ(load_pattern_pixels(3), 0);
  EXPECT_EQ(load_pattern_pixels(0), 0);
}

TEST_F(NamedLibraries, PixelsThatCannotBeReadLaterAreGrey) {
  write_file_bytes(in(folder_patterns, "a.gtx"), gtx_file(1, 1, 2, 2, "Gone!"));
  write_file_bytes(in(folder_patterns, "b.gtx"), gtx_file(1, 1, 2, 2, "Kept!"));
  active_pattern = 2;
  init_patterns();
  ASSERT_EQ(pattern_count, 2);
  // The file goes only after the list is built. Pattern 2 is the active one, so the pixels of
  // pattern 1 have not been loaded yet and must be fetched from a file that is gone.
  std::filesystem::remove(in(folder_patterns, "a.gtx"));
  // The result is still -1: it tells that the number names a pattern, not that its file could be
  // read. The buffer gets its full 2 x 2 x 3 = 12 bytes, so code that draws it finds the expected
  // size.
  EXPECT_EQ(load_pattern_pixels(1), -1);
  EXPECT_EQ(pattern_at(1).pixels, std::vector<uint8_t>(12, 191));
}

TEST_F(NamedLibraries, TheHundredAndTwentyNinthPatternIsNotRead) {
  for (int32_t i = 0; i < 130; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "p%03d.gtx", i);
    // The stored name is the first four characters of the file name plus one byte that the reader
    // drops: "p127.gtx" stores "p127!" and is listed as "p127".
    write_file_bytes(in(folder_patterns, name), gtx_file(1, 1, 1, 1, std::string(name).substr(0, 4) + "!"));
  }
  init_patterns();
  ASSERT_EQ(pattern_count, 128);
  // With p000 to p129 on disk, p127 in the last place means that the first 128 files by name were
  // kept and p128 and p129 left out.
  EXPECT_EQ(pattern_at(128).name.view(), "p127");
}

TEST_F(NamedLibraries, TemplateKeysAreTrimmedAndValuesKeptAsTheyStand) {
  units_mm_cm();
  // Spaces around the key go, but the one after "=" stays in the value. Keys match in any case, a
  // sign may follow the number after ";", and colour parts are held to 0..255, so 300 becomes 255
  // and -5 becomes 0.
  const ttemplaterecord t = template_of(
      "  Name = Letter\r\nComment=For letters\r\nXResolution=210;mm\r\nYRESOLUTION=640\r\nDPI=300;cm\r\n"
      "ContentColor=10,300,-5\r\nAnimation=yes\r\nAnimationFrames=12\r\nContentImage=paper\r\nunknown=1\r\n");
  EXPECT_EQ(t.name.view(), " Letter");
  EXPECT_EQ(t.comment.view(), "For letters");
  EXPECT_EQ(t.width, 210);
  EXPECT_EQ(t.width_unit, 3) << "the last unit whose first sign matches, ignoring case";
  EXPECT_EQ(t.height, 640);
  // A size without a sign keeps the default unit 1.
  EXPECT_EQ(t.height_unit, 1);
  EXPECT_EQ(t.dpi, 300);
  EXPECT_EQ(t.red, 10);
  EXPECT_EQ(t.green, 255);
  EXPECT_EQ(t.blue, 0);
  EXPECT_EQ(t.animation, -1);
  EXPECT_EQ(t.frames, 12);
  EXPECT_EQ(t.content_image.view(), "paper");
}

TEST_F(NamedLibraries, TemplateNumbersAndUnits) {
  units_mm_cm();
  // The key comes twice on purpose: the first line sets 210 and unit 2 (cm), the second clears the
  // number only. "pt" is not among the units loaded here, so its 0 is written over the default 1.
  ttemplaterecord t = template_of("XResolution=210;cm\r\nXResolution=\r\nYResolution=5;pt\r\n");
  EXPECT_EQ(t.width, 0) << "an empty value is 0";
  EXPECT_EQ(t.width_unit, 2) << "and keeps the unit";
  EXPECT_EQ(t.height, 5);
  EXPECT_EQ(t.height_unit, 0) << "a sign no unit has";
  t = template_of("Animation=on\r\n");
  EXPECT_EQ(t.animation, 0);
  EXPECT_EQ(t.width_unit, 1);
  EXPECT_EQ(t.red, 255) << "the defaults";
}

TEST_F(NamedLibraries, TemplateGuidesAndOtherSections) {
  units_mm_cm();
  const std::string path = in(folder_templates, "g.gtm");
  // Name lines before the first section or under a foreign one must not reach the record.
  // "Diagonal" is no guide kind, so two guides remain, and "Vertical=64", having no sign, gets
  // unit 1.
  write_file_bytes(path,
                   "Name=Ignored\r\n[Other]\r\nName=Ignored too\r\n[guides]\r\nHorizontal=10;cm\r\nVertical=64\r\n"
                   "Diagonal=5\r\n[GAVRO32TEMPLATE]\r\nName=Guided\r\n");
  ttemplaterecord t;
  ASSERT_TRUE(read_template_file(path, t));
  EXPECT_EQ(t.name.view(), "Guided");
  ASSERT_EQ(t.guide_count, 2);
  EXPECT_EQ(t.guides[0].kind, guide_horizontal);
  EXPECT_EQ(t.guides[0].unit, 2);
  EXPECT_EQ(t.guides[0].position, 10.0f);
  EXPECT_EQ(t.guides[1].kind, guide_vertical);
  EXPECT_EQ(t.guides[1].unit, 1);
  EXPECT_FALSE(read_template_file(in(folder_templates, "missing.gtm"), t));
}

TEST_F(NamedLibraries, TemplatesAreListedByNameUpToTheLimit) {
  // File order and name order are opposite here, so the result shows that the list is sorted by
  // the Name value. The .txt file has valid contents and is left out for its extension alone.
  write_file_bytes(in(folder_templates, "a.gtm"), "[Gavro32Template]\r\nName=Zeta\r\n");
  write_file_bytes(in(folder_templates, "b.gtm"), "[Gavro32Template]\r\nName=Alpha\r\n");
  write_file_bytes(in(folder_templates, "c.txt"), "[Gavro32Template]\r\nName=Not a template\r\n");
  init_templates();
  ASSERT_EQ(template_count, 2);
  EXPECT_EQ(template_at(1).name.view(), "Alpha");
  EXPECT_EQ(template_at(2).name.view(), "Zeta");
}

TEST_F(NamedLibraries, SkinsAreFoldersWithASkinFile) {
  std::filesystem::create_directories(in(folder_skins, "Zed"));
  std::filesystem::create_directories(in(folder_skins, "Empty"));
  std::filesystem::create_directories(in(folder_skins, "Able"));
  write_file_bytes(in(folder_skins, "Zed/skin.ini"), "");
  write_file_bytes(in(folder_skins, "Able/skin.ini"), "");
  // A skin file lying directly in the skins folder makes no skin, and neither does the folder
  // "Empty". The two skin files that count are empty, so their presence is enough for listing.
  write_file_bytes(in(folder_skins, "skin.ini"), "");
  init_skins();
  ASSERT_EQ(skin_count, 2);
  EXPECT_EQ(skin_table[0].view(), "Able");
  EXPECT_EQ(skin_table[1].view(), "Zed");
}

TEST_F(NamedLibraries, LayoutsComeFromTheSystemAndUserFolders) {
  write_file_bytes(in_system("work.lay"), "");
  write_file_bytes(dir.file("User/mine.lay"), "");
  write_file_bytes(dir.file("User/notes.txt"), "");
  init_layouts();
  ASSERT_EQ(layout_count, 2);
  EXPECT_EQ(layout_table[0].view(), "mine");
  EXPECT_EQ(layout_table[1].view(), "work");
  // With the two files above this makes 42 layouts, more than the 32 the list takes.
  for (int32_t i = 0; i < 40; ++i) write_file_bytes(in_system("l" + std::to_string(100 + i) + ".lay"), "");
  init_layouts();
  EXPECT_EQ(layout_count, 32);
}

TEST_F(NamedLibraries, KeyboardLayoutsReadTheirKeyLinesAndChooseEnglish) {
  write_file_bytes(in_system("DE.key"), "; German\r\n0x00E4 0x00E4 adieresis\r\n");
  // Four of these lines become keys. The "; dead keys" line and the one starting with "1x" give
  // none, "0xZZ12" reads as 0x0012, the long name is cut to 23 characters, and a line with one
  // code gets 0 as its second.
  write_file_bytes(in_system("en.Intl.key"),
                   "; dead keys\r\n0x00B4 0x00B4 acute\r\n0x0065 0x00E9 eacute\r\n1x0000 0x0000 skipped\r\n"
                   "0xZZ12 0x0041 a name longer than twenty-three\r\n0x0041\r\n");
  write_file_bytes(in_system("FR.key"), "");
  init_keyboard_layouts();
  ASSERT_EQ(keyboard_layout_count, 3);
  // The default is numbered from 1 while the table and the menu items start at 0, so 2 means
  // keyboard_layouts[1], "en.Intl". Only the last extension is taken off the caption.
  EXPECT_EQ(default_keyboard_layout, 2);
  ASSERT_EQ(keyboard_layouts_menu->count, 3);
  EXPECT_EQ(keyboard_layouts_menu->items[1].caption.view(), "en.Intl");
  const tkeyboardlayout& en = keyboard_layouts[1];
  ASSERT_EQ(en.key_count, 4);
  EXPECT_EQ(en.keys[0].first_code, 0xB4);
  EXPECT_EQ(en.keys[0].name.view(), "acute");
  EXPECT_EQ(en.keys[1].second_code, 0xE9);
  EXPECT_EQ(en.keys[2].first_code, 0x12) << "a digit that is not one counts as 0";
  EXPECT_EQ(en.keys[2].name.view(), "a name longer than twen");
  EXPECT_EQ(en.keys[3].first_code, 0x41);
  EXPECT_EQ(en.keys[3].second_code, 0);
  // A file without key lines is still listed, with no keys.
  EXPECT_EQ(keyboard_layouts[2].key_count, 0);

  std::filesystem::remove(in_system("en.Intl.key"));
  init_keyboard_layouts();
  EXPECT_EQ(default_keyboard_layout, 1) << "no English layout: the first";
  std::filesystem::remove(in_system("DE.key"));
  std::filesystem::remove(in_system("FR.key"));
  init_keyboard_layouts();
  EXPECT_EQ(default_keyboard_layout, 0);
  EXPECT_EQ(keyboard_layouts_menu->count, 0);
}

TEST_F(NamedLibraries, StylesOfVersionOnePointTwoGainTheBevelsFourthSetting) {
  const std::string styles = dir.file("Styles/");
  // The effect of kind 16 comes with three settings and must gain a fourth, 75, because the file
  // says version 1.2; the effect of kind 4 beside it stays as written. Versions 1.4 and 2.2 below
  // are skipped whole.
  write_file_bytes(styles + "b.sty", sty_file(1, 2, {{16, {1, 2, 3}}, {4, {9}}}));
  write_file_bytes(styles + "a.sty", sty_file(1, 3, {{16, {1, 2, 3}}}));
  write_file_bytes(styles + "c.sty", sty_file(1, 4, {}));
  write_file_bytes(styles + "d.sty", sty_file(2, 2, {}));
  init_styles();
  ASSERT_EQ(style_count, 2);
  const tstylerecord& a = style_table[0];
  EXPECT_EQ(a.path, styles + "a.sty");
  EXPECT_TRUE(a.name.empty());
  EXPECT_EQ(a.preview_width, 2);
  EXPECT_EQ(a.preview.size(), 24u);
  ASSERT_EQ(a.effects.size(), 1u);
  EXPECT_EQ(a.effects[0].setting_count, 3) << "version 1.3 is read as it is";
  const tstylerecord& b = style_table[1];
  ASSERT_EQ(b.effect_count, 2);
  EXPECT_EQ(b.effects[0].settings, (std::vector<int32_t>{1, 2, 3, 75}));
  EXPECT_EQ(b.effects[0].setting_count, 4);
  EXPECT_EQ(b.effects[1].settings, std::vector<int32_t>{9});
  EXPECT_EQ(b.effects[1].enabled, -1);
}

TEST(Printers, TheListComesFromPrinting) {
  static int32_t calls;
  calls = 0;  // a repeated run of the process comes here again
  load_printers();
  // The counter is static, so the lambda can use it without a capture. The call before this line
  // adds nothing to it, which leaves exactly one for the call after.
  enum_printers_hook = [] { ++calls; };
  load_printers();
  EXPECT_EQ(calls, 1);
  enum_printers_hook = nullptr;
}
