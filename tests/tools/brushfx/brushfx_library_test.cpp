// Brush-effect libraries with a test library built like an outside author's: the three ways a load
// fails and their texts (a file that does not load, a copy cut short among them, or a name reaching
// outside the Plugins folder, a library of the wrong format, a library that reports failure), the
// command-4 record of each pixel (the previous dab, column, row and stamp size; coverage 0 and 1 not
// handed over), and the unloading at the end of a stroke.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/config/config.h"
#include "tools/brushfx/brushfx_library.h"
#include "tools/paint/stroke.h"
#include "brushfx_fixture.h"

namespace {

// The slot right after the separator at 31; TearDown sets the count back to 30, so both slots lie
// past the kinds that were there before.
constexpr int32_t library_kind = 32;
const char* const library_name = "brushfx_test.so";

// Each test starts with the good library placed in a temporary Plugins folder and chosen as the
// current kind, but not loaded. Loading is left to the test, either directly or through the stroke
// and shape-tool code that does it.
class BrushLibrary : public BrushFxTest {
 protected:
  ttempdir plugins;
  // The global table points straight at these members, so they must stay in place while a test
  // runs and leave the table before the fixture dies.
  tbrushfxrecord separator{}, kind{};

  void SetUp() override {
    BrushFxTest::SetUp();
    // A fatal assertion in the base set-up returns only from that function, so it has to be
    // checked here before going on.
    if (HasFatalFailure()) return;
    resource_folders[folder_plugins] = plugins.path;
    place(GAVRO_BRUSHFX_LIBRARY, library_name);
    separator.name = "&";
    brushfx_table[31] = &separator;
    brushfx_table[library_kind] = &kind;
    brushfx_count = library_kind;
    choose(library_name, 1);
  }
  void TearDown() override {
    freebrush_dll();
    // The records die with the fixture, and a pointer left here would dangle in the next test.
    brushfx_table[31] = brushfx_table[library_kind] = nullptr;
    brushfx_count = 30;
    BrushFxTest::TearDown();
  }
  // The name may hold a folder, as "sub/brushfx_test.so" does; the folder is made first because
  // copy_file does not create it.
  void place(const std::string& built, const std::string& name) {
    std::filesystem::create_directories(std::filesystem::path(plugins.file(name)).parent_path());
    std::filesystem::copy_file(built, plugins.file(name), std::filesystem::copy_options::overwrite_existing);
  }
  // Refills the record in place, so the table's pointer stays good and no error text of an earlier
  // case survives.
  void choose(const std::string& file, int32_t item) {
    kind = tbrushfxrecord{};
    kind.name = "Checker";
    kind.library_file = file;
    kind.item = item;
    kind.flags = 1;
    current_brushfx = library_kind;
  }
  // Whether the dynamic loader holds the placed file now.
  bool resident(const std::string& name) {
    // RTLD_NOLOAD gives a handle only if the file is already loaded, so asking never loads it. The
    // handle adds a reference, which must be dropped or the question itself would keep the library
    // resident.
    void* h = dlopen(plugins.file(name).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
  }
  // Needs the library loaded. The records are copied out, so the result does not depend on the
  // library's memory.
  std::vector<tbrushfxpixel> library_log() {
    using tlog = const tbrushfxpixel* (*)(int32_t*);
    auto log = reinterpret_cast<tlog>(get_proc_address(brushfx_library, "brushfx_test_log"));
    if (!log) return {};
    int32_t n = 0;
    const tbrushfxpixel* p = log(&n);
    return {p, p + n};
  }
};

TEST_F(BrushLibrary, ALoadThatFailsShowsItsTextAndLeavesNothingLoaded) {
  place(GAVRO_BRUSHFX_NO_G32, "no_g32.so");
  place(GAVRO_BRUSHFX_NO_VERSION, "no_version.so");
  place(GAVRO_BRUSHFX_LIBRARY, "sub/brushfx_test.so");
  // A copy cut short: the loader would map it past its end and end the program with SIGBUS.
  write_file_bytes(plugins.file("cut.so"), read_file_bytes(GAVRO_BRUSHFX_LIBRARY).substr(0, 1500));
  const std::string incorrect = "This library has an incorrect format.";
  // The first four cases use item 1, which loads from the good file, so the file or its name is at
  // fault. The last four use the good file, so the item decides.
  struct tcase {
    const char* file;
    int32_t item;
    std::string text;
  } cases[] = {
      {"absent.so", 1, "There was an error loading \"absent.so\"library"},
      {"cut.so", 1, "There was an error loading \"cut.so\"library"},
      {"sub/brushfx_test.so", 1, "There was an error loading \"sub/brushfx_test.so\"library"},
      {"../brushfx_test.so", 1, "There was an error loading \"../brushfx_test.so\"library"},
      {"no_g32.so", 1, incorrect},
      {"no_version.so", 1, incorrect},
      {library_name, 0, incorrect},
      {library_name, 4, incorrect},
      {library_name, 2, "Error loading BrushFX library."},
      {library_name, 3, "The checker has no licence."},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " item " + std::to_string(c.item));
    choose(c.file, c.item);
    EXPECT_FALSE(loadbrush_dll_ready(c.file));
    EXPECT_EQ(brushfx_library, 0u);
    EXPECT_EQ(take_messages(), std::vector<std::string>{c.text});
    EXPECT_TRUE(kind.host.error_text.empty()) << "the library's text is shown once";
  }
  EXPECT_FALSE(resident("sub/brushfx_test.so")) << "a name with a folder is refused before loading";
  // The item 3 text comes from the library itself, so it was loaded by then; a load that fails
  // later must still close it.
  EXPECT_FALSE(resident(library_name));
  EXPECT_FALSE(resident("cut.so"));
}

TEST_F(BrushLibrary, AnEmptyNameLoadsNothingAndSaysNothing) {
  choose("", 1);
  loadbrush_dll("");
  EXPECT_EQ(brushfx_library, 0u);
  EXPECT_TRUE(take_messages().empty());
}

TEST_F(BrushLibrary, EachCoveredPixelIsHandedOverWithItsDabColumnRowAndStampSize) {
  const int32_t image = rgb_image(12, 10, 10, 20, 30);
  // Row 0 is 255, 0, 255 and row 1 is 1, 200, 255, which leaves four pixels above 1.
  install_stamp(3, 2, {255, 0, 255, 1, 200, 255});
  ASSERT_TRUE(loadbrush_dll_ready(library_name));
  tdabproc dab = nullptr;
  brushfx_dabselect(dab);
  ASSERT_EQ(dab, brushfx_dab);
  dab(5, 5);
  // The first dab covers columns 4 to 6 and this one 7 to 9, so they never overlap and each pixel
  // is painted at most once.
  dab(8, 5);
  const std::vector<tbrushfxpixel> log = library_log();
  ASSERT_EQ(log.size(), 8u) << "four pixels of coverage above 1 in each of two dabs";
  // Stamp columns 0..2 from x - 1, rows 0..1 from y - 1.
  const int32_t expected[4][3] = {{0, 0, 255}, {2, 0, 255}, {1, 1, 200}, {2, 1, 255}};
  for (size_t i = 0; i < log.size(); ++i) {
    const tbrushfxpixel& p = log[i];
    const int32_t dab_x = i < 4 ? 5 : 8;
    SCOPED_TRACE(i);
    // The record is packed: its fields are compared as values (+), never bound to references.
    EXPECT_EQ(+p.column, expected[i % 4][0]);
    EXPECT_EQ(+p.row, expected[i % 4][1]);
    EXPECT_EQ(+p.coverage, expected[i % 4][2]);
    EXPECT_EQ(+p.x, dab_x - 1 + p.column);
    EXPECT_EQ(+p.y, 4 + p.row);
    EXPECT_EQ(+p.width, 3);
    EXPECT_EQ(+p.height, 2);
    // Before the first dab the position is the largest int32_t. The second dab sees the first
    // one's (5, 5); since both have y = 5, only x tells the previous dab from the present one.
    EXPECT_EQ(+p.last_dab_x, i < 4 ? 2147483647 : 5);
    EXPECT_EQ(+p.last_dab_y, i < 4 ? 2147483647 : 5);
  }
  // The expected bytes fit 40 times the column, 40 times the row, then the coverage: column 1, row
  // 1, coverage 200 gives 40, 40, 200.
  EXPECT_EQ(pixel_at(image, 1, 8, 5), (tbytes{40, 40, 200, 0})) << "the library's pixel is written back";
  EXPECT_EQ(pixel_at(image, 1, 9, 4), (tbytes{80, 0, 255, 0}));
  EXPECT_EQ(pixel_at(image, 1, 8, 4), (tbytes{10, 20, 30, 0})) << "coverage 0 untouched";
  EXPECT_EQ(pixel_at(image, 1, 7, 5), (tbytes{10, 20, 30, 0})) << "coverage 1 untouched";
}

TEST_F(BrushLibrary, LibraryKindsAreRefusedOnRowsOfOtherThanFourBytes) {
  image_of(test_layouts[4], 6, 6, tbytes(8, 0));
  tdabproc dab = nullptr;
  brushfx_dabselect(dab);
  EXPECT_EQ(dab, nullptr);
  EXPECT_EQ(take_messages(), std::vector<std::string>{"!Selected BrushFX cannot be used with this image color mode."});
}

TEST_F(BrushLibrary, TheLibraryPaintsAStrokeAndIsUnloadedAfterIt) {
  const int32_t image = rgb_image(12, 12, 10, 20, 30);
  window_for(image, 90, 70, 160, 150, 100, 100, 111, 111);
  install_solid_stamp(3, 3);
  current_tool = tool_brushfx;
  // The script is queued first because the next call runs the whole stroke before it returns.
  script_stroke(100, 100, {{5, 5}, {6, 5}});
  clickedimage_brush(image, 5, 5);
  EXPECT_EQ(brushfx_library, 0u);
  EXPECT_FALSE(resident(library_name));
  // Only the dab at (5, 5) reaches this pixel, at column 0 and row 0 with full coverage; the dab
  // at (6, 5) starts at column 5.
  EXPECT_EQ(pixel_at(image, 1, 4, 4), (tbytes{0, 0, 255, 0})) << "painted by the library";
  EXPECT_EQ(history_descriptions(image), std::vector<std::string>{"brush FX"});
}

TEST_F(BrushLibrary, TheShapeToolsPreparationLoadsTheLibraryAndTheFinishUnloadsIt) {
  ASSERT_TRUE(prepare_brush_apply(3));
  EXPECT_NE(brushfx_library, 0u);
  finish_brush_apply();
  EXPECT_EQ(brushfx_library, 0u);
  EXPECT_FALSE(resident(library_name));
  current_brushfx = 0;
  EXPECT_FALSE(prepare_brush_apply(3));
  brush_count = 0;
  EXPECT_FALSE(prepare_brush_apply(2));
  // Read once at the end, so this also shows that the successful preparation above gave no
  // message.
  EXPECT_EQ(take_messages(), (std::vector<std::string>{"First you must select Brush FX type by clicking on its icon.",
                                                       "There are no brushes installed."}));
}

}  // namespace
