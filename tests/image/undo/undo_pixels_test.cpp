// Pixel steps (kind 1) and the store's own rows: layer rows with 255 outside the layer, rectangles
// clipped to the image, masks and selections kept one byte a pixel in every layout, the mask put
// back only under the selection, the active channel and a locked transparency kept; and the
// store's bookkeeping: spans, an empty history, the oldest mark, the recording time, a layer
// found again by its id after the stack was reordered; a whole-layer step that takes over the
// pages its caller overwrites.
#include <gtest/gtest.h>

#include <algorithm>

#include "image/records/rows.h"
#include "image/undo/undo_fixture.h"

namespace {

const tlayerrecord& saved_of_newest(int32_t image) { return undo_newest_step(image)->snapshot->layers[0]; }

void undo(int32_t image) {
  int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  undo_step(image, x1, y1, x2, y2);
}

}  // namespace

TEST_F(UndoTest, ALayerCoveringPartOfTheRectangleKeeps255ForTheRestAndGetsBackOnlyItsPart) {
  const int32_t image = rich_image();  // layer 2: 40 x 30 at 12, 9
  const std::vector<uint8_t> layer1 = read_buffer(image_layer(image, 1)->pixels);
  const std::vector<uint8_t> layer2 = read_buffer(image_layer(image, 2)->pixels);
  ASSERT_TRUE(undo_add_rect(image, 2, undo_kind_pixels, -10, -5, 100, 200, "fill"));
  const tlayerrecord& saved = saved_of_newest(image);
  EXPECT_EQ(saved.x, 0) << "the rectangle is clipped to the image";
  EXPECT_EQ(saved.y, 0);
  EXPECT_EQ(saved.width, 64);
  EXPECT_EQ(saved.height, 48);
  const std::vector<uint8_t> kept = read_buffer(saved.pixels);
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      const bool on_layer = x >= 12 && x < 52 && y >= 9 && y < 39;
      for (int32_t b = 0; b < 4; ++b) {
        const uint8_t want = on_layer ? layer2[((y - 9) * 40 + (x - 12)) * 4 + b] : 255;
        ASSERT_EQ(kept[(y * 64 + x) * 4 + b], want) << x << "," << y;
      }
    }
  fill_buffer(image_layer(image, 1)->pixels, 7);
  fill_buffer(image_layer(image, 2)->pixels, 9);
  undo(image);
  EXPECT_EQ(read_buffer(image_layer(image, 2)->pixels), layer2);
  EXPECT_EQ(read_buffer(image_layer(image, 1)->pixels), std::vector<uint8_t>(layer1.size(), 7)) << "other layers untouched";
}

TEST_F(UndoTest, AMaskStepUnderASelectionGetsBackOnlyTheSelectedMaskBytes) {
  const int32_t image = rich_image();  // selection 30 x 20 at 5, 6 (pattern bytes, some 0)
  timagerecord& r = image_table[image];
  r.edit_target = edit_target_mask;
  const std::vector<uint8_t> mask = read_buffer(image_layer(image, 2)->mask);
  ASSERT_TRUE(undo_add_rect(image, 2, undo_kind_pixels, 0, 0, 63, 47, "brush"));
  EXPECT_EQ(vbuffer_table[saved_of_newest(image).pixels]->row_width, 64) << "one byte a pixel";
  fill_buffer(image_layer(image, 2)->mask, 0);
  r.edit_target = edit_target_layer;  // the step restores with its own edit target
  undo(image);
  EXPECT_EQ(r.edit_target, edit_target_layer);
  const std::vector<uint8_t> now = read_buffer(image_layer(image, 2)->mask);
  int32_t selected = 0, unselected = 0;
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      const int32_t ix = x + 12, iy = y + 9;
      const uint8_t s = selection_get_pixel(image, ix, iy);
      const size_t at = size_t(y) * 40 + x;
      if (s != 0) {
        ++selected;
        ASSERT_EQ(now[at], mask[at]) << ix << "," << iy;
      } else {
        ++unselected;
        ASSERT_EQ(now[at], 0) << ix << "," << iy;
      }
    }
  EXPECT_GT(selected, 100);
  EXPECT_GT(unselected, 100);
}

TEST_F(UndoTest, TheActiveChannelAndALockedTransparencyKeepTheirCurrentBytes) {
  struct tcase {
    const char* what;
    int32_t active_channel;
    bool locked;
    bool restored[4];  // R, G, B, T put back
  };
  const tcase cases[] = {
      {"all channels", 0, false, {true, true, true, true}},
      {"green only", 2, false, {false, true, false, true}},
      {"blue only, transparency locked", 3, true, {false, false, true, false}},
      {"transparency locked", 0, true, {true, true, true, false}},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t image = rich_image();
    tlayerrecord* l = image_layer(image, 1);
    const std::vector<uint8_t> before = read_buffer(l->pixels);
    ASSERT_TRUE(undo_add_rect(image, 1, undo_kind_pixels, 0, 0, 63, 47, "levels"));
    fill_buffer(l->pixels, 1);
    image_table[image].active_channel = c.active_channel;
    if (c.locked) l->locks |= layer_lock_transparency;
    undo(image);
    const std::vector<uint8_t> after = read_buffer(l->pixels);
    for (size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i], c.restored[i % 4] ? before[i] : 1) << i;
    free_image(image);
  }
}

TEST_F(UndoTest, MaskAndSelectionStepsOfAGreyImageGiveBackTheirBytes) {
  const int32_t image = create_image(30, 20, "grey", 72.0f, 2, color_model_gray);
  ASSERT_EQ(image_table[image].bytes_per_pixel, 2);
  give_mask(image, 1, 21);
  give_selection(image_table[image], 3, 4, 20, 10, 22);
  tlayerrecord* l = image_layer(image, 1);
  const std::vector<uint8_t> mask = read_buffer(l->mask), selection = read_buffer(image_table[image].selection_mask);
  for (int32_t target : {edit_target_mask, edit_target_selection}) {
    SCOPED_TRACE(target);
    image_table[image].edit_target = target;
    ASSERT_TRUE(undo_add_rect(image, 1, undo_kind_pixels, 0, 0, 29, 19, "grey step"));
    EXPECT_EQ(vbuffer_table[saved_of_newest(image).pixels]->total_size, 30 * 20);
    fill_buffer(target == edit_target_mask ? l->mask : image_table[image].selection_mask, 200);
    if (target == edit_target_mask) image_table[image].has_selection = 0;  // the whole mask comes back
    undo(image);
    EXPECT_EQ(read_buffer(l->mask), mask);
    if (target == edit_target_selection) {
      EXPECT_EQ(read_buffer(image_table[image].selection_mask), selection);
    }
    image_table[image].has_selection = -1;
  }
}

TEST_F(UndoTest, ASpanTakesBackItsGroupAndAnEmptyHistoryIsLeftAlone) {
  const int32_t image = rich_image();
  for (const char* d : {"one", "two", "three"}) ASSERT_TRUE(undo_add(image, 2, undo_kind_guides, d));
  ASSERT_EQ(step_count(image), 3);
  undo_newest_step(image)->span = 2;
  undo(image);
  EXPECT_EQ(step_count(image), 1);
  EXPECT_EQ(undo_newest_step(image)->description.view(), "one");
  undo(image);
  EXPECT_EQ(step_count(image), 0);
  image_table[image].modified = 0;
  int32_t x1 = 11, y1 = 12, x2 = 13, y2 = 14;
  undo_step(image, x1, y1, x2, y2);
  EXPECT_EQ(x1 + y1 + x2 + y2, 11 + 12 + 13 + 14) << "nothing to take back: values untouched";
  EXPECT_EQ(image_table[image].modified, 0);
}

TEST_F(UndoTest, KeptPixelsAreMarkedOldestAndTheStepKeepsOnlyTheTimeOfDay) {
  const int32_t image = rich_image();
  ASSERT_TRUE(undo_add(image, 2, undo_kind_layer_replaced, "flip"));
  const tundostep& step = *undo_newest_step(image);
  EXPECT_EQ(step.span, 1);
  EXPECT_EQ(step.recorded_at >> 16, 0u) << "no date";
  const tvbufferrecord* kept = vbuffer_table[step.snapshot->layers[0].pixels];
  for (int32_t p = 0; p < kept->page_count; ++p) EXPECT_EQ(kept->page_table[p].use_stamp, 0);
  EXPECT_EQ(step.snapshot->current_layer, 2);
}

TEST_F(UndoTest, AnAddedLayerIsFoundByItsIdAfterTheStackWasReordered) {
  const int32_t image = rich_image();
  image_table[image].current_layer = 1;
  const int32_t added = add_full_layer(image);  // the new layer 2, above layer 1
  ASSERT_EQ(added, 2);
  const int32_t id = image_layer(image, 2)->random_id;
  ASSERT_TRUE(undo_add(image, 0, undo_kind_layer_added, "new layer"));
  // Sent to the top without a step, as the layer commands do.
  timagerecord& r = image_table[image];
  std::swap(r.layers[1], r.layers[3]);
  const int32_t top_name_id = r.layers[1].random_id;
  undo(image);
  ASSERT_EQ(r.layer_count, 3);
  for (int32_t n = 1; n <= 3; ++n) EXPECT_NE(image_layer(image, n)->random_id, id);
  EXPECT_EQ(image_layer(image, 2)->random_id, top_name_id) << "the layer at the stored number stays";
}

// A step that takes over the pages its caller overwrites whole gives back the layer byte for byte
// once the caller has written, at 8 and 16 bits: the given pages move to the step (the kept
// buffer holds their memory), the others are copied. Where the step keeps no whole buffer (the
// mask as edit target, a layer partly off the image) nothing moves: the layer reads as before.
TEST_F(UndoTest, AStepTakingOverTheOverwrittenPagesGivesBackTheWholeLayer) {
  struct tcase {
    const char* name;
    int32_t bytes_per_channel, target, layer_x;
    bool moves;
  };
  const tcase cases[] = {
      {"8-bit", 1, edit_target_layer, 0, true},
      {"16-bit", 2, edit_target_layer, 0, true},
      {"the mask as edit target", 1, edit_target_mask, 0, false},
      {"a layer partly off the image", 1, edit_target_layer, -300, false},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t image = create_image_depth(900, 300, "pages", 72.0f, 0, color_model_rgb, c.bytes_per_channel);
    ASSERT_EQ(add_layer(image, 900, 300, 1, 2, 3, 0), 1);
    tlayerrecord& l = *image_layer(image, 1);
    l.x = c.layer_x;
    fill_layer_pattern(image, 1, 9);
    give_mask(image, 1, 10);
    image_table[image].edit_target = c.target;
    const tvbufferrecord& b = *vbuffer_table[l.pixels];
    ASSERT_EQ(b.page_rows, 3);
    std::vector<uint8_t> given(size_t(b.page_count), 0);
    given[0] = given[size_t(b.pages_across) + 1] = 1;
    const uint8_t* first = page_of(l.pixels, 1).memory;
    ASSERT_NE(first, nullptr);
    const std::vector<uint8_t> pixels = read_buffer(l.pixels), mask = read_buffer(l.mask);

    tvbufferhandle kept = -1;
    ASSERT_TRUE(undo_add_layer_overwriting(image, 1, given, "fill", kept));
    const tlayerrecord& saved = saved_of_newest(image);
    EXPECT_EQ(saved.pixels != 0 && page_of(saved.pixels, 1).memory.load() == first, c.moves);
    EXPECT_EQ(kept, c.moves ? saved.pixels : 0) << "where the layer's old bytes are";
    if (!c.moves) {
      EXPECT_EQ(read_buffer(l.pixels), pixels) << "nothing moved";
    }
    if (c.target == edit_target_mask) {
      fill_buffer(l.mask, 7);
    } else {
      // The given pages whole, then one row across every page within the image.
      std::vector<uint8_t> row(size_t(b.row_width));
      for (int32_t p = 0; p < b.page_count && c.moves; ++p) {
        if (!given[size_t(p)]) continue;
        const int32_t x1 = p % b.pages_across * vbuffer_page_width, y1 = p / b.pages_across * vbuffer_page_height;
        const int32_t x2 = std::min(x1 + vbuffer_page_width, b.row_width) - 1;
        for (int32_t y = y1; y < std::min(y1 + vbuffer_page_height, 300); ++y) {
          for (int32_t x = x1; x <= x2; ++x) row[size_t(x)] = test_byte(77, y, x);
          ASSERT_TRUE(vbuffer_write_row(x1, y, x2, l.pixels, row.data() + x1));
        }
      }
      const int32_t bpp = image_table[image].bytes_per_pixel;
      std::fill(row.begin(), row.end(), uint8_t(5));
      ASSERT_TRUE(vbuffer_write_row(300 * bpp, 200, b.row_width - 1, l.pixels, row.data()));
      EXPECT_NE(read_buffer(l.pixels), pixels);
    }
    undo(image);
    EXPECT_EQ(read_buffer(image_layer(image, 1)->pixels), pixels);
    EXPECT_EQ(read_buffer(image_layer(image, 1)->mask), mask);
    free_image(image);
  }
}
