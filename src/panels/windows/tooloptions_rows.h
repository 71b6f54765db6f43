// The rows the Tool options window's pages are made of: a label right-aligned before a slider with
// its spin field or before a drop-down, 20 pixels apart; the shape pages put their labels and
// controls 10 pixels further left. Inline builders for the pages' files.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "os/translation.h"
#include "panels/tools/panel_pictures.h"
#include "render/canvas/image_window_hooks.h"

struct tmenurecord;

// Where a page's rows put their parts: the label's right end, the slider's left end and the
// drop-down's left end.
struct trowplaces {
  int32_t label_right, slider_left, drop_left;
};
constexpr trowplaces tooloptions_rows{60, 68, 65};
constexpr trowplaces tooloptions_shape_rows{50, 58, 55};
constexpr int32_t tooloptions_right = 192;
// Right-aligned labels end at their x.
constexpr int32_t tooloptions_label_right = 0x8, tooloptions_label_centred = 0x10;

inline void tooloptions_label(int32_t x, int32_t y, const char* text) {
  add_label(x, y, tr(text), text_color, tooloptions_label_right);
}
inline void tooloptions_slider(int32_t y, const char* text, int32_t* value, int32_t low, int32_t high,
                               const trowplaces& at = tooloptions_rows) {
  tooloptions_label(at.label_right, y + 4, text);
  add_int_slider(at.slider_left, 146, y + 6, value, low, high);
  add_int_spin(154, y, tooloptions_right, y + 17, value, low, high, ef_small);
}
inline void tooloptions_drop(int32_t y, const char* text, tmenurecord* menu, int32_t* value,
                             const trowplaces& at = tooloptions_rows) {
  tooloptions_label(at.label_right, y + 4, text);
  add_dropdown(at.drop_left, y, tooloptions_right, y + 17, menu, value);
}
inline void tooloptions_drop_var(int32_t y, const char* text, tmenurecord** menu, int32_t* value,
                                 const trowplaces& at = tooloptions_rows) {
  tooloptions_label(at.label_right, y + 4, text);
  add_dropdown_var(at.drop_left, y, tooloptions_right, y + 17, menu, value);
}
inline void tooloptions_separator(int32_t y) { add_separator(0, 194, y); }
inline void tooloptions_check(int32_t x, int32_t y, int32_t* flag, const char* caption) {
  add_checkbox(x, y, flag, tr(caption), 0);
}

// The part of a page shown while the variable has the value.
inline void tooloptions_when(int32_t value, int32_t* variable) {
  begin_subpage(0, 0, -1, -1, "", value, variable, of_greyed);
}

// One picture radio of a variant group: its left edge, the value it stores and its tip.
struct tvariantradio {
  int32_t x;
  int32_t value;
  const char* tip;
};
// The variant radios of a tool at y 34..57, showing the Tools window's variant pictures, in a
// group that redraws the Tools window after a change so that its button shows the new variant.
inline void tooloptions_variants(int32_t tool, int32_t* variable, std::initializer_list<tvariantradio> radios) {
  begin_linked_redraw(0, 0, -1, -1, &tools_window);
  for (const tvariantradio& r : radios)
    add_image_radio(r.x, 34, r.x + 23, 57, 0, 0, tool_picture(tool, r.value), tr(r.tip), r.value, variable,
                    panel_picture_key);
  end_linked_redraw();
}
// Two spin fields of a size with a centred "x" between them.
inline void tooloptions_size_pair(int32_t y, int32_t x1, int32_t x2, int32_t x3, int32_t x4, int32_t between,
                                  int32_t* first, int32_t* second, int32_t flags = ef_small) {
  add_int_spin(x1, y, x2, y + 17, first, 1, 16000, flags);
  add_label(between, y + 4, "x", text_color, tooloptions_label_centred);
  add_int_spin(x3, y, x4, y + 17, second, 1, 16000, flags);
}
