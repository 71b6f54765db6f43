// The text tool's set-up (see text_tool_setup.h).
#include "tools/text/text_tool_setup.h"

#include "app/resources/resource_hooks.h"
#include "gui/interaction/popup_menu.h"
#include "render/canvas/image_window_hooks.h"
#include "tools/text/font_previews.h"
#include "tools/text/text_edit_mode.h"
#include "tools/text/text_frame.h"
#include "tools/text/text_state.h"

// Connects the text tool to lower units by storing addresses of its functions and variables in
// their hooks, so it has to run before those hooks are needed.
void init_texttool() {
  textedit_state_hook = textedit_state;
  text_frame_state_hook = text_frame_state;
  menu_item_tip_hook = fontpreview_popup;
  font_item_painter_hook = fontmenu_paint_item;
  // Shares the variable itself, so later changes show through the pointer.
  applied_font_ptr = &text_applied_family;
  text_style_index_ptr = &text_style;
  text_leading = 1;
}
