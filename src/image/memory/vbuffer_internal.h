// What the two files of the tiled memory unit share; not for other units.
// Every routine here expects the caller to hold the store's lock exclusive, or shared together with
// the page lock.
#pragma once
#include <mutex>

#include "image/memory/vbuffer.h"

// Guards the page records, the use list, the use clock and the swap slots among threads that hold
// the store's lock shared. Held only for bookkeeping, never while bytes are copied, and never
// while the store's lock is taken.
extern std::mutex vbuffer_pages_lock;
struct tvbufferpages {
  tvbuffersharedlock shared;
  std::lock_guard<std::mutex> pages{vbuffer_pages_lock};
};

// The record of a handle, or nil for a handle outside 1..4096 or a free one.
inline tvbufferrecord* vbuffer_record(tvbufferhandle handle) {
  if (handle < 1 || handle > vbuffer_handle_count) return nullptr;
  return vbuffer_table[handle];
}

// Takes the clock's value and advances the clock by one.
int32_t vbuffer_take_stamp();
// Writes the stamp into the page and, when it is in memory, moves it to the newest end of the use
// list (or among the oldest pages for a stamp of 0).
void vbuffer_touch(tvbufferpagerecord* page, int32_t stamp);
// Brings the page of the record in when it is not in memory, every line holding its bytes. False
// when it could not be read back.
bool vbuffer_make_resident(tvbufferrecord* record, tvbufferpagerecord* page);
// The same for the row routines: a never-written page comes in with every line pending (still to
// be filled with the pattern), and lines already pending stay so.
bool vbuffer_make_resident_lines(tvbufferrecord* record, tvbufferpagerecord* page);
// Whether line (0..127) of a page in memory is pending; filling one pending line or all of them.
inline bool vbuffer_line_pending(const tvbufferpagerecord* page, int64_t line) {
  return (page->pending_lines[line >> 6] >> (line & 63)) & 1;
}
void vbuffer_fill_line(const tvbufferrecord* record, tvbufferpagerecord* page, int64_t line);
void vbuffer_fill_pending(const tvbufferrecord* record, tvbufferpagerecord* page);
// Records that a swap write or read failed (reported once, after the lock is released).
void vbuffer_note_failure(bool write);
// Writes the record's fill pattern over count bytes (vbuffer_fill_pattern without the lookup).
void vbuffer_fill_from_record(const tvbufferrecord* record, uint8_t* destination, int64_t count);
