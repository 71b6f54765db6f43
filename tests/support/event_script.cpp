// The script of user input that tests hand to the event pump; see event_script.h.
#include "support/event_script.h"

#include "os/event_pump.h"
#include "os/event_wait.h"
#include "os/input_state.h"

// Script calls append SDL events to one queue, and the pump's hook moves the front entry into
// SDL's own queue when it finds that one empty. A batch meant to arrive together travels as a
// single marker, whose code indexes a side table, and is unpacked when its turn comes. With the
// script used up, the hook releases a held button or, in an armed round, waits for a sleep or a
// turn limit and then queues a click.
std::deque<SDL_Event> scripted_events;

namespace {

// The groups of script_together; the script holds a marker event naming each.
constexpr uint8_t together_marker = SDL_USEREVENT + 30;
// Groups are only appended here, so a marker's index stays valid however late its turn comes.
std::vector<std::vector<SDL_Event>> together_groups;

// The round of feed_then_click_after_sleep: the sleep count when the script ran out (-1 before,
// done after the click) and the turns since.
constexpr int64_t click_round_done = INT64_MAX;
int64_t sleeps_when_script_ended = click_round_done;
int32_t turns_without_sleep = 0;
uint8_t armed_button = SDL_BUTTON_LEFT;

}  // namespace

bool slept_before_click = false;

void click_after_sleep_armed(uint8_t button) {
  armed_button = button;
  sleeps_when_script_ended = -1;
  turns_without_sleep = 0;
  slept_before_click = false;
}

bool feed_then_click_after_sleep(int32_t& x, int32_t& y, int32_t& buttons, float& pressure) {
  if (SDL_PollEvent(nullptr)) return false;
  if (!scripted_events.empty() || sleeps_when_script_ended == click_round_done)
    return feed_scripted_event(x, y, buttons, pressure);
  // Counted from the first turn with the script empty, so that sleeps made while events were still
  // being fed do not end the round.
  if (sleeps_when_script_ended < 0) sleeps_when_script_ended = pump_sleep_count();
  const bool slept = pump_sleep_count() > sleeps_when_script_ended;
  if (slept || ++turns_without_sleep == 20000) {
    slept_before_click = slept;
    // Closed before the click goes out: once that is used up, later calls fall through to
    // feed_scripted_event instead of clicking again.
    sleeps_when_script_ended = click_round_done;
    script_click(mouse_x, mouse_y, armed_button);
  }
  return false;
}

bool feed_scripted_event(int32_t&, int32_t&, int32_t&, float&) {
  if (SDL_PollEvent(nullptr)) return false;
  if (!scripted_events.empty()) {
    const SDL_Event ev = scripted_events.front();
    scripted_events.pop_front();
    // A negative code becomes a huge size_t, which fails the bound check below.
    const size_t group = static_cast<size_t>(ev.user.code);
    if (ev.type == together_marker && group < together_groups.size()) {
      for (const SDL_Event& e : together_groups[group]) push_event(e);
    } else {
      push_event(ev);
    }
  } else {
    release_held_button();
  }
  return false;
}

void release_held_button() {
  if (mouse_left || mouse_right)
    push_button(SDL_MOUSEBUTTONUP, mouse_x, mouse_y, mouse_left ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT);
}

void script_event(const SDL_Event& ev) { scripted_events.push_back(ev); }

void script_events(const std::vector<SDL_Event>& events) {
  scripted_events.insert(scripted_events.end(), events.begin(), events.end());
}

void script_motion(int32_t x, int32_t y) { script_event(motion_event(x, y)); }

void script_button(uint8_t type, int32_t x, int32_t y, uint8_t button) {
  script_event(button_event(type, x, y, button));
}

void script_key(int32_t symbol, int32_t unicode, int32_t modifiers) {
  script_event(key_event(symbol, unicode, modifiers));
}

void script_typing(const std::string& text) { script_events(typing_events(text)); }

void script_held_key(int32_t symbol, int32_t unicode, int32_t repeats) {
  // The bound is inclusive: repeats = 3 gives four key-downs, then one key-up.
  for (int32_t i = 0; i <= repeats; ++i) script_key(symbol, unicode);
  script_event(key_event(symbol, 0, 0, SDL_KEYUP));
}

void script_together(const std::vector<SDL_Event>& events) {
  together_groups.push_back(events);
  script_event(user_event(together_marker, static_cast<int32_t>(together_groups.size() - 1)));
}

void script_click(int32_t x, int32_t y, uint8_t button) { script_events(click_events(x, y, button)); }

void script_release(int32_t x, int32_t y) {
  script_motion(x, y);
  script_button(SDL_MOUSEBUTTONUP, x, y);
}

// The pump's hook must be one that feeds the script, or the loop does not end; entries queued
// earlier go out first.
void press_now(int32_t x, int32_t y, uint8_t button) {
  script_motion(x, y);
  script_button(SDL_MOUSEBUTTONDOWN, x, y, button);
  while (!scripted_events.empty()) processmessages();
}
