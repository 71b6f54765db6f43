// The live preview of the adjustment dialogs: the adjustment changes the current layer in place
// over the part of the image the window shows (or the selection's box), the unadjusted rows of that
// area wait in a backup, and every pass puts them back before it adjusts again, band by band, with
// the window re-composited after each band. One preview at a time (the dialogs are modal); GUI
// thread only.
//
// A dialog: preview_begin, preview_watch for each of its values, preview_run (its loop, which
// returns once the dialog window is closed); its OK calls preview_end (0) and then applies the row
// procedure to every row (adjust_apply_rows, adjust_apply.h), its Cancel calls preview_end (-1).
#pragma once
#include <cstdint>

#include "adjust/tones/adjust_globals.h"
#include "image/memory/vbuffer.h"

// One watched variable: kinds 1 and 2 int32, 3 int32 (kept apart), 4 single.
struct tpreviewwatch {
  void* address;
  int32_t kind;
  int32_t last_value;   // kinds 1, 2; starts at -123456
  float last_single;    // kind 4; starts at -0.123456
  int32_t last_value3;  // kind 3; starts at 123
};

constexpr int32_t preview_no_row = 16001;  // beyond the tallest image
constexpr int32_t preview_rows_per_step = 128;

struct tpreviewstate {
  int32_t active;
  int32_t changed;
  int32_t pending;
  int32_t image;
  tadjustrowproc row_proc;
  tadjustprepareproc prepare_proc;
  int32_t watch_count;
  tpreviewwatch* watches;
  tvbufferhandle backup;  // 0 none
  int32_t box_x1, box_y1, box_width, box_height;
  int32_t saved_x1, saved_y1, saved_width, saved_height;
  int32_t row_cursor;
  int32_t band_start;
  int32_t corner_x, corner_y;  // the box's top-left corner at the last pass, for the view test
  int32_t passes;              // passes started since preview_begin
};
extern tpreviewstate preview_state;

void preview_begin(int32_t image, tadjustrowproc row_proc, tadjustprepareproc prepare_proc, int32_t window);
void preview_watch(void* address, int32_t kind);
// The dialog's loop; returns when the window is no longer in use.
void preview_run(int32_t window);
// One step of a pass: at most one band of rows.
void preview_render();
// Ends the preview: the unadjusted rows go back into the layer; with apply not 0 the image is also
// re-rendered at once.
void preview_end(int32_t apply);

// Sets changed when a watched value differs from what was seen last (each entry then keeps it).
void preview_check_watches();
// Sets changed when the box of the next pass starts elsewhere than the last one (the view scrolled).
void preview_check_view();
// The box the next pass covers (clamped to the image): the selection's tight box, else the part the
// image window shows (the whole image without a window). False for an empty box.
bool preview_box(int32_t image, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);
// Rows per step at a zoom code: 128, raised to a multiple of the reduction.
int32_t preview_step_rows(int32_t zoom);
