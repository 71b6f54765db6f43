// The program's own clipboard: a short list of pixel buffers, each a rectangle of pixels copied
// from an image (or imported from the system clipboard) with its colour model, depth, resolution
// and colour profile. Copy, Cut and Copy merged add a buffer; Paste puts the current one into an
// image as a new layer, into the current layer (Alt held), its mask or the selection; Paste as new
// image makes an image of it. When the list is full the oldest buffer is dropped. The buffers live
// in the tiled memory with their pages marked oldest, so the swap-out moves them first. GUI thread
// only.
#pragma once
#include <cstdint>
#include <string_view>

#include "image/memory/vbuffer.h"
#include "os/shortstr.h"

// The kind of a buffer copied from a layer mask: one mask byte and one transparency byte a pixel.
constexpr int32_t clipboard_model_mask = 11;

struct tclipboardrecord {
  int32_t model;              // 1 RGB, 2 Lab, 3 CMYK, 4 grey, 5 HDR, 11 mask
  int32_t bytes_per_channel;  // 1, 2 or 4
  int32_t bytes_per_pixel;
  uint32_t stamp;  // creation, DOS packed
  int32_t width;
  int32_t height;
  tvbufferhandle pixels;  // rows packed, width x bytes per pixel each; 0 none
  int32_t managed;        // -1: the pixels carry the profile named below
  float resolution;       // DPI
  string255 name;
  string255 profile;
};

// The list, 1-based (clipboard_buffers[n - 1] is buffer n); nil when empty.
extern tclipboardrecord* clipboard_buffers;
extern int32_t clipboard_count;
// 0 when the list is empty.
extern int32_t clipboard_current;
// Running number of the buffers' names.
extern int32_t clipboard_namecounter;

// Buffer n, or nil outside 1..count.
tclipboardrecord* clipboard_buffer(int32_t n);
// Appends an empty record stamped now and returns its number (the count). A full list (the
// setting "Clipboards", at least 1) drops its oldest buffer first.
int32_t clipboard_add();
// Removes buffer n (nothing outside 1..count); the current buffer stays within the list.
void clipboard_delete(int32_t n);
// Gives buffer n the next name: "untitled<k>", or "mask<k>" for a mask buffer.
void clipboard_name(int32_t n);
// The list's views (the clipboard window, turned to its Buffers page, and the Layers window) are
// redrawn.
void clipboard_refresh();
// Frees every buffer (the program's end and the tests).
void clipboard_clear();
// Bytes of pixels the buffers hold.
int64_t clipboard_bytes();

// Copy (merged false, cut false), Copy merged (true, false) and Cut (false, true) of the image's
// selected pixels; nothing without a selection. Copying while the selection itself is the edit
// target is refused with a message.
void clipboard_copy(int32_t image, bool merged, bool cut);
// Pastes the current buffer: target 0 as a new layer (with Alt held into the current layer), 1
// into the current layer's mask, 2 as the selection. One Undo takes the whole paste back.
void clipboard_paste(int32_t image, int32_t target);
// A new image (in a new window) of the current buffer.
void clipboard_pastenewimage();

// ---- Pictures of other programs, and ours for them ----

// The system clipboard's change counter seen by the last watch; 0 at start, so that a picture
// already there is imported at the first timer tick.
extern int32_t clipboard_last_sequence;
// Run on every timer tick: when the counter moved and another program offers a picture, imports it.
void clipboard_watch();
// Imports the system clipboard's picture now as a new 8-bit RGB buffer "imported<k>", which
// becomes current; a refused picture gives its message and leaves no buffer.
void clipboard_import();
// Export clipboard: the current buffer goes on the system clipboard as 8-bit RGBA, whatever its
// colour model and depth (the plain conversions to 8-bit RGB; transparency becomes opacity), for
// other programs to read as PNG or BMP. Nothing without a buffer; a message when the system
// clipboard cannot be had (no X11 display, or the display refused).
void clipboard_export();
// The import of one packed DIB block (opacity: the fourth byte of plain 32-bit pixels is their
// opacity); false, after the message, when it is refused or its pixels cannot be had.
bool clipboard_import_block(const uint8_t* block, uint64_t size, bool opacity);
