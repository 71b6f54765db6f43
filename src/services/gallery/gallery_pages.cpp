// The gallery's thumbnail list and its two page writers (see gallery_pages.h).
#include "services/gallery/gallery_pages.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app/config/settings_services.h"
#include "os/files.h"
#include "os/settings_file_io.h"
#include "services/gallery/gallery_run.h"
#include "services/gallery/gallery_settings.h"

// list_gallery_thumbs fills this list and both page writers read it, so it must be built before
// either runs. Its order decides the previous and next links as well as the place on the index
// pages.
std::vector<tgallerythumb> gallery_thumbs;
// Both writers set these at their start from the current settings. The extension is used for the
// image pages too, not just for the index.
std::string gallery_index_name, gallery_index_ext;

namespace {

constexpr const char* gallery_pages_product = "Gavro Atelier";
constexpr const char* gallery_pages_copyright = "Copyright (c) Gavro Atelier developers";
constexpr const char* gallery_pages_months[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                  "jul", "aug", "sep", "oct", "nov", "dec"};

// The lines of one page, each ended with CR LF when the page is written.
struct tgallerypage {
  std::string text;
  void line(std::string_view l) {
    text += l;
    text += "\r\n";
  }
};

// Clamping keeps each part to two digits, so the six digits and the closing zero fit the buffer.
// The colour 255, 128, 0 gives "FF8000".
std::string gallery_pages_hex(const tgallerycolor& c) {
  char out[8];
  std::snprintf(out, sizeof out, "%02X%02X%02X", unsigned(std::clamp(c.r, 0, 255)), unsigned(std::clamp(c.g, 0, 255)),
                unsigned(std::clamp(c.b, 0, 255)));
  return out;
}

// Drops the last four characters, so names must end in a dot and three letters: "a.jpg" gives "a".
// A name shorter than four gives an empty stem.
std::string gallery_pages_stem(const std::string& name) { return name.substr(0, name.size() >= 4 ? name.size() - 4 : 0); }

void gallery_pages_set_index_name() {
  const tgallerysettings& s = gallery_settings;
  if (s.ExtType == 3) {
    const std::string custom = s.CustomIndexName.str();
    // Split at the last dot: "home.php" gives "home" and ".php", while "start" gives "start" and
    // no extension. For ".php" the name part is empty and becomes "index" below.
    const size_t dot = custom.rfind('.');
    gallery_index_name = dot == std::string::npos ? custom : custom.substr(0, dot);
    gallery_index_ext = dot == std::string::npos ? std::string() : custom.substr(dot);
    // An empty custom name still needs a file name.
    if (gallery_index_name.empty()) gallery_index_name = "index";
  } else {
    gallery_index_name = "index";
    gallery_index_ext = s.ExtType == 2 ? ".html" : ".htm";
  }
}

// Index page m's file name (m from 1).
std::string gallery_pages_index(int32_t m) {
  // With the standard names page 1 is "index.htm" and page 2 is "page2.htm". Every link to an
  // index page must come through here to match the file written.
  return (m == 1 ? gallery_index_name : "page" + std::to_string(m)) + gallery_index_ext;
}

// The clamps keep this between 1 and 8192, so the callers can divide by it. gallery_pages_rows and
// write_index_pages use the same limits for columns and rows, which keeps the page links in step
// with the tables.
int32_t gallery_pages_per_page() {
  return std::clamp(gallery_settings.Cols, int32_t{1}, int32_t{32}) *
         std::clamp(gallery_settings.Rows, int32_t{1}, int32_t{256});
}

// Lines 1-12 shared by both kinds of page: head, body line and the generator comments.
void gallery_pages_head(tgallerypage& p, const std::string& title, const std::string& body) {
  // The title is escaped here, so callers pass plain text. The body argument is written as it
  // stands and must already be a complete tag.
  const tgallerysettings& s = gallery_settings;
  const std::string generator = std::string(gallery_pages_product) + " v" + gallery_version;
  p.line("<html>");
  p.line("<head>");
  p.line("<title>" + gallery_html(title) + "</title>");
  p.line("<meta name=\"generator\" content=\"" + gallery_html(generator) + "\">");
  if (!s.Charset.empty())
    p.line("<meta http-equiv=Content-Type content=\"text/html; charset=" + gallery_html(s.Charset.view()) + "\">");
  p.line("</head>");
  p.line(body);
  p.line("");
  p.line("<!-- Generated with " + generator + " -->");
  p.line(std::string("<!-- ") + gallery_pages_copyright + " -->");
  if (!web_site.empty()) p.line("<!-- $ " + web_site.str() + " -->");
  p.line("");
}

std::string gallery_pages_body_colors() {
  const tgallerysettings& s = gallery_settings;
  const std::string link = gallery_pages_hex(s.Link);
  // The tag is left open on purpose: callers add the background and margins and then the closing
  // bracket.
  return "<body bgcolor=#" + gallery_pages_hex(s.Back) + " link=#" + link + " alink=#" + link + " vlink=#" + link;
}

// The texture as the body's background; no attribute without one, so that no page asks for its
// own folder as a picture.
std::string gallery_pages_background(const std::string& up) {
  const string255& texture = gallery_settings.Texture;
  if (texture.empty()) return std::string();
  return " background=\"" + up + gallery_url(gallery_page_file(texture.view())) + "\"";
}

// Leaves a font element open, which the caller has to close. The size is a string because the
// index title passes a fixed "6" while other callers pass FontSize.
std::string gallery_pages_font(const std::string& size) {
  const tgallerysettings& s = gallery_settings;
  return "<font face=\"" + gallery_html(s.Font.view()) + "\" size=\"" + size + "\" color=#" + gallery_pages_hex(s.Text) +
         ">";
}

// A navigation cell: a form button, or an image button whose picture lies in the gallery folder.
std::string gallery_pages_nav_cell(const std::string& target, const string255& text, const string255& file) {
  const tgallerysettings& s = gallery_settings;
  // Every ButtonType other than 2 gives a form button. The target is a path relative to the page
  // that holds the cell, already with its extension, and is escaped here.
  if (s.ButtonType != 2)
    return "<td><form action=\"" + gallery_url(target) + "\"><input type=\"submit\" value=\"" + gallery_html(text.view()) +
           "\"></form></td>";
  // Image pages lie one folder below the gallery, so the button's picture is reached through
  // "../". This cell is therefore not usable on an index page.
  std::string cell = "<td><a href=\"" + gallery_url(target) + "\"><img src=\"../" +
                     gallery_url(gallery_page_file(file.view())) + "\" border=\"0\"";
  if (s.ButtonBubble) cell += " alt=\"" + gallery_html(text.view()) + "\"";
  return cell + "></a></td>";
}

// Opens a link that the caller must close. The default case builds stem plus extension just as
// write_image_pages names its files, so the two must change together.
void gallery_pages_link_line(tgallerypage& p, const tgallerythumb& t) {
  switch (gallery_settings.LinkTarget) {
    case 2: p.line("<a href=\"Images/" + gallery_url(t.name) + "\">"); break;
    case 3: p.line("<a href=\"Images/" + gallery_url(gallery_pages_stem(t.name) + ".zip") + "\">"); break;
    default: p.line("<a href=\"Pages/" + gallery_url(gallery_pages_stem(t.name) + gallery_index_ext) + "\">"); break;
  }
}

// Each caption text closes the link that gallery_pages_link_line opened, so a new case must do so
// too. In cases 3 and 5 the size or date stands outside the link.
void gallery_pages_caption(tgallerypage& p, const tgallerythumb& t) {
  const std::string name = gallery_html(t.name);
  switch (gallery_settings.Caption) {
    case 2: p.line(name + "</a><br>&nbsp;"); break;
    case 3:
      // Whole kilobytes, rounded down: 2047 bytes show as 1 kb.
      p.line(name + "</a>, " + std::to_string(t.size / 1024) + " kb");
      p.line("<br>&nbsp;");
      break;
    case 4: p.line(date_time_text(t.date) + "</a><br>&nbsp;"); break;
    case 5:
      p.line(name + "</a>, " + date_text(t.date));
      p.line("<br>&nbsp;");
      break;
    default: break;
  }
}

// Writes one table row of pictures and, if captions are on, a second row below it. j enters as the
// index of the row's first picture and leaves increased by the number of columns, even when that
// is past the end of the list.
void gallery_pages_rows(tgallerypage& p, size_t& j) {
  const tgallerysettings& s = gallery_settings;
  const int32_t cols = std::clamp(s.Cols, int32_t{1}, int32_t{32});
  const size_t count = gallery_thumbs.size();
  const size_t r0 = j;
  p.line("<tr>");
  for (int32_t c = 0; c < cols; ++c, ++j) {
    p.line("<td align=\"center\">");
    // Cells after the last picture are still written, but empty, so that each row has the same
    // number of columns.
    if (j < count) {
      const tgallerythumb& t = gallery_thumbs[j];
      // The user's comment comes first, then the file name if Tags is on, otherwise an empty text.
      const std::string alt = !t.comment.empty() ? t.comment : s.Tags ? t.name : std::string();
      gallery_pages_link_line(p, t);
      p.line("<img src=\"Thumbs/" + gallery_url(t.name) + "\" border=\"" + std::to_string(s.Border) + "\" hspace=\"" +
             std::to_string(s.ThumbHorizSpace) + "\" vspace=\"" + std::to_string(s.ThumbVertSpace) + "\" alt=\"" +
             gallery_html(alt) + "\"></a>");
    }
    p.line("</td>");
  }
  p.line("</tr>");
  // j has already moved past this row, so the caller can go on without captions.
  if (s.Caption <= 1) return;
  // Back to the first picture, so that the captions run over the same ones. With 4 columns and j =
  // 8 both passes cover 8 to 11, and j ends at 12 either way.
  j = r0;
  p.line("<tr>");
  for (int32_t c = 0; c < cols; ++c, ++j) {
    p.line("<td align=\"center\" valign=\"top\">");
    if (j < count) {
      gallery_pages_link_line(p, gallery_thumbs[j]);
      p.line(gallery_pages_font(std::to_string(s.FontSize)));
      gallery_pages_caption(p, gallery_thumbs[j]);
      p.line("</font>");
    }
    p.line("</td>");
  }
  p.line("</tr>");
}

}  // namespace

// Usable for text and for quoted attribute values. Each character is looked at once, so the
// ampersands added here are not escaped again; passing text through twice would do that.
std::string gallery_html(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Works byte by byte, so a UTF-8 letter of two bytes becomes two escapes, and "my pic.jpg" becomes
// "my%20pic.jpg". The slash is kept, which lets callers pass whole relative paths.
std::string gallery_url(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    // A plain char may be negative for bytes above 127, and the shift below would then index
    // outside the digit table.
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '/') {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string date_text(int64_t date) {
  const time_t t = time_t(date);
  struct tm tm{};
  localtime_r(&t, &tm);
  // The time is shown in the local zone. tm_mon counts from 0 and tm_year from 1900, so day 5 with
  // tm_mon 2 starts "5.mar".
  return std::to_string(tm.tm_mday) + "." + gallery_pages_months[tm.tm_mon % 12] + " " + std::to_string(tm.tm_year + 1900);
}

std::string date_time_text(int64_t date) {
  const time_t t = time_t(date);
  struct tm tm{};
  localtime_r(&t, &tm);
  char minute[4];
  std::snprintf(minute, sizeof minute, "%02d", tm.tm_min);
  // Only the minutes are padded: five past nine reads "9:05".
  return date_text(date) + ", " + std::to_string(tm.tm_hour) + ":" + minute;
}

// Swapping with an empty vector gives the memory back, which clear alone would not promise.
void free_gallery_thumbs() { std::vector<tgallerythumb>().swap(gallery_thumbs); }

void list_gallery_thumbs(const std::string& folder, std::string_view extension) {
  // The old list goes first, so a folder that cannot be opened leaves an empty list, not the
  // previous gallery's.
  gallery_thumbs.clear();
  const std::string tail = "." + std::string(extension);
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      // The name must be longer than the ending, so a file called just ".jpg" is passed over. The
      // comparison is exact: with "jpg", "a.JPG" is not listed.
      if (name.size() <= tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0) continue;
      struct stat st{};
      if (stat((folder + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      gallery_thumbs.push_back({name, int64_t(st.st_size), int64_t(st.st_mtime), std::string()});
    }
    closedir(d);
  }
  for (tgallerythumb& t : gallery_thumbs) {
    const std::string path = folder + "/" + t.name;
    // Three letters are replaced, so the extension asked for must have three. This gives back the
    // ".cmt" name under which the gallery run stored the comment.
    const std::string comment_file = path.substr(0, path.size() - 3) + "cmt";
    ttextlinereader reader;
    // Having no comment file is the normal case; the comment then stays empty.
    if (!reader.open(comment_file)) continue;
    std::string line;
    if (reader.read_line(line, 255) == 1) t.comment = line;
    reader.close();
    // The comment now lives only in the list. Listing the same folder again would find no
    // comments, so the list has to be kept until the pages are written.
    erase_file(comment_file);
  }
  // Sorting by name comes first in every case. The stable sorts below then leave pictures of equal
  // size or date in name order, and Sorting 1 and 2 both end with this order. Comparison is by
  // byte, so capitals come before small letters.
  std::sort(gallery_thumbs.begin(), gallery_thumbs.end(),
            [](const tgallerythumb& a, const tgallerythumb& b) { return a.name < b.name; });
  switch (gallery_settings.Sorting) {
    case 3:
      std::stable_sort(gallery_thumbs.begin(), gallery_thumbs.end(),
                       [](const tgallerythumb& a, const tgallerythumb& b) { return a.size < b.size; });
      break;
    case 4:
      std::stable_sort(gallery_thumbs.begin(), gallery_thumbs.end(),
                       [](const tgallerythumb& a, const tgallerythumb& b) { return a.date < b.date; });
      break;
    default: break;
  }
}

void write_image_pages(const std::string& folder) {
  const tgallerysettings& s = gallery_settings;
  // Must run before any link is built, since the navigation cells and the file names below use the
  // extension it sets.
  gallery_pages_set_index_name();
  const int32_t per_page = gallery_pages_per_page();
  const size_t count = gallery_thumbs.size();
  for (size_t k = 0; k < count; ++k) {
    const tgallerythumb& t = gallery_thumbs[k];
    tgallerypage p;
    gallery_pages_head(p, s.Title.str(),
                       gallery_pages_body_colors() + gallery_pages_background("../") + " leftmargin=\"" + std::to_string(s.MarginLeft) + "\" topmargin=\"" +
                           std::to_string(s.MarginTop) + "\" rightmargin=\"" + std::to_string(s.MarginRight) +
                           "\" bottommargin=\"" + std::to_string(s.MarginBottom) + "\">");
    p.line("<center>");
    if (s.Navigate) {
      p.line("<table><tr>");
      // The first picture gets no previous cell and the last no next cell, so the list is not
      // circular. The neighbours are pages in this same folder and need no path.
      if (k > 0)
        p.line(gallery_pages_nav_cell(gallery_pages_stem(gallery_thumbs[k - 1].name) + gallery_index_ext, s.PrevText,
                                      s.PrevFile));
      // Leads back to the index page that shows this picture. With 12 a page, k = 11 gives page 1
      // and k = 12 gives page 2.
      p.line(gallery_pages_nav_cell("../" + gallery_pages_index(int32_t(k / size_t(per_page)) + 1), s.UpText, s.UpFile));
      if (k + 1 < count)
        p.line(gallery_pages_nav_cell(gallery_pages_stem(gallery_thumbs[k + 1].name) + gallery_index_ext, s.NextText,
                                      s.NextFile));
      p.line("</tr></table>");
    }
    p.line(gallery_pages_font(std::to_string(s.FontSize)));
    // Header and Footer go out unescaped because the dialog allows HTML tags in them. The names
    // and comments around them are escaped.
    if (!s.Header.empty()) p.line(s.Header.str() + "<br><br>");
    p.line("<img src=\"../Images/" + gallery_url(t.name) + "\" border=\"" + std::to_string(s.Border) + "\" alt=\"" +
           gallery_html(t.comment) + "\"><br>");
    if (!s.Footer.empty()) p.line("<br>" + s.Footer.str() + "<br>");
    // The font opened inside the centred block closes inside it too.
    p.line("</font>");
    p.line("</center>");
    p.line("</body>");
    p.line("</html>");
    replace_file_contents(folder + "/" + gallery_pages_stem(t.name) + gallery_index_ext, p.text);
  }
}

void write_index_pages(const std::string& folder, const std::string& title) {
  const tgallerysettings& s = gallery_settings;
  gallery_pages_set_index_name();
  const size_t per_page = size_t(gallery_pages_per_page());
  const size_t count = gallery_thumbs.size();
  // Rounded up: 25 pictures at 12 a page give 2 + 1 = 3 pages. An empty list gives 0, yet the loop
  // below still writes one index page.
  const int32_t pages = int32_t(count / per_page + (count % per_page ? 1 : 0));
  const int32_t rows = std::clamp(s.Rows, int32_t{1}, int32_t{256});
  // Runs on across pages and is never reset, so each page starts where the last one stopped.
  size_t j = 0;
  // The loop has no condition of its own and ends only at the test after the write, so that the
  // first page always exists.
  for (int32_t n = 1;; ++n) {
    tgallerypage p;
    gallery_pages_head(p, title, gallery_pages_body_colors() + gallery_pages_background("") + ">");
    if (s.TitleAlign == 2) p.line("<center>");
    if (s.TitleAlign == 3) p.line("<p align=\"right\">");
    p.line(gallery_pages_font("6"));
    p.line("<b>" + gallery_html(title) + "</b><br>");
    p.line("<font size=\"3\">");
    // Collecting the filled-in parts first puts commas only between them: with no date, author and
    // mail are still joined by a single comma.
    std::vector<std::string> parts;
    if (!s.Author.empty()) parts.push_back(gallery_html("Author: " + s.Author.str()));
    if (!s.Date.empty()) parts.push_back(gallery_html(s.Date.view()));
    if (!s.Mail.empty())
      parts.push_back("<a href=\"mailto:" + gallery_html(s.Mail.view()) + "\">" + gallery_html(s.Mail.view()) + "</a>");
    std::string author;
    for (const std::string& part : parts) author += (author.empty() ? "" : ", ") + part;
    if (!author.empty()) p.line(author + "<br>");
    // Both fonts of the title block close before the block does.
    p.line("</font></font>");
    // Closes what TitleAlign opened above, so the two places must agree. Left alignment opened
    // nothing and gets a plain line break.
    p.line(s.TitleAlign == 2 ? "</center>" : s.TitleAlign == 3 ? "</p>" : "<br>");
    if (s.TitleAlign == 2) p.line("<br>");
    p.line("<center>");
    p.line("<table border=0 cellspacing=0 cellpadding=0>");
    // The full number of rows is written even on the last page; rows past the end of the list hold
    // empty cells.
    for (int32_t r = 0; r < rows; ++r) gallery_pages_rows(p, j);
    p.line("</table>");
    // With one page there is nothing to lead to, so the whole block is left out. Otherwise the
    // current page's number is bold and the others are links.
    if (pages > 1) {
      p.line("");
      p.line("<br>");
      p.line("<font size=\"1\">");
      if (n > 1) p.line("<a href=\"" + gallery_url(gallery_pages_index(n - 1)) + "\">Prev</a>&nbsp;");
      for (int32_t m = 1; m <= pages; ++m)
        p.line(m == n ? "<b>" + std::to_string(m) + "</b>&nbsp;"
                      : "<a href=\"" + gallery_url(gallery_pages_index(m)) + "\">" + std::to_string(m) + "</a>&nbsp;");
      if (n < pages) p.line("<a href=\"" + gallery_url(gallery_pages_index(n + 1)) + "\">Next</a>");
      // The small font of the links ends with them.
      p.line("</font>");
    }
    p.line("");
    p.line("</center>");
    p.line("");
    p.line("</body>");
    p.line("</html>");
    replace_file_contents(folder + "/" + gallery_pages_index(n), p.text);
    // j grows by one page's worth each time, so this stops after the number of pages computed
    // above. With 25 pictures at 12 a page it reads 12, 24 and then 36.
    if (j >= count) break;
  }
}
