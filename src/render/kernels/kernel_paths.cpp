// Choosing the instruction-set path of the hot rows: what the processor offers, and the rows in use
// made from the table's columns.
#include "render/kernels/kernel_paths.h"

#include <algorithm>

namespace {

tkernelrows active_rows{};
int32_t active_path = -1;

// Entries of the column that are set replace those below.
template <class T>
void take(T& into, T from) {
  if (from) into = from;
}

void overlay(tkernelrows& into, const tkernelrows& from) {
  take(into.compose_rgb8, from.compose_rgb8);
  take(into.compose_lab8, from.compose_lab8);
  take(into.compose_rgb16, from.compose_rgb16);
  take(into.compose_lab16, from.compose_lab16);
  take(into.compose_hdr, from.compose_hdr);
  for (size_t code = 0; code < into.blend_rgb8.size(); ++code) take(into.blend_rgb8[code], from.blend_rgb8[code]);
  for (size_t code = 0; code < into.blend_hdr.size(); ++code) take(into.blend_hdr[code], from.blend_hdr[code]);
  take(into.display_hdr, from.display_hdr);
  take(into.display_rgb16, from.display_rgb16);
  take(into.display_rgb16_opaque, from.display_rgb16_opaque);
  take(into.count_hdr, from.count_hdr);
  take(into.display_fast, from.display_fast);
}

const tkernelrows* const columns[kernel_path_count] = {nullptr, &sse2_kernel_rows, &avx2_kernel_rows,
                                                      &avx512_kernel_rows};

// The processor's choice is made before main, so no caller ever sees an empty set.
[[maybe_unused]] const int32_t chosen_at_start = select_kernel_path(kernel_path_avx512);

}  // namespace

const tkernelrows& scalar_kernel_rows() {
  static const tkernelrows rows = [] {
    tkernelrows r{};
    r.compose_rgb8 = compose_row_scalar(color_model_rgb, 1);
    r.compose_lab8 = compose_row_scalar(color_model_lab, 1);
    r.compose_rgb16 = compose_row_scalar(color_model_rgb, 2);
    r.compose_lab16 = compose_row_scalar(color_model_lab, 2);
    r.compose_hdr = compose_row_scalar(color_model_hdr, 4);
    r.blend_rgb8 = blend_table_rgb8_scalar();
    r.blend_hdr = blend_table_hdr_scalar();
    r.display_hdr = display_convert_scalar(color_model_hdr, 4);
    r.display_rgb16 = display_convert_scalar(color_model_rgb, 2);
    r.display_rgb16_opaque = display_rgb16_opaque_scalar;
    r.count_hdr = count_hdr_scalar;
    r.display_fast = display_fast_scalar;
    return r;
  }();
  return rows;
}

const char* kernel_path_name(int32_t path) {
  static const char* const names[kernel_path_count] = {"scalar", "sse2", "avx2", "avx512"};
  return names[std::clamp(path, static_cast<int32_t>(kernel_path_scalar), static_cast<int32_t>(kernel_path_avx512))];
}

int32_t best_kernel_path() {
  static const int32_t best = [] {
    __builtin_cpu_init();
    // SSE2 is part of x86-64 itself; AVX2 and AVX-512 need the processor and the system's saving of
    // their registers, which the compiler's check includes. The AVX2 column (under the AVX-512 one)
    // also fuses one sum, so it takes FMA as well.
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") && avx2)
      return kernel_path_avx512;
    return avx2 ? kernel_path_avx2 : kernel_path_sse2;
  }();
  return best;
}

int32_t kernel_path() { return active_path < 0 ? best_kernel_path() : active_path; }

int32_t select_kernel_path(int32_t path) {
  path = std::clamp(path, static_cast<int32_t>(kernel_path_scalar), best_kernel_path());
  tkernelrows rows = scalar_kernel_rows();
  for (int32_t p = kernel_path_scalar + 1; p <= path; ++p) overlay(rows, *columns[p]);
  active_rows = rows;
  active_path = path;
  return path;
}

const tkernelrows& kernel_rows() {
  if (active_path < 0) select_kernel_path(kernel_path_avx512);
  return active_rows;
}
