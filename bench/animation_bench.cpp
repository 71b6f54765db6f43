// Speed of the two animation players on one core, per frame of a 1000 x 800 animation of 10
// frames at frame_ticks 0 (no waiting): the rendered preview's playback (the swap file's rows read
// into a 32-bit surface and the rectangle shown) and the realtime player's frame (the layer read,
// laid over the background colour and written into the display composite), beside memcpy of one
// frame's 3,200,000 bytes in the same run. Figures: "fps" of each. The swap file is made once,
// untimed, and lives in the private temporary folder. Run by hand: build/bench/animation_bench.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_store.h"
#include "commands/animation_playback.h"
#include "gui/surface/screen.h"
#include "image/records/images.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"

namespace {

constexpr int32_t anim_w = 1000, anim_h = 800, anim_frames = 10;

SDL_Surface* anim_screen() {
  static SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 1280, 1024, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  return s;
}

// The 10-frame animation, made once: frame f is a gradient with some transparency.
int32_t anim_image() {
  static int32_t image = 0;
  if (image) return image;
  start_bench_store();
  use_screen_surface(anim_screen());
  image = create_image(anim_w, anim_h, "bench", 72.0f, 0, color_model_rgb);
  std::vector<uint8_t> row(size_t(anim_w) * 4);
  for (int32_t f = 1; f <= anim_frames; ++f) {
    const int32_t l = add_layer(image, anim_w, anim_h, 0, 0, 0, 0);
    const tlayerrecord& layer = image_table[image].layers[l - 1];
    for (int32_t y = 0; y < anim_h; ++y) {
      for (int32_t x = 0; x < anim_w; ++x) {
        uint8_t* p = row.data() + size_t(x) * 4;
        p[0] = uint8_t(x + f);
        p[1] = uint8_t(y);
        p[2] = uint8_t(f * 20);
        p[3] = uint8_t((x * 7 + y) & 0x3F);
      }
      vbuffer_write_row(0, y, anim_w * 4 - 1, layer.pixels, row.data());
    }
  }
  image_table[image].animation = -1;
  invalidate_image(image);
  waitwhilerender(image);
  return image;
}

// A swap file of the 10 frames in the surface's pixels, opened for reading.
int anim_swap_file() {
  static int fd = -1;
  if (fd >= 0) return fd;
  anim_image();
  const int w = create_private_file("bench_anim.swp");
  std::vector<uint8_t> frame(size_t(anim_w) * anim_h * 4);
  for (int32_t f = 1; f <= anim_frames; ++f) {
    std::memset(frame.data(), f * 20, frame.size());
    if (::write(w, frame.data(), frame.size()) != ssize_t(frame.size())) std::abort();
  }
  ::close(w);
  fd = ::open((private_temp_folder() + "/bench_anim.swp").c_str(), O_RDONLY);
  return fd;
}

void BM_RenderedPlaybackFrame(benchmark::State& state) {
  const int fd = anim_swap_file();
  use_screen_surface(anim_screen());
  const tswapplay p = swap_play_layout({100, 100, 100 + anim_w - 1, 100 + anim_h - 1}, anim_w, anim_h, 4);
  int32_t f = 0;
  for (auto _ : state) {
    if (f++ % anim_frames == 0) ::lseek(fd, 0, SEEK_SET);
    const char* failure = nullptr;
    if (!swap_play_frame(fd, p, failure)) state.SkipWithError("read");
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderedPlaybackFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RealtimePlayerFrame(benchmark::State& state) {
  const int32_t image = anim_image();
  trealtimerows rows;
  int32_t f = 0;
  for (auto _ : state) {
    if (!realtime_compose_frame(image, f++ % anim_frames + 1, rows)) state.SkipWithError("composite");
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RealtimePlayerFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: one frame's bytes copied in memory.
void BM_MemcpyOneFrame(benchmark::State& state) {
  std::vector<uint8_t> from(size_t(anim_w) * anim_h * 4, 7), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MemcpyOneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
