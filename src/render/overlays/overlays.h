// Overlays drawn over the picture by the canvas painter and the quick repaint: the current
// layer's bounds with handles, boxes around the layers marked as selected objects, the text tool's
// frame with its selection highlight and spelling marks, and the image's vector paths. Each takes
// (image, picture x1, y1, x2, y2 on the screen, scroll x, scroll y), draws clipped to the picture
// and changes nothing.
#pragma once
#include <cstdint>

#include "image/records/image_records.h"
#include "os/shortstr.h"

void draw_layer_bounds(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy);
void draw_selected_objects(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy);
void draw_text_frame(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy);
void draw_paths(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy);

// True when the layer has at least one pixel that is not fully transparent.
bool layer_has_content(int32_t image, int32_t layer);

// ---- What the text frame reads of the text tool ----

// A suggestion list of a misspelt word.
struct tspellsuggestions {
  int32_t count;
  const string255* texts;
};
// One spelling error: its word box in image pixels and its character range (1-based).
struct tspellerror {
  int32_t ignored;
  int32_t x1, y1, x2, y2;
  int32_t first, last;
  const tspellsuggestions* suggestions;  // nil: none
};
// The text tool's state while it edits a text layer.
struct ttextframestate {
  int32_t x1, y1, x2, y2;  // the text box, image pixels
  int32_t box_flag;        // 0: a free box, drawn with handles
  const ttextchar* chars;
  int32_t char_count;
  int32_t selection_first, selection_last;  // 1-based, inclusive
  const tspellerror* errors;
  int32_t error_count;
  int32_t caret_index;
  int32_t caret_x, caret_y;  // on the screen
};
// The state while a text layer is edited; false otherwise (the frame then draws nothing). Filled
// by init_texttool.
extern bool (*text_frame_state_hook)(ttextframestate& state);

// "SpellcheckColor" of the spelling marks.
extern int32_t spellcheck_pixel;

// Helpers shared with the notes and tests: the box of the text selection merged per line.
struct tscreenbox {
  int32_t x1, y1, x2, y2;
};
// Boxes in feed order merged into one rectangle per text line: a box whose left edge is not right of
// the previous one's starts a new rectangle; consecutive rectangles then meet halfway.
void merge_highlight_boxes(const tscreenbox* boxes, int32_t count, tscreenbox* out, int32_t& out_count);
