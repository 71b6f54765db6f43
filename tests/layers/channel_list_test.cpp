// The Layers window's Channel tab: its rows by colour model, choosing a channel and toggling a
// channel's eye, the rows that do not react, and the previews read back from the screen (16-bit
// high bytes, a 1 x 1 layer filling every preview, the selection row).
#include <gtest/gtest.h>

#include "layers/channel_list.h"
#include "layers/layer_stack.h"
#include "layers_window_fixture.h"
#include "support/screenshot.h"

namespace {

using ChannelTab = LayersWindowTest;

// The rectangle handed to updatechannelinfo, in screen pixels. Rows start one pixel below its top
// and are 30 apart, so row 2 begins at y = 60 + 1 + 60 = 121.
constexpr int32_t ax1 = 100, ay1 = 60, ax2 = 300, ay2 = 400;

// The preview pixel (k, r) of row c.
uint32_t preview_pixel(SDL_Surface* s, int32_t c, int32_t k, int32_t r) { return surface_pixel(s, ax1 + k, ay1 + 1 + 30 * c + r); }

}  // namespace

TEST_F(ChannelTab, RowsByColourModel) {
  struct tcase {
    int32_t model;
    std::vector<std::string> names;
  };
  const tcase cases[] = {
      {color_model_rgb, {"RGB", "Red", "Green", "Blue", "Alpha"}},
      {color_model_cmyk, {"CMYK", "Cyan", "Magenta", "Yellow", "Black", "Alpha"}},
      {color_model_gray, {"Grayscale", "Gray", "Alpha"}},
      {color_model_lab, {"Lab", "Lightness", "a chrominance", "b chrominance", "Alpha"}},
  };
  for (const tcase& c : cases) {
    const int32_t image = create_image(8, 8, "model", 72.0f, 0, c.model);
    std::vector<std::string> names;
    // Collecting by the reported row count makes a missing or surplus row fail the comparison as
    // well as a wrong name.
    for (int32_t row = 0; row < channel_row_count(image); ++row) names.push_back(channel_row_name(image, row));
    EXPECT_EQ(names, c.names) << c.model;
  }
}

TEST_F(ChannelTab, ClicksChooseTheChannelAndEyesToggleOneFlag) {
  const int32_t image = layered_image(1);
  timagerecord& r = image_table[image];
  // Start with every flag at -1, so that the flags a click clears stand out.
  for (int32_t& f : r.channel_shown) f = -1;
  // Clicks are relative to the list, without ax1 and ay1: y = 71 falls in row 2, which covers 61
  // to 90.
  click_channellist(60, 1 + 30 * 2 + 10);  // "Green"
  EXPECT_EQ(r.active_channel, 2);
  // Row 0 is the composite and has no flag of its own, so row n owns flag n - 1: Green, row 2,
  // keeps flag 1, and the other three become 0, the fourth included.
  EXPECT_EQ(std::vector<int32_t>(r.channel_shown, r.channel_shown + 4), (std::vector<int32_t>{0, -1, 0, 0}));
  // At x = 180 the click hits the eye instead of the name: y = 36 is row 1, so only flag 0 flips,
  // from 0 to -1.
  click_channellist(180, 1 + 30 * 1 + 5);  // the eye of "Red"
  EXPECT_EQ(r.active_channel, 2) << "an eye leaves the active channel";
  EXPECT_EQ(std::vector<int32_t>(r.channel_shown, r.channel_shown + 4), (std::vector<int32_t>{-1, -1, 0, 0}));
  click_channellist(60, 1 + 10);  // "RGB"
  EXPECT_EQ(r.active_channel, 0);
  EXPECT_EQ(std::vector<int32_t>(r.channel_shown, r.channel_shown + 4), (std::vector<int32_t>{-1, -1, -1, -1}));
  // Channel 0 is active beforehand, so a row that reacted would show up as a change to 4.
  click_channellist(60, 1 + 30 * 4 + 10);  // "Alpha" of RGB is not clickable
  EXPECT_EQ(r.active_channel, 0);

  const int32_t cmyk = create_image(8, 8, "cmyk", 72.0f, 0, color_model_cmyk);
  layer_on_top(cmyk, 8, 8);
  current_image = cmyk;
  // The same height that RGB ignored as Alpha is a colour row here, because CMYK has four colours
  // before its Alpha.
  click_channellist(60, 1 + 30 * 4 + 10);  // "Black"
  EXPECT_EQ(image_table[cmyk].active_channel, 4);
  click_channellist(60, 1 + 30 * 5 + 10);  // "Alpha"
  EXPECT_EQ(image_table[cmyk].active_channel, 4) << "the CMYK Alpha row ignores clicks";
}

TEST_F(ChannelTab, SixteenBitPreviewsShowTheHighBytes) {
  const int32_t image = create_image_depth(4, 4, "deep", 72.0f, 0, color_model_rgb, 2);
  const int32_t l = layer_on_top(image, 4, 4);
  tbytes px;
  // Each pixel is four 16-bit words, low byte first: red 0xFFFF, green 0x8000, blue 0x1234,
  // transparency 0. Their high bytes give the composite FF, 80, 12.
  for (int32_t i = 0; i < 16; ++i) px.insert(px.end(), {0xFF, 0xFF, 0x00, 0x80, 0x34, 0x12, 0, 0});
  write_plane(image_layer(image, l)->pixels, px);
  current_image = image;
  updatechannelinfo(ax1, ay1, ax2, ay2);
  EXPECT_EQ(preview_pixel(screen, 0, 5, 5), 0xFF8012u) << "composite";
  EXPECT_EQ(preview_pixel(screen, 1, 5, 5), 0xFFFFFFu) << "red 65535 shows 255";
  EXPECT_EQ(preview_pixel(screen, 2, 5, 5), 0x808080u);
  // The stored word is transparency, so 0 means opaque and the Alpha preview shows its inverse,
  // 255.
  EXPECT_EQ(preview_pixel(screen, 4, 5, 5), 0xFFFFFFu) << "opaque shows white in Alpha";
}

TEST_F(ChannelTab, OnePixelLayerFillsEveryPreviewAndTheSelectionRowIsDarkWhereSelected) {
  const int32_t image = create_image(30, 20, "tiny", 72.0f, 0, color_model_rgb);
  const int32_t l = layer_on_top(image, 1, 1);
  write_plane(image_layer(image, l)->pixels, rgb_pixels(1, 10, 200, 30));
  current_image = image;
  // A white ground makes an area that the drawing leaves alone recognisable later.
  fill_rect(0, 0, 639, 479, pack_color(255, 255, 255));
  updatechannelinfo(ax1, ay1, ax2, ay2);
  for (auto [k, r] : {std::pair{5, 5}, std::pair{30, 24}, std::pair{17, 14}}) {
    // 0x0AC81E is the layer's only pixel, 10, 200, 30; the mask drops the top byte before
    // comparing.
    EXPECT_EQ(preview_pixel(screen, 0, k, r) & 0xFFFFFF, 0x0AC81Eu) << k << "," << r;
    EXPECT_EQ(preview_pixel(screen, 1, k, r), 0x0A0A0Au);
  }
  // Five rows take 150 pixels, so this point lies 15 pixels into a sixth, at y = 226, and must
  // still be white.
  EXPECT_EQ(surface_pixel(screen, ax1 + 10, ay1 + 1 + 150 + 5 + 10), 0xFFFFFFu) << "no selection, no row";

  image_table[image].has_selection = -1;
  image_table[image].selection_width = 30;
  image_table[image].selection_height = 20;
  // The mask has the image's 30 x 20 size, and 255 in every byte selects all of it.
  ASSERT_TRUE(alloc_byte_plane(image_table[image].selection_mask, 30, 20, 255));
  updatechannelinfo(ax1, ay1, ax2, ay2);
  EXPECT_EQ(surface_pixel(screen, ax1 + 10, ay1 + 1 + 150 + 5 + 10), 0x000000u) << "all selected: black";

  layer_preview = 0;
  // Wipe the earlier previews, since a leftover pixel of the layer's colour would fail the check
  // below.
  fill_rect(0, 0, 639, 479, pack_color(255, 255, 255));
  updatechannelinfo(ax1, ay1, ax2, ay2);
  EXPECT_NE(preview_pixel(screen, 0, 17, 14) & 0xFFFFFF, 0x0AC81Eu) << "without previews only the checkerboard";
}
