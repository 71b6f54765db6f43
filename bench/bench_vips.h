// The libvips side of the blur comparisons: one vips_gaussblur of pixels in memory, written back
// to memory as a program would use it, on one thread. Only where libvips is found
// (GAVRO_BENCH_VIPS).
#pragma once
#ifdef GAVRO_BENCH_VIPS
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

// Starts libvips once (the program's name for its messages) on one thread.
inline void start_vips(const char* program) {
  static const bool started = VIPS_INIT(program) == 0;
  if (!started) std::abort();
  vips_concurrency_set(1);
}

// Writes the result to memory, as a program would take it, and lets the result and the memory go.
inline void vips_take_output(VipsImage* out) {
  size_t length = 0;
  void* memory = vips_image_write_to_memory(out, &length);
  benchmark::DoNotOptimize(memory);
  g_free(memory);
  g_object_unref(out);
}

// Blurs width x height pixels of the bands (one byte each) at sigma, the tails cut at 0.5 / 255.
inline void vips_blur_once(std::vector<uint8_t>& pixels, int width, int height, int bands, double sigma) {
  VipsImage* in = vips_image_new_from_memory(pixels.data(), pixels.size(), width, height, bands, VIPS_FORMAT_UCHAR);
  VipsImage* out = nullptr;
  if (!in || vips_gaussblur(in, &out, sigma, "min_ampl", 0.5 / 255.0, nullptr)) std::abort();
  vips_take_output(out);
  g_object_unref(in);
}
#endif
