// Texts cut to a width, and the scrolling text view.
#include <algorithm>
#include <string>

#include "gui/draw/draw_helpers.h"
#include "gui/draw/lines.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "os/utf8.h"

// Shortens text to a pixel width and paints a scrolling view of a text held in memory.
// fit_text_to_width measures ever longer beginnings with the dots attached and goes back to the
// last one that fitted. draw_text_view works in a single pass over the block for the height and a
// second for the drawing, and it corrects the caller's scroll position between them. Both depend
// on the current face for widths; the view selects face 0 itself.
void fit_text_to_width(std::string_view text, int32_t width, string255& result) {
  constexpr std::string_view dots = "...";
  const size_t room = string255::capacity() - dots.size();
  // The end of the longest beginning, in whole characters, that leaves room for "..." in the result.
  size_t cut_limit = 0;
  auto cut_at = [&](size_t taken) {
    result = text.substr(0, std::min(taken, cut_limit));
    result.append(dots);
  };
  std::string measured;
  size_t taken = 0;
  while (taken < text.size()) {
    // The limit stops growing at the last character boundary that leaves room for the dots, so a
    // cut never splits a character.
    if (taken <= room) cut_limit = taken;
    int32_t length = 0;
    utf8_decode(text.substr(taken), length);
    // At least one byte is consumed, so the loop always advances.
    const size_t next = taken + static_cast<size_t>(std::max(length, 1));
    // The last character is not measured: once everything before it has passed with the dots, the
    // text is kept whole.
    if (next >= text.size()) break;  // taken whole
    measured.assign(text.substr(0, next));
    measured.append(dots);
    if (text_width(measured) >= width) {
      cut_at(taken);
      return;
    }
    taken = next;
  }
  if (text.size() > string255::capacity()) cut_at(taken);  // too long to be the result whole
  else result = text;
}

void draw_text_view(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const tfileblock* block,
                    int32_t& position, int32_t& maximum) {
  // A knob 18 pixels wide moves the right edge 4 pixels left; one 14 wide leaves it alone.
  if (scrollbar_v_knob) x2 += 14 - scrollbar_v_knob->width;
  draw_sunken_field(x1, y1, x2 - 16, y2);
  if (!edit_box) draw_rectangle_clipped(x1 + 1, y1 + 1, x2 - 17, y2 - 1, 0);
  push_clip(x1 + 2, y1 + 2, x2 - 18, y2 - 2);
  current_face = 0;

  const int32_t length = block ? std::max(block->length(), 0) : 0;
  const uint8_t* text = block ? block->bytes() : nullptr;
  int64_t lines = 0;
  for (int32_t i = 0; i < length; ++i) lines += text[i] == '\n';
  // A last line without a line feed still counts.
  if (length > 0 && text[length - 1] != '\n') ++lines;
  const int64_t height = 15 * lines;

  const int64_t room = static_cast<int64_t>(y2) - y1 - 6;
  int64_t scrolled = position;
  // With 10 lines (150 pixels) and a room of 100, a position of 70 becomes 50. A text shorter than
  // the room goes negative here and is raised to 0 next.
  if (height - scrolled < room) scrolled = height - room;
  if (scrolled < 0) scrolled = 0;
  position = static_cast<int32_t>(scrolled);

  int64_t line_index = 0;
  int32_t start = 0;
  while (start < length) {
    int32_t end = start;
    while (end < length && text[end] != '\n') ++end;
    const int64_t top = static_cast<int64_t>(y1) - scrolled + 5 + 15 * line_index;
    if (top > y2 - 1) break;  // this line and every later one lie below the view
    // Lines wholly above the view are not built, but line_index still counts them.
    if (top >= y1 - 15) {
      string255 line;
      for (int32_t i = start; i < end && line.size() < line.capacity(); ++i)
        if (text[i] != '\r') line.append(std::string_view(reinterpret_cast<const char*>(text + i), 1));
      const int32_t y = static_cast<int32_t>(top);
      // Only a line that lies entirely inside the view is drawn without clipping.
      if (top >= y1 + 3 && top <= y2 - 15 && static_cast<int64_t>(x1) + 7 + text_width(line) <= x2 - 19)
        draw_text(x1 + 7, y, line, window_text_color);
      else
        draw_text_clipped(x1 + 7, y, line, window_text_color);
    }
    ++line_index;
    start = end + 1;
  }

  pop_clip();
  // This equals height - room, the same bound the position was held to above.
  maximum = static_cast<int32_t>(height + y1 - y2 + 6);
}
