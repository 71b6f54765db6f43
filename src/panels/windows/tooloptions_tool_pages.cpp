// The Tool options window's pages of tools 13 to 16: the pan tool's navigator, magnifier and
// sampler list, the zoom tool's magnifier and its settings, the gradient and the text tool.
#include "app/config/settings_render.h"
#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "app/resources/fonts.h"
#include "app/resources/keyboard_layouts.h"
#include "app/run/main_loop_hooks.h"
#include "gui/controls/object_stream.h"
#include "panels/colors/sampler_list.h"
#include "panels/windows/navigator.h"
#include "panels/windows/tooloptions.h"
#include "panels/windows/tooloptions_rows.h"
#include "render/canvas/quick_zoom.h"
#include "tools/crop/crop_frame.h"
#include "tools/text/text_keymap.h"
#include "tools/text/text_state.h"

namespace {

// The "Advanced" button of the text page is shown and never pressed.
int32_t text_advanced_pressed = 0;

// Draws nothing itself and ignores its rectangle: it uses the window's painting as the moment to
// call font_family_field_painted.
void tooloptions_font_family(int32_t, int32_t, int32_t, int32_t) { font_family_field_painted(); }

// One tool with four alternative bodies, chosen by pan_mode 1 to 4. Every tooloptions_when needs
// its own end_subpage before the next one; otherwise the bodies would be nested instead of
// standing side by side.
void tooloptions_pan_page() {
  tooloptions_header(tool_pan_image, "Pan tool", "Quickly navigate in image");
  tooloptions_when(1, &pan_mode);
  // The painter, the click procedure and the cursor procedure are given the same rectangle, and a
  // change to one must be made to all three. Negative far edges are counted from the window's far
  // side, so the view follows the height.
  add_paint_area(3, 33, 193, -3, draw_navigator_view);
  add_click_area(3, 33, 193, -3, clickednavigator);
  add_cursor_callback(3, 33, 193, -3, navigator_cursor, 0);
  end_subpage();
  tooloptions_when(2, &pan_mode);
  add_dropdown(2, 32, 102, 49, sample_size_menu, &sample_size);
  // The same painter serves the zoom tool's first sub-page, with the same rectangle.
  add_paint_area(2, 52, -3, -3, draw_zoom_view);
  end_subpage();
  tooloptions_when(3, &pan_mode);
  // The objects come from the sampler list. While this body is in force, with pan_mode 3,
  // tooloptions_keys also passes keys on to it.
  add_sampler_page_objects();
  end_subpage();
  tooloptions_when(4, &pan_mode);
  tooloptions_no_options();
  end_subpage();
}

// The header and the "Fit window size" box stand outside both sub-pages and so stay in either
// state. Below them zoom_options_page picks the magnifier (1) or the settings (2); opentooloptions
// sets it to 1 and zoom_options_toggle switches it.
void tooloptions_zoom_page() {
  tooloptions_header(tool_zoom, "Zoom tool", "Change image view distance");
  tooloptions_check(5, 36, &zoom_fit_window, "Fit window size");
  tooloptions_when(1, &zoom_options_page);
  add_paint_area(2, 52, -3, -3, draw_zoom_view);
  add_button(130, 32, 191, 49, tr("Options"), zoom_options_toggle, 0x200);
  end_subpage();
  tooloptions_when(2, &zoom_options_page);
  // The button is added again at the same place, so that a second click leads back. Its flags
  // differ from the first one's only by 0x80.
  add_button(130, 32, 191, 49, tr("Options"), zoom_options_toggle, 0x280);
  tooloptions_separator(52);
  // The area has no size of its own: it is there to have zoom_view_half called during painting,
  // ahead of the controls added after it.
  add_paint_area(0, 0, 0, 0, zoom_view_half);
  tooloptions_label(70, 61, "Zoom value:");
  // The slider and the number field edit the same magnifier_zoom and must keep the same range of 1
  // to 32.
  add_int_slider(78, 137, 63, &magnifier_zoom, 1, 32);
  add_int_spin(145, 57, 180, 74, &magnifier_zoom, 1, 32, ef_small | of_greyed);
  tooloptions_label(70, 81, "Grid type:");
  // The menu is passed by address here, while the fixed menus of plain drop-downs are passed
  // directly.
  add_dropdown_var(75, 77, 180, 94, &magnifier_grid_menu, &magnifier_grid);
  tooloptions_separator(98);
  tooloptions_check(5, 106, &magnifier_show_position, "Display cursor position");
  tooloptions_check(5, 121, &magnifier_show_zoom, "Display current zoom");
  end_subpage();
}

void tooloptions_gradient_page() {
  tooloptions_header(tool_gradient, "Gradient tool", "Draw multicolor blends");
  tooloptions_variants(tool_gradient, &gradient_kind,
                       {{94, 1, "Linear gradient"}, {119, 2, "Circular gradient"}, {144, 3, "Rectangular gradient"},
                        {169, 4, "Angle gradient"}});
  tooloptions_separator(61);
  // Blend and opacity are the variables of the shape pages too, so changing them here changes them
  // for those tools.
  tooloptions_drop_var(66, "Blend:", &blendmode_list_ptr, &tool_blend);
  tooloptions_slider(86, "Opacity:", &tool_opacity, 1, 100);
  tooloptions_slider(106, "Repeat:", &gradient_repeat, 1, 16);
  tooloptions_drop(126, "Type:", gradient_type_menu, &gradient_type);
  tooloptions_separator(147);
  tooloptions_check(5, 155, &gradient_outside, "Draw areas outside gradient");
}

void tooloptions_text_page() {
  tooloptions_header(tool_text, "Text tool", "Create or edit text objects");
  add_toggle_button(6, 134, 66, 151, tr("Advanced"), "", &text_advanced_pressed, of_greyed);
  tooloptions_label(30, 39, "Font:");
  add_combo_edit(35, 35, 149, 52, font_menu, &text_font, cf_string);
  // The size field, and the style field further down, are linked to the infobar window. The family
  // field above stays outside this bracket.
  begin_linked_redraw(0, 0, -1, -1, &infobar_window);
  add_combo_edit(152, 35, 192, 52, font_size_menu, &text_font_size, cf_int32);
  end_linked_redraw();
  // Added after the family field and without a size, only to run tooloptions_font_family when the
  // window is painted.
  add_paint_area(0, 0, 0, 0, tooloptions_font_family);
  begin_linked_redraw(0, 0, -1, -1, &infobar_window);
  add_dropdown_var(106, 57, 192, 74, &text_style_menu, &text_font_style);
  end_linked_redraw();
  // The colour square and its click area share one rectangle; a click anywhere on the square opens
  // the colour chooser.
  add_paint_area(6, 58, 26, 78, text_color_paint);
  add_mouse_area(6, 58, 26, 78, text_color_click);
  // The order matters: the place in this array plus 1 is both the value stored in text_alignment
  // and the number in the picture's name. "Centered text" is thus value 2 with picture
  // text_align_2, at 55 to 77.
  const char* const align_tips[3] = {"Align text to left", "Centered text", "Align text to right"};
  for (int32_t i = 0; i < 3; ++i)
    add_image_radio(30 + 25 * i, 57, 52 + 25 * i, 79, 0, 0, panel_picture("text_align_" + std::to_string(i + 1)),
                    tr(align_tips[i]), i + 1, &text_alignment, panel_picture_key);
  tooloptions_separator(83);
  // Each entry is one label with its number field. "Rotate:" at y 88 gives a label at 52, 92 and a
  // field from 57, 88 to 97, 105. Rotation ends at 359, as 360 would repeat 0.
  const struct {
    int32_t label_x, y, x1, x2;
    const char* label;
    int32_t* value;
    int32_t low, high;
  } spins[] = {{52, 88, 57, 97, "Rotate:", &text_rotate, 0, 359},
               {52, 108, 57, 97, "Baseline:", &text_baseline, -32, 32},
               {147, 88, 152, 192, "Kerning:", &text_kerning, -10, 32},
               {147, 108, 152, 192, "Leading:", &text_leading, -10, 32}};
  for (const auto& s : spins) {
    tooloptions_label(s.label_x, s.y + 4, s.label);
    add_int_spin(s.x1, s.y, s.x2, s.y + 17, s.value, s.low, s.high, ef_small);
  }
  tooloptions_separator(129);
  tooloptions_label(129, 138, "Key layout:");
  add_dropdown(134, 134, 192, 151, keyboard_layouts_menu, &keyboard_current);
  // The tip has to repeat the drop-down's rectangle, because it is bound to a place and not to the
  // control.
  add_tip(134, 134, 192, 151, tr("You can switch keyboard layouts by pressing Ctrl+Tab in edit mode"));
}

}  // namespace

// The calls must stay in the order of tool numbers 13 to 16, since the title tabs are added
// without a number.
void add_tooloptions_pages_13_to_16() {
  tooloptions_pan_page();
  tooloptions_zoom_page();
  tooloptions_gradient_page();
  tooloptions_text_page();
}
