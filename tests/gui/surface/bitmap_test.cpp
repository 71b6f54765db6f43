// Pictures held as BMP images: the header checks of the loader (sizes checked against the data
// before anything is allocated), and the four ways of drawing them, read back pixel by pixel.
#include "gui/surface/bitmap.h"

#include <map>

#include "drawing_surface.h"
#include "support/tempdir.h"

namespace {

struct tbgra {
  uint8_t b, g, r, a;
};

// A BMP image of w x h pixels given top row first: 32 bits B, G, R, A or 24 bits B, G, R without
// row padding, stored bottom-up from byte 54.
std::string bmp_bytes(int32_t w, int32_t h, int16_t bits, const std::vector<tbgra>& top_down) {
  std::string out(54, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = char(uint8_t(v >> (8 * i)));
  };
  out[0] = 'B', out[1] = 'M';
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));
  out[26] = 1;
  out[28] = char(bits & 0xFF), out[29] = char(bits >> 8);
  for (int32_t row = h - 1; row >= 0; --row)
    for (int32_t x = 0; x < w; ++x) {
      const tbgra& p = top_down[size_t(row * w + x)];
      out += char(p.b), out += char(p.g), out += char(p.r);
      if (bits == 32) out += char(p.a);
    }
  put32(2, uint32_t(out.size()));
  return out;
}

const tbmpimage* as_image(const std::string& bytes) {
  return reinterpret_cast<const tbmpimage*>(bytes.data());
}

class Bitmap : public DrawingSurface {
 protected:
  int32_t base = 0;
  void SetUp() override {
    open_surface(40, 30);
    base = pack_color(10, 20, 30);
    fill_rect(0, 0, 39, 29, base);
  }
  // old + round(a (new - old) / 255) per channel, over the base colour.
  uint32_t over_base(int r, int g, int b, int a) const {
    auto mix = [a](int old, int in) {
      const int n = a * (in - old);
      return uint8_t(old + (2 * n + (n >= 0 ? 255 : -255)) / 510);
    };
    return uint32_t(pack_color(mix(10, r), mix(20, g), mix(30, b)));
  }
};

TEST_F(Bitmap, OpacityLeavesCopiesOrBlends) {
  const std::string bmp = bmp_bytes(4, 1, 32, {{50, 100, 200, 0}, {50, 100, 200, 255}, {50, 100, 200, 128},
                                              {0, 0, 255, 1}});
  draw_bitmap(5, 6, as_image(bmp));
  EXPECT_EQ(raw(5, 6), uint32_t(base));
  EXPECT_EQ(raw(6, 6), uint32_t(pack_color(200, 100, 50)));
  EXPECT_EQ(raw(7, 6), over_base(200, 100, 50, 128));
  EXPECT_EQ(raw(8, 6), over_base(255, 0, 0, 1));
  // Over black, opacity 128 gives about half the colour.
  fill_rect(0, 0, 39, 29, 0);
  draw_bitmap(5, 6, as_image(bmp));
  EXPECT_EQ(raw(7, 6), uint32_t(pack_color(100, 50, 25)));
  EXPECT_EQ(bitmap_width(as_image(bmp)), 4);
  EXPECT_EQ(bitmap_width(nullptr), 0);
}

TEST_F(Bitmap, RowsAreStoredBottomUpAndTheClipHolds) {
  const std::string bmp = bmp_bytes(2, 2, 32, {{0, 255, 0, 255}, {0, 0, 255, 255},   // top row
                                              {255, 0, 0, 255}, {255, 255, 255, 255}});
  draw_bitmap(3, 4, as_image(bmp));
  EXPECT_EQ(raw(3, 4), uint32_t(pack_color(0, 255, 0)));
  EXPECT_EQ(raw(4, 4), uint32_t(pack_color(255, 0, 0)));
  EXPECT_EQ(raw(3, 5), uint32_t(pack_color(0, 0, 255)));
  EXPECT_EQ(raw(4, 5), uint32_t(pack_color(255, 255, 255)));

  std::vector<uint8_t> want = snapshot();
  push_clip(0, 0, 10, 10);
  draw_bitmap(10, 10, as_image(bmp));  // only its top-left pixel lies inside the clip
  draw_bitmap(11, 0, as_image(bmp));   // wholly outside
  draw_bitmap_half(9, 11, as_image(bmp));
  pop_clip();
  EXPECT_EQ(raw(10, 10), uint32_t(pack_color(0, 255, 0)));
  set_raw(10, 10, uint32_t(base));
  EXPECT_EQ(snapshot(), want);
}

TEST_F(Bitmap, VariantsLightenFadeAndHalve) {
  const std::string bmp = bmp_bytes(2, 1, 32, {{50, 100, 240, 255}, {50, 100, 240, 128}});
  draw_bitmap_highlighted(0, 0, as_image(bmp));
  EXPECT_EQ(raw(0, 0), uint32_t(pack_color(255, 132, 82)));  // +32, at most 255
  EXPECT_EQ(raw(1, 0), over_base(255, 132, 82, 128));
  draw_bitmap_faded(0, 1, as_image(bmp));
  EXPECT_EQ(raw(0, 1), over_base(240, 100, 50, 127));  // opacity div 2
  EXPECT_EQ(raw(1, 1), over_base(240, 100, 50, 64));

  // 5 x 3 at half size: 2 x 1 pixels, each the truncated average of a 2 x 2 block; the last column
  // and row are not used.
  std::vector<tbgra> px(15, tbgra{255, 255, 255, 255});
  px[0] = {1, 10, 100, 255}, px[1] = {2, 11, 101, 255}, px[5] = {3, 12, 102, 255}, px[6] = {4, 13, 103, 254};
  px[2] = {0, 0, 0, 0}, px[3] = {0, 0, 0, 0}, px[7] = {0, 0, 0, 0}, px[8] = {0, 0, 0, 3};
  const std::string five = bmp_bytes(5, 3, 32, px);
  draw_bitmap_half(20, 20, as_image(five));
  EXPECT_EQ(raw(20, 20), over_base(101, 11, 2, 254));  // opacity (255 * 3 + 254) div 4
  EXPECT_EQ(raw(21, 20), uint32_t(base));  // opacity 3 div 4 = 0
  EXPECT_EQ(raw(22, 20), uint32_t(base));
  EXPECT_EQ(raw(20, 21), uint32_t(base));
}

TEST_F(Bitmap, OtherDepthsDrawOnlyWhenFaded) {
  const std::string bmp = bmp_bytes(2, 2, 24, {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 0}});
  const std::vector<uint8_t> before = snapshot();
  draw_bitmap(0, 0, as_image(bmp));
  draw_bitmap_highlighted(0, 0, as_image(bmp));
  draw_bitmap_half(0, 0, as_image(bmp));
  draw_bitmap(0, 0, nullptr);
  draw_bitmap_faded(0, 0, nullptr);
  EXPECT_EQ(snapshot(), before);
  draw_bitmap_faded(0, 0, as_image(bmp));  // B, G, R triples, opaque
  EXPECT_EQ(raw(0, 0), uint32_t(pack_color(3, 2, 1)));
  EXPECT_EQ(raw(1, 0), uint32_t(pack_color(6, 5, 4)));
  EXPECT_EQ(raw(0, 1), uint32_t(pack_color(9, 8, 7)));
  EXPECT_EQ(raw(1, 1), uint32_t(pack_color(12, 11, 10)));
}

TEST_F(Bitmap, OpaquePixelsAreDitheredAtTheirOwnPlace) {
  free_dither_tables();
  SDL_FreeSurface(surface);
  open_surface(16, 16, surface_layouts[2]);  // 16 bits
  std::vector<tbgra> px(16 * 16, tbgra{37, 141, 203, 255});
  const std::string bmp = bmp_bytes(16, 16, 32, px);
  draw_bitmap(0, 0, as_image(bmp));
  bool differs = false;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      dither_x = x, dither_y = y;
      EXPECT_EQ(raw(x, y), uint32_t(pack_color_dithered(203, 141, 37)) & 0xFFFF);
      differs |= raw(x, y) != raw(0, 0);
    }
  EXPECT_TRUE(differs);  // the colour lies between two 16-bit values
}

TEST(BitmapFile, HeadersAreCheckedAgainstTheData) {
  const std::vector<tbgra> four(4, tbgra{1, 2, 3, 4});
  const std::string good32 = bmp_bytes(2, 2, 32, four);
  const std::string good24 = bmp_bytes(2, 2, 24, four);
  EXPECT_TRUE(bmp_image_valid(good32.data(), good32.size()));
  EXPECT_TRUE(bmp_image_valid(good24.data(), good24.size()));

  auto with_field = [](std::string b, size_t at, uint32_t v) {
    const char field[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    return b.replace(at, 4, field, 4);
  };
  struct tcase {
    const char* name;
    std::string bytes;
  };
  const tcase bad[] = {
      {"header only", good32.substr(0, 54)},
      {"one byte short", good32.substr(0, good32.size() - 1)},
      {"shorter than a header", good32.substr(0, 53)},
      {"width 0", with_field(good32, 18, 0)},
      {"negative height (top-down)", with_field(good32, 22, uint32_t(-2))},
      {"wider than 16000", with_field(good32, 18, 16001)},
      {"huge sizes", with_field(with_field(good32, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF)},
      {"16 bits", with_field(good32, 28, 16 | (1u << 16))},
      {"24 bits without its data", with_field(good32.substr(0, 54 + 11), 28, 24 | (1u << 16))},
  };
  for (const tcase& k : bad) EXPECT_FALSE(bmp_image_valid(k.bytes.data(), k.bytes.size())) << k.name;
  EXPECT_FALSE(bmp_image_valid(nullptr, 100));

  ttempdir folder;
  write_file_bytes(folder.file("good.bmp"), good32);
  tbmpimage* picture = load_bmp_image(folder.file("good.bmp"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(std::memcmp(picture, good32.data(), good32.size()), 0);
  free_bmp_image(picture);
  EXPECT_EQ(picture, nullptr);
  // The mapped picture is the same bytes, read where the file lies.
  tresourcemap map;
  const tbmpimage* mapped = map_bmp_image(folder.file("good.bmp"), map);
  ASSERT_NE(mapped, nullptr);
  EXPECT_EQ(map.size, int64_t(good32.size()));
  EXPECT_EQ(std::memcmp(mapped, good32.data(), good32.size()), 0);
  EXPECT_EQ(bitmap_width(mapped), 2);
  resource_unmap(map);
  EXPECT_EQ(map.data, nullptr);

  // Both readers refuse what the other refuses, and the mapping reader leaves nothing mapped.
  auto both_refuse = [](const std::string& path) {
    tresourcemap m;
    const bool mapped_none = map_bmp_image(path, m) == nullptr && m.data == nullptr && m.size == 0;
    tbmpimage* p = load_bmp_image(path);
    const bool loaded_none = p == nullptr;
    free_bmp_image(p);
    return mapped_none && loaded_none;
  };
  for (const tcase& k : bad) {
    write_file_bytes(folder.file("bad.bmp"), k.bytes);
    EXPECT_TRUE(both_refuse(folder.file("bad.bmp"))) << k.name;
  }
  write_file_bytes(folder.file("empty.bmp"), "");
  EXPECT_TRUE(both_refuse(folder.file("empty.bmp")));
  std::string no_signature = good32;
  no_signature[0] = 'X';
  write_file_bytes(folder.file("unsigned.bmp"), no_signature);
  EXPECT_TRUE(both_refuse(folder.file("unsigned.bmp")));
  EXPECT_TRUE(both_refuse(folder.file("missing.bmp")));
  EXPECT_TRUE(both_refuse(folder.path));
  EXPECT_TRUE(both_refuse(""));
}

}  // namespace
