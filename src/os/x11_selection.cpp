// Owning, serving and reading X11 selections on the helper window; see x11_selection.h.
#include "os/x11_selection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>

#include "os/clock.h"
#include "os/event_pump.h"

namespace {

// One selection we own.
struct townedselection {
  Atom selection;
  Time time;
  tselectionconverter convert;
  tselectionlost lost;
};

// An answer of ours given in INCR steps: the requestor deletes the property, we write the next step.
struct toutgoing {
  Window requestor;
  Atom property;
  tselectiondata data;
  size_t offset;
  bool final_sent;  // the closing empty step is written; waiting for its deletion
  uint32_t last_activity;
};

// A read of another owner's data into a property of the helper window.
struct tincoming {
  Atom selection;
  Atom target;
  Atom property;
  Time time;
  bool incremental;  // INCR announced: the data come in steps
  bool finished;
  bool ok;
  tselectiondata data;
  tselectiondone done;  // nil for a read that is waited for
  uint32_t started;
  uint32_t last_activity;
};

constexpr int32_t max_owned = 4;
constexpr int32_t max_outgoing = 8;
constexpr int32_t max_incoming = 4;
// However a peer trickles its steps, one transfer ends after this long.
constexpr uint32_t transfer_limit_ms = 6 * x11_peer_timeout_ms;

townedselection owned[max_owned];
int32_t owned_count = 0;
// Requests whose converter put them off until its data are made, oldest first.
XSelectionRequestEvent later_requests[max_later_requests];
int32_t later_count = 0;
toutgoing outgoing[max_outgoing];
int32_t outgoing_count = 0;
tincoming incoming[max_incoming];
int32_t incoming_count = 0;
uint32_t state_generation = 0;
bool selection_route_registered = false;

bool selection_route_event(const SDL_SysWMmsg* msg) {
  if (!msg || msg->subsystem != SDL_SYSWM_X11) return false;
  return x11_selection_event(msg->event.xevent);
}

// Forgets everything of an earlier session (its connection is gone with its windows).
void sync_session(const tx11session& s) {
  if (!selection_route_registered) selection_route_registered = add_window_event_handler(selection_route_event);
  if (state_generation == s.generation) return;
  state_generation = s.generation;
  owned_count = 0;
  later_count = 0;  // their requestors asked on a connection that is gone
  outgoing_count = 0;
  for (int32_t i = 0; i < incoming_count; ++i) {
    tincoming& t = incoming[i];
    if (!t.finished && t.done) t.done(false, tselectiondata{});
  }
  incoming_count = 0;
}

townedselection* find_owned(Atom selection) {
  for (int32_t i = 0; i < owned_count; ++i)
    if (owned[i].selection == selection) return &owned[i];
  return nullptr;
}

void refuse_later(tx11session& s, Atom selection);

// Ends an ownership of ours; the requests it put off are refused.
void forget_owned(tx11session& s, Atom selection) {
  refuse_later(s, selection);
  for (int32_t i = 0; i < owned_count; ++i)
    if (owned[i].selection == selection) {
      owned[i] = owned[--owned_count];
      return;
    }
}

tincoming* find_incoming(Atom property) {
  for (int32_t i = 0; i < incoming_count; ++i)
    if (incoming[i].property == property) return &incoming[i];
  return nullptr;
}

void remove_incoming(tincoming* t) {
  int32_t i = static_cast<int32_t>(t - incoming);
  incoming[i] = std::move(incoming[--incoming_count]);
  incoming[incoming_count] = tincoming{};
}

// Ends a read: a background read reports and is removed; a waited-for one keeps its result
// until its waiter takes it.
void finish_incoming(tincoming* t, bool ok) {
  t->finished = true;
  t->ok = ok;
  if (!ok) t->data = tselectiondata{};
  if (t->done) {
    tselectiondone done = t->done;
    tselectiondata data = std::move(t->data);
    remove_incoming(t);
    done(ok, data);
  }
}

bool outgoing_requestor(Window w) {
  for (int32_t i = 0; i < outgoing_count; ++i)
    if (outgoing[i].requestor == w) return true;
  return false;
}

void remove_outgoing(tx11session& s, int32_t i) {
  Window w = outgoing[i].requestor;
  outgoing[i] = std::move(outgoing[--outgoing_count]);
  outgoing[outgoing_count] = toutgoing{};
  // Stop hearing about the requestor's properties unless another answer still goes there.
  if (!outgoing_requestor(w)) {
    x11_enter(s);
    XSelectInput(s.display, w, NoEventMask);
    x11_leave(s);
  }
}

// Gives up on peers that went quiet.
void expire_transfers(tx11session& s) {
  uint32_t now = get_ticks();
  for (int32_t i = outgoing_count - 1; i >= 0; --i)
    if (now - outgoing[i].last_activity > x11_peer_timeout_ms) remove_outgoing(s, i);
  for (int32_t i = incoming_count - 1; i >= 0; --i) {
    tincoming& t = incoming[i];
    if (t.finished || !t.done) continue;
    if (now - t.last_activity > x11_peer_timeout_ms || now - t.started > transfer_limit_ms)
      finish_incoming(&t, false);
  }
}

// Reads a property of window whole (at most room bytes), deleting it when remove is set.
// False when it is missing, too large, malformed or changed while it was read.
bool read_property(tx11session& s, Window w, Atom property, bool remove, int64_t room,
                   tselectiondata& out) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  x11_enter(s);
  int rc = XGetWindowProperty(s.display, w, property, 0, 0, False, AnyPropertyType, &type, &format,
                              &items, &after, &data);
  if (data) XFree(data);
  data = nullptr;
  bool fits = rc == Success && type != None && static_cast<int64_t>(after) <= room;
  if (fits) {
    long units = static_cast<long>((after + 3) / 4);
    rc = XGetWindowProperty(s.display, w, property, 0, units, remove ? True : False, AnyPropertyType,
                            &type, &format, &items, &after, &data);
  } else if (rc == Success && type != None) {
    XDeleteProperty(s.display, w, property);  // too large: drop it so a sender stops
  }
  int32_t errors = x11_leave(s);
  bool ok = fits && rc == Success && errors == 0 && after == 0 && type != None &&
            (format == 8 || format == 16 || format == 32);
  if (ok) {
    out.type = type;
    out.format = format;
    out.bytes.clear();
    if (format == 8) {
      out.bytes.assign(reinterpret_cast<const char*>(data), items);
    } else if (format == 16) {
      // Xlib hands 16-bit items over as shorts.
      const auto* v = reinterpret_cast<const unsigned short*>(data);
      out.bytes.resize(items * 2);
      for (unsigned long i = 0; i < items; ++i) {
        uint16_t x = static_cast<uint16_t>(v[i]);
        std::memcpy(&out.bytes[i * 2], &x, 2);
      }
    } else {
      // ... and 32-bit items as longs.
      const auto* v = reinterpret_cast<const unsigned long*>(data);
      out.bytes.resize(items * 4);
      for (unsigned long i = 0; i < items; ++i) {
        uint32_t x = static_cast<uint32_t>(v[i]);
        std::memcpy(&out.bytes[i * 4], &x, 4);
      }
    }
    ok = static_cast<int64_t>(out.bytes.size()) <= room;
  }
  if (data) XFree(data);
  return ok;
}

// Writes data (or a part of its items) into a property of window.
void write_property(tx11session& s, Window w, Atom property, const tselectiondata& data, size_t offset,
                    size_t count) {
  const std::string& bytes = selection_bytes(data);
  if (data.format == 32) {
    // Xlib takes 32-bit items as longs.
    std::vector<long> items(count / 4);
    for (size_t i = 0; i < items.size(); ++i) {
      uint32_t x;
      std::memcpy(&x, bytes.data() + offset + i * 4, 4);
      items[i] = static_cast<long>(x);
    }
    XChangeProperty(s.display, w, property, data.type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()), static_cast<int>(items.size()));
  } else if (data.format == 16) {
    std::vector<short> items(count / 2);
    for (size_t i = 0; i < items.size(); ++i) {
      uint16_t x;
      std::memcpy(&x, bytes.data() + offset + i * 2, 2);
      items[i] = static_cast<short>(x);
    }
    XChangeProperty(s.display, w, property, data.type, 16, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()), static_cast<int>(items.size()));
  } else {
    XChangeProperty(s.display, w, property, data.type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data() + offset),
                    static_cast<int>(count));
  }
}

void send_notify(tx11session& s, const XSelectionRequestEvent& req, Atom property) {
  XEvent ev;
  std::memset(&ev, 0, sizeof ev);
  ev.xselection.type = SelectionNotify;
  ev.xselection.display = s.display;
  ev.xselection.requestor = req.requestor;
  ev.xselection.selection = req.selection;
  ev.xselection.target = req.target;
  ev.xselection.property = property;
  ev.xselection.time = req.time;
  XSendEvent(s.display, req.requestor, False, NoEventMask, &ev);
}

// Obsolete requestors name no property: the target's name serves as one.
Atom answer_property(const XSelectionRequestEvent& req) { return req.property != None ? req.property : req.target; }

void refuse_later(tx11session& s, Atom selection) {
  int32_t kept = 0;
  if (later_count == 0) return;
  x11_enter(s);
  for (int32_t i = 0; i < later_count; ++i) {
    if (later_requests[i].selection == selection) send_notify(s, later_requests[i], None);
    else later_requests[kept++] = later_requests[i];
  }
  x11_leave(s);
  later_count = kept;
}

void answer_request(tx11session& s, const XSelectionRequestEvent& req) {
  townedselection* own = find_owned(req.selection);
  Atom property = answer_property(req);
  tselectiondata data;
  bool ok = own != nullptr && (req.time == CurrentTime || own->time == CurrentTime || req.time >= own->time);
  if (ok) {
    if (req.target == x11_atom(s, "TIMESTAMP")) {
      set_selection_items(data, XA_INTEGER, {static_cast<Atom>(own->time)});
    } else if (req.target == x11_atom(s, "MULTIPLE")) {
      ok = false;  // several conversions at once are not offered
    } else {
      const tconversion done = own->convert ? own->convert(req.selection, req.target, data) : conversion_refused;
      // Put off: answered by x11_answer_later, or refused when too many wait already.
      if (done == conversion_later && later_count < max_later_requests) {
        later_requests[later_count++] = req;
        return;
      }
      ok = done == conversion_given;
    }
  }
  int64_t size = static_cast<int64_t>(selection_bytes(data).size());
  ok = ok && data.type != None && (data.format == 8 || data.format == 16 || data.format == 32) &&
       size <= max_selection_bytes && size % (data.format / 8) == 0;
  x11_enter(s);
  if (!ok) {
    send_notify(s, req, None);
  } else if (size <= selection_chunk_bytes) {
    write_property(s, req.requestor, property, data, 0, static_cast<size_t>(size));
    send_notify(s, req, property);
  } else if (outgoing_count < max_outgoing) {
    // Big answer: announce its size as INCR and hand it over step by step.
    XSelectInput(s.display, req.requestor, PropertyChangeMask);
    long announced = static_cast<long>(size);
    XChangeProperty(s.display, req.requestor, property, x11_atom(s, "INCR"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&announced), 1);
    send_notify(s, req, property);
    outgoing[outgoing_count++] = toutgoing{req.requestor, property, std::move(data), 0, false, get_ticks()};
  } else {
    send_notify(s, req, None);  // too many big answers at once
  }
  if (x11_leave(s) && ok && size > selection_chunk_bytes) {
    // The requestor is gone already.
    for (int32_t i = 0; i < outgoing_count; ++i)
      if (outgoing[i].requestor == req.requestor && outgoing[i].property == property) {
        remove_outgoing(s, i);
        break;
      }
  }
}

// The bytes of one INCR step on this display: what one request carries (less the request's own
// fields), between selection_chunk_bytes and selection_step_bytes.
size_t step_bytes(const tx11session& s) {
  long units = XExtendedMaxRequestSize(s.display);
  if (units <= 0) units = XMaxRequestSize(s.display);
  const int64_t request_bytes = int64_t(units) * 4 - 64;
  return static_cast<size_t>(std::clamp(request_bytes, selection_chunk_bytes, selection_step_bytes));
}

// The requestor took the last step (deleted the property): write the next one.
void continue_outgoing(tx11session& s, int32_t i) {
  toutgoing& t = outgoing[i];
  if (t.final_sent) {
    remove_outgoing(s, i);
    return;
  }
  size_t unit = static_cast<size_t>(t.data.format / 8);
  size_t left = selection_bytes(t.data).size() - t.offset;
  size_t step = std::min(left, step_bytes(s));
  step -= step % unit;
  x11_enter(s);
  write_property(s, t.requestor, t.property, t.data, t.offset, step);
  int32_t errors = x11_leave(s);
  t.offset += step;
  t.final_sent = step == 0;
  t.last_activity = get_ticks();
  if (errors) remove_outgoing(s, i);
}

void selection_notify(tx11session& s, const XSelectionEvent& ev) {
  tincoming* t = nullptr;
  for (int32_t i = 0; i < incoming_count; ++i) {
    tincoming& c = incoming[i];
    if (c.finished || c.incremental || c.selection != ev.selection || c.target != ev.target) continue;
    if (ev.property != None && ev.property != c.property) continue;
    // An answer to an earlier request (stamped with another time) is not this one's.
    if (c.time != CurrentTime && ev.time != CurrentTime && ev.time != c.time) continue;
    t = &c;
    break;
  }
  if (!t) {
    if (ev.property != None) {  // a late answer nobody waits for any more
      x11_enter(s);
      XDeleteProperty(s.display, s.helper, ev.property);
      x11_leave(s);
    }
    return;
  }
  if (ev.property == None) {
    finish_incoming(t, false);
    return;
  }
  t->last_activity = get_ticks();
  tselectiondata data;
  if (!read_property(s, s.helper, t->property, true, max_selection_bytes, data)) {
    finish_incoming(t, false);
    return;
  }
  if (data.type == x11_atom(s, "INCR")) {
    // Announced size (a lower bound by the convention): refuse early what cannot fit.
    uint32_t announced = 0;
    if (data.format == 32 && data.bytes.size() >= 4) std::memcpy(&announced, data.bytes.data(), 4);
    if (static_cast<int64_t>(announced) > max_selection_bytes) {
      finish_incoming(t, false);
      return;
    }
    t->incremental = true;
    t->data = tselectiondata{};
    // Reading deleted the property, which asks the owner for the first step.
    return;
  }
  t->data = std::move(data);
  finish_incoming(t, true);
}

void incoming_step(tx11session& s, tincoming* t) {
  t->last_activity = get_ticks();
  int64_t room = max_selection_bytes - static_cast<int64_t>(t->data.bytes.size());
  tselectiondata step;
  if (!read_property(s, s.helper, t->property, true, room, step)) {
    finish_incoming(t, false);
    return;
  }
  if (step.bytes.empty()) {  // the closing empty step
    if (t->data.type == None) {
      t->data.type = step.type;
      t->data.format = step.format;
    }
    finish_incoming(t, true);
    return;
  }
  if (t->data.type != None && (step.type != t->data.type || step.format != t->data.format)) {
    finish_incoming(t, false);  // the steps must agree
    return;
  }
  t->data.type = step.type;
  t->data.format = step.format;
  t->data.bytes += step.bytes;
}

Bool helper_event(Display*, XEvent* ev, XPointer arg) {
  const auto* s = reinterpret_cast<const tx11session*>(arg);
  if (ev->xany.window == s->helper) return true;
  return ev->type == PropertyNotify && outgoing_requestor(ev->xproperty.window);
}

// Starts a read and sends the request; nil when it could not be sent.
tincoming* start_read(tx11session& s, Atom selection, Atom target, Atom property, Time time,
                      tselectiondone done) {
  if (tincoming* old = find_incoming(property)) finish_incoming(old, false);
  if (tincoming* left = find_incoming(property)) remove_incoming(left);  // a waited-for leftover
  if (incoming_count >= max_incoming || property == None) return nullptr;
  x11_enter(s);
  XDeleteProperty(s.display, s.helper, property);
  XConvertSelection(s.display, selection, target, property, s.helper, time);
  if (x11_leave(s)) return nullptr;
  uint32_t now = get_ticks();
  tincoming& t = incoming[incoming_count++];
  t = tincoming{};
  t.selection = selection;
  t.target = target;
  t.property = property;
  t.time = time;
  t.done = done;
  t.started = now;
  t.last_activity = now;
  return &t;
}

}  // namespace

const std::string& selection_bytes(const tselectiondata& data) { return data.kept ? *data.kept : data.bytes; }

std::vector<Atom> selection_atoms(const tselectiondata& data) {
  std::vector<Atom> atoms;
  if (data.format != 32) return atoms;
  for (size_t i = 0; i + 4 <= data.bytes.size(); i += 4) {
    uint32_t x;
    std::memcpy(&x, data.bytes.data() + i, 4);
    atoms.push_back(static_cast<Atom>(x));
  }
  return atoms;
}

void set_selection_items(tselectiondata& data, Atom type, const std::vector<Atom>& items) {
  data.type = type;
  data.format = 32;
  data.bytes.resize(items.size() * 4);
  for (size_t i = 0; i < items.size(); ++i) {
    uint32_t x = static_cast<uint32_t>(items[i]);
    std::memcpy(&data.bytes[i * 4], &x, 4);
  }
}

bool x11_own_selection(tx11session& s, Atom selection, Time time, tselectionconverter convert,
                       tselectionlost lost) {
  sync_session(s);
  refuse_later(s, selection);  // they asked for what the ownership being replaced held
  x11_enter(s);
  XSetSelectionOwner(s.display, selection, s.helper, time);
  Window owner = XGetSelectionOwner(s.display, selection);
  int32_t errors = x11_leave(s);
  if (errors || owner != s.helper) {
    forget_owned(s, selection);
    return false;
  }
  townedselection* own = find_owned(selection);
  if (!own) {
    if (owned_count >= max_owned) return false;
    own = &owned[owned_count++];
  }
  *own = townedselection{selection, time, convert, lost};
  return true;
}

bool x11_owns_selection(tx11session& s, Atom selection) {
  sync_session(s);
  if (!find_owned(selection)) return false;
  x11_enter(s);
  Window owner = XGetSelectionOwner(s.display, selection);
  x11_leave(s);
  if (owner == s.helper) return true;
  forget_owned(s, selection);  // lost, and the notice has not come through the pump yet
  return false;
}

void x11_release_selection(tx11session& s, Atom selection) {
  sync_session(s);
  townedselection* own = find_owned(selection);
  if (!own) return;
  Time time = own->time;
  forget_owned(s, selection);
  x11_enter(s);
  if (XGetSelectionOwner(s.display, selection) == s.helper) XSetSelectionOwner(s.display, selection, None, time);
  x11_leave(s);
}

void x11_answer_later(tx11session& s, Atom selection) {
  sync_session(s);
  // Taken out first: the converter may put a request off again, which queues it anew.
  XSelectionRequestEvent waiting[max_later_requests];
  int32_t count = 0, kept = 0;
  for (int32_t i = 0; i < later_count; ++i) {
    if (later_requests[i].selection == selection) waiting[count++] = later_requests[i];
    else later_requests[kept++] = later_requests[i];
  }
  later_count = kept;
  for (int32_t i = 0; i < count; ++i) answer_request(s, waiting[i]);
}

void x11_end_selections() {
  if (state_generation == 0) return;  // nothing of ours was ever asked for
  tx11session* s = x11_session();
  if (!s) return;
  sync_session(*s);
  // Given up first: the server sends no request after that, so the requests still queued are all
  // there is, and finding no owner they are refused.
  townedselection ours[max_owned];
  const int32_t count = owned_count;
  std::copy(owned, owned + count, ours);
  for (int32_t i = 0; i < count; ++i) {
    x11_release_selection(*s, ours[i].selection);
    if (ours[i].lost) ours[i].lost(ours[i].selection);
  }
  route_last_events();
}

bool x11_read_selection(tx11session& s, Atom selection, Atom target, Time time, tselectiondata& out,
                        bool* timed_out) {
  sync_session(s);
  out = tselectiondata{};
  if (timed_out) *timed_out = false;
  x11_enter(s);
  Window owner = XGetSelectionOwner(s.display, selection);
  x11_leave(s);
  if (owner == None) return false;
  Atom property = x11_atom(s, "GAVRO_SELECTION");
  if (!start_read(s, selection, target, property, time, nullptr)) return false;
  tx11session* live = &s;
  for (;;) {
    // Our own events go straight from Xlib's queue; every other event stays queued for the pump.
    XEvent ev;
    for (;;) {
      x11_enter(*live);
      bool found = XCheckIfEvent(live->display, &ev, helper_event, reinterpret_cast<XPointer>(live));
      x11_leave(*live);
      if (!found) break;
      x11_selection_event(ev);
    }
    tincoming* t = find_incoming(property);
    if (!t || state_generation != live->generation) return false;
    if (t->finished) {
      bool ok = t->ok;
      if (ok) out = std::move(t->data);
      remove_incoming(t);
      return ok;
    }
    uint32_t now = get_ticks();
    if (now - t->last_activity > x11_peer_timeout_ms || now - t->started > transfer_limit_ms) {
      remove_incoming(t);
      if (timed_out) *timed_out = true;
      return false;
    }
    x11_wait_readable(*live, 20);
  }
}

bool x11_begin_read(tx11session& s, Atom selection, Atom target, Atom property, Time time,
                    tselectiondone done) {
  sync_session(s);
  expire_transfers(s);
  return start_read(s, selection, target, property, time, done) != nullptr;
}

bool x11_selection_event(const XEvent& ev) {
  if (state_generation == 0) return false;  // nothing of ours exists yet
  tx11session* s = x11_session();
  if (!s || ev.xany.display != s->display) return false;
  sync_session(*s);
  expire_transfers(*s);
  if (ev.type == PropertyNotify && ev.xproperty.window != s->helper) {
    if (ev.xproperty.state != PropertyDelete) return outgoing_requestor(ev.xproperty.window);
    for (int32_t i = 0; i < outgoing_count; ++i)
      if (outgoing[i].requestor == ev.xproperty.window && outgoing[i].property == ev.xproperty.atom) {
        continue_outgoing(*s, i);
        return true;
      }
    return outgoing_requestor(ev.xproperty.window);
  }
  if (ev.xany.window != s->helper) return false;
  switch (ev.type) {
    case SelectionRequest: answer_request(*s, ev.xselectionrequest); break;
    case SelectionClear: {
      townedselection* own = find_owned(ev.xselectionclear.selection);
      if (own) {
        tselectionlost lost = own->lost;
        Atom selection = own->selection;
        forget_owned(*s, selection);
        if (lost) lost(selection);
      }
      break;
    }
    case SelectionNotify: selection_notify(*s, ev.xselection); break;
    case PropertyNotify:
      if (ev.xproperty.state == PropertyNewValue) {
        tincoming* t = find_incoming(ev.xproperty.atom);
        if (t && t->incremental && !t->finished) incoming_step(*s, t);
      }
      break;
    default: break;
  }
  return true;
}
