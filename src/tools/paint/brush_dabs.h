// The dab routines of the brush, the spray and the airbrush, one for each paint mode ("Color",
// "Pattern", "Pattern+Color", "Gradient", "Pattern+Gradient", "Random color") and the brush's own
// for full-colour brushes, and the three dab selectors that prepare the colour sources and choose
// the routine for a stroke. All of them are the one dab of dab_engine.h with its family and source.
// GUI thread only.
#pragma once
#include <cstdint>

#include "tools/paint/dab_engine.h"

template <int32_t flow, int32_t source>
void dab_of(int32_t x, int32_t y) {
  lay_dab(flow, source, x, y);
}

inline constexpr tdabproc dab_brush_color = dab_of<flow_brush, paint_mode_color>;
inline constexpr tdabproc dab_brush_pattern = dab_of<flow_brush, paint_mode_pattern>;
inline constexpr tdabproc dab_brush_patterncolor = dab_of<flow_brush, paint_mode_pattern_color>;
inline constexpr tdabproc dab_brush_gradient = dab_of<flow_brush, paint_mode_gradient>;
inline constexpr tdabproc dab_brush_patterngradient = dab_of<flow_brush, paint_mode_pattern_gradient>;
inline constexpr tdabproc dab_brush_randomcolor = dab_of<flow_brush, paint_mode_random_color>;
inline constexpr tdabproc dab_brush_fullcolor = dab_of<flow_brush, source_full_color>;

inline constexpr tdabproc dab_spray_color = dab_of<flow_spray, paint_mode_color>;
inline constexpr tdabproc dab_spray_pattern = dab_of<flow_spray, paint_mode_pattern>;
inline constexpr tdabproc dab_spray_patterncolor = dab_of<flow_spray, paint_mode_pattern_color>;
inline constexpr tdabproc dab_spray_gradient = dab_of<flow_spray, paint_mode_gradient>;
inline constexpr tdabproc dab_spray_patterngradient = dab_of<flow_spray, paint_mode_pattern_gradient>;
inline constexpr tdabproc dab_spray_randomcolor = dab_of<flow_spray, paint_mode_random_color>;

inline constexpr tdabproc dab_airbrush_color = dab_of<flow_airbrush, paint_mode_color>;
inline constexpr tdabproc dab_airbrush_pattern = dab_of<flow_airbrush, paint_mode_pattern>;
inline constexpr tdabproc dab_airbrush_patterncolor = dab_of<flow_airbrush, paint_mode_pattern_color>;
inline constexpr tdabproc dab_airbrush_gradient = dab_of<flow_airbrush, paint_mode_gradient>;
inline constexpr tdabproc dab_airbrush_patterngradient = dab_of<flow_airbrush, paint_mode_pattern_gradient>;
inline constexpr tdabproc dab_airbrush_randomcolor = dab_of<flow_airbrush, paint_mode_random_color>;

// The selectors: the foreground colour into stroke_color and stroke_color_hdr, the sources of
// paint_mode prepared, and the routine of the mode stored in dab (nil for a mode outside 1..6).
// The brush's selector gives dab_brush_fullcolor for a full-colour brush.
void brush_dabselect(tdabproc& dab);
void airbrush_dabselect(tdabproc& dab);
void spray_dabselect(tdabproc& dab);
