// The main window, the display, the operating-system description and error texts.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/library.h"
#include "os/os_error.h"
#include "support/kept_globals.h"
#include "os/os_version.h"
#include "os/os_window.h"
#include "support/x11_test_session.h"
#include "support/x11_windows.h"
#include "support/wait.h"

TEST(OsVersion, DistributionAndKernel) {
  EXPECT_EQ(version_text_from("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "Linux",
                              "6.1.0-18-amd64", "x86_64")
                .view(),
            "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64 x86_64");
  EXPECT_EQ(version_text_from("NAME=Alpine\n", "Linux", "6.6", "x86_64").view(), "Alpine, Linux 6.6 x86_64");
  EXPECT_EQ(version_text_from("", "Linux", "6.6", "").view(), "Linux 6.6");
  EXPECT_EQ(version_text_from("", "", "", "").view(), "Unknown platform");
  string255 live = windows_version_text();
  EXPECT_FALSE(live.empty());
  EXPECT_NE(live.view().find("Linux"), std::string_view::npos) << live.str();
}

TEST(OsError, TextOfTheLastError) {
  // A successful load forgets the failed one an earlier test of the process may have left.
  tlibhandle zlib = load_library("libz.so.1");
  ASSERT_NE(zlib, 0u) << last_library_error();
  free_library(zlib);
  errno = ENOENT;
  string255 t = last_os_error_text();
  EXPECT_EQ(t.view(), "No such file or directory");
  load_library("libgavro-missing.so.1");
  t = last_os_error_text();
  EXPECT_NE(t.view().find("libgavro-missing.so.1"), std::string_view::npos) << t.str();
  EXPECT_LE(t.size(), 255u);
}

TEST(MainWindow, NothingWithoutAVideoWindow) {
  EXPECT_EQ(find_window("Gavro Atelier"), 0u);
  int32_t l = 1, t = 1, r = 1, b = 1;
  main_window = 0;
  main_window_rect(l, t, r, b);
  EXPECT_EQ(l | t | r | b, 0);
  EXPECT_FALSE(set_window_icon());
  maximize_main_window("Gavro Atelier");
}

TEST(MainWindow, DummyVideoHasNoOperatingSystemWindow) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
  ASSERT_NE(SDL_SetVideoMode(320, 200, 32, SDL_SWSURFACE), nullptr);
  SDL_WM_SetCaption("Gavro Atelier", nullptr);
  EXPECT_EQ(find_window("Gavro Atelier"), 0u);
  SDL_Quit();
}

TEST(MainWindow, FoundByCaptionOnTheTestDisplay) {
  const char* display = std::getenv("GAVRO_TEST_DISPLAY");
  if (no_test_display()) GTEST_SKIP() << "no test display (scripts/test.sh starts one)";
  // Hold the shared display: another test's program window would carry the same caption, and ours
  // would show in that test's pictures.
  tdisplaysession session;
  ASSERT_TRUE(session.open()) << "cannot reach the test display";
  const tkeptenvironment kept({"DISPLAY", "SDL_VIDEODRIVER"});
  setenv("DISPLAY", display, 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  // The test display refuses a connection now and then while many tests connect at once.
  ASSERT_TRUE(wait_until([] { return SDL_Init(SDL_INIT_VIDEO) == 0; })) << SDL_GetError();
  ASSERT_NE(SDL_SetVideoMode(400, 300, 32, SDL_SWSURFACE), nullptr);
  SDL_WM_SetCaption("Gavro Atelier", nullptr);
  EXPECT_EQ(find_window("Gavro"), 0u) << "exactly that caption";
  main_window = find_window("Gavro Atelier");
  EXPECT_NE(main_window, 0u);
  int32_t l, t, r, b;
  main_window_rect(l, t, r, b);
  EXPECT_EQ(r - l, 400);
  EXPECT_EQ(b - t, 300);
  int32_t w, h, bpp, hz;
  EXPECT_TRUE(display_size_and_depth(w, h, bpp));
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 1024);
  EXPECT_EQ(bpp, 32);
  EXPECT_TRUE(display_size_and_refresh(w, h, hz));
  EXPECT_GE(hz, 0);
  SDL_Quit();
}

TEST(Display, HeadlessGivesFalseAndZeros) {
  const tkeptenvironment kept({"DISPLAY"});
  SDL_Quit();  // a video an earlier test of the process left up would answer
  unsetenv("DISPLAY");
  int32_t w = 5, h = 5, bpp = 5, hz = 5;
  EXPECT_FALSE(display_size_and_depth(w, h, bpp));
  EXPECT_EQ(w | h | bpp, 0);
  EXPECT_FALSE(display_size_and_refresh(w, h, hz));
  EXPECT_EQ(hz, 0);
}

TEST(Display, ReachableOnlyWhenAServerAnswers) {
  const char* kept = std::getenv("DISPLAY");
  const std::string saved = kept ? kept : "";
  unsetenv("DISPLAY");
  EXPECT_FALSE(x_display_reachable());
  setenv("DISPLAY", ":12345", 1);
  EXPECT_FALSE(x_display_reachable());
  const char* test = std::getenv("GAVRO_TEST_DISPLAY");
  if (test && *test) {
    setenv("DISPLAY", test, 1);
    EXPECT_TRUE(x_display_reachable());
  }
  if (kept) setenv("DISPLAY", saved.c_str(), 1);
  else unsetenv("DISPLAY");
}

namespace {

// Binds the socket to the abstract name of the first local display from `first` on that has no
// socket file, and gives that display's name (empty when none of a hundred is free).
std::string bind_unserved_display(int listener, int first) {
  for (int n = first; n < first + 100; ++n) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    if (access(path.c_str(), F_OK) == 0) continue;
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path + 1, path.c_str(), path.size());  // the abstract name, no file
    if (bind(listener, reinterpret_cast<sockaddr*>(&a), socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size())) == 0)
      return ":" + std::to_string(n);
  }
  return {};
}

}  // namespace

// A display whose server listens but turns every client away before its greeting, as a server too
// busy to take one does: it is asked again until the wait is over, where a display nobody serves is
// given up at once. Only local displays ("[unix]:<n>") are looked for on their sockets.
TEST(Display, AServerThatTurnsClientsAwayIsAskedAgainForTheWait) {
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  const std::string display = bind_unserved_display(listener, 12300);
  ASSERT_FALSE(display.empty());
  ASSERT_EQ(listen(listener, 16), 0);
  std::atomic<int> accepted{0};
  std::thread turner([&] {
    for (int fd; (fd = accept(listener, nullptr, nullptr)) >= 0; ++accepted) close(fd);
  });
  EXPECT_EQ(x_display_listening(display.c_str()), 1);
  EXPECT_EQ(x_display_listening((display + ".0").c_str()), 1);
  EXPECT_EQ(x_display_listening(("unix" + display).c_str()), 1);
  EXPECT_EQ(x_display_listening(":12345"), 0);
  EXPECT_EQ(x_display_listening("otherhost:0"), -1);
  EXPECT_EQ(x_display_listening(nullptr), 0);

  const char* kept = std::getenv("DISPLAY");
  const std::string saved = kept ? kept : "";
  setenv("DISPLAY", display.c_str(), 1);
  const int before = accepted.load();
  EXPECT_FALSE(x_display_reachable(0)) << "no wait: one look";
  const int one_look = accepted.load() - before;
  EXPECT_FALSE(x_display_reachable(1000));
  EXPECT_GT(accepted.load() - before - one_look, 2 * one_look) << "asked again during the wait";
  // Nobody serves: given up at once (a wait of a minute would time the test out).
  setenv("DISPLAY", ":12345", 1);
  EXPECT_FALSE(x_display_reachable(60000));
  if (kept) setenv("DISPLAY", saved.c_str(), 1);
  else unsetenv("DISPLAY");
  shutdown(listener, SHUT_RDWR);
  turner.join();
  close(listener);
}

// The refusal that comes while the client writes its greeting: the X library reads the
// authority file after it has connected, so an authority file that is a pipe holds the client
// there until the server has stopped taking data. The greeting then goes into a broken pipe; the
// process lives on and is told the display did not open.
TEST(Display, AServerThatStopsReadingBeforeTheGreetingDoesNotEndTheProcess) {
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  const std::string display = bind_unserved_display(listener, 12400);
  ASSERT_FALSE(display.empty());
  ASSERT_EQ(listen(listener, 4), 0);
  const std::string authority = ::testing::TempDir() + "greeting_authority_" + std::to_string(getpid());
  unlink(authority.c_str());
  ASSERT_EQ(mkfifo(authority.c_str(), 0600), 0);
  const tkeptenvironment kept({"DISPLAY", "XAUTHORITY"});
  setenv("DISPLAY", display.c_str(), 1);
  setenv("XAUTHORITY", authority.c_str(), 1);
  int taken = -1;
  std::thread server([&] {
    // The server stops reading, so the connection still looks writable and the greeting meets a
    // broken pipe; only then may the client read its (empty) authority and write.
    taken = accept(listener, nullptr, nullptr);
    if (taken >= 0) shutdown(taken, SHUT_RD);
    const int pipe_end = open(authority.c_str(), O_WRONLY);
    if (pipe_end >= 0) close(pipe_end);
  });
  EXPECT_FALSE(x_display_reachable(0));
  server.join();
  if (taken >= 0) close(taken);
  close(listener);
  unlink(authority.c_str());
}

namespace {

// RandR's screen-change event as Xrandr.h lays it out (the test has no Xrandr headers).
struct tscreenchangeevent {
  int type;
  unsigned long serial;
  Bool send_event;
  Display* display;
  Window window, root;
  Time timestamp, config_timestamp;
  unsigned short size_index, subpixel_order, rotation;
  int width, height, mwidth, mheight;
};

}  // namespace

// The test display cannot change its size, so another client sends the program's window the
// event the X server sends when it does.
TEST(Display, AScreenChangeOfTheXServerSetsTheNotice) {
  if (no_test_display()) GTEST_SKIP() << "no test display (scripts/test.sh starts one)";
  EXPECT_FALSE(watch_display_changes()) << "no video window yet";
  std::string error;
  ASSERT_TRUE(open_x11_test_window(error)) << error;
  ASSERT_TRUE(watch_display_changes());
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_EQ(SDL_GetWMInfo(&info), 1);

  Display* other = XOpenDisplay(test_display().c_str());
  ASSERT_NE(other, nullptr);
  tlibhandle randr = load_library("libXrandr.so.2");
  ASSERT_NE(randr, 0u);
  auto query = reinterpret_cast<Bool (*)(Display*, int*, int*)>(get_proc_address(randr, "XRRQueryExtension"));
  int event_base = 0, error_base = 0;
  ASSERT_TRUE(query && query(other, &event_base, &error_base));  // also teaches this Xlib the event
  const Window root = DefaultRootWindow(other);
  XEvent ev{};
  auto* change = reinterpret_cast<tscreenchangeevent*>(&ev);
  change->type = event_base;  // RRScreenChangeNotify
  change->window = change->root = root;
  change->rotation = 1;
  change->width = DisplayWidth(other, DefaultScreen(other));
  change->height = DisplayHeight(other, DefaultScreen(other));
  change->mwidth = DisplayWidthMM(other, DefaultScreen(other));
  change->mheight = DisplayHeightMM(other, DefaultScreen(other));

  display_changed = 0;
  ASSERT_NE(XSendEvent(other, info.info.x11.window, False, 0, &ev), 0);
  XSync(other, False);
  EXPECT_TRUE(pump_until([] { return display_changed != 0; }, 5000));
  XCloseDisplay(other);
  close_x11_test_window();
}

TEST(MainWindow, AsksTheWindowManagerForAMinimumSize) {
  if (no_test_display()) GTEST_SKIP() << "no test display (scripts/test.sh starts one)";
  std::string error;
  ASSERT_TRUE(open_x11_test_window(error)) << error;
  set_main_window_min_size(640, 480);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_EQ(SDL_GetWMInfo(&info), 1);
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(info.info.x11.display, info.info.x11.wmwindow, &hints, &supplied));
  EXPECT_TRUE(hints.flags & PMinSize);
  EXPECT_EQ(hints.min_width, 640);
  EXPECT_EQ(hints.min_height, 480);
  close_x11_test_window();
}

// Space held two seconds through XTest, past the program's repeat delay and the X server's own:
// the pump gets one press, SDL's repeats of it and one release, and the key typed after it. The X
// server's repeats, a release and a press each, would reach the pump as a release of the held key
// and a new press whenever SDL read the two apart.
TEST(MainWindow, AHeldKeyRepeatsOnlyBySdlsOwnRepeat) {
  if (no_test_display()) GTEST_SKIP() << "no test display (scripts/test.sh starts one)";
  EXPECT_FALSE(detectable_key_repeat()) << "no video window yet";
  std::string error;
  ASSERT_TRUE(open_x11_test_window(error)) << error;
  SDL_EnableKeyRepeat(500, 30);
  EXPECT_TRUE(detectable_key_repeat());
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_EQ(SDL_GetWMInfo(&info), 1);
  Display* hand = open_test_display_connection();
  ASSERT_NE(hand, nullptr);
  XSetInputFocus(hand, info.info.x11.wmwindow, RevertToPointerRoot, CurrentTime);
  XSync(hand, False);
  while (key_pending()) read_key();
  forget_key_repeat();
  const KeyCode space = XKeysymToKeycode(hand, XK_space), a = XKeysymToKeycode(hand, XK_a);
  XTestFakeKeyEvent(hand, space, True, 200);  // a moment after the focus change, which SDL takes first
  XTestFakeKeyEvent(hand, space, False, 2000);
  XTestFakeKeyEvent(hand, a, True, 20);
  XTestFakeKeyEvent(hand, a, False, 20);
  XFlush(hand);  // not XSync: that would return only after the server's delays, with nothing pumped
  // The keys as a loop takes them, one pass of the pump after another, each pass sleeping until the
  // next event as the program's loops do.
  std::vector<tkeyevent> taken;
  const uint32_t give_up = SDL_GetTicks() + program_wait_ms;
  while ((taken.empty() || taken.back().symbol != SDLK_a) && SDL_GetTicks() < give_up) {
    processmessages();
    while (key_pending()) {
      taken.push_back(key_queue.front());
      read_key();
    }
  }
  int32_t presses = 0, repeats = 0;
  for (const tkeyevent& k : taken) {
    if (k.symbol != SDLK_SPACE) continue;
    ++(k.repeat ? repeats : presses);
  }
  ASSERT_FALSE(taken.empty());
  EXPECT_EQ(taken.back().symbol, SDLK_a);
  EXPECT_FALSE(taken.back().repeat);
  EXPECT_EQ(presses, 1) << "the held Space was let go and pressed again";
  EXPECT_GT(repeats, 20) << "SDL repeats the held key";
  XCloseDisplay(hand);
  close_x11_test_window();
}
