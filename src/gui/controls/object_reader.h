// Reading a window's object stream (gui/controls/object_stream.h): a read cursor with one reader
// per field kind, the one-line accessors of the caller's variables that records point to, the
// record header with its corners decoded, and the one walk over a window's stream that decides
// which records show. The painter, the click dispatch, hover tracking, bubble help and the wheel
// all read a window through that walk, so what reacts is what is drawn. The field readers are
// mechanical and check nothing; the header reader stops at the stream's end. GUI thread only.
#pragma once
#include <cstdint>
#include <functional>

#include "gui/controls/object_stream.h"
#include "gui/surface/screen_clip.h"
#include "os/shortstr.h"

// The read position inside a window's stream.
extern uint8_t* object_read_cursor;

void object_seek(uint8_t* position);
// Each returns the field at the cursor and moves the cursor past it.
uint8_t object_read_byte();
uint16_t object_read_word();
int32_t object_read_int();
float object_read_single();
void* object_read_pointer();
// A counted text.
string255 object_read_text();
// The cursor as an address.
uint8_t* object_position();

// A procedure field, read as a pointer.
template <class P>
inline P object_read_proc() {
  return reinterpret_cast<P>(object_read_pointer());
}

// The caller's variables, through the pointers the records hold; a nil pointer reads 0 and takes
// no write.
int32_t read_int_at(const void* p);
void write_int_at(void* p, int32_t value);
uint8_t read_byte_at(const void* p);
void write_byte_at(void* p, uint8_t value);
int16_t read_int16_at(const void* p);
void write_int16_at(void* p, int16_t value);
float read_single_at(const void* p);
void write_single_at(void* p, float value);

// One record's header.
struct tobjectheader {
  uint8_t type;
  uint8_t length;             // of the payload
  int32_t x1, y1, x2, y2;     // decoded: screen (or drawing-target) pixels
  uint16_t flags;
  uint8_t* payload;
  uint8_t* next;              // the following record
};

// Reads the header at the cursor, decodes both corners against the area with
// decode_object_rect of the window, and leaves the cursor at the payload. False at the stream's
// end: the end record, or a record that would reach past `end`.
bool object_read_header(int32_t window, const tpixelrect& area, const uint8_t* end,
                         tobjectheader& header);

// Greyed objects are drawn grey where their type has a grey look and never react; on a page or
// sub-page start the flag only takes away its frame and tab.
inline bool object_greyed(const tobjectheader& h) { return (h.flags & of_greyed) != 0; }

// True when the point lies in the record's decoded rectangle, edges included.
bool object_contains(const tobjectheader& h, int32_t x, int32_t y);

// ---- The walk over a window's stream ----
// Title tabs, pages and sub-pages decide what shows: the records after a title tab belong to it up
// to the next title tab, those between a page start and its end to the page, those between a
// sub-page start and its end (nested in a page) to the sub-page; each shows only while its
// variable holds its number or value. A sub-page that is not current hides its records from every
// reader; the walk passes over them, and over sub-page starts that do not show, in silence.

// What the record at hand is to the walk.
enum class tobjectplace : uint8_t {
  shown,       // a record that shows (anything but the three kinds below)
  title_tab,   // a title tab, described by the walk's tab fields and caption
  page,        // the start of a page or sub-page that shows, its caption in the walk
  under_page,  // hidden by a page that is not current, or the start of such a page
  under_tab,   // hidden by a title tab that is not current
};

struct tobjectwalk {
  int32_t window;
  tpixelrect area;         // what the corners are decoded against
  tobjectheader header;    // the record at hand
  tobjectplace place;
  int32_t number;          // of the record at hand: its place in the stream from 1, all counted
  int32_t button_number;   // push buttons that showed so far, the record at hand included
  // The last title tab met: its number from 1, whether its variable holds that number, the
  // variable, and its place in the tab row. The row starts at the area's left edge + 2; a tab
  // takes caption width in face 7 + 10 pixels of it, unless the window's title-tab variant leaves
  // it out of the row (flag 0x200 keeps none but the current tab, with 0x400; alone, none at all).
  int32_t tab_number;
  bool tab_current;
  int32_t* tab_variable;
  bool tab_in_row;
  int32_t tab_left, tab_right;
  string255 caption;       // of a title tab, or of a page or sub-page start that shows
  // The walk's own state.
  uint8_t* stream;
  const uint8_t* end;
  uint8_t* next;
  int32_t row_end;
  bool tab_hides, page_hides, subpage_hides;
};

// Starts a walk over the window's stream, decoding the corners against `area` (the painter's
// object area on its drawing target), or against the window's object area on the screen. A
// window not in use, without a stream or docked gives a walk that yields nothing.
void object_walk_begin(tobjectwalk& walk, int32_t window, const tpixelrect& area);
void object_walk_begin(tobjectwalk& walk, int32_t window);
// Moves to the next record the walk yields and leaves the read cursor at its payload (past the
// fields the walk read itself for a title tab or page). False at the stream's end, and once the
// window is closed or its stream replaced, so a reaction may close or rebuild the window.
bool object_walk_next(tobjectwalk& walk);
// The same, passing over everything but the records that show.
bool object_walk_next_shown(tobjectwalk& walk);
// True while the window is in use and still holds the stream the walk reads.
bool object_walk_valid(const tobjectwalk& walk);

// Calls visit for each record of the window that shows, in stream order, with the read cursor at
// its payload; visit returns false to end the walk.
void walk_shown_objects(int32_t window, const std::function<bool(const tobjectheader&)>& visit);
