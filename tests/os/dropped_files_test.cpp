// Files dropped on the program's window: the text/uri-list turned into local paths, drop handles
// and their names, the notice to the loops (a second drop before the first was taken adds to it),
// and the whole XDND exchange with a drag source written in raw Xlib on the test display.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "os/dropped_files.h"
#include "os/input_state.h"
#include "os/memory.h"
#include "support/x11_test_session.h"

namespace {

// Follows a drop from the list text to the file names. parse_uri_list turns text into paths,
// drop_create and post_dropped_files put paths behind a handle, and names_of reads them back. A
// drop is announced through two globals, files_dropped set to -1 and drop_handle, so both are
// cleared between tests. In the display tests a tdragsource plays the other program; it shares one
// thread with the target window, so source_step has to run inside pump_until while a test waits
// for an answer.
std::vector<std::string> names_of(intptr_t drop) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < drop_file_count(drop); ++i) {
    string255 name;
    drop_file_name(drop, i, name);
    names.push_back(name.str());
  }
  return names;
}

TEST(UriList, LocalFilesArePercentDecodedAndTheRestLeftOut) {
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  // The empty string in front makes the sum a std::string, as a literal and a char array cannot be
  // added. Entries stay when the host is empty, localhost or this machine's name. A broken escape
  // such as %zz or %4 is kept as written, while %00 drops its whole entry.
  const std::string list = std::string() +
                           "# dragged from a file manager\r\n"
                           "file:///tmp/a%20b.png\r\n"
                           "file://localhost/x/%C3%BC.jpg\r\n"
                           "http://example.com/x.png\r\n"
                           "file://otherhost/share/x.png\r\n"
                           "file://" + host + "/home/h.png\r\n"
                           "file:/single/slash.tif\n"
                           "FILE:///upper/case.bmp\n"
                           "file:///odd%zzescape%4\r\n"
                           "file:///hidden%00zero.png\r\n"
                           "file:relative.png\r\n"
                           "file://\r\n"
                           "\r\n"
                           "file:///last/without/line/end.gif";
  const std::vector<std::string> expected = {
      "/tmp/a b.png", "/x/\xc3\xbc.jpg", "/home/h.png", "/single/slash.tif", "/upper/case.bmp",
      "/odd%zzescape%4", "/last/without/line/end.gif",
  };
  EXPECT_EQ(parse_uri_list(list), expected);
  EXPECT_TRUE(parse_uri_list("").empty());
}

// The drop notice a test leaves is taken as the main loop would take it, so the next test of the
// process starts without one.
class DropHandle : public ::testing::Test {
 protected:
  // A drop another test left untaken is no drop of this one.
  void SetUp() override { TearDown(); }
  void TearDown() override {
    // Only the notice is cleared here; the tests release the handles they made with drop_finish.
    files_dropped = 0;
    drop_handle = 0;
  }
};

TEST_F(DropHandle, NamesCountAndRelease) {
  std::string long_path = "/" + std::string(299, 'p');
  // 1 + 252 bytes come before the two-byte character, so a cut after 254 bytes would keep only its
  // first half. The name therefore has to end after 253.
  std::string umlaut_at_cut = "/" + std::string(252, 'q') + "\xc3\xbc" + "rest";  // bytes 253 and 254
  intptr_t drop = drop_create({"/tmp/a.png", long_path, umlaut_at_cut});
  ASSERT_NE(drop, 0);
  ASSERT_EQ(drop_file_count(drop), 3);
  std::vector<std::string> names = names_of(drop);
  EXPECT_EQ(names[0], "/tmp/a.png");
  EXPECT_EQ(names[1], long_path.substr(0, 254)) << "a 300-character path gives its first 254";
  EXPECT_EQ(names[2], umlaut_at_cut.substr(0, 253)) << "never cut inside a character";
  EXPECT_EQ(drop_file_path(drop, 1), long_path) << "the full path is never cut";
  EXPECT_EQ(drop_file_path(drop, 2), umlaut_at_cut);
  EXPECT_EQ(drop_file_path(drop, 3), "");
  EXPECT_EQ(drop_file_path(drop, -1), "");
  // The old content shows that an index out of range empties the name and does not just leave it
  // alone.
  string255 name("kept?");
  drop_file_name(drop, 3, name);
  EXPECT_TRUE(name.empty());
  drop_file_name(drop, -1, name);
  EXPECT_TRUE(name.empty());
  drop_finish(drop);
  EXPECT_EQ(drop_file_count(drop), 0) << "released";

  // Handles that are no drop are answered with nothing and left alone.
  uintptr_t other = global_alloc(64);
  // The third value is a live block from global_alloc that holds no drop, so being a valid block
  // must not be enough to be taken for one.
  for (intptr_t bogus : {intptr_t(0), intptr_t(12345), static_cast<intptr_t>(other)}) {
    EXPECT_EQ(drop_file_count(bogus), 0);
    drop_file_name(bogus, 0, name);
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(drop_file_path(bogus, 0), "");
    drop_finish(bogus);
  }
  EXPECT_EQ(global_size(other), 64) << "a block that is no drop is not freed";
  global_free(other);
  EXPECT_EQ(drop_create({}), 0);
}

TEST_F(DropHandle, ASecondDropBeforeTheFirstWasTakenAddsToIt) {
  files_dropped = 0;
  drop_handle = 0;
  post_dropped_files({});
  EXPECT_EQ(files_dropped, 0);
  post_dropped_files({"/a.png"});
  ASSERT_EQ(files_dropped, -1);
  intptr_t first = drop_handle;
  // files_dropped is still -1, so these names join the waiting one, behind it, under another
  // handle.
  post_dropped_files({"/b.png", "/c.png"});
  EXPECT_EQ(names_of(drop_handle), (std::vector<std::string>{"/a.png", "/b.png", "/c.png"}));
  EXPECT_EQ(drop_file_count(first), 0) << "the earlier handle was merged and released";
  // The loop takes it; the next drop starts afresh.
  files_dropped = 0;
  drop_finish(drop_handle);
  // drop_handle still holds the released value here, and the new drop must not be joined to it.
  post_dropped_files({"/d.png"});
  EXPECT_EQ(names_of(drop_handle), std::vector<std::string>{"/d.png"});
  drop_finish(drop_handle);
}

TEST_F(DropHandle, NothingWithoutAnX11Video) {
  enable_drop_files();  // before the video
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  ASSERT_NE(SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE), nullptr);
  enable_drop_files();
  EXPECT_EQ(files_dropped, 0);
  EXPECT_EQ(drop_file_count(drop_handle), 0);
  SDL_Quit();
}

// ---- The XDND exchange on the test display ----

// A drag source on a connection of its own.
struct tdragsource {
  Display* d = nullptr;
  Window w = 0;
  Window target = 0;
  // Atoms are numbers given out by the X server, so both connections get the same one for a name.
  // They hold nothing usable until open_source has run.
  Atom enter, position, status, drop, finished, selection, uri_list, copy, type_list;
  std::string list;             // served as text/uri-list
  bool got_status = false;
  // Word 0 is the target window, bit 0 of word 1 says whether a drop would be accepted, and word 4
  // is the action.
  long status_data[5] = {};
  bool got_finished = false;
  long finished_data[5] = {};
  int requests = 0;
};

void open_source(tdragsource& s, Window target) {
  s.d = XOpenDisplay(test_display().c_str());
  ASSERT_NE(s.d, nullptr);
  s.w = XCreateSimpleWindow(s.d, DefaultRootWindow(s.d), 0, 0, 1, 1, 0, 0, 0);
  s.target = target;
  s.enter = XInternAtom(s.d, "XdndEnter", False);
  s.position = XInternAtom(s.d, "XdndPosition", False);
  s.status = XInternAtom(s.d, "XdndStatus", False);
  s.drop = XInternAtom(s.d, "XdndDrop", False);
  s.finished = XInternAtom(s.d, "XdndFinished", False);
  s.selection = XInternAtom(s.d, "XdndSelection", False);
  s.uri_list = XInternAtom(s.d, "text/uri-list", False);
  s.copy = XInternAtom(s.d, "XdndActionCopy", False);
  s.type_list = XInternAtom(s.d, "XdndTypeList", False);
  // The target fetches the list from the owner of XdndSelection, so the source has to own it
  // before the drag starts. XSync waits until the server has handled the requests.
  XSetSelectionOwner(s.d, s.selection, s.w, CurrentTime);
  XSync(s.d, False);
}

void close_source(tdragsource& s) {
  // Makes a second call harmless, such as TearDown after a test that closed the source itself.
  if (!s.d) return;
  XDestroyWindow(s.d, s.w);
  XCloseDisplay(s.d);
  s.d = nullptr;
}

void send_to_target(tdragsource& s, Atom type, long l1, long l2, long l3, long l4) {
  XEvent ev;
  std::memset(&ev, 0, sizeof ev);
  ev.xclient.type = ClientMessage;
  ev.xclient.window = s.target;
  ev.xclient.message_type = type;
  ev.xclient.format = 32;
  // Word 0 names the source window, which is where the target sends its answers.
  ev.xclient.data.l[0] = static_cast<long>(s.w);
  ev.xclient.data.l[1] = l1;
  ev.xclient.data.l[2] = l2;
  ev.xclient.data.l[3] = l3;
  ev.xclient.data.l[4] = l4;
  // With an empty event mask the server delivers to the client that created the window, whatever
  // events it selected. XFlush is needed because Xlib buffers requests.
  XSendEvent(s.d, s.target, False, NoEventMask, &ev);
  XFlush(s.d);
}

// Handles what reached the source: the target's answers and its request for the list.
void source_step(tdragsource& s) {
  // XPending keeps XNextEvent from blocking, which would also stop the target on the same thread.
  while (XPending(s.d)) {
    XEvent ev;
    XNextEvent(s.d, &ev);
    if (ev.type == ClientMessage && ev.xclient.message_type == s.status) {
      s.got_status = true;
      for (int i = 0; i < 5; ++i) s.status_data[i] = ev.xclient.data.l[i];
    } else if (ev.type == ClientMessage && ev.xclient.message_type == s.finished) {
      s.got_finished = true;
      for (int i = 0; i < 5; ++i) s.finished_data[i] = ev.xclient.data.l[i];
    } else if (ev.type == SelectionRequest) {
      const XSelectionRequestEvent& req = ev.xselectionrequest;
      ++s.requests;
      XEvent reply;
      std::memset(&reply, 0, sizeof reply);
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = req.requestor;
      reply.xselection.selection = req.selection;
      reply.xselection.target = req.target;
      reply.xselection.time = req.time;
      // None tells the requestor that its request was refused, and it stays so for any target but
      // text/uri-list.
      reply.xselection.property = None;
      if (req.target == s.uri_list) {
        // The property is written before the reply goes out, because the reply tells the target to
        // read it.
        XChangeProperty(s.d, req.requestor, req.property, s.uri_list, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(s.list.data()), static_cast<int>(s.list.size()));
        reply.xselection.property = req.property;
      }
      XSendEvent(s.d, req.requestor, False, NoEventMask, &reply);
      XFlush(s.d);
    }
  }
}

class DragAndDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (no_test_display()) GTEST_SKIP() << "no test display (scripts/test.sh starts one and exports GAVRO_TEST_DISPLAY)";
    std::string error;
    ASSERT_TRUE(open_x11_test_window(error)) << error;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWMInfo(&info), 1);
    // wmwindow is SDL's outer window, the one a window manager handles, so the drag messages are
    // addressed to it.
    target = info.info.x11.wmwindow;
    files_dropped = 0;
    drop_handle = 0;
    enable_drop_files();
  }
  void TearDown() override {
    close_source(source);
    close_x11_test_window();
  }

  // Drags over the window with the given types, then drops.
  void drag_and_drop(const std::vector<Atom>& types) {
    // The top byte holds the protocol version, 5. The message has room for only three types; with
    // more, bit 0 is set and they all go into the XdndTypeList property. Unused words stay 0,
    // which is None.
    long l1 = 5L << 24;
    long t[3] = {0, 0, 0};
    if (types.size() > 3) {
      l1 |= 1;
      std::vector<long> items(types.begin(), types.end());
      XChangeProperty(source.d, source.w, source.type_list, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(items.data()), static_cast<int>(items.size()));
    } else {
      for (size_t i = 0; i < types.size(); ++i) t[i] = static_cast<long>(types[i]);
    }
    send_to_target(source, source.enter, l1, t[0], t[1], t[2]);
    // The pointer's root coordinates share one word with x in the upper 16 bits, so this is the
    // point 10, 10.
    send_to_target(source, source.position, 0, (10L << 16) | 10, CurrentTime, static_cast<long>(source.copy));
    // XDND wants the target's status before the drop, so the drop waits for it.
    ASSERT_TRUE(pump_until([&] { source_step(source); return source.got_status; }, 10000)) << "XdndStatus came";
    send_to_target(source, source.drop, 0, CurrentTime, 0, 0);
    ASSERT_TRUE(pump_until([&] { source_step(source); return source.got_finished; }, 10000)) << "XdndFinished came";
  }

  Window target = 0;
  tdragsource source;
};

TEST_F(DragAndDrop, DroppedFilesArriveAsADropHandle) {
  // The window says it takes drops.
  open_source(source, target);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(source.d, target, XInternAtom(source.d, "XdndAware", False), 0, 1, False, XA_ATOM,
                               &type, &format, &count, &after, &data),
            Success);
  ASSERT_EQ(count, 1u);
  // Xlib returns format 32 data as an array of long. The value is the protocol version the window
  // supports.
  EXPECT_EQ(*reinterpret_cast<long*>(data), 5);
  XFree(data);

  source.list = "file:///tmp/drop%20one.png\r\n# a comment\r\nfile://localhost/home/%C3%BC/b.jpg\r\n"
                "https://example.com/c.png\r\n";
  // The list type stands last of four, and the type words of the message stay 0, so the target can
  // find it only in the property.
  std::vector<Atom> types = {XInternAtom(source.d, "text/plain", False), XInternAtom(source.d, "UTF8_STRING", False),
                             XInternAtom(source.d, "x-special/gnome-icon-list", False), source.uri_list};
  drag_and_drop(types);  // four types: read from the source's XdndTypeList
  EXPECT_EQ(static_cast<Window>(source.status_data[0]), target);
  EXPECT_EQ(source.status_data[1] & 1, 1) << "accepted";
  EXPECT_EQ(static_cast<Atom>(source.status_data[4]), source.copy);
  EXPECT_EQ(source.requests, 1);
  EXPECT_EQ(source.finished_data[1] & 1, 1) << "the drop was taken";
  EXPECT_EQ(static_cast<Atom>(source.finished_data[2]), source.copy);
  ASSERT_EQ(files_dropped, -1);
  EXPECT_EQ(names_of(drop_handle), (std::vector<std::string>{"/tmp/drop one.png", "/home/\xc3\xbc/b.jpg"}));
  drop_finish(drop_handle);
}

TEST_F(DragAndDrop, DragsWithoutFilesAreRefused) {
  struct tcase {
    const char* what;
    std::vector<const char*> types;
    std::string list;
    bool accepted_while_dragging;
  };
  // The first drag offers no usable type and is refused while it moves. The second offers
  // text/uri-list, so it is accepted until the drop, when the list turns out to hold no local
  // path.
  const tcase cases[] = {
      {"only text", {"text/plain", "UTF8_STRING"}, "", false},
      {"a list without local files", {"text/uri-list"}, "http://example.com/a.png\r\n", true},
  };
  for (const tcase& c : cases) {
    open_source(source, target);
    std::vector<Atom> types;
    for (const char* t : c.types) types.push_back(XInternAtom(source.d, t, False));
    source.list = c.list;
    drag_and_drop(types);
    EXPECT_EQ((source.status_data[1] & 1) != 0, c.accepted_while_dragging) << c.what;
    EXPECT_EQ(source.finished_data[1] & 1, 0) << c.what << ": the source hears that nothing was taken";
    EXPECT_EQ(files_dropped, 0) << c.what;
    close_source(source);
    // Without fresh got_status and got_finished flags the next case's waits would end at once on
    // this case's answers. Closing comes first because the assignment overwrites the Display
    // pointer.
    source = tdragsource{};
  }
}

}  // namespace
