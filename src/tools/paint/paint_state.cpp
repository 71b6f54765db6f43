// The state of dabs and strokes (see paint_state.h).
#include "tools/paint/paint_state.h"

// Gives the shared dab and stroke state its resting values: no image, no previous dab, no clone
// source and no brush-effect buffers.
int32_t stroke_image = 0;
int32_t stroke_color[3] = {0, 0, 0};
float stroke_color_hdr[3] = {0.0f, 0.0f, 0.0f};
int32_t last_dab_x = no_dab, last_dab_y = no_dab;
int32_t dab_counter = 0;
int32_t spacing_counter = 0;
int32_t painting_active = 0;

uint8_t gradient_ramp[gradient_ramp_capacity][4] = {};
int32_t ramp_position = 0;
// Forward, so that a ramp starting at entry 0 moves into its filled entries.
int32_t ramp_direction = 1;
int32_t random_color[3] = {0, 0, 0};

int32_t clone_source_image = 0;
int32_t clone_source_layer = 0;
int32_t clone_source_layer_id = 0;
int32_t clone_state = 0;
int32_t clone_source_x = 0, clone_source_y = 0;
int32_t clone_offset_x = 0, clone_offset_y = 0;

float* brushfx_kernel = nullptr;
uint8_t* brushfx_smear_buffer = nullptr;
uint8_t* brushfx_work_buffer = nullptr;
int64_t brushfx_work_size = 0;
