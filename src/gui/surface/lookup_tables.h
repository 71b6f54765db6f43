// Lookup tables, only read once built: through them the compositing, blend-mode, painting and
// live-effect code avoids per-pixel divisions. Rounding is to the nearest integer, ties to even; i
// and j run over 0..255. The four product tables are filled by the compiler (tlookuptables), the
// three small ones by init_lookup_tables at start-up.
#pragma once
#include <cstdint>

// round(n / d) for an odd d, in integers: no quotient by an odd number lies on a half, so the
// nearest integer is the floor of |n| / d + 1/2 with n's sign. The tables are built with it, far
// faster than through extended precision and the rounding helper, with the same values.
constexpr int32_t odd_div_round(int32_t n, int32_t d) {
  return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
}

// The product tables in one record that the compiler fills: they lie ready in the program file and
// a page of them is read only when something looks it up (building them cost every start 770 KB of
// fresh memory).
struct tlookuptables {
  int32_t multiply[256][256];
  uint8_t screen[256][256];
  uint8_t inverse_multiply[256][256];
  int32_t transparency[256][256];
};
extern tlookuptables lookup_tables;

// [i] = round(64 - 64 cos(i pi / 255)): an S-shaped ramp from 0 to 128.
extern uint8_t cosine_table[256];
// [i] = i / 255 in single precision.
extern float unit_fraction_table[256];
// [i][j] = round(i j / 255).
inline constexpr auto& multiply_table = lookup_tables.multiply;
// [i][j] = round(i + j - i j / 255).
inline constexpr auto& screen_table = lookup_tables.screen;
// [i][j] = 255 - round(i j / 255) (255 when i or j is 0).
inline constexpr auto& inverse_multiply_table = lookup_tables.inverse_multiply;
// [a][b] = 255 - round(a b / 255): the transparency left when two opacities a and b act one after
// the other. The same values as inverse_multiply_table, held as int32 for the compositor.
inline constexpr auto& transparency_table = lookup_tables.transparency;
// The cubic Bezier curve with the control points (0, 0), (0, 255), (255, 255), (255, 255), entry x
// holding the curve's y at x (bezier_curve_table below); the gradient tool's smooth ramp.
extern uint8_t gradient_curve_table[256];

// Fills cosine_table, unit_fraction_table and gradient_curve_table. Called once by the start-up
// while the configuration is read, before any image exists; calling it again rebuilds the same
// values.
void init_lookup_tables();

// Writes the cubic Bezier segment P0 (x0, y0), P1, P2, P3 (x3, y3) into a 256-byte table (entry x =
// y): the segment is sampled at t = 0.01, 0.02, ... while t (single precision, grown by 0.01) has
// not passed 1, each sample rounded; consecutive samples, starting from P0, are joined by Bresenham
// steps whose x and y are clamped to 0..255, later writes winning. Entries the curve never reaches
// keep their value. Pure; the adjustments' curve tables are built with it too.
void bezier_curve_table(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        int32_t x3, int32_t y3, uint8_t* table);
