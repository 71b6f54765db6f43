// The font library on copies of DejaVu fonts: the two caches written exactly, a second start that
// needs no FreeType call, faces taken from the cache, the style order, the folders, the menus, the
// warnings, and the lookups of the text tool.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <thread>
#include <type_traits>

#include "app/config/settings_app.h"
#include "app/config/settings_tools.h"
#include "app/resources/font_cache.h"
#include "app/resources/font_scan.h"
#include "app/resources/freetype_binding.h"
#include "app/resources/resource_fixture.h"
#include "app/resources/resource_hooks.h"
#include "app/ui/startup_warnings.h"
#include "gui/draw/draw_helpers.h"
#include "gui/interaction/popup_menu.h"
#include "os/text_strings.h"

namespace {

const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";

// Every FreeType call that concerns a face goes through a counter once installed; the calls made
// on another thread than the test's are counted apart. While counting, real_table holds the
// library's own entries and freetype_table the counters.
std::atomic<int32_t> face_calls{0}, face_calls_elsewhere{0};
const std::thread::id test_thread = std::this_thread::get_id();
tfreetypetable real_table{};
bool counting_face_calls = false;

template <auto Entry, class F>
struct tcounted;
template <auto Entry, class R, class... A>
struct tcounted<Entry, R (*)(A...)> {
  static R call(A... args) {
    ++face_calls;
    if (std::this_thread::get_id() != test_thread) ++face_calls_elsewhere;
    return (real_table.*Entry)(args...);
  }
};

template <auto Entry>
void count_calls_of() {
  freetype_table.*Entry = tcounted<Entry, std::remove_reference_t<decltype(freetype_table.*Entry)>>::call;
}

void count_face_calls() {
  // Counters taken for the real entries would call themselves without end.
  ASSERT_FALSE(counting_face_calls) << "the counters are installed once a test";
  ASSERT_EQ(load_freetype(), -1) << "the font rendering library is installed with the program's packages";
  real_table = freetype_table;
  counting_face_calls = true;
  face_calls = 0;
  face_calls_elsewhere = 0;
  count_calls_of<&tfreetypetable::FT_New_Face>();
  count_calls_of<&tfreetypetable::FT_Done_Face>();
  count_calls_of<&tfreetypetable::FT_Set_Pixel_Sizes>();
  count_calls_of<&tfreetypetable::FT_Load_Glyph>();
  count_calls_of<&tfreetypetable::FT_Get_Char_Index>();
}

// Each test starts with the library not loaded, as a program does: one an earlier test of the
// process loaded would hide a missing one, and counters left in the table would be taken for the
// real entries.
void let_go_of_freetype() {
  if (freetype_library) freetype_table.FT_Done_FreeType(freetype_library);
  freetype_library = nullptr;
  free_library(freetype_handle);
  freetype_table = tfreetypetable{};
  counting_face_calls = false;
}

std::string warnings() {
  if (!startup_warnings) return {};
  return std::string(reinterpret_cast<const char*>(startup_warnings->bytes()),
                     static_cast<size_t>(startup_warnings->length()));
}

class Fonts : public ResourceFolders {
 protected:
  void SetUp() override {
    ResourceFolders::SetUp();
    scan_system_font_folders = false;
    fonts = dir.file("Fonts");
    std::filesystem::create_directories(fonts);
    startup_warnings_init();
    text_font = "DejaVu Serif";
    freetype_library_file = "libfreetype.so.6";
    let_go_of_freetype();
  }
  void copy_font(const std::string& name, const std::string& as = "") {
    std::filesystem::copy_file(dejavu + name, fonts + "/" + (as.empty() ? name : as));
  }
  // A "cache.fnt" that lists faces (family, style, file) whose files exist (empty files: only the
  // cache can name them).
  void cached_faces(const std::vector<std::array<std::string, 3>>& faces) {
    std::vector<tfontfamily> families;
    for (const auto& [family, style, file] : faces) {
      write_file_bytes(file, "");
      tfontfamily* f = nullptr;
      for (tfontfamily& have : families)
        if (have.name.view() == family) f = &have;
      if (!f) {
        families.emplace_back();
        f = &families.back();
        f->name = family;
      }
      tfontstyle face;
      face.style = style;
      face.file = file;
      f->faces.push_back(face);
    }
    write_file_bytes(dir.file("User/cache.fnt"), font_cache_text(families));
  }
  std::vector<std::string> styles_of(int32_t family) {
    std::vector<std::string> styles;
    for (const tfontstyle& f : font_family_at(family).faces) styles.emplace_back(f.style.view());
    return styles;
  }

  std::string fonts;
};

}  // namespace

TEST_F(Fonts, FirstStartWritesBothCachesExactly) {
  copy_font("DejaVuSans.ttf");
  copy_font("DejaVuSans-Bold.ttf");
  copy_font("DejaVuSerif.ttf");
  init_fonts_dir();
  ASSERT_EQ(font_family_count, 2);
  const std::string expected = "; Gavro Font Cache, do not edit!\r\n\r\nFonts=2\r\n\r\n"
                               "[DejaVu Sans#4]\r\n2\r\nBook\r\n" + fonts + "/DejaVuSans.ttf\r\n0\r\n"
                               "Bold\r\n" + fonts + "/DejaVuSans-Bold.ttf\r\n0\r\n\r\n"
                               "[DejaVu Serif#708]\r\n1\r\nBook\r\n" + fonts + "/DejaVuSerif.ttf\r\n0\r\n\r\n";
  EXPECT_EQ(read_file_bytes(dir.file("User/cache.fnt")), expected);
  const std::string previews = read_file_bytes(dir.file("User/cache.fnp"));
  ASSERT_EQ(previews.size(), 4u + 704 * 2);
  EXPECT_EQ(previews.substr(0, 4), std::string("\xEF\x33\x01\xF0"));
  ASSERT_EQ(font_family_at(1).preview.size(), 704u);
  EXPECT_EQ(std::string(font_family_at(1).preview.begin(), font_family_at(1).preview.end()), previews.substr(4, 704));
  int32_t ink = 0;
  for (uint8_t b : font_family_at(2).preview) ink += b < 128 ? 1 : 0;
  EXPECT_GT(ink, 20) << "\"Aa\" is drawn in dark ink on white";
  EXPECT_EQ(text_font.view(), "DejaVu Serif");
  EXPECT_EQ(font_family_at(1).faces[1].file_key, upper_text(fonts + "/DejaVuSans-Bold.ttf"));
  EXPECT_TRUE(warnings().empty());
}

TEST_F(Fonts, SecondStartCallsFreeTypeForNoFaceAndChangesNoCache) {
  copy_font("DejaVuSans.ttf");
  copy_font("DejaVuSerif.ttf", "serif-in-a-path-longer-than-ninety-nine-characters-to-show-that-paths-are-kept-whole.ttf");
  count_face_calls();
  init_fonts_dir();
  EXPECT_GT(face_calls, 0);
  const std::string fnt = read_file_bytes(dir.file("User/cache.fnt"));
  const std::string fnp = read_file_bytes(dir.file("User/cache.fnp"));
  ASSERT_EQ(font_family_count, 2);
  const std::string long_path = font_family_at(2).faces[0].file;
  EXPECT_GT(long_path.size(), 99u);

  face_calls = 0;
  init_fonts_dir();
  EXPECT_EQ(face_calls, 0);
  EXPECT_EQ(read_file_bytes(dir.file("User/cache.fnt")), fnt);
  EXPECT_EQ(read_file_bytes(dir.file("User/cache.fnp")), fnp);
  ASSERT_EQ(font_family_count, 2);
  EXPECT_EQ(font_family_at(2).faces[0].file, long_path);
  EXPECT_EQ(font_family_at(2).preview.size(), 704u) << "previews come from cache.fnp";
}

// The start-up scans ahead on a worker while the video starts (start_font_scan); its own step then
// takes that scan: the same library, caches, previews and text font as a scan of its own.
TEST_F(Fonts, AScanMadeAheadOnAWorkerGivesWhatTheStepsOwnScanGives) {
  copy_font("DejaVuSans.ttf");
  copy_font("DejaVuSans-Bold.ttf");
  copy_font("DejaVuSerif.ttf");
  text_font = "no such family";
  init_fonts_dir();
  const std::string fnt = read_file_bytes(dir.file("User/cache.fnt"));
  const std::string fnp = read_file_bytes(dir.file("User/cache.fnp"));
  const std::string chosen(text_font.view());
  std::vector<std::string> names;
  for (int32_t n = 1; n <= font_family_count; ++n) names.emplace_back(font_family_at(n).name.view());
  ASSERT_EQ(names.size(), 2u);

  std::filesystem::remove(dir.file("User/cache.fnt"));
  std::filesystem::remove(dir.file("User/cache.fnp"));
  text_font = "no such family";
  count_face_calls();
  start_font_scan();
  init_fonts_dir();
  EXPECT_GT(face_calls_elsewhere.load(), 0) << "the faces were opened on the worker";
  EXPECT_EQ(face_calls_elsewhere.load(), face_calls.load()) << "and none on the step's own thread";
  EXPECT_EQ(read_file_bytes(dir.file("User/cache.fnt")), fnt);
  EXPECT_EQ(read_file_bytes(dir.file("User/cache.fnp")), fnp);
  EXPECT_EQ(text_font.view(), chosen);
  ASSERT_EQ(font_family_count, 2);
  for (int32_t n = 1; n <= font_family_count; ++n) {
    EXPECT_EQ(font_family_at(n).name.view(), names[size_t(n - 1)]);
    EXPECT_EQ(font_family_at(n).preview.size(), 704u);
  }
  EXPECT_TRUE(warnings().empty());
}

TEST_F(Fonts, WithoutFreeTypeNothingIsScannedAheadAndTheStepSaysSo) {
  freetype_library_file = "libnot-a-font-renderer.so.6";
  copy_font("DejaVuSans.ttf");
  start_font_scan();
  init_fonts_dir();
  EXPECT_EQ(font_family_count, 0);
  EXPECT_NE(warnings().find("Cannot find library libnot-a-font-renderer.so.6\r\n"), std::string::npos) << warnings();
}

TEST_F(Fonts, SameStyleCountsTwiceOnlyFromAnotherTypeOfFile) {
  cached_faces({{"Same", "Regular", fonts + "/x.ttf"},
                {"Same", "Regular", fonts + "/x.pfb"},
                {"Twice", "Regular", fonts + "/x2.ttf"},
                {"Twice", "Regular", fonts + "/y2.ttf"}});
  init_fonts_dir();
  ASSERT_EQ(font_family_count, 2);
  EXPECT_EQ(font_family_at(1).name.view(), "Same");
  EXPECT_EQ(font_family_at(1).face_count, 2);
  EXPECT_EQ(font_family_at(2).face_count, 1);
  EXPECT_EQ(font_family_at(2).faces[0].file, fonts + "/x2.ttf");
}

TEST_F(Fonts, StylesAreOrderedByRank) {
  cached_faces({{"Family", "Bold", fonts + "/a.ttf"},
                {"Family", "Black", fonts + "/b.ttf"},
                {"Family", "Regular", fonts + "/c.ttf"},
                {"Family", "Bold Italic", fonts + "/d.ttf"}});
  init_fonts_dir();
  ASSERT_EQ(font_family_count, 1);
  EXPECT_EQ(styles_of(1), (std::vector<std::string>{"Regular", "Bold", "Bold Italic", "Black"}));
  EXPECT_EQ(style_rank("Bold Italic"), 32);
  EXPECT_EQ(style_rank("regular condensed italic"), 27);
  EXPECT_EQ(style_rank("Black"), 99);
}

TEST_F(Fonts, FontsSettingNamesFoldersSeparatedBySemicolons) {
  std::filesystem::create_directories(dir.file("one/deeper"));
  std::filesystem::create_directories(dir.file("two"));
  std::filesystem::create_directories(dir.file("three"));
  resource_folders[folder_fonts] = dir.file("one") + ";;" + dir.file("two");
  const std::vector<std::string> folders = font_folders();
  ASSERT_EQ(folders.size(), 3u);
  EXPECT_EQ(folders[0], dir.file("one"));
  EXPECT_EQ(folders[1], dir.file("two"));
  EXPECT_EQ(folders[2], fonts);
  cached_faces({{"Deep", "Regular", dir.file("one/deeper/a.otf")},
                {"Two", "Regular", dir.file("two/b.otf")},
                {"Three", "Regular", dir.file("three/c.otf")},
                {"Skipped", "Regular", dir.file("two/readme.txt")}});
  std::filesystem::create_directory_symlink(dir.file("one"), dir.file("two/loop"));
  init_fonts_dir();
  ASSERT_EQ(font_family_count, 2) << "the folders named and nothing else, each real folder once";
  EXPECT_EQ(font_family_at(1).name.view(), "Deep");
  EXPECT_EQ(font_family_at(1).face_count, 1);
  EXPECT_EQ(font_family_at(2).name.view(), "Two");
}

TEST_F(Fonts, FileKindsCanBeSwitchedOff) {
  // The cache lists every kind again before each scan (a scan drops what it did not find).
  auto scan = [this] {
    cached_faces({{"True", "Regular", fonts + "/a.TTF"},
                  {"Collection", "Regular", fonts + "/b.ttc"},
                  {"Ascii", "Regular", fonts + "/c.pfa"},
                  {"Binary", "Regular", fonts + "/d.pfb"},
                  {"Open", "Regular", fonts + "/e.otf"},
                  {"Mac", "Regular", fonts + "/f.dfont"}});
    init_fonts_dir();
  };
  disable_truetype = -1;
  disable_type1_ascii = -1;
  scan();
  ASSERT_EQ(font_family_count, 3);
  EXPECT_EQ(font_family_at(1).name.view(), "Binary");
  disable_truetype = 0;
  disable_type1_ascii = 0;
  disable_type1_binary = -1;
  scan();
  EXPECT_EQ(font_family_count, 5);
  disable_type1_binary = 0;
}

TEST_F(Fonts, MenusGroupFamiliesByInitial) {
  cached_faces({{"alpha", "Regular", fonts + "/a.ttf"},
                {"Beta", "Regular", fonts + "/b.ttf"},
                {"Bravo", "Regular", fonts + "/c.ttf"},
                {"9 Nine", "Regular", fonts + "/d.ttf"}});
  make_recent_fonts_menu();
  add_recent_font("Bravo");
  init_fonts_dir();
  ASSERT_EQ(font_letter_menus[font_letter_menu_count]->count, 2);
  EXPECT_EQ(font_letter_menus[27]->items[0].caption.view(), "9 Nine");
  EXPECT_EQ(font_letter_menus[27]->items[1].caption.view(), "alpha") << "a lower-case initial is \"Other\"";
  EXPECT_EQ(font_letter_menus[1]->count, 0);
  EXPECT_EQ(font_letter_menus[2]->base_id, 2000);
  EXPECT_EQ(font_letter_menus[2]->item_height, 26);
  ASSERT_EQ(font_menu->count, 4);
  EXPECT_EQ(font_menu->items[0].caption.view(), "Bravo");
  EXPECT_TRUE(font_menu->items[1].flags & mi_separator);
  EXPECT_EQ(font_menu->items[2].caption.view(), "B. Beta...");
  EXPECT_EQ(font_menu->items[2].submenu, font_letter_menus[2]);
  EXPECT_EQ(font_menu->items[3].caption.view(), "Other...");
  EXPECT_EQ(text_font.view(), "alpha") << "no family is named as the setting: the first one found";
}

TEST_F(Fonts, WithoutFreeTypeTextIsOffAndTheWarningNamesTheLibrary) {
  freetype_library_file = "libnot-a-font-renderer.so.6";
  copy_font("DejaVuSans.ttf");
  init_fonts_dir();
  EXPECT_EQ(font_family_count, 0);
  const std::string said = warnings();
  EXPECT_NE(said.find("\x07TrueType font support\x06\r\n"), std::string::npos) << said;
  EXPECT_NE(said.find("Cannot find library libnot-a-font-renderer.so.6\r\n"), std::string::npos) << said;
  EXPECT_NE(said.find("Text functions will be disabled"), std::string::npos);
}

TEST_F(Fonts, NoFontsEmptyTheSettingAndSaySo) {
  init_fonts_dir();
  EXPECT_EQ(font_family_count, 0);
  EXPECT_TRUE(text_font.empty());
  const std::string said = warnings();
  EXPECT_NE(said.find("There are no fonts installed and text functions will be disabled.\r\n"), std::string::npos);
  EXPECT_NE(said.find("Perhaps your \"Fonts\" variable in Gavro Atelier configuration file is pointing\r\n"
                      "to incorrect or empty directory...\r\n"),
            std::string::npos)
      << said;
}

TEST_F(Fonts, APreviewFileThatCannotBeMadeIsOnlyAWarning) {
  user_folder = dir.file("no/such/folder");
  copy_font("DejaVuSans.ttf");
  init_fonts_dir();
  ASSERT_EQ(font_family_count, 1);
  EXPECT_EQ(font_family_at(1).preview_offset, 0);
  EXPECT_TRUE(font_family_at(1).preview.empty());
  EXPECT_NE(warnings().find("Unable to write font preview cache to file:\r\n"), std::string::npos) << warnings();
}

TEST_F(Fonts, TheCacheSurvivesDamage) {
  write_file_bytes(dir.file("User/cache.fnt"),
                   "[#7]\r\n[]\r\nstray\r\n[Good#12]\r\n1\r\nRegular\r\n" + fonts +
                       "/g.ttf\r\n2\r\n00e9\r\n1F600\r\n[Bad count]\r\nx\r\n[Cut]\r\n3\r\nRegular\r\n");
  const std::vector<tfontfamily> cache = read_font_cache(dir.file("User/cache.fnt"));
  ASSERT_EQ(cache.size(), 3u);
  EXPECT_EQ(cache[0].name.view(), "Good");
  EXPECT_EQ(cache[0].preview_offset, 12);
  ASSERT_EQ(cache[0].faces.size(), 1u);
  EXPECT_EQ(cache[0].faces[0].codes, (std::vector<int32_t>{0xE9, 0x1F600}));
  EXPECT_TRUE(cache[1].faces.empty());
  EXPECT_TRUE(cache[2].faces.empty()) << "a face cut short is left out";

  write_file_bytes(fonts + "/g.ttf", "");
  init_fonts_dir();
  ASSERT_EQ(font_family_count, 1);
  EXPECT_EQ(font_family_at(1).faces[0].codes, (std::vector<int32_t>{0xE9, 0x1F600})) << "codes are kept";
  EXPECT_NE(read_file_bytes(dir.file("User/cache.fnt")).find("00E9\r\n1F600\r\n"), std::string::npos);
}

TEST_F(Fonts, FileLookupAndTheStyleList) {
  cached_faces({{"Serif", "Regular", fonts + "/r.ttf"}, {"Serif", "Bold", fonts + "/b.ttf"}});
  init_fonts_dir();
  const uint8_t* preview = reinterpret_cast<const uint8_t*>(1);
  std::string file;
  find_font_file("serif", "", preview, file);
  EXPECT_EQ(file, fonts + "/r.ttf");
  find_font_file("SERIF", "bold", preview, file);
  EXPECT_EQ(file, fonts + "/b.ttf");
  EXPECT_EQ(preview, nullptr) << "no preview was recorded";
  find_font_file("Serif", "Italic", preview, file);
  EXPECT_TRUE(file.empty());
  find_font_file("Sans", "", preview, file);
  EXPECT_TRUE(file.empty());

  int32_t style_index = 3;
  string255 applied("Serif");
  text_style_index_ptr = &style_index;
  applied_font_ptr = &applied;
  text_font = "serif";
  font_family_changed();
  EXPECT_EQ(text_font.view(), "Serif");
  ASSERT_EQ(text_style_menu->count, 2);
  EXPECT_EQ(text_style_menu->items[1].caption.view(), "Bold");
  EXPECT_EQ(style_index, 1);
  style_index = 2;
  font_family_changed();
  EXPECT_EQ(style_index, 2) << "the family the text tool applied: nothing to change";
  text_font = "Unknown family";
  font_family_changed();
  ASSERT_EQ(text_style_menu->count, 1);
  EXPECT_EQ(text_style_menu->items[0].caption.view(), "none");
  EXPECT_TRUE(text_style_menu->items[0].flags & mi_greyed);
  text_style_index_ptr = nullptr;
  applied_font_ptr = nullptr;
}

// The windows that show the font-name fields call font_family_field_painted at every paint: the
// style list is built once per family change and never while a drop-down shows it, so a style
// drop-down open over it keeps its record while the windows under it are painted again, and the
// style picked in it stays.
TEST_F(Fonts, PaintingTheFontFieldsRebuildsTheStyleListOncePerFamily) {
  cached_faces({{"Serif", "Regular", fonts + "/r.ttf"},
                {"Serif", "Bold", fonts + "/b.ttf"},
                {"Sans", "Book", fonts + "/s.ttf"}});
  init_fonts_dir();
  int32_t style_index = 1;
  string255 applied("");  // the text tool has applied nothing yet
  text_style_index_ptr = &style_index;
  applied_font_ptr = &applied;
  text_font = "serif";
  font_family_field_painted();
  EXPECT_EQ(text_font.view(), "Serif");
  ASSERT_EQ(text_style_menu->count, 2);
  const tmenurecord* built = text_style_menu;
  style_index = 2;  // "Bold" picked from the drop-down, which repaints the window as it closes
  for (int paint = 0; paint < 3; ++paint) font_family_field_painted();
  EXPECT_EQ(text_style_menu, built) << "the record a drop-down may have open stays";
  EXPECT_EQ(style_index, 2) << "the style picked stays";
  // A family change while the style drop-down is open: the list the drop-down shows stays until
  // the next paint after it closed.
  text_font = "Sans";
  text_style_menu->window = 7;
  font_family_field_painted();
  EXPECT_EQ(text_style_menu, built);
  text_style_menu->window = 0;
  font_family_field_painted();
  ASSERT_EQ(text_style_menu->count, 1);
  EXPECT_EQ(text_style_menu->items[0].caption.view(), "Book");
  EXPECT_EQ(style_index, 1) << "a new family starts at its first style";
  text_style_index_ptr = nullptr;
  applied_font_ptr = nullptr;
}

TEST(RecentFonts, LatestFirstAndFiveAtMost) {
  make_recent_fonts_menu();
  add_recent_font("");
  EXPECT_EQ(recent_fonts_menu->count, 0);
  for (const char* f : {"A", "B", "C", "D", "E"}) add_recent_font(f);
  ASSERT_EQ(recent_fonts_menu->count, 5);
  EXPECT_EQ(recent_font_caption(1).view(), "E");
  add_recent_font("C");
  const char* order[5] = {"C", "E", "D", "B", "A"};
  for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(recent_font_caption(i).view(), order[i - 1]);
  add_recent_font("F");
  EXPECT_EQ(recent_fonts_menu->count, 5);
  EXPECT_EQ(recent_font_caption(1).view(), "F");
  EXPECT_EQ(recent_font_caption(5).view(), "B");
  EXPECT_TRUE(recent_font_caption(6).empty());
}
