// Pictures another program (xclip) offers on the test display's clipboard become clipboard
// buffers at the next timer tick: BMPs made by ImageMagick (24 bits 3 wide, RGB565 bit fields, a
// 2-colour palette, 32 bits), a top-down one and a PNG with transparency, each equal to
// ImageMagick's own reading of the file; text imports nothing; a picture that is there before the
// first tick is imported by it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config/settings_layers.h"
#include "app/ui/message.h"
#include "gui/windows/redraw.h"
#include "layers/clipboard/clipboard_buffers.h"
#include "layers/clipboard/clipboard_fixture.h"
#include "layers/stack/layers_fixture.h"
#include "os/bytes.h"
#include "os/clipboard.h"
#include "support/tempdir.h"
#include "support/x11_test_session.h"

namespace {

// 3 x 2 pixels, R, G, B, A; the opacities matter only to the PNG.
const tbytes picture_rgba = {250, 10, 20, 255, 30, 240, 40, 0,  50, 60, 230, 128,
                             128, 128, 0, 255, 0, 255, 255, 64, 17, 34, 51, 255};

class ClipboardImportX11 : public ClipboardOnDisplay {
 protected:
  ttempdir dir;

  std::string run(const std::vector<std::string>& argv) {
    bool failed = false;
    std::string out = program_output(argv, failed);
    EXPECT_FALSE(failed) << argv[0] << " " << argv.back();
    return out;
  }
  // ImageMagick's convert from the raw picture to the file (options before the output name, which
  // carries the format prefix when one is given).
  std::string make(const std::string& name, const std::vector<std::string>& options, const std::string& format = "") {
    const std::string raw = dir.file("picture.rgba");
    write_file_bytes(raw, std::string(picture_rgba.begin(), picture_rgba.end()));
    std::vector<std::string> argv = {"convert", "-size", "3x2", "-depth", "8", "rgba:" + raw};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(format.empty() ? dir.file(name) : format + ":" + dir.file(name));
    run(argv);
    return dir.file(name);
  }
  // ImageMagick's reading of the file as the buffer should hold it: R, G, B and the
  // transparency (255 - opacity for a PNG; a BMP is opaque). ImageMagick widens 5- and 6-bit
  // fields by repeating their bits; the import scales them (round(v x 255 / 31), / 63), so for
  // 5-6-5 pixels the reference takes ImageMagick's field values and scales them the same way.
  tbytes reference(const std::string& file, bool png, bool rgb565 = false) {
    const std::string rgba = run({"convert", file, "-depth", "8", "rgba:-"});
    tbytes out(rgba.begin(), rgba.end());
    for (size_t i = 0; i < out.size(); ++i) {
      if (i % 4 == 3) out[i] = png ? uint8_t(255 - out[i]) : 0;
      else if (rgb565 && i % 4 == 1) out[i] = uint8_t((out[i] >> 2) * 255.0 / 63 + 0.5);
      else if (rgb565) out[i] = uint8_t((out[i] >> 3) * 255.0 / 31 + 0.5);
    }
    return out;
  }
  // xclip offers the file's bytes under the target until stopped.
  void offer(const std::string& target, const std::string& file, tchildprogram& xclip) {
    const unsigned long before = clipboard_owner();
    ASSERT_TRUE(start_program({"xclip", "-selection", "clipboard", "-t", target, "-i", file, "-quiet"}, false, xclip));
    ASSERT_TRUE(pump_until([&] { return clipboard_owner() != before && clipboard_owner() != 0; }, 10000));
  }
  // Timer ticks until the watch has seen the change (at most a few seconds).
  void tick_until_seen() {
    pump_until([] {
      clipboard_watch();
      return clipboard_last_sequence == clipboard_sequence() && clipboard_last_sequence != 0;
    }, 5000);
  }
  void end_offer(tchildprogram& xclip) {
    const unsigned long owner = clipboard_owner();
    stop_program(xclip);
    pump_until([&] { return clipboard_owner() != owner; }, 5000);
    tick_until_seen();
  }
};

}  // namespace

TEST_F(ClipboardImportX11, PicturesOfAnotherProgramBecomeBuffersEqualToImageMagicksReading) {
  struct tcase {
    const char* what;
    std::string file;
    const char* target;
    bool png;
  };
  const std::string bmp24 = make("rgb24.bmp", {"-alpha", "off"}, "BMP3");
  // The same rows stored top-down: the height negated and the rows in reverse order.
  std::string top_down = read_file_bytes(dir.file("rgb24.bmp"));
  {
    const uint32_t at = get_le32(reinterpret_cast<const uint8_t*>(top_down.data()) + 10);
    put_le32(reinterpret_cast<uint8_t*>(top_down.data()) + 22, uint32_t(-2));
    const std::string rows = top_down.substr(at);
    top_down = top_down.substr(0, at) + rows.substr(12, 12) + rows.substr(0, 12);
    write_file_bytes(dir.file("topdown.bmp"), top_down);
  }
  const tcase cases[] = {
      {"24 bits, 3 wide", bmp24, "image/bmp", false},
      {"RGB565 bit fields", make("rgb565.bmp", {"-alpha", "off", "-define", "bmp:subtype=RGB565"}), "image/bmp", false},
      {"2-colour palette", make("palette.bmp", {"-alpha", "off", "-colors", "2"}, "BMP3"),
       "image/bmp", false},
      {"32 bits", make("rgb32.bmp", {"-define", "bmp:format=bmp4"}), "image/bmp", false},
      {"top-down", dir.file("topdown.bmp"), "image/bmp", false},
      {"PNG with transparency", make("alpha.png", {}), "image/png", true},
  };
  int32_t expected_count = 0;
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    tchildprogram xclip;
    offer(c.target, c.file, xclip);
    tick_until_seen();
    ++expected_count;
    ASSERT_EQ(clipboard_count, expected_count) << "messages: " << deferred_message_count;
    const tclipboardrecord& b = *clipboard_buffer(clipboard_count);
    EXPECT_EQ(clipboard_current, clipboard_count);
    EXPECT_EQ(b.name.view(), "imported" + std::to_string(expected_count));
    EXPECT_EQ(b.width, 3);
    EXPECT_EQ(b.height, 2);
    const std::string what = c.what;
    const tbytes want = reference(what == "top-down" ? bmp24 : c.file, c.png, what == "RGB565 bit fields");
    EXPECT_EQ(plane_bytes(b.pixels), want);
    end_offer(xclip);
  }
  EXPECT_EQ(clipboard_count, expected_count) << "an owner leaving imports nothing";
  EXPECT_EQ(deferred_message_count, 0);
  const std::string palette = read_file_bytes(dir.file("palette.bmp"));
  EXPECT_EQ(get_le32(reinterpret_cast<const uint8_t*>(palette.data()) + 46), 2u) << "two colours in the table";

  // Text imports nothing and says nothing.
  write_file_bytes(dir.file("text"), "not a picture");
  tchildprogram xclip;
  offer("UTF8_STRING", dir.file("text"), xclip);
  tick_until_seen();
  EXPECT_EQ(clipboard_count, expected_count);
  EXPECT_EQ(deferred_message_count, 0);
  end_offer(xclip);
}

TEST_F(ClipboardImportX11, APictureThereBeforeTheFirstTickIsImportedByIt) {
  const std::string file = make("first.png", {});
  tchildprogram xclip;
  offer("image/png", file, xclip);
  ASSERT_EQ(clipboard_last_sequence, 0);
  clipboard_watch();
  ASSERT_EQ(clipboard_count, 1);
  EXPECT_EQ(clipboard_buffer(1)->name.view(), "imported1");
  EXPECT_EQ(plane_bytes(clipboard_buffer(1)->pixels), reference(file, true));
  end_offer(xclip);
}
