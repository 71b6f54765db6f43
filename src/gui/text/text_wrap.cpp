// Word wrapping: splitting a text into the lines of a box and drawing them.
#include <algorithm>

#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/text_codes.h"
#include "gui/text/text_draw.h"
#include "os/rounding.h"

namespace {

constexpr int32_t max_wrapped_lines = 64;

// The lines of a wrapped text, each a run of the text's bytes, with the face and colour in force
// where it begins.
struct twrappedtext {
  int32_t count;
  size_t start[max_wrapped_lines], end[max_wrapped_lines];
  int32_t face[max_wrapped_lines];
  tinkstate ink[max_wrapped_lines];
};

// The face and colour after a part of a text, drawn from the given ones (the colour only when
// the lines are to be drawn: packing needs a screen).
void state_after(std::string_view part, int32_t& face, tinkstate& ink, bool track_ink) {
  current_face = face;
  text_width(part);
  face = current_face;
  if (!track_ink) return;
  for (size_t pos = 0; pos < part.size();) {
    const ttexttoken t = next_text_token(part, pos);
    pos += t.length;
    if (t.kind == ttokenkind::color) ink = tinkstate{pack_color(t.r, t.g, t.b), t.r, t.g, t.b};
  }
}

// Line n ends at kept_end; line n + 1 takes the bytes from next_start to next_end and starts with
// the face and colour that line n leaves.
void open_line(std::string_view text, twrappedtext& w, int32_t& n, size_t kept_end, size_t next_start,
               size_t next_end, bool track_ink) {
  w.end[n] = kept_end;
  int32_t face = w.face[n];
  tinkstate ink = w.ink[n];
  state_after(text.substr(w.start[n], kept_end - w.start[n]), face, ink, track_ink);
  ++n;
  w.start[n] = next_start;
  w.end[n] = next_end;
  w.face[n] = face;
  w.ink[n] = ink;
}

// The width so far of the line being filled, and the face its codes have left.
struct tlinemeasure {
  float width;
  int32_t face;
};

// Measures a line from its start face, as text_width would.
tlinemeasure measure_line(std::string_view line, int32_t start_face) {
  tlinemeasure m{0, start_face};
  current_face = start_face;
  for (size_t pos = 0; pos < line.size();) {
    const ttexttoken t = next_text_token(line, pos);
    pos += t.length;
    measure_token(t, m.width);
  }
  m.face = current_face;
  return m;
}

// Splits the text token by token. A token that makes its line wider than the box moves with the
// word it belongs to onto a new line, the line breaking at its last space (dropped); a line without
// a space is broken before the token. A space that does not fit ends its line and is dropped with
// the spaces after it. A token alone on a line stays there however wide. Lines beyond the 64th are
// dropped. Each candidate line is measured as text_width measures it, carried on token by token.
// current_face is left as the kept text's face codes leave it.
void wrap_text(std::string_view text, int32_t width, const tinkstate* ink, twrappedtext& w) {
  text = short_text(text);
  const bool track_ink = ink != nullptr;
  int32_t n = 0;
  w.start[0] = w.end[0] = 0;
  w.face[0] = current_face;
  w.ink[0] = ink ? *ink : tinkstate{0, 0, 0, 0};
  tlinemeasure line{0, w.face[0]};
  bool line_ended = false;
  for (size_t pos = 0; pos < text.size();) {
    const ttexttoken t = next_text_token(text, pos);
    const size_t token_start = pos, token_end = pos + t.length;
    pos = token_end;
    if (line_ended) {
      if (is_space_token(t)) continue;
      if (n + 1 == max_wrapped_lines) break;
      open_line(text, w, n, w.end[n], token_start, token_start, track_ink);
      line = tlinemeasure{0, w.face[n]};
      line_ended = false;
    }
    bool placed = false;
    while (!placed) {
      tlinemeasure candidate = line;
      current_face = candidate.face;
      measure_token(t, candidate.width);
      candidate.face = current_face;
      if (w.end[n] == w.start[n] || round_int(candidate.width) <= width) {
        w.end[n] = token_end;
        line = candidate;
        placed = true;
      } else if (is_space_token(t)) {
        line_ended = true;
        placed = true;
      } else if (n + 1 == max_wrapped_lines) {
        break;
      } else {
        size_t kept_end = w.end[n], next_start = w.end[n];
        for (size_t p = w.start[n]; p < w.end[n];) {
          const ttexttoken s = next_text_token(text, p);
          if (is_space_token(s)) kept_end = p, next_start = p + 1;
          p += s.length;
        }
        open_line(text, w, n, kept_end, next_start, w.end[n], track_ink);
        line = measure_line(text.substr(w.start[n], w.end[n] - w.start[n]), w.face[n]);
      }
    }
    if (!placed) break;
  }
  w.count = n + 1;
  current_face = line.face;
}

}  // namespace

int32_t count_wrapped_lines(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view text) {
  twrappedtext w;
  wrap_text(text, x2 - x1 + 1, nullptr, w);
  return w.count;
}

void draw_text_wrapped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view text,
                       int32_t pixel) {
  text = short_text(text);
  twrappedtext w;
  const tinkstate ink = ink_of_pixel(pixel);
  wrap_text(text, x2 - x1 + 1, &ink, w);
  push_clip(x1, y1, x2, y2);
  for (int32_t i = 0; i < w.count; ++i) {
    current_face = w.face[i];
    tinkstate line_ink = w.ink[i];
    draw_text_line(x1, y1 + text_line_pitch * i, text.substr(w.start[i], w.end[i] - w.start[i]),
                   line_ink, true);
  }
  pop_clip();
}
