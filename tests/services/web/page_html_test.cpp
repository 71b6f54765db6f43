// The page HTML writer: the whole page of one slice, spans, maps clipped into each slice, lines the
// user typed kept through a regeneration, escaping, long lines, and tidy's verdict on a full page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/config/settings_services.h"
#include "render/overlays/html_view.h"
#include "services/web/page_html.h"
#include "support/tempdir.h"
#include "web_fixture.h"

namespace {

// Checks the HTML page generated from an image's slices and maps, by comparing the stored lines
// with literal text. Tests set up slices and maps on the record, call build_page_html, and read
// the result back from the record's html_view, where each line has a text and a kind. Because the
// builder works on a page that may already exist, several tests build more than once and look for
// stale, lost or doubled lines. The line splitter and the percent encoder are also called
// directly, and one full page goes through the external tidy program.
class PageHtml : public WebTest {
 protected:
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    const thtmltextrecord& h = *rec().html_view;
    for (int32_t k = 0; k < h.line_count; ++k) out.emplace_back(h.lines[k].text, h.lines[k].length);
    return out;
  }
  std::vector<int32_t> kinds() {
    std::vector<int32_t> out;
    const thtmltextrecord& h = *rec().html_view;
    for (int32_t k = 0; k < h.line_count; ++k) out.push_back(h.lines[k].kind);
    return out;
  }
  // Returns the first exact match counted from 1, with 0 for no match. Used unchanged as an index
  // into lines(), the result therefore names the line after the match, which many tests below rely
  // on.
  int32_t line_of(const std::string& text) {
    const std::vector<std::string> all = lines();
    for (size_t k = 0; k < all.size(); ++k)
      if (all[k] == text) return static_cast<int32_t>(k) + 1;
    return 0;
  }
  // The map number counts from 1, like the numbers in the generated names, while the array behind
  // it starts at 0.
  void set_map_texts(int32_t map, const std::string& name, const std::string& url, const std::string& target) {
    rec().maps[map - 1].texts[0] = name;
    rec().maps[map - 1].texts[1] = url;
    rec().maps[map - 1].texts[2] = target;
  }
};

TEST_F(PageHtml, OneSliceOverTheWholeImageWithoutMapsGivesThisPage) {
  open(200, 100);
  rec().name = "photo.png";
  web_format = 1;
  image_slice_add(image, 0, 0, 199, 99);
  build_page_html(image);
  const std::vector<std::string> expected = {
      "<html>",
      " <head>",
      "  <title>photo.png</title>",
      "  <meta http-equiv=\"Content\" content=\"text/html; charset=UTF-8\">",
      "  <meta http-equiv=\"Generator\" content=\"Gavro Atelier v1.0\">",
      " </head>",
      "<body bgcolor=white link=#00003F vlink=#3F3F3F alink=#3F3F3F>",
      "",
      " <map name=\"imap\">",
      " </map>",
      "",
      " <table width=200 height=100 border=0 cellspacing=0 cellpadding=0>",
      "  <tr>",
      "   <td width=200 height=100><img src=\"img/photos1.gif\" width=\"200\" height=\"100\" border=0></td>",
      "  </tr>",
      " </table>",
      "",
      "</body>",
      "</html>",
  };
  EXPECT_EQ(lines(), expected);
  // Kind 3 marks the map block, kind 4 the table from its opening to its closing tag, and kind 1
  // everything else, including the blank lines between the blocks.
  EXPECT_EQ(kinds(), std::vector<int32_t>({1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 1, 4, 4, 4, 4, 4, 1, 1, 1}));
  // A second run gives the same page.
  build_page_html(image);
  // The second build finds the first one's output already in place, so a builder that added its
  // blocks without removing the old ones would show doubled lines here.
  EXPECT_EQ(lines(), expected);
}

TEST_F(PageHtml, TheGeneratorNamesTheWebSiteOnlyWhenOneIsSet) {
  open(20, 20);
  web_site = "https://example.org/a&b";
  build_page_html(image);
  EXPECT_EQ(lines()[4], "  <meta http-equiv=\"Generator\" content=\"Gavro Atelier v1.0;https://example.org/a&amp;b\">");
  // The site is a global, not part of the image, so leaving it set would change the generator line
  // in later tests.
  web_site.clear();
}

TEST_F(PageHtml, ASliceUnderTwoSideBySideSpansTwoColumnsAndLinksCarryTheirTarget) {
  open(200, 100);
  rec().name = "p.png";
  web_format = 1;
  // The slices are added bottom first, then top right, then top left, so that list order and page
  // order differ. Cells follow position, giving ps3, ps2, ps1, while the file numbers follow the
  // list. The edges at x 100 and y 50 make a grid of two columns and two rows, and the first slice
  // covers both columns of the lower row.
  image_slice_add(image, 0, 50, 199, 99);
  image_slice_add(image, 100, 0, 199, 49);
  image_slice_add(image, 0, 0, 99, 49);
  rec().slices[1].texts[1] = "https://example.org/";
  build_page_html(image);
  const std::vector<std::string> all = lines();
  const int32_t start = line_of(" <table width=200 height=100 border=0 cellspacing=0 cellpadding=0>");
  ASSERT_GT(start, 0);
  // As start counts from 1, this begins on the line after the table tag and takes eight lines, up
  // to the closing tag.
  const std::vector<std::string> table(all.begin() + start, all.begin() + start + 8);
  const std::vector<std::string> expected = {
      "  <tr>",
      "   <td width=100 height=50><img src=\"img/ps3.gif\" width=\"100\" height=\"50\" border=0></td>",
      "   <td width=100 height=50><a href=\"https://example.org/\" target=\"\"><img src=\"img/ps2.gif\" width=\"100\" "
      "height=\"50\" border=0></a></td>",
      "  </tr>",
      "  <tr>",
      "   <td width=200 height=50 colspan=2><img src=\"img/ps1.gif\" width=\"200\" height=\"50\" border=0></td>",
      "  </tr>",
      " </table>",
  };
  EXPECT_EQ(table, expected);
}

TEST_F(PageHtml, ARectangleAcrossTwoSlicesIsClippedIntoEachMapAndACircleKeepsItsCentre) {
  open(200, 100);
  rec().name = "p.png";
  web_format = 1;
  image_slice_add(image, 0, 0, 99, 99);
  image_slice_add(image, 100, 0, 199, 99);
  // Columns 80 to 129 straddle the border at 100. The first slice keeps 80 to 99; the second gets
  // 100 to 129, written relative to its own left edge as 0 to 29. Both areas carry the same name
  // and link.
  image_map_append(image, map_shape_rectangle, 80, 10, 129, 39);
  // This box is 20 pixels on each side, so the radius is 10 and the centre is (160,70), the half
  // pixel being rounded up. Less the second slice's left edge of 100, that gives 60,70,10.
  image_map_append(image, map_shape_circle, 150, 60, 169, 79);
  set_map_texts(2, "round", "b.html", "_top");
  build_page_html(image);
  const std::vector<std::string> all = lines();
  const int32_t start = line_of(" <map name=\"imap1\">");
  ASSERT_GT(start, 0);
  const std::vector<std::string> region(all.begin() + start - 1, all.begin() + start + 6);
  const std::vector<std::string> expected = {
      " <map name=\"imap1\">",
      "  <area shape=\"rect\" coords=\"80,10,99,39\" name=\"map1\" href=\"#\" target=\"\">",
      " </map>",
      " <map name=\"imap2\">",
      "  <area shape=\"rect\" coords=\"0,10,29,39\" name=\"map1\" href=\"#\" target=\"\">",
      "  <area shape=\"circle\" coords=\"60,70,10\" name=\"round\" href=\"b.html\" target=\"_top\">",
      " </map>",
  };
  EXPECT_EQ(region, expected);
  EXPECT_NE(line_of("   <td width=100 height=100><img src=\"img/ps1.gif\" width=\"100\" height=\"100\" border=0 "
                    "usemap=\"#imap1\"></td>"),
            0);
}

TEST_F(PageHtml, MapsOutsideEverySliceStillReplaceTheOldAreasAndShortPolygonsAreLeftOut) {
  open(200, 100);
  image_slice_add(image, 0, 0, 99, 99);
  image_map_append(image, map_shape_rectangle, 10, 10, 20, 20);
  build_page_html(image);
  ASSERT_NE(line_of(" <map name=\"imap1\">"), 0);
  // Moving the corners to x 150 to 160 puts the map outside the only slice, which ends at 99. The
  // rebuild must then drop the imap1 block written earlier and fall back to the empty imap block.
  rec().maps[0].points[0] = {150, 10};
  rec().maps[0].points[1] = {160, 20};
  image_map_append(image, map_shape_polygon, 1, 1, 5, 5);  // two points only
  build_page_html(image);
  EXPECT_EQ(line_of(" <map name=\"imap1\">"), 0);
  EXPECT_NE(line_of(" <map name=\"imap\">"), 0);
  for (const std::string& l : lines()) EXPECT_EQ(l.find("<area"), std::string::npos) << l;
}

TEST_F(PageHtml, LinesTypedAfterTheTableAndUnderAUserHtmlCommentSurviveARegeneration) {
  open(200, 100);
  image_slice_add(image, 0, 0, 99, 99);
  image_slice_add(image, 100, 0, 199, 99);
  // The first byte of this text selects the cell's content: 2 gives a cell for user HTML, 3 an
  // inline frame and 1 the image.
  rec().slices[0].texts[3] = std::string_view("\x02", 1);
  build_page_html(image);
  thtmltextrecord& h = *rec().html_view;
  const int32_t comment = line_of("     <!-- user HTML for slice 1 -->");
  ASSERT_GT(comment, 0);
  EXPECT_EQ(lines()[static_cast<size_t>(comment)], "   </td>");
  html_insert_line(h, comment + 1, 1, "     <p>mine</p>");
  html_insert_line(h, comment + 2, 1, "     <p>also mine</p>");
  // The position is looked up again here because the two insertions above have pushed the closing
  // table tag down by two lines.
  html_insert_line(h, line_of(" </table>") + 1, 1, "<p>after the table</p>");
  // The second slice grows a link and the first moves down a row: the page changes around the lines.
  rec().slices[1].texts[1] = "next.html";
  build_page_html(image);
  // The second rebuild has to recognise the user's lines in a page that was itself regenerated, so
  // lines doubled or dropped on each pass would show up in the checks below.
  build_page_html(image);
  const int32_t again = line_of("     <!-- user HTML for slice 1 -->");
  ASSERT_GT(again, 0);
  EXPECT_EQ(lines()[static_cast<size_t>(again)], "     <p>mine</p>");
  EXPECT_EQ(lines()[static_cast<size_t>(again) + 1], "     <p>also mine</p>");
  EXPECT_EQ(lines()[static_cast<size_t>(again) + 2], "   </td>");
  EXPECT_EQ(line_of("<p>after the table</p>"), line_of(" </table>") + 1);
  int32_t tables = 0;
  for (const std::string& l : lines()) tables += l == " </table>";
  EXPECT_EQ(tables, 1);
  // A slice that no longer takes user HTML leaves its lines after the table, under their comment.
  rec().slices[0].texts[3] = std::string_view("\x01", 1);
  build_page_html(image);
  const int32_t moved = line_of("     <!-- user HTML for slice 1 -->");
  EXPECT_GT(moved, line_of(" </table>"));
  EXPECT_EQ(line_of("     <p>mine</p>"), moved + 1);
}

TEST_F(PageHtml, TextsAreEscapedNamesEncodedAndLongLinesContinueWithoutLosingAnything) {
  open(200, 100);
  rec().name = "a\"<&b.png";
  image_slice_add(image, 0, 0, 199, 99);
  // In the image path the space and the percent sign each become an underscore. This differs from
  // percent_encode, tested at the end, which keeps such characters as hexadecimal codes.
  rec().slices[0].file_name = "we ird%.gif";
  rec().slices[0].texts[1] = "x.html?a=1&b=\"2\"";
  image_map_append(image, map_shape_rectangle, 0, 0, 9, 9);
  // With its quotes and attribute name this link takes 247 characters, so it fills a line by
  // itself: the tag is split before href and again before target.
  const std::string url(240, 'u');
  set_map_texts(1, "\"<&", url, "_blank");
  build_page_html(image);
  EXPECT_NE(line_of("  <title>a&quot;&lt;&amp;b.png</title>"), 0);
  const std::string all = [&] {
    std::string joined;
    for (const std::string& l : lines()) joined += l + "\n";
    return joined;
  }();
  EXPECT_NE(all.find("<img src=\"img/we_ird_.gif\""), std::string::npos) << all;
  EXPECT_NE(all.find("<a href=\"x.html?a=1&amp;b=&quot;2&quot;\" target=\"\">"), std::string::npos) << all;
  EXPECT_NE(all.find("name=\"&quot;&lt;&amp;\""), std::string::npos) << all;
  for (const std::string& l : lines()) EXPECT_LE(l.size(), html_line_room);
  const int32_t area = line_of("  <area shape=\"rect\" coords=\"0,0,9,9\" name=\"&quot;&lt;&amp;\"");
  ASSERT_GT(area, 0);
  EXPECT_EQ(lines()[static_cast<size_t>(area)], "href=\"" + url + "\"");
  EXPECT_EQ(lines()[static_cast<size_t>(area) + 1], "target=\"_blank\">");
  // The continuation line keeps the kind of the map block, so it still counts as part of that
  // block and not as ordinary page text.
  EXPECT_EQ(kinds()[static_cast<size_t>(area)], html_kind_maps);
  EXPECT_EQ(percent_encode("a b/%.gif"), "a%20b%2F%25.gif");
}

TEST_F(PageHtml, SplittingPrefersSpacesOutsideQuotesAndBreaksARunWithoutSpacesAtTheRoom) {
  // The tag holds a space inside the quoted name, after 112 characters, and one between the
  // attributes, after 164. The break falls on the second, and that space is dropped because the
  // line end replaces it.
  const std::string named = "<area name=\"" + std::string(100, 'a') + " " + std::string(50, 'b') + "\"";
  const std::string href = "href=\"" + std::string(150, 'c') + "\">";
  EXPECT_EQ(split_html_text(named + " " + href), std::vector<std::string>({named, href}));
  // Only a space inside the quotes: that one.
  const std::string title = "title=\"" + std::string(200, 'q');
  const std::string rest = std::string(60, 'r') + "\">";
  EXPECT_EQ(split_html_text(title + " " + rest), std::vector<std::string>({title, rest}));
  // Indented, with its only other space inside quotes: broken there, not in the indentation.
  const std::string indented = "   title=\"" + std::string(200, 'i') + " " + std::string(60, 'j') + "\"";
  // Three spaces of indentation, seven characters of title=" and 200 letters make 210, where the
  // quoted space is. The indentation is outside the quotes, but a break there would only yield a
  // blank piece.
  EXPECT_EQ(split_html_text(indented),
            std::vector<std::string>({indented.substr(0, 210), std::string(60, 'j') + "\""}));
  const std::string solid(600, 'z');
  const std::vector<std::string> b = split_html_text(solid);
  ASSERT_EQ(b.size(), 3u);
  // Without a space to replace, nothing may be dropped: the pieces must join up to the original
  // run.
  EXPECT_EQ(b[0] + b[1] + b[2], solid);
  EXPECT_EQ(b[0].size(), html_line_room);
}

TEST_F(PageHtml, TidyFindsNoErrorInAFullPage) {
  // A missing tidy fails the test instead of skipping it, so the check cannot silently drop out of
  // a run.
  if (std::system("command -v tidy > /dev/null 2>&1") != 0)
    GTEST_FAIL() << "tidy is not installed (scripts/install-deps.sh)";
  open(200, 100);
  rec().name = "page & <photo>.png";
  image_slice_add(image, 0, 0, 99, 49);
  image_slice_add(image, 100, 0, 199, 49);
  image_slice_add(image, 0, 50, 199, 99);
  rec().slices[1].texts[1] = "https://example.org/?a=1&b=2";
  rec().slices[1].texts[2] = "_blank";
  rec().slices[2].texts[3] = std::string_view("\x02", 1);
  rec().slices[0].texts[3] = std::string_view("\x03", 1);
  rec().slices[0].texts[1] = "frame.html";
  image_map_append(image, map_shape_rectangle, 80, 10, 129, 39);
  image_map_append(image, map_shape_circle, 10, 60, 29, 79);
  const int32_t poly = image_map_append(image, map_shape_polygon, 0, 0, 0, 0);
  timagemaprecord& m = rec().maps[poly - 1];
  // An appended polygon starts with storage for two points, so the array must grow to three before
  // the third is written and point_count raised.
  mem_resize(m.points, 2 * int64_t{sizeof(tmappoint)}, 3 * int64_t{sizeof(tmappoint)});
  m.points[0] = {120, 60};
  m.points[1] = {180, 60};
  m.points[2] = {150, 90};
  m.point_count = 3;
  set_map_texts(3, "tri\"angle", "t.html", "");
  build_page_html(image);
  const ttempdir dir;
  const std::string path = dir.file("index.html");
  {
    // The inner block closes the stream, so the whole page is on disk before tidy opens it.
    std::ofstream out(path);
    for (const std::string& l : lines()) out << l << "\n";
  }
  const std::string command = "tidy -e -q '" + path + "' > '" + path + ".log' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  std::ifstream log(path + ".log");
  const std::string report((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  // Tidy exits with 1 for warnings and 2 for errors, so warnings are accepted.
  EXPECT_LT(WEXITSTATUS(status), 2) << report;
  EXPECT_EQ(report.find("Error"), std::string::npos) << report;
}

TEST_F(PageHtml, EachContentKindGivesItsCell) {
  open(300, 100);
  rec().name = "p.png";
  web_format = 1;
  image_slice_add(image, 0, 0, 99, 99);
  image_slice_add(image, 100, 0, 199, 99);
  image_slice_add(image, 200, 0, 299, 99);
  rec().slices[0].texts[1] = "a.html";
  rec().slices[0].texts[2] = "_top";
  rec().slices[1].texts[1] = "in <frame>.html";
  rec().slices[1].texts[3] = std::string_view("\x03", 1);
  rec().slices[2].texts[3] = std::string_view("\x02", 1);
  build_page_html(image);
  const std::vector<std::string> all = lines();
  const int32_t row = line_of("  <tr>");
  ASSERT_GT(row, 0);
  const std::vector<std::string> cells(all.begin() + row, all.begin() + row + 6);
  const std::vector<std::string> expected = {
      "   <td width=100 height=100><a href=\"a.html\" target=\"_top\"><img src=\"img/ps1.gif\" width=\"100\" "
      "height=\"100\" border=0></a></td>",
      "   <td width=100 height=100><iframe src=\"in &lt;frame&gt;.html\" frameborder=0 scrolling=auto width=\"100\" "
      "height=\"100\"></iframe></td>",
      "   <td width=100 height=100>",
      "     <!-- user HTML for slice 3 -->",
      "   </td>",
      "  </tr>",
  };
  EXPECT_EQ(cells, expected);
  const std::vector<int32_t> k = kinds();
  // Here row indexes the first cell, so these three entries are the opening td, the comment and
  // the closing td of the third slice. The comment has kind 1 although the table around it has
  // kind 4.
  EXPECT_EQ(std::vector<int32_t>(k.begin() + row + 2, k.begin() + row + 5), std::vector<int32_t>({4, 1, 4}));
}

}  // namespace
