// Speed of the image browser as a user meets it: F5's command opens the browser at a folder, the
// folder chooser runs its own loop through the event pump (the real timer ticking, the mouse still)
// and the thumbnail loader fills the grid until every thumbnail is on the screen. Two folders:
// 200 photo-like JPEG files of 1600 x 1200, and 2,000 small photo-like PNG files of 320 x 240
// (THUMBS_BENCH_JPEGS and THUMBS_BENCH_PNGS change the counts), each cold (the thumbnail cache
// emptied before each pass). Beside them, in the same run and over the same files, libvips makes
// 128-pixel thumbnails as vipsthumbnail does (vips_thumbnail, then the JPEG written), on one thread
// in this process, and the vipsthumbnail program itself with VIPS_CONCURRENCY=1.
// Counters: first_ms, from F5 to the first thumbnail on the screen; cache_to_screen_ms, from the
// first cache file's time stamp to its thumbnail on the screen (the file system's clock is coarse:
// a few milliseconds either way); click_ms (BM_BrowserClick), from a click on a thumbnail reaching
// the event queue while the grid fills (at five phases of the loader's steps) to that thumbnail
// drawn as the current one.
// The goals: every thumbnail in at most vipsthumbnail's one-thread time, the first on the screen as
// soon as its cache file is written, a click shown within one frame (16.7 ms). Time is the wall
// clock; CPU is the whole process's processor time (libvips works on a thread of its own), which
// stays comparable on a busy machine.
// The pictures are made once by ImageMagick and copied; the folders live under $TMPDIR (or /tmp)
// and are removed at the end. Run by hand; the figures are not checked anywhere.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "bench_font.h"
#include "bench_photos.h"
#include "formats/png/png_format.h"
#include "gui/dialogs/dir_chooser.h"
#include "gui/dialogs/gui_setup.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/status_bar.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/primitives.h"
#include "gui/text/font.h"
#include "gui/windows/idle_tasks.h"
#include "gui/windows/window_table.h"
#include "services/import/browser.h"
#include "services/import/import_setup.h"
#include "services/import/thumb_cache.h"
#include "services/import/thumb_loader.h"
#ifdef GAVRO_BENCH_VIPS
#include <vips/vips.h>
#endif

namespace {

using tclock = std::chrono::steady_clock;

int jpeg_count() { return bench_photo_count("THUMBS_BENCH_JPEGS", 200); }
int png_count() { return bench_photo_count("THUMBS_BENCH_PNGS", 2000); }

// The two folders, made once per run, each with its "vips" output folder.
const std::string& jpeg_folder() {
  static const std::string f = bench_photo_folder("browser_jpeg", 1600, 1200, jpeg_count(), {"/vips"});
  return f;
}
const std::string& png_folder() {
  static const std::string f = bench_photo_folder("browser_png", 320, 240, png_count(), {"/vips"}, "png");
  return f;
}

// A private thumbnail cache ($XDG_CACHE_HOME), removed at exit.
bool private_cache() {
  const char* tmp = std::getenv("TMPDIR");
  static std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/gavro_browser_cache_XXXXXX";
  if (!mkdtemp(folder.data())) return false;
  setenv("XDG_CACHE_HOME", folder.c_str(), 1);
  std::atexit([] { std::filesystem::remove_all(folder); });
  return true;
}

bool setup() {
  static const bool ready = [] {
    if (!private_cache() || !bench_jpeg_setup(1024, 768)) return false;
    add_static(png_register);
    if (!load_interface_font(bench_font_path())) return false;
    desktop_area = {0, 19, 1023, 748};
    desktop_color = pack_color(160, 160, 160);
    text_color = pack_color(0, 0, 0);
    window_color = pack_color(212, 208, 200);
    window_text_color = pack_color(0, 0, 0);
    button_color = pack_color(212, 208, 200);
    edit_background = pack_color(255, 255, 255);
    menus_setup();
    statusbar_setup();
    gui_setup();
    import_defaults();
    thumb_size = 128;
    dir_browser_width = 427;
    dir_browser_height = 480;
    browse_show_names = -1;
    return true;
  }();
  return ready;
}

// What one browse saw, in the clock's time.
struct tbrowse {
  tclock::time_point start, first_shown, all_shown, click_sent, click_shown;
  bool first = false, all = false, click_wanted = false, clicked = false, click_seen = false;
  int click_delay_ms = 0;
  int32_t files = 0, made = -1;  // entries, and thumbnails made, when the last was shown
  bool made_all = false, closed = false;
  std::string first_cache;  // the first entry's cache file
};
tbrowse browse;

void push_event(SDL_Event ev) { SDL_PushEvent(&ev); }

void push_key(SDLKey key) {
  SDL_Event ev{};
  ev.type = SDL_KEYDOWN;
  ev.key.keysym.sym = key;
  push_event(ev);
}

// The user's hand: a press and its release on the middle of cell i (0-based) of the panel, sent
// from a thread of its own delay_ms later, so that it lands anywhere in a loader's step as a real
// click does.
std::thread hand;
void click_on_cell_later(int32_t i, int delay_ms) {
  const tpixelrect a = object_area(dir_chooser_window);
  int32_t cx = 0, cy = 0;
  browse_cell_place(i, browse_panel_width, cx, cy);
  const int32_t c = browse_cell_size();
  const int x = a.x1 + 205 + 5 + cx + c / 2, y = a.y1 + 3 + 5 + cy - browse_scroll + c / 2;
  hand = std::thread([x, y, delay_ms] {
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    // The pointer comes to the cell, then the button goes down and up there.
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = uint16_t(x);
    move.motion.y = uint16_t(y);
    push_event(move);
    browse.click_sent = tclock::now();
    for (uint8_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event ev{};
      ev.type = type;
      ev.button.button = SDL_BUTTON_LEFT;
      ev.button.x = uint16_t(x);
      ev.button.y = uint16_t(y);
      push_event(ev);
    }
  });
}

int32_t thumbnails_made() {
  int32_t n = 0;
  for (const tbrowseentry& e : browse_entries) n += e.thumbnail != nullptr;
  return n;
}

// Called after every redraw of the chooser: what is on the screen now.
void browse_seen(int32_t) {
  const tclock::time_point now = tclock::now();
  if (!browse.first && browse_count() > 0 && browse_entries[0].thumbnail) {
    browse.first = true;
    browse.first_shown = now;
    browse.first_cache = thm_path(browse_folder + "/" + std::string(browse_entries[0].name.view()));
  }
  if (browse.clicked && !browse.click_seen && browse_current == 2) {
    browse.click_seen = true;
    browse.click_shown = now;
  }
  // A click while the grid fills, once a few rows are in.
  if (browse.click_wanted && !browse.clicked && loader_busy && thumbnails_made() >= 12) {
    browse.clicked = true;
    click_on_cell_later(1, browse.click_delay_ms);
  }
  // The loader's last step has taken the last entry: what is drawn now is the whole folder.
  if (!browse.all && browse_count() > 0 && loader_next > browse_count()) {
    browse.all = true;
    browse.all_shown = now;
    browse.files = browse_count();
    browse.made = thumbnails_made();
  }
  // The user closes the browser once it shows the whole folder (and the click, when one is made).
  if (browse.all && !browse.closed && (!browse.click_wanted || browse.click_seen)) {
    browse.closed = true;
    push_key(SDLK_ESCAPE);
  }
}

// Runs once per pass of the chooser's loop: watches every redraw of its window.
void browse_watch() {
  if (window_in_use(dir_chooser_window)) window_table[dir_chooser_window].after_redraw_proc = browse_seen;
}

double ms(tclock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One browse of the folder from F5 to Esc; false when it did not get every thumbnail.
bool browse_folder_once(const std::string& folder, bool click, int click_delay_ms = 0) {
  std::filesystem::remove_all(thumbs_folder_default());
  browse = tbrowse{};
  browse.click_wanted = click;
  browse.click_delay_ms = click_delay_ms;
  browser_last_folder = folder;
  add_idle_task(browse_watch, "BrowserBench");
  browse.start = tclock::now();
  browse_images(0);
  browse.made_all = browse.made == browse.files;
  remove_idle_task(browse_watch);
  if (hand.joinable()) hand.join();
  return browse.all && browse.made_all && (!click || browse.click_seen);
}

// The first cache file's time stamp against the clock's now, as milliseconds before now.
double cache_age_ms(const std::string& file) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return -1;
  timespec real{};
  clock_gettime(CLOCK_REALTIME, &real);
  return double(real.tv_sec - st.st_mtim.tv_sec) * 1e3 + double(real.tv_nsec - st.st_mtim.tv_nsec) / 1e6;
}

void BM_BrowserThumbnails(benchmark::State& state, const std::string& (*folder)()) {
  if (!setup() || folder().empty()) return state.SkipWithError("cannot set up the screen or make the pictures");
  double first = 0, cache_to_screen = 0;
  for (auto _ : state) {
    if (!browse_folder_once(folder() + "/photos", false)) return state.SkipWithError("the browser missed thumbnails");
    state.SetIterationTime(ms(browse.all_shown - browse.start) / 1e3);
    first += ms(browse.first_shown - browse.start);
    // The time stamp of the first cache file against the moment its thumbnail was on the screen.
    cache_to_screen += cache_age_ms(browse.first_cache) - ms(tclock::now() - browse.first_shown);
  }
  state.counters["files"] = double(browse.files);
  state.counters["first_ms"] = first / double(state.iterations());
  state.counters["cache_to_screen_ms"] = cache_to_screen / double(state.iterations());
}
BENCHMARK_CAPTURE(BM_BrowserThumbnails, jpeg_1600x1200, jpeg_folder)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->MeasureProcessCPUTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_BrowserThumbnails, png_320x240, png_folder)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->MeasureProcessCPUTime()->Iterations(2);

void BM_BrowserClick(benchmark::State& state) {
  if (!setup() || jpeg_folder().empty()) return state.SkipWithError("cannot set up the screen or make the pictures");
  double worst = 0, sum = 0;
  int phase = 0;
  for (auto _ : state) {
    // Clicks at 0, 7, 14 ... ms after a step ended: every phase of the loader's 30 ms steps.
    if (!browse_folder_once(jpeg_folder() + "/photos", true, 7 * (phase++ % 5)))
      return state.SkipWithError("the click was not shown");
    const double click = ms(browse.click_shown - browse.click_sent);
    state.SetIterationTime(click / 1e3);
    sum += click;
    worst = std::max(worst, click);
  }
  state.counters["click_ms"] = sum / double(state.iterations());
  state.counters["worst_click_ms"] = worst;
}
BENCHMARK(BM_BrowserClick)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

#ifdef GAVRO_BENCH_VIPS
// vipsthumbnail's work on one thread in this process: each file shrunk on load to fit 128 x 128,
// written as a JPEG file.
void BM_VipsThumbnail(benchmark::State& state, const std::string& (*folder)()) {
  if (folder().empty()) return state.SkipWithError("cannot make the pictures");
  static const bool started = [] {
    if (VIPS_INIT("browser_bench") != 0) return false;
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    return true;
  }();
  if (!started) return state.SkipWithError("cannot start libvips");
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder() + "/photos")) files.push_back(e.path().string());
  for (auto _ : state)
    for (const std::string& file : files) {
      VipsImage* out = nullptr;
      if (vips_thumbnail(file.c_str(), &out, 128, nullptr)) return state.SkipWithError("vips_thumbnail failed");
      const std::string name = file.substr(file.rfind('/') + 1);
      if (vips_image_write_to_file(out, (folder() + "/vips/" + name + ".jpg").c_str(), nullptr))
        return state.SkipWithError("the thumbnail was not written");
      g_object_unref(out);
    }
  state.counters["files"] = double(files.size());
}
BENCHMARK_CAPTURE(BM_VipsThumbnail, jpeg_1600x1200, jpeg_folder)
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_VipsThumbnail, png_320x240, png_folder)
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(2);
#endif

// The vipsthumbnail program over the same files with VIPS_CONCURRENCY=1.
void BM_VipsthumbnailProgram(benchmark::State& state, const std::string& (*folder)(), const char* pattern) {
  if (folder().empty()) return state.SkipWithError("cannot make the pictures");
  const std::string command = "cd '" + folder() + "/photos' && VIPS_CONCURRENCY=1 vipsthumbnail --size 128 -o '" +
                              folder() + "/vips/%s.jpg' " + pattern;
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) return state.SkipWithError("vipsthumbnail failed or is missing");
}
BENCHMARK_CAPTURE(BM_VipsthumbnailProgram, jpeg_1600x1200, jpeg_folder, "*.jpg")
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_VipsthumbnailProgram, png_320x240, png_folder, "*.png")
    ->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
