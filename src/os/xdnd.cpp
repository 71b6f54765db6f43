// The XDND target: accepting files dragged onto the program's window; see xdnd.h.
#include "os/xdnd.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <cstring>
#include <vector>

#include "os/dropped_files.h"
#include "os/event_pump.h"
#include "os/x11_selection.h"

namespace {

// The drag now over our window.
struct tdrag {
  // None means that no drag is under way; position and drop messages are then ignored.
  Window source;
  // Sent back to the source in every answer, as the window the answer speaks for.
  Window target;      // the window of ours it is over
  int32_t version;
  bool acceptable;    // the source offers text/uri-list
};

// A drop whose list is being read.
struct tdropread {
  Window source;
  Window target;
  // The session the read began in. Window ids of an older connection must not be answered on a new
  // one.
  uint32_t generation;
};

tdrag drag{};
tdropread reading{};
// 0 until dropping is switched on. After a session is rebuilt the numbers differ, and messages are
// ignored until enable_drop_files runs again.
uint32_t enabled_generation = 0;
bool xdnd_route_registered = false;
// The most types read from a source's XdndTypeList.
constexpr long max_offered_types = 256;

Atom atom(tx11session& s, const char* name) { return x11_atom(s, name); }

// The window field names the receiver, while our own window travels in l0. With NoEventMask the
// server delivers the event to the client that created the receiving window.
void send_message(tx11session& s, Window to, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent ev;
  std::memset(&ev, 0, sizeof ev);
  ev.xclient.type = ClientMessage;
  ev.xclient.display = s.display;
  ev.xclient.window = to;
  ev.xclient.message_type = type;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = l0;
  ev.xclient.data.l[1] = l1;
  ev.xclient.data.l[2] = l2;
  ev.xclient.data.l[3] = l3;
  ev.xclient.data.l[4] = l4;
  x11_enter(s);
  XSendEvent(s.display, to, False, NoEventMask, &ev);
  x11_leave(s);  // a source that vanished only costs an ignored error
}

// A refusal carries 0 for both the accepted flag and the action.
void send_finished(tx11session& s, Window source, Window target, bool accepted) {
  send_message(s, source, atom(s, "XdndFinished"), static_cast<long>(target), accepted ? 1 : 0,
               accepted ? static_cast<long>(atom(s, "XdndActionCopy")) : 0, 0, 0);
}

// The types a source offers: up to three in the message, else its XdndTypeList.
std::vector<Atom> offered_types(tx11session& s, const XClientMessageEvent& msg) {
  std::vector<Atom> types;
  // Bit 0 of l[1] says that the source has more than three types and keeps them in a property.
  // Otherwise l[2] to l[4] hold them, with 0 in unused places.
  if (!(msg.data.l[1] & 1)) {
    for (int i = 2; i <= 4; ++i)
      if (msg.data.l[i]) types.push_back(static_cast<Atom>(msg.data.l[i]));
    return types;
  }
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  x11_enter(s);
  int rc = XGetWindowProperty(s.display, static_cast<Window>(msg.data.l[0]), atom(s, "XdndTypeList"), 0,
                              max_offered_types, False, XA_ATOM, &type, &format, &count, &after, &data);
  x11_leave(s);
  // A vanished source or a missing property fails this test, so the list stays empty and the drag
  // is not acceptable.
  if (rc == Success && type == XA_ATOM && format == 32 && data) {
    // Xlib hands out format-32 items as longs, 8 bytes each on most 64-bit systems, so reading
    // them as 32-bit integers would give wrong atoms.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i) types.push_back(static_cast<Atom>(items[i]));
  }
  if (data) XFree(data);
  return types;
}

void on_enter(tx11session& s, const XClientMessageEvent& msg) {
  // Cleared before the version test, so an ignored source does not leave the previous drag in
  // force.
  drag = tdrag{};
  // The version is the top byte: l[1] = 0x05000001 gives version 5, with bit 0 announcing a type
  // list.
  int32_t version = static_cast<int32_t>((static_cast<unsigned long>(msg.data.l[1]) >> 24) & 0xFF);
  if (version < xdnd_oldest_version) return;  // too old a source: ignored
  Atom uri_list = atom(s, "text/uri-list");
  drag.source = static_cast<Window>(msg.data.l[0]);
  drag.target = msg.window;
  // The lower of both versions: a source speaking 4 gives 4, one speaking 9 gives 5.
  drag.version = version < xdnd_version ? version : xdnd_version;
  for (Atom t : offered_types(s, msg))
    if (t == uri_list) drag.acceptable = true;
}

void on_position(tx11session& s, const XClientMessageEvent& msg) {
  // Drops messages from any source but the one that entered last.
  if (!drag.source || static_cast<Window>(msg.data.l[0]) != drag.source) return;
  // An empty rectangle: the source keeps telling us every move.
  send_message(s, drag.source, atom(s, "XdndStatus"), static_cast<long>(drag.target), drag.acceptable ? 1 : 0,
               0, 0, drag.acceptable ? static_cast<long>(atom(s, "XdndActionCopy")) : 0);
}

void drop_read(bool ok, const tselectiondata& data) {
  // Copied and cleared first, so the record is free again before anything else runs.
  tdropread r = reading;
  reading = tdropread{};
  std::vector<std::string> paths;
  // A failed read or another format leaves the list empty. It is still posted, and the source is
  // then told that the drop was refused.
  if (ok && data.format == 8) paths = parse_uri_list(data.bytes);
  post_dropped_files(paths);
  tx11session* s = x11_session();
  if (s && r.source && s->generation == r.generation) send_finished(*s, r.source, r.target, !paths.empty());
}

void on_drop(tx11session& s, const XClientMessageEvent& msg) {
  if (!drag.source || static_cast<Window>(msg.data.l[0]) != drag.source) return;
  // The drag ends with the drop whatever comes of it, so the state is cleared here and the rest
  // works on the copy.
  tdrag d = drag;
  drag = tdrag{};
  if (!d.acceptable) {
    // A refused drop is answered too, since the source waits for XdndFinished.
    send_finished(s, d.source, d.target, false);
    return;
  }
  // Starting the read abandons an unfinished older drop, whose source hears that we refused it.
  Time time = static_cast<Time>(msg.data.l[2]);
  // The new drop is recorded only after this returns: drop_read, called for the abandoned read,
  // still needs the older source in reading.
  if (x11_begin_read(s, atom(s, "XdndSelection"), atom(s, "text/uri-list"), atom(s, "GAVRO_DROP"), time,
                     drop_read))
    reading = tdropread{d.source, d.target, s.generation};
  else
    send_finished(s, d.source, d.target, false);
}

bool xdnd_route_event(const SDL_SysWMmsg* msg) {
  if (!msg || msg->subsystem != SDL_SYSWM_X11) return false;
  return xdnd_event(msg->event.xevent);
}

}  // namespace

// The cheap tests come before the session lookup. True means that the message belonged to the
// protocol, even when its handler ignored it as too old or from a stranger.
bool xdnd_event(const XEvent& ev) {
  if (ev.type != ClientMessage || ev.xclient.format != 32 || enabled_generation == 0) return false;
  tx11session* s = x11_session();
  if (!s || ev.xany.display != s->display || enabled_generation != s->generation) return false;
  Window w = ev.xclient.window;
  if (w != s->wm_window && w != s->fs_window && w != s->sdl_window) return false;
  Atom type = ev.xclient.message_type;
  if (type == atom(*s, "XdndEnter")) on_enter(*s, ev.xclient);
  else if (type == atom(*s, "XdndPosition")) on_position(*s, ev.xclient);
  else if (type == atom(*s, "XdndLeave")) {
    // A late leave from an earlier source must not end the present drag.
    if (static_cast<Window>(ev.xclient.data.l[0]) == drag.source) drag = tdrag{};
  } else if (type == atom(*s, "XdndDrop")) on_drop(*s, ev.xclient);
  else return false;
  return true;
}

void enable_drop_files() {
  tx11session* s = x11_session();
  if (!s) return;
  // Registers once; a failed registration leaves the flag false, so the next call tries again.
  if (!xdnd_route_registered) xdnd_route_registered = add_window_event_handler(xdnd_route_event);
  // A long, not an int32_t, because Xlib reads format-32 property data as an array of longs.
  long version = xdnd_version;
  Atom aware = atom(*s, "XdndAware");
  x11_enter(*s);
  Window windows[2] = {s->wm_window, s->fs_window};
  for (Window w : windows)
    if (w) XChangeProperty(s->display, w, aware, XA_ATOM, 32, PropModeReplace,
                           reinterpret_cast<const unsigned char*>(&version), 1);
  x11_leave(*s);
  enabled_generation = s->generation;
  drag = tdrag{};
}
