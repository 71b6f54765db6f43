// Refitting a raster layer's block to its content and the image: content inside the image gives
// exactly the image's block, content beyond an edge keeps its reach there, transparent margins go,
// a block covering its content and the image stays, the mask follows, and new pixels read as
// transparent zeros in every layout.
#include <gtest/gtest.h>

#include <cstring>

#include "layers/stack/layer_stack.h"
#include "layers/stack/merge.h"
#include "layers_fixture.h"

namespace {

class Optimize : public LayerStore {
 protected:
  // A layer whose pixels are transparent zeros except an opaque rectangle (layer coordinates).
  int32_t layer_with_content(int32_t image, const ttestlayout& lay, int32_t w, int32_t h, int32_t x, int32_t y,
                             int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2) {
    const int32_t l = layer_on_top(image, w, h, x, y);
    tbytes p(size_t(w) * h * lay.bpp, 0);
    for (int32_t py = 0; py < h; ++py)
      for (int32_t px = 0; px < w; ++px) {
        uint8_t* q = &p[(size_t(py) * w + px) * lay.bpp];
        const bool in = px >= cx1 && px <= cx2 && py >= cy1 && py <= cy2;
        q[0] = in ? static_cast<uint8_t>(px + 1) : 0;
        q[lay.t] = in ? 0 : 255;
      }
    write_plane(image_layer(image, l)->pixels, p);
    forget_content_box(image, l);  // written behind the records' back
    return l;
  }
};

}  // namespace

TEST_F(Optimize, ContentInsideTheImageGivesTheImageBlockAtTheOrigin) {
  const ttestlayout& lay = test_layouts[0];
  const int32_t image = new_image(lay, 100, 80);
  const int32_t l = layer_with_content(image, lay, 30, 30, 10, 10, 5, 5, 9, 7);
  layer_optimize(image, l);
  const tlayerrecord& r = *image_layer(image, l);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
  EXPECT_EQ(r.width, 100);
  EXPECT_EQ(r.height, 80);
  const tbytes p = layer_bytes(image, l);
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 100; ++x) {
      const uint8_t* q = &p[(size_t(y) * 100 + x) * 4];
      const bool in = x >= 15 && x <= 19 && y >= 15 && y <= 17;
      ASSERT_EQ(q[0], in ? x - 10 + 1 : 0) << x << "," << y;
      ASSERT_EQ(q[3], in ? 0 : 255) << x << "," << y;
    }
  EXPECT_EQ(image_table[image].modified, -1);
}

TEST_F(Optimize, ContentReachingBeyondAnEdgeKeepsItsReachAndMarginsOutsideGo) {
  const ttestlayout& lay = test_layouts[0];
  const int32_t image = new_image(lay, 100, 80);
  // Content from 20 pixels left of the image to column 9, in a block with margins all round.
  const int32_t a = layer_with_content(image, lay, 60, 120, -40, -20, 20, 30, 49, 40);
  layer_optimize(image, a);
  const tlayerrecord& r = *image_layer(image, a);
  EXPECT_EQ(r.x, -20);
  EXPECT_EQ(r.y, 0);
  EXPECT_EQ(r.width, 120) << "from x = -20 to the image's right edge";
  EXPECT_EQ(r.height, 80);
  const tbytes p = layer_bytes(image, a);
  EXPECT_EQ(p[(size_t(10) * 120 + 0) * 4], 21) << "the content's first column, at x = -20";
  EXPECT_EQ(p[(size_t(10) * 120 + 0) * 4 + 3], 0);
}

TEST_F(Optimize, ABlockCoveringTheImageAndItsContentStays) {
  const ttestlayout& lay = test_layouts[0];
  const int32_t image = new_image(lay, 20, 10);
  const int32_t l = layer_with_content(image, lay, 30, 12, -5, -1, 0, 0, 29, 11);
  const tvbufferhandle before = image_layer(image, l)->pixels;
  layer_optimize(image, l);
  EXPECT_EQ(image_layer(image, l)->pixels, before);
  EXPECT_EQ(image_layer(image, l)->width, 30);
}

TEST_F(Optimize, TheMaskFollowsAndItsNewBytesShow) {
  const ttestlayout& lay = test_layouts[0];
  const int32_t image = new_image(lay, 8, 6);
  const int32_t l = layer_with_content(image, lay, 4, 4, 2, 1, 0, 0, 3, 3);
  tbytes m(16);
  for (size_t i = 0; i < m.size(); ++i) m[i] = static_cast<uint8_t>(i * 10);
  put_mask(image, l, m);
  layer_optimize(image, l);
  const tbytes mask = mask_bytes(image, l);
  ASSERT_EQ(mask.size(), 48u);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      const bool in = x >= 2 && x <= 5 && y >= 1 && y <= 4;
      EXPECT_EQ(mask[size_t(y) * 8 + x], in ? m[size_t(y - 1) * 4 + (x - 2)] : 255) << x << "," << y;
    }
}

TEST_F(Optimize, NewPixelsAreTransparentZerosInEveryLayout) {
  for (const ttestlayout& lay : test_layouts) {
    const int32_t image = new_image(lay, 4, 2);
    const int32_t l = layer_with_content(image, lay, 2, 2, 1, 0, 0, 0, 1, 1);
    layer_optimize(image, l);
    const tbytes p = layer_bytes(image, l);
    ASSERT_EQ(p.size(), size_t(8) * lay.bpp) << lay.name;
    tbytes clear(size_t(lay.bpp), 0);
    clear[size_t(lay.t)] = 255;
    EXPECT_EQ(tbytes(p.begin(), p.begin() + lay.bpp), clear) << lay.name;
    free_image(image);
  }
}

TEST_F(Optimize, OnlyRasterLayersAreRefitted) {
  const ttestlayout& lay = test_layouts[0];
  const int32_t image = new_image(lay, 20, 20);
  const int32_t l = layer_with_content(image, lay, 4, 4, 2, 2, 0, 0, 1, 1);
  image_layer(image, l)->kind = layer_kind_text;
  layer_optimize(image, l);
  EXPECT_EQ(image_layer(image, l)->width, 4);
}
