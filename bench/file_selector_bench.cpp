// Speed of the file selector's listing: a folder of 10,000 files and 200 folders, read with a file
// type of two patterns ("*.png;*.jpg", which 8,000 of the files match) and painted into an
// off-screen list as the dialog's first paint does, beside a plain pass of opendir, readdir and
// fstatat over the same folder in the same run (the goal: the listing under twice the plain pass).
// Also the folder tree opening a folder of 4,000 sub-folders. Figures: milliseconds per listing or
// opening, and entries per second. The font is the build's (bench_font.h); the folders are made
// under $TMPDIR (or /tmp) and removed at the end.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_font.h"

#include "gui/dialogs/dir_tree.h"
#include "gui/dialogs/file_list.h"
#include "gui/dialogs/file_selector.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/text/font.h"

namespace {

constexpr int file_count = 10000, folder_count = 200, tree_folder_count = 4000;

std::string make_base() {
  const char* tmp = std::getenv("TMPDIR");
  std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/gavro_listing_XXXXXX";
  return mkdtemp(name.data()) ? name : std::string();
}

// The folders, made once per run: "listing" with the files and folders, "tree" with the
// sub-folders (every tenth holding one of its own, so that some rows get an expander).
const std::string& base() {
  static const std::string folder = [] {
    const std::string b = make_base();
    if (b.empty()) return b;
    const std::string listing = b + "/listing", tree = b + "/tree";
    mkdir(listing.c_str(), 0755);
    mkdir(tree.c_str(), 0755);
    const char* endings[] = {".png", ".jpg", ".png", ".jpg", ".txt"};
    for (int i = 0; i < file_count; ++i)
      std::ofstream(listing + "/picture " + std::to_string(i) + endings[i % 5]) << "x";
    for (int i = 0; i < folder_count; ++i) mkdir((listing + "/folder " + std::to_string(i)).c_str(), 0755);
    for (int i = 0; i < tree_folder_count; ++i) {
      const std::string sub = tree + "/sub" + std::to_string(i);
      mkdir(sub.c_str(), 0755);
      if (i % 10 == 0) mkdir((sub + "/inner").c_str(), 0755);
    }
    std::atexit([] { std::filesystem::remove_all(base()); });
    return b;
  }();
  return folder;
}

bool setup() {
  static const bool ready = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE)) return false;
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 1024, 768, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    use_screen_surface(s);
    if (!load_interface_font(bench_font_path())) return false;
    new_menu();
    add_menu_item("*.png;*.jpg\t\x50Pictures", 0);
    file_types_menu = get_current_menu();
    chosen_file_type = 1;
    show_hidden_files = show_backup_files = 0;
    return !base().empty();
  }();
  return ready;
}

void BM_SelectorListingToFirstPaint(benchmark::State& state) {
  if (!setup()) {
    state.SkipWithError("cannot set up the screen, the font or the folders");
    return;
  }
  file_selector_dir = base() + "/listing";
  for (auto _ : state) {
    read_directory();
    file_list_selected = 0;
    file_list_scroll = 0;
    updatefiles(5, 25, 700, 600);
  }
  state.counters["entries"] =
      benchmark::Counter(double(state.iterations()) * file_list_count(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SelectorListingToFirstPaint)->Unit(benchmark::kMillisecond);

// The least any listing does: every name of the folder and the kind, size and time of each.
void BM_PlainReaddirFstatat(benchmark::State& state) {
  if (!setup()) {
    state.SkipWithError("cannot set up the folders");
    return;
  }
  const std::string folder = base() + "/listing";
  int64_t entries = 0;
  for (auto _ : state) {
    DIR* d = opendir(folder.c_str());
    if (!d) {
      state.SkipWithError("cannot read the folder");
      return;
    }
    const int fd = dirfd(d);
    int64_t bytes = 0;
    while (const dirent* e = readdir(d)) {
      struct stat st;
      if (fstatat(fd, e->d_name, &st, 0) == 0) bytes += st.st_size + st.st_mtime;
      ++entries;
    }
    closedir(d);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["entries"] = benchmark::Counter(double(entries), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainReaddirFstatat)->Unit(benchmark::kMillisecond);

void BM_TreeOpensFourThousandFolders(benchmark::State& state) {
  if (!setup()) {
    state.SkipWithError("cannot set up the folders");
    return;
  }
  const std::string folder = base() + "/tree";
  for (auto _ : state) {
    dir_tree.clear();
    tdirnode row;
    row.name = "tree";
    row.path = folder;
    row.level = 1;
    row.has_children = -1;
    dir_tree.push_back(row);
    expand_dir_node(folder, 1);
  }
  state.counters["rows"] =
      benchmark::Counter(double(state.iterations()) * (dir_tree_count() - 1), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TreeOpensFourThousandFolders)->Unit(benchmark::kMillisecond);

}  // namespace
