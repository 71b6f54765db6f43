// The gallery's pages written from a list made by hand: escaping and encoding, the date texts, the
// index pages' count and links, empty cells after the last image, captions, link targets, image
// buttons, names longer than 64 characters, and the thumbnail list's sorting and comment files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <ctime>

#include "services/gallery/gallery_fixture.h"

namespace {

// Checks the gallery writers by what they put on disk. Most tests fill the shared gallery_thumbs
// list, by entries() or by listing a real folder, set fields of gallery_settings, and then search
// the written bytes for exact pieces of markup. The list has to be filled before a writer runs,
// because the writers take their images from it and not from the folder. Settings start from the
// defaults for each test but carry over between the rounds inside one. The escaping and date tests
// call the text functions directly.
class GalleryPages : public GalleryTest {
 protected:
  void SetUp() override {
    GalleryTest::SetUp();
    // The expected dates are UTC clock times, so the zone is fixed here; tzset makes the C library
    // take up the new TZ.
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // Replaces the list with n made-up images; no image files are needed. Image i is 2048 * i bytes,
  // so img02 is 4096 bytes and shows as "4 kb". The shared date is 15600 seconds after the 9:05
  // used in DateTexts, which gives 13:25 on the same day.
  void entries(int n, const std::string& stem = "img") {
    gallery_thumbs.clear();
    for (int i = 1; i <= n; ++i) {
      char name[128];
      std::snprintf(name, sizeof name, "%s%02d.jpg", stem.c_str(), i);
      gallery_thumbs.push_back({name, 2048 * i, 1797168300, ""});
    }
  }
  // The number of times part occurs in text.
  static int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

}  // namespace

TEST_F(GalleryPages, TextsAreEscapedAndAddressesEncoded) {
  struct tcase {
    const char* in;
    const char* html;
    const char* url;
  } cases[] = {
      {"plain-name_1.jpg", "plain-name_1.jpg", "plain-name_1.jpg"},
      {"a & b <c> \"d\" 'e'", "a &amp; b &lt;c&gt; &quot;d&quot; &#39;e&#39;", "a%20%26%20b%20%3Cc%3E%20%22d%22%20%27e%27"},
      {"dir/sous-réseau#1?.jpg", "dir/sous-réseau#1?.jpg", "dir/sous-r%C3%A9seau%231%3F.jpg"},
      {"100%", "100%", "100%25"},
  };
  for (const tcase& c : cases) {
    // HTML escaping leaves the UTF-8 letters alone, while the address form encodes each byte, so é
    // becomes %C3%A9. The slash stays, as it separates folders.
    EXPECT_EQ(gallery_html(c.in), c.html) << c.in;
    EXPECT_EQ(gallery_url(c.in), c.url) << c.in;
  }
}

TEST_F(GalleryPages, DateTexts) {
  // 2026-12-13 09:05 UTC
  EXPECT_EQ(date_time_text(1797152700), "13.dec 2026, 9:05");
  EXPECT_EQ(date_text(1797152700), "13.dec 2026");
  EXPECT_EQ(date_time_text(1767225600), "1.jan 2026, 0:00");
}

TEST_F(GalleryPages, IndexPagesCountLinksAndEmptyCells) {
  struct tcase {
    int images;
    std::vector<std::string> files;
  } cases[] = {
      {0, {"index.htm"}},
      {10, {"index.htm"}},
      {12, {"index.htm"}},
      {13, {"index.htm", "page2.htm"}},
      {25, {"index.htm", "page2.htm", "page3.htm"}},
  };
  // The default 3 rows of 4 columns hold 12 images a page, so 12 still fit on index.htm and the
  // 13th opens page2.htm.
  for (const tcase& c : cases) {
    ttempdir g;
    entries(c.images);
    write_index_pages(g.path, "T");
    EXPECT_EQ(files_in(g.path), c.files) << c.images;
    const std::string last = read(g.path + "/" + c.files.back());
    // Every page has Rows x Cols cells in each of its two kinds of row.
    EXPECT_EQ(count(last, "<td align=\"center\">"), 12) << c.images;
    // Caption cells carry valign, so the picture cell pattern above cannot match them and the two
    // counts stay separate.
    EXPECT_EQ(count(last, "<td align=\"center\" valign=\"top\">"), 12) << c.images;
    // Images on the last page: 12 gives 11 % 12 + 1 = 12, a full page and not 0, while 13 and 25
    // both give 1.
    const int on_last = c.images == 0 ? 0 : (c.images - 1) % 12 + 1;
    EXPECT_EQ(count(last, "<img src=\"Thumbs/"), on_last) << c.images;
    EXPECT_EQ(count(last, "<td align=\"center\">\r\n</td>"), 12 - on_last) << c.images;
    if (c.files.size() > 1) {
      // The page before the last is index.htm when there are two pages and page2.htm when there
      // are three.
      EXPECT_NE(last.find("<a href=\"" + c.files[c.files.size() - 2] + "\">Prev</a>&nbsp;"), std::string::npos);
      EXPECT_NE(last.find("<b>" + std::to_string(c.files.size()) + "</b>&nbsp;"), std::string::npos);
      EXPECT_NE(read(g.path + "/index.htm").find("<a href=\"page2.htm\">Next</a>"), std::string::npos);
    } else {
      EXPECT_EQ(last.find("Prev</a>"), std::string::npos);
    }
  }
}

TEST_F(GalleryPages, CaptionsAndLinkTargets) {
  struct tcase {
    int32_t caption, link_target;
    std::vector<std::string> present, absent;
  } cases[] = {
      {1, 1, {"<a href=\"Pages/img01.htm\">"}, {"valign=\"top\""}},
      {2, 1, {"img01.jpg</a><br>&nbsp;"}, {}},
      {3, 2, {"<a href=\"Images/img02.jpg\">", "img02.jpg</a>, 4 kb\r\n<br>&nbsp;"}, {"Pages/"}},
      {4, 3, {"<a href=\"Images/img01.zip\">", "13.dec 2026, 13:25</a><br>&nbsp;"}, {}},
      {5, 1, {"img01.jpg</a>, 13.dec 2026\r\n<br>&nbsp;"}, {}},
  };
  for (const tcase& c : cases) {
    ttempdir g;
    entries(2);
    // Both fields are set in every round, so nothing is left over from the case before.
    gallery_settings.Caption = c.caption;
    gallery_settings.LinkTarget = c.link_target;
    write_index_pages(g.path, "T");
    const std::string index = read(g.path + "/index.htm");
    for (const std::string& p : c.present) EXPECT_NE(index.find(p), std::string::npos) << c.caption << ": " << p;
    for (const std::string& a : c.absent) EXPECT_EQ(index.find(a), std::string::npos) << c.caption << ": " << a;
  }
}

TEST_F(GalleryPages, ImagePagesNavigateAndNameLongFilesWhole) {
  const std::string stem(80, 'n');
  entries(3, stem);
  gallery_settings.ButtonType = 2;
  gallery_settings.PrevFile = "prev.gif";
  gallery_settings.UpFile = "up arrow.gif";
  gallery_settings.NextFile = "next.gif";
  gallery_settings.Charset = "utf-8";
  gallery_settings.Title = "Me & you";
  ttempdir g;
  write_image_pages(g.path);
  const std::string first = stem + "01", middle = stem + "02";
  ASSERT_EQ(files_in(g.path), (std::vector<std::string>{first + ".htm", middle + ".htm", stem + "03.htm"}));
  const std::string page = read(g.path + "/" + middle + ".htm");
  EXPECT_NE(page.find("<title>Me &amp; you</title>"), std::string::npos);
  EXPECT_NE(page.find("charset=utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("<meta name=\"generator\" content=\"Gavro Atelier v1.0 Beta8 for Linux/x86_64\">"), std::string::npos);
  // Image pages reach the buttons through "../", one folder up, and the space in "up arrow.gif" is
  // encoded in the address.
  EXPECT_NE(page.find("<td><a href=\"" + first + ".htm\"><img src=\"../prev.gif\" border=\"0\" alt=\"Prev\"></a></td>"),
            std::string::npos);
  EXPECT_NE(page.find("<td><a href=\"../index.htm\"><img src=\"../up%20arrow.gif\" border=\"0\" alt=\"Up\"></a></td>"),
            std::string::npos);
  EXPECT_NE(page.find("<img src=\"../Images/" + middle + ".jpg\""), std::string::npos);
  EXPECT_EQ(page.find("background="), std::string::npos) << "no texture, no background";
  // With ButtonBubble off the button loses its alt text. The second write replaces the pages in
  // the same folder.
  gallery_settings.ButtonBubble = 0;
  write_image_pages(g.path);
  EXPECT_NE(read(g.path + "/" + first + ".htm").find("<img src=\"../next.gif\" border=\"0\"></a></td>"), std::string::npos);
  EXPECT_EQ(read(g.path + "/" + first + ".htm").find("prev.gif"), std::string::npos) << "the first page has no previous cell";
}

TEST_F(GalleryPages, ListSortsAndTakesCommentFiles) {
  ttempdir g;
  struct tfile {
    const char* name;
    size_t size;
    // Each sorting gives a different order: 2 goes by name in byte order, capitals first; 3 by
    // size, with the 20-byte tie settled as a before c; 4 by date, oldest first. The names b.jpg
    // and B.jpg need a file system that tells case apart.
    time_t date;
  } files[] = {{"b.jpg", 30, 3000}, {"B.jpg", 10, 1000}, {"a.jpg", 20, 2000}, {"c.jpg", 20, 500}};
  for (const tfile& f : files) {
    write_file_bytes(g.file(f.name), std::string(f.size, 'x'));
    // Writing a file stamps it with the current time, so the dates are set afterwards.
    utimbuf times{f.date, f.date};
    utime(g.file(f.name).c_str(), &times);
  }
  // Only the first line is expected as the comment, without its line end, and it belongs to the
  // image with the same stem, a.jpg.
  write_file_bytes(g.file("a.cmt"), "A comment\r\nsecond line\r\n");
  write_file_bytes(g.file("notes.txt"), "x");
  struct tcase {
    int32_t sorting;
    std::vector<std::string> order;
  } cases[] = {{2, {"B.jpg", "a.jpg", "b.jpg", "c.jpg"}},
               {3, {"B.jpg", "a.jpg", "c.jpg", "b.jpg"}},
               {4, {"c.jpg", "B.jpg", "a.jpg", "b.jpg"}}};
  bool first = true;
  for (const tcase& c : cases) {
    gallery_settings.Sorting = c.sorting;
    list_gallery_thumbs(g.path, "jpg");
    std::vector<std::string> got;
    for (const tgallerythumb& t : gallery_thumbs) got.push_back(t.name);
    EXPECT_EQ(got, c.order) << c.sorting;
    // Comments are checked in the first round only, since that listing removes a.cmt.
    if (first) {
      for (const tgallerythumb& t : gallery_thumbs)
        EXPECT_EQ(t.comment, t.name == "a.jpg" ? "A comment" : "") << t.name;
      EXPECT_FALSE(exists(g.file("a.cmt"))) << "a comment file is read once";
      first = false;
    }
  }
}
