// The composite-row reader: 8-bit RGB as stored, every other layout converted with its own
// transparency byte, refused ranges, and a 16-bit pixel of T 128 mapping to the same palette index
// as its 8-bit twin.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/config/composite_rows.h"
#include "image/image_fixture.h"
#include "image/records/images.h"
#include "services/web/web_palettes.h"

namespace {

// Writes raw pixel bytes straight into the layer of a 3 x 1 image and reads them back through
// image_composite_rgbt_row, which has to return four bytes a pixel, RGB and transparency, whatever
// the layout. The small builders below produce the stored bytes, so the tests depend on the exact
// pixel format of each layout. The second test passes such rows on to the web palette mapper, to
// show that equal rows end in equal palette indices.
class CompositeRows : public StoreTest {
 protected:
  // A 3 x 1 image of the layout whose layer holds the three pixels given.
  int32_t picture(int32_t model, int32_t depth, const std::vector<uint8_t>& pixels) {
    int32_t n = create_image_depth(3, 1, "rows", 72.0f, 0, model, depth);
    EXPECT_NE(n, 0);
    add_full_layer(n);
    // Written at offset 0 without conversion, so the bytes must cover three pixels in the layout's
    // own format: 12 bytes for 8-bit RGB, 24 for 16-bit RGB, 48 for HDR.
    EXPECT_TRUE(vbuffer_write(pixels.data(), int64_t(pixels.size()), image_layer(n, 1)->pixels, 0));
    return n;
  }
};

// Low byte first, so 0x0102 becomes 02 01.
std::vector<uint8_t> words(std::initializer_list<uint16_t> w) {
  std::vector<uint8_t> out;
  for (uint16_t v : w) out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8));
  return out;
}

std::vector<uint8_t> floats(std::initializer_list<float> f) {
  std::vector<uint8_t> out;
  for (float v : f) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
  }
  return out;
}

}  // namespace

TEST_F(CompositeRows, EveryLayoutGivesRgbAndItsOwnTransparency) {
  // Six colour bytes, the transparency and a zero filler make the 8-byte pixel.
  auto rgb16 = [](uint16_t r, uint16_t g, uint16_t b, uint8_t t) {
    auto v = words({r, g, b});
    v.push_back(t);
    v.push_back(0);
    return v;
  };
  // Transparency stays a single byte even here; three zeros after it fill the pixel to 16 bytes.
  auto hdr = [](float r, float g, float b, uint8_t t) {
    auto v = floats({r, g, b});
    v.insert(v.end(), {t, 0, 0, 0});
    return v;
  };
  auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  // Expected values follow from the stored ones: 0x8080 is 128 x 257 and gives 128, a grey value
  // is repeated in the three channels, full black ink gives 0, 0, 0 and full cyan 0, 255, 255. HDR
  // values outside 0 to 1 are clamped, so 2 becomes 255 and -1 becomes 0.
  struct tcase {
    const char* what;
    int32_t model, depth;
    std::vector<uint8_t> stored, expected;
  } cases[] = {
      {"8-bit RGB as stored", color_model_rgb, 1, {1, 2, 3, 4, 250, 251, 252, 255, 9, 8, 7, 0},
       {1, 2, 3, 4, 250, 251, 252, 255, 9, 8, 7, 0}},
      {"16-bit RGB, T at byte 6", color_model_rgb, 2,
       join({rgb16(0x8080, 0, 0xffff, 128), rgb16(0, 0xffff, 0, 0), rgb16(0x0101, 0x0202, 0x0303, 255)}),
       {128, 0, 255, 128, 0, 255, 0, 0, 1, 2, 3, 255}},
      {"8-bit grey", color_model_gray, 1, {0, 7, 128, 0, 255, 200}, {0, 0, 0, 7, 128, 128, 128, 0, 255, 255, 255, 200}},
      {"8-bit CMYK, T at byte 4", color_model_cmyk, 1,
       {0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0},
       {255, 255, 255, 9, 0, 0, 0, 0, 0, 255, 255, 0}},
      {"HDR, T at byte 12", color_model_hdr, 4, join({hdr(1, 0, 0, 3), hdr(0, 1, 0, 0), hdr(2, -1, 1, 128)}),
       {255, 0, 0, 3, 0, 255, 0, 0, 255, 0, 255, 128}},
  };
  for (const tcase& c : cases) {
    int32_t n = picture(c.model, c.depth, c.stored);
    // No expected row contains 0xAA, so a byte the reader leaves unwritten makes the comparison
    // fail.
    std::vector<uint8_t> row(12, 0xAA);
    ASSERT_TRUE(image_composite_rgbt_row(n, 0, 0, 3, row.data())) << c.what;
    EXPECT_EQ(row, c.expected) << c.what;
    std::vector<uint8_t> tail(4);
    // Column 2 is the last pixel, bytes 8 to 11 of the expected row, and it must land at the start
    // of the buffer.
    ASSERT_TRUE(image_composite_rgbt_row(n, 0, 2, 1, tail.data())) << c.what;
    EXPECT_EQ(tail, std::vector<uint8_t>(c.expected.begin() + 8, c.expected.end())) << c.what << ": from a column";
    // Columns 1 to 3 are asked for and the last is 2: the call is refused, not shortened.
    EXPECT_FALSE(image_composite_rgbt_row(n, 0, 1, 3, row.data())) << c.what << ": past the right edge";
    EXPECT_FALSE(image_composite_rgbt_row(n, 1, 0, 3, row.data())) << c.what << ": below the picture";
  }
  uint8_t px[4];
  EXPECT_FALSE(image_composite_rgbt_row(0, 0, 0, 1, px));
  EXPECT_FALSE(image_composite_rgbt_row(77, 0, 0, 1, px)) << "a slot not in use";
}

TEST_F(CompositeRows, SixteenBitHalfTransparentMapsLikeEightBit) {
  int32_t eight = picture(color_model_rgb, 1, {200, 40, 90, 128, 0, 0, 0, 0, 0, 0, 0, 0});
  auto stored = words({200 * 257, 40 * 257, 90 * 257});
  stored.insert(stored.end(), {128, 0});
  // Zero fills the other two pixels, bringing the row to the 24 bytes that three 16-bit pixels
  // take.
  stored.resize(24, 0);
  int32_t sixteen = picture(color_model_rgb, 2, stored);
  uint8_t a[12], b[12];
  ASSERT_TRUE(image_composite_rgbt_row(eight, 0, 0, 3, a));
  ASSERT_TRUE(image_composite_rgbt_row(sixteen, 0, 0, 3, b));
  EXPECT_EQ(std::vector<uint8_t>(a, a + 4), std::vector<uint8_t>(b, b + 4));
  const uint8_t matte[3] = {0, 0, 255};
  tslicerecord s{};
  s.palette_choice = palette_web_safe;
  // Without dithering no error is carried between pixels, so the index depends on the pixel's own
  // four bytes and the matte.
  s.dither_method = dither_none;
  s.transparent_index = no_transparent_index;
  uint8_t none[256][4] = {};
  for (int32_t transparency : {transparency_none, transparency_matte}) {
    s.transparency_method = transparency;
    auto m = std::make_unique<tmapstate>();
    uint8_t ia = 0, ib = 0, shown[4];
    web_map_begin(*m, s, none, 0, matte, 100, 3);
    web_map_row(*m, a, 1, 0, 0, &ia, shown);
    // Begun afresh so that the 16-bit pixel is mapped from the same starting state as the 8-bit
    // one.
    web_map_begin(*m, s, none, 0, matte, 100, 3);
    web_map_row(*m, b, 1, 0, 0, &ib, shown);
    EXPECT_EQ(ia, ib) << transparency;
  }
}
