// Whether a window shows every control whole, for tests of dialog layouts: each control that the
// object walk yields for the tab and pages shown now must lie inside the window's object area, and
// the texts of labels, check boxes, radio buttons and drop-down lists must end inside it, a
// drop-down's item inside the room its painter gives it. Texts are measured with the interface
// font loaded now, in the faces their painters use. Header only: it reads the GUI library.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/controls/object_hooks.h"
#include "gui/controls/object_reader.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/window_table.h"

// The width of the text in the face, the face left as it was.
inline int32_t dialog_fit_text_width(std::string_view text, int32_t face) {
  const int32_t kept = current_face;
  current_face = face;
  const int32_t width = text_width(text);
  current_face = kept;
  return width;
}

// One line for each control of the window that does not show whole; empty when all do.
inline std::vector<std::string> cut_controls(int32_t window) {
  std::vector<std::string> cut;
  if (!window_in_use(window)) return cut;
  const tpixelrect area = object_area(window);
  auto check = [&](const std::string& what, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 >= area.x1 && y1 >= area.y1 && x2 <= area.x2 && y2 <= area.y2) return;
    cut.push_back(what + " spans (" + std::to_string(x1 - area.x1) + ", " + std::to_string(y1 - area.y1) + ")-(" +
                  std::to_string(x2 - area.x1) + ", " + std::to_string(y2 - area.y1) + ") of an area " +
                  std::to_string(area.x2 - area.x1 + 1) + " x " + std::to_string(area.y2 - area.y1 + 1));
  };
  tobjectwalk walk;
  object_walk_begin(walk, window);
  while (object_walk_next(walk)) {
    if (walk.place != tobjectplace::shown) continue;
    const tobjectheader& h = walk.header;
    switch (h.type) {
      case ot_label: {
        object_read_int();  // the colour
        const string255 text = object_read_text();
        int32_t face = (h.flags & 0x1) ? 1 : 0;
        if (h.flags & 0x2) face += 2;
        if (h.flags & 0x40) face = 6;
        else if (h.flags & 0x80) face = 5;
        const int32_t width = dialog_fit_text_width(text.view(), face);
        int32_t x = h.x1;
        if (h.flags & 0x8) x -= width - 1;
        else if (h.flags & 0x10) x -= width / 2;
        check("label \"" + text.str() + "\"", x, h.y1, x + width - 1, h.y1 + 11);
        break;
      }
      case ot_checkbox:
      case ot_checkbox_callback: {
        object_read_pointer();
        if (h.type == ot_checkbox_callback) object_read_pointer();
        const string255 caption = object_read_text();
        const int32_t face = (h.flags & 0x1) ? 1 : (h.flags & 0x2) ? 6 : 0;
        check("check box \"" + caption.str() + "\"", h.x1, h.y1,
              h.x1 + 15 + dialog_fit_text_width(caption.view(), face) - 1, h.y1 + 11);
        break;
      }
      case ot_radio: {
        object_read_int();
        object_read_pointer();
        const string255 caption = object_read_text();
        check("radio button \"" + caption.str() + "\"", h.x1, h.y1,
              h.x1 + 14 + dialog_fit_text_width(caption.view(), 0) - 1, h.y1 + 11);
        break;
      }
      case ot_dropdown: {
        void* stored = object_read_pointer();
        const int32_t* id = static_cast<const int32_t*>(object_read_pointer());
        tmenurecord* menu = static_cast<tmenurecord*>(stored);
        if (h.flags & df_menu_variable) menu = stored ? *static_cast<tmenurecord**>(stored) : nullptr;
        check("drop-down list", h.x1, h.y1, h.x2, h.y2);
        if (!menu || !menu_caption_hook) break;
        // Every item the list offers, as the painter shows the chosen one.
        for (int32_t item = 1; item <= menu->count; ++item) {
          if (menu->items[item - 1].flags & mi_separator) continue;
          string255 caption;
          menu_caption_hook(item, menu, caption);
          const int32_t start = h.x1 + menu_select_offset + 6;
          const int32_t end = start + dialog_fit_text_width(caption.view(), 0) - 1;
          if (end > h.x2 - 19)
            cut.push_back("drop-down item \"" + caption.str() + "\" ends at " + std::to_string(end - h.x1) +
                          " of a list whose text room ends at " + std::to_string(h.x2 - 19 - h.x1));
        }
        (void)id;
        break;
      }
      case ot_tip:
      case ot_tip_variable:
      case ot_tip_callback:
      case ot_cursor_area:
      case ot_cursor_callback:
      case ot_linked_redraw:
      case ot_linked_redraw_end:
      case ot_clip:
      case ot_clip_end:
        break;
      default:
        // Procedure holders (paint and mouse areas of no size) take no room.
        if (h.x2 > h.x1 || h.y2 > h.y1) check("object of type " + std::to_string(h.type), h.x1, h.y1, h.x2, h.y2);
        break;
    }
  }
  return cut;
}
