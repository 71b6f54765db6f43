// The X11 connection that SDL 1.2 opened for its video window, as the clipboard and drag-and-drop
// code use it: SDL's display and windows, one hidden window of our own on that display, the lock
// SDL asks for around Xlib calls, a trap that counts X errors instead of letting Xlib end the
// program (peers vanish at any moment), and server time stamps. Without an X11 video (the dummy
// driver, or before the video is up) there is no session, and its users report "nothing
// available". GUI thread only.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

struct tx11session {
  Display* display;     // SDL's event connection (the display of SDL_GetWMInfo)
  Window wm_window;     // the top-level window the window manager frames (main_window)
  Window sdl_window;    // SDL's drawing window inside it
  Window fs_window;     // SDL's full-screen window
  Window helper;        // hidden and never mapped: owns our selections and receives their data
  void (*lock)();       // SDL's display lock (may be nil)
  void (*unlock)();
  uint32_t generation;  // new for every session built, so users can tell a new connection
};

// How long we wait for a peer, in milliseconds, before giving up on it.
constexpr uint32_t x11_peer_timeout_ms = 5000;

// The session of SDL's current video window, built on first use; nil without an X11 video. A
// session whose display or top-level window no longer matches SDL's is dropped without touching
// the old connection (SDL closed it) and a new one is built.
tx11session* x11_session();
// Drops the current session without any X call; the next x11_session builds a new one.
void x11_drop_session();

// Takes SDL's lock and starts trapping X errors. Pairs may nest; only the outermost pair locks,
// synchronises and restores the previous error handler.
void x11_enter(const tx11session& s);
// Flushes the requests made since x11_enter to the server and waits for their errors (outermost
// pair only), then releases the trap and the lock. Returns the X errors trapped inside the pair.
int32_t x11_leave(const tx11session& s);

// The atom of name, created when missing (None when the session has no display).
Atom x11_atom(const tx11session& s, const char* name);

// A current server time stamp, for taking ownership of a selection and asking for its data:
// a zero-length append to a property of the helper window, and the time of the change notice.
// CurrentTime when the notice did not come within x11_peer_timeout_ms; a helper window that is
// gone (an X error) drops the session.
Time x11_server_time(tx11session& s);

// Flushes the requests and waits up to timeout_ms for new data on the display's connection (events
// already in Xlib's queue do not count: the caller has looked at them). False when the time ran out.
bool x11_wait_readable(const tx11session& s, uint32_t timeout_ms);
