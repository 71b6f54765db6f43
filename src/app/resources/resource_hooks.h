// What the resource libraries need of the units above them (tool panels, the library pop-ups,
// the text tool, printing): procedure variables and published pointers, nil until the owner's
// set-up fills them. A nil hook leaves its step out as each comment says.
#pragma once
#include <cstdint>
#include <string_view>

#include "gui/interaction/popup_menu.h"
#include "os/shortstr.h"

// The Brushes and Patterns panels' window numbers, redrawn after brush and pattern changes; 0
// while closed. Nil: no panel is open. Filled by the tool panels' set-up (panels_setup,
// panels/windows/panels_setup.cpp) with the Brushes and Patterns windows' numbers.
extern int32_t (*brushes_window_hook)();
extern int32_t (*patterns_window_hook)();

// "New" made a brush: the brush pop-up turns to its "Shape" page and repaints. Nil: nothing.
// Filled by the program's own windows' set-up (dialogs_setup, app/dialogs/dialogs_setup.cpp).
extern void (*brush_popup_new_brush_hook)();
// Closes the brush pop-up through its close procedure (which may ask to save the library) before a
// brush set is imported. Nil: no pop-up to close. Filled by the program's own windows' set-up
// (dialogs_setup, app/dialogs/dialogs_setup.cpp).
extern void (*brush_popup_close_hook)();

// The font-preview item painter that the letter menus of the font menu take as their painter. Nil:
// they draw their captions as text. Filled by the text tool's set-up (init_texttool,
// tools/text/text_tool_setup.cpp).
extern tmenupainter font_item_painter_hook;
// The family the text tool applied last and its style index (1-based into text_style_menu). Nil:
// no font was applied (a family change always rebuilds the style list) and there is no index to
// reset. Filled by the text tool's set-up (init_texttool, tools/text/text_tool_setup.cpp).
extern string255* applied_font_ptr;
extern int32_t* text_style_index_ptr;

// Fills the printer list. Nil: no printers. Filled by printing's set-up (print_setup,
// services/print/print_setup.cpp) with enum_printers_proc.
extern void (*enum_printers_hook)();
