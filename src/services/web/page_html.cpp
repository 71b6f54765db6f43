// The page HTML writer (page_html.h): the skeleton, the grid of the slices and their order, the
// table region and the map region.
#include "services/web/page_html.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "app/config/settings_services.h"
#include "image/records/images.h"
#include "os/memory.h"
#include "os/translation.h"
#include "plugins/files/file_paths.h"
#include "render/overlays/html_view.h"
#include "services/web/image_maps.h"

namespace {

// Both written by write_table and close_region and recognised by user_comment_slice. If the
// wording changes, comments already standing in a page are no longer recognised and their lines
// lose their slice.
constexpr char user_comment_start[] = "     <!-- user HTML for slice ";
constexpr char user_comment_end[] = " -->";
// Values of the first byte of a slice's text 4; an empty text counts as 1, an image.
constexpr int32_t content_no_image = 2, content_frame = 3;

// A line held outside the page. It owns its text, so it outlives the deletion of the line it came
// from.
struct tpageline {
  int32_t kind;
  std::string text;
};

// ---- Lines ----

void insert_split(thtmltextrecord& h, int32_t& at, int32_t kind, std::string_view text) {
  // at moves past each piece, so calls in a row write their lines in order and leave at behind the
  // last one.
  for (const std::string& piece : split_html_text(text)) html_insert_line(h, at++, kind, piece);
}

// The length is capped at the size of the line's buffer, so a larger stored value does not read
// beyond it.
std::string line_text(const thtmlline& l) { return std::string(l.text, std::min<size_t>(l.length, html_line_room)); }

// The slice number of a "user HTML" comment line; 0 for any other line.
int32_t user_comment_slice(const std::string& text) {
  const size_t start = std::strlen(user_comment_start), end = std::strlen(user_comment_end);
  // The text must be longer than both halves together, which leaves at least one character for the
  // number and keeps the two comparisons from overlapping.
  if (text.size() <= start + end || text.compare(0, start, user_comment_start) != 0 ||
      text.compare(text.size() - end, end, user_comment_end) != 0)
    return 0;
  const std::string digits = text.substr(start, text.size() - start - end);
  // Nine digits give at most 999999999, which fits an int32_t, so std::stoi cannot throw.
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoi(digits);
}

// What a region held besides its own lines: the blocks under each "user HTML" comment by slice,
// and the other lines.
struct tregionkeep {
  // An entry may hold no lines: it then stands for a comment with nothing under it.
  std::map<int32_t, std::vector<tpageline>> blocks;
  std::vector<tpageline> others;
};

// Removes the region of the kind (from its first line to its last) and gives the insertion point
// where it began; without such a line, before the last line (line 1 on an empty page). The lines
// of other kinds inside it are kept for the caller.
int32_t open_region(thtmltextrecord& h, int32_t kind, tregionkeep& keep) {
  int32_t first = 0, last = 0;
  // The region runs from the first to the last line of the kind, whatever lies between them.
  for (int32_t k = 1; k <= h.line_count; ++k)
    if (h.lines[k - 1].kind == kind) {
      if (!first) first = k;
      last = k;
    }
  if (!first) return std::max(h.line_count, 1);
  int32_t block = 0;
  for (int32_t k = first; k <= last; ++k) {
    const thtmlline& l = h.lines[k - 1];
    // A line of the region itself ends the running block, so only the lines directly under a
    // comment belong to its slice.
    if (l.kind == kind) {
      block = 0;
      continue;
    }
    const std::string text = line_text(l);
    // A second comment for the same slice is kept as an ordinary line, so it cannot replace or
    // split the first block.
    if (const int32_t n = user_comment_slice(text); n > 0 && !keep.blocks.count(n)) {
      block = n;
      // Creates the entry even if no line follows, so that the comment counts as seen and is not
      // lost.
      keep.blocks[n];
      continue;
    }
    if (block)
      keep.blocks[block].push_back({l.kind, text});
    else
      keep.others.push_back({l.kind, text});
  }
  // Deleting from the end keeps the numbers of the lines still to be deleted valid.
  for (int32_t k = last; k >= first; --k) html_delete_line(h, k);
  return first;
}

// Puts back after the region what no slice took: blocks with their comment, then the other lines.
void close_region(thtmltextrecord& h, int32_t& at, const tregionkeep& keep) {
  // Reached by blocks whose slice is gone or now has other content. They land behind the region's
  // last line, where the next open_region, which takes only what lies between the first and last
  // line of its kind, leaves them alone.
  for (const auto& [slice, lines] : keep.blocks) {
    insert_split(h, at, html_kind_plain, user_comment_start + std::to_string(slice) + user_comment_end);
    for (const tpageline& l : lines) insert_split(h, at, l.kind, l.text);
  }
  for (const tpageline& l : keep.others) insert_split(h, at, l.kind, l.text);
}

// ---- The skeleton ----

void write_skeleton(thtmltextrecord& h, const timagerecord& r) {
  std::string generator = "  <meta http-equiv=\"Generator\" content=\"" + html_escape(tr("Gavro Atelier v1.0"));
  if (!web_site.empty()) generator += ";" + html_escape(web_site.view());
  generator += "\">";
  // The two empty lines of the maps and table kinds are placeholders: open_region finds and
  // removes them, and so learns where each region belongs.
  const tpageline lines[] = {
      {1, "<html>"},
      {1, " <head>"},
      {1, "  <title>" + html_escape(r.name.view()) + "</title>"},
      {1, "  <meta http-equiv=\"Content\" content=\"text/html; charset=UTF-8\">"},
      {1, generator},
      {1, " </head>"},
      {1, "<body bgcolor=white link=#00003F vlink=#3F3F3F alink=#3F3F3F>"},
      {1, ""},
      {html_kind_maps, ""},
      {1, ""},
      {html_kind_table, ""},
      {1, ""},
      {1, "</body>"},
      {1, "</html>"},
  };
  int32_t at = h.line_count + 1;
  for (const tpageline& l : lines) insert_split(h, at, l.kind, l.text);
}

// ---- The grid ----

struct tslicecell {
  // Row and column count from 1 in the sorted lists of distinct top and left edges; the spans
  // count such edges too, not pixels.
  int32_t row, column, rowspan, colspan;
};

int32_t position_in(const std::vector<int32_t>& list, int32_t value) {
  const auto it = std::find(list.begin(), list.end(), value);
  // A value not in the list gets the place after the last one. That is how an edge at the
  // picture's right or bottom, where no further slice starts, ends a span.
  return it == list.end() ? static_cast<int32_t>(list.size()) + 1 : static_cast<int32_t>(it - list.begin()) + 1;
}

// Both writers share one grid, so the table and the maps go through the slices in the same order.
struct tpagegrid {
  std::vector<tslicecell> cells;  // by slice number - 1
  std::vector<int32_t> order;     // slice numbers, rows first, then columns
};

tpagegrid page_grid(const timagerecord& r) {
  std::vector<int32_t> columns, rows;
  const int32_t count = r.slices ? r.slice_count : 0;
  for (int32_t i = 0; i < count; ++i) {
    const tslicerecord& s = r.slices[i];
    // Only left and top edges make columns and rows, each value once.
    if (std::find(columns.begin(), columns.end(), s.x1) == columns.end()) columns.push_back(s.x1);
    if (std::find(rows.begin(), rows.end(), s.y1) == rows.end()) rows.push_back(s.y1);
  }
  std::sort(columns.begin(), columns.end());
  std::sort(rows.begin(), rows.end());
  tpagegrid g;
  for (int32_t i = 0; i < count; ++i) {
    const tslicerecord& s = r.slices[i];
    tslicecell c{position_in(rows, s.y1), position_in(columns, s.x1), 0, 0};
    // x2 + 1 is where the right neighbour starts. With slices at x 0 to 49 and 50 to 99 above one
    // from 0 to 99, the columns are {0, 50}: the wide slice looks for 100, gets place 3 and spans
    // 3 - 1 = 2, while the left one finds 50 at place 2 and spans 1.
    c.rowspan = position_in(rows, s.y2 + 1) - c.row;
    c.colspan = position_in(columns, s.x2 + 1) - c.column;
    g.cells.push_back(c);
    g.order.push_back(i + 1);
  }
  std::stable_sort(g.order.begin(), g.order.end(), [&](int32_t a, int32_t b) {
    const tslicecell &ca = g.cells[a - 1], &cb = g.cells[b - 1];
    // The row weighs 1000 columns, so it decides first as long as there are fewer columns than
    // that; the stable sort leaves slices of the same cell in number order.
    return int64_t{ca.row} * 1000 + ca.column < int64_t{cb.row} * 1000 + cb.column;
  });
  return g;
}

// k counts from 1; a text the slice does not have reads as empty.
std::string slice_text(const tslicerecord& s, int32_t k) {
  return s.texts && k <= s.text_count ? s.texts[k - 1].str() : std::string();
}

// ---- The table ----

void write_table(thtmltextrecord& h, int32_t image, const tpagegrid& g) {
  const timagerecord& r = *image_record(image);
  tregionkeep keep;
  int32_t at = open_region(h, html_kind_table, keep);
  const auto put = [&](int32_t kind, const std::string& text) { insert_split(h, at, kind, text); };
  put(html_kind_table, " <table width=" + std::to_string(r.width) + " height=" + std::to_string(r.height) +
                           " border=0 cellspacing=0 cellpadding=0>");
  int32_t row = 0;
  for (int32_t n : g.order) {
    const tslicerecord& s = r.slices[n - 1];
    const tslicecell& c = g.cells[n - 1];
    const int32_t w = s.x2 - s.x1 + 1, hgt = s.y2 - s.y1 + 1;
    // The order is sorted by row, so a higher number means a new row. Rows count from 1 and row
    // starts at 0, so the first slice opens a row without closing one. Each row has a slice
    // starting in it, so none is skipped.
    if (c.row > row) {
      if (row > 0) put(html_kind_table, "  </tr>");
      put(html_kind_table, "  <tr>");
      row = c.row;
    }
    std::string cell = "   <td width=" + std::to_string(w) + " height=" + std::to_string(hgt);
    if (c.colspan > 1) cell += " colspan=" + std::to_string(c.colspan);
    if (c.rowspan > 1) cell += " rowspan=" + std::to_string(c.rowspan);
    cell += ">";
    const std::string url = slice_text(s, 2), target = slice_text(s, 3), kind = slice_text(s, 4);
    // The byte's value is meant, not a digit character.
    const int32_t content = kind.empty() ? 1 : static_cast<uint8_t>(kind[0]);
    if (content == content_no_image) {
      // The cell is opened and closed on lines of its own, so the user's lines can stand between
      // them. The comment has the plain kind, which makes open_region treat it as foreign and keep
      // it at the next build.
      put(html_kind_table, cell);
      put(html_kind_plain, user_comment_start + std::to_string(n) + user_comment_end);
      if (const auto it = keep.blocks.find(n); it != keep.blocks.end()) {
        for (const tpageline& l : it->second) put(l.kind, l.text);
        // Taken out once written, or close_region would write the block a second time.
        keep.blocks.erase(it);
      }
      put(html_kind_table, "   </td>");
      continue;
    }
    std::string element;
    if (content == content_frame) {
      element = "<iframe src=\"" + html_escape(url) + "\" frameborder=0 scrolling=auto width=\"" + std::to_string(w) +
                "\" height=\"" + std::to_string(hgt) + "\"></iframe>";
    } else {
      element = "<img src=\"img/" + percent_encode(safe_slice_name(s.file_name.view(), n)) + "\" width=\"" +
                std::to_string(w) + "\" height=\"" + std::to_string(hgt) + "\" border=0";
      // The name must match the one write_maps gives this slice's map element.
      if (r.map_count > 0) element += " usemap=\"#imap" + std::to_string(n) + "\"";
      element += ">";
      if (!url.empty())
        element = "<a href=\"" + html_escape(url) + "\" target=\"" + html_escape(target) + "\">" + element + "</a>";
    }
    put(html_kind_table, cell + element + "</td>");
  }
  if (g.order.empty()) {
    // The loop opened no row, so one is opened here for the shared closing line below.
    put(html_kind_table, "  <tr>");
    put(html_kind_table, "   <td><img src=\"" + percent_encode(r.name.view()) + "\" border=0 usemap=\"#imap\"></td>");
  }
  put(html_kind_table, "  </tr>");
  put(html_kind_table, " </table>");
  close_region(h, at, keep);
}

// ---- The maps ----

struct tbox {
  int32_t x1, y1, x2, y2;
};

// The smallest box holding the points the page reads of the map; false for a map it cannot show.
bool page_map_box(const timagemaprecord& m, tbox& b) {
  // A polygon needs three points to enclose an area; the other shapes are given by two corners.
  const int32_t needed = m.shape == map_shape_polygon ? 3 : 2;
  if (!m.points || m.point_count < needed || m.shape < map_shape_rectangle || m.shape > map_shape_polygon) return false;
  const int32_t used = m.shape == map_shape_polygon ? m.point_count : 2;
  // The box starts at the first point and grows, so corners stored in either order come out
  // sorted: x values 30 and 10 give 10 to 30.
  b = {m.points[0].x, m.points[0].y, m.points[0].x, m.points[0].y};
  for (int32_t k = 1; k < used; ++k) {
    b.x1 = std::min(b.x1, m.points[k].x);
    b.y1 = std::min(b.y1, m.points[k].y);
    b.x2 = std::max(b.x2, m.points[k].x);
    b.y2 = std::max(b.y2, m.points[k].y);
  }
  return true;
}

std::string map_text(const timagemaprecord& m, int32_t k) {
  return m.texts && k <= m.text_count ? m.texts[k - 1].str() : std::string();
}

// Collects all lines before it opens the region. A map that reaches over several slices gets an
// area in each of them.
void write_maps(thtmltextrecord& h, int32_t image, const tpagegrid& g) {
  const timagerecord& r = *image_record(image);
  std::vector<std::string> lines;
  for (int32_t n : g.order) {
    const tslicerecord& s = r.slices[n - 1];
    bool opened = false;
    for (int32_t i = 1; r.maps && i <= r.map_count; ++i) {
      tbox b{};
      if (!page_map_box(r.maps[i - 1], b)) continue;
      // Edges are inclusive: for a slice at x 0 to 49, a map starting at 49 still counts and one
      // starting at 50 does not.
      if (b.x1 > s.x2 || b.y1 > s.y2 || b.x2 < s.x1 || b.y2 < s.y1) continue;
      // Opened at the first area found, so a slice that no map touches writes no empty element.
      if (!opened) lines.push_back(" <map name=\"imap" + std::to_string(n) + "\">");
      opened = true;
      lines.push_back(page_area_line(image, i, s.x1, s.y1, s.x2, s.y2));
    }
    if (opened) lines.push_back(" </map>");
  }
  // Without an area for any slice the region is written all the same, so no stale areas stay.
  if (lines.empty()) lines = {" <map name=\"imap\">", " </map>"};
  tregionkeep keep;
  int32_t at = open_region(h, html_kind_maps, keep);
  for (const std::string& l : lines) insert_split(h, at, html_kind_maps, l);
  close_region(h, at, keep);
}

}  // namespace

// Works in a single pass, so the ampersands it adds are not escaped again. Text that is already
// escaped is escaped once more: "&lt;" becomes "&amp;lt;".
std::string html_escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Encodes a single name, not a path, because "/" is encoded as well. A multi-byte character goes
// byte by byte: the UTF-8 bytes C3 A9 become "%C3%A9".
std::string percent_encode(std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    // Unsigned, because a negative char would give a wrong index into hex.
    const auto b = static_cast<uint8_t>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
        b == '_' || b == '~') {
      out += c;
    } else {
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  return out;
}

// Gives at least one piece, even for an empty text, and no piece is longer than html_line_room.
std::vector<std::string> split_html_text(std::string_view text) {
  std::vector<std::string> pieces;
  while (text.size() > html_line_room) {
    size_t outside = std::string_view::npos, any = std::string_view::npos;
    bool quoted = false;
    // The indentation is no place to break: it would leave a line of spaces.
    const size_t indent = text.find_first_not_of(' ');
    // Includes the position html_line_room itself: the text is longer than that, and a space there
    // allows a piece of full length.
    for (size_t k = 0; k <= html_line_room; ++k) {
      if (text[k] == '"') quoted = !quoted;
      if (text[k] != ' ' || k <= indent) continue;
      any = k;
      if (!quoted) outside = k;
    }
    // Prefers the last space outside quotes, then any space, then a hard cut. Were the room 10, <a
    // b="c d"> would have spaces at 2 and 7; the second is quoted, so the break falls at 2.
    const size_t at = outside != std::string_view::npos ? outside : any;
    if (at == std::string_view::npos) {
      pieces.emplace_back(text.substr(0, html_line_room));
      text.remove_prefix(html_line_room);
    } else {
      pieces.emplace_back(text.substr(0, at));
      // The space at the break is dropped, as the line end takes its place; the hard cut above
      // drops nothing.
      text.remove_prefix(at + 1);
    }
  }
  pieces.emplace_back(text);
  return pieces;
}

std::string page_area_line(int32_t image, int32_t map, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const timagerecord* r = image_record(image);
  if (!r || !r->maps || map < 1 || map > r->map_count) return "";
  const timagemaprecord& m = r->maps[map - 1];
  tbox b{};
  if (!page_map_box(m, b)) return "";
  std::string shape, coords;
  if (m.shape == map_shape_rectangle) {
    shape = "rect";
    // A rectangle is cut to the slice and counted from its corner. A map from (40, 10) to (120,
    // 60) in a slice from (100, 0) to (199, 99) gives "0,10,20,60".
    coords = std::to_string(std::max(b.x1, left) - left) + "," + std::to_string(std::max(b.y1, top) - top) + "," +
             std::to_string(std::min(b.x2, right) - left) + "," + std::to_string(std::min(b.y2, bottom) - top);
  } else if (m.shape == map_shape_circle) {
    // The circle the overlay draws: centred in the box, the box's width deciding the radius.
    shape = "circle";
    // Only shifted, not cut: a centre left of or above the slice gives negative values. The same
    // holds for a polygon's points.
    coords = std::to_string((b.x2 - b.x1 + 1) / 2 + b.x1 - left) + "," +
             std::to_string((b.y2 - b.y1 + 1) / 2 + b.y1 - top) + "," + std::to_string((b.x2 - b.x1 + 1) / 2);
  } else {
    shape = "poly";
    for (int32_t k = 0; k < m.point_count; ++k) {
      if (k > 0) coords += ", ";
      coords += std::to_string(m.points[k].x - left) + "," + std::to_string(m.points[k].y - top);
    }
  }
  // The three attributes are written even when their text is empty, unlike in area_preview_text.
  return "  <area shape=\"" + shape + "\" coords=\"" + coords + "\" name=\"" + html_escape(map_text(m, 1)) +
         "\" href=\"" + html_escape(map_text(m, 2)) + "\" target=\"" + html_escape(map_text(m, 3)) + "\">";
}

// Builds or refreshes the page held in the image's record. Only the table and maps regions are
// replaced; what the user wrote around them stays, and foreign lines inside them are carried over
// by open_region and close_region.
void build_page_html(int32_t image) {
  timagerecord* r = image_record(image);
  if (!r) return;
  if (!r->html_view) {
    mem_alloc(r->html_view, int64_t{sizeof(thtmltextrecord)});
    // The zeroed record has no lines, which makes the test below write the skeleton.
    std::memset(static_cast<void*>(r->html_view), 0, sizeof(thtmltextrecord));
  }
  thtmltextrecord& h = *r->html_view;
  // Must come before the two writers, which look for its placeholder lines.
  if (!h.lines || h.line_count < 1) write_skeleton(h, *r);
  const tpagegrid g = page_grid(*r);
  write_table(h, image, g);
  write_maps(h, image, g);
}
