// The Tool options window's pages of tools 1 to 12: move, object selection, selection, magic wand,
// stamp, transform (its crop fields), the painting tools, BrushFX and the fill can.
#include "app/config/settings_app.h"
#include "app/config/settings_layers.h"
#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "app/run/main_loop_hooks.h"
#include "gui/controls/object_stream.h"
#include "panels/windows/tooloptions.h"
#include "panels/windows/tooloptions_rows.h"
#include "panels/tools/infobar.h"

namespace {

// "Spacing:", "Pressure:" and "Fadeout:" of the painting tools from y on, 20 pixels apart.
void tooloptions_brush_rows(int32_t y) {
  // The last row ends at y + 57, so the caller's next row belongs at y + 60: 98 after a start at
  // 38, and 118 after a start at 58. Pressure can't go below 1, while the other two may be 0.
  tooloptions_slider(y, "Spacing:", &brush_spacing, 0, 255);
  tooloptions_slider(y + 20, "Pressure:", &brush_pressure, 1, 100);
  tooloptions_slider(y + 40, "Fadeout:", &brush_fadeout, 0, 32);
}

// The stamp's and the painting tools' page: the brush rows, "Blend:" and the tool's check box.
void tooloptions_paint_page(int32_t tool, const char* name, const char* description, int32_t* flag,
                            const char* caption) {
  // The header has to come first, as it starts the tool's page and the rows added after it belong
  // to that page.
  tooloptions_header(tool, name, description);
  tooloptions_brush_rows(38);
  // The address of the list pointer is passed here, where tooloptions_drop takes the menu itself.
  tooloptions_drop_var(98, "Blend:", &blendmode_list_ptr, &tool_blend);
  // Tools without a check box pass null for both flag and caption; the caption is then not
  // touched.
  if (flag) tooloptions_check(65, 121, flag, caption);
}

void tooloptions_selection_page() {
  tooloptions_header(tool_selection, "Selection tool", "Create various selection types");
  // The second number of each radio is stored in selection_kind and also picks its picture, so it
  // must match both; 3 and 6 are not offered. The pictures are 24 pixels wide and 25 apart, which
  // leaves a one-pixel gap.
  tooloptions_variants(tool_selection, &selection_kind,
                       {{44, 1, "Rectangular selection"}, {69, 2, "Circular selection"},
                        {94, 4, "Line selection (horizontal)"}, {119, 5, "Line selection (vertical)"},
                        {144, 7, "Lasso selection"}, {169, 8, "Polygon selection"}});
  tooloptions_separator(63);
  tooloptions_drop(68, "Mode:", selection_mode_menu, &selection_mode);
  tooloptions_drop(88, "Style:", selection_style_menu, &selection_style);
  tooloptions_slider(108, "Corners:", &selection_corners, 0, 200);
  tooloptions_slider(128, "Feather:", &selection_feather, 0, 100);
  tooloptions_separator(149);
  tooloptions_check(65, 157, &tool_antialias, "Selection antialiasing");
  // Styles 2 and 3 use the same place on the page, which works because each part shows only while
  // selection_style has its value. Style 2 edits the ratio and style 3 the fixed size; with
  // another style neither is shown.
  for (int32_t style : {2, 3}) {
    tooloptions_when(style, &selection_style);
    tooloptions_separator(172);
    tooloptions_label(60, 182, "Size:");
    tooloptions_size_pair(178, 65, 115, 135, 185, 125, style == 2 ? &selection_ratio_x : &selection_fixed_width,
                          style == 2 ? &selection_ratio_y : &selection_fixed_height);
    end_subpage();
  }
}

// Below the header everything depends on two nested conditions, transform_mode being 3 and
// crop_active being 1. While either fails, the page shows its header alone.
void tooloptions_transform_page() {
  tooloptions_header(tool_transform, "Transform tool", "Apply coordinate transformation");
  // The crop variant's page, a page without tab, holds the part shown while a crop is in progress.
  begin_page(0, 0, -1, -1, "", 3, &transform_mode, of_greyed);
  tooloptions_when(1, &crop_active);
  tooloptions_label(60, 39, "Angle:");
  // The angle is the one crop value that can be typed here; the point fields below are greyed.
  add_float_spin(65, 35, 110, 52, &transform_angle, -359, 359, 2, ef_small);
  // Each y is the label's, and the fields start 4 pixels above it: 69 gives fields from 65 to 82,
  // and the next row's start at 85.
  const struct {
    int32_t y;
    const char* label;
    int32_t *x, *y_value;
  } points[] = {{69, "Point LT:", &transform_lt_x, &transform_lt_y},
                {89, "Point RB:", &transform_rb_x, &transform_rb_y},
                {109, "Middle:", &transform_mid_x, &transform_mid_y}};
  for (const auto& p : points) {
    tooloptions_label(60, p.y, p.label);
    add_int_spin(65, p.y - 4, 110, p.y + 13, p.x, -1000000, 1000000, ef_small | of_greyed);
    add_label(120, p.y, "x", text_color, tooloptions_label_centred);
    add_int_spin(130, p.y - 4, 175, p.y + 13, p.y_value, -1000000, 1000000, ef_small | of_greyed);
  }
  tooloptions_label(60, 139, "Crop size:");
  // The size is drawn by a procedure at each paint, since a label's text is given once, when the
  // controls are built.
  add_paint_area(65, 139, -4, -4, tooloptions_crop_size_paint);
  add_button(4, -21, 64, -4, tr("Crop"), crop_confirm, 0x4001);
  add_button(69, -21, 129, -4, tr("Cancel"), crop_cancel, 0x4000);
  // The part opened last is closed first: the crop_active part, then the transform_mode page
  // around it.
  end_subpage();
  end_page();
}

void tooloptions_brushfx_page() {
  tooloptions_header(tool_brushfx, "BrushFX", "Simulate various brush types");
  // Only the tool type is inside the linked group, so choosing another type redraws the Tools
  // window while moving the sliders below doesn't.
  begin_linked_redraw(0, 0, -1, -1, &tools_window);
  tooloptions_drop(38, "Tool type:", brushfx_menu, &current_brushfx);
  end_linked_redraw();
  // The tool type row takes the usual first place at 38, which puts these rows 20 pixels lower
  // than on the other painting pages.
  tooloptions_brush_rows(58);
  tooloptions_drop_var(118, "Blend:", &blendmode_list_ptr, &tool_blend);
}

}  // namespace

// The calls only append to the control stream being built, so they must run between its
// begin_objects and end_objects. Each header starts another tool's page, and a control moved
// across a header would show up under the wrong tool.
void add_tooloptions_pages_1_to_12() {
  tooloptions_header(tool_move, "Move tool", "Move layer or selection");
  tooloptions_no_options();
  tooloptions_header(tool_object_selection, "Object selection", "Select or transform vectors");
  tooloptions_no_options();
  tooloptions_selection_page();

  tooloptions_header(tool_magic_wand, "Magic wand", "Select similar continuous areas");
  // Mode, feather and antialiasing are the same variables as on the selection page, so a change
  // made for one tool holds for the other.
  tooloptions_drop(38, "Mode:", selection_mode_menu, &selection_mode);
  tooloptions_slider(58, "Feather:", &selection_feather, 0, 100);
  tooloptions_slider(78, "Fuzziness:", &tool_fuzziness, 0, 64);
  tooloptions_separator(99);
  tooloptions_check(5, 107, &tool_antialias, "Selection antialiasing");

  tooloptions_paint_page(tool_stamp, "Stamp tool", "Replicate image with brush", &clone_all_layers, "Clone all layers");
  tooloptions_transform_page();
  // The airbrush, like the spray tool below, has no setting of its own, so its page ends with
  // "Blend:".
  tooloptions_paint_page(tool_airbrush, "Airbrush tool", "Simulate airbrush technique", nullptr, nullptr);
  tooloptions_paint_page(tool_brush, "Brush tool", "Simulate brush strokes", &brush_preview, "Display brush preview");
  tooloptions_paint_page(tool_eraser, "Eraser tool", "Erase with brush strokes", &ignore_eraser_pressure,
                         "Ignore eraser pressure");
  tooloptions_brushfx_page();
  tooloptions_paint_page(tool_spray, "Spray tool", "Simulate hand spray", nullptr, nullptr);

  tooloptions_header(tool_fill_can, "Fill can", "Fill similar image areas");
  // This edits the magic wand's fuzziness too; the range of 0 to 64 has to stay the same on both
  // pages.
  tooloptions_slider(35, "Fuzziness:", &tool_fuzziness, 0, 64);
  tooloptions_separator(56);
  tooloptions_check(5, 64, &fill_ignore_transparency, "Ignore transparency");
}
