// Curves: a smooth curve through five points written into a 256-entry table, one curve per colour
// channel and a master curve on top, and the "Adjust curves..." dialog that shapes them by dragging
// three points each under the live preview. Changes 8-bit RGB and CMYK layers (CMYK the inverted
// way, on ink values). GUI thread only.
#pragma once
#include <cstdint>

// The curve through A, B, C, D, E as four Bezier segments with constructed inner control points;
// tension 0 gives straight segments, 1 the fullest smoothing.
void spline_curve_table(int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t xc, int32_t yc, int32_t xd,
                        int32_t yd, int32_t xe, int32_t ye, float tension, uint8_t* table);

// Point sets 1..5 (set 1 the master curve of channel 1, set c the curve of channel c): P1, P2, P3,
// each x, y. Smoothing 0..100. Tables 1..4 belong to channels 2..5, table 5 is the master.
extern int32_t curves_points[5][3][2];
extern int32_t curves_smoothing;
extern int32_t curves_channel;
extern uint8_t curves_tables[5][256];
// The hook through which the graph draws the image's histogram under the curve (channel 1 all, 2..
// one channel). Nil: no histogram. Filled by the tool panels' set-up (panels_setup,
// panels/windows/panels_setup.cpp) with the Colors window's draw_histogram.
extern void (*draw_histogram_hook)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t transparency,
                                   int32_t channel);

// Every set back to (64, 64), (128, 128), (192, 192).
void curves_default_points();
// The table of a set (1..5) from its points and the smoothing.
void curves_build_table(int32_t set);
// The table index (0..4) of a channel choice: the master for 1, channel c's table for c.
int32_t curves_table_of(int32_t channel);

// The preview's procedures: the prepare (every table from its points, and an adjustment layer's
// settings) and the row procedure (8-bit RGB and CMYK; other layouts are left as they are).
void curves_prepare(int32_t image, int32_t layer);
void curves_row(int32_t image, int32_t layer, int32_t x1, int32_t y, int32_t x2);
// Loads a Color curves adjustment layer's settings, bringing 273 values up to 282 first.
void curves_load_settings(int32_t image, int32_t layer);

// The dialog, OK, Cancel and Reset.
void image_adjust_curves(int32_t image, bool edit_layer);
void apply_adjust_curves();
void cancel_adjust_curves();
void reset_adjust_curves();
// The point area's press (x, y within the 256 x 256 area, y downwards): takes the point within 2
// pixels (P2 before P3 before P1) and drags it. The point taken: 0..2, or -1.
int32_t curves_point_at(int32_t set, int32_t x, int32_t y);
void curves_point_press(int32_t x, int32_t y);
