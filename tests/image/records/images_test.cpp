// Image and layer records: slots, creation by content, add_layer placement and
// numbering, the layer array's growth, the per-model fill patterns, freeing layers, the composite
// reader.
#include <cstring>
#include <vector>

#include "image/records/rows.h"
#include "os/memory.h"
#include "image/image_fixture.h"

using Images = StoreTest;

namespace {
// Returns one pixel in the image's own layout, sized by bytes_per_pixel. The image must exist,
// since its record is used unchecked. Layers count from 1, and x and y are image coordinates.
std::vector<uint8_t> read_pixel_bytes(int32_t image, int32_t layer, int32_t x, int32_t y) {
  timagerecord* r = image_record(image);
  std::vector<uint8_t> p(r->bytes_per_pixel);
  layer_get_row(image, layer, x, y, x, p.data());
  return p;
}
}  // namespace

// The content argument picks the first layer: 3 gives transparent white, 2 opaque white, 1 the
// background colour and 0 no layer at all.
TEST_F(Images, ContentDecidesTheFirstLayer) {
  int32_t a = create_image(640, 480, "transparent", 72.0f, 3, color_model_rgb);
  ASSERT_NE(a, 0);
  timagerecord* r = image_record(a);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->layer_count, 1);
  EXPECT_EQ(r->current_layer, 1);
  EXPECT_EQ(r->layers[0].name, "Background");
  EXPECT_EQ(read_pixel_bytes(a, 1, 0, 0), (std::vector<uint8_t>{255, 255, 255, 255}));
  EXPECT_EQ(read_pixel_bytes(a, 1, 639, 479), (std::vector<uint8_t>{255, 255, 255, 255}));
  // Both corners were read, yet no page is held: an unwritten layer is answered from its fill
  // pattern.
  EXPECT_EQ(vbuffer_memory_used, 0);

  int32_t b = create_image(64, 64, "white", 72.0f, 2, color_model_rgb);
  EXPECT_EQ(read_pixel_bytes(b, 1, 5, 5), (std::vector<uint8_t>{255, 255, 255, 0}));

  // Content 1: the background colour through the active-colour hook.
  get_active_color_hook = [](int32_t which, int32_t, int32_t, void* colour) {
    uint8_t* c = static_cast<uint8_t*>(colour);
    // The red value tells which colour was asked for: 10 appears only if the hook is called with
    // 2, other requests give 1.
    c[0] = which == 2 ? 10 : 1;
    c[1] = 20;
    c[2] = 30;
  };
  int32_t c = create_image(64, 64, "bg", 72.0f, 1, color_model_rgb);
  EXPECT_EQ(read_pixel_bytes(c, 1, 5, 5), (std::vector<uint8_t>{10, 20, 30, 0}));
  // The hook is global, so it is taken out before another image is created.
  get_active_color_hook = nullptr;

  int32_t d = create_image(64, 64, "none", 72.0f, 0, color_model_rgb);
  EXPECT_EQ(image_record(d)->layer_count, 0);
  EXPECT_EQ(image_record(d)->current_layer, 0);
}

TEST_F(Images, RecordFieldsAtCreation) {
  // These globals are set before the call because a new image copies them into its own display
  // gamma fields.
  image_gamma_used = -1;
  image_gamma_mode = 2;
  image_gamma[1] = 180;
  int32_t n = create_image(300, 200, std::string(80, 'n'), 150.0f, 2, color_model_cmyk);
  timagerecord* r = image_record(n);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->in_use, -1);
  // The name is cut from 80 to 63 characters.
  EXPECT_EQ(r->name.size(), 63u);
  EXPECT_FLOAT_EQ(r->horizontal_resolution, 150.0f);
  EXPECT_FLOAT_EQ(r->vertical_resolution, 150.0f);
  EXPECT_EQ(r->view_tab, 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r->channel_shown[i], -1);
  EXPECT_EQ(r->display_gamma[1], 180);
  EXPECT_EQ(r->gamma_mode, 2);
  EXPECT_FLOAT_EQ(r->hdr_exposure, 1.0f);
  EXPECT_FLOAT_EQ(r->rendered_exposure, 1.0f);
  // CMYK has four colour channels and the transparency, which makes 5. With 3 spare channels of
  // one byte each the pixel fills 8 bytes.
  EXPECT_EQ(r->channels, 5);
  EXPECT_EQ(r->spare_channels, 3);
  EXPECT_EQ(r->bytes_per_channel, 1);
  EXPECT_EQ(r->bytes_per_pixel, 8);
  ASSERT_NE(r->html_view, nullptr);
  EXPECT_EQ(r->html_view->line_count, 0);
  EXPECT_NE(r->creation_date, 0u);
  EXPECT_EQ(r->optimised_stamp, r->change_stamp);
  EXPECT_EQ(effect_jobs[n].active, 0);
  // Equal stamps make the new layer's whole rectangle count as its measured box, so a later write
  // shows in the box only after the change stamp moves.
  EXPECT_EQ(r->layers[0].box_stamp, r->change_stamp);
  EXPECT_EQ(render_state[n].done, -1) << "image_init";
}

TEST_F(Images, SizesBeyondTheLimitAreRefused) {
  EXPECT_EQ(create_image(16001, 10, "big", 72.0f, 2, color_model_rgb), 0);
  EXPECT_EQ(create_image(10, 0, "empty", 72.0f, 2, color_model_rgb), 0);
  // Counted before the unknown colour model is tried, so the two messages belong to the width of
  // 16001 and the height of 0.
  EXPECT_EQ(recorded_messages.size(), 2u);
  EXPECT_EQ(create_image(10, 10, "model", 72.0f, 2, 6), 0);
  // The limit itself is allowed. 16000 x 16000 pixels of 16 bytes come to 4,096,000,000 bytes,
  // beyond a signed 32-bit size, but the fill pattern alone describes them and no page is taken.
  EXPECT_NE(create_image(16000, 16000, "largest", 72.0f, 3, color_model_hdr), 0);
  EXPECT_EQ(vbuffer_memory_used, 0);
}

TEST_F(Images, AddLayerInsertsAboveTheCurrentLayer) {
  int32_t n = create_image(640, 480, "layers", 72.0f, 2, color_model_rgb);
  add_layer(n, 10, 10, 1, 1, 1, 0);
  add_layer(n, 20, 20, 2, 2, 2, 0);
  timagerecord* r = image_record(n);
  ASSERT_EQ(r->layer_count, 3);
  // The pixel handle and random id identify the layer now in slot 2 of the array, so the test can
  // follow it after the insertion.
  tvbufferhandle old3 = r->layers[2].pixels;
  int32_t old3_id = r->layers[2].random_id;
  // Inserting above layer 2 makes the new layer number 3 and moves the old layer 3 to number 4.
  r->current_layer = 2;
  int32_t k = add_layer(n, 100, 50, 0, 0, 0, 0);
  EXPECT_EQ(k, 3);
  EXPECT_EQ(r->current_layer, 3);
  ASSERT_EQ(r->layer_count, 4);
  EXPECT_EQ(r->layers[3].pixels, old3);
  EXPECT_EQ(r->layers[3].random_id, old3_id);
  // This reference points into the layer array, which the next add_layer may move. It is not used
  // after that call.
  tlayerrecord& l = r->layers[2];
  EXPECT_EQ(l.name, "New layer");
  // Centred in the image: (640 - 100) / 2 = 270 and (480 - 50) / 2 = 215.
  EXPECT_EQ(l.x, 270);
  EXPECT_EQ(l.y, 215);
  EXPECT_EQ(l.width, 100);
  EXPECT_EQ(l.height, 50);
  // The cached box is kept relative to the layer, hence 100 - 1 = 99, and not 270 + 99 as the
  // image coordinate would be.
  EXPECT_EQ(l.box_x2, 99);
  EXPECT_EQ(l.box_y2, 49);
  EXPECT_EQ(l.blend_mode, 1);
  EXPECT_EQ(l.kind, layer_kind_raster);
  EXPECT_EQ(l.visible, -1);
  EXPECT_EQ(l.locks, 1);
  EXPECT_EQ(l.transparency, 0);
  // Row width is in bytes: 100 pixels of 4 bytes.
  EXPECT_EQ(vbuffer_table[l.pixels]->row_width, 400);
  EXPECT_EQ(vbuffer_table[l.pixels]->total_size, 400 * 50);

  // Odd sizes leave half a pixel: (640 - 101) / 2 = 269.5 and (480 - 51) / 2 = 214.5, and both
  // land on the next higher whole number.
  int32_t odd = add_layer(n, 101, 51, 0, 0, 0, 0);
  EXPECT_EQ(r->layers[odd - 1].x, 270);
  EXPECT_EQ(r->layers[odd - 1].y, 215);

  // A layer added as layer 1 is the "Background".
  r->current_layer = 0;
  int32_t first = add_layer(n, 5, 5, 0, 0, 0, 0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(r->layers[0].name, "Background");
  // Image 0 and a slot without an image are refused with layer number 0.
  EXPECT_EQ(add_layer(0, 5, 5, 0, 0, 0, 0), 0);
  EXPECT_EQ(add_layer(99, 5, 5, 0, 0, 0, 0), 0);
}

// A hostile file of very many layer records must not move the array once per layer: it doubles
// when full, so 5000 adds resize it a dozen times. An array that another unit has cut to measure
// (as removing a layer does) gets room again on the next add.
TEST_F(Images, TheLayerArrayGrowsByDoubling) {
  const int32_t n = create_image(8, 8, "many", 72.0f, 3, color_model_rgb);
  timagerecord* r = image_record(n);
  const int64_t record = sizeof(tlayerrecord);
  int64_t held = mem_capacity(r->layers);
  int32_t resizes = 0;
  for (int32_t i = 0; i < 5000; ++i) {
    // Layers of size -1 have no pixels, so only the records take memory. Each new layer becomes
    // the current one, so the next lands on top and the numbers run 2, 3, 4 and so on.
    ASSERT_EQ(add_layer(n, -1, -1, 0, 0, 0, 0), i + 2);
    const int64_t now = mem_capacity(r->layers);
    ASSERT_GE(now, record * r->layer_count);
    // Only a change of capacity counts as a resize, and the comparison adds 0 or 1.
    resizes += now != held;
    held = now;
  }
  // 2^13 = 8192 is the first power of two that holds 5001 records. Growing by one record at a time
  // would give about 5000 resizes.
  EXPECT_LE(resizes, 16) << "doubling from one record to 5001 takes 13 steps";
  EXPECT_EQ(r->layers[0].name, "Background");
  EXPECT_EQ(r->layers[4999].kind, layer_kind_adjustment);

  // Cuts the array to exactly 5001 records, so the next add finds no spare room and must grow it
  // before it moves the layers up.
  mem_resize(r->layers, record * r->layer_count, record * r->layer_count);
  // With layer 1 current the insertion happens near the bottom, and the 5000 records above it have
  // to move. The name put on the last one shows whether the end of the array came along.
  r->current_layer = 1;
  r->layers[5000].name = "top";
  EXPECT_EQ(add_layer(n, 4, 4, 0, 0, 0, 0), 2);
  ASSERT_EQ(r->layer_count, 5002);
  EXPECT_GE(mem_capacity(r->layers), record * r->layer_count);
  EXPECT_EQ(r->layers[5001].name, "top") << "the layers above moved up whole";
  EXPECT_NE(r->layers[1].pixels, 0u);
}

TEST_F(Images, ALayerWithoutPixels) {
  int32_t n = create_image(640, 480, "adjust", 72.0f, 2, color_model_rgb);
  // A negative size asks for a layer without pixels. It becomes an adjustment layer, and its
  // rectangle is the whole image instead of -1 x -1.
  int32_t k = add_layer(n, -1, -1, 0, 0, 0, 0);
  tlayerrecord* l = image_layer(n, k);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->kind, layer_kind_adjustment);
  EXPECT_EQ(l->pixels, 0);
  EXPECT_EQ(l->x, 0);
  EXPECT_EQ(l->y, 0);
  EXPECT_EQ(l->width, 640);
  EXPECT_EQ(l->height, 480);
  int32_t full = add_full_layer(n);
  // The record is fetched anew after the add, since the array may have moved and l may no longer
  // point into it.
  tlayerrecord* f = image_layer(n, full);
  EXPECT_EQ(f->width, 640);
  EXPECT_EQ(f->x, 0);
  EXPECT_EQ(read_pixel_bytes(n, full, 3, 3), (std::vector<uint8_t>{255, 255, 255, 255}));
}

TEST_F(Images, FillPatternsOfEveryModelAndDepth) {
  struct tcase {
    int32_t model, depth;
    std::vector<uint8_t> pixel;
  };
  // HDR colour channels are floats in which byte 255 stands for 1.0, so 10 becomes 10 / 255.
  float h1 = 10.0f / 255.0f, h2 = 20.0f / 255.0f, h3 = 30.0f / 255.0f;
  std::vector<uint8_t> hdr(16, 0);
  std::memcpy(&hdr[0], &h1, 4);
  std::memcpy(&hdr[4], &h2, 4);
  std::memcpy(&hdr[8], &h3, 4);
  // In the HDR layout the transparency is one byte after the three floats, at 3 * 4 = 12, and the
  // remaining three bytes are 0.
  hdr[12] = 7;
  // The layers are filled with colour 10, 20, 30 and transparency 7. In 16-bit RGB the byte is
  // doubled, so 10 becomes 0x0A0A = 10 * 257, while transparency stays in the low byte. Lab and
  // CMYK show none of the three colour values.
  std::vector<tcase> cases = {
      {color_model_rgb, 1, {10, 20, 30, 7}},
      {color_model_lab, 1, {255, 0, 0, 7}},
      {color_model_cmyk, 1, {0, 0, 0, 0, 7, 0, 0, 0}},
      {color_model_gray, 1, {20, 7}},
      {color_model_rgb, 2, {10, 10, 20, 20, 30, 30, 7, 0}},
      {color_model_lab, 2, {255, 255, 0, 0, 0, 0, 7, 0}},
      {color_model_cmyk, 2, {0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0}},
      {color_model_gray, 2, {20, 20, 7, 0}},
      {color_model_hdr, 4, hdr},
  };
  for (const tcase& c : cases) {
    int32_t n = create_image_depth(32, 32, "fill", 72.0f, 0, c.model, c.depth);
    ASSERT_NE(n, 0) << c.model << "/" << c.depth;
    EXPECT_EQ(image_record(n)->bytes_per_pixel, int32_t(c.pixel.size()));
    int32_t k = add_layer(n, 8, 8, 10, 20, 30, 7);
    // An 8 x 8 layer centred in 32 x 32 starts at (12, 12), so this reads its first pixel. Outside
    // the layer the read would give 255 in each byte.
    EXPECT_EQ(read_pixel_bytes(n, k, 12, 12), c.pixel) << c.model << "/" << c.depth;
    // The pattern is one whole pixel long, so repeating it fills the rows without shifting the
    // channels.
    EXPECT_EQ(vbuffer_table[image_layer(n, k)->pixels]->pattern_size, int32_t(c.pixel.size()));
  }
  EXPECT_EQ(vbuffer_memory_used, 0);
}

TEST_F(Images, SlotsAreHandedOutRoundRobin) {
  std::vector<int32_t> made;
  for (int i = 0; i < 128; ++i) {
    int32_t n = create_image(8, 8, "x", 72.0f, 0, color_model_rgb);
    ASSERT_EQ(n, i + 1);
    made.push_back(n);
  }
  // All 128 slots are taken, so the next request fails with 0, which is not a valid image number.
  EXPECT_EQ(create_image(8, 8, "x", 72.0f, 0, color_model_rgb), 0);
  EXPECT_EQ(find_free_image(), 0);
  // Frees the HTML view by hand before giving the slot back, since creating an image there
  // allocates a new one.
  auto release = [](int32_t n) {  // what free_image will do, as far as this test needs
    std::free(image_table[n].html_view);
    image_table[n].html_view = nullptr;
    image_table[n].in_use = 0;
  };
  release(5);
  // The last slot handed out was 128, so the search has to start again from the front to reach 5.
  EXPECT_EQ(create_image(8, 8, "again", 72.0f, 0, color_model_rgb), 5);
  release(5);
  // Slots 5 and 100 are both free now. As 5 was the last one found, the search starts at 6 and
  // meets 100 first.
  release(100);
  EXPECT_EQ(find_free_image(), 100) << "the search goes on after the last slot found";
}

TEST_F(Images, FreeLayerReleasesWhatItOwns) {
  int32_t n = create_image(64, 64, "free", 72.0f, 2, color_model_rgb);
  tlayerrecord* l = image_layer(n, 1);
  uint8_t px[4] = {1, 2, 3, 0};
  layer_put_row(n, 1, 0, 0, 0, px);
  // One written pixel brings in one whole page.
  EXPECT_EQ(vbuffer_memory_used, vbuffer_page_size);
  // Kept aside because free_layer clears the handle in the record, and the table entry must be
  // looked up afterwards.
  tvbufferhandle h = l->pixels;
  free_layer(n, 1);
  EXPECT_EQ(l->pixels, 0);
  EXPECT_EQ(vbuffer_table[h], nullptr);
  EXPECT_EQ(vbuffer_memory_used, 0);

  // Mask, effects with a release procedure, text record and thumbnails.
  int32_t k = add_layer(n, 16, 16, 0, 0, 0, 0);
  // Fetched again, since add_layer can move the layer array and leave the old pointer dangling.
  l = image_layer(n, k);
  ASSERT_TRUE(vbuffer_alloc(l->mask, 16 * 16, 16));
  l->has_mask = -1;
  // Static, so the lambda can use it without a capture; only a lambda without captures converts to
  // a plain function pointer.
  static int released = 0;
  l->effect_count = 2;
  l->effects = static_cast<teffectrecord*>(std::calloc(2, sizeof(teffectrecord)));
  // Adding up the effect number checks both the count and the numbering: one call for the first
  // effect gives 1. A number counted from 0 would leave 0, and a second call would exceed 1.
  l->effects[0].release = [](int32_t, int32_t, int32_t effect) { released += effect; };
  // These heap blocks belong to the layer from here on, and the test itself frees none of them.
  l->effects[0].settings = static_cast<int32_t*>(std::calloc(4, sizeof(int32_t)));
  l->effects[1].params = static_cast<intptr_t*>(std::calloc(4, sizeof(intptr_t)));
  l->kind = layer_kind_text;
  l->text_record = static_cast<ttextlayerrecord*>(std::calloc(1, sizeof(ttextlayerrecord)));
  l->text_record->chars = static_cast<ttextchar*>(std::calloc(3, sizeof(ttextchar)));
  l->text_record_size = 52;
  l->thumbnail = static_cast<tthumbnailblock*>(std::calloc(1, 64));
  free_layer(n, k);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(l->mask, 0);
  EXPECT_EQ(l->has_mask, 0);
  EXPECT_EQ(l->effects, nullptr);
  EXPECT_EQ(l->effect_count, 0);
  EXPECT_EQ(l->text_record, nullptr);
  EXPECT_EQ(l->thumbnail, nullptr);
  EXPECT_EQ(image_record(n)->layer_count, 2) << "the record stays in the array";

  // A text record on a layer of another kind (a file can attach one) is the layer's too.
  l->kind = layer_kind_raster;
  l->text_record = static_cast<ttextlayerrecord*>(std::calloc(1, sizeof(ttextlayerrecord)));
  l->text_record->fonts = static_cast<ttextfont*>(std::calloc(1, sizeof(ttextfont)));
  l->text_record_size = 52;
  // The same record is emptied a second time, so free_layer must also cope with pixels, mask and
  // effects that are already gone.
  free_layer(n, k);
  EXPECT_EQ(l->text_record, nullptr);
  EXPECT_EQ(l->text_record_size, 0);
}

TEST_F(Images, CompositeReaderPrefersOverrideThenNativeThenLayerOne) {
  int32_t n = create_image(16, 4, "comp", 72.0f, 2, color_model_rgb);
  uint8_t got[4];
  // With neither an override nor a native composite, the bytes come from layer 1, whose
  // transparency is 0. Four bytes are one RGB pixel.
  ASSERT_TRUE(image_composite_read(n, 0, got, 4));
  EXPECT_EQ(got[3], 0) << "layer 1 (white)";
  timagerecord* r = image_record(n);
  ASSERT_TRUE(vbuffer_alloc(r->native_composite, 16 * 4 * 4, 16 * 4));
  // Changing the fill pattern gives the buffer a recognisable value without writing a row.
  // Distinct values, 7 here and 9 for the override, tell the sources apart.
  std::memset(vbuffer_table[r->native_composite]->fill_pattern, 7, 16);
  ASSERT_TRUE(image_composite_read(n, 0, got, 4));
  EXPECT_EQ(got[0], 7);
  ASSERT_TRUE(vbuffer_alloc(composite_read_override, 16 * 4 * 4, 16 * 4));
  std::memset(vbuffer_table[composite_read_override]->fill_pattern, 9, 16);
  ASSERT_TRUE(image_composite_read(n, 0, got, 4));
  EXPECT_EQ(got[0], 9);
  // The override is a global buffer and not part of the image, so the test has to free it itself.
  vbuffer_free(composite_read_override);
  EXPECT_FALSE(image_composite_read(77, 0, got, 4));
}

TEST_F(Images, ALayerTooLargeToAddressIsReportedAndHasNoPixels) {
  // Static, because the hook must be a lambda without captures. It then outlives the test, hence
  // the clear that follows.
  static std::vector<std::pair<int64_t, int64_t>> reports;
  reports.clear();
  memory_error_hook = [](int64_t needed, int64_t row) { reports.emplace_back(needed, row); };
  const int32_t big = 2000000000;
  // A size past 64 bits must be reported as INT64_MAX. For HDR the product is 6.4e19, and taking
  // 2^64 off three times leaves about 8.7e18, a positive number that a check for negative sizes
  // would miss. The last case is 8e14 bytes, reported exactly.
  const struct {
    int32_t model, width, height;
    int64_t needed, row;
  } cases[] = {
      {color_model_rgb, big, big, INT64_MAX, int64_t(big) * 4},  // 1.6e19 bytes: past 2^63
      {color_model_hdr, big, big, INT64_MAX, int64_t(big) * 16},  // 6.4e19: would wrap to a positive size
      {color_model_rgb, INT32_MAX, INT32_MAX, INT64_MAX, int64_t(INT32_MAX) * 4},
      {color_model_rgb, 100000, big, int64_t(100000) * 4 * big, 400000},  // fits in 64 bits, too many pages
  };
  for (const auto& c : cases) {
    int32_t n = create_image(64, 64, "huge", 72.0f, 0, c.model);
    ASSERT_NE(n, 0);
    // Drops anything recorded so far, so the single report counted below comes from add_layer.
    reports.clear();
    // The layer is still added and numbered 1 when its buffer can't be made; the failure shows in
    // the zero handle and the report.
    EXPECT_EQ(add_layer(n, c.width, c.height, 255, 255, 255, 0), 1);
    tlayerrecord* l = image_layer(n, 1);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->pixels, 0);
    ASSERT_EQ(reports.size(), 1u) << c.width << " x " << c.height;
    EXPECT_EQ(reports[0].first, c.needed) << c.width << " x " << c.height;
    EXPECT_EQ(reports[0].second, c.row);
  }
  // The hook is global, so it is removed before the next test.
  memory_error_hook = nullptr;
}

TEST_F(Images, HostCallbacksAndUndoHooksAreInstalled) {
  EXPECT_NE(host_callbacks.progress, nullptr);
  EXPECT_EQ(host_callbacks.layer_get_pixel, layer_get_pixel);
  EXPECT_EQ(host_callbacks.layer_put_pixel, layer_put_pixel);
  EXPECT_EQ(host_callbacks.layer_get_row, layer_get_row);
  EXPECT_EQ(host_callbacks.layer_put_row, layer_put_row);
  EXPECT_NE(host_callbacks.composite_pixel, nullptr);
  EXPECT_EQ(host_callbacks.image_composite_read, image_composite_read);
  EXPECT_EQ(host_callbacks.mask_get_row, mask_get_row);
  EXPECT_EQ(host_callbacks.mask_put_row, mask_put_row);
  EXPECT_EQ(host_callbacks.selection_get_row, selection_get_row);
  EXPECT_EQ(host_callbacks.selection_put_row, selection_put_row);
  EXPECT_EQ(host_callbacks.add_full_layer, add_full_layer);
  EXPECT_EQ(host_callbacks.add_layer, add_layer);
  EXPECT_EQ(undo_free_layer_hook, free_layer);
  EXPECT_EQ(undo_free_effects_hook, free_layer_effects);
  EXPECT_EQ(undo_add_layer_hook, add_layer);
  // -1 is the state outside a stroke, which row writes use to decide whether they mix by the
  // selection.
  EXPECT_EQ(stroke_row_mode, -1);
  EXPECT_EQ(selection_mix_shift, 1);
  host_callbacks.progress(1, 2);  // unset progress hook: nothing happens
  // composite_pixel (the GUI library's) is host callback 6.
  int32_t r, g, b, t;
  // The first four values are the lower pixel and the next four the upper one; an upper
  // transparency of 0 covers the lower pixel.
  host_callbacks.composite_pixel(10, 20, 30, 0, 200, 100, 50, 0, r, g, b, t);
  EXPECT_EQ((std::vector<int32_t>{r, g, b, t}), (std::vector<int32_t>{200, 100, 50, 0}));
  // An upper transparency of 255 leaves the lower pixel as it was, including its own transparency
  // of 40.
  host_callbacks.composite_pixel(10, 20, 30, 40, 200, 100, 50, 255, r, g, b, t);
  EXPECT_EQ((std::vector<int32_t>{r, g, b, t}), (std::vector<int32_t>{10, 20, 30, 40}));
  // White at transparency 128 over opaque black gives 255 * (255 - 128) / 255 = 127, and the
  // result stays opaque.
  host_callbacks.composite_pixel(0, 0, 0, 0, 255, 255, 255, 128, r, g, b, t);
  EXPECT_EQ((std::vector<int32_t>{r, g, b, t}), (std::vector<int32_t>{127, 127, 127, 0}));
}

TEST_F(Images, ElementRecordsArePlainData) {
  // Later undo and file code copies these lists with memcpy; their sizes are fixed where they
  // hold no pointers.
  static_assert(sizeof(ttextchar) == 52);
  static_assert(sizeof(thtmlline) == 256);
  static_assert(sizeof(tpathpoint) == 48);
  static_assert(sizeof(tguiderecord) == 8);
  static_assert(sizeof(trenderstate) == 36);
  // Copying these records with memcpy is defined only while they remain trivially copyable, so a
  // std::string or a vector as a member would stop the build here.
  static_assert(std::is_trivially_copyable_v<timagerecord>);
  static_assert(std::is_trivially_copyable_v<tlayerrecord>);
  static_assert(std::is_trivially_copyable_v<tslicerecord>);
  static_assert(std::is_trivially_copyable_v<tnoterecord>);
  static_assert(std::is_trivially_copyable_v<tundostep>);
  int32_t n = create_image(8, 8, "copy", 72.0f, 2, color_model_rgb);
  timagerecord snapshot;
  // The cast to void* keeps compilers from warning about a raw copy over a class object.
  std::memcpy(static_cast<void*>(&snapshot), &image_table[n], sizeof snapshot);
  EXPECT_EQ(snapshot.name, "copy");
  // The copy is shallow: both records point to the same layer array, so freeing it through one
  // leaves the other dangling.
  EXPECT_EQ(snapshot.layers, image_table[n].layers);
}
