// Channel inversion and alpha removal: each code's change of a pixel, Invert Red twice, the undo
// steps of one layer, three layers and the current layer, the selection's limit, the question of
// Remove alpha answered through the event pump (layer, whole image, Cancel), layers smaller than
// the image, the refusal of other layouts, and the calculations window's frame.
#include <gtest/gtest.h>

#include "adjust/color/channel_invert.h"
#include "../adjust_fixture.h"
#include "app/config/active_colors.h"
#include "image/documents/image_close.h"
#include "render/canvas/undo_history.h"

namespace {

// Runs inversion and alpha removal on small images with known bytes, then compares layer planes,
// digests and the undo step count with worked values. The set-up pins the background colour to
// white, because Remove alpha blends towards it. Keys that answer a question are queued before the
// call, which then takes them from the event pump and returns with the work done. Pixels are four
// bytes, red, green, blue and transparency, where 0 is opaque. Teardown frees the images before
// the base class stops the store behind their planes.
class ChannelInvert : public AdjustTest {
 protected:
  void SetUp() override {
    AdjustTest::SetUp();
    saved_background = background_color;
    background_color.rgb.bytes[0] = background_color.rgb.bytes[1] = background_color.rgb.bytes[2] = 255;
  }
  void TearDown() override {
    background_color = saved_background;
    for (int32_t i = 1; i <= image_slot_count; ++i)
      if (image_table[i].in_use) free_image(i);
    AdjustTest::TearDown();
  }
  tactivecolor saved_background{};

 public:
  // Takes the pixel by value, so the case's input stays intact for the comparison.
  static std::vector<uint8_t> inverted(int32_t code, std::vector<uint8_t> px) {
    invert_channel_pixel(code, px.data());
    return px;
  }
  // Adds a layer of the colour (transparency t) over the image and returns its number.
  static int32_t add_plain_layer(int32_t image, int32_t w, int32_t h, std::vector<uint8_t> px) {
    // The returned layer number counts from 1 while the layers are indexed from 0, hence l - 1
    // when the plane is written.
    const int32_t l = add_layer(image, w, h, px[0], px[1], px[2], px[3]);
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < w * h; ++i) bytes.insert(bytes.end(), px.begin(), px.end());
    adjust_write_plane(image_table[image].layers[l - 1].pixels, bytes);
    return l;
  }
};

struct tinvertcase {
  const char* what;
  int32_t code;
  std::vector<uint8_t> in, out;
};

TEST_F(ChannelInvert, EachCodeChangesItsChannel) {
  // A plain channel becomes 255 minus its value, as red 10 gives 245. Grey has no saturation, so
  // turning its hue changes nothing. White holds no cyan, so its inverse is full cyan and red
  // drops to 0. The transparency byte changes under code 4 alone in these cases.
  const tinvertcase cases[] = {
      {"Red", 1, {10, 20, 30, 40}, {245, 20, 30, 40}},
      {"Green", 2, {10, 20, 30, 40}, {10, 235, 30, 40}},
      {"Blue", 3, {10, 20, 30, 40}, {10, 20, 225, 40}},
      {"Alpha of opaque", 4, {10, 20, 30, 0}, {10, 20, 30, 255}},
      {"Hue of grey stays grey", 5, {90, 90, 90, 7}, {90, 90, 90, 7}},
      {"Brightness of black", 7, {0, 0, 0, 0}, {255, 255, 255, 0}},
      {"Cyan of white", 8, {255, 255, 255, 0}, {0, 255, 255, 0}},
      {"Black of black", 11, {0, 0, 0, 3}, {255, 255, 255, 3}},
      {"Black of white", 11, {255, 255, 255, 3}, {0, 0, 0, 3}},
  };
  for (const tinvertcase& c : cases) EXPECT_EQ(inverted(c.code, c.in), c.out) << c.what;
}

TEST_F(ChannelInvert, InvertRedTwiceRestoresAndEachRunIsOneStep) {
  const int32_t image = random_image(layout_named("rgb8"), 13, 7, 5);
  const std::vector<uint8_t> before = layer_bytes(image);
  channel_invert(false, 1);
  const std::vector<uint8_t> once = layer_bytes(image);
  EXPECT_NE(once, before);
  // Red sits at offsets 0, 4, 8 and so on; the bytes between them must be untouched.
  for (size_t i = 0; i < once.size(); ++i)
    if (i % 4 != 0) {
      ASSERT_EQ(once[i], before[i]) << "byte " << i;
    }
  EXPECT_EQ(steps(image), 1);
  // 255 - (255 - v) is v again, so the bytes return, yet the second run adds a step of its own
  // instead of cancelling the first.
  channel_invert(false, 1);
  EXPECT_EQ(layer_bytes(image), before);
  EXPECT_EQ(steps(image), 2);
}

TEST_F(ChannelInvert, ImageMenuTakesEveryLayerInOneStep) {
  const int32_t image = image_of(layout_named("rgb8"), 4, 3, {10, 20, 30, 0});
  add_plain_layer(image, 4, 3, {40, 50, 60, 0});
  add_plain_layer(image, 4, 3, {70, 80, 90, 0});
  std::vector<std::vector<uint8_t>> before;
  for (int32_t l = 0; l < 3; ++l) before.push_back(adjust_plane_bytes(image_table[image].layers[l].pixels));
  // Green goes from 20, 50 and 80 to 235, 205 and 175 on the three layers; byte 1 of the first
  // pixel stands for its uniform layer.
  channel_invert(true, 2);
  for (int32_t l = 0; l < 3; ++l)
    EXPECT_EQ(adjust_plane_bytes(image_table[image].layers[l].pixels)[1], 255 - before[size_t(l)][1]) << "layer " << l + 1;
  EXPECT_EQ(steps(image), 1);
  // One undo has to bring back three layers, so whole planes are compared here, not a single byte.
  image_undo(image);
  for (int32_t l = 0; l < 3; ++l)
    EXPECT_EQ(adjust_plane_bytes(image_table[image].layers[l].pixels), before[size_t(l)]) << "layer " << l + 1;
}

TEST_F(ChannelInvert, WithASelectionOnlySelectedPixelsChange) {
  const int32_t image = image_of(layout_named("rgb8"), 4, 1, {10, 20, 30, 0});
  timagerecord& r = image_table[image];
  // The mask is 2 x 1 with a row width of 2, so it covers x 0 and 1 of the four pixels; px[8]
  // below is the red of the first pixel outside it.
  ASSERT_TRUE(vbuffer_alloc(r.selection_mask, 2, 2));
  adjust_write_plane(r.selection_mask, {255, 255});
  r.selection_x = 0, r.selection_y = 0, r.selection_width = 2, r.selection_height = 1, r.has_selection = -1;
  channel_invert(false, 1);
  const std::vector<uint8_t> px = layer_bytes(image);
  EXPECT_EQ(px[0], 245);
  EXPECT_EQ(px[4], 245);
  EXPECT_EQ(px[8], 10) << "outside the selection";
  EXPECT_EQ(px[12], 10);
}

TEST_F(ChannelInvert, RemoveAlphaLaysPixelsOverTheBackgroundColour) {
  // Fully transparent black takes the white background, opaque black stays, and the third pixel
  // mixes 127 parts of itself with 128 of white: 100 * 127/255 + 255 * 128/255 is about 178, and
  // 50 and 0 give 153 and 128 in the same way.
  const int32_t image = image_with(layout_named("rgb8"), 3, 1, {0, 0, 0, 255, 0, 0, 0, 0, 100, 50, 0, 128});
  key(SDLK_RETURN, 0, '\r');  // the focused "Layer"
  image_removealpha(image);
  EXPECT_EQ(layer_bytes(image), std::vector<uint8_t>({255, 255, 255, 0, 0, 0, 0, 0, 178, 153, 128, 0}));
  EXPECT_EQ(steps(image), 1);
}

TEST_F(ChannelInvert, RemoveAlphaCancelChangesNothingAndImageTakesEachLayer) {
  const int32_t image = image_of(layout_named("rgb8"), 4, 4, {0, 0, 0, 255});
  add_plain_layer(image, 2, 2, {0, 0, 0, 255});
  // Offsets the 2 x 2 layer so that it covers just the middle of the 4 x 4 image.
  image_table[image].layers[1].x = image_table[image].layers[1].y = 1;
  add_plain_layer(image, 4, 4, {0, 0, 0, 0});
  const std::vector<std::string> before = digests(image);
  key(SDLK_ESCAPE);
  image_removealpha(image);
  EXPECT_EQ(steps(image), 0) << "Cancel records nothing";
  EXPECT_EQ(digests(image), before);

  // Right moves the focus from "Layer" to "Image", and Return then presses it.
  key(SDLK_RIGHT);
  key(SDLK_RETURN, 0, '\r');  // "Image"
  image_removealpha(image);
  // Unlike the whole-image inversion, which is one step, this records three, the opaque third
  // layer included although its bytes stay the same.
  EXPECT_EQ(steps(image), 3) << "one step per layer";
  for (int32_t l = 0; l < 3; ++l) {
    const std::vector<uint8_t> px = adjust_plane_bytes(image_table[image].layers[l].pixels);
    // Index 2 is the opaque black layer, which hides the background; the other two were fully
    // transparent and end as opaque white.
    const std::vector<uint8_t> expected = l == 2 ? std::vector<uint8_t>{0, 0, 0, 0} : std::vector<uint8_t>{255, 255, 255, 0};
    for (size_t i = 0; i < px.size(); i += 4)
      ASSERT_EQ(std::vector<uint8_t>(&px[i], &px[i + 4]), expected) << "layer " << l + 1 << " byte " << i;
  }
  EXPECT_EQ(adjust_plane_bytes(image_table[image].layers[1].pixels).size(), 16u) << "the small layer keeps its size";
}

TEST_F(ChannelInvert, OtherLayoutsAreRefusedBeforeAnyStep) {
  for (const char* lay : {"rgb16", "cmyk8", "gray8", "lab8", "hdr"}) {
    const int32_t image = random_image(layout_named(lay), 3, 2);
    const std::vector<std::string> before = digests(image);
    channel_invert(false, 1);
    // No answer is queued, so the refusal has to come before the question is put.
    image_removealpha(image);
    EXPECT_EQ(steps(image), 0) << lay;
    EXPECT_EQ(digests(image), before) << lay;
    free_image(image);
  }
  // Messages gather over the five layouts, and this asks for at least one of them, not for a given
  // text.
  EXPECT_FALSE(shown_messages().empty());
}

TEST_F(ChannelInvert, CalculationsIsAFrameThatOnlyCloses) {
  const int32_t image = random_image(layout_named("rgb8"), 3, 2);
  const std::vector<std::string> before = digests(image);
  image_calc(image);
  ASSERT_TRUE(window_in_use(image_calc_window));
  int32_t w = 0, h = 0;
  client_size(image_calc_window, w, h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
  std::vector<std::string> labels;
  for (const tobject& o : objects_of_type(image_calc_window, ot_label)) labels.push_back(label_text(o));
  EXPECT_EQ(labels, std::vector<std::string>({"Layer:", "Channel:"}));
  // The click is queued first and takes effect when run_window pumps events; the loop ends once OK
  // has closed the window.
  click_object([] { return image_calc_window; }, 260, 10);  // OK
  run_window(image_calc_window);
  EXPECT_FALSE(window_in_use(image_calc_window));
  EXPECT_EQ(digests(image), before);
  EXPECT_EQ(steps(image), 0);
}

}  // namespace
