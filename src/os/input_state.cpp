// The input state's globals and its two queues: key presses taken by pop_key and
// read_key, pointer samples taken through the mouse unit of the GUI library.
#include "os/input_state.h"

// Keeps the input state in plain globals and runs two first-in, first-out queues on vectors, with
// no locking. New records go to the back and are taken from the front; unread_key alone inserts at
// the front. Each queue has a separate count that its routines rewrite after a change, so code
// that alters a vector directly must update the count too.
int32_t mouse_x = 0, mouse_y = 0;
int32_t mouse_left = 0, mouse_right = 0, mouse_middle = 0;
int32_t mouse_wheel = 0;
float pen_pressure = 0.0f;

std::vector<tkeyevent> key_queue;
int32_t key_queue_count = 0;
tkeyevent last_key_event = {0, 0, 0, 0};
int32_t modifier_word = 0;
int32_t left_press_x = -1, left_press_y = -1;
int32_t key_released = 0;

int32_t quit_requested = 0;
int32_t timer_tick = 0, slow_tick = 0;
int32_t display_changed = 0, font_changed = 0;
int32_t files_dropped = 0;
intptr_t drop_handle = 0;

int32_t pen_sampling = 0;
std::vector<tpensample> pen_samples;
int32_t pen_sample_count = 0;

namespace {

// Frees a queue's array whenever the queue becomes empty, so an idle queue holds no memory.
template <typename T>
void free_array(std::vector<T>& v) {
  // clear() would keep the capacity; the swap hands the storage to a temporary, which frees it at
  // the end of the statement.
  std::vector<T>().swap(v);
}

}  // namespace

bool key_pending() { return key_queue_count > 0; }

void pop_key(int32_t& symbol, int32_t& unicode, int32_t& modifiers, uint8_t& character) {
  if (key_queue.empty()) {
    symbol = unicode = modifiers = 0;
    character = 0;
    key_queue_count = 0;
    return;
  }
  // Copied, because the erase below would leave a reference to the front record invalid.
  const tkeyevent k = key_queue.front();
  symbol = k.symbol;
  unicode = k.unicode;
  modifiers = k.modifiers;
  character = k.character;
  key_queue.erase(key_queue.begin());  // the remaining records move up one place
  if (key_queue.empty()) free_array(key_queue);
  key_queue_count = static_cast<int32_t>(key_queue.size());
}

void drop_key_repeats(int32_t symbol) {
  int32_t unicode = 0, modifiers = 0, popped = 0;
  uint8_t character = 0;
  // Stops at the first other key or real press: repeat, repeat, press, repeat of one key loses
  // only the first two. pop_key is used because read_key would overwrite modifier_word.
  while (!key_queue.empty() && key_queue.front().symbol == symbol && key_queue.front().repeat)
    pop_key(popped, unicode, modifiers, character);
}

int32_t read_key() {
  int32_t symbol, unicode, modifiers;
  uint8_t character;
  pop_key(symbol, unicode, modifiers, character);
  // From here ctrl_down, shift_down and alt_down answer for the key just read, not for the
  // keyboard at this moment.
  modifier_word = modifiers;
  return symbol;
}

bool ctrl_down() { return (modifier_word & (mod_left_ctrl | mod_right_ctrl)) != 0; }
bool shift_down() { return (modifier_word & (mod_left_shift | mod_right_shift)) != 0; }
bool alt_down() { return (modifier_word & (mod_left_alt | mod_right_alt)) != 0; }
bool left_shift_down() { return (modifier_word & mod_left_shift) != 0; }
bool right_shift_down() { return (modifier_word & mod_right_shift) != 0; }

bool queue_key(const tkeyevent& key) {
  // A full queue refuses the new press and keeps those already waiting.
  if (static_cast<int32_t>(key_queue.size()) >= max_queued_keys) return false;
  key_queue.push_back(key);
  key_queue_count = static_cast<int32_t>(key_queue.size());
  return true;
}

bool unread_key(const tkeyevent& key) {
  if (static_cast<int32_t>(key_queue.size()) >= max_queued_keys) return false;
  key_queue.insert(key_queue.begin(), key);
  key_queue_count = static_cast<int32_t>(key_queue.size());
  return true;
}

bool queue_pen_sample(const tpensample& sample) {
  if (static_cast<int32_t>(pen_samples.size()) >= max_pen_samples) return false;
  pen_samples.push_back(sample);
  pen_sample_count = static_cast<int32_t>(pen_samples.size());
  return true;
}

bool take_pen_sample(tpensample& out) {
  if (pen_samples.empty()) {
    pen_sample_count = 0;
    return false;
  }
  out = pen_samples.front();
  pen_samples.erase(pen_samples.begin());
  if (pen_samples.empty()) free_array(pen_samples);
  pen_sample_count = static_cast<int32_t>(pen_samples.size());
  return true;
}

void drop_pen_samples() {
  free_array(pen_samples);
  pen_sample_count = 0;
}

void drag_start_point(int32_t& x, int32_t& y) {
  // x alone decides, and 0 is a valid press. With a press at (40, 25) and the pointer at (90, 60)
  // the result is (40, 25); with left_press_x at -1 it is (90, 60).
  const bool pressed = left_press_x >= 0;
  x = pressed ? left_press_x : mouse_x;
  y = pressed ? left_press_y : mouse_y;
}
