// Every kind of undo step over an image that owns something of everything: record the step, make
// the change the kind stands for, undo, and the image (record, layers, lists, pixels) is exactly
// what it was. Also: what is re-rendered after each kind, freeing the whole history, and the
// refusal when the tiled memory has no buffer left.
#include <gtest/gtest.h>

#include <functional>

#include "image/undo/undo_fixture.h"

namespace {

// One row of the table below. prepare and fill_step may be empty and are tested before they are
// called; change is called unconditionally and must be set.
struct tkindcase {
  int32_t kind;
  int32_t layer;                                 // the layer argument
  std::function<void(int32_t image)> prepare;    // the state the operation starts from
  std::function<void(int32_t image)> change;     // what the operation does
  bool record_after;                             // the step is recorded after the change (kind 3)
  std::function<void(int32_t image)> fill_step;  // the caller's part of the newest step
  bool dirty;                                    // undo re-renders something
};

timagerecord& rec(int32_t image) { return image_table[image]; }

void replace_layer_2(int32_t image) {
  tlayerrecord* l = image_layer(image, 2);
  vbuffer_free(l->mask);
  l->has_mask = 0;
  // The size is set before fill_layer_pattern, which allocates from it: the new buffer is 20 x 10,
  // not 40 x 30.
  l->width = 20;
  l->height = 10;
  l->x = 1;
  l->y = 2;
  l->name = "Resized";
  fill_layer_pattern(image, 2, 42);
}

// A crop to 32 x 24 that leaves one new layer, no selection, new maps and slices, other profiles,
// another cursor hotspot and the image turned into an animation.
void crop_whole_image(int32_t image) {
  timagerecord& r = rec(image);
  // Goes from the top down, so the numbers still to come stay valid while remove_layer lowers the
  // count. The layer added afterwards is then number 1.
  for (int32_t n = r.layer_count; n >= 1; --n) remove_layer(image, n);
  r.width = 32;
  r.height = 24;
  r.animation = -1;
  r.hotspot_x = 31;
  r.hotspot_y = 20;
  add_layer(image, 32, 24, 1, 2, 3, 0);
  fill_layer_pattern(image, 1, 77);
  vbuffer_free(r.selection_mask);
  r.has_selection = 0;
  // give_maps overwrites the list pointer, so the old list is released first; the slices below
  // follow the same order.
  free_map_list(r.maps, r.map_count);
  give_maps(r, 1, 50);
  free_slice_list(r.slices, r.slice_count);
  give_slices(r, 60);
  free_name(r.profile_name);
  r.profile_name = name_block("Other");
  // This name is removed and not replaced, while the other profile gets a new one. Undo thus has
  // to bring back both a missing name and a changed one.
  free_name(r.proofing_profile_name);
}

const tkindcase kind_cases[] = {
    {undo_kind_none, 2, nullptr, [](int32_t) {}, false, nullptr, false},
    {undo_kind_pixels, 2, nullptr,
     [](int32_t image) {
       tlayerrecord* l = image_layer(image, 2);
       // One row of an RGB layer at 4 bytes a pixel, 160 bytes for width 40. The loop writes it
       // over all 30 rows.
       std::vector<uint8_t> zeros(size_t(l->width) * 4, 0);
       for (int32_t y = 0; y < l->height; ++y) vbuffer_write(zeros.data(), int64_t(zeros.size()), l->pixels, y * int64_t(zeros.size()));
     },
     false, nullptr, true},
    {undo_kind_layer_moved, 2, nullptr,
     [](int32_t image) {
       image_layer(image, 2)->x += 5;
       image_layer(image, 2)->y -= 3;
     },
     false,
     [](int32_t image) {
       // The step was recorded before the move, so the same shift of 5 and -3 is added to the
       // layer position in its snapshot. That is the caller's part of this kind of step.
       undo_newest_step(image)->snapshot->layers[0].x += 5;
       undo_newest_step(image)->snapshot->layers[0].y -= 3;
     },
     true},
    {undo_kind_layer_added, 0, [](int32_t image) { rec(image).current_layer = 3; }, [](int32_t image) { fill_layer_pattern(image, add_full_layer(image), 11); }, true,
     nullptr, true},
    {undo_kind_layer_removed, 2, nullptr, [](int32_t image) { remove_layer(image, 2); }, false, nullptr, true},
    {undo_kind_layer_replaced, 2, nullptr, replace_layer_2, false, nullptr, true},
    {undo_kind_layer_rotated_left, 0, nullptr, [](int32_t image) { rotate_for_test(image, false, true); }, false, nullptr, false},
    {undo_kind_layer_rotated_right, 0, nullptr, [](int32_t image) { rotate_for_test(image, false, false); }, false, nullptr,
     false},
    {undo_kind_mask_added, 0, [](int32_t image) { rec(image).current_layer = 1; },
     [](int32_t image) { give_mask(image, 1, 12); },
     false, nullptr, true},
    {undo_kind_mask_removed, 2, nullptr,
     [](int32_t image) {
       tlayerrecord* l = image_layer(image, 2);
       vbuffer_free(l->mask);
       l->has_mask = 0;
       l->mask_enabled = 0;
     },
     false, nullptr, true},
    {undo_kind_whole_image, 0,
     [](int32_t image) {
       // Values unlike the 31 and 20 that the crop sets, so a hotspot that was not restored is
       // noticed.
       rec(image).hotspot_x = 5;
       rec(image).hotspot_y = 6;
     },
     crop_whole_image, false, nullptr, true},
    {undo_kind_all_rotated_right, 0, nullptr, [](int32_t image) { rotate_for_test(image, true, false); }, false, nullptr,
     false},
    {undo_kind_all_rotated_left, 0, nullptr, [](int32_t image) { rotate_for_test(image, true, true); }, false, nullptr, false},
    {undo_kind_maps, 0, nullptr,
     [](int32_t image) {
       free_map_list(rec(image).maps, rec(image).map_count);
       give_maps(rec(image), 3, 90);
     },
     false, nullptr, false},
    {undo_kind_slices, 0, nullptr,
     [](int32_t image) {
       // Changed in place, deep inside the blocks that the slice owns. A step that had kept the
       // pointers instead of copies would see its own saved values change too.
       rec(image).slices[0].options[1].values[7] = 5;
       rec(image).slices[0].texts[0] = "renamed";
     },
     false, nullptr, false},
    {undo_kind_selection, 0, nullptr, [](int32_t image) { give_selection(rec(image), 0, 0, 10, 10, 13); }, false, nullptr,
     true},
    {undo_kind_effects, 2, nullptr,
     [](int32_t image) {
       free_layer_effects(image, 2);
       give_effects(*image_layer(image, 2), 1, 500);
     },
     false, nullptr, true},
    {undo_kind_layer_properties, 2, nullptr,
     [](int32_t image) {
       tlayerrecord* l = image_layer(image, 2);
       l->blend_mode = 5;
       l->transparency = 100;
       l->locks = 9;
     },
     false, nullptr, true},
    {undo_kind_paths, 0, nullptr,
     [](int32_t image) {
       // Also changed in place, three levels down. Index 2 exists because give_paths gives the
       // second subpath three segments.
       rec(image).paths[1].subpaths[1].segments[2].control1_x = 3.5f;
       rec(image).current_path = 2;
     },
     false, nullptr, false},
    {undo_kind_text, 3, nullptr,
     [](int32_t image) {
       tlayerrecord* l = image_layer(image, 3);
       free_text_record(l->text_record);
       // The new record has five characters against three in the old one, so the character list
       // differs in length as well as in content. The pixels are left alone.
       l->text_record = text_record(5, 'W');
       l->name = "World";
     },
     false, nullptr, false},
    {undo_kind_guides, 0, nullptr,
     [](int32_t image) {
       free_guides(rec(image).guides, rec(image).guide_count);
       give_guides(rec(image), 5);
     },
     false, nullptr, false},
    {undo_kind_selection_moved, 0, nullptr,
     [](int32_t image) {
       rec(image).selection_x += 4;
       rec(image).selection_y += 2;
     },
     false,
     [](int32_t image) {
       // Here the snapshot takes the shift itself, 4 and 2, and not a position. The moved layer
       // above differs: there the shift is added to the stored position.
       undo_newest_step(image)->snapshot->selection_x = 4;
       undo_newest_step(image)->snapshot->selection_y = 2;
     },
     true},
    {undo_kind_html, 0, nullptr, [](int32_t image) { give_html(rec(image), 6, 'k'); }, false, nullptr, false},
};

// Kind 17 gives the layer a new random id; every other kind gives back the ids too.
bool keeps_random_ids(int32_t kind) { return kind != undo_kind_layer_properties; }

}  // namespace

TEST_F(UndoTest, EveryKindGivesBackTheImageExactly) {
  // Checks the number of rows against the number of kinds, so a new kind without a row stops the
  // build. It does not check which kind each row names.
  static_assert(std::size(kind_cases) == undo_kind_count, "one case per kind");
  int32_t after_undo_calls = 0, text_image = 0;
  for (const tkindcase& k : kind_cases) {
    SCOPED_TRACE("kind " + std::to_string(k.kind));
    const int32_t image = rich_image();
    if (k.prepare) k.prepare(image);
    // Captured after prepare, so the state to come back to includes what prepare set up.
    const std::vector<uint8_t> before = capture_image(image, keeps_random_ids(k.kind));
    if (k.record_after) k.change(image);
    // The rectangle's ends are inclusive: 0 to 63 and 0 to 47 cover the whole 64 x 48 image.
    ASSERT_TRUE(undo_add_rect(image, k.layer, k.kind, 0, 0, 63, 47, "step"));
    if (!k.record_after) k.change(image);
    if (k.fill_step) k.fill_step(image);
    if (k.kind == undo_kind_text) {
      // The lambda below has no captures and cannot reach a local variable, but it can use a
      // static one. The pointer leads it to the counter.
      static int32_t* calls = &after_undo_calls;
      text_image = image;
      // Adds image number times 100 plus layer number: 103 for image 1 and layer 3. A second call
      // or another layer would give a different sum, which the check after the loop would show.
      undo_newest_step(image)->after_undo = [](int32_t i, int32_t l) { *calls += i * 100 + l; };
    }
    if (k.kind != undo_kind_none) {
      // Guards the comparison below: if the change left the capture as it was, an undo that did
      // nothing would pass as well.
      EXPECT_NE(capture_image(image, keeps_random_ids(k.kind)), before) << "the change changed nothing";
    }
    // Cleared so that the -1 expected below must come from the undo; the capture leaves this flag
    // out.
    rec(image).modified = 0;
    // Starts as an empty rectangle, with x2 and y2 below x1 and y1. If undo has nothing to
    // re-render it must still be empty afterwards, which the check on k.dirty tests.
    int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    undo_step(image, x1, y1, x2, y2);
    EXPECT_EQ(capture_image(image, keeps_random_ids(k.kind)), before);
    EXPECT_EQ(step_count(image), 0);
    EXPECT_EQ(rec(image).modified, -1);
    EXPECT_EQ(x1 <= x2 && y1 <= y2, k.dirty) << x1 << "," << y1 << " " << x2 << "," << y2;
    if (k.kind == undo_kind_layer_properties) {
      // counting_random leaves the last id it handed out in next_random_id, so equality shows that
      // the undo drew a new id for the layer.
      EXPECT_EQ(image_layer(image, 2)->random_id, next_random_id);
    }
    free_image(image);
  }
  EXPECT_EQ(after_undo_calls, text_image * 100 + 3) << "the text step's after-undo procedure ran once, for layer 3";
}

TEST_F(UndoTest, ClearingTheHistoryReleasesEveryBufferItHeld) {
  const int32_t image = rich_image();
  // The image's own buffers are the baseline: clearing the history has to lead back to this
  // number, not to 0.
  const int32_t own = buffers_in_use();
  for (int32_t kind = 0; kind < undo_kind_count; ++kind) ASSERT_TRUE(undo_add_rect(image, 2, kind, 0, 0, 63, 47, "all"));
  EXPECT_EQ(step_count(image), undo_kind_count);
  // Shows that the history really held buffers; without it the equality after undo_clear could
  // pass with nothing released.
  EXPECT_GT(buffers_in_use(), own);
  undo_clear(image);
  EXPECT_EQ(step_count(image), 0);
  EXPECT_EQ(undo_history[image].steps, nullptr);
  EXPECT_EQ(buffers_in_use(), own) << "a buffer of the history remains";
}

TEST_F(UndoTest, WithoutAFreeHandleAStepIsRefusedAndTheHistoryStaysAsItWas) {
  const int32_t image = rich_image();
  // Recorded while handles are still free. It is the marker that must remain the newest step after
  // each refusal.
  ASSERT_TRUE(undo_add(image, 2, undo_kind_guides, "Guidelines"));
  std::vector<tvbufferhandle> taken;
  // Takes small buffers until an allocation fails. The assertion after it confirms that the loop
  // ended because the handles ran out.
  for (tvbufferhandle h = 0; vbuffer_alloc(h, 16, 4);) taken.push_back(h);
  ASSERT_EQ(buffers_in_use(), vbuffer_handle_count);
  // The kinds tried here need a buffer for saved pixels, mask or selection, so each must fail at
  // its allocation.
  for (int32_t kind : {undo_kind_pixels, undo_kind_layer_removed, undo_kind_layer_replaced, undo_kind_mask_removed,
                       undo_kind_whole_image, undo_kind_selection}) {
    SCOPED_TRACE(kind);
    recorded_messages.clear();
    EXPECT_FALSE(undo_add_rect(image, 2, kind, 0, 0, 9, 9, "refused"));
    EXPECT_EQ(step_count(image), 1);
    EXPECT_EQ(undo_newest_step(image)->kind, undo_kind_guides);
    ASSERT_EQ(recorded_messages.size(), 1u) << "the memory message is shown";
    // rfind with start position 0 can match at the beginning alone, so this is a test for the
    // prefix.
    EXPECT_EQ(recorded_messages[0].rfind("memory ", 0), 0u);
  }
  EXPECT_EQ(buffers_in_use(), vbuffer_handle_count) << "a refused step keeps no buffer";
  for (tvbufferhandle h : taken) vbuffer_free(h);
  taken.clear();
  // Kinds that keep no pixels are still recorded.
  for (tvbufferhandle h = 0; vbuffer_alloc(h, 16, 4);) taken.push_back(h);
  // All handles are taken again at this point, so success shows that a paths step needs no buffer.
  EXPECT_TRUE(undo_add(image, 2, undo_kind_paths, "Path"));
  // Must be given back before TearDown, which expects no buffer in use once the images are freed.
  for (tvbufferhandle h : taken) vbuffer_free(h);
}
