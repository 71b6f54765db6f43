// The reader of packed DIBs from the system clipboard: every depth and row order, the colour
// table's length, bit fields with their masks, the PNG opacity, and hostile blocks (cut at every
// field, too many colours, too large, wrong planes, depth or compression) refused with their
// messages and no buffer left behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config/settings_layers.h"
#include "layers/clipboard/clipboard_buffers.h"
#include "layers/clipboard/clipboard_dib.h"
#include "clipboard_fixture.h"
#include "os/bytes.h"

namespace {

// A packed DIB: a 40-byte header, then the middle part (table or masks), then the rows.
tbytes dib(int32_t width, int32_t height, uint16_t bits, uint32_t compression, uint32_t colors_used,
           const tbytes& middle, const tbytes& rows, uint16_t planes = 1) {
  tbytes b(40, 0);
  put_le32(b.data(), 40);
  put_le32(b.data() + 4, uint32_t(width));
  put_le32(b.data() + 8, uint32_t(height));
  put_le16(b.data() + 12, planes);
  put_le16(b.data() + 14, bits);
  put_le32(b.data() + 16, compression);
  put_le32(b.data() + 32, colors_used);
  b.insert(b.end(), middle.begin(), middle.end());
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

// Every stored row of the block as R, G, B, T pixels in buffer order.
tbytes read_all(const tbytes& block, bool opacity = false) {
  tdibplan plan;
  EXPECT_EQ(dib_plan(block.data(), block.size(), plan), "");
  tbytes out(size_t(plan.width) * size_t(plan.height) * 4);
  for (int32_t r = 0; r < plan.height; ++r)
    dib_row(plan, block.data(), r, opacity, out.data() + size_t(dib_destination_row(plan, r)) * size_t(plan.width) * 4);
  return out;
}

std::string refusal(const tbytes& block) {
  tdibplan plan;
  return dib_plan(block.data(), block.size(), plan);
}

const std::string too_big = "Data in clipboard is too small or too big to import.";

int32_t buffers_held() {
  int32_t n = 0;
  for (int32_t h = 1; h <= vbuffer_handle_count; ++h) n += vbuffer_table[h] != nullptr;
  return n;
}

}  // namespace

TEST(ClipboardDib, TwentyFourBitRowsArePaddedAndBothRowOrdersGiveTheSameBuffer) {
  // 3 x 2: a row of 9 bytes is stored in 12.
  const tbytes top = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}, bottom = {11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};
  tbytes up = bottom;
  up.insert(up.end(), top.begin(), top.end());
  tbytes down = top;
  down.insert(down.end(), bottom.begin(), bottom.end());
  const tbytes expected = {3, 2, 1, 0, 6, 5, 4, 0, 9, 8, 7, 0, 13, 12, 11, 0, 16, 15, 14, 0, 19, 18, 17, 0};
  EXPECT_EQ(read_all(dib(3, 2, 24, 0, 0, {}, up)), expected);
  EXPECT_EQ(read_all(dib(3, -2, 24, 0, 0, {}, down)), expected);
  EXPECT_EQ(refusal(dib(3, 2, 24, 0, 0, {}, tbytes(23, 0))), too_big) << "one byte short";
}

TEST(ClipboardDib, EightBitPixelsMapThroughATableOfTheColoursUsed) {
  const tbytes two = {10, 20, 30, 0, 40, 50, 60, 0};
  EXPECT_EQ(read_all(dib(3, 1, 8, 0, 2, two, {0, 1, 2, 0})), (tbytes{30, 20, 10, 0, 60, 50, 40, 0, 0, 0, 0, 0}))
      << "an index beyond the table is black";
  tbytes full(256 * 4, 0);
  full[255 * 4 + 2] = 99;
  EXPECT_EQ(read_all(dib(1, 1, 8, 0, 0, full, {255, 0, 0, 0})), (tbytes{99, 0, 0, 0})) << "0 colours: 256 entries";
  EXPECT_EQ(refusal(dib(1, 1, 8, 0, 0, two, {255, 0, 0, 0})), too_big) << "the 256 entries are not there";
}

TEST(ClipboardDib, SixteenAndThirtyTwoBitPixelsWithAndWithoutBitFields) {
  // 5-5-5: red 31, green 0, blue 16; 5-6-5 with masks: red 0, green 63, blue 31.
  EXPECT_EQ(read_all(dib(1, 1, 16, 0, 0, {}, {0x10, 0x7C, 0, 0})), (tbytes{255, 0, 132, 0}));
  const tbytes rgb565 = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
  EXPECT_EQ(read_all(dib(1, 1, 16, 3, 0, rgb565, {0xFF, 0x07, 0, 0})), (tbytes{0, 255, 255, 0}))
      << "rows start 12 bytes after the header";
  // 32-bit bit fields in another order: red in the low byte, blue in the high one.
  const tbytes swapped = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0};
  EXPECT_EQ(read_all(dib(1, 1, 32, 3, 0, swapped, {1, 2, 3, 4})), (tbytes{1, 2, 3, 0}));
  // Plain 32-bit: the fourth byte is ignored, unless it is a PNG's opacity.
  EXPECT_EQ(read_all(dib(1, 1, 32, 0, 0, {}, {1, 2, 3, 64})), (tbytes{3, 2, 1, 0}));
  EXPECT_EQ(read_all(dib(1, 1, 32, 0, 0, {}, {1, 2, 3, 64}), true), (tbytes{3, 2, 1, 191}));
}

TEST(ClipboardDib, HostileBlocksAreRefusedWithTheirMessages) {
  struct tcase {
    const char* what;
    tbytes block;
    std::string message;
  } cases[] = {
      {"too large", dib(16000, 16001, 24, 0, 0, {}, {}), too_big},
      {"no width", dib(0, 1, 24, 0, 0, {}, {0, 0, 0, 0}), too_big},
      {"compression 1", dib(1, 1, 8, 1, 0, {}, {}), "Unknown clipboard compression type. (1)"},
      {"depth 12", dib(1, 1, 12, 0, 0, {}, {}), "Image in clipboard has unsupported color depth."},
      {"planes 2", dib(1, 1, 24, 0, 0, {}, {}, 2), "Image in clipboard has unsupported color depth."},
      {"257 colours", dib(1, 1, 8, 0, 257, {}, {}), "Unexpected amount of colors used in indexed image."},
      {"masks cut off", dib(1, 1, 16, 3, 0, {0, 0xF8}, {}), too_big},
      {"empty", {}, too_big},
  };
  for (const tcase& c : cases) EXPECT_EQ(refusal(c.block), c.message) << c.what;
  // A header longer than the block.
  tbytes b = dib(1, 1, 24, 0, 0, {}, {1, 2, 3, 0});
  put_le32(b.data(), 45);
  EXPECT_EQ(refusal(b), too_big);
  put_le32(b.data(), 39);
  EXPECT_EQ(refusal(b), too_big);
  // Cut at every byte: refused every time, never read beyond the cut.
  const tbytes whole = dib(2, 2, 8, 0, 2, {1, 2, 3, 0, 4, 5, 6, 0}, {0, 1, 0, 0, 1, 0, 0, 0});
  ASSERT_EQ(refusal(whole), "");
  for (size_t n = 0; n < whole.size(); ++n) {
    const tbytes cut(whole.begin(), whole.begin() + long(n));
    EXPECT_NE(refusal(cut), "") << n << " bytes";
  }
}

namespace {

class ClipboardImport : public ClipboardDesktop {
 protected:
  void SetUp() override {
    ClipboardDesktop::SetUp();
    clipboard_namecounter = 4;
  }
};

}  // namespace

TEST_F(ClipboardImport, AnAcceptedBlockBecomesTheCurrentImportedBufferAndARefusedOneLeavesNone) {
  const tbytes block = dib(3, -1, 24, 0, 0, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0});
  ASSERT_TRUE(clipboard_import_block(block.data(), block.size(), false));
  ASSERT_EQ(clipboard_count, 1);
  const tclipboardrecord& b = *clipboard_buffer(1);
  EXPECT_EQ(clipboard_current, 1);
  EXPECT_EQ(b.name.view(), "imported5");
  EXPECT_EQ(b.model, color_model_rgb);
  EXPECT_EQ(b.bytes_per_pixel, 4);
  EXPECT_EQ(b.resolution, 72.0f);
  EXPECT_EQ(plane_bytes(b.pixels), (tbytes{3, 2, 1, 0, 6, 5, 4, 0, 9, 8, 7, 0}));

  const tbytes hostile = dib(1, 1, 8, 0, 300, {}, {});
  const int32_t buffers = buffers_held();
  EXPECT_FALSE(clipboard_import_block(hostile.data(), hostile.size(), false));
  EXPECT_EQ(clipboard_count, 1);
  EXPECT_EQ(clipboard_namecounter, 5);
  EXPECT_EQ(buffers_held(), buffers);
  EXPECT_EQ(take_messages(), std::vector<std::string>{"Unexpected amount of colors used in indexed image."});
}
