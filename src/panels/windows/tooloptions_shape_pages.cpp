// The Tool options window's pages of tools 17 to 26: the curve and shape tools, notes, the browser
// preview, slices and image maps.
#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "app/run/main_loop_hooks.h"
#include "gui/controls/object_stream.h"
#include "panels/windows/tooloptions.h"
#include "panels/windows/tooloptions_rows.h"

namespace {

// The radios of the tools whose variants draw plainly, with the brush or with BrushFX, and (with a
// fourth) as a vector; three stand at 119, 144 and 169, four from 94.
void tooloptions_shape_variants(int32_t tool, int32_t* variable, const char* const tips[4], int32_t count) {
  // Both layouts end at the same right edge: four radios from 94 put the last at 169 to 192, and
  // three from 119 do the same. Another count would start at 119 too and run past it.
  const int32_t left = count == 4 ? 94 : 119;
  // Begin and end must enclose all the radios: they name tools_window as the window linked to what
  // is added between them.
  begin_linked_redraw(0, 0, -1, -1, &tools_window);
  // Pictures and stored values count from 1 while the tips count from 0. Only the first count tips
  // are read, so an empty fourth tip is never translated when three radios are made.
  for (int32_t i = 0; i < count; ++i)
    add_image_radio(left + 25 * i, 34, left + 25 * i + 23, 57, 0, 0, tool_picture(tool, i + 1), tr(tips[i]), i + 1,
                    variable, panel_picture_key);
  end_linked_redraw();
}

// The circle's, rectangle's, shape's and polygon's page: blend, opacity and feather rows and the
// check boxes.
void tooloptions_fill_shape_page(int32_t tool, const char* name, const char* description, int32_t* variable,
                                 const char* const tips[4], int32_t count) {
  // The header has to come first, since it adds the title tab under which the rows below are
  // placed.
  tooloptions_header(tool, name, description);
  tooloptions_shape_variants(tool, variable, tips, count);
  tooloptions_separator(63);
  // Blend, opacity and feather are bound to variables that all four shapes share, so a value set
  // on one page is also the value of the others.
  tooloptions_drop_var(68, "Blend:", &blendmode_list_ptr, &tool_blend, tooloptions_shape_rows);
  tooloptions_slider(88, "Opacity:", &tool_opacity, 1, 100, tooloptions_shape_rows);
  tooloptions_slider(108, "Feather:", &selection_feather, 0, 100, tooloptions_shape_rows);
  // Only the circle gets an antialiasing box. It takes the upper place, which moves "New layer"
  // from 130 down to 152; both branches edit the same shape_new_layer.
  if (tool == tool_circle_or_ellipse) {
    tooloptions_separator(129);
    tooloptions_check(56, 137, &tool_antialias, "Antialiasing");
    tooloptions_check(56, 152, &shape_new_layer, "New layer");
  } else {
    tooloptions_check(56, 130, &shape_new_layer, "New layer");
  }
}

// The slice and image-map pages' style rows.
void tooloptions_web_style(int32_t* style, int32_t* width, int32_t* height) {
  tooloptions_separator(63);
  tooloptions_drop(68, "Style:", selection_style_menu, style);
  // The size fields belong to a sub-page tied to the value 3 of the style. It stays open until
  // end_subpage, so whatever is added in between depends on the style as well.
  tooloptions_when(3, style);
  tooloptions_separator(89);
  tooloptions_label(60, 99, "Size:");
  // The caller passes its own width and height, so slices and image maps keep separate sizes
  // although they share this layout.
  tooloptions_size_pair(95, 65, 105, 125, 165, 115, width, height);
  end_subpage();
}

}  // namespace

// Adds to the object stream that opentooloptions has begun, after the pages of tools 1 to 16. Each
// header starts a new page and the rows up to the next header belong to it. The title tab is given
// no tool number, so the pages must be added in the order of the tools, and a tool without options
// still needs its page.
void add_tooloptions_pages_17_to_26() {
  tooloptions_header(tool_bezier_curve, "Bezier tool", "Draw or stroke bezier curves");
  // The array has four places because the helper takes four; the last stays empty as a count of 3
  // is passed.
  const char* const bezier_tips[4] = {"Bezier tool", "Bezier tool with Brush", "Bezier tool with BrushFX", ""};
  tooloptions_shape_variants(tool_bezier_curve, &bezier_mode, bezier_tips, 3);
  tooloptions_separator(63);
  // Bezier curves and lines build their rows here instead of using the fill page, since they have
  // neither an opacity nor a feather row. They still share tool_blend and shape_new_layer with the
  // shapes.
  tooloptions_drop_var(68, "Blending:", &blendmode_list_ptr, &tool_blend, tooloptions_shape_rows);
  tooloptions_check(56, 90, &shape_new_layer, "New layer");

  tooloptions_header(tool_line, "Line tool", "Draw or stroke lines");
  const char* const line_tips[4] = {"Line tool", "Line tool with Brush", "Line tool with BrushFX", ""};
  tooloptions_shape_variants(tool_line, &line_mode, line_tips, 3);
  tooloptions_separator(63);
  tooloptions_drop_var(68, "Blend:", &blendmode_list_ptr, &tool_blend, tooloptions_shape_rows);
  tooloptions_slider(88, "Width:", &line_width, 1, 300, tooloptions_shape_rows);
  tooloptions_check(56, 110, &shape_new_layer, "New layer");

  const char* const circle_tips[4] = {"Circle tool", "Circle tool with Brush", "Circle tool with BrushFX",
                                      "Circle vector tool"};
  tooloptions_fill_shape_page(tool_circle_or_ellipse, "Circle tool", "Draw, fill or stroke circles", &circle_mode,
                              circle_tips, 4);
  const char* const rectangle_tips[4] = {"Rectangle tool", "Rectangle tool with Brush", "Rectangle tool with BrushFX",
                                         "Rectangle vector tool"};
  tooloptions_fill_shape_page(tool_rectangle, "Rectangle tool", "Draw, fill or stroke rectangles", &rectangle_mode,
                              rectangle_tips, 4);
  const char* const shape_tips[4] = {"Shape tool", "Shape tool with Brush", "Shape tool with BrushFX",
                                     "Shape vector tool"};
  tooloptions_fill_shape_page(tool_custom_shape, "Custom shape", "Draw, fill or stroke custom shapes", &shape_mode,
                              shape_tips, 4);
  // The polygon has no vector variant, so it passes a count of 3 and its radios start at 119,
  // unlike the three shapes above.
  const char* const polygon_tips[4] = {"Polygon tool", "Polygon tool with Brush", "Polygon tool with BrushFX", ""};
  tooloptions_fill_shape_page(tool_polygon, "Polygon tool", "Draw, fill or stroke polygons", &polygon_mode,
                              polygon_tips, 3);

  tooloptions_header(tool_notes, "Notes tool", "Add comments to images");
  // The page has a header but no controls; the text line stands in their place.
  tooloptions_no_options();

  tooloptions_header(tool_preview_in_browser, "Browser preview", "Preview optimized HTML image");
  tooloptions_label(50, 38, "Browser:");
  // Choosing a browser only stores preview_browser. The work starts with the button below, which
  // runs browser_preview_html.
  add_dropdown(55, 34, 192, 51, browser_menu, &preview_browser);
  add_button(132, 54, 192, 71, tr("Preview"), browser_preview_html, 0x4000);

  tooloptions_header(tool_slice, "Slice tool", "Divide image to HTML slices");
  // Each entry holds the left position, the value stored in slice_mode and the tip. Two variants
  // take the two rightmost places, 144 and 169.
  tooloptions_variants(tool_slice, &slice_mode, {{144, 1, "Draw slice tool"}, {169, 2, "Select slice tool"}});
  tooloptions_web_style(&slice_style, &slice_fixed_width, &slice_fixed_height);

  tooloptions_header(tool_image_map, "Image map tool", "Create HTML clickable maps");
  tooloptions_variants(tool_image_map, &imagemap_mode,
                       {{94, 1, "Map select tool"}, {119, 2, "Rectangle map"}, {144, 3, "Circle map"},
                        {169, 4, "Polygon map"}});
  tooloptions_web_style(&map_style, &map_fixed_width, &map_fixed_height);
}
