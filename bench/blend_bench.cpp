// Speed of the 8-bit RGB blend kernel: every blend mode over a 4000-pixel row, in megapixels per
// second, once per instruction-set path the processor has (names ending in /scalar, /sse2, /avx2;
// modes without vector rows run the plain row on every path), beside memcpy of the row. Run by hand;
// the figures are not checked anywhere.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gui/surface/lookup_tables.h"
#include "image/records/blend_codes.h"
#include "render/kernels/blend_kernels.h"
#include "render/kernels/kernel_paths.h"

namespace {

constexpr int32_t row_pixels = 4000;

const struct {
  int32_t code;
  const char* name;
} modes[] = {
    {blend_multiply, "Multiply"},         {blend_screen, "Screen"},
    {blend_color, "Color"},               {blend_overlay, "Overlay"},
    {blend_difference, "Difference"},     {blend_negation, "Negation"},
    {blend_exclusion, "Exclusion"},       {blend_average, "Average"},
    {blend_chessboard, "Chessboard"},     {blend_lighten, "Lighten colors"},
    {blend_darken, "Darken colors"},      {blend_softlight, "Soft light"},
    {blend_hardlight, "Hard light"},      {blend_colordodge, "Color dodge"},
    {blend_colorburn, "Color burn"},      {blend_reflect, "Reflect"},
    {blend_glow, "Glow"},                 {blend_freeze, "Freeze"},
    {blend_heat, "Heat"},                 {blend_addition, "Addition"},
    {blend_subtraction, "Subtraction"},   {blend_interpolation, "Interpolation"},
    {blend_stamp, "Stamp"},               {blend_hue, "Hue"},
    {blend_saturation, "Saturation"},     {blend_luminosity, "Luminosity"},
};

// Opaque random layer and composite rows; the layer row is blended in place again and again, which
// drifts its colours but not the work per pixel, except for the data-dependent HSV modes.
// code 0: memcpy of the row instead.
void blend_rgb8_row(benchmark::State& state, int32_t path, int32_t code) {
  static const bool tables_ready = (init_lookup_tables(), true);
  (void)tables_ready;
  select_kernel_path(path);
  std::mt19937 rng(7);
  std::vector<uint8_t> layer(row_pixels * 4), composite(row_pixels * 4);
  for (size_t i = 0; i < layer.size(); ++i) {
    layer[i] = i % 4 == 3 ? 0 : static_cast<uint8_t>(rng());
    composite[i] = i % 4 == 3 ? 0 : static_cast<uint8_t>(rng());
  }
  for (auto _ : state) {
    if (code == 0) std::memcpy(layer.data(), composite.data(), layer.size());
    else blendrow_rgb8(1, layer.data(), composite.data(), 0, 0, row_pixels, code);
    benchmark::DoNotOptimize(layer.data());
    benchmark::ClobberMemory();
  }
  state.counters["Mpix/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * row_pixels / 1e6,
                                                benchmark::Counter::kIsRate);
}

const bool registered = [] {
  benchmark::RegisterBenchmark("blendrow_rgb8/memcpy", blend_rgb8_row, kernel_path_scalar, 0);
  for (const auto& m : modes)
    for (int32_t p = 0; p <= best_kernel_path(); ++p)
      benchmark::RegisterBenchmark((std::string("blendrow_rgb8/") + m.name + "/" + kernel_path_name(p)).c_str(),
                                   blend_rgb8_row, p, m.code);
  return true;
}();

}  // namespace
