// SDL's X11 connection with our hidden helper window, the error trap, atoms and server time
// stamps; see x11_session.h.
#include "os/x11_session.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <poll.h>

#include <cstring>

#include "os/clock.h"

namespace {

// Keeps a single record of the X connection SDL reports, together with a helper window created on
// it, and wraps the Xlib requests in an error trap that can nest. Every call of x11_session
// compares the record with SDL's present state, and drops or rebuilds it before handing out a
// pointer to it. Atom lookups and time stamps then work through that record, bracketed by
// x11_enter and x11_leave, which share the trap's counters. Dropping the record empties the atom
// cache too, because atoms are only valid on the server that gave them.
tx11session current{};
bool have_session = false;
// Survives a dropped session, so a rebuilt one gets a new number. The first session is 1, which
// leaves 0 free to mean "no session".
uint32_t last_generation = 0;

// ---- Error trap ----

constexpr int32_t max_trap_depth = 16;
int32_t trap_depth = 0;
// The error count when each level was entered. If the count is 2 when an inner pair starts and 3
// when it ends, that pair reports 1.
int32_t trap_start[max_trap_depth];
int32_t trapped_errors = 0;
XErrorHandler previous_handler = nullptr;

int trap_handler(Display*, XErrorEvent*) {
  ++trapped_errors;
  return 0;
}

// ---- Atoms, cached per session (the names are literals of the callers) ----

struct tatomentry {
  // Only the pointer is kept, so a name must outlive the cache entry.
  const char* name;
  Atom atom;
};
constexpr int32_t max_cached_atoms = 64;
tatomentry atom_cache[max_cached_atoms];
int32_t atom_count = 0;

bool sdl_x11_info(SDL_SysWMinfo& info) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_GetVideoSurface()) return false;
  std::memset(&info, 0, sizeof info);
  // SDL_GetWMInfo checks this version, so it is filled in after the memset, which would wipe it,
  // and before the call.
  SDL_VERSION(&info.version);
  return SDL_GetWMInfo(&info) == 1 && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display;
}

bool build_session(const SDL_SysWMinfo& info) {
  tx11session s{};
  s.display = info.info.x11.display;
  s.wm_window = info.info.x11.wmwindow;
  s.sdl_window = info.info.x11.window;
  s.fs_window = info.info.x11.fswindow;
  s.lock = info.info.x11.lock_func;
  s.unlock = info.info.x11.unlock_func;
  x11_enter(s);
  Window root = DefaultRootWindow(s.display);
  s.helper = XCreateSimpleWindow(s.display, root, -10, -10, 1, 1, 0, 0, 0);
  // The helper hears about its own properties: selection data, INCR chunks and time stamps.
  if (s.helper) XSelectInput(s.display, s.helper, PropertyChangeMask);
  // XCreateSimpleWindow returns an id before the server has seen the request, so only the error
  // count shows whether the window exists.
  int32_t errors = x11_leave(s);
  if (!s.helper || errors) return false;
  s.generation = ++last_generation;
  current = s;
  have_session = true;
  atom_count = 0;
  return true;
}

// Xlib calls this while it walks its queue, so it must not call Xlib itself. Deletions of the
// property do not match.
Bool is_time_notice(Display*, XEvent* ev, XPointer arg) {
  const auto* want = reinterpret_cast<const XPropertyEvent*>(arg);
  return ev->type == PropertyNotify && ev->xproperty.window == want->window &&
         ev->xproperty.atom == want->atom && ev->xproperty.state == PropertyNewValue;
}

}  // namespace

tx11session* x11_session() {
  SDL_SysWMinfo info;
  if (!sdl_x11_info(info)) {
    x11_drop_session();
    return nullptr;
  }
  if (have_session && (current.display != info.info.x11.display ||
                       current.wm_window != info.info.x11.wmwindow))
    x11_drop_session();
  if (!have_session && !build_session(info)) return nullptr;
  // The window handles may move between SDL's windows (full screen); keep them current.
  current.sdl_window = info.info.x11.window;
  current.fs_window = info.info.x11.fswindow;
  return &current;
}

void x11_drop_session() {
  have_session = false;
  current = tx11session{};
  atom_count = 0;
}

void x11_enter(const tx11session& s) {
  if (trap_depth >= max_trap_depth) {  // deeper nesting is a fault of ours; keep counting
    ++trap_depth;
    return;
  }
  if (trap_depth == 0) {
    // The lock is taken before the handler is swapped and released after it is restored, so the
    // swap happens under the lock.
    if (s.lock) s.lock();
    previous_handler = XSetErrorHandler(trap_handler);
  }
  trap_start[trap_depth++] = trapped_errors;
}

int32_t x11_leave(const tx11session& s) {
  if (trap_depth <= 0) return 0;
  // Mirrors the levels that x11_enter only counted: with 16 pairs open, a 17th has no slot in
  // trap_start, so leaving it just steps the depth back to 16.
  if (trap_depth > max_trap_depth) {
    --trap_depth;
    return 0;
  }
  // Errors arrive asynchronously. Without this round trip a late one would miss the count and
  // reach the previous handler.
  if (s.display) XSync(s.display, False);
  int32_t errors = trapped_errors - trap_start[--trap_depth];
  if (trap_depth == 0) {
    XSetErrorHandler(previous_handler);
    previous_handler = nullptr;
    trapped_errors = 0;
    if (s.unlock) s.unlock();
  }
  return errors;
}

Atom x11_atom(const tx11session& s, const char* name) {
  if (!s.display || !name) return None;
  for (int32_t i = 0; i < atom_count; ++i)
    if (atom_cache[i].name == name || std::strcmp(atom_cache[i].name, name) == 0) return atom_cache[i].atom;
  x11_enter(s);
  Atom a = XInternAtom(s.display, name, False);
  x11_leave(s);
  // With the cache full the atom is still returned; it merely costs a server round trip each time.
  if (a != None && atom_count < max_cached_atoms) atom_cache[atom_count++] = {name, a};
  return a;
}

Time x11_server_time(tx11session& s) {
  Atom stamp = x11_atom(s, "GAVRO_TIMESTAMP");
  if (stamp == None) return CurrentTime;
  static const unsigned char nothing[1] = {0};
  x11_enter(s);
  XChangeProperty(s.display, s.helper, stamp, XA_INTEGER, 8, PropModeAppend, nothing, 0);
  if (x11_leave(s)) {
    // When s is the record handed out by x11_session, this clears it as well, so s must not be
    // used afterwards.
    x11_drop_session();
    return CurrentTime;
  }
  XPropertyEvent want{};
  want.window = s.helper;
  want.atom = stamp;
  uint32_t start = get_ticks();
  for (;;) {
    XEvent ev;
    x11_enter(s);
    // Takes only the matching notice out of the queue; other events stay there in their order.
    bool found = XCheckIfEvent(s.display, &ev, is_time_notice, reinterpret_cast<XPointer>(&want));
    x11_leave(s);
    if (found) return ev.xproperty.time;
    uint32_t spent = get_ticks() - start;
    if (spent >= x11_peer_timeout_ms) return CurrentTime;
    // The last slice is cut to the time left: after 4990 ms it waits 10 ms, not 20.
    x11_wait_readable(s, x11_peer_timeout_ms - spent < 20 ? x11_peer_timeout_ms - spent : 20);
  }
}

bool x11_wait_readable(const tx11session& s, uint32_t timeout_ms) {
  if (!s.display) return false;
  // Events already in Xlib's queue were looked at by the caller; wait for new data on the wire.
  if (s.lock) s.lock();
  XFlush(s.display);
  int fd = ConnectionNumber(s.display);
  if (s.unlock) s.unlock();
  pollfd p{fd, POLLIN, 0};
  // Polls with the lock released, so the wait holds up nobody who needs the display. An
  // interrupted poll returns -1 and counts as no data.
  return poll(&p, 1, static_cast<int>(timeout_ms)) > 0;
}
