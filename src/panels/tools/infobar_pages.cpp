// The info bar's building: the window, the file and undo buttons, and the 26 tool pages, each
// opened by an invisible title tab bound to current_tool.
#include <algorithm>
#include <initializer_list>
#include <string>

#include "app/config/settings_layers.h"
#include "app/config/settings_render.h"
#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "app/dialogs/library_popups.h"
#include "app/dialogs/library_previews.h"
#include "app/dialogs/palette_tray.h"
#include "app/resources/fonts.h"
#include "app/run/main_loop_hooks.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/surface/screen.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "panels/tools/infobar.h"
#include "panels/tools/panel_pictures.h"
#include "panels/tools/tool_menus.h"
#include "panels/tools/tool_table.h"
#include "panels/tools/tools_window.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/view_settings.h"
#include "tools/text/text_state.h"

// Builds the bar as one stream of objects. open_infobar prepares the menus, creates the window and
// measures the Undo button, then adds the painters, mouse areas and buttons, and last the tool
// pages inside a clip that ends before Undo. The small helpers turn page-relative places into
// window places and bind controls to the addresses of shared settings, so several pages edit the
// same variable. Pages carry no number of their own: the order in which they are added ties them
// to the values of current_tool, so a page must not be moved or left out.
int32_t infobar_stream_length32 = 0;

namespace {

// Page controls stand at x relative to the page origin.
constexpr int32_t origin = 95;
// Fields and buttons fill rows 2 to 19; captions and icons start lower and higher, at 6 and 3, to
// sit level with them.
constexpr int32_t y_top = 2, y_bottom = 19, y_label = 6, y_icon = 3;
// Negative, as it counts from the window's right edge. open_infobar must set it before the pages
// are built, since the crop and text buttons are placed from it.
int32_t undo_left = 0;  // U: the left edge of the "Undo" button
constexpr int32_t label_right = 0x8, label_centred = 0x10;
// Pictures drawn with their transparent colour, clipped.
constexpr int32_t keyed_picture = 0x21;

// All page helpers add origin themselves, so callers pass page places: x 29 lands at 124 in the
// window.
void icon(int32_t x, const char* name) { add_image(origin + x, y_icon, panel_picture(name), panel_picture_key, keyed_picture); }
void spin(int32_t x1, int32_t x2, int32_t* value, int32_t low, int32_t high) {
  add_int_spin(origin + x1, y_top, origin + x2, y_bottom, value, low, high, ef_small);
}
void tip(int32_t x1, int32_t x2, const char* text) { add_tip(origin + x1, y_top, origin + x2, y_bottom, text); }
void check(int32_t x, int32_t* flag, const char* caption) { add_checkbox(origin + x, y_label, flag, caption, 0); }
// Check boxes side by side, each at its place or, when the caption before it would run into it,
// further right: the places leave the interface font's captions too little room ("Ignore
// transparen" under the next box).
struct tcheck {
  // The least place for the box; check_row may move it right but not left.
  int32_t x;
  int32_t* flag;
  const char* caption;
};
void check_row(std::initializer_list<tcheck> row) {
  constexpr int32_t caption_x = 15, gap = 6;
  // Chosen before measuring, because text_width depends on the current face.
  current_face = 0;
  int32_t free_x = 0;
  for (const tcheck& c : row) {
    // With a first box at 86 and a caption 110 wide, free_x becomes 86 + 15 + 110 + 6 = 217, so a
    // second box meant for 205 goes to 217. With a caption 80 wide free_x is 187 and the box stays
    // at 205.
    const int32_t x = std::max(c.x, free_x);
    check(x, c.flag, c.caption);
    free_x = x + caption_x + text_width(c.caption) + gap;
  }
}
void drop(int32_t x1, int32_t x2, tmenurecord* menu, int32_t* value) {
  add_dropdown(origin + x1, y_top, origin + x2, y_bottom, menu, value);
}
// Hands over the address of the menu pointer instead of the menu, so the control is not tied to
// the menu the pointer holds during building.
void drop_var(int32_t x1, int32_t x2, tmenurecord** menu, int32_t* value) {
  add_dropdown_var(origin + x1, y_top, origin + x2, y_bottom, menu, value);
}
// A field with its icon and a tip over both.
void icon_spin(int32_t icon_x, const char* name, int32_t x1, int32_t x2, int32_t* value, int32_t low, int32_t high,
               const char* text) {
  icon(icon_x, name);
  spin(x1, x2, value, low, high);
  tip(icon_x, x2, text);
}
// The part of a page shown while the variable has the value.
void begin_when(int32_t value, int32_t* variable) { begin_subpage(0, 0, -1, -1, "", value, variable, of_greyed); }
// Opened with begin_page and closed with end_page, unlike begin_when, so that subpages can be
// placed inside it.
void begin_outer_when(int32_t value, int32_t* variable) { begin_page(0, 0, -1, -1, "", value, variable, of_greyed); }
// Covers the whole page. A click on it redraws the tools, tool options and colors windows, which
// keeps them in step with settings changed on the bar.
void area() { add_click_area(0, 0, -1, -1, [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { infobar_refresh_panels(); }); }

// The tool's icon: its own, or one per variant shown while the variant has that value.
void tool_icon(int32_t tool) {
  const ttoolentry* entry = tool_entry(tool);
  // Picture "_1" stands for the whole set: a tool with a variant variable but no such picture gets
  // the plain tool icon. The pictures must be loaded before the bar is built, or the lookups find
  // nothing.
  if (!entry->variant || !panel_picture("tool_" + std::to_string(tool) + "_1")) {
    add_image(origin, 0, panel_picture("tool_" + std::to_string(tool)), panel_picture_key, keyed_picture);
    return;
  }
  // The numbering may have gaps, so the loop skips a missing picture instead of stopping at it. 24
  // is also the highest kind for which brushfx_has_picture answers true.
  for (int32_t v = 1; v <= 24; ++v) {
    const timagebuffer* picture = panel_picture("tool_" + std::to_string(tool) + "_" + std::to_string(v));
    if (!picture) continue;
    begin_when(v, entry->variant);
    add_image(origin, 0, picture, panel_picture_key, keyed_picture);
    end_subpage();
  }
}

void mode_radios(int32_t* variable, const char* const tips[3], int32_t first_value, const char* const icons[3]) {
  // Buttons are 18 pixels wide in steps of 19: 30 to 47, 49 to 66 and 68 to 85. Button i stores
  // first_value + i.
  for (int32_t i = 0; i < 3; ++i)
    add_image_radio(origin + 30 + 19 * i, y_top, origin + 47 + 19 * i, y_bottom, 1, 1, panel_picture(icons[i]), tips[i],
                    first_value + i, variable, panel_picture_key);
}

const char* const add_sub_invert[3] = {"mode_add", "mode_subtract", "mode_invert"};

// The brush and pattern buttons are bevels over their previews: a button face would hide the
// preview painted under it.
void brush_button(int32_t x1, int32_t x2) {
  // Added before the button, so that the bevel is drawn over the preview and not under it.
  add_paint_area(origin + x1, y_top, origin + x2, y_bottom, infobar_brush_paint);
  add_button(origin + x1, y_top, origin + x2, y_bottom, "", open_brush_popup, 0x230);
}
void pattern_button(int32_t x1, int32_t x2) {
  add_paint_area(origin + x1, y_top, origin + x2, y_bottom, infobar_pattern_paint);
  add_button(origin + x1, y_top, origin + x2, y_bottom, "", open_pattern_popup, 0x230);
}

// Pages 1 to 6.
void move_to_transform_pages() {
  add_title_tab("", &current_tool);
  tool_icon(tool_move);
  // The callback redraws the image windows at once, since the boundaries are shown there and not
  // on the bar.
  add_checkbox_callback(origin + 30, y_label, &show_layer_bounds, "Show layer boundaries", redraw_image_windows, 0);
  for (int32_t i = 0; i < 6; ++i) {
    // Two groups of three: 200, 220, 240 and then 270, 290, 310. The extra 10 from the fourth
    // button on makes the gap between the groups.
    const int32_t x = (i < 3 ? 200 : 210) + 20 * i;
    add_plain_button(origin + x, y_top, origin + x + 17, y_bottom, "", 0);
    icon(x + 1, ("align_" + std::to_string(i + 1)).c_str());
  }

  add_title_tab("", &current_tool);
  tool_icon(tool_object_selection);
  // The combine buttons appear only in mode 3; in other modes the page shows just its icon.
  begin_when(3, &objectselection_mode);
  const char* const path_tips[3] = {"Create new selection", "Add to existing selection", "Subtract from existing selection"};
  mode_radios(&path_combine_mode, path_tips, 1, add_sub_invert);
  end_subpage();

  add_title_tab("", &current_tool);
  tool_icon(tool_selection);
  const char* const mode_tips[4] = {"Create new selection", "Add to existing selection",
                                    "Subtract from existing selection", "Invert existing selection"};
  const char* const mode_icons[4] = {"mode_new", "mode_add", "mode_subtract", "mode_invert"};
  // Stores 1 to 4 in selection_mode. The last button ends at 104, clear of the corner icon at 109.
  for (int32_t i = 0; i < 4; ++i)
    add_image_radio(origin + 30 + 19 * i, y_top, origin + 47 + 19 * i, y_bottom, 1, 1, panel_picture(mode_icons[i]),
                    mode_tips[i], i + 1, &selection_mode, panel_picture_key);
  icon_spin(109, "corners", 129, 169, &selection_corners, 0, 200, "Round corners for rectangular selection");
  icon_spin(174, "feather", 194, 234, &selection_feather, 0, 100, "Selection feather");
  drop(239, 369, selection_style_menu, &selection_style);
  // The ratio and the fixed size use the same place on the page. Only one can show, as the two
  // subpages wait for different values of selection_style; any other style leaves the place empty.
  begin_when(2, &selection_style);
  spin(374, 424, &selection_ratio_x, 1, 16000);
  add_label(origin + 434, y_label, "x", text_color, label_centred);
  spin(444, 494, &selection_ratio_y, 1, 16000);
  end_subpage();
  begin_when(3, &selection_style);
  spin(374, 424, &selection_fixed_width, 1, 16000);
  add_label(origin + 434, y_label, "x", text_color, label_centred);
  spin(444, 494, &selection_fixed_height, 1, 16000);
  end_subpage();
  area();

  add_title_tab("", &current_tool);
  tool_icon(tool_magic_wand);
  // The fill can page edits this same variable, so a value set for one tool holds for the other
  // and both fields need the same range.
  icon_spin(29, "fuzziness", 46, 81, &tool_fuzziness, 0, 64, "Magic wand fuzziness");
  check(86, &tool_antialias, "Antialiasing");
  area();

  add_title_tab("", &current_tool);
  tool_icon(tool_stamp);
  brush_button(29, 46);
  // Spacing, pressure and fadeout are the variables of the paint pages too, so a change here
  // carries over to those tools.
  icon_spin(56, "spacing", 73, 108, &brush_spacing, 0, 255, "Brush spacing");
  icon_spin(112, "pressure", 128, 163, &brush_pressure, 1, 100, "Brush pressure");
  icon_spin(166, "fadeout", 183, 218, &brush_fadeout, 0, 32, "Brush fadeout");
  drop_var(223, 318, &blendmode_list_ptr, &tool_blend);
  check(325, &clone_all_layers, "Clone all layers");

  add_title_tab("", &current_tool);
  tool_icon(tool_transform);
  // Everything after the icon belongs to transform mode 3, down to end_page. The subpages inside
  // it must be closed before that call.
  begin_outer_when(3, &transform_mode);
  // Uses the selection tool's own style variable and menu, so choosing a style here changes it
  // there as well.
  drop(29, 159, selection_style_menu, &selection_style);
  begin_when(1, &selection_style);
  add_label(origin + 210, y_label, "Angle:", text_color, label_right);
  // Three angle fields on this page, one per style, edit the same transform_angle; their limits
  // must stay alike.
  add_float_spin(origin + 215, y_top, origin + 275, y_bottom, &transform_angle, -359, 359, 2, 0x4000);
  end_subpage();
  // One layout for both styles: style 2 binds the fields to the ratio, style 3 to the fixed width
  // and height.
  for (int32_t style : {2, 3}) {
    begin_when(style, &selection_style);
    spin(164, 224, style == 2 ? &selection_ratio_x : &selection_fixed_width, 1, 16000);
    add_label(origin + 234, y_label, "x", text_color, label_centred);
    spin(244, 304, style == 2 ? &selection_ratio_y : &selection_fixed_height, 1, 16000);
    add_label(origin + 355, y_label, "Angle:", text_color, label_right);
    add_float_spin(origin + 360, y_top, origin + 420, y_bottom, &transform_angle, -359, 359, 2, 0x4000);
    end_subpage();
  }
  // The answer buttons exist only while crop_active is 1. They are placed from the Undo button:
  // with undo_left at -300, Crop spans -412 to -362 and Cancel -357 to -307, just inside the clip
  // that ends at -305.
  begin_when(1, &crop_active);
  add_button(undo_left - 112, y_top, undo_left - 62, y_bottom, "Crop", crop_confirm, 9);
  add_button(undo_left - 57, y_top, undo_left - 7, y_bottom, "Cancel", crop_cancel, 8);
  end_subpage();
  end_page();
}

// The page of the airbrush, the brush and the spray.
void paint_page(int32_t tool) {
  // The three tools differ only in their icon; their fields share the same variables, so a change
  // made for one is there for the others.
  add_title_tab("", &current_tool);
  tool_icon(tool);
  brush_button(29, 46);
  pattern_button(51, 68);
  icon_spin(76, "spacing", 93, 133, &brush_spacing, 0, 255, "Spray and Airbrush spacing");
  icon_spin(137, "pressure", 153, 193, &brush_pressure, 1, 100, "Spray pressure");
  icon_spin(196, "fadeout", 213, 253, &brush_fadeout, 0, 32, "Spray and Airbrush fadeout");
  icon_spin(256, "gradient_size", 273, 313, &gradient_points, 32, 1024, "Gradient size");
  drop(318, 415, paint_mode_menu, &paint_mode);
  drop_var(420, 515, &blendmode_list_ptr, &tool_blend);
  area();
}

// Pages 7 to 16.
void paint_to_text_pages() {
  paint_page(tool_airbrush);
  paint_page(tool_brush);

  add_title_tab("", &current_tool);
  tool_icon(tool_eraser);
  brush_button(29, 46);
  icon_spin(55, "spacing", 72, 117, &brush_spacing, 0, 255, "Eraser spacing");
  icon_spin(121, "pressure", 137, 182, &brush_pressure, 1, 100, "Brush pressure");
  check(190, &ignore_eraser_pressure, "Ignore eraser pressure");
  area();

  add_title_tab("", &current_tool);
  tool_icon(tool_brushfx);
  brush_button(29, 46);
  pattern_button(51, 68);
  // The choice made here decides which of the subpages below shows. Kinds 1, 2, 9, 17 and 18 have
  // one; the others keep only the spacing.
  drop(77, 192, brushfx_menu, &current_brushfx);
  icon_spin(196, "spacing", 213, 258, &brush_spacing, 0, 255, "BrushFX spacing");
  begin_when(1, &current_brushfx);
  icon_spin(262, "pressure", 279, 334, &brushfx_blur_radius, 1, 50, "Blur radius");
  end_subpage();
  begin_when(2, &current_brushfx);
  // Same variable as for kind 1, but the range goes up to 200 instead of 50.
  icon_spin(262, "pressure", 279, 334, &brushfx_blur_radius, 1, 200, "Blur radius");
  icon_spin(338, "fadeout", 355, 410, &brushfx_sharpen_amount, 1, 100, "Sharpen amount");
  end_subpage();
  begin_when(9, &current_brushfx);
  check(263, &brushfx_ignore_alpha, "Ignore layer transparency");
  end_subpage();
  begin_when(17, &current_brushfx);
  icon_spin(262, "pressure", 279, 334, &brushfx_dodge_amount, 1, 100, "Dodge amount");
  end_subpage();
  begin_when(18, &current_brushfx);
  icon_spin(262, "pressure", 279, 334, &brushfx_burn_amount, 1, 100, "Burn amount");
  end_subpage();
  area();

  // Page 11, so the call stands here, after the eraser and BrushFX pages, and not beside the
  // airbrush and brush.
  paint_page(tool_spray);

  add_title_tab("", &current_tool);
  tool_icon(tool_fill_can);
  icon_spin(29, "fuzziness", 46, 81, &tool_fuzziness, 0, 64, "Fill can fuzziness");
  // The places are minimums, so the second and third box may end up further right when the
  // captions are wide.
  check_row({{86, &fill_ignore_transparency, "Ignore transparency"},
             {205, &fill_antialias, "Antialiasing"},
             {285, &fill_contiguous, "Contiguous"}});
  area();

  add_title_tab("", &current_tool);
  tool_icon(tool_pan_image);
  // A subpage waits for a single value, so the field is built twice to be there in both modes.
  for (int32_t mode : {2, 3}) {
    begin_when(mode, &pan_mode);
    drop(27, 127, sample_size_menu, &sample_size);
    end_subpage();
  }

  add_title_tab("", &current_tool);
  tool_icon(tool_zoom);
  const struct {
    int32_t x1, x2;
    const char* caption;
    void (*action)();
    const char* tip;
  } zooms[] = {{30, 60, "1:1", zoom_actual_size, "View image in 100% zoom (Ctrl+Alt+0)"},
               {65, 125, "Zoom In", zoom_in_step, "Zoom in image (Ctrl+Plus)"},
               {130, 195, "Zoom Out", zoom_out_step, "Zoom out in image (Ctrl+Minus)"}};
  for (const auto& z : zooms) {
    // The three buttons share zoom_buttons_state, so one function answers for the state of them
    // all.
    add_state_button(origin + z.x1, y_top, origin + z.x2, y_bottom, z.caption, z.action, zoom_buttons_state);
    tip(z.x1, z.x2, z.tip);
  }
  check(205, &zoom_fit_window, "Fit window size");
  area();

  add_title_tab("", &current_tool);
  tool_icon(tool_gradient);
  // The preview goes in before its button, as in brush_button.
  add_paint_area(origin + 30, y_top, origin + 150, y_bottom, infobar_gradient_paint);
  add_button(origin + 30, y_top, origin + 150, y_bottom, "", open_gradient_popup, 0x230);
  drop(155, 275, gradient_kind_menu, &gradient_kind);
  icon_spin(280, "repeat", 297, 342, &gradient_repeat, 1, 16, "Gradient repeating");
  check(350, &gradient_outside, "Draw outside");
  area();

  add_title_tab("", &current_tool);
  tool_icon(tool_text);
  add_combo_edit(origin + 30, y_top, origin + 190, y_bottom, font_menu, &text_font, cf_string);
  // Has no extent to draw in; it is there for its callback, which runs when the page is painted.
  add_paint_area(0, 0, 0, 0, [](int32_t, int32_t, int32_t, int32_t) { font_family_field_painted(); });
  drop_var(195, 285, &text_style_menu, &text_font_style);
  add_combo_edit(origin + 290, y_top, origin + 330, y_bottom, font_size_menu, &text_font_size, cf_int32);
  // State 1 offers Ok and Cancel. State 2 offers Ok alone, in the place Cancel has in state 1.
  begin_when(1, &text_edit_state);
  add_button(undo_left - 112, y_top, undo_left - 62, y_bottom, "Ok", text_commit, 0x19);
  add_button(undo_left - 57, y_top, undo_left - 7, y_bottom, "Cancel", text_cancel, 0x18);
  end_subpage();
  begin_when(2, &text_edit_state);
  add_button(undo_left - 57, y_top, undo_left - 7, y_bottom, "Ok", text_commit, 0x19);
  end_subpage();
  area();
}

// Pages 17 to 26.
void shape_to_map_pages() {
  add_title_tab("", &current_tool);
  tool_icon(tool_bezier_curve);
  // One flag for the curve, the line and the four shape tools, so the choice follows the user
  // between them.
  check(30, &shape_new_layer, "New layer");
  area();

  add_title_tab("", &current_tool);
  tool_icon(tool_line);
  check(30, &shape_new_layer, "New layer");
  area();

  const char* const vector_tips[3] = {"Add to existing selection", "Subtract from existing selection",
                                      "Invert existing selection"};
  const char* const shape_tips[3] = {"Create new selection", "Add to existing selection",
                                     "Subtract from existing selection"};
  // The order of this list is the order of pages 19 to 22.
  for (int32_t tool : {tool_circle_or_ellipse, tool_rectangle, tool_custom_shape, tool_polygon}) {
    add_title_tab("", &current_tool);
    tool_icon(tool);
    icon_spin(30, "feather", 50, 90, &selection_feather, 0, 100, "Object feather");
    drop_var(95, 190, &blendmode_list_ptr, &tool_blend);
    check(198, &shape_new_layer, "New layer");
    if (tool != tool_polygon) {
      // Tests the tool's own variant variable, so the radios show only in variant 4. These three
      // tools need a variant variable in their table entry; the polygon gets no radios.
      begin_when(4, tool_entry(tool)->variant);
      for (int32_t i = 0; i < 3; ++i)
        add_image_radio(origin + 280 + 19 * i, y_top, origin + 297 + 19 * i, y_bottom, 1, 1,
                        panel_picture(add_sub_invert[i]), tool == tool_custom_shape ? shape_tips[i] : vector_tips[i],
                        i + 1, &path_combine_mode, panel_picture_key);
      end_subpage();
    }
    area();
  }

  add_title_tab("", &current_tool);
  tool_icon(tool_notes);
  // Two buttons in one place with the same action: toggle_notes flips show_notes between 0 and -1,
  // which swaps the caption.
  begin_when(0, &show_notes);
  add_button(origin + 30, y_top, origin + 105, y_bottom, "Show notes", toggle_notes, 0x4000);
  end_subpage();
  begin_when(-1, &show_notes);
  add_button(origin + 30, y_top, origin + 105, y_bottom, "Hide notes", toggle_notes, 0x4000);
  end_subpage();
  add_label(origin + 150, y_label, "Author:", text_color, label_right);
  add_edit(origin + 155, y_top, origin + 280, y_bottom, &note_author, ef_string);
  add_label(origin + 320, y_label, "Color:", text_color, label_right);
  // The three channels are handed over by separate addresses, so the button can write note_color
  // directly.
  add_color_button(origin + 325, y_top, origin + 365, y_bottom, palette_colors, palette_count, &note_color[0],
                   &note_color[1], &note_color[2], 0);
  area();

  add_title_tab("", &current_tool);
  tool_icon(tool_preview_in_browser);
  add_label(origin + 70, y_label, "Browser:", text_color, label_right);
  drop_var(75, 200, &browser_menu, &preview_browser);
  add_state_button(origin + 205, y_top, origin + 270, y_bottom, "Preview", infobar_browser_preview,
                   infobar_browser_state);
  area();

  add_title_tab("", &current_tool);
  tool_icon(tool_slice);
  area();

  add_title_tab("", &current_tool);
  tool_icon(tool_image_map);
  const char* const stack_tips[4] = {"Move to the front", "Move forward", "Move backward", "Move to the back"};
  // Buttons stand 20 apart, from 30 to 90. The icon goes one pixel further in, and the tip covers
  // exactly the button.
  for (int32_t i = 0; i < 4; ++i) {
    add_plain_button(origin + 30 + 20 * i, y_top, origin + 47 + 20 * i, y_bottom, "", 0);
    icon(31 + 20 * i, ("stack_" + std::to_string(i + 1)).c_str());
    tip(30 + 20 * i, 47 + 20 * i, stack_tips[i]);
  }
  area();
}

}  // namespace

void open_infobar() {
  // Must come first: the pages below take several menus by value, so those pointers have to be set
  // before the controls are added.
  build_tool_menus();
  infobar_window = create_window(0, 19, screen_max_x, 41, "", wf_tool | wf_no_title | wf_fixed | wf_title_tabs_a);
  // Without a window nothing is built, and infobar_window stays 0.
  if (!infobar_window) return;
  window_table[infobar_window].workspace = 0;
  current_face = 0;
  // Face 0 is set just before, so the width is right for the caption. A caption 28 wide gives
  // -300, and the button then spans -300 to -261.
  undo_left = -272 - text_width("Undo");

  begin_objects();
  // The background goes in first, so that what follows is drawn on top of it.
  add_paint_area(0, 0, -1, -1, infobar_paint);
  add_paint_area(10, 3, 90, 19, infobar_paint_filebuttons);
  // Mouse areas begin one pixel left of their icons: the icons stand at 10, 30, 50 and 70, the
  // areas at 9, 29, 49 and 69.
  add_mouse_area(9, 3, 26, 19, [](int32_t, int32_t) { infobar_new(); });
  add_mouse_area(29, 3, 46, 19, [](int32_t, int32_t) { infobar_open(); });
  add_mouse_area(49, 3, 66, 19, [](int32_t, int32_t) { infobar_save(); });
  add_mouse_area(69, 3, 86, 19, [](int32_t, int32_t) { infobar_browse(); });
  add_tip(69, 3, 86, 19, "Browse images...");
  add_state_button(undo_left, y_top, -261, y_bottom, "Undo", infobar_undo, infobar_undo_state);
  // The narrow history button adjoins Undo and shares its state function, so the two become
  // available together.
  add_state_button(-260, y_top, -253, y_bottom, "", infobar_undo_history, infobar_undo_state);
  // Present at all times; the handler itself returns at once when the active window is not
  // maximised.
  add_mouse_area(-42, 5, -5, -6, infobar_window_buttons);
  // On a narrow screen the long pages are cut off 5 pixels before the Undo button instead of
  // running over it.
  begin_clip(0, 0, undo_left - 5, -1);
  move_to_transform_pages();
  paint_to_text_pages();
  shape_to_map_pages();
  end_clip();
  // Read while the stream is still open, before end_objects gives it to the window.
  infobar_stream_length32 = object_buffer_length32;
  end_objects(infobar_window);
  show_window(infobar_window);
}
