// Notes on images (see notes.h): drawing, the notes tool's press with its drags, and deleting.
// The edit dialog is notes_dialog.cpp.
#include "render/overlays/notes.h"

#include <algorithm>
#include <cstring>

#include "app/run/main_loop.h"
#include "gui/draw/draw_helpers.h"
#include "gui/draw/lines.h"
#include "gui/draw/rubber_shapes.h"
#include "gui/draw/skin_values.h"
#include "gui/shell/question.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/event_pump.h"
#include "os/memory.h"
#include "os/rounding.h"
#include "os/translation.h"
#include "render/canvas/canvas_repaint.h"
#include "render/canvas/view_coords.h"
#include "render/canvas/view_settings.h"

// Draws the notes of an image and turns a press of the notes tool into one action on them.
// clickedimage_notes sorts the press by where it falls in the topmost note under the pointer:
// resize, move, delete or edit; a press outside the notes drags out a new one. The hit test, the
// drags and their repaints go through note_screen_rect, so they agree on where a note lies. Notes
// are known by a 1-based index into the record's array, which add_note may reallocate and
// remove_note closes up, so neither a pointer nor an index outlives those calls.
string255 notes_author;
int32_t notes_color[3] = {240, 240, 240};

void notes_defaults() {
  show_notes = -1;
  notes_color[0] = notes_color[1] = notes_color[2] = 240;
  notes_author.clear();
}

namespace {

constexpr int32_t title_rows = 17, corner = 5, close_columns = 17;
// A press without a drag still gives a usable note: its 1 x 1 rectangle is raised to 66 x 51
// screen pixels.
constexpr int32_t min_new_width = 66, min_new_height = 51;

// The drawn corner of a note in zoomed picture pixels.
int32_t zoomed_corner(int32_t p, int32_t z) {
  // Positive z magnifies, negative z reduces by -z and 0 is one to one: p = 7 gives 21 at z = 3
  // and 3 at z = -2.
  if (z > 0) return p * z;
  if (z < 0) return p / -z;
  return p;
}
// The image offset that a travel of d screen pixels moves a note's corner by.
int32_t image_travel(int32_t d, int32_t z) {
  // Rounds down for both signs, so steps stay z pixels wide across zero. At z = 4 a travel of 3
  // gives 0, -1 and -4 give -1, and -5 gives -2; plain division would turn everything from -3 to 3
  // into 0.
  if (z > 0) return d >= 0 ? d / z : -((-d + z - 1) / z);
  if (z < 0) return d * -z;
  return d;
}

void mark_modified(timagerecord& r) {
  r.modified = -1;
  stamp_image_change(r);
}

// Takes in the old and the new place of the note, so that the old drawing is erased in the same
// repaint. The corners go back to image coordinates because the repaint works on an image
// rectangle.
void repaint_screen_union(int32_t image, const tpixelrect& a, const tpixelrect& b) {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  screen_to_image(image, std::min(a.x1, b.x1), std::min(a.y1, b.y1), x1, y1);
  screen_to_image(image, std::max(a.x2, b.x2), std::max(a.y2, b.y2), x2, y2);
  image_repaint_rect(image, x1, y1, x2, y2);
}

// Follows the pointer while the left button is held; step gives the note's new corners from the
// pointer's travel since the press.
template <class tstep>
void drag_note(int32_t image, int32_t index, tstep step) {
  // The press position and a copy of the note stay fixed for the whole drag. Each step works from
  // the total travel since the press, so rounding at a zoom can't add up. The caller must have
  // found the note already, as the index isn't checked here.
  const int32_t px = mouse_x, py = mouse_y;
  timagerecord* r = image_record(image);
  const tnoterecord start = r->notes[index - 1];
  tpixelrect before = note_screen_rect(image, index);
  while (mouse_left) {
    processmessages_for_pointer();
    // The record is looked up again after each round of messages, and the drag ends if the image
    // or the note has gone meanwhile.
    r = image_record(image);
    if (!r || index > r->note_count) return;
    tnoterecord& n = r->notes[index - 1];
    const int32_t old[4] = {n.x1, n.y1, n.x2, n.y2};
    step(start, mouse_x - px, mouse_y - py, r->zoom, n);
    // A round that leaves the corners as they were neither stamps the image as changed nor
    // repaints it.
    if (old[0] == n.x1 && old[1] == n.y1 && old[2] == n.x2 && old[3] == n.y2) continue;
    mark_modified(*r);
    const tpixelrect after = note_screen_rect(image, index);
    repaint_screen_union(image, before, after);
    before = after;
  }
}

// The pointer's travel is added without regard to zoom, because a note's size is in screen pixels.
// The top-left corner stays put, and the corner distances can't fall below 30 and 25.
void note_resize(int32_t image, int32_t index) {
  drag_note(image, index, [](const tnoterecord& s, int32_t dx, int32_t dy, int32_t, tnoterecord& n) {
    n.x2 = n.x1 + std::max(s.x2 - s.x1 + dx + 1, 30);
    n.y2 = n.y1 + std::max(s.y2 - s.y1 + dy + 1, 25);
  });
}

// Only the top-left corner is converted to image units. The far corner is set again from the
// starting size, since x2 - x1 and y2 - y1 are screen distances and must not change with a move.
void note_move(int32_t image, int32_t index) {
  drag_note(image, index, [](const tnoterecord& s, int32_t dx, int32_t dy, int32_t z, tnoterecord& n) {
    n.x1 = s.x1 + image_travel(dx, z);
    n.y1 = s.y1 + image_travel(dy, z);
    n.x2 = n.x1 + (s.x2 - s.x1);
    n.y2 = n.y1 + (s.y2 - s.y1);
  });
}

// Only the answer -1 deletes. The notes behind the deleted one then move down by one index.
void deletenote(int32_t image, int32_t index) {
  if (ask_yes_no(tr("Do you really want to delete this note ?")) != -1) return;
  remove_note(image, index);
  const timagerecord* r = image_record(image);
  if (r && r->window > 0) redraw_window(r->window);
}

// Drags the dashed rubber band of a new note from the pointer, clipped to the picture; the
// normalised rectangle.
tpixelrect drag_new_rectangle(const tpixelrect& picture) {
  const int32_t sx = mouse_x, sy = mouse_y;
  show_rubber_box(picture, sx, sy, mouse_x, mouse_y);
  while (mouse_left) {
    processmessages_for_pointer();
    show_rubber_box(picture, sx, sy, mouse_x, mouse_y);
  }
  hide_rubber_box(picture);
  // Both corners are inclusive, so equal press and release points mean one pixel.
  return {std::min(sx, mouse_x), std::min(sy, mouse_y), std::max(sx, mouse_x), std::max(sy, mouse_y)};
}

void draw_icon(int32_t x, int32_t y) {
  for (int32_t j = 0; j < note_icon_height; ++j)
    for (int32_t i = 0; i < note_icon_width; ++i) {
      const uint8_t* p = note_icon_pixels + (j * note_icon_width + i) * 4;
      const int32_t px = x + i, py = y + j;
      // Pixels are read and written directly here, so this test does the clipping; fully
      // transparent icon pixels are passed over as well.
      if (p[3] == 0 || px < clip_x1 || px > clip_x2 || py < clip_y1 || py > clip_y2) continue;
      int32_t r, g, b;
      unpack_color(get_pixel(px, py), r, g, b);
      const auto mix = [&](int32_t under, int32_t over) {
        // Moves the screen's channel towards the icon's by alpha / 255: 100 under 200 at alpha 128
        // gives 150.
        return static_cast<uint8_t>(under + round_int((over - under) * p[3] / 255.0L));
      };
      put_pixel(px, py, pack_color(mix(r, p[0]), mix(g, p[1]), mix(b, p[2])));
    }
}

}  // namespace

tpixelrect note_screen_rect(int32_t image, int32_t index) {
  const timagerecord* r = image_record(image);
  // The empty rectangle has x2 < x1, so no point can hit it in note_at.
  if (!r || index < 1 || index > r->note_count || r->window <= 0) return {0, 0, -1, -1};
  const tnoterecord& n = r->notes[index - 1];
  const tpixelrect p = picture_screen_rect(window_table[r->window]);
  // The corner is scaled and scrolled, the size added unscaled. With the picture at 100, n.x1 =
  // 50, zoom 2 and scroll 30, x is 170; a corner distance of 65 puts the right edge at 235.
  const int32_t x = p.x1 + zoomed_corner(n.x1, r->zoom) - r->scroll_x;
  const int32_t y = p.y1 + zoomed_corner(n.y1, r->zoom) - r->scroll_y;
  return {x, y, x + (n.x2 - n.x1), y + (n.y2 - n.y1)};
}

int32_t note_at(int32_t image, int32_t x, int32_t y) {
  const timagerecord* r = image_record(image);
  if (!r) return 0;
  // Runs backwards because draw_notes paints in list order, which leaves the last note on top.
  for (int32_t i = r->note_count; i >= 1; --i) {
    const tpixelrect s = note_screen_rect(image, i);
    if (s.x1 <= x && x <= s.x2 && s.y1 <= y && y <= s.y2) return i;
  }
  return 0;
}

int32_t add_note(int32_t image, int32_t x1, int32_t y1, int32_t width, int32_t height) {
  timagerecord* r = image_record(image);
  const int32_t n = std::max(r->note_count, 0);
  mem_resize(r->notes, int64_t{n} * sizeof(tnoterecord), int64_t{n + 1} * sizeof(tnoterecord));
  tnoterecord& note = r->notes[n];
  // Zeroing leaves the text null and its length 0, which draw_note takes as a note without text.
  std::memset(static_cast<void*>(&note), 0, sizeof(tnoterecord));
  note.x1 = x1;
  note.y1 = y1;
  note.x2 = x1 + width - 1;
  note.y2 = y1 + height - 1;
  note.expanded = -1;
  r->note_count = n + 1;
  return n + 1;
}

void remove_note(int32_t image, int32_t index) {
  timagerecord* r = image_record(image);
  if (!r || index < 1 || index > r->note_count) return;
  // The note's own blocks must go before the move below overwrites the pointers to them.
  mem_free(r->notes[index - 1].text);
  mem_free(r->notes[index - 1].extra);
  std::memmove(static_cast<void*>(r->notes + index - 1), r->notes + index,
               static_cast<size_t>(r->note_count - index) * sizeof(tnoterecord));
  --r->note_count;
  mem_resize(r->notes, int64_t{r->note_count} * sizeof(tnoterecord), int64_t{r->note_count} * sizeof(tnoterecord));
}

void clickedimage_notes(int32_t image, int32_t, int32_t) {
  timagerecord* r = image_record(image);
  if (!r || r->window <= 0) return;
  // The image point passed in is ignored: notes are hit and sized in screen pixels, so the
  // pointer's position counts.
  const int32_t x = mouse_x, y = mouse_y;
  if (const int32_t hit = note_at(image, x, y)) {
    const tpixelrect s = note_screen_rect(image, hit);
    // The resize corner is tested first, then the title bar. With s.x2 = 200, a title press at x =
    // 182 moves the note and one from 183 on asks to delete it.
    if (x >= s.x2 - corner && y >= s.y2 - corner) {
      note_resize(image, hit);
    } else if (y <= s.y1 + title_rows) {
      if (x < s.x2 - close_columns) note_move(image, hit);
      else deletenote(image, hit);
    } else {
      note_edit_new = 0;
      image_notes_edit(image, hit);
    }
    return;
  }
  const tpixelrect d = drag_new_rectangle(picture_screen_rect(window_table[r->window]));
  int32_t ix = 0, iy = 0;
  screen_to_image(image, d.x1, d.y1, ix, iy);
  const int32_t index = add_note(image, ix, iy, std::max(d.x2 - d.x1 + 1, min_new_width),
                                 std::max(d.y2 - d.y1 + 1, min_new_height));
  r = image_record(image);
  tnoterecord& n = r->notes[index - 1];
  n.author = notes_author;
  for (int32_t k = 0; k < 3; ++k) n.color[k] = static_cast<uint8_t>(notes_color[k]);
  mark_modified(*r);
  set_layers_changed();
  redraw_window(r->window);
  // Has to be set before the dialog opens, so that Cancel removes the note just made.
  note_edit_new = -1;
  image_notes_edit(image, index);
}

void draw_notes(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy) {
  const timagerecord* r = image_record(image);
  if (!r || !r->notes) return;
  push_clip(x1, y1, x2, y2);
  for (int32_t i = 1; i <= r->note_count; ++i) {
    const tnoterecord& n = r->notes[i - 1];
    const int32_t x = x1 + zoomed_corner(n.x1, r->zoom) - sx, y = y1 + zoomed_corner(n.y1, r->zoom) - sy;
    if (n.expanded) draw_note(image, x, y, x + (n.x2 - n.x1), y + (n.y2 - n.y1), i);
    else draw_icon(x, y);
  }
  pop_clip();
}

void draw_note(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t index) {
  const timagerecord* r = image_record(image);
  if (!r || index < 1 || index > r->note_count) return;
  if (x2 < clip_x1 || x1 > clip_x2 || y2 < clip_y1 || y1 > clip_y2) return;
  const tnoterecord& n = r->notes[index - 1];
  const int32_t c = pack_color(n.color[0], n.color[1], n.color[2]);
  fill_rect_clipped(x1, y1, x2, y1 + title_rows - 1, c);
  draw_line(x2 - 5, y1 + 5, x2 - 12, y1 + 12, text_color);
  draw_line(x2 - 12, y1 + 5, x2 - 5, y1 + 12, text_color);
  // A note too low to have a body gets no side edges.
  if (y1 + title_rows <= y2 - 1) {
    vline_clipped(x1, y1 + title_rows, y2 - 1, c);
    vline_clipped(x2, y1 + title_rows, y2 - 1, c);
  }
  hline_clipped(x1, x2, y2, c);
  const int32_t bx1 = std::max(x1 + 1, clip_x1), bx2 = std::min(x2 - 1, clip_x2);
  const int32_t by1 = std::max(y1 + title_rows, clip_y1), by2 = std::min(y2 - 1, clip_y2);
  for (int32_t y = by1; y <= by2; ++y)
    for (int32_t x = bx1; x <= bx2; ++x) {
      int32_t pr, pg, pb;
      unpack_color(get_pixel(x, y), pr, pg, pb);
      // Takes 191/255 of the way to the note's colour, so about a quarter of the picture shows
      // through: for a note channel of 240, 0 becomes 180 and 255 becomes 244.
      const auto tint = [](int32_t p, int32_t k) { return static_cast<uint8_t>(p + round_int(191.0L * (k - p) / 255)); };
      put_pixel(x, y, pack_color(tint(pr, n.color[0]), tint(pg, n.color[1]), tint(pb, n.color[2])));
    }
  current_face = 1;
  string255 title;
  // The 20 pixels held back end the author's name before the close cross, which starts at x2 - 12.
  fit_text_to_width(n.author.view(), x2 - x1 - 20, title);
  draw_text_clipped(x1 + 3, y1 + 4, title.view(), text_color);
  if (n.text_length > 0 && n.text) {
    current_face = 6;
    push_clip(x1 + 1, y1 + title_rows, x2 - 1, y2 - 1);
    draw_text_wrapped(x1 + 3, y1 + 21, x2 - 3, y2 - 3, std::string_view(n.text, static_cast<size_t>(n.text_length)),
                      text_color);
    pop_clip();
  }
  current_face = 0;
}
