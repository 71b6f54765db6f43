// What the benchmarks over folders of photos share: a folder of photo-like JPEG files (one plasma
// picture made by ImageMagick and copied, plasma giving the smooth areas and fine detail of a
// photo), removed when the benchmark ends, and the set-up that opens JPEG files quietly on a dummy
// screen.
#pragma once
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "bench_store.h"
#include "formats/jpeg/jpeg_format.h"
#include "gui/surface/screen.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "render/compositor/compositor_setup.h"

// The count an environment variable asks for, else the default.
inline int bench_photo_count(const char* variable, int fallback) {
  const char* v = std::getenv(variable);
  return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

// A new folder under $TMPDIR (or /tmp) named after the tag, holding "photos" with count JPEG files
// photo0000.jpg ... (or files of the extension given, "png") of width x height and the sub-folders
// given; removed at exit. Empty when it cannot be made.
inline std::string bench_photo_folder(const char* tag, int width, int height, int count,
                                      std::initializer_list<const char*> subfolders, const std::string& extension = "jpg") {
  static std::vector<std::string> made;
  const char* tmp = std::getenv("TMPDIR");
  std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/gavro_" + tag + "_XXXXXX";
  if (!mkdtemp(name.data())) return {};
  const std::string photos = name + "/photos";
  std::filesystem::create_directories(photos);
  for (const char* sub : subfolders) std::filesystem::create_directories(name + sub);
  const std::string first = photos + "/photo0000." + extension;
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string quality = extension == "jpg" ? " -quality 90" : "";
  if (std::system(("convert -size " + size + " -seed 7 plasma:fractal" + quality + " '" + first + "'").c_str()) != 0)
    return {};
  for (int i = 1; i < count; ++i) {
    char file[32];
    std::snprintf(file, sizeof file, "/photo%04d.", i);
    std::filesystem::copy_file(first, photos + file + extension);
  }
  if (made.empty())
    std::atexit([] {
      for (const std::string& folder : made) std::filesystem::remove_all(folder);
    });
  made.push_back(name);
  return name;
}

// A dummy screen (640 x 480 unless given), the bench's image store, the render kernels and the
// plug-in host with the JPEG format. False when the screen cannot be had.
inline bool bench_jpeg_setup(int screen_width = 640, int screen_height = 480) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE)) return false;
  SDL_Surface* s =
      SDL_CreateRGBSurface(SDL_SWSURFACE, screen_width, screen_height, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
  use_screen_surface(s);
  start_bench_store();
  render_kernels_setup();
  plugin_host_setup();
  add_static(jpeg_register);
  return true;
}
