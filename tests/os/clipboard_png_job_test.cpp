// The clipboard picture's PNG made on a worker while the program goes on: requests for it wait
// (two of them for one encoding) while TARGETS and the BMP are answered at once; a failed encoding
// is refused, not served; losing the clipboard, a new picture or text put there while the PNG is
// made refuse the waiting requests and stop the worker; a program that ends while the worker runs
// cancels and joins it. The encoder is a stand-in that a test holds back, so what "while" means does
// not depend on the machine's speed; the requestor is a raw X11 connection of the test's own.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "os/clipboard.h"
#include "os/clipboard_image.h"
#include "os/clipboard_png_job.h"
#include "support/x11_test_session.h"

namespace {

// ---- An encoder held back by the test ----

struct tpnggate {
  std::atomic<bool> open{false};
  std::atomic<bool> fail{false};
  std::atomic<int> calls{0};
  std::atomic<bool> cancelled{false};
  std::atomic<bool> on_test_thread{false};
  pthread_t test_thread{};
};
tpnggate png_gate;

std::string gated_png_encoder(const std::string& rgba, int32_t width, int32_t height, const std::atomic<bool>* cancel) {
  ++png_gate.calls;
  // Made on the thread that takes the input, it would wait for itself: say so and give nothing.
  if (pthread_equal(pthread_self(), png_gate.test_thread)) {
    png_gate.on_test_thread.store(true);
    return {};
  }
  while (!png_gate.open.load()) {
    if (cancel && cancel->load()) {
      png_gate.cancelled.store(true);
      return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (png_gate.fail.load()) return {};
  return rgba_to_png(rgba, width, height, cancel);
}

void reset_png_gate() {
  png_gate.open.store(false);
  png_gate.fail.store(false);
  png_gate.calls.store(0);
  png_gate.cancelled.store(false);
  png_gate.on_test_thread.store(false);
  png_gate.test_thread = pthread_self();
}

// Pixels that do not compress much, small enough for one answer without INCR steps.
std::string noise_rgba(int32_t width, int32_t height, uint32_t seed) {
  std::string rgba(size_t(width) * size_t(height) * 4, '\0');
  for (char& c : rgba) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  return rgba;
}

// ---- The requestor ----

// One request and, once it came, its answer.
struct tpngrequest {
  Window window = 0;
  bool answered = false;
  bool refused = false;
  Atom type = None;
  std::string bytes;
};

class ClipboardPngLater : public ::testing::Test {
 protected:
  void SetUp() override {
    if (no_test_display()) GTEST_SKIP() << "no test display (scripts/test.sh starts one and exports GAVRO_TEST_DISPLAY)";
    reset_png_gate();
    clipboard_png_encoder = gated_png_encoder;
    std::string error;
    ASSERT_TRUE(open_x11_test_window(error)) << error;
    peer = XOpenDisplay(test_display().c_str());
    ASSERT_NE(peer, nullptr);
    clipboard = XInternAtom(peer, "CLIPBOARD", False);
    png = XInternAtom(peer, "image/png", False);
    bmp = XInternAtom(peer, "image/bmp", False);
    targets = XInternAtom(peer, "TARGETS", False);
    answer = XInternAtom(peer, "GAVRO_TEST_ANSWER", False);
  }
  void TearDown() override {
    png_gate.open.store(true);  // a worker still held back ends
    png_job_stop();
    clipboard_png_encoder = nullptr;
    if (peer) XCloseDisplay(peer);
    close_x11_test_window();
  }

  // Asks the clipboard's owner for target from a window of its own (a refusal names no property,
  // so the window tells the answers apart); the number of the request.
  size_t ask(Atom target) {
    tpngrequest r;
    r.window = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(peer, clipboard, target, answer, r.window, CurrentTime);
    XFlush(peer);
    requests.push_back(r);
    return requests.size() - 1;
  }

  // Takes the answers that came; true when request i has its answer.
  bool answered(size_t i) {
    XSync(peer, False);
    while (XPending(peer)) {
      XEvent ev;
      XNextEvent(peer, &ev);
      if (ev.type != SelectionNotify) continue;
      for (tpngrequest& r : requests) {
        if (r.window != ev.xselection.requestor || r.answered) continue;
        r.answered = true;
        r.refused = ev.xselection.property == None;
        if (!r.refused) read_answer(r);
      }
    }
    return requests[i].answered;
  }

  void read_answer(tpngrequest& r) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(peer, r.window, answer, 0, 1 << 20, True, AnyPropertyType, &type, &format, &items, &after,
                           &data) == Success) {
      r.type = type;
      if (data && format == 8) r.bytes.assign(reinterpret_cast<const char*>(data), items);
    }
    if (data) XFree(data);
  }

  bool wait_answered(size_t i) {
    return pump_until([&] { return answered(i); }, 10000);
  }

  // The worker has gone into the encoder.
  bool wait_encoding() {
    return pump_until([] { return png_gate.calls.load() > 0; }, 10000);
  }

  Display* peer = nullptr;
  Atom clipboard = None, png = None, bmp = None, targets = None, answer = None;
  std::vector<tpngrequest> requests;
};

TEST_F(ClipboardPngLater, RequestsWaitForOneEncodingWhileOthersAreAnsweredAtOnce) {
  const std::string rgba = noise_rgba(40, 30, 11);
  ASSERT_TRUE(put_clipboard_picture(40, 30, rgba));
  const size_t first = ask(png), second = ask(png), list = ask(targets), as_bmp = ask(bmp);
  // The requests reach the program in their order: once the later two are answered, the two for
  // the PNG have been taken.
  ASSERT_TRUE(wait_answered(list) && wait_answered(as_bmp));
  ASSERT_TRUE(wait_encoding());
  EXPECT_FALSE(png_gate.on_test_thread.load()) << "the PNG is made on a worker, not on the thread that takes the input";
  EXPECT_FALSE(answered(first) || answered(second)) << "the requests wait while the PNG is being made";
  EXPECT_EQ(png_gate.calls.load(), 1) << "one encoding serves both";
  EXPECT_FALSE(requests[list].refused);
  EXPECT_EQ(requests[as_bmp].bytes, rgba_to_bmp(rgba, 40, 30));

  png_gate.open.store(true);
  ASSERT_TRUE(wait_answered(first) && wait_answered(second));
  const std::string want = rgba_to_png(rgba, 40, 30);
  for (size_t i : {first, second}) {
    EXPECT_FALSE(requests[i].refused) << "request " << i;
    EXPECT_EQ(requests[i].type, png) << "request " << i;
    EXPECT_EQ(requests[i].bytes, want) << "request " << i;
  }
  const size_t later = ask(png);
  ASSERT_TRUE(wait_answered(later));
  EXPECT_EQ(requests[later].bytes, want) << "the file is kept";
  EXPECT_EQ(png_gate.calls.load(), 1) << "and not made again";
  EXPECT_FALSE(png_job_exists()) << "the worker is joined";
}

TEST_F(ClipboardPngLater, AFailedEncodingIsRefusedNotServed) {
  const std::string rgba = noise_rgba(20, 10, 5);
  ASSERT_TRUE(put_clipboard_picture(20, 10, rgba));
  png_gate.fail.store(true);
  png_gate.open.store(true);
  const size_t first = ask(png);
  ASSERT_TRUE(wait_answered(first));
  EXPECT_TRUE(requests[first].refused) << "got " << requests[first].bytes.size() << " bytes";
  const size_t again = ask(png);
  ASSERT_TRUE(wait_answered(again));
  EXPECT_TRUE(requests[again].refused);
  EXPECT_EQ(png_gate.calls.load(), 1) << "a picture whose PNG failed is not encoded again for every request";
  const size_t as_bmp = ask(bmp);
  ASSERT_TRUE(wait_answered(as_bmp));
  EXPECT_EQ(requests[as_bmp].bytes, rgba_to_bmp(rgba, 20, 10)) << "the BMP is still served";
}

TEST_F(ClipboardPngLater, ChangesWhileThePngIsMadeRefuseItsRequestsAndStopTheWorker) {
  const std::string replacement = noise_rgba(12, 9, 99);
  struct tcase {
    const char* what;
    std::function<void()> change;
  };
  const tcase cases[] = {
      {"another program takes the clipboard",
       [&] {
         XSetSelectionOwner(peer, clipboard, requests.back().window, CurrentTime);
         XFlush(peer);
       }},
      {"a new picture is put there", [&] { ASSERT_TRUE(put_clipboard_picture(12, 9, replacement)); }},
      {"text is put there", [] { put_clipboard_text("words"); }},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    reset_png_gate();
    ASSERT_TRUE(put_clipboard_picture(40, 30, noise_rgba(40, 30, 3)));
    const size_t waiting = ask(png);
    ASSERT_TRUE(wait_encoding());
    ASSERT_FALSE(answered(waiting));
    c.change();
    ASSERT_TRUE(wait_answered(waiting));
    EXPECT_TRUE(requests[waiting].refused) << "what it asked for is gone; got " << requests[waiting].bytes.size()
                                           << " bytes";
    EXPECT_TRUE(png_gate.cancelled.load()) << "the worker was told to stop";
    EXPECT_FALSE(png_job_exists()) << "and joined";
  }
  // After a new picture, its own PNG is made and served.
  reset_png_gate();
  ASSERT_TRUE(put_clipboard_picture(12, 9, replacement));
  png_gate.open.store(true);
  const size_t fresh = ask(png);
  ASSERT_TRUE(wait_answered(fresh));
  EXPECT_EQ(requests[fresh].bytes, rgba_to_png(replacement, 12, 9));
}

// The worker's encoder in the process that ends: it waits until it is cancelled.
std::atomic<bool> exit_encoder_entered{false};
std::string encoder_waiting_for_cancel(const std::string&, int32_t, int32_t, const std::atomic<bool>* cancel) {
  exit_encoder_entered.store(true);
  while (!cancel || !cancel->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::fputs("encoder cancelled\n", stderr);
  return {};
}

TEST(ClipboardPngJob, AWorkerStillRunningWhenTheProgramEndsIsCancelledAndJoined) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        clipboard_png_encoder = encoder_waiting_for_cancel;
        static const std::string pixels(4 * 4 * 4, '\x7f');
        if (!png_job_start(pixels, 4, 4)) std::_Exit(3);
        while (!exit_encoder_entered.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "encoder cancelled");
}

}  // namespace
