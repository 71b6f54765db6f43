// The text tool's set-up (see text_tool_setup.h).
#include "tools/text/text_tool_setup.h"

#include "app/resources/resource_hooks.h"
#include "render/canvas/image_window_hooks.h"
#include "tools/text/text_edit_mode.h"
#include "tools/text/text_state.h"

void init_texttool() {
  textedit_state_hook = textedit_state;
  applied_font_ptr = &text_applied_family;
  text_style_index_ptr = &text_style;
  text_leading = 1;
}
