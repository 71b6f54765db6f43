// Export clipboard on the test display: buffers of every kind the copies make reach another program
// (xclip) as 8-bit RGBA: 8-bit RGB as it is, 16-bit RGB and grey by their high levels, grey as three
// equal channels, a mask's value likewise, transparency as opacity; without a buffer nothing goes
// out, and without a display the export says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/message.h"
#include "layers/clipboard/clipboard_fixture.h"
#include "os/bytes.h"
#include "os/clipboard.h"
#include "os/clipboard_image.h"
#include "os/memory.h"
#include "support/tempdir.h"
#include "support/x11_test_session.h"

namespace {

// R, G, B, opacity of the 32-bit bottom-up DIB, top row first.
tbytes export_dib_rgba(uintptr_t handle) {
  tbytes out;
  const auto* dib = static_cast<const uint8_t*>(global_lock(handle));
  if (!dib) return out;
  const int32_t w = int32_t(get_le32(dib + 4)), h = int32_t(get_le32(dib + 8));
  for (int32_t y = h - 1; y >= 0; --y)
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* p = dib + 40 + (size_t(y) * size_t(w) + size_t(x)) * 4;
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  global_unlock(handle);
  global_free(handle);
  return out;
}

class ClipboardExportX11 : public ClipboardOnDisplay {
 protected:
  // The clipboard's image/png as another program reads it, decoded.
  static tbytes read_png() {
    bool failed = false;
    const std::string png = program_output({"xclip", "-selection", "clipboard", "-t", "image/png", "-o"}, failed);
    EXPECT_FALSE(failed);
    return export_dib_rgba(png_to_dib(png.data(), png.size()));
  }
};

// The layers' desktop on SDL's dummy video: no X11 display.
class ClipboardExportHeadless : public ClipboardDesktop {};

}  // namespace

TEST_F(ClipboardExportX11, EveryKindOfBufferIsReadAsEightBitRgba) {
  // Two pixels each: the stored bytes and the RGBA another program reads.
  struct tcase {
    const char* what;
    int32_t model, depth, bpp;
    tbytes stored, read;
  } cases[] = {
      {"8-bit RGB", 1, 1, 4, {10, 20, 30, 0, 200, 100, 50, 128}, {10, 20, 30, 255, 200, 100, 50, 127}},
      {"16-bit RGB", 1, 2, 8,
       {0xFF, 0xFF, 0x80, 0x80, 0x00, 0x00, 0, 0, 0x00, 0x00, 0xFF, 0xFF, 0x80, 0x80, 255, 0},
       {255, 128, 0, 255, 0, 255, 128, 0}},
      {"8-bit grey", 4, 1, 2, {77, 0, 240, 55}, {77, 77, 77, 255, 240, 240, 240, 200}},
      {"16-bit grey", 4, 2, 4, {0x80, 0x80, 10, 0, 0xFF, 0xFF, 0, 0}, {128, 128, 128, 245, 255, 255, 255, 255}},
      {"mask", clipboard_model_mask, 1, 2, {200, 0, 9, 255}, {200, 200, 200, 255, 9, 9, 9, 0}},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    make_test_buffer(c.model, c.depth, c.bpp, 2, 1, c.stored);
    clipboard_export();
    EXPECT_EQ(read_png(), c.read);
  }
  EXPECT_EQ(deferred_message_count, 0);
}

TEST_F(ClipboardExportX11, WithoutABufferNothingGoesOut) {
  put_clipboard_text("kept");
  clipboard_export();
  bool failed = false;
  EXPECT_EQ(program_output({"xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-o"}, failed), "kept");
  EXPECT_EQ(deferred_message_count, 0);
}

TEST_F(ClipboardExportHeadless, WithoutADisplayTheExportSaysSo) {
  put_buffer(1, 1, 4, 1, 1, {1, 2, 3, 0});
  clipboard_export();
  ASSERT_EQ(deferred_message_count, 1);
  EXPECT_EQ(deferred_messages[1].text, "#The system clipboard cannot be used on this display.");
}
