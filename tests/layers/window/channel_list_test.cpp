// The Layers window's Channel tab: its rows by colour model, choosing a channel and toggling a
// channel's eye, the rows that do not react, and the previews read back from the screen (16-bit
// high bytes, Lab through the colour transform at 8 and 16 bits, floating-point pixels by the
// display exposure, a 1 x 1 layer filling every preview, the selection row), and the averaging of
// preview pixels with Lab's signed chroma.
#include <gtest/gtest.h>

#include <cstring>

#include "app/config/active_colors.h"
#include "layers/stack/layer_stack.h"
#include "layers/window/channel_list.h"
#include "layers/window/preview_colors.h"
#include "layers_window_fixture.h"
#include "support/screenshot.h"

namespace {

using ChannelTab = LayersWindowTest;

// The rectangle handed to updatechannelinfo. The rows start one pixel below ay1 and are 30 high,
// so row 2 covers y 121 to 150. Tests that read the screen count from this corner, while
// click_channellist takes places within the list itself.
constexpr int32_t ax1 = 100, ay1 = 60, ax2 = 300, ay2 = 400;

// The preview pixel (k, r) of row c.
uint32_t preview_pixel(SDL_Surface* s, int32_t c, int32_t k, int32_t r) { return surface_pixel(s, ax1 + k, ay1 + 1 + 30 * c + r); }

// v must lie in 0..255, because nothing is masked: 200 gives 0xC8C8C8, but 256 would spill into
// the next channel.
uint32_t grey(uint32_t v) { return v << 16 | v << 8 | v; }

// A colour transform that hands the Lab bytes it is given back as the colour, so that the
// composite row shows what the preview asked the transform for.
void lab_as_colour(int32_t kind, const void* source, void* destination) {
  // A failed ASSERT in this void helper leaves the helper alone, so the calling test still runs on
  // to the lines that reset the hook.
  ASSERT_EQ(kind, transform_lab8_to_rgb8);
  // L, a and b land in the places of red, green and blue: 200, 216, 30 reads back from the screen
  // as 0xC8D81E.
  std::memcpy(destination, source, 3);
}

// Four pixels of one value in the image's layout on a new 2 x 2 layer.
int32_t layer_of(int32_t model, int32_t depth, const tbytes& pixel) {
  // `pixel` has to be exactly one pixel of the chosen layout, as it is repeated four times to fill
  // the plane: 4 bytes for 8-bit Lab, 8 for 16-bit Lab, 16 for floating point.
  const int32_t image = create_image_depth(2, 2, "model", 72.0f, 0, model, depth);
  const int32_t l = layer_on_top(image, 2, 2);
  tbytes px;
  for (int32_t i = 0; i < 4; ++i) px.insert(px.end(), pixel.begin(), pixel.end());
  write_plane(image_layer(image, l)->pixels, px);
  // updatechannelinfo takes no image argument, so the new image has to be made current before the
  // caller draws.
  current_image = image;
  return image;
}

}  // namespace

TEST_F(ChannelTab, RowsByColourModel) {
  struct tcase {
    int32_t model;
    std::vector<std::string> names;
  };
  // The composite comes first and Alpha last in each list, so a model with n colour channels has n
  // + 2 rows: three for grayscale, six for CMYK.
  const tcase cases[] = {
      {color_model_rgb, {"RGB", "Red", "Green", "Blue", "Alpha"}},
      {color_model_cmyk, {"CMYK", "Cyan", "Magenta", "Yellow", "Black", "Alpha"}},
      {color_model_gray, {"Grayscale", "Gray", "Alpha"}},
      {color_model_lab, {"Lab", "Lightness", "a chrominance", "b chrominance", "Alpha"}},
  };
  for (const tcase& c : cases) {
    const int32_t image = create_image(8, 8, "model", 72.0f, 0, c.model);
    std::vector<std::string> names;
    // Running up to channel_row_count lets the one comparison below catch a missing or surplus row
    // as well as a wrong name.
    for (int32_t row = 0; row < channel_row_count(image); ++row) names.push_back(channel_row_name(image, row));
    EXPECT_EQ(names, c.names) << c.model;
  }
}

TEST_F(ChannelTab, ClicksChooseTheChannelAndEyesToggleOneFlag) {
  const int32_t image = layered_image(1);
  timagerecord& r = image_table[image];
  // Flags hold -1 for shown and 0 for hidden. Starting with all of them shown makes it visible
  // that choosing a channel hides the others.
  for (int32_t& f : r.channel_shown) f = -1;
  click_channellist(60, 1 + 30 * 2 + 10);  // "Green"
  EXPECT_EQ(r.active_channel, 2);
  // The flags have no entry for the composite, so row 2 belongs to index 1. Choosing Green leaves
  // that one shown and clears the other three, index 3 included.
  EXPECT_EQ(std::vector<int32_t>(r.channel_shown, r.channel_shown + 4), (std::vector<int32_t>{0, -1, 0, 0}));
  // x 180 falls on the eye and x 60 on the name. The eye flips index 0 from 0 back to -1 and
  // touches nothing else.
  click_channellist(180, 1 + 30 * 1 + 5);  // the eye of "Red"
  EXPECT_EQ(r.active_channel, 2) << "an eye leaves the active channel";
  EXPECT_EQ(std::vector<int32_t>(r.channel_shown, r.channel_shown + 4), (std::vector<int32_t>{-1, -1, 0, 0}));
  // Choosing the composite row shows all four flags again, whatever the earlier clicks left
  // hidden.
  click_channellist(60, 1 + 10);  // "RGB"
  EXPECT_EQ(r.active_channel, 0);
  EXPECT_EQ(std::vector<int32_t>(r.channel_shown, r.channel_shown + 4), (std::vector<int32_t>{-1, -1, -1, -1}));
  click_channellist(60, 1 + 30 * 4 + 10);  // "Alpha" of RGB is not clickable
  EXPECT_EQ(r.active_channel, 0);

  // Row 4 is Alpha in RGB but Black in CMYK, so whether a row reacts depends on the colour model
  // and not on a fixed row number.
  const int32_t cmyk = create_image(8, 8, "cmyk", 72.0f, 0, color_model_cmyk);
  layer_on_top(cmyk, 8, 8);
  current_image = cmyk;
  click_channellist(60, 1 + 30 * 4 + 10);  // "Black"
  EXPECT_EQ(image_table[cmyk].active_channel, 4);
  click_channellist(60, 1 + 30 * 5 + 10);  // "Alpha"
  EXPECT_EQ(image_table[cmyk].active_channel, 4) << "the CMYK Alpha row ignores clicks";
}

TEST_F(ChannelTab, SixteenBitPreviewsShowTheHighBytes) {
  const int32_t image = create_image_depth(4, 4, "deep", 72.0f, 0, color_model_rgb, 2);
  const int32_t l = layer_on_top(image, 4, 4);
  tbytes px;
  // Each pixel is four words with the low byte first: red 0xFFFF, green 0x8000, blue 0x1234,
  // transparency 0. Their high bytes FF, 80 and 12 make the composite 0xFF8012; a preview that
  // took the low bytes would show 0xFF0034.
  for (int32_t i = 0; i < 16; ++i) px.insert(px.end(), {0xFF, 0xFF, 0x00, 0x80, 0x34, 0x12, 0, 0});
  write_plane(image_layer(image, l)->pixels, px);
  current_image = image;
  updatechannelinfo(ax1, ay1, ax2, ay2);
  EXPECT_EQ(preview_pixel(screen, 0, 5, 5), 0xFF8012u) << "composite";
  EXPECT_EQ(preview_pixel(screen, 1, 5, 5), 0xFFFFFFu) << "red 65535 shows 255";
  EXPECT_EQ(preview_pixel(screen, 2, 5, 5), 0x808080u);
  EXPECT_EQ(preview_pixel(screen, 4, 5, 5), 0xFFFFFFu) << "opaque shows white in Alpha";
}

TEST_F(ChannelTab, OnePixelLayerFillsEveryPreviewAndTheSelectionRowIsDarkWhereSelected) {
  const int32_t image = create_image(30, 20, "tiny", 72.0f, 0, color_model_rgb);
  const int32_t l = layer_on_top(image, 1, 1);
  write_plane(image_layer(image, l)->pixels, rgb_pixels(1, 10, 200, 30));
  current_image = image;
  // White is laid down first because the check for the absent selection row expects this very
  // white to be still there after drawing.
  fill_rect(0, 0, 639, 479, pack_color(255, 255, 255));
  updatechannelinfo(ax1, ay1, ax2, ay2);
  // Points near the top left, near the bottom right and in the middle show that the single pixel
  // is stretched over the preview and not drawn once in a corner. The mask drops the top byte
  // before comparing with 10, 200, 30.
  for (auto [k, r] : {std::pair{5, 5}, std::pair{30, 24}, std::pair{17, 14}}) {
    EXPECT_EQ(preview_pixel(screen, 0, k, r) & 0xFFFFFF, 0x0AC81Eu) << k << "," << r;
    EXPECT_EQ(preview_pixel(screen, 1, k, r), 0x0A0A0Au);
  }
  // The five RGB rows take 5 x 30 = 150 pixels; the selection preview starts 5 below them, and the
  // probe lies 10 further down.
  EXPECT_EQ(surface_pixel(screen, ax1 + 10, ay1 + 1 + 150 + 5 + 10), 0xFFFFFFu) << "no selection, no row";

  // The flag, the size and a mask of the same 30 x 20 are set together. The mask value 255 means
  // selected, and the row draws it inverted, as black.
  image_table[image].has_selection = -1;
  image_table[image].selection_width = 30;
  image_table[image].selection_height = 20;
  ASSERT_TRUE(alloc_byte_plane(image_table[image].selection_mask, 30, 20, 255));
  updatechannelinfo(ax1, ay1, ax2, ay2);
  EXPECT_EQ(surface_pixel(screen, ax1 + 10, ay1 + 1 + 150 + 5 + 10), 0x000000u) << "all selected: black";

  layer_preview = 0;
  // Wiping the last drawing keeps its thumbnails from being taken for something this pass drew.
  fill_rect(0, 0, 639, 479, pack_color(255, 255, 255));
  updatechannelinfo(ax1, ay1, ax2, ay2);
  EXPECT_NE(preview_pixel(screen, 0, 17, 14) & 0xFFFFFF, 0x0AC81Eu) << "without previews only the checkerboard";
}

TEST_F(ChannelTab, LabPreviewsGoThroughTheColourTransformWithSignedChromaAtBothDepths) {
  // Both the loaded flag and the hook are set, so that the composite is converted by
  // lab_as_colour. They outlive the test, which is why they are put back at its end.
  color_management_loaded = -1;
  color_transform_hook = lab_as_colour;
  // L 200, a -40, b 30: the 8-bit layout stores a as the byte 216; the 16-bit one as words x 257.
  const int16_t a16 = -40 * 257;
  // -40 x 257 = -10280 is stored as 55256, or 0xD7D8, whose high byte is 215 and not 216. L and b
  // are not affected: 51400 is 0xC8C8 and 7710 is 0x1E1E.
  const uint16_t aw = static_cast<uint16_t>(a16), lw = 200 * 257, bw = 30 * 257;
  struct tcase {
    const char* name;
    int32_t depth;
    tbytes pixel;
    uint32_t lightness, a_row, b_row;
  };
  const tcase cases[] = {
      {"8-bit", 1, {200, 216, 30, 0}, 200, 216, 30},
      {"16-bit", 2,
       {uint8_t(lw), uint8_t(lw >> 8), uint8_t(aw), uint8_t(aw >> 8), uint8_t(bw), uint8_t(bw >> 8), 0, 0},
       200, uint32_t(aw >> 8), 30},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    layer_of(color_model_lab, c.depth, c.pixel);
    fill_rect(0, 0, 639, 479, pack_color(255, 255, 255));
    updatechannelinfo(ax1, ay1, ax2, ay2);
    // Both depths must hand over the same bytes. For 16 bits this means that a is scaled back from
    // -10280 to -40, byte 216; passing on its high byte 215 would give 0xC8D71E.
    EXPECT_EQ(preview_pixel(screen, 0, 10, 10), 0xC8D81Eu) << "the transform gets L 200, a -40, b 30";
    EXPECT_EQ(preview_pixel(screen, 1, 10, 10), grey(c.lightness));
    // The channel row shows the stored byte without the transform: 216 at 8 bits, but the high
    // byte 215 at 16 bits.
    EXPECT_EQ(preview_pixel(screen, 2, 10, 10), grey(c.a_row)) << "the a row shows the stored sample";
    EXPECT_EQ(preview_pixel(screen, 3, 10, 10), grey(c.b_row));
    EXPECT_EQ(preview_pixel(screen, 4, 10, 10), 0xFFFFFFu) << "opaque";
  }
  color_transform_hook = nullptr;
  color_management_loaded = 0;
}

TEST_F(ChannelTab, FloatingPointPreviewsScaleByTheDisplayExposureAndReadTransparencyAtByte12) {
  struct tcase {
    float exposure;
    std::vector<float> rgb;
    uint32_t composite, red, green, blue;
  };
  // 0.5 x 255 = 127.5 goes to the even 128; beyond 1 the value stops at 255, below 0 at 0.
  const tcase cases[] = {
      {1.0f, {0.5f, 2.0f, -1.0f}, 0x80FF00u, 128, 255, 0},
      {0.5f, {0.5f, 1.0f, 0.25f}, 0x408020u, 64, 128, 32},
      {-2.0f, {0.5f, 1.0f, 0.25f}, 0x000000u, 0, 0, 0},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.exposure);
    tbytes pixel(16, 0);
    // Three floats fill bytes 0 to 11, so each case needs three values; byte 12 stays free for the
    // transparency.
    std::memcpy(pixel.data(), c.rgb.data(), 12);
    pixel[12] = 0;  // opaque
    const int32_t image = layer_of(color_model_hdr, 4, pixel);
    image_table[image].hdr_exposure = c.exposure;
    fill_rect(0, 0, 639, 479, pack_color(255, 255, 255));
    updatechannelinfo(ax1, ay1, ax2, ay2);
    // At exposure 0.5 the values 0.5, 1.0 and 0.25 become 63.75, 127.5 and 31.875 of 255, which
    // round to 64, 128 and 32, or 0x408020. The negative exposure turns them all negative, so they
    // stop at 0.
    EXPECT_EQ(preview_pixel(screen, 0, 10, 10), c.composite);
    EXPECT_EQ(preview_pixel(screen, 1, 10, 10), grey(c.red));
    EXPECT_EQ(preview_pixel(screen, 2, 10, 10), grey(c.green));
    EXPECT_EQ(preview_pixel(screen, 3, 10, 10), grey(c.blue));
    EXPECT_EQ(preview_pixel(screen, 4, 10, 10), 0xFFFFFFu) << "the transparency byte 12 says opaque";
  }
  // An invisible pixel (byte 12 = 255) leaves the checkerboard under every row as it is.
  tbytes pixel(16, 0);
  const float one[3] = {1.0f, 1.0f, 1.0f};
  std::memcpy(pixel.data(), one, 12);
  pixel[12] = 255;
  const int32_t image = layer_of(color_model_hdr, 4, pixel);
  image_table[image].hdr_exposure = 1.0f;
  // With previews off the bare checkerboard is drawn, and its colour at the probed place is read
  // as the reference instead of being written down here.
  layer_preview = 0;
  updatechannelinfo(ax1, ay1, ax2, ay2);
  const uint32_t board = preview_pixel(screen, 1, 10, 10);
  layer_preview = -1;
  updatechannelinfo(ax1, ay1, ax2, ay2);
  EXPECT_EQ(preview_pixel(screen, 1, 10, 10), board);
  EXPECT_EQ(preview_pixel(screen, 0, 10, 10), board);
}

TEST(PreviewAverage, LabChromaIsAveragedSignedAndOtherChannelsUnsigned) {
  // The records are zeroed and given just the model and the two sizes, which is all that
  // preview_average needs to tell these layouts apart.
  timagerecord lab8{}, lab16{}, rgb8{};
  lab8.color_model = color_model_lab, lab8.bytes_per_channel = 1, lab8.bytes_per_pixel = 4;
  lab16.color_model = color_model_lab, lab16.bytes_per_channel = 2, lab16.bytes_per_pixel = 8;
  rgb8.color_model = color_model_rgb, rgb8.bytes_per_channel = 1, rgb8.bytes_per_pixel = 4;
  // a -1, +1, -1, +1 and b -8 four times; L and the transparency 200, 100, 0, 0.
  const uint8_t p8[4][4] = {{200, 255, 248, 200}, {100, 1, 248, 100}, {0, 255, 248, 0}, {0, 1, 248, 0}};
  uint8_t out[8] = {};
  // The a bytes 255, 1, 255, 1 are -1, +1, -1, +1 and average to 0, while b stays -8, byte 248. L
  // and the transparency give 300 / 4 = 75.
  preview_average(lab8, p8[0], p8[1], p8[2], p8[3], out);
  EXPECT_EQ((std::vector<int32_t>{out[0], out[1], out[2], out[3]}), (std::vector<int32_t>{75, 0, 248, 75}));
  // Read as RGB, the same second bytes sum to 512 and average to 128, so the sign handling must
  // depend on the model.
  preview_average(rgb8, p8[0], p8[1], p8[2], p8[3], out);
  EXPECT_EQ((std::vector<int32_t>{out[0], out[1], out[2], out[3]}), (std::vector<int32_t>{75, 128, 248, 75}));

  // Going through uint16_t wraps negative values to their two's complement, -300 to 65236, before
  // the low and then the high byte are stored.
  auto words = [](int32_t l, int32_t a, int32_t b) {
    std::vector<uint8_t> p;
    for (int32_t v : {l, a, b, 0}) p.insert(p.end(), {uint8_t(uint16_t(v)), uint8_t(uint16_t(v) >> 8)});
    return p;
  };
  // The L words sum to 100000, beyond 16 bits, and 60000 read as signed would be negative; the
  // right average is 25000. For a, -400 / 4 = -100, and b cancels to 0.
  const auto q1 = words(60000, -300, 500), q2 = words(40000, 100, 500), q3 = words(0, -300, -500), q4 = words(0, 100, -500);
  preview_average(lab16, q1.data(), q2.data(), q3.data(), q4.data(), out);
  auto word = [&](int32_t i) { return int32_t(out[2 * i] | out[2 * i + 1] << 8); };
  EXPECT_EQ(word(0), 25000);
  EXPECT_EQ(int16_t(word(1)), -100);
  EXPECT_EQ(int16_t(word(2)), 0);
}
