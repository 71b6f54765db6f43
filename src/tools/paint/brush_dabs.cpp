// The dab selectors of the brush, spray and airbrush (see brush_dabs.h).
#include "tools/paint/brush_dabs.h"

#include "app/config/settings_tools.h"
#include "tools/paint/color_sources.h"

namespace {

// The routines by family and paint mode (entry 0 unused).
constexpr tdabproc dab_table[flow_count][7] = {
    {nullptr, dab_brush_color, dab_brush_pattern, dab_brush_patterncolor, dab_brush_gradient,
     dab_brush_patterngradient, dab_brush_randomcolor},
    {nullptr, dab_spray_color, dab_spray_pattern, dab_spray_patterncolor, dab_spray_gradient,
     dab_spray_patterngradient, dab_spray_randomcolor},
    {nullptr, dab_airbrush_color, dab_airbrush_pattern, dab_airbrush_patterncolor, dab_airbrush_gradient,
     dab_airbrush_patterngradient, dab_airbrush_randomcolor},
};

// The sources are prepared before the mode is tested, so the stroke colours are loaded even when a
// mode outside 1..6 leaves dab null. The range test also keeps the table's index inside its seven
// columns.
void select_for(int32_t flow, tdabproc& dab) {
  prepare_paint_sources(paint_mode);
  dab = paint_mode >= paint_mode_color && paint_mode <= paint_mode_random_color ? dab_table[flow][paint_mode]
                                                                                 : nullptr;
}

}  // namespace

void brush_dabselect(tdabproc& dab) {
  tstamp st;
  if (active_stamp(st) && st.colour) {
    // Mode 0 loads only the stroke colours: the stamp brings its own pixels, so no ramp is built
    // and no random colour started, and paint_mode has no say.
    prepare_paint_sources(0);
    dab = dab_brush_fullcolor;
    return;
  }
  select_for(flow_brush, dab);
}

// No test for a full-colour stamp here: such a brush serves by its opacity alone, and the paint
// mode gives the colour.
void airbrush_dabselect(tdabproc& dab) { select_for(flow_airbrush, dab); }

void spray_dabselect(tdabproc& dab) { select_for(flow_spray, dab); }
