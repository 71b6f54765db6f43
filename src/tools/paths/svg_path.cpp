// The SVG path reader: elements, tokens, path data and fitting (see svg_path.h).
#include "tools/paths/svg_path.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "os/rounding.h"
#include "os/text_strings.h"
#include "tools/paths/path_records.h"
#include "tools/paths/paths.h"

namespace {

// Turns the path elements of SVG text into segments and scales the result to an image.
// read_svg_paths cuts the path data out of the text and gives it to parse_svgpath, which
// alternates between taking a command and taking the numbers it needs, both through svg_nexttoken.
// One tsvgparser carries the current point, the subpath's start, the last command and the segment
// count; the count runs on across elements, while the rest is reset for each. Fitting is a
// separate pass over the finished path.
constexpr std::string_view command_letters = "MmLlCcSsHhVvZz";
// The exponent letter and the plus sign are left out: they are taken only inside a number that has
// already begun and count as separators elsewhere.
constexpr std::string_view number_characters = "-0123456789.";
// Values beyond this read as 0, like malformed ones: they could only come from a broken file.
constexpr double largest_number = 1e9;
// The margin the fitting leaves on each side of the image, pixels.
constexpr double fit_margin = 10;

bool is_command(char c) { return c != 0 && command_letters.find(c) != std::string_view::npos; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

void drop_separators(std::string_view& text) {
  size_t i = 0;
  while (i < text.size() && !svg_is_token_char(text[i])) ++i;
  text.remove_prefix(i);
}

// Where the text holds the pattern, upper-casing ASCII letters of the text; npos when nowhere.
size_t find_upper(std::string_view text, std::string_view pattern, size_t from = 0) {
  for (size_t i = from; i + pattern.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < pattern.size() && upper_char(text[i + k]) == pattern[k]) ++k;
    if (k == pattern.size()) return i;
  }
  return std::string_view::npos;
}

// The subpath that segments extend: the path's current one, made when there is none.
int32_t target_subpath(tpathrecord& path) {
  if (!path_subpath(&path, path.current_subpath)) {
    if (!path.subpaths) path.subpath_count = 0;
    append_subpath(path);
    path.current_subpath = path.subpath_count;
  }
  return path.current_subpath;
}

// Writes segments that start at the current point. It does not move that point, so the caller does
// so after the call; moving it first would give the segment a wrong start.
struct tsegmentwriter {
  tpathrecord& path;
  tsvgparser& state;

  bool add(float c1x, float c1y, float c2x, float c2y, float ex, float ey, bool closes = false) {
    // Counts before writing, so the limit itself is still allowed and the segment after it is
    // refused.
    if (++state.segments > svg_segment_limit) return false;
    add_svgpath_point(path, target_subpath(path), state.cx, state.cy, c1x, c1y, c2x, c2y, ex, ey, closes);
    return true;
  }
  bool line(float ex, float ey, bool closes = false) { return add(state.cx, state.cy, ex, ey, ex, ey, closes); }
};

}  // namespace

bool svg_is_token_char(char c) {
  return c != 0 && (command_letters.find(c) != std::string_view::npos ||
                    number_characters.find(c) != std::string_view::npos);
}

// With want_command set, takes a command letter or repeats the last one without consuming text, as
// in "L 1 2 3 4", where the second pair is another line. Otherwise it takes a number. An empty
// token means there was none.
void svg_nexttoken(std::string_view& text, bool want_command, tsvgparser& state, std::string& token) {
  token.clear();
  drop_separators(text);
  if (text.empty()) return;
  const char c = text.front();
  if (want_command) {
    if (is_command(c)) {
      token.assign(1, c);
      state.previous = c;
      text.remove_prefix(1);
    } else if (state.previous) {
      token.assign(1, state.previous);
    }
    return;
  }
  // The letter stays in the text for the next command; the missing number then reads as 0 in
  // svg_number.
  if (is_command(c)) return;
  // A minus is accepted only in front, so "10-5" splits into 10 and -5.
  size_t n = c == '-' ? 1 : 0;
  while (n < text.size() && (is_digit(text[n]) || text[n] == '.')) ++n;
  if (n < text.size() && (text[n] == 'e' || text[n] == 'E')) {
    // Looks ahead with m and moves n only when a digit follows, so "1e-3" is taken whole, while
    // "1em" yields 1.
    size_t m = n + 1;
    if (m < text.size() && (text[m] == '-' || text[m] == '+')) ++m;
    if (m < text.size() && is_digit(text[m])) {
      while (m < text.size() && is_digit(text[m])) ++m;
      n = m;
    }
  }
  token.assign(text.substr(0, n));
  text.remove_prefix(n);
}

float svg_number(std::string_view token) {
  if (token.empty()) return 0;
  double value = 0;
  const char* end = token.data() + token.size();
  const auto [stop, error] = std::from_chars(token.data(), end, value);
  // The whole token has to be a number: a lone "-" or leftover characters give 0.
  if (error != std::errc{} || stop != end || !std::isfinite(value) || std::fabs(value) > largest_number) return 0;
  return static_cast<float>(value);
}

void add_svgpath_point(tpathrecord& path, int32_t subpath, float sx, float sy, float c1x, float c1y, float c2x,
                       float c2y, float ex, float ey, bool closes) {
  tsubpathrecord* sub = path_subpath(&path, subpath);
  if (!sub) return;
  tpathpoint& s = append_segment(*sub);
  s = tpathpoint{sx, sy, c1x, c1y, c2x, c2y, ex, ey, -1, 0, 0, closes ? -1 : 0};
}

bool parse_svgpath(std::string_view text, tpathrecord& path, tsvgparser& state) {
  // Each element starts afresh, but state.segments is left alone so that the limit covers the
  // whole file.
  state.previous = 0;
  state.cx = state.cy = state.sx = state.sy = 0;
  tsegmentwriter writer{path, state};
  std::string token;
  while (true) {
    drop_separators(text);
    if (text.empty()) return true;
    // A number that no command can take (none yet, or after Z, which reads none) is skipped;
    // repeating the command would consume nothing and never end.
    if (!is_command(text.front()) && (!state.previous || upper_char(state.previous) == 'Z')) {
      svg_nexttoken(text, false, state, token);
      continue;
    }
    svg_nexttoken(text, true, state, token);
    const char command = token.empty() ? 0 : token.front();
    const bool relative = command >= 'a' && command <= 'z';
    // Fixed for the whole command: in a relative C the three points are all measured from the
    // segment's start, not from one another.
    const float rx = relative ? state.cx : 0, ry = relative ? state.cy : 0;
    auto number = [&](float offset) {
      svg_nexttoken(text, false, state, token);
      return svg_number(token) + offset;
    };
    bool fits = true;
    switch (upper_char(command)) {
      case 'M': {
        const float x = number(rx), y = number(ry);
        state.cx = state.sx = x, state.cy = state.sy = y;
        if (!path.subpaths) path.subpath_count = 0;
        append_subpath(path);
        path.current_subpath = path.subpath_count;
        break;
      }
      case 'L': {
        const float x = number(rx), y = number(ry);
        fits = writer.line(x, y);
        state.cx = x, state.cy = y;
        break;
      }
      case 'H': {
        const float x = number(rx);
        fits = writer.line(x, state.cy);
        state.cx = x;
        break;
      }
      case 'V': {
        const float y = number(ry);
        fits = writer.line(state.cx, y);
        state.cy = y;
        break;
      }
      case 'C': {
        // The declarations are evaluated from left to right, which keeps the numbers in text
        // order; the same calls written as function arguments would have no fixed order.
        const float x1 = number(rx), y1 = number(ry), x2 = number(rx), y2 = number(ry), x = number(rx), y = number(ry);
        fits = writer.add(x1, y1, x2, y2, x, y);
        state.cx = x, state.cy = y;
        break;
      }
      case 'S': {
        const float x2 = number(rx), y2 = number(ry), x = number(rx), y = number(ry);
        // Reflects the last segment's second handle through the current point: at 10 with that
        // handle at 7, the new one is at 13. After a line the handle lies on the current point, so
        // the reflection does too.
        float qx = state.cx, qy = state.cy;
        const tsubpathrecord* sub = path_subpath(&path, path.subpath_count);
        if (sub && sub->segments && sub->segment_count > 0) {
          qx = sub->segments[sub->segment_count - 1].control2_x;
          qy = sub->segments[sub->segment_count - 1].control2_y;
        }
        fits = writer.add(2 * state.cx - qx, 2 * state.cy - qy, x2, y2, x, y);
        state.cx = x, state.cy = y;
        break;
      }
      case 'Z':
        // The comparison is exact; a subpath already back at its start gets no extra segment of
        // length zero.
        if (state.cx != state.sx || state.cy != state.sy) fits = writer.line(state.sx, state.sy, true);
        break;
      default: break;
    }
    if (!fits) return false;
  }
}

bool read_svg_paths(std::string_view file, tpathrecord& path) {
  tsvgparser state;
  std::string joined;
  size_t at = 0;
  auto next_line = [&]() {
    const size_t end = std::min(file.find('\n', at), file.size());
    std::string_view line = file.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  };
  auto has = [](std::string_view line, char c) { return line.find(c) != std::string_view::npos; };
  while (at < file.size()) {
    std::string_view text = next_line();
    // An unfinished tag takes the following lines, joined without a separator, up to its ">".
    if (has(text, '<') && !has(text, '>')) {
      joined.assign(text);
      while (at < file.size()) {
        const std::string_view more = next_line();
        joined.append(more);
        if (has(more, '>')) break;
      }
      text = joined;
    }
    const size_t element = find_upper(text, "<PATH");
    if (element == std::string_view::npos) continue;
    // The leading space keeps attributes that merely end in d, such as id, from matching; the 4
    // below skips the pattern itself.
    const size_t attribute = find_upper(text, " D=\"", element);
    if (attribute == std::string_view::npos) continue;
    std::string_view data = text.substr(attribute + 4);
    data = data.substr(0, data.find('"'));
    // A refusal leaves the segments read so far in path, for the caller to free.
    if (!parse_svgpath(data, path, state)) return false;
  }
  return true;
}

void fit_path_into_image(tpathrecord& path, int32_t width, int32_t height) {
  bool any = false;
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  for (int32_t k = 0; path.subpaths && k < path.subpath_count; ++k) {
    float x = 0, y = 0, w = 0, h = 0;
    if (!subpath_bounds(path.subpaths[k], x, y, w, h)) continue;
    const double right = double(x) + w - 1, bottom = double(y) + h - 1;
    min_x = any ? std::min(min_x, double(x)) : x, min_y = any ? std::min(min_y, double(y)) : y;
    max_x = any ? std::max(max_x, right) : right, max_y = any ? std::max(max_y, bottom) : bottom;
    any = true;
  }
  if (!any) return;
  const double dx = max_x - min_x, dy = max_y - min_y;
  // An image too small for the margins still gets a positive scale.
  const double room_x = std::max(width - 2 * fit_margin, 1.0), room_y = std::max(height - 2 * fit_margin, 1.0);
  double s = 1;
  if (dy > 0) {
    // Scales to the height first, then to the width if that comes out too wide. An image of 220 by
    // 120 has room for 200 by 100; a box of 400 by 100 first gets s = 1, then 0.5.
    s = room_y / dy;
    if (dx > 0 && round_even<int64_t>(s * dx) > room_x) s = room_x / dx;
  } else if (dx > 0) {
    s = room_x / dx;
  }
  // Centres the scaled box: with a width of 220, dx 400, s 0.5 and min_x 0, ox is 110 - 100 = 10,
  // so the box runs from 10 to 210.
  const double ox = width / 2.0 - s * dx / 2 - s * min_x, oy = height / 2.0 - s * dy / 2 - s * min_y;
  auto place = [&](float& x, float& y) {
    x = static_cast<float>(s * x + ox);
    y = static_cast<float>(s * y + oy);
  };
  for (int32_t k = 0; path.subpaths && k < path.subpath_count; ++k) {
    tsubpathrecord& sub = path.subpaths[k];
    for (int32_t i = 0; sub.segments && i < sub.segment_count; ++i) {
      tpathpoint& p = sub.segments[i];
      // Handles get the same scale and shift as the anchors, which keeps the shape of the curves.
      place(p.start_x, p.start_y);
      place(p.control1_x, p.control1_y);
      place(p.control2_x, p.control2_y);
      place(p.end_x, p.end_y);
    }
  }
}
