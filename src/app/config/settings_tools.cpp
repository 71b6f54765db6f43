// The tool settings (see settings_tools.h); zero until the configuration's start values and the
// configuration file set them.
#include "app/config/settings_tools.h"

// Shared storage through which the configuration, the tools and the panels exchange the tool
// options; no logic runs here. Until the start values arrive, current_tool is 0, which is no tool
// number, since those begin at 1.
int32_t current_tool, previous_tool;
int32_t objectselection_mode, selection_kind, transform_mode, current_brushfx, pan_mode, gradient_kind,
    bezier_mode;
int32_t line_mode, circle_mode, rectangle_mode, shape_mode, polygon_mode;
int32_t slice_mode, imagemap_mode;

int32_t gradient_outside, gradient_repeat, gradient_type, gradient_smooth, gradient_points, gradient_cycling;
int32_t brushfx_ignore_alpha;

int32_t ignore_eraser_pressure, fill_ignore_transparency, tool_fuzziness, tool_antialias;
int32_t selection_style, selection_feather, selection_fixed_width, selection_fixed_height;
// Both parts of the proportion belong in 1..16000, so the zeros they begin with are not usable
// values until the start values replace them.
int32_t selection_ratio_x, selection_ratio_y;
int32_t slice_style, map_style, object_draw_with;

string255 text_font;
int32_t text_font_size, glyphcache_kb;
string255 spellcheck_language;
int32_t spellcheck_auto;
tcolorsetting spellcheck_color;

int32_t tool_opacity, line_width, clone_all_layers;
int32_t brush_pressure;
int32_t brush_spacing;
int32_t brush_fadeout, paint_mode, tool_blend, brush_pressure_scale;
int32_t brushfx_blur_radius, brushfx_sharpen_amount, brushfx_dodge_amount, brushfx_burn_amount;
int32_t text_antialias, text_preview_antialias, text_alignment;

int32_t selection_corners;
int32_t fill_antialias, fill_contiguous;
int32_t path_combine_mode;
int32_t shape_new_layer;
int32_t sample_size;
float transform_angle;
int32_t transform_lt_x, transform_lt_y, transform_rb_x, transform_rb_y, transform_mid_x, transform_mid_y;
int32_t slice_fixed_width, slice_fixed_height, map_fixed_width, map_fixed_height;
int32_t text_font_style;
int32_t text_color_rgb[3];
string255 note_author;
int32_t note_color[3];
int32_t preview_browser;
// Zero is a meaningful state here: no crop rectangle shown, no answer yet, no text being edited.
int32_t crop_active, crop_result, text_edit_state;

// These pointers are null until the lists are built. Because an item's number is the stored value,
// reordering a list changes what existing values mean: "fixed size" is item 3 of the selection
// styles.
tmenurecord* selection_mode_menu;
tmenurecord* selection_style_menu;
tmenurecord* gradient_type_menu;
tmenurecord* sample_size_menu;
tmenurecord* gradient_kind_menu;
tmenurecord* paint_mode_menu;
tmenurecord* brushfx_menu;
tmenurecord* font_size_menu;
tmenurecord* browser_menu;
