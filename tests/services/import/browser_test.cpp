// The image browser's list and grid: which files are listed and in what order, the cells, the
// status line and the selection by clicks.
#include "services/import/import_fixture.h"
#include "support/kept_globals.h"

namespace {

// Formats as the plug-ins register them: a reader, a reader of several extensions that also writes
// HDR, an import-only one and one that makes no thumbnails (neither of these two is browsed), and a
// writer only.
struct tbrowsertestformats {
  // The braces value-initialise the records, so a field that browser_test_format does not set
  // holds no leftover value.
  tpluginformat png{}, jpeg{}, tiff{}, imported{}, hdr{}, written{};
};

// Fills a record that the caller owns. The import_only argument defaults to 0, and the "Device"
// format alone passes -1.
void browser_test_format(tpluginformat& f, const char* name, const char* extensions, uint32_t flags,
                         int32_t import_only = 0) {
  f.name = name;
  f.extensions = extensions;
  f.flags = flags;
  f.import_only = import_only;
}

}  // namespace

class Browser : public ImportTest {
 protected:
  // The registry holds pointers to these members, so TearDown must put the old entries back before
  // the fixture is destroyed.
  tbrowsertestformats formats;
  // The registry's own entries, which the test's formats stand in for until it ends.
  tkeptglobals kept_registry;
  void SetUp() override {
    ImportTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so this one has to stop
    // by itself.
    if (HasFatalFailure()) return;
    // Must come before the slots are overwritten; kept later, the test's own pointers would be
    // what restore() puts back.
    kept_registry.keep(plugin_formats, plugin_format_count);
    browser_test_format(formats.png, "PNG", "*.png", ff_read | ff_write);
    browser_test_format(formats.jpeg, "JPEG", "*.jpg,jpe,jpeg", ff_read);
    browser_test_format(formats.tiff, "TIFF", "*.tif,tiff", ff_read | ff_hdr);
    browser_test_format(formats.imported, "Device", "*.dev", ff_read, -1);
    browser_test_format(formats.hdr, "HDR", "*.hdr", ff_read | ff_no_thumbnails);
    browser_test_format(formats.written, "Writer", "*.wri", ff_write);
    tpluginformat* all[] = {&formats.png,      &formats.jpeg, &formats.tiff,
                            &formats.imported, &formats.hdr,  &formats.written};
    // Restarting at 0 hides the formats registered so far. With the pre-increment the registry is
    // one-based: PNG goes to slot 1, the writer to slot 6, and slot 0 is not written.
    plugin_format_count = 0;
    for (tpluginformat* f : all) plugin_formats[++plugin_format_count] = f;
  }
  void TearDown() override {
    kept_registry.restore();
    ImportTest::TearDown();
  }
  // Replaces the list without touching the disk. The order given is the list order, so the first
  // pair is browse_entries[0] and entry 1 for the click functions.
  void entries(const std::vector<std::pair<const char*, int64_t>>& list) {
    free_browse_entries();
    for (const auto& [name, size] : list) {
      tbrowseentry e;
      e.name = name;
      e.size = size;
      browse_entries.push_back(e);
    }
  }
};

TEST_F(Browser, OnlyReadableFormatsListTheirWholeExtensions) {
  // "jp" and "pn" are mere beginnings of listed extensions and do not count, and "png" has no dot.
  // ".png" passes this check by name, although a folder scan leaves out names that begin with a
  // dot.
  const std::pair<const char*, bool> cases[] = {
      {"photo.jpg", true},  {"photo.JPEG", true}, {"scan.tiff", true},   {"scan.TIF", true},
      {"a.b.png", true},    {"photo.jp", false},  {"photo.pn", false},   {"device.dev", false},
      {"light.hdr", false}, {"only.wri", false},  {"notes.txt", false},  {"png", false},
      {"trailing.", false}, {".png", true},
  };
  for (const auto& [name, listed] : cases) EXPECT_EQ(browsable_file(name), listed) << name;
}

// The program's own readers: TIFF writes HDR and is browsed; the HDR readers and the icon library
// make no thumbnails and are not.
class BrowserFormats : public ImportTest {};

TEST_F(BrowserFormats, TheBrowserSkipsTheFormatsThatMakeNoThumbnails) {
  // The files' content is no real image, so what is listed depends on the names and the registered
  // formats. Of the seven, c.hdr, d.exe, e.pfm and g.exr drop out.
  add_mixed_readers_and_files();
  browse_sorting = sort_by_name;
  scan_browse_folder(folder.path);
  EXPECT_EQ(names(), (std::vector<std::string>{"a.tif", "b.tiff", "f.jpg"}));
}

TEST_F(Browser, AScanListsImagesSortedByNameIgnoringCase) {
  // The capitals matter: in byte order C.jpg and D.TIFF would come before b.png.
  for (const char* name : {"C.jpg", "b.png", "a.txt", "D.TIFF", "e.hdr"}) write_file_bytes(folder.file(name), "x");
  // A folder whose name ends like an image must not be listed.
  ASSERT_EQ(mkdir(folder.file("sub.png").c_str(), 0700), 0);
  write_file_bytes(folder.file(".hidden.png"), "x");
  browse_sorting = sort_by_name;
  scan_browse_folder(folder.path);
  EXPECT_EQ(names(), (std::vector<std::string>{"b.png", "C.jpg", "D.TIFF"}));
  EXPECT_EQ(entry("C.jpg").size, 1);
  // A scan only lists; the thumbnail stays null until the loader has run.
  EXPECT_EQ(entry("b.png").thumbnail, nullptr);
}

TEST_F(Browser, SortingBySizeKeepsTiesInScanOrder) {
  // Two ties: y and w have 10 bytes, z and v have 20. In both pairs the one listed first stays
  // first, which needs a stable sort.
  entries({{"x.png", 30}, {"y.png", 10}, {"z.png", 20}, {"w.png", 10}, {"v.png", 20}});
  sort_browse_entries(sort_by_size);
  EXPECT_EQ(names(), (std::vector<std::string>{"y.png", "w.png", "z.png", "v.png", "x.png"}));
  // A.png and a.png are equal when case is ignored, so they keep their list order.
  entries({{"b.png", 1}, {"A.png", 2}, {"a.png", 3}, {"C.jpg", 4}});
  sort_browse_entries(sort_by_name);
  EXPECT_EQ(names(), (std::vector<std::string>{"A.png", "a.png", "b.png", "C.jpg"}));
  // Sorting by name or by size would both swap these two, so an unchanged order shows that nothing
  // was sorted.
  entries({{"b.png", 3}, {"a.png", 1}});
  sort_browse_entries(sort_unsorted);
  EXPECT_EQ(names(), (std::vector<std::string>{"b.png", "a.png"}));
}

TEST_F(Browser, SmallThumbnailsShrinkTheCells) {
  struct tcase {
    int32_t max_w, max_h, size;
    bool names_shown;
    int32_t cell, row_pitch;
  };
  // The cell is the larger of the two maxima, but no more than the thumbnail size: 40x90 gives 90,
  // 200x200 gives 128. If either maximum is 0, the full size is used. The row pitch adds 15 with
  // names shown and 5 without, so 60 becomes 75 and 90 becomes 95.
  const tcase cases[] = {
      {60, 40, 128, true, 60, 75},   {0, 0, 128, true, 128, 143},  {60, 0, 128, false, 128, 133},
      {128, 40, 128, true, 128, 143}, {200, 200, 128, true, 128, 143}, {40, 90, 128, false, 90, 95},
  };
  for (const tcase& c : cases) {
    thumb_max_width = c.max_w, thumb_max_height = c.max_h, thumb_size = c.size;
    browse_show_names = c.names_shown;
    EXPECT_EQ(browse_cell_size(), c.cell) << c.max_w << "x" << c.max_h;
    EXPECT_EQ(browse_row_pitch(), c.row_pitch) << c.max_w << "x" << c.max_h;
  }
}

TEST_F(Browser, CellsFillRowsAndClicksFindThem) {
  entries({{"a.png", 1}, {"b.png", 1}, {"c.png", 1}, {"d.png", 1}});
  thumb_max_width = 60, thumb_max_height = 40;  // cells of 60, pitch 65 x 75
  // 200 pixels hold three cells (0, 65, 130; the third ends at 189).
  const std::pair<int32_t, std::pair<int32_t, int32_t>> places[] = {
      {0, {0, 0}}, {1, {65, 0}}, {2, {130, 0}}, {3, {0, 75}}};
  for (const auto& [i, xy] : places) {
    // 0 is a valid place, so -1 shows an output that was never set.
    int32_t x = -1, y = -1;
    browse_cell_place(i, 200, x, y);
    EXPECT_EQ(x, xy.first) << i;
    EXPECT_EQ(y, xy.second) << i;
  }
  struct thit {
    int32_t x, y, entry;
  };
  // The result is a one-based entry, or 0 for none. Column 59 is the last of the first cell and 60
  // lies in the gap; row 73 still hits and 74 does not. At (10, 80) the click is 5 pixels into the
  // second row, entry 4, while (70, 80) would be a fifth entry, which does not exist.
  const thit hits[] = {{0, 0, 1}, {59, 73, 1}, {60, 10, 0}, {59, 74, 0}, {65, 0, 2}, {189, 5, 3}, {10, 80, 4}, {70, 80, 0}};
  for (const thit& h : hits) EXPECT_EQ(browse_hit(h.x, h.y, 200), h.entry) << h.x << "," << h.y;
}

TEST_F(Browser, TheStatusLineTellsTheCurrentFileTheSelectionOrTheFolder) {
  entries({{"photo.jpg", 123456}, {"b.png", 1000}, {"c.png", 0}});
  // 123456 + 1000 + 0 bytes. With nothing selected the whole list is summed.
  EXPECT_EQ(browse_status_text("Pictures"), "124,456 bytes in 3 images");
  // A reference into the vector, good only until entries() rebuilds the list below.
  tbrowseentry& photo = browse_entries[0];
  photo.full_width = 800, photo.full_height = 600, photo.dpi = 72;
  photo.thumbnail = new_image_buffer(4, 3);
  browse_click_entry(1, false);
  EXPECT_EQ(browse_status_text("Pictures"), "photo.jpg, 800x600, 72 DPI (123,456 bytes)");
  photo.from_cache = true;
  EXPECT_EQ(browse_status_text("Pictures"), "photo.jpg, (123,456 bytes)") << "a cached thumbnail has no dimensions";
  // The Ctrl-click adds b.png to photo.jpg, so the sum is 123456 + 1000.
  browse_click_entry(2, true);
  EXPECT_TRUE(browse_multi);
  EXPECT_EQ(browse_status_text("Pictures"), "124,456 bytes in 2 selected images");
  // Takes photo.jpg out again; with c.png added next, 1000 + 0 bytes remain in two selected
  // images.
  browse_click_entry(1, true);
  browse_click_entry(3, true);
  EXPECT_EQ(browse_status_text("Pictures"), "1,000 bytes in 2 selected images");
  entries({{"z.png", 0}, {"y.png", 0}});
  // The clicks above belong to the previous list, so their state is cleared before the new one is
  // tested.
  browse_current = 0, browse_multi = false;
  EXPECT_EQ(browse_status_text("Pictures"), "Pictures") << "empty files: the place's name";
  browse_click_entry(1, true);
  browse_click_entry(2, true);
  EXPECT_EQ(browse_status_text("Pictures"), "2 selected images");
  // With no entries the text is empty, even though a place name is passed.
  free_browse_entries();
  EXPECT_EQ(browse_status_text("Pictures"), "");
  // The number does not fit in 32 bits, so the grouping has to work on the 64-bit value.
  EXPECT_EQ(grouped_number(1234567890123), "1,234,567,890,123");
}

TEST_F(Browser, ASecondClickOpensAndCtrlTogglesTheSelection) {
  entries({{"a.png", 1}, {"b.png", 1}, {"c.png", 1}});
  // The return value says whether to open the entry; the selection changes either way.
  EXPECT_FALSE(browse_click_entry(2, false)) << "the first click only selects";
  EXPECT_EQ(browse_current, 2);
  EXPECT_TRUE(browse_click_entry(2, false)) << "the second click on the current entry opens it";
  EXPECT_FALSE(browse_click_entry(3, false));
  EXPECT_FALSE(browse_entries[1].selected) << "a plain click selects only its entry";
  // Entry 3 is already current, so a plain click would open it here; with Ctrl it is deselected
  // instead.
  EXPECT_FALSE(browse_click_entry(3, true)) << "a Ctrl-click never opens";
  EXPECT_EQ(browse_current, 0) << "the only selected entry toggled off";
  EXPECT_FALSE(browse_multi);
  for (const tbrowseentry& e : browse_entries) EXPECT_FALSE(e.selected);
  browse_click_entry(1, true);
  EXPECT_EQ(browse_current, 1);
  browse_click_entry(3, true);
  EXPECT_TRUE(browse_multi);
  // With two entries selected there is no single current one, so browse_current goes back to 0.
  EXPECT_EQ(browse_current, 0);
}
