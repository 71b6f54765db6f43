// The Tool options window: a floating tool window of fixed width showing the options of the current
// tool, one page per tool in one control stream built at opening, each page opened by an invisible
// title tab bound to current_tool, so a change of tool needs only a redraw. It hosts the
// navigator's picture, the magnifier and the colour sampler's list on the pan tool's page, the
// magnifier's settings on the zoom tool's page and the crop fields on the transform tool's. Its
// number is tooloptions_window (render/canvas/image_window_hooks.h), its place the
// "ToolSetupWindow" placement. GUI thread only.
#pragma once
#include <cstdint>

// The window's client width and default client height.
constexpr int32_t tooloptions_width = 201, tooloptions_height = 158;

// The length of the window's control stream counted with 4-byte addresses, from its building.
extern int32_t tooloptions_stream_length32;

// Opens the window, or undocks it when it is open and docked.
void opentooloptions();
// Keeps the client rectangle in the placement and closes the window.
void closetooloptions();
// The wheel over the window (-1 up, -2 down): scrolls the sampler list on its page.
void tooloptions_keys(int32_t window, int32_t key);
// True while the zoom tool's page shows its compact form.
bool zoom_options_compact();

// The procedures of the pages' controls.
void tooloptions_header_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void zoom_options_toggle();
void text_color_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void text_color_click(int32_t x, int32_t y);
void browser_preview_html();
void tooloptions_crop_size_paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The pages: a header (tab, band, icon, name and description), then the tool's controls.
void tooloptions_header(int32_t tool, const char* name, const char* description);
void tooloptions_no_options();
void add_tooloptions_pages_1_to_12();
void add_tooloptions_pages_13_to_16();
void add_tooloptions_pages_17_to_26();
