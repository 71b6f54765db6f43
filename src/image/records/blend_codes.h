// Blend-mode codes as layers, tools and live effects store them: the 1-based positions in the
// blend-mode list, separators counted, so the codes of separators (2, 12, 19, 28) and of the
// "External" header (32) mean nothing and leave a layer compositing as Normal.
#pragma once
#include <cstdint>

enum tblendcode : int32_t {
  blend_normal = 1,
  blend_multiply = 3,
  blend_screen = 4,
  blend_color = 5,
  blend_overlay = 6,
  blend_difference = 7,
  blend_negation = 8,
  blend_exclusion = 9,
  blend_average = 10,
  blend_chessboard = 11,
  blend_lighten = 13,
  blend_darken = 14,
  blend_softlight = 15,
  blend_hardlight = 16,
  blend_colordodge = 17,
  blend_colorburn = 18,
  blend_reflect = 20,
  blend_glow = 21,
  blend_freeze = 22,
  blend_heat = 23,
  blend_addition = 24,
  blend_subtraction = 25,
  blend_interpolation = 26,
  blend_stamp = 27,
  blend_hue = 29,
  blend_saturation = 30,
  blend_luminosity = 31,
  blend_external_header = 32,
  // Plug-in blend mode k (1-based, in registration order) has code blend_external_header + k.
  blend_first_plugin = 33,
  blend_last_plugin = 255,
};

// Codes below this one are the built-in entries; the kernels' dispatch tables have this many slots.
inline constexpr int32_t blend_builtin_slots = 32;
