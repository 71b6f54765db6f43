// The system clipboard against real X11 peers on the test display: text the program copies is
// read by xclip byte for byte (also in INCR steps), so are the PNG and BMP files of a picture it
// puts there, until text replaces it; a large picture goes out whole within the few passes of the
// event pump that long work makes; text and pictures offered by xclip reach the
// program, the change counter follows the XFixes notices, hostile or silent owners cost at most
// the time limit and nothing else; without an X11 video everything answers "nothing available".
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "os/bytes.h"
#include "os/clipboard.h"
#include "os/clipboard_image.h"
#include "os/event_pump.h"
#include "os/memory.h"
#include "os/x11_selection.h"
#include "support/png_fixture.h"
#include "support/tempdir.h"
#include "support/x11_test_session.h"

namespace {

// ---- Without an X11 video ----

void expect_nothing_available() {
  EXPECT_EQ(clipboard_sequence(), 0);
  EXPECT_NE(open_clipboard(), 0);
  EXPECT_EQ(get_clipboard_text(), 0u);
  EXPECT_EQ(get_clipboard_dib(), 0u);
  empty_clipboard();
  uintptr_t h = global_alloc(4);
  set_clipboard_text(h);
  EXPECT_EQ(get_clipboard_text(), 0u);
  close_clipboard();
  EXPECT_EQ(global_size(h), 0) << "the clipboard took the block and dropped it";
  put_clipboard_text("copied");
  EXPECT_FALSE(clipboard_present());
  EXPECT_FALSE(put_clipboard_picture(1, 1, std::string(4, '\x7f')));
  std::string text = "old";
  get_clipboard_string(text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(clipboard_sequence(), 0);
}

TEST(ClipboardWithoutWindowSystem, NothingAvailableBeforeTheVideoAndUnderTheDummyDriver) {
  {
    SCOPED_TRACE("no video at all");
    expect_nothing_available();
  }
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  ASSERT_NE(SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE), nullptr) << SDL_GetError();
  {
    SCOPED_TRACE("dummy video driver");
    expect_nothing_available();
  }
  SDL_Quit();
}

// ---- Against other programs on the test display ----

class SystemClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (no_test_display()) GTEST_SKIP() << "no test display (scripts/test.sh starts one and exports GAVRO_TEST_DISPLAY)";
    std::string error;
    ASSERT_TRUE(open_x11_test_window(error)) << error;
  }
  void TearDown() override { close_x11_test_window(); }

  // Lets xclip own the clipboard with bytes as target; waits until the change counter shows it.
  void offer(const std::string& target, const std::string& bytes, tchildprogram& xclip) {
    std::string file = dir.file("offer-" + std::to_string(++offers));
    write_file_bytes(file, bytes);
    int32_t before = clipboard_sequence();
    ASSERT_GE(before, 1);
    ASSERT_TRUE(start_program({"xclip", "-selection", "clipboard", "-t", target, "-i", file, "-quiet"}, false, xclip));
    ASSERT_TRUE(pump_until([&] { return clipboard_sequence() != before; }, 10000))
        << "xclip took the clipboard and the change notice came";
  }

  // Ends an xclip that owns the clipboard, and waits until the display and the program have seen
  // it go, so that its leaving is not taken for the next program's arrival.
  void end_offer(tchildprogram& xclip) {
    unsigned long owner = clipboard_owner();
    stop_program(xclip);
    EXPECT_TRUE(pump_until([&] { return clipboard_owner() != owner; }, 5000));
    pump_until([] { return false; }, 200);
  }

  std::string xclip_output(const std::string& target) {
    bool failed = false;
    std::string out = program_output({"xclip", "-selection", "clipboard", "-o", "-t", target}, failed);
    EXPECT_FALSE(failed) << "xclip -o -t " << target;
    return out;
  }

  ttempdir dir;
  int offers = 0;
};

TEST_F(SystemClipboard, CopiedTextIsReadByAnotherProgramByteForByte) {
  const std::string text = "Gr\xc3\xbc\xc3\x9f" "e, \xe4\xb8\x96\xe7\x95\x8c \xe2\x80\x94 \xc3\xbc\nzweite Zeile\t!";
  put_clipboard_text(text);
  EXPECT_EQ(xclip_output("UTF8_STRING"), text);
  EXPECT_EQ(xclip_output("STRING"), "Gr\xfc\xdf" "e, ?? ? \xfc\nzweite Zeile\t!") << "Latin-1, '?' beyond it";
  std::string targets = xclip_output("TARGETS");
  for (const char* t : {"TARGETS", "TIMESTAMP", "UTF8_STRING", "STRING"})
    EXPECT_NE(targets.find(t), std::string::npos) << t << " offered; got: " << targets;
  EXPECT_EQ(get_clipboard_text(), 0u) << "the clipboard is closed again";

  struct tcase {
    const char* what;
    std::string put;
    std::string read;
  };
  std::string long_text;
  for (int i = 0; i < 300; ++i) long_text += static_cast<char>('a' + i % 26);
  std::string big;  // beyond one step: goes out in INCR steps
  while (big.size() < (1u << 20) + 12345) big += "Zeile " + std::to_string(big.size()) + " \xc3\xa4\xc3\xb6\xc3\xbc\n";
  const tcase cases[] = {
      {"300 characters", long_text, long_text},
      {"a zero byte ends the text", std::string("abc\0def", 7), "abc"},
      {"a megabyte", big, big},
  };
  for (const tcase& c : cases) {
    put_clipboard_text(c.put);
    std::string back;
    get_clipboard_string(back);
    EXPECT_EQ(back, c.read) << c.what << ", read by the program";
    std::string other = xclip_output("UTF8_STRING");
    EXPECT_EQ(other.size(), c.read.size()) << c.what;
    EXPECT_TRUE(other == c.read) << c.what << ", read by xclip";
  }
}

TEST_F(SystemClipboard, TextOfAnotherProgramIsRead) {
  std::string big;
  while (big.size() < 1500000) big += "\xe2\x82\xac line " + std::to_string(big.size()) + "\n";
  struct tcase {
    const char* what;
    const char* target;
    std::string offered;
    std::string read;
  };
  const tcase cases[] = {
      {"UTF-8 text", "UTF8_STRING", "\xc3\x84nderung\r\nzwei Zeilen \xe2\x9c\x93", "\xc3\x84nderung\r\nzwei Zeilen \xe2\x9c\x93"},
      {"Latin-1 text becomes UTF-8", "STRING", "caf\xe9 \xbd", "caf\xc3\xa9 \xc2\xbd"},
      {"a zero byte ends it", "UTF8_STRING", std::string("abc\0def", 7), "abc"},
      {"1.5 MB in INCR steps", "UTF8_STRING", big, big},
  };
  for (const tcase& c : cases) {
    tchildprogram xclip;
    offer(c.target, c.offered, xclip);
    std::string text = "old";
    get_clipboard_string(text);
    EXPECT_EQ(text.size(), c.read.size()) << c.what;
    EXPECT_TRUE(text == c.read) << c.what;
    end_offer(xclip);
  }
  // The handle form: the bytes and a terminating zero, valid until the clipboard closes.
  tchildprogram xclip;
  offer("UTF8_STRING", "handle", xclip);
  ASSERT_NE(open_clipboard(), 0);
  uintptr_t h = get_clipboard_text();
  ASSERT_NE(h, 0u);
  ASSERT_EQ(global_size(h), 7);
  EXPECT_EQ(std::memcmp(global_lock(h), "handle\0", 7), 0);
  global_unlock(h);
  EXPECT_EQ(get_clipboard_text(), h) << "read once per opening";
  EXPECT_EQ(get_clipboard_dib(), 0u) << "no picture offered";
  close_clipboard();
  EXPECT_EQ(global_size(h), 0) << "freed with the closing";
}

TEST_F(SystemClipboard, PicturesOfAnotherProgramArriveAsDib) {
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,
                                     10, 20, 30, 255, 200, 100, 50, 255, 1, 2, 3, 4};
  tchildprogram xclip;
  offer("image/png", make_png_rgba(3, 2, rgba), xclip);
  ASSERT_NE(open_clipboard(), 0);
  uintptr_t h = get_clipboard_dib();
  ASSERT_NE(h, 0u);
  ASSERT_EQ(global_size(h), 40 + 24);
  const auto* dib = static_cast<const uint8_t*>(global_lock(h));
  EXPECT_EQ(get_le32(dib), 40u);
  EXPECT_EQ(get_le32(dib + 4), 3u);
  EXPECT_EQ(get_le32(dib + 8), 2u);
  EXPECT_EQ(get_le16(dib + 14), 32);
  EXPECT_EQ(get_le32(dib + 16), 0u);
  const uint8_t bottom_up[24] = {30, 20, 10, 255, 50, 100, 200, 255, 3, 2, 1, 4,
                                 0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 0};
  EXPECT_EQ(std::memcmp(dib + 40, bottom_up, 24), 0);
  global_unlock(h);
  EXPECT_EQ(get_clipboard_text(), 0u) << "a picture is no text";
  close_clipboard();
  end_offer(xclip);

  // A program that only offers a BMP file: its DIB without the file header.
  std::string bmp = "BM" + std::string(12, '\0');
  std::string info(40, '\0');
  auto* p = reinterpret_cast<uint8_t*>(info.data());
  put_le32(p, 40);
  put_le32(p + 4, 1);
  put_le32(p + 8, 1);
  put_le16(p + 12, 1);
  put_le16(p + 14, 24);
  put_le32(p + 20, 4);
  put_le32(reinterpret_cast<uint8_t*>(bmp.data()) + 10, 54);
  bmp += info + std::string("\x0a\x0b\x0c\0", 4);
  offer("image/bmp", bmp, xclip);
  ASSERT_NE(open_clipboard(), 0);
  h = get_clipboard_dib();
  ASSERT_EQ(global_size(h), 44);
  EXPECT_EQ(std::memcmp(global_lock(h), bmp.data() + 14, 44), 0);
  global_unlock(h);
  close_clipboard();
}

TEST_F(SystemClipboard, OurPictureIsReadAsPngAndBmpUntilTextReplacesIt) {
  EXPECT_TRUE(clipboard_present());
  EXPECT_FALSE(put_clipboard_picture(3, 2, std::string(23, '\0'))) << "pixels of another length";
  // Pixels that do not compress, so that both files go out in INCR steps.
  std::string big(size_t(200) * 150 * 4, '\0');
  uint32_t seed = 7;
  for (char& c : big) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  int32_t before = clipboard_sequence();
  ASSERT_TRUE(put_clipboard_picture(200, 150, big));
  EXPECT_TRUE(pump_until([&] { return clipboard_sequence() != before; }, 5000)) << "taking the clipboard is a change";
  std::string targets = xclip_output("TARGETS");
  for (const char* t : {"TARGETS", "TIMESTAMP", "image/png", "image/bmp"})
    EXPECT_NE(targets.find(t), std::string::npos) << t << " offered; got: " << targets;
  EXPECT_EQ(targets.find("UTF8_STRING"), std::string::npos) << "no text";
  const std::string png = xclip_output("image/png"), bmp = xclip_output("image/bmp");
  EXPECT_GT(png.size(), size_t(selection_chunk_bytes));
  EXPECT_EQ(png, rgba_to_png(big, 200, 150));
  EXPECT_EQ(bmp, rgba_to_bmp(big, 200, 150));

  // The program's own import reads it back as another program would: through the PNG, the
  // fourth byte its opacity.
  const std::string small = {'\xfa', '\x0a', '\x14', '\xff', '\x1e', '\xf0', '\x28', '\x00', '\x32', '\x3c', '\xe6', '\x80',
                             '\x80', '\x80', '\x00', '\xff', '\x00', '\xff', '\xff', '\x40', '\x11', '\x22', '\x33', '\x01'};
  ASSERT_TRUE(put_clipboard_picture(3, 2, small));
  ASSERT_NE(open_clipboard(), 0);
  const uintptr_t h = get_clipboard_dib();
  ASSERT_EQ(global_size(h), 40 + 24);
  EXPECT_TRUE(clipboard_dib_opacity());
  const uint8_t bottom_up[24] = {0, 128, 128, 255, 255, 255, 0, 64, 51, 34, 17, 1,
                                 20, 10, 250, 255, 40, 240, 30, 0, 230, 60, 50, 128};
  EXPECT_EQ(std::memcmp(static_cast<const uint8_t*>(global_lock(h)) + 40, bottom_up, 24), 0);
  global_unlock(h);
  EXPECT_EQ(get_clipboard_text(), 0u) << "a picture is no text";
  close_clipboard();

  put_clipboard_text("words");
  targets = xclip_output("TARGETS");
  EXPECT_EQ(targets.find("image/png"), std::string::npos) << "the text replaced the picture; got: " << targets;
  EXPECT_EQ(xclip_output("UTF8_STRING"), "words");
}

// Another program reading our answer in INCR steps, on a connection of its own, one look at a time:
// each look takes what came (the answer's start, or a step) and deletes it, which asks for the next.
struct tstepreader {
  Display* d = nullptr;
  Window window = 0;
  Atom property = None;
  bool incremental = false, done = false, refused = false;
  std::string bytes;

  explicit tstepreader(Display* display) : d(display) {
    window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(d, window, PropertyChangeMask);
    property = XInternAtom(d, "GAVRO_TEST_STEPS", False);
  }
  ~tstepreader() { XDestroyWindow(d, window); }
  void ask(const char* target) {
    XConvertSelection(d, XInternAtom(d, "CLIPBOARD", False), XInternAtom(d, target, False), property, window,
                      CurrentTime);
    XSync(d, False);
  }
  // Reads the property and deletes it; its bytes.
  std::string take() {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string got;
    if (XGetWindowProperty(d, window, property, 0, 1L << 24, True, AnyPropertyType, &type, &format, &items, &after,
                           &data) == Success) {
      incremental = incremental || type == XInternAtom(d, "INCR", False);
      if (data && format == 8) got.assign(reinterpret_cast<const char*>(data), items);
    }
    if (data) XFree(data);
    return got;
  }
  void look() {
    XSync(d, False);
    while (!done && XPending(d)) {
      XEvent ev;
      XNextEvent(d, &ev);
      if (ev.type == SelectionNotify && ev.xselection.requestor == window) {
        refused = ev.xselection.property == None;
        done = refused;
        if (refused) continue;
        const std::string first = take();
        if (!incremental) {
          bytes = first;
          done = true;
        }
      } else if (ev.type == PropertyNotify && incremental && ev.xproperty.atom == property &&
                 ev.xproperty.state == PropertyNewValue) {
        const std::string step = take();
        done = step.empty();
        bytes += step;
      }
    }
    XSync(d, False);
  }
};

TEST_F(SystemClipboard, ALargePictureGoesOutWithinTheFewPassesOfLongWork) {
  // Long work on the thread that takes the input lets the event pump run seldom: a progress display
  // once a percent, 101 times in all. Each pass carries an answer one step on, and another program
  // asking for a 4000 x 3000 picture meanwhile must have it whole by the end of the work.
  constexpr int32_t width = 4000, height = 3000, passes_of_long_work = 101;
  std::string rgba(size_t(width) * height * 4, '\0');
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<char>(i * 7 / 5);
  ASSERT_TRUE(put_clipboard_picture(width, height, rgba));
  Display* peer = XOpenDisplay(test_display().c_str());
  ASSERT_NE(peer, nullptr);
  const std::string want = rgba_to_bmp(rgba, width, height);
  {
    // Made first (it is kept), so that the passes below serve the answer alone.
    tstepreader first(peer);
    first.ask("image/bmp");
    ASSERT_TRUE(pump_until([&] {
      first.look();
      return first.done;
    }, 60000));
    ASSERT_EQ(first.bytes.size(), want.size());
  }
  {
    tstepreader reader(peer);
    reader.ask("image/bmp");
    int32_t passes = 0;
    for (; passes < passes_of_long_work && !reader.done; ++passes) {
      poll_messages();
      reader.look();
    }
    EXPECT_TRUE(reader.done) << "after " << passes << " passes, " << reader.bytes.size() << " of " << want.size()
                             << " bytes came";
    EXPECT_TRUE(reader.incremental) << "in steps";
    EXPECT_FALSE(reader.refused);
    EXPECT_TRUE(reader.bytes == want);
  }
  XCloseDisplay(peer);
}

TEST_F(SystemClipboard, ChangeCounterFollowsEveryNewOwner) {
  int32_t start = clipboard_sequence();
  EXPECT_GE(start, 1) << "what is there at start-up counts as new";
  tchildprogram xclip;
  offer("UTF8_STRING", "theirs", xclip);  // asserts the notice
  int32_t after_theirs = clipboard_sequence();
  EXPECT_NE(after_theirs, start);
  pump_until([] { return false; }, 300);
  EXPECT_EQ(clipboard_sequence(), after_theirs) << "steady while nothing changes";
  put_clipboard_text("ours");
  EXPECT_TRUE(pump_until([&] { return clipboard_sequence() != after_theirs; }, 10000)) << "our own copy counts too";
  std::string text;
  get_clipboard_string(text);
  EXPECT_EQ(text, "ours");
  EXPECT_EQ(xclip_output("UTF8_STRING"), "ours");
  // Losing the clipboard to another program drops our text.
  tchildprogram second;
  offer("UTF8_STRING", "theirs again", second);
  get_clipboard_string(text);
  EXPECT_EQ(text, "theirs again");
}

// ---- Owners that misbehave ----

enum tpeerkind { peer_silent, peer_huge_incr, peer_wrong_format };

// A raw X11 client on its own connection that owns the clipboard and answers badly.
void run_peer(tpeerkind kind, std::string display, std::atomic<int>* state) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) {
    state->store(-1);
    return;
  }
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  Atom targets = XInternAtom(d, "TARGETS", False);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom png = XInternAtom(d, "image/png", False);
  Atom incr = XInternAtom(d, "INCR", False);
  XSetSelectionOwner(d, clipboard, w, CurrentTime);
  XSync(d, False);
  state->store(1);
  while (state->load() == 1) {
    while (XPending(d)) {
      XEvent ev;
      XNextEvent(d, &ev);
      if (ev.type != SelectionRequest || kind == peer_silent) continue;
      const XSelectionRequestEvent& req = ev.xselectionrequest;
      if (req.target == targets) {
        long list[3] = {static_cast<long>(targets), static_cast<long>(utf8), static_cast<long>(png)};
        XChangeProperty(d, req.requestor, req.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(list), 3);
      } else if (kind == peer_huge_incr) {
        long announced = 100L << 20;
        XChangeProperty(d, req.requestor, req.property, incr, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&announced), 1);
      } else if (req.target == utf8) {
        long items[2] = {1, 2};  // text given as 32-bit items
        XChangeProperty(d, req.requestor, req.property, utf8, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(items), 2);
      } else {
        const char junk[] = "\x89PNG\r\n\x1a\n but nothing more";
        XChangeProperty(d, req.requestor, req.property, png, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(junk), sizeof junk - 1);
      }
      XEvent reply;
      std::memset(&reply, 0, sizeof reply);
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = req.requestor;
      reply.xselection.selection = req.selection;
      reply.xselection.target = req.target;
      reply.xselection.property = req.property;
      reply.xselection.time = req.time;
      XSendEvent(d, req.requestor, False, NoEventMask, &reply);
      XFlush(d);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  XDestroyWindow(d, w);
  XCloseDisplay(d);
}

TEST_F(SystemClipboard, MisbehavingOwnersGiveNothing) {
  struct tcase {
    const char* what;
    tpeerkind kind;
  };
  const tcase cases[] = {
      {"announces 100 MB in steps", peer_huge_incr},
      {"text as 32-bit items, a cut PNG", peer_wrong_format},
      {"never answers", peer_silent},
  };
  for (const tcase& c : cases) {
    std::atomic<int> state{0};
    int32_t before = clipboard_sequence();
    std::thread peer(run_peer, c.kind, test_display(), &state);
    bool owned = pump_until([&] { return state.load() != 0 && clipboard_sequence() != before; }, 10000);
    auto start = std::chrono::steady_clock::now();
    std::string text = "old";
    if (owned) get_clipboard_string(text);
    uintptr_t dib = 1;
    if (owned && open_clipboard()) {
      dib = get_clipboard_dib();
      close_clipboard();
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.store(2);
    peer.join();
    ASSERT_TRUE(owned) << c.what;
    EXPECT_EQ(text, "") << c.what;
    EXPECT_EQ(dib, 0u) << c.what;
    EXPECT_LT(seconds, 30.0) << c.what << ": the wait ends";
  }
}

}  // namespace
