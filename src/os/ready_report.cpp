// The readiness report (see ready_report.h): the descriptor from the environment, the mark read
// from our window, and the report line.
#include "os/ready_report.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "os/hooks.h"
#include "os/input_state.h"
#include "os/x11_session.h"

int32_t (*ready_image_hook)() = nullptr;
int32_t (*ready_window_hook)(string255& caption, treadyrect& rect) = nullptr;

namespace {

constexpr const char* descriptor_variable = "GAVRO_READY_FD";
constexpr const char* mark_atom = "GAVRO_READY_MARK";

enum class treportstate { unread, off, on };
treportstate state = treportstate::unread;
int report_descriptor = -1;
int64_t passes = 0;
long newest_mark = 0;
const char* innermost_loop = nullptr;

// The descriptor named in the environment, when it is open. It is not handed to the programs we
// start, and a reader that falls behind costs reports, never a blocked program.
int descriptor_from_environment() {
  const char* text = std::getenv(descriptor_variable);
  if (!text || !*text) return -1;
  char* end = nullptr;
  const long fd = std::strtol(text, &end, 10);
  if (*end != '\0' || fd < 0 || fd > 65535) return -1;
  const int flags = fcntl(static_cast<int>(fd), F_GETFD);
  if (flags < 0) return -1;
  fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC);
  fcntl(static_cast<int>(fd), F_SETFL, fcntl(static_cast<int>(fd), F_GETFL) | O_NONBLOCK);
  return static_cast<int>(fd);
}

// Reads the newest mark from our top-level window. False when events came in while the answer was
// awaited: they stand before the mark and are not handled yet, so this is no time to report it.
bool read_mark() {
  tx11session* s = x11_session();
  if (!s || !s->wm_window) return true;
  const Atom mark = x11_atom(*s, mark_atom);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  x11_enter(*s);
  const int got = XGetWindowProperty(s->display, s->wm_window, mark, 0, 1, False, XA_INTEGER, &type, &format, &items,
                                     &after, &data);
  x11_leave(*s);
  if (got == Success && data && type == XA_INTEGER && format == 32 && items == 1)
    newest_mark = *reinterpret_cast<long*>(data);
  if (data) XFree(data);
  return XEventsQueued(s->display, QueuedAlready) == 0;
}

}  // namespace

tpumploop::tpumploop(const char* name) : outer(innermost_loop) { innermost_loop = name; }
tpumploop::~tpumploop() { innermost_loop = outer; }

bool ready_report_on() {
  if (state == treportstate::unread) {
    report_descriptor = descriptor_from_environment();
    state = report_descriptor >= 0 ? treportstate::on : treportstate::off;
  }
  return state == treportstate::on;
}

const char* pump_loop_name() {
  if (innermost_loop) return innermost_loop;
  return mouse_left || mouse_right || mouse_middle ? "held" : "modal";
}

void report_ready() {
  if (state == treportstate::off || !ready_report_on() || !read_mark()) return;
  string255 caption;
  treadyrect rect;
  const int32_t window = call_hook_or(0, ready_window_hook, caption, rect);
  std::string shown(caption.view());
  for (char& c : shown)
    if (c == '\n' || c == '\r') c = ' ';
  const char* loop = pump_loop_name();
  char line[512];
  const int length = std::snprintf(
      line, sizeof line, "ready pass=%lld mark=%ld loop=%s modal=%d image=%d window=%d rect=%d,%d,%d,%d title=%s\n",
      static_cast<long long>(++passes), newest_mark, loop, std::strcmp(loop, main_pump_loop) == 0 ? 0 : 1,
      call_hook_or(0, ready_image_hook), window, rect.x1, rect.y1, rect.x2, rect.y2, shown.c_str());
  if (length <= 0) return;
  // One write of a line shorter than a pipe's atomic size: whole, or not at all when the reader
  // lags (the next report says as much).
  [[maybe_unused]] const ssize_t written =
      write(report_descriptor, line, std::min<size_t>(static_cast<size_t>(length), sizeof line - 1));
}
