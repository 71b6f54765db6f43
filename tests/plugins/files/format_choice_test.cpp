// Which format reads or writes a file, with the stand-ins of the 31 built-in plug-ins registered:
// extensions in any case, double extensions, the last match in table order, the no-filter text,
// the flags an image needs and the file types the save dialog offers for them; and the names the
// open and save commands make (versioned names, safe slice names, folders).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/interaction/popup_menu.h"
#include "image/records/images.h"
#include "plugins/files/file_paths.h"
#include "plugins/files/format_choice.h"
#include "plugins/host/builtin_stubs.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_tables.h"

namespace {

// Checks which plug-in format a file name or an image leads to, and how names are rewritten before
// saving. Each FormatChoice test first fills plugin_formats through the built-in stubs and the
// registration, so most results are compared by format name rather than by table number. The
// helpers turn an offered type menu into strings, which lets a test compare a whole dialog list at
// once. The FileNames tests pass plain strings and need no registered formats.
class FormatChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    install_builtin_stubs();
    register_plugins();
  }
  // Format number 0 means that nothing matched, so it becomes "(none)" before the table is read.
  static std::string name_of(int32_t format) { return format ? plugin_formats[format]->name.str() : "(none)"; }
  // Takes the menu over: it reads captions from 1 up to the first empty one and then frees the
  // menu, so the caller must not use the pointer again.
  static std::vector<std::string> captions(tmenurecord* menu) {
    std::vector<std::string> out;
    for (int32_t i = 1;; ++i) {
      string255 caption;
      menu_caption(i, menu, caption);
      if (caption.empty()) break;
      out.push_back(caption.str());
    }
    free_menu(menu);
    return out;
  }
  // The display names the save dialog offers an image of the model and depth (after "*.*").
  static std::vector<std::string> save_types_for(int32_t model, int32_t depth) {
    timagerecord r{};
    r.color_model = model;
    r.bytes_per_channel = depth;
    std::vector<std::string> names;
    const std::vector<std::string> all = captions(save_file_types(image_required_flags(r)));
    // Starts at 1 to leave out the "*.*" entry. In "*.jpg\t(JPEG" the text after the tab and the
    // bracket is kept, which gives "JPEG".
    for (size_t i = 1; i < all.size(); ++i) names.push_back(all[i].substr(all[i].find("\t(") + 2));
    return names;
  }
};

struct treadcase {
  const char* file;
  const char* format;
};

TEST_F(FormatChoice, ReadingGoesByTheEndOfTheNameInAnyCase) {
  const treadcase cases[] = {
      {"photo.JPG", "JPEG"},
      {"photo.jpeg", "JPEG"},
      {"a.pbm.gz", "Portable Bitmap"},
      {"A.PBM", "Portable Bitmap"},
      {"b.ppm.gz", "Portable Pixmap"},
      {"photo.jpg.bak", "(none)"},
      {"noextension", "(none)"},
      {"picture.gv", "Gavro Image"},
      // "raw" is listed by the writer-only RAW Image and by the camera reader: the reader takes it.
      {"shot.raw", "Digital Camera RAW (dcraw)"},
      // Import-only and write-only formats never read.
      {"page.htm", "(none)"},
  };
  for (const treadcase& c : cases) EXPECT_EQ(name_of(read_format_for(c.file)), c.format) << c.file;
}

TEST_F(FormatChoice, TheLastMatchInTableOrderWins) {
  // Two readers of ".dup": the one later in the (sorted) table takes the file, for reading and writing.
  const int32_t first = 1, later = plugin_format_count;
  // Both formats get the same extension, both flags and a cleared import_only, so nothing but
  // their place in the table can decide between them.
  for (int32_t n : {first, later}) {
    plugin_formats[n]->extensions = std::string(plugin_formats[n]->extensions.view()) + ",dup";
    plugin_formats[n]->flags |= ff_read | ff_write;
    plugin_formats[n]->import_only = 0;
  }
  EXPECT_EQ(read_format_for("x.dup"), later);
  // The extension comes without its dot and in capitals, so this also checks that case is ignored
  // when writing.
  EXPECT_EQ(write_format_for("DUP"), later);
}

TEST_F(FormatChoice, WritingGoesByTheExtensionAlone) {
  EXPECT_EQ(name_of(write_format_for("jpe")), "JPEG");
  // Reading "shot.raw" picks the camera reader, while writing the same extension must pick the
  // format that can write.
  EXPECT_EQ(name_of(write_format_for("RAW")), "RAW Image");
  EXPECT_EQ(name_of(write_format_for("pbm")), "(none)") << "Portable Bitmap only reads";
  EXPECT_EQ(name_of(write_format_for("bak")), "(none)");
}

TEST_F(FormatChoice, TheNoFilterTextPutsTheExtensionInFront) {
  // The literal is split after \x07 because a hex escape takes in every hex digit that follows,
  // and the B and A of "BAK" are hex digits.
  EXPECT_EQ(no_filter_text("bak"), "\x07" "BAK: \x06" "There is no filter associated with this file type.");
  EXPECT_EQ(no_filter_text(""), "There is no filter associated with this file type.");
  // Only the last dot counts: "photo.jpg.bak" splits into "photo.jpg" and "bak". Without a dot the
  // extension is empty, and for an empty one the message has no prefix.
  EXPECT_EQ(file_extension("photo.jpg.bak"), "bak");
  EXPECT_EQ(file_base_name("photo.jpg.bak"), "photo.jpg");
  EXPECT_EQ(file_extension("noextension"), "");
}

TEST_F(FormatChoice, ImagesNeedTheirModelsDepthsAndTransparency) {
  timagerecord r{};
  r.color_model = color_model_cmyk;
  r.bytes_per_channel = 1;
  EXPECT_EQ(image_required_flags(r), ff_cmyk);
  r.color_model = color_model_rgb;
  r.bytes_per_channel = 2;
  // The flag asks for ff_alpha and the two bytes per channel ask for ff_16bit, each added to the
  // flag of the colour model.
  r.flags = 1;
  EXPECT_EQ(image_required_flags(r), ff_rgb | ff_16bit | ff_alpha);
  r.color_model = color_model_hdr;
  r.bytes_per_channel = 4;
  // The record is reused, so the flag is cleared again. Four bytes per channel add no depth flag
  // of their own: the result is ff_hdr alone.
  r.flags = 0;
  EXPECT_EQ(image_required_flags(r), ff_hdr);
}

TEST_F(FormatChoice, TheSaveDialogOffersOnlyFormatsThatHoldTheImage) {
  // The comparison covers the order as well as the names, so a format that moves in the list fails
  // here too.
  EXPECT_EQ(save_types_for(color_model_cmyk, 1),
            (std::vector<std::string>{"Gavro Image", "JPEG", "PostScript", "RAW Image", "Tagged Interchange Format"}));
  EXPECT_EQ(save_types_for(color_model_rgb, 2),
            (std::vector<std::string>{"Gavro Image", "Portable Network Graphics", "RAW Image",
                                      "Tagged Interchange Format"}));
  const std::vector<std::string> all = captions(save_file_types(ff_cmyk));
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all[0], "*.*\t(determine by file extension");
  // Entry 2 is the third line of the menu, after "*.*" and Gavro Image. The captions carry no
  // closing bracket.
  EXPECT_EQ(all[2], "*.jpg\t(JPEG") << "five characters of the extension list, a tab, \"(\" and the name";
}

TEST_F(FormatChoice, TheOpenDialogListsEveryReaderAfterAllFiles) {
  const std::vector<std::string> all = captions(open_file_types());
  ASSERT_GT(all.size(), 2u);
  EXPECT_EQ(all[0], "*.*\t(all files");
  // The expected number is counted from the table, not written down, so adding a built-in reader
  // does not break the test. The extra 1 is the "*.*" line.
  int32_t readers = 0;
  for (int32_t n = 1; n <= plugin_format_count; ++n)
    readers += (plugin_formats[n]->flags & ff_read) && !plugin_formats[n]->import_only;
  EXPECT_EQ(int32_t(all.size()), readers + 1);
  for (const std::string& c : all) EXPECT_EQ(c.find("RAW Image"), std::string::npos) << "a writer only";
}

// ---- Names ----

struct tnamecase {
  const char* given;
  const char* expected;
};

// The number in a trailing "_v[n]" goes up by one, even when the closing bracket is missing:
// "holiday_v[41" becomes "holiday_v[42]". A suffix without a number is replaced, so "holiday_v[x]"
// starts at 1.
TEST(FileNames, VersionedNamesCountUp) {
  const tnamecase cases[] = {
      {"holiday", "holiday_v[1]"},     {"holiday_v[1]", "holiday_v[2]"}, {"holiday_v[x]", "holiday_v[1]"},
      {"holiday_v[9]", "holiday_v[10]"}, {"holiday_v[0]", "holiday_v[1]"}, {"holiday_v[", "holiday_v[1]"},
      {"holiday_v[41", "holiday_v[42]"},
  };
  for (const tnamecase& c : cases) EXPECT_EQ(versioned_name(c.given), c.expected) << c.given;
}

// Only the part after the last slash or backslash survives, leading dots go, and the space and "&"
// become underscores. When nothing is left, as with "..", the slice number 4 supplies the name
// "slice4".
TEST(FileNames, SliceNamesStayInsideTheirFolder) {
  const tnamecase cases[] = {
      {"../x", "x"},           {"photos3.gif", "photos3.gif"}, {"/etc/passwd", "passwd"}, {"a b&c.png", "a_b_c.png"},
      {"..", "slice4"},        {"", "slice4"},                 {"..\\..\\y.gif", "y.gif"}, {".hidden", "hidden"},
      {"sub/dir/z-1_2.jpg", "z-1_2.jpg"},
  };
  for (const tnamecase& c : cases) EXPECT_EQ(safe_slice_name(c.given, 4), c.expected) << c.given;
}

TEST(FileNames, FoldersLoseTrailingSlashesButTheRootStays) {
  EXPECT_EQ(strip_trailing_slash("/home/user/"), "/home/user");
  EXPECT_EQ(strip_trailing_slash("/home/user//"), "/home/user");
  // Stripping this slash as well would leave an empty folder name instead of the root.
  EXPECT_EQ(strip_trailing_slash("/"), "/");
  EXPECT_EQ(strip_trailing_slash("/a"), "/a");
}

}  // namespace
