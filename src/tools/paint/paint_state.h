// The state that every dab reads and the painting stroke sets before the first one: the dab
// procedure's type, the image being painted and its paint colours, the previous dab and the counters
// of spacing and fade, the working state of the paint modes' colour sources, the stamp tool's clone
// source, and the brush effects' working buffers. Dabs take only a point; everything else they need
// is here. GUI thread only; flags are -1 (true) and 0 (false).
#pragma once
#include <cstdint>
#include <limits>

// One impression of the active brush centred on an image point, laid into the stroke's target.
using tdabproc = void (*)(int32_t x, int32_t y);

// The previous dab point while there is none: the first dab after a press always paints.
constexpr int32_t no_dab = std::numeric_limits<int32_t>::max();

// The paint modes of the paint tools (paint_mode, app/config/settings_tools.h).
enum tpaintmode : int32_t {
  paint_mode_color = 1,
  paint_mode_pattern = 2,
  paint_mode_pattern_color = 3,
  paint_mode_gradient = 4,
  paint_mode_pattern_gradient = 5,
  paint_mode_random_color = 6,
};

// The image being painted; the dabs paint into its current layer, through its edit target.
extern int32_t stroke_image;
// The paint colour: red, green and blue bytes for 8-bit targets, and three floats for 4-byte channels.
extern int32_t stroke_color[3];
extern float stroke_color_hdr[3];
// The centre of the previous dab (no_dab when none).
extern int32_t last_dab_x, last_dab_y;
// 0 at a stroke's start; every dab laid adds brush_spacing + 1 (the fade grows with it).
extern int32_t dab_counter;
// 0 at a stroke's start; every point the line walkers visit adds 1.
extern int32_t spacing_counter;
// -1 while a stroke runs: the line walkers pump events between points.
extern int32_t painting_active;

// The paint modes' colour sources, set by the dab selectors: the gradient ramp (entries of red,
// green, blue, transparency; 0..gradient_points - 1 filled), the entry the next dab takes and the
// direction it moves in (1 forward, 2 back), and the colour of the next "Random color" dab.
constexpr int32_t gradient_ramp_capacity = 1024;
extern uint8_t gradient_ramp[gradient_ramp_capacity][4];
extern int32_t ramp_position;
extern int32_t ramp_direction;
extern int32_t random_color[3];

// The stamp tool's clone source: the image (0 none), its layer then current (by number and by its
// random id, so that a layer removed since is noticed), the point, the state (0 none, 1 chosen, 2
// the offset fixed by the first stroke after choosing) and the offset from the painted point to
// the source point.
extern int32_t clone_source_image;
extern int32_t clone_source_layer;
extern int32_t clone_source_layer_id;
extern int32_t clone_state;
extern int32_t clone_source_x, clone_source_y;
extern int32_t clone_offset_x, clone_offset_y;

// The brush effects' working buffers of one stroke (allocated with mem_alloc by their dab selector,
// freed by the stroke's end).
extern float* brushfx_kernel;
extern uint8_t* brushfx_smear_buffer;
// The Gaussian kinds' work buffer: one scratch of the stroke (std::malloc'd, freed with mem_free),
// grown for the largest dab, and its size in bytes.
extern uint8_t* brushfx_work_buffer;
extern int64_t brushfx_work_size;
