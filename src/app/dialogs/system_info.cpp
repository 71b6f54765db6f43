// The System Info window and the video speed test (see system_info.h).
#include "app/dialogs/system_info.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/config/config.h"
#include "app/dialogs/build_info.h"
#include "app/dialogs/dialog_hooks.h"
#include "app/resources/brushes.h"
#include "app/resources/fonts.h"
#include "app/resources/patterns.h"
#include "app/resources/templates.h"
#include "app/run/startup_state.h"
#include "app/ui/progress.h"
#include "app/ui/text_viewer.h"
#include "gui/draw/draw_helpers.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/memory/vbuffer.h"
#include "os/clock.h"
#include "os/cpu_features.h"
#include "os/hooks.h"
#include "os/memory.h"
#include "os/os_window.h"
#include "os/rounding.h"
#include "os/text_numbers.h"
#include "os/text_strings.h"
#include "os/translation.h"

// Collects the lines of the System Info window from the processor flags, the memory counters, the
// image, brush and pattern tables and a set of hooks, and shows them in a text viewer. Opening it
// measures the video speed first if there is no figure yet, then builds the lines and packs them
// into one text block for the viewer. The byte counts walk the tables afresh on each call; the one
// result kept between calls is video_fps.
int32_t video_fps = 0;
uint32_t video_speed_test_ms = 5000;

namespace {

constexpr char info_bold_on = 7, info_bold_off = 6;
constexpr int32_t product_name_limit = 33;

std::string heading(std::string_view text) { return std::string(1, info_bold_on) + std::string(text) + info_bold_off; }

// Translates the format before filling it in, so callers pass the untranslated text and the value
// lands where the translation puts its %s.
std::string info_filled(const char* format, std::string_view value) { return format_ansi(tr(format), value); }

std::string present(const char* name, bool yes) {
  return std::string(name) + " " + std::string(yes ? tr("present") : tr("not present"));
}

// A device section: its heading, one line per name or the "none" line, and an empty line.
void device_section(std::vector<std::string>& lines, const char* title, const char* none, int32_t count,
                    string255 (*name)(int32_t), size_t limit) {
  lines.push_back(heading(tr(title)));
  // A missing name function counts as no devices, whatever the count says; the loop below makes
  // the same check.
  if (count <= 0 || !name) lines.push_back(std::string(tr(none)));
  for (int32_t n = 1; name && n <= count; ++n) {
    std::string text(name(n).view());
    // The limit is in bytes: with 33, a 40-byte name keeps its first 33.
    if (text.size() > limit) text.resize(limit);
    lines.push_back(text);
  }
  lines.push_back(" ");
}

int32_t screen_depth() { return screen_bpp; }

}  // namespace

std::string grouped_bytes(int64_t bytes) {
  return std::string(int64_to_text_grouped(bytes).view()) + " " + std::string(tr("bytes"));
}

std::string video_driver_caption(const std::string& driver) {
  static const std::pair<const char*, const char*> names[] = {
      {"directx", "DirectX"},    {"windib", "Win32 GDI"}, {"x11", "X Server"},
      {"fbcon", "Fullscreen console"}, {"bwindow", "BWindow"}, {"photon", "Photon"}};
  // The match is exact: "x11" becomes "X Server", while a driver that is not in the table is shown
  // under its own name.
  for (const auto& [key, caption] : names)
    if (driver == key) return caption;
  return driver;
}

tfileblock* make_text_block(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  tfileblock* block = nullptr;
  // Header and text share one allocation, and size covers both: the lines "a" and "bc" take 3 + 4
  // = 7 bytes after the header, counting each line's two end characters. No terminating zero is
  // added, so readers must go by size.
  mem_alloc(block, static_cast<int64_t>(sizeof(tfileblock) + text.size()));
  block->size = static_cast<int32_t>(sizeof(tfileblock) + text.size());
  if (!text.empty()) std::memcpy(block->bytes(), text.data(), text.size());
  return block;
}

int64_t pictures_bytes() {
  int64_t total = 0;
  for (int32_t i = 1; i <= image_slot_count; ++i) {
    const timagerecord& r = image_table[i];
    if (!r.in_use) continue;
    // Widened before multiplying, because a picture of 50000 by 50000 already has more pixels than
    // int32_t can hold.
    const int64_t area = static_cast<int64_t>(r.width) * r.height;
    // An estimate from the dimensions: one buffer in the screen's pixel size plus 4 bytes a pixel
    // for each layer. A 100 by 100 picture with 2 layers on a 4-byte screen counts 40000 + 80000 =
    // 120000 bytes.
    total += area * screen_bytes_per_pixel + static_cast<int64_t>(r.layer_count) * area * 4;
  }
  return total;
}

int64_t brushes_bytes() {
  int64_t total = 0;
  for (const tbrushrecord& b : brush_table) {
    if (!b.pixels) continue;
    int64_t bytes = static_cast<int64_t>(b.width) * b.height;
    // A brush counts one byte a pixel; an animated one is multiplied by its frames, and by 4 if it
    // has colour. 16 by 16 with 10 colour frames is 256 * 10 * 4 = 10240 bytes.
    if (b.animated) bytes *= b.frame_count * (b.colour ? 4 : 1);
    total += bytes;
  }
  return total;
}

int64_t patterns_bytes() {
  int64_t total = 0;
  for (const tpatternrecord& p : pattern_table) {
    // Previews count for each entry, but the three bytes a pixel of the pattern itself only while
    // its pixels are held in memory, so the total can rise as patterns are loaded.
    total += static_cast<int64_t>(p.preview_width) * p.preview_height * screen_bytes_per_pixel;
    if (!p.pixels.empty()) total += static_cast<int64_t>(p.width) * p.height * 3;
  }
  return total;
}

int64_t undo_bytes() {
  int64_t total = 0;
  auto add = [&total](tvbufferhandle h) {
    // Handles are 1-based, and one that is 0, out of range or without a buffer adds nothing, so
    // callers need not check whether a layer has a mask.
    if (h >= 1 && h <= vbuffer_handle_count && vbuffer_table[h]) total += vbuffer_table[h]->total_size;
  };
  for (int32_t i = 1; i <= image_slot_count; ++i) {
    if (!image_table[i].in_use) continue;
    const tundohistory& history = undo_history[i];
    // Covers images in use only. A null steps, snapshot or layers pointer is passed over, and a
    // buffer that several snapshots refer to is counted once for each of them.
    for (int32_t s = 0; history.steps && s < history.step_count; ++s) {
      const timagerecord* snapshot = history.steps[s].snapshot;
      if (!snapshot) continue;
      add(snapshot->selection_mask);
      for (int32_t l = 0; snapshot->layers && l < snapshot->layer_count; ++l) {
        add(snapshot->layers[l].pixels);
        add(snapshot->layers[l].mask);
      }
    }
  }
  return total;
}

std::vector<std::string> system_info_lines() {
  std::vector<std::string> lines;
  lines.push_back(std::string(os_version_description.view()));
  lines.push_back(" ");
  lines.push_back(format_text3(tr("Compiled with %s v%s/%s"), compiler_name(), compiler_version(), "x86_64").str() + " " +
                  "Linux");
  lines.push_back(std::string("Gavro Atelier ") + program_version() + " " + std::string(tr("build")) + " " +
                  program_build() + " " + release_mark());
  lines.push_back("eTolvan version 1.2 Linux/x86_64");
  lines.push_back(std::string(builder_name()) + " at " + std::string(build_date.view()) + " " +
                  std::string(build_time.view()));
  lines.push_back(" ");
  lines.push_back(heading(tr("Computer")));
  const tcpufeatures& cpu = cpu_features();
  lines.push_back(present("3DNow!", cpu.amd_3dnow));
  lines.push_back(present("MMX", cpu.mmx));
  lines.push_back(present("SSE", cpu.sse));
  lines.push_back(present("SSE2", cpu.sse2));
  lines.push_back(" ");

  lines.push_back(heading(tr("Memory")));
  lines.push_back(info_filled("Memory used: %s", grouped_bytes(vbuffer_memory_used.load())));
  lines.push_back(info_filled("Maximum allowed: %s", grouped_bytes(vbuffer_memory_limit.load())));
  lines.push_back(info_filled("Swap size: %s", grouped_bytes(vbuffer_swap_size())));
  lines.push_back(info_filled("Swap used: %s", grouped_bytes(vbuffer_swap_used())));
  lines.push_back(" ");
  tmemorystatus status{};
  memory_status(status);
  lines.push_back(info_filled("Memory load: %s%", std::to_string(status.memory_load)));
  lines.push_back(info_filled("Total memory: %s", grouped_bytes(static_cast<int64_t>(status.total_phys))));
  lines.push_back(info_filled("Available memory: %s", grouped_bytes(static_cast<int64_t>(status.avail_phys))));
  lines.push_back(info_filled("Total page file: %s", grouped_bytes(static_cast<int64_t>(status.total_page_file))));
  lines.push_back(info_filled("Available page file: %s", grouped_bytes(static_cast<int64_t>(status.avail_page_file))));
  lines.push_back(" ");

  lines.push_back(info_filled("Pictures: %s", grouped_bytes(pictures_bytes())));
  // Start at 0 so that the line still reads 0/0 if the hook leaves them alone.
  int32_t loaded = 0, known = 0;
  call_hook(profile_counts_hook, loaded, known);
  lines.push_back(format_text2(tr("Profiles: %s/%s"), std::to_string(loaded), std::to_string(known)).str());
  lines.push_back(info_filled("Transforms: %s", std::to_string(call_hook_or(0, transform_count_hook))));
  lines.push_back(info_filled("Undo stack: %s", grouped_bytes(undo_bytes())));
  lines.push_back(info_filled("Clipboard: %s", grouped_bytes(call_hook_or(int64_t{0}, clipboard_bytes_hook))));
  lines.push_back(info_filled("Brushes: %s", grouped_bytes(brushes_bytes())));
  lines.push_back(info_filled("Patterns: %s", grouped_bytes(patterns_bytes())));
  lines.push_back(info_filled("Templates: %s", std::to_string(template_count)));
  int32_t effects = 0, effects_loaded = 0;
  call_hook(effect_counts_hook, effects, effects_loaded);
  lines.push_back(format_text2(tr("Effects: %s (%s loaded)"), std::to_string(effects), std::to_string(effects_loaded)).str());
  lines.push_back(info_filled("Filters: %s", std::to_string(call_hook_or(0, file_format_count_hook))));
  lines.push_back(info_filled("Fonts: %s", std::to_string(font_family_count)));
  lines.push_back(" ");

  lines.push_back(heading(tr("Video")));
  char driver[64] = "";
  // SDL returns null when no video driver is initialised; the name is then shown empty.
  if (!SDL_VideoDriverName(driver, sizeof driver)) driver[0] = 0;
  lines.push_back(info_filled("Driver: %s", video_driver_caption(driver)));
  // Uses the pitch rather than the width, so any padding at the end of the rows is included.
  const int64_t buffer_bytes = static_cast<int64_t>(screen_pitch) * screen_height;
  char rate[64];
  // Frames a second times the bytes of one frame: 60 fps with a 1024 by 768 buffer at 4 bytes a
  // pixel is 60 * 3145728 bytes, shown as 180.000.
  std::snprintf(rate, sizeof rate, "%.3f", static_cast<double>(video_fps) * static_cast<double>(buffer_bytes) / 1024 / 1024);
  lines.push_back(format_text2(tr("Video Speed %sfps, %sMb/s"), std::to_string(video_fps), rate).str());
  int32_t desktop_w = 0, desktop_h = 0, refresh = 0;
  display_size_and_refresh(desktop_w, desktop_h, refresh);
  // This line describes the desktop, while the Buffer line below describes the program's own
  // screen buffer, so the two sizes can differ.
  lines.push_back(info_filled("Resolution: %s", std::to_string(desktop_w) + "x" + std::to_string(desktop_h) + ", " +
                                               std::to_string(screen_depth()) + "bit" + " " + "@" + " " +
                                               std::to_string(refresh) + "Hz"));
  lines.push_back(info_filled("Buffer: %s", std::to_string(screen_width) + "x" + std::to_string(screen_height) + ", " +
                                           std::to_string(screen_depth()) + "bit" + " (" +
                                           std::to_string(buffer_bytes / 1024) + "kB)"));
  lines.push_back(" ");
  device_section(lines, "Input devices", "No input devices detected",
                 tablet_present ? call_hook_or(0, tablet_device_count_hook) : 0, tablet_device_name_hook, 255);
  device_section(lines, "TWAIN32 compliant devices", "No devices detected", call_hook_or(0, scanner_source_count_hook),
                 scanner_source_name_hook, product_name_limit);
  device_section(lines, "Installed printers", "No printers detected", call_hook_or(0, printer_count_hook),
                 printer_name_hook, 255);
  return lines;
}

void testvideospeed() {
  open_wait_window(tr("Estimating video speed..."), nullptr);
  const uint32_t start = get_ticks();
  int64_t calls = 0;
  // The unsigned difference stays right when the tick counter wraps: a start of 4294967290 and a
  // reading of 10 give 16 ms.
  while (get_ticks() - start < video_speed_test_ms) {
    update_screen();
    ++calls;
  }
  // At least 1, so a test length of 0 does not divide by zero; the loop then makes no call and the
  // result is 0.
  const uint32_t took = std::max<uint32_t>(video_speed_test_ms, 1);
  // 300 screen updates in 5000 ms give 300 * 1000 / 5000 = 60.
  video_fps = round_int(static_cast<long double>(calls) * 1000 / took);
  close_wait_window();
}

void system_info() {
  // The window is recognised by its translated title, so this text must stay the same as the one
  // given to open_text_viewer below.
  const int32_t existing = find_window_by_title(tr("System Info"));
  if (existing) {
    if (window_table[existing].minimized) restore_window(existing);
    else activate_window(existing);
    return;
  }
  // 0 stands for not measured yet. The test holds up the program for video_speed_test_ms, so a
  // figure from an earlier opening is used again.
  if (video_fps == 0) testvideospeed();
  open_text_viewer(280, 300, tr("System Info"), 0, make_text_block(system_info_lines()), tr("Details"), " ",
                   memory_details, 0);
}
