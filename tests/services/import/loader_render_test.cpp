// The thumbnail loader beside the compositor: 200 files browsed while another image renders, driven
// pass by pass as the main loop drives them (one poll of the pump, then the idle tasks). The render
// goes on between files, a key pressed meanwhile is taken before the grid is full, the loader leaves
// no slot in use and the file selector's variables as they were.
#include <SDL.h>

#include "os/event_pump.h"
#include "os/input_state.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"
#include "services/import/import_fixture.h"
#include "support/sdl_events.h"

namespace {

int32_t loader_render_test_slots_in_use() {
  int32_t n = 0;
  for (int32_t i = 1; i <= image_slot_count; ++i)
    if (image_table[i].in_use) ++n;
  return n;
}

}  // namespace

class LoaderBesideRender : public ImportTest {
 protected:
  void TearDown() override {
    remove_idle_task(render_images);
    ImportTest::TearDown();
  }
};

TEST_F(LoaderBesideRender, RenderingGoesOnBetweenFilesAndAKeyIsTakenBeforeTheGridIsFull) {
  // Files large enough that the loader needs many of its 30 ms calls, more than the render needs
  // steps of 256 rows, so the two must take turns for both to end as asked below.
  for (int32_t i = 0; i < 200; ++i) make_png("img" + std::to_string(1000 + i) + ".png", 640, 480);
  file_selector_dir = "/somewhere/else";
  chosen_file = "kept.png";
  const int32_t image = create_image(1024, 2048, "big.gv", 72.0f, 2, color_model_rgb);
  ASSERT_NE(image, 0);
  add_idle_task(render_images, "RenderImages");
  invalidate_image(image);
  ASSERT_EQ(render_state[image].done, 0);
  scan_browse_folder(folder.path);
  ASSERT_EQ(browse_count(), 200);
  start_thumbnail_loader();

  int32_t passes = 0, render_steps_while_loading = 0, files_at_render_end = -1;
  int32_t files_when_key_taken = -1;
  bool key_pushed = false;
  while (loader_busy && passes < 5000) {
    poll_messages();
    if (key_pushed && files_when_key_taken < 0 && key_queue_count > 0) files_when_key_taken = loader_next - 1;
    const int32_t row_before = render_state[image].next_row, files_before = loader_next;
    const bool rendering = render_state[image].done == 0;
    run_idle_tasks();
    ++passes;
    if (rendering && render_state[image].next_row != row_before && loader_next > files_before && loader_busy)
      ++render_steps_while_loading;
    if (rendering && render_state[image].done && files_at_render_end < 0) files_at_render_end = loader_next - 1;
    EXPECT_EQ(loader_render_test_slots_in_use(), 1) << "only the rendered image holds a slot after pass " << passes;
    // The key comes once the loader has started, as a user's press while the grid fills.
    if (!key_pushed && loader_next > 1) {
      ASSERT_TRUE(push_key(SDLK_a, 'a'));
      key_pushed = true;
    }
  }
  EXPECT_EQ(loader_busy, 0) << "the loader finished";
  EXPECT_EQ(render_state[image].done, -1) << "the render finished; passes " << passes << " row " << render_state[image].next_row << " of " << render_state[image].last_row << " steps " << render_steps_while_loading;
  EXPECT_GE(render_steps_while_loading, 2) << "render steps and files alternate";
  EXPECT_GE(files_at_render_end, 0);
  EXPECT_LT(files_at_render_end, 200) << "the render ended while files were still waiting";
  EXPECT_GE(files_when_key_taken, 0) << "the key was taken";
  EXPECT_LT(files_when_key_taken, 200) << "the key was taken before the grid was full";
  int32_t thumbnails = 0;
  for (const tbrowseentry& e : browse_entries) thumbnails += e.thumbnail ? 1 : 0;
  EXPECT_EQ(thumbnails, 200);
  EXPECT_EQ(loader_render_test_slots_in_use(), 1);
  EXPECT_EQ(file_selector_dir.view(), "/somewhere/else");
  EXPECT_EQ(chosen_file.view(), "kept.png");
  release_all(image);
}
