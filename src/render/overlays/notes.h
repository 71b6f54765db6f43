// Notes: coloured sticky labels pinned on an image with the notes tool. A note's top-left corner is
// an image position, its width and height are screen pixels at every zoom; it has a title bar with
// the author and a close cross, and a tinted body with word-wrapped text, or shows only an icon
// while collapsed. Hit tests and drags use the rectangle the note is drawn in.
#pragma once
#include <cstdint>

#include "gui/surface/screen_clip.h"
#include "os/shortstr.h"

// The notes tool's options for new notes: "Author:" and "Color:".
extern string255 notes_author;
extern int32_t notes_color[3];
// The start-up's note defaults: notes shown, new notes light grey (240, 240, 240) and without an
// author.
void notes_defaults();

// The collapsed note's icon: 25 x 28 pixels of red, green, blue, alpha (255 opaque), rows from the
// top. Drawn by scripts/generators/note_icon.cpp at build time.
constexpr int32_t note_icon_width = 25, note_icon_height = 28;
extern const uint8_t note_icon_pixels[note_icon_width * note_icon_height * 4];

// The screen rectangle note index (1-based) is drawn in for the view of the image's window.
tpixelrect note_screen_rect(int32_t image, int32_t index);
// The topmost note (the last in the list) whose drawn rectangle holds the screen point; 0 none.
int32_t note_at(int32_t image, int32_t x, int32_t y);

// The notes tool's press at image point (x, y): resize, move, delete, edit or create a note.
void clickedimage_notes(int32_t image, int32_t x, int32_t y);
// All notes of the image into the picture rectangle at the view's scroll position, clipped to it.
void draw_notes(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy);
// One expanded note at its screen rectangle.
void draw_note(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t index);
// Appends a note; returns its index.
int32_t add_note(int32_t image, int32_t x1, int32_t y1, int32_t width, int32_t height);
// Removes note index, freeing what it owns.
void remove_note(int32_t image, int32_t index);

// The edit dialog "Annotation...": its buffer, the edited note and whether it was made by the
// click that opened the dialog (Cancel then removes it).
extern string255 note_edit_buffer;
extern int32_t note_edit_image, note_edit_index, note_edit_window, note_edit_new;
void image_notes_edit(int32_t image, int32_t index);
void note_save();
void note_cancel();
