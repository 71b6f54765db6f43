// Duplicate image: the copy's name, its layers, mask, selection, image maps and slices as the
// source's, in the source's depth; an animation's copy is a layered image; the copy starts modified
// with an empty history and neither image changes the other afterwards; its window stands cascaded
// from the source's, never exactly over it.
#include <string>
#include <vector>

#include "commands/duplicate_image.h"
#include "commands/geometry_fixture.h"
#include "gui/windows/window_table.h"
#include "image/documents/image_close.h"
#include "image/records/record_lists.h"
#include "render/canvas/image_window.h"

namespace {

class DuplicateImage : public GeometryDesktop {
 protected:
  // The image made after the given one: the copy (there is no other slot in use).
  static int32_t newest_other(int32_t image) {
    for (int32_t n = 1; n <= image_slot_count; ++n)
      if (n != image && image_table[n].in_use) return n;
    return 0;
  }
  // One map of two points and its texts, and one slice with its texts, as the web tools make them.
  static void give_map_and_slice(int32_t image) {
    tmappoint points[2] = {{1, 2}, {3, 4}};
    string255 texts[11];
    texts[0] = "map one";
    timagemaprecord map{1, 2, 11, points, texts};
    timagerecord& r = image_table[image];
    r.maps = copy_map_list(&map, 1);
    r.map_count = 1;
    string255 slice_texts[6];
    slice_texts[1] = "https://example.invalid/a";
    tslicerecord slice{};
    slice.x2 = 3, slice.y2 = 2;
    slice.text_count = 6;
    slice.texts = slice_texts;
    r.slices = copy_slice_list(&slice, 1);
    r.slice_count = 1;
  }
};

}  // namespace

TEST_F(DuplicateImage, CopyGoesBeforeTheLastPointAndTheNameIsCutAtAWholeCharacter) {
  const struct {
    std::string name, copy;
  } cases[] = {
      {"photo.png", "photo copy.png"},
      {"a.b.c", "a.b copy.c"},
      {"notes", "notes copy"},
      {std::string(60, 'n'), std::string(60, 'n') + " co"},
      // 56 + " copy" + "." is 62 bytes: the two-byte character that would end at byte 64 goes whole.
      {std::string(56, 'c') + ".\xC3\xA9\xC3\xA9", std::string(56, 'c') + " copy."},
  };
  for (const auto& c : cases) EXPECT_EQ(duplicate_name(c.name), c.copy) << c.name;
}

TEST_F(DuplicateImage, AnAnimationsCopyIsALayeredImageWithEverythingButTheHistory) {
  const ttestlayout& lay = test_layouts[4];  // 16-bit RGB
  const int32_t image = layout_image(lay, 5, 4);
  image_table[image].name = "film.gv";
  image_table[image].horizontal_resolution = 150.4f;
  random_layer(image, lay, 5, 4);
  random_layer(image, lay, 3, 2, 1, 1);
  give_mask(image, 2, {0, 50, 100, 150, 200, 250});
  set_selection(image, 1, 1, 2, 2, {9, 99, 199, 255});
  give_map_and_slice(image);
  image_table[image].animation = -1;
  image_table[image].web_views = 1;
  image_table[image].hotspot_x = 3;
  image_table[image].hotspot_y = 2;
  ASSERT_TRUE(undo_add(image, 1, undo_kind_layer_properties, "props"));
  const std::string before = describe(image);

  duplicateimage(image);
  const int32_t copy = newest_other(image);
  ASSERT_NE(copy, 0);
  const timagerecord& c = image_table[copy];
  EXPECT_EQ(c.name.view(), "film copy.gv");
  EXPECT_EQ(c.animation, 0) << "a layered image";
  EXPECT_EQ(c.bytes_per_channel, 2);
  EXPECT_EQ(c.bytes_per_pixel, 8);
  EXPECT_FLOAT_EQ(c.horizontal_resolution, 150.0f);
  EXPECT_FLOAT_EQ(c.vertical_resolution, 150.0f);
  EXPECT_EQ(describe(copy), before) << "size, places, pixels and masks";
  EXPECT_EQ(undo_history[copy].step_count, 0) << "nothing to undo in the copy";
  EXPECT_TRUE(c.modified);
  EXPECT_TRUE(window_in_use(c.window));
  ASSERT_TRUE(c.has_selection);
  EXPECT_EQ(selection_bytes(copy), (tbytes{9, 99, 199, 255}));
  EXPECT_EQ(c.selection_x, 1);
  EXPECT_EQ(c.web_views, 1);
  EXPECT_EQ(c.hotspot_x, 3) << "a cursor's copy saves with the same hotspot";
  EXPECT_EQ(c.hotspot_y, 2);
  ASSERT_EQ(c.map_count, 1);
  EXPECT_NE(c.maps, image_table[image].maps) << "a list of its own";
  EXPECT_EQ(c.maps[0].points[1].y, 4);
  EXPECT_EQ(c.maps[0].texts[0].view(), "map one");
  ASSERT_EQ(c.slice_count, 1);
  EXPECT_NE(c.slices[0].texts, image_table[image].slices[0].texts);
  EXPECT_EQ(c.slices[0].texts[1].view(), "https://example.invalid/a");

  // Independent after: a pixel written in the copy stays out of the source, and the copy outlives it.
  tbytes white(8, 0xFF);
  white[6] = 0, white[7] = 0;
  write_plane(image_layer(copy, 1)->pixels, [&] {
    tbytes all = layer_bytes(copy, 1);
    std::copy(white.begin(), white.end(), all.begin());
    return all;
  }());
  EXPECT_EQ(describe(image), before);
  free_image(image);
  EXPECT_EQ(image_table[copy].maps[0].texts[0].view(), "map one");
  EXPECT_EQ(layer_pixel(copy, 1, 0, 0), white);
}

// The copy of an image gets a window of its own size one cascade step right of and below the
// source's, and a second copy one step further: none lies exactly over another.
TEST_F(DuplicateImage, TheCopysWindowStandsCascadedFromTheSources) {
  const int32_t image = new_image_window(120, 80, color_model_rgb, 72.0f);
  ASSERT_NE(image, 0);
  const twinrecord source = window_table[image_table[image].window];
  duplicateimage(image);
  const int32_t copy = newest_other(image);
  ASSERT_NE(copy, 0);
  const twinrecord& first = window_table[image_table[copy].window];
  EXPECT_EQ(first.x1, source.x1 + 10);
  EXPECT_EQ(first.y1, source.y1 + 10);
  EXPECT_EQ(first.x2 - first.x1, source.x2 - source.x1) << "the source's size";
  EXPECT_EQ(first.y2 - first.y1, source.y2 - source.y1);
  const int32_t first_x = first.x1;
  duplicateimage(image);
  int32_t second = 0;
  for (int32_t n = 1; n <= image_slot_count; ++n)
    if (n != image && n != copy && image_table[n].in_use) second = n;
  ASSERT_NE(second, 0);
  EXPECT_EQ(window_table[image_table[second].window].x1, first_x + 10);
}
