// The clipboard picture's files (its PNG and its BMP) made on workers while the program goes on:
// requests for a file wait (two of them for one encoding) while TARGETS and the other file are
// answered at once; a failed encoding is refused, not served; losing the clipboard, a new picture
// or text put there while a file is made refuse the waiting requests and stop the worker; a program
// that ends while the workers run cancels and joins them; and the end of the video refuses every
// request still waiting for an answer, put off or not yet taken. The encoders are stand-ins that a
// test holds back, so what "while" means does not depend on the machine's speed; the requestor is
// a raw X11 connection of the test's own.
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
#include "os/clipboard_file_job.h"
#include "os/clipboard_image.h"
#include "support/x11_test_session.h"

namespace {

// ---- Encoders held back by the test, one per kind of file ----

struct tfilegate {
  std::atomic<bool> open{false};
  std::atomic<bool> fail{false};
  std::atomic<int> calls{0};
  std::atomic<bool> cancelled{false};
};
tfilegate gates[clip_file_kinds];
std::atomic<bool> encoded_on_test_thread{false};
pthread_t test_thread{};

constexpr tclipfile file_kinds[] = {clip_file_png, clip_file_bmp};
const char* kind_name(tclipfile kind) { return kind == clip_file_png ? "PNG" : "BMP"; }
tclipfile other_kind(tclipfile kind) { return kind == clip_file_png ? clip_file_bmp : clip_file_png; }

// The file as the program's own encoder makes it.
std::string file_of(tclipfile kind, const std::string& rgba, int32_t width, int32_t height) {
  return kind == clip_file_png ? rgba_to_png(rgba, width, height) : rgba_to_bmp(rgba, width, height);
}

std::string gated_encoder(tclipfile kind, const std::string& rgba, int32_t width, int32_t height,
                          const std::atomic<bool>* cancel) {
  tfilegate& gate = gates[kind];
  ++gate.calls;
  // Made on the thread that takes the input, it would wait for itself: say so and give nothing.
  if (pthread_equal(pthread_self(), test_thread)) {
    encoded_on_test_thread.store(true);
    return {};
  }
  while (!gate.open.load()) {
    if (cancel && cancel->load()) {
      gate.cancelled.store(true);
      return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (gate.fail.load()) return {};
  return file_of(kind, rgba, width, height);
}

void reset_gates() {
  for (tfilegate& gate : gates) {
    gate.open.store(false);
    gate.fail.store(false);
    gate.calls.store(0);
    gate.cancelled.store(false);
  }
  encoded_on_test_thread.store(false);
  test_thread = pthread_self();
}

// Pixels that do not compress much, small enough for one answer without INCR steps.
std::string noise_rgba(int32_t width, int32_t height, uint32_t seed) {
  std::string rgba(size_t(width) * size_t(height) * 4, '\0');
  for (char& c : rgba) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  return rgba;
}

// ---- The requestor ----

// One request and, once it came, its answer.
struct tfilerequest {
  Window window = 0;
  bool answered = false;
  bool refused = false;
  Atom type = None;
  std::string bytes;
};

class ClipboardFilesLater : public ::testing::Test {
 protected:
  void SetUp() override {
    if (no_test_display()) GTEST_SKIP() << "no test display (scripts/test.sh starts one and exports GAVRO_TEST_DISPLAY)";
    reset_gates();
    clipboard_file_encoder = gated_encoder;
    std::string error;
    ASSERT_TRUE(open_x11_test_window(error)) << error;
    peer = XOpenDisplay(test_display().c_str());
    ASSERT_NE(peer, nullptr);
    clipboard = XInternAtom(peer, "CLIPBOARD", False);
    targets = XInternAtom(peer, "TARGETS", False);
    answer = XInternAtom(peer, "GAVRO_TEST_ANSWER", False);
    file_targets[clip_file_png] = XInternAtom(peer, "image/png", False);
    file_targets[clip_file_bmp] = XInternAtom(peer, "image/bmp", False);
  }
  void TearDown() override {
    for (tfilegate& gate : gates) gate.open.store(true);  // a worker still held back ends
    for (tclipfile kind : file_kinds) file_job_stop(kind);
    clipboard_file_encoder = nullptr;
    if (peer) XCloseDisplay(peer);
    close_x11_test_window();
  }

  // Asks the clipboard's owner for target from a window of its own (a refusal names no property,
  // so the window tells the answers apart); the number of the request.
  size_t ask(Atom target) {
    tfilerequest r;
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
      for (tfilerequest& r : requests) {
        if (r.window != ev.xselection.requestor || r.answered) continue;
        r.answered = true;
        r.refused = ev.xselection.property == None;
        if (!r.refused) read_answer(r);
      }
    }
    return requests[i].answered;
  }

  void read_answer(tfilerequest& r) {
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

  // The worker of the kind has gone into its encoder.
  bool wait_encoding(tclipfile kind) {
    return pump_until([kind] { return gates[kind].calls.load() > 0; }, 10000);
  }

  Display* peer = nullptr;
  Atom clipboard = None, targets = None, answer = None;
  Atom file_targets[clip_file_kinds] = {};
  std::vector<tfilerequest> requests;
};

TEST_F(ClipboardFilesLater, RequestsWaitForOneEncodingWhileOthersAreAnsweredAtOnce) {
  for (tclipfile kind : file_kinds) {
    SCOPED_TRACE(kind_name(kind));
    reset_gates();
    const tclipfile other = other_kind(kind);
    gates[other].open.store(true);
    const std::string rgba = noise_rgba(40, 30, 11 + kind);
    ASSERT_TRUE(put_clipboard_picture(40, 30, rgba));
    const size_t first = ask(file_targets[kind]), second = ask(file_targets[kind]), list = ask(targets),
                 as_other = ask(file_targets[other]);
    // The requests reach the program in their order: once the later two are answered, the two for
    // the held-back file have been taken.
    ASSERT_TRUE(wait_answered(list) && wait_answered(as_other));
    ASSERT_TRUE(wait_encoding(kind));
    EXPECT_FALSE(encoded_on_test_thread.load()) << "the file is made on a worker, not on the thread that takes the input";
    EXPECT_FALSE(answered(first) || answered(second)) << "the requests wait while the file is being made";
    EXPECT_EQ(gates[kind].calls.load(), 1) << "one encoding serves both";
    EXPECT_FALSE(requests[list].refused);
    EXPECT_TRUE(requests[as_other].bytes == file_of(other, rgba, 40, 30))
        << "the other file, " << requests[as_other].bytes.size() << " bytes";

    gates[kind].open.store(true);
    ASSERT_TRUE(wait_answered(first) && wait_answered(second));
    const std::string want = file_of(kind, rgba, 40, 30);
    for (size_t i : {first, second}) {
      EXPECT_FALSE(requests[i].refused) << "request " << i;
      EXPECT_EQ(requests[i].type, file_targets[kind]) << "request " << i;
      EXPECT_TRUE(requests[i].bytes == want) << "request " << i << ": " << requests[i].bytes.size() << " bytes";
    }
    const size_t later = ask(file_targets[kind]);
    ASSERT_TRUE(wait_answered(later));
    EXPECT_TRUE(requests[later].bytes == want) << "the file is kept";
    EXPECT_EQ(gates[kind].calls.load(), 1) << "and not made again";
    EXPECT_FALSE(file_job_exists(kind)) << "the worker is joined";
  }
}

TEST_F(ClipboardFilesLater, AFailedEncodingIsRefusedNotServed) {
  for (tclipfile kind : file_kinds) {
    SCOPED_TRACE(kind_name(kind));
    reset_gates();
    const tclipfile other = other_kind(kind);
    const std::string rgba = noise_rgba(20, 10, 5 + kind);
    ASSERT_TRUE(put_clipboard_picture(20, 10, rgba));
    gates[kind].fail.store(true);
    for (tfilegate& gate : gates) gate.open.store(true);
    const size_t first = ask(file_targets[kind]);
    ASSERT_TRUE(wait_answered(first));
    EXPECT_TRUE(requests[first].refused) << "got " << requests[first].bytes.size() << " bytes";
    const size_t again = ask(file_targets[kind]);
    ASSERT_TRUE(wait_answered(again));
    EXPECT_TRUE(requests[again].refused);
    EXPECT_EQ(gates[kind].calls.load(), 1) << "a picture whose file failed is not encoded again for every request";
    const size_t as_other = ask(file_targets[other]);
    ASSERT_TRUE(wait_answered(as_other));
    EXPECT_TRUE(requests[as_other].bytes == file_of(other, rgba, 20, 10)) << "the other file is still served";
  }
}

TEST_F(ClipboardFilesLater, ChangesWhileAFileIsMadeRefuseItsRequestsAndStopTheWorker) {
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
  for (tclipfile kind : file_kinds)
    for (const tcase& c : cases) {
      SCOPED_TRACE(std::string(kind_name(kind)) + ": " + c.what);
      reset_gates();
      ASSERT_TRUE(put_clipboard_picture(40, 30, noise_rgba(40, 30, 3)));
      const size_t waiting = ask(file_targets[kind]);
      ASSERT_TRUE(wait_encoding(kind));
      ASSERT_FALSE(answered(waiting));
      c.change();
      ASSERT_TRUE(wait_answered(waiting));
      EXPECT_TRUE(requests[waiting].refused) << "what it asked for is gone; got " << requests[waiting].bytes.size()
                                             << " bytes";
      EXPECT_TRUE(gates[kind].cancelled.load()) << "the worker was told to stop";
      EXPECT_FALSE(file_job_exists(kind)) << "and joined";
    }
  // After a new picture, its own files are made and served.
  reset_gates();
  ASSERT_TRUE(put_clipboard_picture(12, 9, replacement));
  for (tfilegate& gate : gates) gate.open.store(true);
  for (tclipfile kind : file_kinds) {
    const size_t fresh = ask(file_targets[kind]);
    ASSERT_TRUE(wait_answered(fresh));
    EXPECT_TRUE(requests[fresh].bytes == file_of(kind, replacement, 12, 9)) << kind_name(kind);
  }
}

TEST_F(ClipboardFilesLater, TheEndOfTheVideoRefusesEveryRequestStillWaiting) {
  ASSERT_TRUE(put_clipboard_picture(40, 30, noise_rgba(40, 30, 21)));
  // Two requests put off while their files are made, and one that reaches the program but is not
  // taken before it ends: no pump runs after it was sent.
  const size_t png = ask(file_targets[clip_file_png]), bmp = ask(file_targets[clip_file_bmp]);
  ASSERT_TRUE(wait_encoding(clip_file_png) && wait_encoding(clip_file_bmp));
  ASSERT_FALSE(answered(png) || answered(bmp));
  const size_t untaken = ask(targets);
  XSync(peer, False);

  clipboard_end();
  for (size_t i : {png, bmp, untaken}) {
    EXPECT_TRUE(answered(i)) << "request " << i << " is answered before the program goes";
    EXPECT_TRUE(requests[i].refused) << "request " << i;
  }
  EXPECT_EQ(XGetSelectionOwner(peer, clipboard), None) << "the clipboard is given up";
  for (tclipfile kind : file_kinds) {
    EXPECT_TRUE(gates[kind].cancelled.load()) << kind_name(kind) << ": the worker was told to stop";
    EXPECT_FALSE(file_job_exists(kind)) << kind_name(kind) << ": and joined";
  }
}

// The workers' encoder in the process that ends: it waits until it is cancelled.
std::atomic<int> exit_encoders_entered{0};
std::string encoder_waiting_for_cancel(tclipfile kind, const std::string&, int32_t, int32_t,
                                       const std::atomic<bool>* cancel) {
  ++exit_encoders_entered;
  while (!cancel || !cancel->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::fprintf(stderr, "%s encoder cancelled\n", kind_name(kind));
  return {};
}

TEST(ClipboardFileJob, WorkersStillRunningWhenTheProgramEndsAreCancelledAndJoined) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        clipboard_file_encoder = encoder_waiting_for_cancel;
        static const std::string pixels(4 * 4 * 4, '\x7f');
        for (tclipfile kind : file_kinds)
          if (!file_job_start(kind, pixels, 4, 4)) std::_Exit(3);
        while (exit_encoders_entered.load() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "PNG encoder cancelled.BMP encoder cancelled");
}

}  // namespace
