// The thumbnail loader: real PNG files browsed through the idle tasks get their thumbnails and
// cache files, a second visit reads the cache, a changed image or a damaged cache file is made
// again, nothing it reads outlives the call, and input gets its turn between files: the first call
// takes one file, later ones about 30 ms worth, or one file while a click or a key waits.
#include <SDL.h>
#include <sys/time.h>

#include "gui/surface/gui_settings.h"
#include "os/event_pump.h"
#include "services/import/import_fixture.h"
#include "support/build_files.h"
#include "support/screenshot.h"

using ThumbLoader = ImportTest;

namespace {

int32_t thumb_loader_test_slots_in_use() {
  int32_t n = 0;
  for (int32_t i = 1; i <= image_slot_count; ++i)
    if (image_table[i].in_use) ++n;
  return n;
}

}  // namespace

TEST_F(ThumbLoader, EveryImageGetsItsThumbnailAndCacheFile) {
  make_png("wide.png", 1000, 500);
  make_png("small.png", 60, 40);
  make_png("line.png", 3000, 1);
  write_file_bytes(folder.file("broken.png"), "not a picture");
  file_selector_dir = "/somewhere/else";
  chosen_file = "kept.png";
  browse_all();
  ASSERT_EQ(browse_count(), 4);
  const tbrowseentry& wide = entry("wide.png");
  ASSERT_NE(wide.thumbnail, nullptr);
  EXPECT_EQ(wide.thumbnail->width, 128);
  EXPECT_EQ(wide.thumbnail->height, 64);
  EXPECT_EQ(wide.full_width, 1000);
  EXPECT_EQ(wide.dpi, 72);
  EXPECT_FALSE(wide.from_cache);
  ASSERT_NE(entry("small.png").thumbnail, nullptr);
  EXPECT_EQ(entry("small.png").thumbnail->width, 60);
  ASSERT_NE(entry("line.png").thumbnail, nullptr);
  EXPECT_EQ(entry("line.png").thumbnail->width, 128);
  EXPECT_EQ(entry("line.png").thumbnail->height, 1);
  EXPECT_EQ(entry("broken.png").thumbnail, nullptr) << "an unreadable file keeps an empty cell";
  EXPECT_FALSE(file_exists_at(thm_path(folder.file("broken.png"))));
  EXPECT_TRUE(file_exists_at(thm_path(folder.file("wide.png"))));
  EXPECT_EQ(thumb_max_width, 128);
  EXPECT_EQ(thumb_max_height, 64);
  EXPECT_EQ(thumb_loader_test_slots_in_use(), 0) << "no slot stays in use";
  EXPECT_EQ(deferred_message_count, 0) << "the broken file's message is dropped";
  EXPECT_EQ(file_selector_dir.view(), "/somewhere/else");
  EXPECT_EQ(chosen_file.view(), "kept.png");
}

TEST_F(ThumbLoader, ASecondVisitReadsTheCacheUntilTheImageChanges) {
  make_png("a.png", 300, 200, 10, 200, 30);
  make_png("b.png", 20, 20);
  browse_all();
  ASSERT_NE(entry("a.png").thumbnail, nullptr);
  const std::vector<uint8_t> first(entry("a.png").thumbnail->pixels(),
                                   entry("a.png").thumbnail->pixels() + 128 * 85 * screen_bytes_per_pixel);
  browse_all();
  const tbrowseentry& again = entry("a.png");
  ASSERT_NE(again.thumbnail, nullptr);
  EXPECT_TRUE(again.from_cache);
  EXPECT_EQ(again.full_width, 300);
  EXPECT_EQ(std::vector<uint8_t>(again.thumbnail->pixels(), again.thumbnail->pixels() + first.size()), first);
  // A touched image and a cache file cut short are both made again.
  struct timeval later[2];
  gettimeofday(&later[0], nullptr);
  later[0].tv_sec += 60;
  later[1] = later[0];
  ASSERT_EQ(utimes(folder.file("a.png").c_str(), later), 0);
  const std::string cut = thm_path(folder.file("b.png"));
  write_file_bytes(cut, read_file_bytes(cut).substr(0, 40));
  browse_all();
  EXPECT_FALSE(entry("a.png").from_cache);
  EXPECT_FALSE(entry("b.png").from_cache);
  ASSERT_NE(entry("b.png").thumbnail, nullptr);
  EXPECT_EQ(read_file_bytes(cut).size(), size_t(32 + 20 * 20 * screen_bytes_per_pixel)) << "rewritten whole";
}

TEST_F(ThumbLoader, InputGetsItsTurnBeforeTheGridIsFull) {
  for (int32_t i = 0; i < 200; ++i) make_png("img" + std::to_string(1000 + i) + ".png", 200, 150);
  scan_browse_folder(folder.path);
  ASSERT_EQ(browse_count(), 200);
  SDL_Event drop;
  while (SDL_PollEvent(&drop)) {
  }
  start_thumbnail_loader();
  run_idle_tasks();
  EXPECT_EQ(loader_next, 2) << "the first call shows the folder's first thumbnail at once";
  EXPECT_EQ(thumb_loader_test_slots_in_use(), 0) << "nothing it read outlives the call";
  // The next pass is asked for, and a wake event waits, so a loop blocked on the pump comes back.
  EXPECT_TRUE(idle_pass_wanted());
  EXPECT_EQ(SDL_PeepEvents(&drop, 1, SDL_PEEKEVENT, SDL_ALLEVENTS), 1);
  while (SDL_PollEvent(&drop)) {
  }
  run_idle_tasks();
  EXPECT_LE(loader_next, 200) << "a call returns before the last file";
  // A click waiting ends the call after the file in hand.
  const int32_t before_click = loader_next;
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  ASSERT_EQ(SDL_PushEvent(&press), 0);
  run_idle_tasks();
  EXPECT_EQ(loader_next, before_click + 1);
  while (SDL_PollEvent(&drop)) {
  }
  stop_thumbnail_loader();
  const int32_t stopped_at = loader_next;
  run_idle_tasks();
  EXPECT_EQ(loader_next, stopped_at) << "a stopped loader takes no more files";
}

TEST_F(ThumbLoader, TheGridShowsEachThumbnailCentredInItsCell) {
  make_png("a.png", 60, 40, 220, 20, 20);
  make_png("b.png", 50, 30, 20, 200, 40);
  make_png("c.png", 40, 40, 30, 40, 210);
  browse_all();
  ASSERT_EQ(names(), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
  browse_click_entry(2, false);
  fill_rect(0, 0, screen_w - 1, screen_h - 1, pack_color(192, 192, 192));
  // Panel 150..560 x 20..400: the cells start 5 pixels in, 60 wide (the widest thumbnail), 65 apart.
  draw_browser_panel(150, 20, 560, 400);
  EXPECT_TRUE(write_surface_png(screen, artifact_path("import_browser_grid.png")));
  EXPECT_EQ(browse_cell_size(), 60);
  EXPECT_EQ(browse_panel_width, 400);
  EXPECT_EQ(surface_pixel(screen, 155 + 30, 25 + 30), 0xDC1414u) << "a.png centred in cell 1";
  EXPECT_EQ(surface_pixel(screen, 155, 35), 0xDC1414u) << "its left column at the cell's edge";
  EXPECT_EQ(surface_pixel(screen, 155 + 65 + 30, 25 + 30), 0x14C828u) << "b.png in cell 2 (x + y odd: not checkered)";
  EXPECT_EQ(surface_pixel(screen, 155 + 130 + 30, 25 + 30), 0x1E28D2u) << "c.png in cell 3";
  // The current cell is checkered with the title-bar colour over its picture, the others are not.
  const uint32_t field = surface_pixel(screen, 155 + 62, 27);  // between cells 1 and 2
  int32_t b_checks = 0, a_checks = 0;
  for (int32_t x = 0; x < 60; ++x) {
    b_checks += surface_pixel(screen, 155 + 65 + x, 27) != field;
    a_checks += surface_pixel(screen, 155 + x, 27) != field;
  }
  EXPECT_EQ(b_checks, 30) << "every other pixel of the current cell's top rows";
  EXPECT_EQ(a_checks, 0) << "a cell that is neither current nor selected keeps the panel";
}
