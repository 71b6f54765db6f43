// Clearing a text layer's pixels (the whole text box, the boxes of some characters, the whole
// layer) and rebuilding a text layer from its record, as the undo store does after undoing a text
// step. GUI thread only.
#pragma once
#include <cstdint>

struct timagerecord;

// Rows y1..y2 of the text box become transparent white (bytes 255).
void textbox_clear(int32_t image, int32_t layer, int32_t y1, int32_t y2);
// The glyph box of every character first..last that has one becomes transparent white.
void textchars_clear(int32_t image, int32_t layer, int32_t first, int32_t last);
// A new pixel buffer of the layer's size that reads as transparent white.
void textlayer_clear_pixels(int32_t image, int32_t layer);
// Draws the layer anew from its text record with the options in force: the glyph cache reset to
// "MaxFontMemory", the faces opened, the pixels cleared, every character set, the lines measured
// and all drawn; then the faces closed and the cache freed. The record keeps its tables.
void rerender_textlayer(int32_t image, int32_t layer);
// Makes the layer's text record the edited text (its box moved by the layer's position, its font
// table and characters the same memory blocks), reopens the fonts, and lays out and draws every
// character anew on cleared pixels. Nothing for a layer without a text record.
void textlayer_take_over(int32_t image, int32_t layer);

// Text goes into the layer's own pixels: while one of these lives, the image's edit target is the
// layer (a text layer with a mask otherwise edits the mask).
class ttextpixels {
 public:
  explicit ttextpixels(int32_t image);
  ~ttextpixels();
  ttextpixels(const ttextpixels&) = delete;
  ttextpixels& operator=(const ttextpixels&) = delete;

 private:
  timagerecord* record_;
  int32_t saved_target_;
};
