// Settings of the tools, painting and text tool that the configuration file keeps, and the tool
// options that only get start values. The configuration reads them at start-up and writes them at
// exit; the tool code reads and changes them while the program runs. Flags are -1 (on) and 0 (off).
#pragma once
#include <cstdint>

#include "gui/surface/gui_settings.h"
#include "os/shortstr.h"

struct tmenurecord;

// "ActiveTool": the current tool (1..26, tool_numbers.h); previous_tool is cleared whenever it is
// read.
extern int32_t current_tool;
extern int32_t previous_tool;
// Variants of the tools ("ToolObject" 1..3, "ToolSelection" 1..8, "ToolTransform" 1..3,
// "ToolBrushFX" 1..number of brush-effect kinds, "ToolPan" 1..4, "ToolGradient" 1..4, "ToolBezier"
// 1..3, "ToolLine", "ToolCircle", "ToolRectangle", "ToolShape", "ToolPolygon" 1..4, "ToolSlice"
// 1..2, "ToolMap" 1..4).
extern int32_t objectselection_mode;
extern int32_t selection_kind;
extern int32_t transform_mode;
extern int32_t current_brushfx;
extern int32_t pan_mode;
extern int32_t gradient_kind;
extern int32_t bezier_mode;
extern int32_t line_mode, circle_mode, rectangle_mode, shape_mode, polygon_mode;
extern int32_t slice_mode;
extern int32_t imagemap_mode;

// Gradient tool: "GradientDrawEnds", "GradientRepeat", "GradientCycling2" (normal or ping pong),
// "GradientSmooth"; brush effects: "GradientPoints", "GradientCycling", "PenIgnoreAlpha".
extern int32_t gradient_outside;
extern int32_t gradient_repeat;
extern int32_t gradient_type;
extern int32_t gradient_smooth;
extern int32_t gradient_points;
extern int32_t gradient_cycling;
extern int32_t brushfx_ignore_alpha;

// "EraserIgnorePressure", "FillIgnoreAlpha", "FillFuzziness", "SelectionAntialiasing".
extern int32_t ignore_eraser_pressure;
extern int32_t fill_ignore_transparency;
extern int32_t tool_fuzziness;
extern int32_t tool_antialias;
// Selection tool: "SelectionStyle", "SelectionFeather", "SelectionWidth", "SelectionHeight" and the
// proportion "SelectionAspectX", "SelectionAspectY" (1..16000 each).
extern int32_t selection_style;
extern int32_t selection_feather;
extern int32_t selection_fixed_width, selection_fixed_height;
extern int32_t selection_ratio_x, selection_ratio_y;
// "SliceStyle", "MapStyle", "ObjectDrawWith".
extern int32_t slice_style;
extern int32_t map_style;
extern int32_t object_draw_with;

// Text tool: "TextFont" with "TextFontSize" (1..500), the glyph cache limit "MaxFontMemory" in
// kilobytes, and spelling: "SpellcheckLanguage", "SpellcheckAuto", "SpellcheckColor".
extern string255 text_font;
extern int32_t text_font_size;
extern int32_t glyphcache_kb;
extern string255 spellcheck_language;
extern int32_t spellcheck_auto;
extern tcolorsetting spellcheck_color;

// Options that are not kept in the file; the configuration's start values set them.
extern int32_t tool_opacity;      // percent
extern int32_t brush_pressure;    // the paint tools' pressure in percent (digit keys: 10..100)
extern int32_t brush_spacing;     // the paint tools' "Spacing:" (0..255); selecting a brush sets it
extern int32_t brush_fadeout;     // "Brush fadeout" (0..32): coverage lost per pixel of stroke, in tenths
// The paint tools' colour source ("Color", "Pattern", "Pattern+Color", "Gradient",
// "Pattern+Gradient", "Random color": 1..6) and the blend mode of their stroke layer (a blend code).
extern int32_t paint_mode;
extern int32_t tool_blend;
extern int32_t brush_pressure_scale;  // 0..100: how far pen pressure grows the brush; 0 off
extern int32_t line_width;
extern int32_t clone_all_layers;  // the stamp tool's "Clone all layers"
extern int32_t brushfx_blur_radius, brushfx_sharpen_amount, brushfx_dodge_amount, brushfx_burn_amount;
extern int32_t text_antialias;
extern int32_t text_preview_antialias;
extern int32_t text_alignment;

// Tool options the info bar and the Tool options window bind their controls to (not kept in the
// file; the start values are the configuration's). The corner radius of rectangular selections
// (0..200); the fill can's "Antialiasing" and "Contiguous"; the combine mode of new sub-paths
// (1..3); the picker's and sampler's averaging (1..4, sample_size_menu).
extern int32_t selection_corners;
extern int32_t fill_antialias, fill_contiguous;
extern int32_t path_combine_mode;
// The bezier, line, circle, rectangle, shape and polygon tools draw into a new layer ("New layer").
extern int32_t shape_new_layer;
extern int32_t sample_size;
// The crop rectangle's rotation in degrees (two decimals) and its corners and middle, written by
// the crop tool and shown read-only.
extern float transform_angle;
extern int32_t transform_lt_x, transform_lt_y, transform_rb_x, transform_rb_y, transform_mid_x,
    transform_mid_y;
// The fixed sizes of the slice and image-map tools' style 3 (1..16000).
extern int32_t slice_fixed_width, slice_fixed_height, map_fixed_width, map_fixed_height;
// The text tool: the family's style (an item of font_style_menu) and the colour of its swatch.
extern int32_t text_font_style;
extern int32_t text_color_rgb[3];
// The notes tool: the author and the colour given to new notes.
extern string255 note_author;
extern int32_t note_color[3];
// The browser the preview tool opens (an item of browser_menu; 0 none chosen).
extern int32_t preview_browser;

// What the tools and the bar say to each other: 1 while the crop tool shows its rectangle; the
// crop's answer (1 crop, 2 cancel, 0 none yet), polled by the crop tool; the text tool's editing
// state (1 editing a new text, 2 editing a text layer, 3 committed, 0 cancelled or idle).
extern int32_t crop_active;
extern int32_t crop_result;
extern int32_t text_edit_state;

// The option lists of the tool panels' drop-downs, built once and kept for the whole run; an item's
// number is the value stored. Nil until built.
extern tmenurecord* selection_mode_menu;   // "create new", "add", "subtract", "invert"
extern tmenurecord* selection_style_menu;  // "normal", "constrain proportions", "fixed size"
extern tmenurecord* gradient_type_menu;    // "normal", "ping pong"
extern tmenurecord* sample_size_menu;      // "point sample", "3x3 average", "5x5 average", "7x7 average"
extern tmenurecord* gradient_kind_menu;    // the four gradient kinds
extern tmenurecord* paint_mode_menu;       // the six colour sources
extern tmenurecord* brushfx_menu;          // one item per brush-effect kind
extern tmenurecord* font_size_menu;        // "6" .. "96"
extern tmenurecord* browser_menu;          // the browsers of the preview tool
