// The effect dialog: runeffect, the one entry through which an installed effect is applied to
// effect_image. For an effect with options it has the effect build its options items and opens the
// effect window (format_run.h's effect_window): a page with a control per options item and a
// 220 x 200 live preview, a page that repeats the effect over a range of frames or layers with
// per-frame changes of its sliders, and the Options page (channel, global opacity, ignoring the
// selection, overflowing values). OK applies the effect; Cancel and the close box close the window.
// Effects without options, repeated effects and the explorer's runs are applied at once. The window
// is modal and returns at once: the main loop's dispatch drives its buttons. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "os/shortstr.h"
#include "plugins/host/memory_stream.h"

struct tmenurecord;

// The current page: 1 Effect, 2 Animation or Layers when present, then Options.
extern int32_t effect_dialog_tab;
// The list of the animated rows' operations ("", "increase", "decrease", "multiply", "divide", ids
// 1..5), built once by the effects' set-up.
extern tmenurecord* animated_operation_list;

struct teffectdialog {
  int32_t open = 0;
  int32_t effect = 0;
  int32_t image = 0;
  int32_t temp_layer = 0;  // the reduced layer of an ef_new_layer effect; 0 none
  int32_t frame_page = 0;  // -1 when the Animation or Layers page is shown
  std::vector<toptionedit> work;  // what the controls edit, per item; see store_dialog_values
  std::vector<int32_t> group_first;  // per item: its radio group's first item, -1 none
  tmenurecord* channel_list = nullptr;
};
extern teffectdialog effect_dialog;

// Entry point: applies the effect, or opens its window and returns.
void runeffect(int32_t effect);
// Applies the effect to effect_image with the entry's host record (in repeat mode the last applied
// run's record with the image, layer, gradient, pattern and colours of now).
void apply_effect(int32_t effect);

// The window's buttons: OK, Cancel (also the close box), Explore.
void applyconfiguredeffect();
void effect_dialog_cancel();
void effect_dialog_explore();

// The window's client height for the options items: 280, and 20 more per row past ten (a matrix
// takes three or five rows, a drop-down on a row of its own two).
int32_t effect_window_height(const toptionitem* items, int32_t count);
// Writes the controls' copies into the options items of the dialog's effect.
void store_dialog_values();

// ---- Building the window (effect_dialog_items.cpp) ----

// The height an item's controls take beyond its row's 20 pixels.
int32_t option_row_extra(const toptionitem& item);
// The copies of the items' values and the radio groups for the open dialog.
void load_dialog_values();
// The controls of the options items, rows from y = 30.
void add_option_rows();
// The Animation or Layers page and the Options page (with their title tabs).
void add_frame_page();
void add_options_page();
