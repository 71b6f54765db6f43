// Mouse state and pen samples.
#include "gui/windows/mouse.h"

#include "os/clock.h"
#include "os/event_pump.h"
#include "os/hooks.h"
#include "os/input_state.h"

int32_t throttle_x = 0, throttle_y = 0, throttle_button = 0, throttle_time = 0;
uint32_t (*mouse_clock_hook)() = nullptr;

namespace {

constexpr int32_t throttle_ms = 30;

int32_t tick_count() {
  return static_cast<int32_t>(call_hook_else(get_ticks, mouse_clock_hook));
}

}  // namespace

void get_mouse_xy(int32_t& x, int32_t& y) {
  x = mouse_x;
  y = mouse_y;
}

bool mouse_button(int32_t n) {
  poll_messages_for_button(n);
  return read_button_state(n);
}

bool mouse_button_throttled(int32_t n) {
  poll_messages_for_button(n);
  int32_t now = tick_count();
  if (mouse_x != throttle_x || mouse_y != throttle_y || n != throttle_button) {
    bool down = mouse_button(n);
    throttle_x = mouse_x;
    throttle_y = mouse_y;
    throttle_button = n;
    return down;  // the time is not recorded
  }
  // A clock earlier than throttle_time counts as not passed. The wait holds back a button held
  // at one place, never a new press that nobody has seen yet.
  if (button_press_unseen(n) ||
      (now >= throttle_time && static_cast<int64_t>(now) - throttle_time >= throttle_ms)) {
    throttle_time = now;
    return mouse_button(n);
  }
  return false;
}

bool take_click(int32_t n) { return mouse_button_throttled(n) || take_unseen_click(n); }

void wait_button_up(int32_t n) {
  const int32_t* held = n == 1 ? &mouse_left : n == 2 ? &mouse_middle : n == 3 ? &mouse_right : nullptr;
  while (held && *held && !quit_requested) processmessages_for_pointer();
}

void wait_seen_button_up(int32_t n) {
  while (read_button_state(n) && !quit_requested) processmessages_for_pointer();
}

void wait_every_button_up() {
  while ((mouse_left || mouse_middle || mouse_right) && !quit_requested) processmessages_for_pointer();
}

bool mouse_in_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return x1 <= mouse_x && mouse_x <= x2 && y1 <= mouse_y && mouse_y <= y2;
}

void pop_pen_sample(int32_t& x, int32_t& y, int32_t& left, int32_t& right, float& pressure) {
  tpensample s;
  if (take_pen_sample(s)) {
    x = s.x;
    y = s.y;
    left = s.left;
    right = s.right;
    pressure = s.pressure;
    return;
  }
  // Nothing queued since the queue was last emptied: the live state.
  x = mouse_x;
  y = mouse_y;
  left = mouse_button(1) ? -1 : 0;
  right = mouse_button(3) ? -1 : 0;
  pressure = pen_pressure;
}

void clear_pen_samples() { drop_pen_samples(); }
