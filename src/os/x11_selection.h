// X11 selections on the hidden helper window of x11_session.h. Owning a selection: other programs'
// requests for its data are answered from a converter of the owning unit (at once, or once the data
// it is still making are ready), large answers in INCR steps. Reading another owner's data: either
// waiting for it (with a time limit, answering requests that reach us meanwhile and leaving every
// other event queued for the pump) or in the background through the event routing. Peers are not
// trusted: every length they state is checked against max_selection_bytes before anything is kept.
// GUI thread only.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "os/x11_session.h"

// The most data taken from, or given to, another program in one transfer.
constexpr int64_t max_selection_bytes = int64_t(64) << 20;
// Answers above this size go out in INCR steps (well below any server's request limit).
constexpr int64_t selection_chunk_bytes = 64 * 1024;
// Each step carries as much as one request of the display takes, up to this. A step waits for a
// pass of the event pump, and loops of long work pump seldom (an effect's wait every 20 ms or so, a
// progress display once a percent): a large picture must go out in a few dozen passes, not in
// hundreds.
constexpr int64_t selection_step_bytes = int64_t(1) << 20;

// The data of one conversion: the property's type, its format (8, 16 or 32 bits an item) and its
// items: bytes for format 8, 16-bit items as 2 bytes and 32-bit items (atoms, integers) as 4 bytes
// in the machine's order.
struct tselectiondata {
  Atom type = None;
  int32_t format = 0;
  std::string bytes;
  // A converter's answer may instead name items its owner keeps (a large file, which a copy for
  // every request would take a while to make); they are used in place of bytes while set.
  std::shared_ptr<const std::string> kept;
};

// The items of data: the kept ones when set, else its bytes.
const std::string& selection_bytes(const tselectiondata& data);

// The 32-bit items of a format-32 answer (a TARGETS list); empty for any other format.
std::vector<Atom> selection_atoms(const tselectiondata& data);
// A format-32 answer of type type holding the given items.
void set_selection_items(tselectiondata& data, Atom type, const std::vector<Atom>& items);

// ---- Owning ----

// What a converter did with a request: refused it, filled the answer, or put it off because its
// data are still being made (the owner then calls x11_answer_later once they are ready).
enum tconversion { conversion_refused, conversion_given, conversion_later };
// Fills out with the owned selection's data converted to target, refuses the request, or puts it
// off. TIMESTAMP is answered here; TARGETS is the converter's (it should list TIMESTAMP too).
using tselectionconverter = tconversion (*)(Atom selection, Atom target, tselectiondata& out);
// Called when another program took the selection away from us.
using tselectionlost = void (*)(Atom selection);

// Makes the helper window the owner of selection from time on (a server time stamp). False when
// the server did not make it so. A previous ownership of the same selection is replaced.
bool x11_own_selection(tx11session& s, Atom selection, Time time, tselectionconverter convert,
                       tselectionlost lost);
// True while the helper window owns selection (asks the server).
bool x11_owns_selection(tx11session& s, Atom selection);
// Gives up an ownership of ours (the selection then has no owner); the lost procedure is not called.
void x11_release_selection(tx11session& s, Atom selection);
// At most this many requests wait for data still being made; one more is refused.
constexpr int32_t max_later_requests = 8;
// Asks the converter again for every request of selection that it put off, in their order, and
// answers them (a request put off again keeps waiting). Requests put off are refused when the
// ownership they were made under ends: the selection lost, released or taken anew.
void x11_answer_later(tx11session& s, Atom selection);
// For the end of SDL's video, just before SDL_Quit (the GUI library's shut-down calls it, on every
// way the program ends): every selection of ours is given up, its owner told through its lost
// procedure, and every request still waiting for us is refused - those put off until their data
// are made, and those that came and were not taken yet (routed now with every other event still
// queued, route_last_events) - so that no other program waits for the answer of a program that has
// gone. Nothing without a session, or when no selection was ever used.
void x11_end_selections();

// ---- Reading ----

// Reads selection converted to target into out, waiting up to x11_peer_timeout_ms for the owner's
// answer and for each INCR step. False when there is no owner, the owner refused, did not answer
// in time, or sent more than max_selection_bytes or a malformed answer; timed_out (when given) then
// tells whether the owner failed to answer in time, so a caller need not try again.
bool x11_read_selection(tx11session& s, Atom selection, Atom target, Time time, tselectiondata& out,
                        bool* timed_out = nullptr);

// Called with the result of a background read (ok false on any failure, data then empty).
using tselectiondone = void (*)(bool ok, const tselectiondata& data);
// Starts reading selection converted to target into property of the helper window in the
// background; the answer arrives through the event routing and done is called with it (also when
// the owner does not answer within x11_peer_timeout_ms, noticed at the next routed event). One
// read per property: a new start abandons an unfinished one (its done gets false). False when the
// request could not be sent (done is then not called).
bool x11_begin_read(tx11session& s, Atom selection, Atom target, Atom property, Time time,
                    tselectiondone done);

// The X11 events of the selection machinery: everything addressed to the helper window and the
// change notices of programs taking our INCR answers. True when the event was ours. The unit
// registers this at the event pump's routing point itself, the first time a session is used.
bool x11_selection_event(const XEvent& ev);
