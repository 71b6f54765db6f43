// The system clipboard on the X11 CLIPBOARD selection; see clipboard.h.
#include "os/clipboard.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "os/checked.h"
#include "os/clipboard_image.h"
#include "os/clipboard_file_job.h"
#include "os/event_pump.h"
#include "os/memory.h"
#include "os/utf8.h"
#include "os/x11_selection.h"

namespace {

bool clipboard_open = false;
// The text block the clipboard owns while the program owns the selection (0 = none).
uintptr_t owned_text = 0;
// The picture the program offers while it owns the selection (no pixels = none), with its files
// made when first asked for, each by its file job, which reads the pixels where they lie, so that
// the picture changes only through set_owned_picture.
struct townedpicture {
  int32_t width = 0, height = 0;
  std::string rgba;
  // Shared with the answers that are going out (nil: not made yet).
  std::shared_ptr<const std::string> files[clip_file_kinds];
  bool failed[clip_file_kinds] = {};  // the encoder gave nothing: every request for that file is refused
};
townedpicture owned_picture;

// The target each kind of file is offered as.
constexpr const char* file_targets[clip_file_kinds] = {"image/png", "image/bmp"};

void set_owned_picture(townedpicture picture) {
  for (int32_t k = 0; k < clip_file_kinds; ++k) file_job_stop(tclipfile(k));
  owned_picture = std::move(picture);
}
// Blocks handed to callers while the clipboard is open, freed when it closes.
std::vector<uintptr_t> handed_out;
uintptr_t fetched_text = 0;
uintptr_t fetched_dib = 0;
bool fetched_dib_from_png = false;

int32_t sequence = 0;
uint32_t session_generation = 0;
int xfixes_event_base = -1;  // -1: no XFixes on this display; the owner is watched instead
Window watched_owner = None;
bool route_registered = false;

Atom clipboard_atom(tx11session& s) { return x11_atom(s, "CLIPBOARD"); }

// Frees a block now, or at close time while a caller may still be holding it.
void release_block(uintptr_t handle) {
  if (!handle) return;
  if (clipboard_open) handed_out.push_back(handle);
  else global_free(handle);
}

void hand_out(uintptr_t handle) {
  if (handle) handed_out.push_back(handle);
}

// The change notices of XFixes, routed by the event pump.
bool route_event(const SDL_SysWMmsg* msg) {
  if (!msg || msg->subsystem != SDL_SYSWM_X11 || xfixes_event_base < 0) return false;
  const XEvent& ev = msg->event.xevent;
  if (ev.type != xfixes_event_base + XFixesSelectionNotify) return false;
  tx11session* s = x11_session();
  if (!s || ev.xany.display != s->display) return false;
  const auto& notice = reinterpret_cast<const XFixesSelectionNotifyEvent&>(ev);
  if (notice.selection != clipboard_atom(*s)) return false;
  ++sequence;
  return true;
}

void file_jobs_check();

// The session, with the clipboard's own set-up for it: a new connection means our ownership and
// its text are gone, and the change notices must be asked for again.
tx11session* clipboard_session() {
  tx11session* s = x11_session();
  if (!s) return nullptr;
  if (session_generation == s->generation) return s;
  session_generation = s->generation;
  if (owned_text) release_block(owned_text);
  owned_text = 0;
  set_owned_picture({});
  if (sequence == 0) sequence = 1;
  else ++sequence;  // whatever is on this display is new to us
  if (!route_registered) route_registered = add_window_event_handler(route_event) && add_wake_handler(file_jobs_check);
  xfixes_event_base = -1;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  x11_enter(*s);
  if (XFixesQueryExtension(s->display, &event_base, &error_base) &&
      XFixesQueryVersion(s->display, &major, &minor) && major >= 1) {
    XFixesSelectSelectionInput(s->display, DefaultRootWindow(s->display), clipboard_atom(*s),
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    xfixes_event_base = event_base;
  }
  watched_owner = XGetSelectionOwner(s->display, clipboard_atom(*s));
  if (x11_leave(*s)) xfixes_event_base = -1;
  return s;
}

// ---- Serving our text ----

// The owned text up to its first zero byte.
std::string owned_text_bytes() {
  std::string text;
  if (!owned_text) return text;
  const char* p = static_cast<const char*>(global_lock(owned_text));
  if (p) {
    size_t n = static_cast<size_t>(global_size(owned_text));
    text.assign(p, strnlen(p, n));
    global_unlock(owned_text);
  }
  return text;
}

// UTF-8 to ISO Latin-1, the charset of STRING; characters beyond it become '?'.
std::string utf8_to_latin1(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    int32_t length = 0;
    uint32_t c = utf8_decode(text, length);
    out.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
    text.remove_prefix(static_cast<size_t>(length));
  }
  return out;
}

std::string latin1_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

bool has_picture() { return !owned_picture.rgba.empty(); }

// A file made (by a job or here) becomes the picture's; an empty one failed.
void keep_file(tclipfile kind, std::string file) {
  townedpicture& p = owned_picture;
  p.failed[kind] = file.empty();
  if (!file.empty()) p.files[kind] = std::make_shared<const std::string>(std::move(file));
}

// The owned picture's file now, waiting for its job or making it here; nil when it cannot be made.
std::shared_ptr<const std::string> picture_file_now(tclipfile kind) {
  townedpicture& p = owned_picture;
  if (file_job_exists(kind)) keep_file(kind, file_job_take(kind));
  if (!p.files[kind] && !p.failed[kind]) keep_file(kind, clipboard_file_now(kind, p.rgba, p.width, p.height));
  return p.files[kind];
}

bool any_file_job_ended() {
  for (int32_t k = 0; k < clip_file_kinds; ++k)
    if (file_job_ended(tclipfile(k))) return true;
  return false;
}

// A wake handler of the pump: a file job ended, so the requests that wait for its file are
// answered (refused when it failed).
void file_jobs_check() {
  if (!any_file_job_ended()) return;
  tx11session* s = clipboard_session();  // a new connection stops the jobs itself
  if (!any_file_job_ended()) return;
  for (int32_t k = 0; k < clip_file_kinds; ++k)
    if (file_job_ended(tclipfile(k))) keep_file(tclipfile(k), file_job_take(tclipfile(k)));
  if (s) x11_answer_later(*s, clipboard_atom(*s));
}

// A request for one of the picture's files. Encoding a large picture takes a while: it is done on
// a worker and the request answered when the file is there (x11_answer_later), while the program
// takes its input.
tconversion convert_file(tclipfile kind, Atom type, tselectiondata& out) {
  townedpicture& p = owned_picture;
  if (!p.files[kind] && !p.failed[kind] &&
      (file_job_exists(kind) || file_job_start(kind, p.rgba, p.width, p.height)))
    return conversion_later;
  out.kept = picture_file_now(kind);
  if (!out.kept) return conversion_refused;
  out.type = type;
  out.format = 8;
  return conversion_given;
}

tconversion convert_clipboard(Atom, Atom target, tselectiondata& out) {
  tx11session* s = x11_session();
  if (!s) return conversion_refused;
  Atom utf8 = x11_atom(*s, "UTF8_STRING");
  if (target == x11_atom(*s, "TARGETS")) {
    std::vector<Atom> targets = {x11_atom(*s, "TARGETS"), x11_atom(*s, "TIMESTAMP")};
    if (owned_text) {
      targets.push_back(utf8);
      targets.push_back(XA_STRING);
    }
    if (has_picture())
      for (const char* name : file_targets) targets.push_back(x11_atom(*s, name));
    set_selection_items(out, XA_ATOM, targets);
    return conversion_given;
  }
  for (int32_t k = 0; k < clip_file_kinds && has_picture(); ++k)
    if (target == x11_atom(*s, file_targets[k])) return convert_file(tclipfile(k), target, out);
  if (!owned_text) return conversion_refused;
  if (target == utf8) {
    out.type = utf8;
    out.format = 8;
    out.bytes = owned_text_bytes();
    return conversion_given;
  }
  if (target == XA_STRING) {
    out.type = XA_STRING;
    out.format = 8;
    out.bytes = utf8_to_latin1(owned_text_bytes());
    return conversion_given;
  }
  return conversion_refused;
}

void clipboard_lost(Atom) {
  release_block(owned_text);
  owned_text = 0;
  set_owned_picture({});
}

// Makes the program the owner of the clipboard (with whatever owned_text holds).
bool take_ownership(tx11session& s) {
  uint32_t generation = s.generation;
  Time time = x11_server_time(s);
  tx11session* live = x11_session();  // a failed time stamp drops the session
  if (!live || live->generation != generation || time == CurrentTime) return false;
  return x11_own_selection(s, clipboard_atom(s), time, convert_clipboard, clipboard_lost);
}

// ---- Reading other programs' data ----

bool has_target(const std::vector<Atom>& targets, Atom a) {
  for (Atom t : targets)
    if (t == a) return true;
  return false;
}

// The other owner's list of targets; false when it gave none (timed_out: it did not answer).
bool read_targets(tx11session& s, std::vector<Atom>& targets, bool& timed_out) {
  tselectiondata data;
  if (!x11_read_selection(s, clipboard_atom(s), x11_atom(s, "TARGETS"), CurrentTime, data, &timed_out))
    return false;
  targets = selection_atoms(data);
  return !targets.empty();
}

// A global block holding bytes and a terminating zero.
uintptr_t text_block(std::string_view bytes) {
  uintptr_t h = global_alloc(static_cast<int64_t>(bytes.size()) + 1);
  char* p = static_cast<char*>(global_lock(h));
  if (!p) {
    global_free(h);
    return 0;
  }
  if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  global_unlock(h);
  return h;
}

// Asks the clipboard's owner for the two targets in turn, skipping one that an owner listing its
// targets does not offer (owners that do not list their targets are simply asked). Each answer of
// 8-bit items goes to take, which gives the block to return or nothing to try the next target. An
// owner that times out gives 0.
template <class F>
uintptr_t fetch_first(tx11session& s, Atom first, Atom second, F take) {
  std::vector<Atom> targets;
  bool timed_out = false;
  bool listed = read_targets(s, targets, timed_out);
  if (timed_out) return 0;
  Atom order[2] = {first, second};
  for (Atom target : order) {
    if (listed && !has_target(targets, target)) continue;
    tselectiondata data;
    if (!x11_read_selection(s, clipboard_atom(s), target, CurrentTime, data, &timed_out)) {
      if (timed_out) return 0;
      continue;
    }
    if (data.format != 8) continue;
    if (std::optional<uintptr_t> block = take(target, data)) return *block;
  }
  return 0;
}

uintptr_t fetch_text(tx11session& s) {
  Atom utf8 = x11_atom(s, "UTF8_STRING");
  return fetch_first(s, utf8, XA_STRING, [utf8](Atom, const tselectiondata& data) -> std::optional<uintptr_t> {
    if (data.type != utf8 && data.type != XA_STRING) return std::nullopt;
    if (data.type == XA_STRING) return text_block(latin1_to_utf8(data.bytes));
    return text_block(data.bytes);
  });
}

uintptr_t fetch_dib(tx11session& s, bool& from_png) {
  Atom png = x11_atom(s, "image/png");
  Atom bmp = x11_atom(s, "image/bmp");
  from_png = false;
  return fetch_first(s, png, bmp, [png, &from_png](Atom target, const tselectiondata& data) -> std::optional<uintptr_t> {
    uintptr_t dib = target == png ? png_to_dib(data.bytes.data(), data.bytes.size())
                                  : bmp_to_dib(data.bytes.data(), data.bytes.size());
    if (!dib) return std::nullopt;
    from_png = target == png;
    return dib;
  });
}

}  // namespace

int32_t open_clipboard() {
  clipboard_open = true;
  return -1;
}

void close_clipboard() {
  clipboard_open = false;
  for (uintptr_t h : handed_out) global_free(h);
  handed_out.clear();
  fetched_text = 0;
  fetched_dib = 0;
  fetched_dib_from_png = false;
}

void empty_clipboard() {
  if (!clipboard_open) return;
  release_block(owned_text);
  owned_text = 0;
  set_owned_picture({});
  tx11session* s = clipboard_session();
  if (s) take_ownership(*s);
}

void set_clipboard_text(uintptr_t handle) {
  if (!handle) return;
  tx11session* s = clipboard_open ? clipboard_session() : nullptr;
  if (!s) {
    release_block(handle);
    return;
  }
  release_block(owned_text);
  owned_text = handle;
  const bool had_picture = has_picture();
  set_owned_picture({});
  if (!x11_owns_selection(*s, clipboard_atom(*s)) && !take_ownership(*s)) {
    release_block(owned_text);
    owned_text = 0;
  } else if (had_picture) {
    x11_answer_later(*s, clipboard_atom(*s));  // the requests for the picture's files: refused now
  }
}

uintptr_t get_clipboard_dib() {
  if (!clipboard_open) return 0;
  tx11session* s = clipboard_session();
  if (!s) return 0;
  if (x11_owns_selection(*s, clipboard_atom(*s))) {
    // Our own picture, as another program would read it.
    if (!fetched_dib && has_picture()) {
      const std::shared_ptr<const std::string> png = picture_file_now(clip_file_png);
      x11_answer_later(*s, clipboard_atom(*s));  // other programs waiting for the PNG
      fetched_dib = png ? png_to_dib(png->data(), png->size()) : 0;
      fetched_dib_from_png = fetched_dib != 0;
      hand_out(fetched_dib);
    }
    return fetched_dib;
  }
  if (!fetched_dib) {
    fetched_dib = fetch_dib(*s, fetched_dib_from_png);
    hand_out(fetched_dib);
  }
  return fetched_dib;
}

bool clipboard_dib_opacity() { return fetched_dib != 0 && fetched_dib_from_png; }

bool clipboard_offers_image() {
  if (!clipboard_open) return false;
  tx11session* s = clipboard_session();
  if (!s || x11_owns_selection(*s, clipboard_atom(*s))) return false;
  std::vector<Atom> targets;
  bool timed_out = false;
  if (!read_targets(*s, targets, timed_out)) return false;
  return has_target(targets, x11_atom(*s, "image/png")) || has_target(targets, x11_atom(*s, "image/bmp"));
}

uintptr_t get_clipboard_text() {
  if (!clipboard_open) return 0;
  tx11session* s = clipboard_session();
  if (!s) return 0;
  if (x11_owns_selection(*s, clipboard_atom(*s))) return owned_text;
  if (!fetched_text) {
    fetched_text = fetch_text(*s);
    hand_out(fetched_text);
  }
  return fetched_text;
}

int32_t clipboard_sequence() {
  tx11session* s = clipboard_session();
  if (!s) return 0;
  if (xfixes_event_base < 0) {
    x11_enter(*s);
    Window owner = XGetSelectionOwner(s->display, clipboard_atom(*s));
    x11_leave(*s);
    if (owner != watched_owner) {
      watched_owner = owner;
      ++sequence;
    }
  }
  return sequence;
}

bool clipboard_present() { return x11_session() != nullptr; }

void clipboard_end() { x11_end_selections(); }

bool put_clipboard_picture(int32_t width, int32_t height, std::string rgba) {
  if (!image_size_ok(width, height, 4) || rgba.size() != size_t(width) * size_t(height) * 4) return false;
  tx11session* s = clipboard_session();
  if (!s) return false;
  // Taken anew even while we own it, so that watchers hear of the new content.
  if (!take_ownership(*s)) return false;
  release_block(owned_text);
  owned_text = 0;
  townedpicture picture;
  picture.width = width;
  picture.height = height;
  picture.rgba = std::move(rgba);
  set_owned_picture(std::move(picture));
  return true;
}

void put_clipboard_text(std::string_view text) {
  if (!clipboard_open) open_clipboard();
  uintptr_t h = text_block(text);
  if (h) {
    empty_clipboard();
    set_clipboard_text(h);
  }
  close_clipboard();
}

void get_clipboard_string(std::string& text) {
  text.clear();
  if (!clipboard_open) open_clipboard();
  uintptr_t h = get_clipboard_text();
  if (const char* p = static_cast<const char*>(global_lock(h))) {
    text.assign(p, strnlen(p, static_cast<size_t>(global_size(h))));
    global_unlock(h);
  }
  close_clipboard();
}
