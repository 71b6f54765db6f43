// X window dumps: xwd's dumps of an Xvfb screen of depth 24 (as xwdtopnm reads them) and 16 (5-6-5
// fields as round(v x 255 / 31 or 63)), made by the test on a server it starts; hand-made dumps
// show the skipped colour entries, padded rows and the refusals.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "formats/netpbm/netpbm_fixture.h"
#include "os/bytes.h"

namespace {

// An Xvfb of one small screen, on the display number it picks itself and reports when it is ready.
struct txwdserver {
  // Stays -1 until a server is started, and is -1 again if fork fails. The destructor signals only
  // a pid above 0, because kill takes -1 to mean every process it may reach and 0 to mean its own
  // group.
  pid_t pid = -1;
  // Has the form ":N", as XOpenDisplay and xwd's -display take it.
  std::string display;
  ~txwdserver() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      // Waiting collects the ended child and keeps this server from still running when the next
      // one starts.
      waitpid(pid, nullptr, 0);
    }
  }
};

// On false the server may already have its pid set; the caller's txwdserver then ends the child
// when it goes out of scope.
bool xwd_start_server(int32_t depth, txwdserver& server) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const std::string fd = std::to_string(fds[1]), screen = "64x32x" + std::to_string(depth);
  server.pid = fork();
  if (server.pid == 0) {
    // The child keeps the write end, which stays open across exec and whose number is passed to
    // -displayfd.
    close(fds[0]);
    // With -noreset the server keeps its state when its last client leaves. The boxes are painted
    // by one client and dumped by the next, so a reset in between would lose them.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    // Reached only if exec failed. _exit skips the exit handlers and buffered output that the
    // child shares with the test process.
    _exit(127);
  }
  // The parent must give up its copy of the write end: while it is open, the read below would wait
  // for ever if the server died without writing a number.
  close(fds[1]);
  // The server writes its display number once it takes connections; the read waits for that.
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // The pipe closed without a number: fork or exec failed, or the server ended early.
  if (number.empty()) return false;
  server.display = ":" + number;
  return true;
}

// Fills the root window with 8 x 8 boxes whose colour fields (bits of each mask) are given by the
// box's position: the raw field values of box (i, j).
struct txwdfields {
  uint32_t red, green, blue;
};
txwdfields xwd_box_fields(int32_t i, int32_t j, int32_t red_bits, int32_t green_bits) {
  // Blue takes red's width, which fits both layouts used here, 8-8-8 and 5-6-5. With 5 and 6 bits,
  // box (1, 0) gets red 37 % 32 = 5, green 16 and blue 12.
  const uint32_t top_r = (1u << red_bits) - 1, top_g = (1u << green_bits) - 1;
  return {uint32_t(i * 37 + j * 11) % (top_r + 1), uint32_t(i * 13 + j * 29 + 3) % (top_g + 1),
          uint32_t(i * 7 + j * 41 + 5) % (top_r + 1)};
}

bool xwd_paint_root(const std::string& display, int32_t red_bits, int32_t green_bits) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  Visual* v = DefaultVisual(d, DefaultScreen(d));
  const Window root = DefaultRootWindow(d);
  GC gc = XCreateGC(d, root, 0, nullptr);
  // The number of zero bits below a mask is the shift that moves a field into place: 11 for a mask
  // of 0xf800. The builtin is undefined for 0, so the visual must have colour masks.
  auto shift = [](unsigned long mask) { return __builtin_ctzl(mask); };
  // 8 x 4 boxes of 8 x 8 pixels cover the whole screen of 64 x 32.
  for (int32_t j = 0; j < 4; ++j)
    for (int32_t i = 0; i < 8; ++i) {
      const txwdfields f = xwd_box_fields(i, j, red_bits, green_bits);
      XSetForeground(d, gc, f.red << shift(v->red_mask) | f.green << shift(v->green_mask) | f.blue << shift(v->blue_mask));
      XFillRectangle(d, root, gc, i * 8, j * 8, 8, 8);
    }
  XFreeGC(d, gc);
  // Waits until the server has carried out the fills, so that the dump cannot come before them.
  XSync(d, False);
  XCloseDisplay(d);
  return true;
}

class XwdFiles : public NetpbmCase {
 protected:
  void SetUp() override {
    NetpbmCase::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(have_tool("xwd") && have_tool("Xvfb")) << "x11-apps or xvfb is not installed";
  }
  // Dumps the root window of a fresh server of the depth, its boxes painted.
  void dump_screen(int32_t depth, int32_t red_bits, int32_t green_bits, const std::string& name) {
    // Lives to the end of this method, so the server runs while xwd dumps it and is stopped even
    // when an ASSERT returns early.
    txwdserver server;
    ASSERT_TRUE(xwd_start_server(depth, server));
    ASSERT_TRUE(xwd_paint_root(server.display, red_bits, green_bits));
    shell("xwd -root -silent -display " + server.display + " > {}", name);
  }
};

TEST_F(XwdFiles, ADumpOfADepth24ScreenReadsAsXwdtopnmReadsIt) {
  dump_screen(24, 8, 8, "deep.xwd");
  const std::string f = read_file_bytes(path("deep.xwd"));
  // An ASSERT that fails in dump_screen leaves only that method, so the file is tested here too;
  // it must hold more than the bare 100-byte header.
  ASSERT_GT(f.size(), 100u);
  const tnetpbmpicture expected = parse_netpbm(shell("xwdtopnm {}", "deep.xwd"));
  ASSERT_EQ(expected.width, 64);
  const int32_t image = read_item(xx_x_window_dump, "deep.xwd");
  ASSERT_NE(image, 0) << error();
  const std::vector<uint8_t> rgb = rgb_of(layer_rgba(image));
  EXPECT_EQ(std::vector<uint32_t>(rgb.begin(), rgb.end()), expected.samples);
  EXPECT_EQ(rgb[0], xwd_box_fields(0, 0, 8, 8).red);
}

TEST_F(XwdFiles, ADumpOfADepth16ScreenScalesItsFiveAndSixBitFields) {
  dump_screen(16, 5, 6, "high.xwd");
  const std::string f = read_file_bytes(path("high.xwd"));
  ASSERT_GT(f.size(), 100u);
  // Byte 44 is field 11 of four bytes each, the bits per pixel that xwd_header sets in the same
  // place.
  EXPECT_EQ(get_be32(reinterpret_cast<const uint8_t*>(f.data()) + 44), 16u) << "16 bits per pixel";
  const int32_t image = read_item(xx_x_window_dump, "high.xwd");
  ASSERT_NE(image, 0) << error();
  const std::vector<uint8_t> rgba = layer_rgba(image);
  // Stretches a field so that its top value becomes 255: 16 of 31 gives 131.6 and so 132.
  auto scaled = [](uint32_t v, uint32_t top) { return uint8_t(std::nearbyint(v * 255.0 / top)); };
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      const txwdfields b = xwd_box_fields(x / 8, y / 8, 5, 6);
      const uint8_t* p = &rgba[size_t(y * 64 + x) * 4];
      // ASSERT stops at the first wrong pixel, so an error in the scaling does not report up to
      // 2048 of them.
      ASSERT_EQ(std::vector<uint8_t>(p, p + 4),
                (std::vector<uint8_t>{scaled(b.red, 31), scaled(b.green, 63), scaled(b.blue, 31), 255}))
          << "pixel " << x << "," << y;
    }
}

// A dump header of the 25 big-endian fields, with the fields the reader uses given.
std::string xwd_header(uint32_t version, uint32_t format, uint32_t width, uint32_t height, uint32_t bits,
                       uint32_t bytes_per_line, uint32_t colours, uint32_t header_size = 100) {
  uint32_t fields[25] = {};
  // The depth is 16 for 16 bits per pixel and 24 for the other sizes, also for the 8-bit case that
  // is to be refused.
  fields[0] = header_size, fields[1] = version, fields[2] = format, fields[3] = bits == 16 ? 16 : 24;
  fields[4] = width, fields[5] = height, fields[11] = bits, fields[12] = bytes_per_line, fields[19] = colours;
  std::string h(100, '\0');
  for (int32_t i = 0; i < 25; ++i) put_be32(reinterpret_cast<uint8_t*>(&h[size_t(4 * i)]), fields[i]);
  // Only a header size above 100 adds bytes. The condition also keeps the unsigned subtraction
  // from wrapping when a case claims 60, where the header still has its 100 bytes.
  return h + std::string(header_size > 100 ? header_size - 100 : 0, 'n');
}

TEST_F(XwdFiles, HandMadeDumpsShowSkippedEntriesPaddingAndRefusals) {
  struct tcase {
    const char* name;
    std::string bytes;
    std::vector<uint8_t> rgba;  // empty: refused with the error
    const char* error;
  };
  // The second literal starts with a zero byte and so needs its length. With the low byte first it
  // is 0xf800, the five red bits all set, which reads as 255, 0, 0.
  const std::string word_white = "\xff\xff", word_red = std::string("\x00\xf8", 2);
  // Pixels of 24 and 32 bits lie as blue, green, red, so 1, 2, 3 reads as 3, 2, 1. A colour entry
  // takes 12 bytes: 256 of them are the 3072 skipped, and 100000 would end far past the file.
  // Padded rows are 3 bytes of pixel and 5 of filler; P is no hex digit, so it cannot run on from
  // the escape before it. Four pixels of 3 bytes need 12 bytes per line, so a claim of 3 is
  // refused although 12 bytes follow. 48003 is 16001 x 3, which leaves the side as the only fault.
  const tcase cases[] = {
      {"16-bit white and red", xwd_header(7, 2, 2, 1, 16, 4, 0) + word_white + word_red,
       {255, 255, 255, 255, 255, 0, 0, 255}, ""},
      {"256 colour entries skipped", xwd_header(7, 2, 1, 1, 24, 3, 256) + std::string(3072, 'c') + "\x01\x02\x03",
       {3, 2, 1, 255}, ""},
      {"a longer header", xwd_header(7, 2, 1, 1, 32, 4, 0, 120) + "\x01\x02\x03\x04", {3, 2, 1, 255}, ""},
      {"padded rows", xwd_header(7, 2, 1, 2, 24, 8, 0) + "\x01\x02\x03PPPPP\x04\x05\x06PPPPP",
       {3, 2, 1, 255, 6, 5, 4, 255}, ""},
      {"an X10 dump", xwd_header(6, 2, 1, 1, 24, 3, 0) + "\x01\x02\x03", {}, "Unsupported file format or format version."},
      {"an XY pixmap", xwd_header(7, 1, 1, 1, 24, 3, 0) + "\x01\x02\x03", {}, "Unsupported file format or format version."},
      {"8-bit pseudo-colour", xwd_header(7, 2, 1, 1, 8, 1, 0) + "\x01", {}, "Unsupported bitmap color depth."},
      {"rows shorter than their pixels", xwd_header(7, 2, 4, 1, 24, 3, 0) + std::string(12, 'x'), {},
       "Unsupported file format or format version."},
      {"a header under 100 bytes", xwd_header(7, 2, 1, 1, 24, 3, 0, 60) + "\x01\x02\x03", {},
       "Unsupported file format or format version."},
      {"rows cut short", xwd_header(7, 2, 2, 2, 24, 6, 0) + "\x01\x02\x03", {}, "Unexpected end of file, file corrupt."},
      {"colour entries past the end", xwd_header(7, 2, 1, 1, 24, 3, 100000) + "\x01\x02\x03", {},
       "Error locating bitmap in file."},
      {"a header cut short", xwd_header(7, 2, 1, 1, 24, 3, 0).substr(0, 60), {},
       "Error opening file and reading header information."},
      {"a side beyond the limit", xwd_header(7, 2, 16001, 1, 24, 48003, 0), {},
       "Image size is limited to 16000x16000 pixels."},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file_bytes(path("hand.xwd"), c.bytes);
    const int32_t image = read_item(xx_x_window_dump, "hand.xwd");
    if (c.rgba.empty()) {
      EXPECT_EQ(image, 0);
      EXPECT_EQ(error(), c.error);
      continue;
    }
    ASSERT_NE(image, 0) << error();
    EXPECT_EQ(layer_rgba(image), c.rgba);
  }
}

}  // namespace
