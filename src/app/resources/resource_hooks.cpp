// The resource libraries' hooks to the units above them (see resource_hooks.h).
#include "app/resources/resource_hooks.h"

int32_t (*brushes_window_hook)() = nullptr;
int32_t (*patterns_window_hook)() = nullptr;
void (*brush_popup_new_brush_hook)() = nullptr;
void (*brush_popup_close_hook)() = nullptr;
tmenupainter font_item_painter_hook = nullptr;
string255* applied_font_ptr = nullptr;
int32_t* text_style_index_ptr = nullptr;
void (*enum_printers_hook)() = nullptr;
