// The gallery run over real files: the folders it writes, images copied or re-encoded, thumbnails,
// pages whose every address resolves and that an outside HTML checker accepts, index names by
// ExtType, an existing destination declined, Esc between files, comments, batch sub-galleries, names
// that would collide and a symbolic link loop.
#include <gtest/gtest.h>

#include <unistd.h>

#include "services/gallery/gallery_fixture.h"

namespace {

// Turns "%XX" back into the byte it stands for, so an address taken from a page can be looked up
// as a file name: "paper%20texture.png" becomes "paper texture.png". A "%" with fewer than two
// characters after it is copied as it is. Two characters that do not start with a hex digit make
// std::stoi throw, which fails the test.
std::string gallery_run_test_decode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      // Skips the two digits just read; the loop's own step then passes the "%".
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Adds to the gallery fixture what the tests here need to look at a finished gallery: its page
// files, the addresses inside a page, and a fixed set of 15 source pictures.
class GalleryRun : public GalleryTest {
 protected:
  // Every page file (".htm*" or the ExtType's extension) below the gallery.
  std::vector<std::string> pages(const std::string& ext) {
    std::vector<std::string> out;
    // The walk covers the index pages at the top and the picture pages in Pages. The extension
    // must match exactly, so ".htm" does not pick up ".html". A missing gallery folder makes the
    // iterator throw.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dest))
      if (e.path().extension() == ext) out.push_back(e.path().string());
    // A directory walk has no promised order; sorting keeps the results the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
  }
  // The addresses of a page's src, href, action and background attributes.
  static std::vector<std::string> addresses(const std::string& page) {
    std::vector<std::string> out;
    // The text needs a name of its own because the regex iterator keeps pointing into it during
    // the loop.
    const std::string text = read(page);
    // Group 2 is the value between the double quotes. An address in single quotes or without
    // quotes would not be found, and so would not be checked. The expression is static so that it
    // is compiled once for all 17 pages.
    static const std::regex attribute("(src|href|action|background)=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), attribute); it != std::sregex_iterator(); ++it)
      out.push_back((*it)[2]);
    return out;
  }
  // Fills the source with 15 pictures, enough for a second index page at 12 pictures each. The two
  // JPEGs differ in the case of their extension, which decides whether the file is copied or
  // written anew.
  void thirteen_plasmas_and_two_jpegs() {
    for (int i = 1; i <= 13; ++i) {
      char name[16];
      // Two digits make the order by name the same as the order by number, so p02 comes before p10
      // and p11 is the 13th entry after a and b.
      std::snprintf(name, sizeof name, "p%02d.png", i);
      plasma(source.path, name, 200, 140, i);
    }
    plasma(source.path, "a.jpg", 300, 100, 20);
    plasma(source.path, "b.JPG", 90, 300, 21);
  }
};

}  // namespace

TEST_F(GalleryRun, ThirteenPlasmasAndTwoJpegsMakeTwoIndexPagesThatResolveAndPassTidy) {
  thirteen_plasmas_and_two_jpegs();
  // A fatal assertion inside a helper leaves only the helper, so the test has to ask for it and
  // stop here itself.
  ASSERT_FALSE(HasFatalFailure());
  // A file that is no picture must be counted as an unknown format and not as an error, as the log
  // checks at the end show.
  write_file_bytes(source.file("notes.txt"), "not a picture");
  // 4 columns by 3 rows give 12 pictures a page, so 15 pictures make a full index page and one of
  // 3.
  gallery_settings.Cols = 4;
  gallery_settings.Rows = 3;
  // All of &, < and > have a meaning in HTML; the index page must show them as entities.
  gallery_settings.Author = "Ann & <Bob>";
  apply();

  EXPECT_EQ(files_in(dest), (std::vector<std::string>{"Images", "Pages", "Thumbs", "index.htm", "page2.htm"}));
  // The 15 pictures by name: a.jpg, b.jpg, p01.jpg .. p13.jpg.
  const std::vector<std::string> thumbs = files_in(dest + "/Thumbs");
  // Fatal, because the entries are indexed below.
  ASSERT_EQ(thumbs.size(), 15u);
  EXPECT_EQ(files_in(dest + "/Images"), thumbs);
  EXPECT_EQ(thumbs[0], "a.jpg");
  EXPECT_EQ(thumbs[1], "b.jpg");
  EXPECT_EQ(read(dest + "/Images/a.jpg"), read(source.file("a.jpg"))) << "a JPEG is copied byte for byte";
  EXPECT_NE(read(dest + "/Images/b.jpg"), read(source.file("b.JPG"))) << "upper-case JPG is written anew";
  EXPECT_EQ(size_of(dest + "/Images/b.jpg"), "90x300");
  EXPECT_EQ(size_of(dest + "/Images/p07.jpg"), "200x140");
  // The width rules: 200 / 170 = 1.176, and 140 / 1.176 = 119.
  EXPECT_EQ(size_of(dest + "/Thumbs/p07.jpg"), "170x119");
  // 300 / 170 = 1.765, and 100 / 1.765 = 56.7, which rounds to 57.
  EXPECT_EQ(size_of(dest + "/Thumbs/a.jpg"), "170x57");
  // The format is read from the file's content, since a PNG merely renamed to .jpg would pass a
  // check of names.
  EXPECT_EQ(output_of("identify -format '%m' '" + dest + "/Images/p01.jpg'"), "JPEG");
  // The pictures themselves: the re-encoded image close to its source, the thumbnail's mean colour
  // close to the source's.
  EXPECT_LT(std::stod(output_of("compare -metric RMSE '" + source.file("p07.png") + "' '" + dest +
                                "/Images/p07.jpg' null: 2>&1 | sed 's/.*(\\(.*\\))/\\1/'")),
            0.05);
  // A thumbnail has another size than its source, so the two cannot be compared pixel by pixel.
  // Their mean brightness, on a scale from 0 to 1, must agree within 0.02, about 5 of 255 levels.
  for (const char* name : {"p07", "b"}) {
    const std::string from = source.file(std::string(name) + (name[0] == 'b' ? ".JPG" : ".png"));
    const double mean_source = std::stod(output_of("convert '" + from + "' -format '%[fx:mean]' info:"));
    const double mean_thumb = std::stod(output_of("convert '" + dest + "/Thumbs/" + name + ".jpg' -format '%[fx:mean]' info:"));
    EXPECT_NEAR(mean_thumb, mean_source, 0.02) << name;
  }

  // Entry 13 (p11) is the first of index page 2; its page goes up there.
  const std::string page13 = read(dest + "/Pages/p11.htm");
  EXPECT_NE(page13.find("<form action=\"../page2.htm\">"), std::string::npos);
  // p10 is entry 12, the last on the first index page, so together with p11 it pins both sides of
  // the page break.
  EXPECT_NE(read(dest + "/Pages/p10.htm").find("<form action=\"../index.htm\">"), std::string::npos);
  EXPECT_NE(read(dest + "/index.htm").find("Author: Ann &amp; &lt;Bob&gt;"), std::string::npos);
  EXPECT_NE(page13.find("\r\n"), std::string::npos);

  const std::vector<std::string> all = pages(".htm");
  // 15 picture pages and 2 index pages.
  ASSERT_EQ(all.size(), 17u);
  for (const std::string& page : all) {
    // Addresses are relative to the folder of the page that holds them, so "../index.htm" in a
    // picture page is resolved from Pages.
    const std::string folder = std::filesystem::path(page).parent_path().string();
    for (const std::string& a : addresses(page)) {
      // These lead out of the gallery and have no file to look for.
      if (a.rfind("mailto:", 0) == 0 || a.rfind("https:", 0) == 0) continue;
      EXPECT_TRUE(exists(folder + "/" + gallery_run_test_decode(a))) << page << " names " << a;
    }
    // tidy's exit status: 0 clean, 1 warnings only, 2 errors.
    EXPECT_LT(run("tidy -e -q '" + page + "' 2>/dev/null"), 2 * 256) << output_of("tidy -e -q '" + page + "' 2>&1");
  }
  EXPECT_TRUE(log_has("15 images processed"));
  EXPECT_TRUE(log_has("1 unknown format images"));
  EXPECT_TRUE(log_has("0 errors occured"));
  EXPECT_TRUE(log_has("Unknown format"));
  // The browser is started once, and the last argument it gets is the first index page as a file
  // address.
  ASSERT_EQ(gallery_spawned.size(), 1u);
  EXPECT_EQ(gallery_spawned[0].back(), file_uri(dest + "/index.htm"));
}

TEST_F(GalleryRun, IndexNamesFollowExtType) {
  // 13 pictures spill onto a second index page, so the name of page 2 is tested too. Each needs 4
  // x 3 x 4 = 48 bytes of RGBA.
  for (int i = 1; i <= 13; ++i) write_file_bytes(source.file("i" + std::to_string(100 + i) + ".png"), make_png_rgba(4, 3, std::vector<uint8_t>(48, 200)));
  // One ExtType with the names it must give. In the third row the first index page takes the whole
  // custom name, while page 2 and the picture pages take only its extension.
  struct tcase {
    int32_t ext_type;
    const char* custom;
    std::vector<std::string> top;
    const char* image_page;
  } cases[] = {
      {1, "", {"Images", "Pages", "Thumbs", "index.htm", "page2.htm"}, "i101.htm"},
      {2, "", {"Images", "Pages", "Thumbs", "index.html", "page2.html"}, "i101.html"},
      {3, "default.asp", {"Images", "Pages", "Thumbs", "default.asp", "page2.asp"}, "i101.asp"},
  };
  for (const tcase& c : cases) {
    // Without this the second row would meet the first row's gallery, and its leftover pages would
    // spoil the exact list of names.
    std::filesystem::remove_all(dest);
    gallery_settings.ExtType = c.ext_type;
    gallery_settings.CustomIndexName = c.custom;
    gallery_settings.Launch = 0;
    apply();
    EXPECT_EQ(files_in(dest), c.top) << c.ext_type;
    EXPECT_TRUE(exists(dest + "/Pages/" + c.image_page)) << c.ext_type;
    close_batch_log();
  }
}

TEST_F(GalleryRun, DecliningAnExistingDestinationChangesNoByteUnderIt) {
  plasma(source.path, "one.png", 40, 30, 1);
  ASSERT_FALSE(HasFatalFailure());
  std::filesystem::create_directories(dest + "/Thumbs");
  write_file_bytes(dest + "/index.htm", "old page");
  write_file_bytes(dest + "/Thumbs/old.jpg", "old thumb");
  // The snapshot is taken after the old files are written and before the run, so a changed, added
  // or removed file shows up as a difference.
  const auto before = tree(dest);
  apply('n');
  EXPECT_EQ(tree(dest), before);
  EXPECT_TRUE(log_has("Process aborted by user."));
  EXPECT_TRUE(gallery_spawned.empty());
}

// One picture is processed, yet the index shows two: a thumbnail already lying in Thumbs is listed
// beside the new one.
TEST_F(GalleryRun, AcceptingAnExistingDestinationListsOldThumbnailsToo) {
  plasma(source.path, "one.png", 40, 30, 1);
  ASSERT_FALSE(HasFatalFailure());
  std::filesystem::create_directories(dest + "/Thumbs");
  ASSERT_EQ(run("convert -size 8x8 xc:red '" + dest + "/Thumbs/old.jpg'"), 0);
  apply('y');
  EXPECT_TRUE(log_has("1 images processed"));
  const std::string index = read(dest + "/index.htm");
  EXPECT_NE(index.find("Thumbs/old.jpg"), std::string::npos);
  EXPECT_NE(index.find("Thumbs/one.jpg"), std::string::npos);
}

TEST_F(GalleryRun, EscapeStopsBeforeTheNextFile) {
  for (const char* name : {"a.png", "b.png", "c.png"}) write_file_bytes(source.file(name), make_png_rgba(4, 4, std::vector<uint8_t>(64, 90)));
  gallery_settings.Comments = -1;
  gallery_comments.type_escape = true;  // Esc is typed while the first file's comment is asked
  apply();
  // The file in hand when Esc arrives is finished, with both its image and its thumbnail; b.png
  // and c.png are never begun.
  EXPECT_EQ(files_in(dest + "/Thumbs"), (std::vector<std::string>{"a.jpg"}));
  EXPECT_EQ(files_in(dest + "/Images"), (std::vector<std::string>{"a.jpg"}));
  EXPECT_FALSE(exists(dest + "/index.htm")) << "no page after an abort";
  EXPECT_TRUE(log_has("Process aborted by user."));
  EXPECT_TRUE(gallery_spawned.empty());
}

TEST_F(GalleryRun, CommentsBecomeAltTextsAndCancelTurnsThemOff) {
  // 300 x 200 x 4 = 240000 bytes. The pictures are larger than the thumbnail box, so the size seen
  // by the comment window tells the thumbnail from the full image.
  for (const char* name : {"a.png", "b.png", "c.png"}) write_file_bytes(source.file(name), make_png_rgba(300, 200, std::vector<uint8_t>(240000, 90)));
  gallery_settings.Comments = -1;
  // One answer per picture in order: a text with characters that need escaping, an empty text, and
  // the Esc character for Cancel.
  gallery_comments.answers = {"Sea & \"sky\"", "", "\x1b"};
  apply();
  EXPECT_EQ(gallery_comments.asked, (std::vector<std::string>{"a.png", "b.png", "c.png"}));
  ASSERT_FALSE(gallery_comments.sizes.empty());
  // 300 / 170 = 1.765, and 200 / 1.765 = 113.3, which rounds to 113.
  EXPECT_EQ(gallery_comments.sizes[0], (std::pair<int32_t, int32_t>{170, 113})) << "the window shows the thumbnail";
  EXPECT_EQ(gallery_settings.Comments, 0) << "Cancel turns comments off";
  const std::string index = read(dest + "/index.htm");
  EXPECT_NE(index.find("alt=\"Sea &amp; &quot;sky&quot;\""), std::string::npos);
  EXPECT_NE(index.find("alt=\"b.jpg\""), std::string::npos) << "no comment: the name (Tags on)";
  EXPECT_NE(read(dest + "/Pages/a.htm").find("alt=\"Sea &amp; &quot;sky&quot;\""), std::string::npos);
  // c.jpg is there although its comment was cancelled: Cancel ends the questions, not the run.
  EXPECT_EQ(files_in(dest + "/Thumbs"), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"})) << "comment files are read and deleted";
}

TEST_F(GalleryRun, TwoBatchItemsGiveTwoSubGalleriesWithTheirOwnTexture) {
  // The second item lies outside the source folder, so a batch item is shown to be taken by its
  // own path.
  ttempdir other;
  std::filesystem::create_directories(source.path + "/first");
  std::filesystem::create_directories(other.path + "/second");
  write_file_bytes(source.path + "/first/x.png", make_png_rgba(4, 4, std::vector<uint8_t>(64, 10)));
  write_file_bytes(other.path + "/second/y.png", make_png_rgba(4, 4, std::vector<uint8_t>(64, 20)));
  // The space in the name separates the two forms: the copied file keeps it, while the page's
  // address must carry it as %20.
  ASSERT_EQ(run("convert -size 16x16 xc:gray '" + other.file("paper texture.png") + "'"), 0);
  gallery_batch_allocate();
  gallery_batch.BatchCount = 2;
  gallery_batch.items[0] = source.path + "/first";
  gallery_batch.items[1] = other.path + "/second/";  // a trailing "/" still names the folder
  gallery_settings.Texture = other.file("paper texture.png");
  apply();
  for (const char* sub : {"first", "second"}) {
    const std::string g = dest + "/" + sub;
    EXPECT_TRUE(exists(g + "/index.htm")) << sub;
    EXPECT_TRUE(exists(g + "/paper texture.png")) << sub;
    EXPECT_NE(read(g + "/index.htm").find("background=\"paper%20texture.png\""), std::string::npos) << sub;
  }
  EXPECT_EQ(files_in(dest + "/first/Thumbs"), (std::vector<std::string>{"x.jpg"}));
  EXPECT_EQ(files_in(dest + "/second/Thumbs"), (std::vector<std::string>{"y.jpg"}));
  EXPECT_EQ(gallery_settings.Texture.str(), other.file("paper texture.png")) << "the setting keeps its path";
  EXPECT_EQ(gallery_batch.BatchCount, 0) << "a batch list serves one run";
  EXPECT_TRUE(gallery_spawned.empty()) << "only a single run opens the browser";
}

// If a run left only the bare file name in a setting, the first gallery would still come out right
// and the next run would no longer find the file. Two runs into different folders bring that out.
TEST_F(GalleryRun, TheTextureAndButtonSettingsKeepTheirPathsSoASecondRunCopiesThemAgain) {
  ttempdir art;
  write_file_bytes(source.file("x.png"), make_png_rgba(4, 4, std::vector<uint8_t>(64, 10)));
  write_file_bytes(source.file("y.png"), make_png_rgba(4, 4, std::vector<uint8_t>(64, 20)));
  for (const char* name : {"paper.png", "prev.png", "up.png", "next.png"})
    write_file_bytes(art.file(name), make_png_rgba(2, 2, std::vector<uint8_t>(16, 30)));
  // A reference, so the checks after each run see the settings as the run left them.
  tgallerysettings& s = gallery_settings;
  s.Texture = art.file("paper.png");
  s.ButtonType = 2;
  s.Navigate = -1;
  s.LinkTarget = 1;
  s.PrevFile = art.file("prev.png");
  s.UpFile = art.file("up.png");
  s.NextFile = art.file("next.png");
  for (const std::string& gallery : {dest, target.path + "/Second"}) {
    SCOPED_TRACE(gallery);
    close_batch_log();
    s.Destination = gallery;
    apply();
    EXPECT_FALSE(log_has("Error copying")) << "every shared file was found again";
    EXPECT_EQ(s.Texture.str(), art.file("paper.png"));
    EXPECT_EQ(s.PrevFile.str(), art.file("prev.png"));
    EXPECT_EQ(s.UpFile.str(), art.file("up.png"));
    EXPECT_EQ(s.NextFile.str(), art.file("next.png"));
    for (const char* name : {"paper.png", "prev.png", "up.png", "next.png"})
      EXPECT_TRUE(exists(gallery + "/" + name)) << name;
    // The pages name the copies beside them.
    EXPECT_NE(read(gallery + "/index.htm").find("background=\"paper.png\""), std::string::npos);
    // x is the first of two pictures: it has an up and a next button to show but no previous one,
    // so prev.png is checked only as a copied file.
    const std::string page = read(gallery + "/Pages/x.htm");
    EXPECT_NE(page.find("background=\"../paper.png\""), std::string::npos) << page;
    for (const char* name : {"up.png", "next.png"})
      EXPECT_NE(page.find(std::string("<img src=\"../") + name + "\""), std::string::npos) << name;
  }
}

// Three sources would all become photo.jpg. The one that already has that name keeps it and is
// copied unchanged; the others become photo-2 and photo-3.
TEST_F(GalleryRun, NamesThatWouldCollideGetNumbersAndALinkLoopIsScannedOnce) {
  plasma(source.path, "photo.jpg", 30, 20, 1);
  ASSERT_FALSE(HasFatalFailure());
  std::filesystem::create_directories(source.path + "/sub");
  write_file_bytes(source.file("photo.png"), make_png_rgba(4, 4, std::vector<uint8_t>(64, 30)));
  write_file_bytes(source.path + "/sub/photo.png", make_png_rgba(6, 6, std::vector<uint8_t>(144, 40)));
  // The link's target is relative to the folder holding it, so sub/loop leads back to the source.
  // Following it would find the same pictures again.
  ASSERT_EQ(symlink("..", (source.path + "/sub/loop").c_str()), 0);
  apply();
  // "-" sorts before ".", so the numbered names come first in the list.
  EXPECT_EQ(files_in(dest + "/Images"), (std::vector<std::string>{"photo-2.jpg", "photo-3.jpg", "photo.jpg"}));
  EXPECT_EQ(read(dest + "/Images/photo.jpg"), read(source.file("photo.jpg")));
  // The different sizes, 4x4 and 6x6, tell which source got which number.
  EXPECT_EQ(size_of(dest + "/Images/photo-2.jpg"), "4x4");
  EXPECT_EQ(size_of(dest + "/Images/photo-3.jpg"), "6x6");
  EXPECT_TRUE(log_has("Found 3 files in 2 subfolders.")) << "the loop back to the source is not followed";
  EXPECT_TRUE(log_has("3 images processed"));
}

// The run must stop before it has any effect: no destination folder and no log window.
TEST_F(GalleryRun, MissingSourceOrDestinationOnlyShowsTheMessage) {
  gallery_settings.Source = "";
  apply();
  EXPECT_TRUE(message_shown("You must specify source and destination directory."));
  EXPECT_FALSE(exists(dest));
  EXPECT_EQ(batch_log_count(), 0);
}

TEST_F(GalleryRun, SixteenBitPicturesAreWrittenAsTheirEightBitConversion) {
  ASSERT_EQ(run("convert -seed 4 -size 300x200 plasma:fractal -depth 16 '" + source.file("deep.png") + "'"), 0);
  // ImageMagick may store a PNG at a smaller depth when nothing is lost by it, so the test first
  // makes sure that its input really has 16 bits.
  ASSERT_EQ(output_of("identify -format '%z' '" + source.file("deep.png") + "'"), "16");
  apply();
  EXPECT_TRUE(log_has("1 images processed"));
  EXPECT_EQ(size_of(dest + "/Images/deep.jpg"), "300x200");
  EXPECT_EQ(size_of(dest + "/Thumbs/deep.jpg"), "170x113");
  // compare prints the error to stderr, first as an absolute number and then in parentheses on a
  // scale from 0 to 1. The sed command keeps the number in parentheses, and "null:" drops the
  // difference picture. An exact match cannot be asked for, as JPEG loses detail.
  EXPECT_LT(std::stod(output_of("compare -metric RMSE '" + source.file("deep.png") + "' '" + dest +
                                "/Images/deep.jpg' null: 2>&1 | sed 's/.*(\\(.*\\))/\\1/'")),
            0.05);
}

// Both rows write thumbnails and the converted PNG with the given settings; only the JPEG source
// differs, copied when Recompress is 0 and encoded again when it is -1.
TEST_F(GalleryRun, QualityAndEncodingReachTheJpegWriter) {
  plasma(source.path, "a.jpg", 120, 90, 3);
  plasma(source.path, "c.png", 120, 90, 4);
  ASSERT_FALSE(HasFatalFailure());
  struct tcase {
    int32_t quality, encoding, recompress;
    const char* image_a;  // what Images/a.jpg is: "copy" or its quality and interlace
    const char* written;  // quality and interlace of the other files
  } cases[] = {
      {75, 1, 0, "copy", "75 None"},
      {40, 2, -1, "40 JPEG", "40 JPEG"},
  };
  for (const tcase& c : cases) {
    std::filesystem::remove_all(dest);
    gallery_settings.ThumbQuality = c.quality;
    gallery_settings.Encoding = c.encoding;
    gallery_settings.Recompress = c.recompress;
    apply();
    auto describe = [&](const std::string& file) { return output_of("identify -format '%Q %[interlace]' '" + file + "'"); };
    // Made a std::string because == on two char pointers would compare addresses instead of text.
    if (std::string(c.image_a) == "copy")
      EXPECT_EQ(read(dest + "/Images/a.jpg"), read(source.file("a.jpg")));
    else
      EXPECT_EQ(describe(dest + "/Images/a.jpg"), c.image_a);
    for (const char* file : {"/Images/c.jpg", "/Thumbs/c.jpg", "/Thumbs/a.jpg"})
      EXPECT_EQ(describe(dest + file), c.written) << c.quality << " " << file;
    close_batch_log();
  }
}

TEST_F(GalleryRun, HomeIsExpandedAndABrokenFileIsOneError) {
  const char* home = std::getenv("HOME");
  // Copied at once, since the pointer from getenv may no longer hold the old value after setenv.
  const std::string kept = home ? home : "";
  // HOME leads to the test's own temporary folder, so the expanded destination stays inside it.
  setenv("HOME", target.path.c_str(), 1);
  gallery_settings.Destination = "$HOME/Gallery/";
  // The PNG signature alone: the file looks like a picture from its first bytes and fails only
  // when it is opened, which makes it an error and not an unknown format.
  write_file_bytes(source.file("broken.png"), "\x89PNG\r\n\x1a\n but nothing more");
  write_file_bytes(source.file("good.png"), make_png_rgba(4, 4, std::vector<uint8_t>(64, 90)));
  apply();
  setenv("HOME", kept.c_str(), 1);
  EXPECT_TRUE(exists(target.path + "/Gallery/index.htm"));
  // The broken file comes first by name, so the good one also shows that the run goes on after an
  // error.
  EXPECT_EQ(files_in(target.path + "/Gallery/Thumbs"), (std::vector<std::string>{"good.jpg"}));
  EXPECT_EQ(gallery_settings.Destination.str(), "$HOME/Gallery") << "only the trailing '/' leaves the setting";
  EXPECT_TRUE(log_has("Failed to open"));
  EXPECT_TRUE(log_has("1 images processed"));
  EXPECT_TRUE(log_has("1 errors occured"));
}

TEST_F(GalleryRun, BatchTitlesComeFromTheNameFile) {
  std::filesystem::create_directories(source.path + "/trip");
  write_file_bytes(source.path + "/trip/x.png", make_png_rgba(4, 4, std::vector<uint8_t>(64, 10)));
  // Only the first line may become the title: the check wants "</title>" right after "&gt;", so
  // neither the carriage return nor the second line may slip in.
  write_file_bytes(source.path + "/trip/$gallery.conf", "Sun & <sea>\r\nsecond line\r\n");
  gallery_batch_allocate();
  gallery_batch.BatchCount = 1;
  gallery_batch.items[0] = source.path + "/trip";
  gallery_settings.UseNameFile = -1;
  apply();
  const std::string index = read(dest + "/trip/index.htm");
  EXPECT_NE(index.find("<title>Sun &amp; &lt;sea&gt;</title>"), std::string::npos);
  EXPECT_NE(index.find("<b>Sun &amp; &lt;sea&gt;</b><br>"), std::string::npos);
}
