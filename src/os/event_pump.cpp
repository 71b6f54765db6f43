// The event pump: SDL events into the input state, the window-system routing point and
// the 250 ms timer with its slow tick.
#include "os/event_pump.h"

#include <cstring>

#include "os/event_peek.h"
#include "os/event_wait.h"
#include "os/hooks.h"

bool (*tablet_reader_hook)(int32_t& x, int32_t& y, int32_t& buttons, float& pressure) = nullptr;
int32_t message_filter_on = 0;
bool (*message_filter)(const SDL_SysWMmsg* msg) = nullptr;
void (*screen_resize_hook)(int32_t width, int32_t height) = nullptr;

void* timer_id = nullptr;
std::atomic<int32_t> tick_counter{0};

namespace {

twindoweventhandler window_event_handlers[max_window_event_handlers] = {};
int32_t window_event_handler_count = 0;
twakehandler wake_handlers[max_wake_handlers] = {};
int32_t wake_handler_count = 0;

// A click whose press and release reach the pump together must still be seen as a press. So one
// pass changes each button at most once: a second change of a button stays in SDL's queue for the
// next pass. And a reader's own poll (poll_messages_for_button) leaves a release queued while no
// reader has seen its press, since the reader pumps before it looks. A pass that is no reader's
// (a loop pumping again for a tick, an idle task polling) still takes such a release; the click is
// then kept for the loops that take clicks (take_unseen_click). Bits 1 << SDL button number.
uint32_t buttons_changed = 0;  // in the current pass
// The position a loop reads beside a button's change must be the one of that change: a drag's
// moves that reached the pump with its press (a busy program, a fast hand) would otherwise carry
// the pointer to the drag's end before any loop saw the press, and the drag would start there. So
// a pass takes no motion after it took a button event, and a reader's poll takes none while the
// press of its button is unseen; the moves come in the next pass, in their order.
bool motion_held = false;
uint32_t presses_unseen = 0;   // pressed, and not yet reported by read_button_state
uint32_t clicks_unseen = 0;    // pressed and released again before read_button_state reported it

constexpr uint32_t button_event_mask = SDL_EVENTMASK(SDL_MOUSEBUTTONDOWN) | SDL_EVENTMASK(SDL_MOUSEBUTTONUP);

uint32_t button_bit(int32_t button) {
  return button == SDL_BUTTON_LEFT || button == SDL_BUTTON_MIDDLE || button == SDL_BUTTON_RIGHT ? 1u << button : 0;
}

// Posts one of the program's user events; safe from any thread (SDL_PushEvent takes SDL's lock).
void post_user_event(uint8_t type, int32_t code) {
  SDL_Event ev;
  std::memset(&ev, 0, sizeof ev);
  ev.type = type;
  ev.user.type = type;
  ev.user.code = code;
  SDL_PushEvent(&ev);
}

bool handler_registered(twindoweventhandler handler) {
  for (int32_t i = 0; i < window_event_handler_count; ++i)
    if (window_event_handlers[i] == handler) return true;
  return false;
}

// Who consumed a window-system event.
enum troute { routed_nowhere, routed_by_filter, routed_by_handler };

// The routing point: the scanner's filter while it is on, then the handlers in order.
troute route(const SDL_SysWMmsg* msg) {
  if (!msg) return routed_nowhere;
  if (message_filter_on && call_hook_or(false, message_filter, msg)) return routed_by_filter;
  // A snapshot, so that handlers may register or remove handlers while the event is routed; one
  // removed meanwhile is not called any more.
  twindoweventhandler snapshot[max_window_event_handlers];
  int32_t count = window_event_handler_count;
  std::memcpy(snapshot, window_event_handlers, sizeof snapshot);
  for (int32_t i = 0; i < count; ++i) {
    if (!handler_registered(snapshot[i])) continue;
    if (snapshot[i](msg)) return routed_by_handler;
  }
  return routed_nowhere;
}

// The bit that a Shift, Ctrl or Alt key adds to modifier_word; 0 for every other key.
int32_t modifier_key_bit(int32_t symbol) {
  switch (symbol) {
    case SDLK_RSHIFT: return mod_right_shift;  // 303
    case SDLK_LSHIFT: return mod_left_shift;   // 304
    case SDLK_RCTRL: return mod_right_ctrl;    // 305
    case SDLK_LCTRL: return mod_left_ctrl;     // 306
    case SDLK_RALT: return mod_right_alt;      // 307
    case SDLK_LALT: return mod_left_alt;       // 308
    default: return 0;
  }
}

// The key whose key-downs are SDL's key repeat while it stays down: SDL repeats the key pressed
// last, until its release or the press of another key it repeats, and queues the repeats as
// key-downs with no key-up between. 0 for none. (The X server's own repeats do not come through:
// see detectable_key_repeat.)
int32_t repeating_key = 0;

// The keys SDL repeats: all but the modifier and lock keys.
bool repeated_by_sdl(int32_t symbol) {
  switch (symbol) {
    case SDLK_UNKNOWN: case SDLK_NUMLOCK: case SDLK_CAPSLOCK: case SDLK_RSHIFT: case SDLK_LSHIFT:
    case SDLK_RCTRL: case SDLK_LCTRL: case SDLK_RALT: case SDLK_LALT: case SDLK_RMETA: case SDLK_LMETA:
    case SDLK_MODE:
      return false;
    default: return true;
  }
}

void key_down(const SDL_keysym& keysym) {
  const bool repeat = repeated_by_sdl(keysym.sym) && keysym.sym == repeating_key;
  if (repeated_by_sdl(keysym.sym)) repeating_key = keysym.sym;
  if (!repeat) key_released = 0;  // a repeat is no key going down
  int32_t symbol = keysym.sym;
  int32_t unicode = keysym.unicode;
  if (symbol >= SDLK_KP0 && symbol <= SDLK_KP9) {  // keypad digits arrive as "0".."9"
    symbol = '0' + (symbol - SDLK_KP0);
    unicode = symbol;
  }
  last_key_event.symbol = symbol;
  last_key_event.unicode = unicode;
  last_key_event.modifiers = keysym.mod;
  last_key_event.character = static_cast<uint8_t>(unicode & 0xFF);
  last_key_event.repeat = repeat;
  int32_t bit = modifier_key_bit(symbol);
  if (bit != 0) {
    modifier_word |= bit;  // added once, however often the key repeats
    return;
  }
  queue_key(last_key_event);  // dropped when 1024 keys wait
}

void button_down(uint8_t button) {
  buttons_changed |= button_bit(button);
  presses_unseen |= button_bit(button);
  switch (button) {
    case SDL_BUTTON_LEFT:
      mouse_left = -1;
      left_press_x = mouse_x;
      left_press_y = mouse_y;
      break;
    case SDL_BUTTON_MIDDLE: mouse_middle = -1; break;
    case SDL_BUTTON_RIGHT: mouse_right = -1; break;
    case SDL_BUTTON_WHEELUP: post_user_event(event_wheel, 1); break;
    case SDL_BUTTON_WHEELDOWN: post_user_event(event_wheel, -1); break;
    default: break;
  }
}

void button_up(uint8_t button) {
  buttons_changed |= button_bit(button);
  if (presses_unseen & button_bit(button)) clicks_unseen |= button_bit(button);
  presses_unseen &= ~button_bit(button);
  switch (button) {
    case SDL_BUTTON_LEFT: mouse_left = 0; break;
    case SDL_BUTTON_MIDDLE: mouse_middle = 0; break;
    case SDL_BUTTON_RIGHT: mouse_right = 0; break;
    default: break;
  }
}

// SDL's modifier state after a focus change: the bits of the modifier keys SDL reports held, and
// nothing else. A modifier whose key went up while another window had the focus must not stick;
// but SDL may already have taken the press of a modifier made after the focus change when a busy
// program gets to the focus event, and clearing that one too would turn the user's Alt+F into F.
SDLMod held_modifiers() {
  static constexpr struct {
    SDLKey key;
    int bit;
  } modifier_keys[] = {{SDLK_LSHIFT, KMOD_LSHIFT}, {SDLK_RSHIFT, KMOD_RSHIFT}, {SDLK_LCTRL, KMOD_LCTRL},
                       {SDLK_RCTRL, KMOD_RCTRL},   {SDLK_LALT, KMOD_LALT},     {SDLK_RALT, KMOD_RALT},
                       {SDLK_LMETA, KMOD_LMETA},   {SDLK_RMETA, KMOD_RMETA}};
  const Uint8* keys = SDL_GetKeyState(nullptr);
  int held = KMOD_NONE;
  for (const auto& m : modifier_keys)
    if (keys && keys[m.key] == SDL_PRESSED) held |= m.bit;
  return static_cast<SDLMod>(held);
}

// Handles one event by its type (the event table). Returns false only when the
// scanner's filter consumed a window-system event (no pointer sample is taken then).
bool handle_event(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_ACTIVEEVENT:
      SDL_SetModState(held_modifiers());
      // A key let go while another window had the focus sends no key-up here.
      if (repeating_key != 0 && SDL_GetKeyState(nullptr)[repeating_key] != SDL_PRESSED) repeating_key = 0;
      if ((ev.active.state & SDL_APPMOUSEFOCUS) && ev.active.gain == 0) {
        mouse_x = -1;
        mouse_y = -1;
      }
      break;
    case SDL_KEYDOWN: key_down(ev.key.keysym); break;
    case SDL_KEYUP:
      if (ev.key.keysym.sym == repeating_key) repeating_key = 0;
      key_released = -1;
      modifier_word = 0;  // the whole word, whichever key was released
      break;
    case SDL_MOUSEMOTION:
      mouse_x = ev.motion.x;
      mouse_y = ev.motion.y;
      // The pointer moved on after the release: the press is over (see drag_start_point).
      if (!mouse_left) left_press_x = left_press_y = -1;
      break;
    // A button event carries the place where it happened: a pen, a touch screen or remote input
    // presses without moving first, and a pointer that rested since start-up has sent no move.
    // A release after the pointer left the window stays outside: SDL puts its place on the
    // window's edge, where the pointer is not.
    case SDL_MOUSEBUTTONDOWN:
      mouse_x = ev.button.x;
      mouse_y = ev.button.y;
      button_down(ev.button.button);
      break;
    case SDL_MOUSEBUTTONUP:
      if (mouse_x != -1 || mouse_y != -1) {
        mouse_x = ev.button.x;
        mouse_y = ev.button.y;
      }
      button_up(ev.button.button);
      break;
    case SDL_QUIT: quit_requested = -1; break;
    case SDL_SYSWMEVENT:
      if (ev.syswm.msg && route(ev.syswm.msg) == routed_by_filter)
        return false;
      break;
    case SDL_VIDEORESIZE:
      call_hook(screen_resize_hook, ev.resize.w, ev.resize.h);
      break;
    default:
      if (ev.type == event_wheel) mouse_wheel = ev.user.code;
      else if (ev.type == event_tick) timer_tick = -1;
      else if (ev.type == event_slow_tick) slow_tick = -1;
      break;
  }
  return true;
}

// Appends a pointer sample while a stroke asks for them, unless it repeats the newest one.
void take_pointer_sample() {
  if (!pen_sampling || pen_sample_count >= max_pen_samples) return;
  tpensample s{mouse_x, mouse_y, mouse_wheel, pen_pressure, mouse_left, mouse_right};
  if (!pen_samples.empty()) {
    const tpensample& last = pen_samples.back();
    if (last.x == s.x && last.y == s.y && last.wheel == s.wheel && last.pressure == s.pressure &&
        last.left == s.left && last.right == s.right)
      return;
  }
  queue_pen_sample(s);
}

// The ticks the tick thread counted become tick events on the GUI thread, in the timer
// procedure's order; and the wake handlers look for workers that ended. Called before every look
// at SDL's queue, also after each wake-up of the pump's wait.
void deliver_ticks(int32_t ticks) {
  for (int32_t i = 0; i < ticks; ++i) timer_callback(tick_interval_ms, nullptr);
  for (int32_t i = 0; i < wake_handler_count; ++i) wake_handlers[i]();
}

// True when the button event must wait for a later pass (see buttons_changed); kept names the
// buttons whose unseen press holds back their release.
bool held_back(const SDL_Event& ev, uint32_t kept) {
  const uint32_t bit = button_bit(ev.button.button);
  if (bit & buttons_changed) return true;
  return ev.type == SDL_MOUSEBUTTONUP && (bit & kept & presses_unseen);
}

// Looks at (SDL_PEEKEVENT) or takes (SDL_GETEVENT) the next event that this pass may handle. A
// button event held back keeps every button event behind it in the queue too, so that their order
// holds; other events still come. False when there is none.
bool next_event(SDL_Event& ev, SDL_eventaction action, uint32_t kept) {
  SDL_PumpEvents();
  Uint32 mask = SDL_ALLEVENTS;
  if (motion_held || (kept & presses_unseen)) mask &= ~SDL_EVENTMASK(SDL_MOUSEMOTION);
  SDL_Event button;
  if (SDL_PeepEvents(&button, 1, SDL_PEEKEVENT, button_event_mask) == 1 && held_back(button, kept))
    mask &= ~button_event_mask;
  return SDL_PeepEvents(&ev, 1, action, mask) == 1;
}

// One pass of the pump; see processmessages. kept: see held_back. keys_read: the caller takes keys,
// so the pass does not wait while one is queued (processmessages_for_pointer).
void pump(uint32_t kept, bool keys_read = true) {
  SDL_Event ev;
  std::memset(&ev, 0, sizeof ev);
  mouse_wheel = 0;
  buttons_changed = 0;
  motion_held = false;
  // The first call with SDL's events running starts the timer.
  if (!timer_id && SDL_WasInit(SDL_INIT_VIDEO)) timer_id = add_timer(tick_interval_ms);
  for (bool first = true;; first = false) {
    int32_t x = 0, y = 0, buttons = 0;
    float pressure = 0.0f;
    if (call_hook_or(false, tablet_reader_hook, x, y, buttons, pressure)) pen_pressure = pressure;
    deliver_ticks(take_waiting_ticks());
    // Block only in the first wait and only when no key is queued for a caller that reads keys (and
    // never for a reader's poll, which comes here only with an event it may take).
    const bool wait = first && (key_queue_count == 0 || !keys_read) && kept == 0;
    const bool got = wait ? wait_for_event(ev, deliver_ticks) : next_event(ev, SDL_GETEVENT, kept);
    if (got && handle_event(ev)) take_pointer_sample();
    if (got && (ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_MOUSEBUTTONUP) && button_bit(ev.button.button))
      motion_held = true;
    SDL_Event pending;
    if (!next_event(pending, SDL_PEEKEVENT, kept)) break;
  }
}

}  // namespace

void post_wake_event() {
  post_user_event(event_wake, 0);
  wake_event_pump();
}

void set_screen_resize_hook(void (*proc)(int32_t width, int32_t height)) {
  screen_resize_hook = proc;
}

bool add_window_event_handler(twindoweventhandler handler) {
  if (!handler || handler_registered(handler) ||
      window_event_handler_count >= max_window_event_handlers)
    return false;
  window_event_handlers[window_event_handler_count++] = handler;
  return true;
}

bool add_wake_handler(twakehandler handler) {
  for (int32_t i = 0; i < wake_handler_count; ++i)
    if (wake_handlers[i] == handler) return false;
  if (!handler || wake_handler_count >= max_wake_handlers) return false;
  wake_handlers[wake_handler_count++] = handler;
  return true;
}

bool remove_window_event_handler(twindoweventhandler handler) {
  for (int32_t i = 0; i < window_event_handler_count; ++i) {
    if (window_event_handlers[i] != handler) continue;
    for (int32_t j = i + 1; j < window_event_handler_count; ++j)
      window_event_handlers[j - 1] = window_event_handlers[j];
    window_event_handlers[--window_event_handler_count] = nullptr;
    return true;
  }
  return false;
}

bool route_window_event(const SDL_SysWMmsg* msg) { return route(msg) != routed_nowhere; }

void route_last_events() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  // Bounded: a handler that answers a peer may bring new events, and a peer may go on sending.
  constexpr int32_t most_events = 4096;
  SDL_Event ev;
  for (int32_t n = 0; n < most_events; ++n) {
    SDL_PumpEvents();
    if (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_ALLEVENTS) != 1) return;
    if (ev.type == SDL_SYSWMEVENT) route(ev.syswm.msg);
  }
}

void enable_window_system_events() {
  // Setting the state discards every event SDL holds, and the mode is set again inside the pump
  // when the window is resized: only a change may set it, or the input behind a resize is lost.
  if (SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY) != SDL_ENABLE) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

uint32_t timer_callback(uint32_t interval, void* param) {
  post_user_event(event_tick, 0);
  if (tick_counter.fetch_add(1) + 1 >= ticks_per_slow_tick) {
    tick_counter.store(0);
    post_user_event(event_slow_tick, 0);
  }
  return tick_interval_ms;
}

void* add_timer(uint32_t interval_ms) {
  // The handle only tells "started"; the tick thread itself is event_wait's.
  static char running_marker;
  return start_tick_thread(interval_ms) ? &running_marker : nullptr;
}

void reset_ticks() {
  slow_tick = 0;
  tick_counter.store(0);
}

void stop_event_timer() {
  stop_tick_thread();
  timer_id = nullptr;
  tick_counter.store(0);
}

void processmessages() { pump(0); }

void processmessages_for_pointer() { pump(0, false); }

void poll_messages() {
  deliver_ticks(take_waiting_ticks());
  if (SDL_PollEvent(nullptr)) processmessages();
}

bool events_waiting() {
  deliver_ticks(take_waiting_ticks());
  return SDL_PollEvent(nullptr) != 0;
}

bool input_waiting() {
  SDL_PumpEvents();
  SDL_Event ev;
  constexpr Uint32 input_mask = SDL_EVENTMASK(SDL_KEYDOWN) | button_event_mask;
  return SDL_PeepEvents(&ev, 1, SDL_PEEKEVENT, input_mask) == 1;
}

void poll_messages_for_button(int32_t button) {
  deliver_ticks(take_waiting_ticks());
  SDL_Event pending;
  buttons_changed = 0;
  motion_held = false;
  const uint32_t kept = button_bit(button);
  if (!kept) {
    poll_messages();
    return;
  }
  if (next_event(pending, SDL_PEEKEVENT, kept)) pump(kept);
}

bool read_button_state(int32_t button) {
  int32_t state = 0;
  switch (button) {
    case SDL_BUTTON_LEFT: state = mouse_left; break;
    case SDL_BUTTON_MIDDLE: state = mouse_middle; break;
    case SDL_BUTTON_RIGHT: state = mouse_right; break;
    default: return false;
  }
  // A press read now stands for any earlier click nobody saw.
  if (state) {
    presses_unseen &= ~button_bit(button);
    clicks_unseen &= ~button_bit(button);
  }
  return state != 0;
}

bool button_press_unseen(int32_t button) { return (presses_unseen & button_bit(button)) != 0; }

bool take_unseen_click(int32_t button) {
  const uint32_t bit = button_bit(button);
  const bool unseen = (clicks_unseen & bit) != 0;
  clicks_unseen &= ~bit;
  return unseen;
}

bool unseen_click_waiting(int32_t button) { return (clicks_unseen & button_bit(button)) != 0; }

void forget_unseen_clicks() { clicks_unseen = 0; }

void forget_key_repeat() { repeating_key = 0; }
