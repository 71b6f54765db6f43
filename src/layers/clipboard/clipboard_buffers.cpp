// The list of the program's clipboard buffers (see clipboard_buffers.h).
#include "layers/clipboard/clipboard_buffers.h"

#include <algorithm>
#include <string>

#include "app/config/settings_layers.h"
#include "app/run/main_loop_hooks.h"
#include "gui/windows/redraw.h"
#include "layers/clipboard/clipboard_window.h"
#include "os/clock.h"
#include "os/hooks.h"
#include "os/memory.h"

// Keeps the clipboard buffers in one heap array, numbered from 1 with the oldest first. A new
// buffer goes at the end, and when the list is full the oldest ones are dropped to make room.
// Removing a buffer renumbers those after it, and adding or deleting may move the array, so
// numbers and record pointers should be fetched again afterwards.
tclipboardrecord* clipboard_buffers = nullptr;
int32_t clipboard_count = 0;
int32_t clipboard_current = 0;
int32_t clipboard_namecounter = 0;

namespace {

// The records are plain data: the array is grown and shrunk by one record with the heap's resize.
void resize_list(int32_t from, int32_t to) {
  mem_resize(clipboard_buffers, int64_t{from} * int64_t(sizeof(tclipboardrecord)),
             int64_t{to} * int64_t(sizeof(tclipboardrecord)));
}

void close_gap(int32_t n) {
  vbuffer_free(clipboard_buffers[n - 1].pixels);
  // Leaves the count alone: the last slot is left over, for the caller to cut off or fill anew.
  for (int32_t i = n; i < clipboard_count; ++i) clipboard_buffers[i - 1] = clipboard_buffers[i];
}

}  // namespace

tclipboardrecord* clipboard_buffer(int32_t n) {
  if (n < 1 || n > clipboard_count || !clipboard_buffers) return nullptr;
  return &clipboard_buffers[n - 1];
}

int32_t clipboard_add() {
  // A setting below 1 would leave no room for the buffer being made.
  const int32_t most = std::max(1, clipboard_max);
  if (clipboard_count < most) {
    resize_list(clipboard_count, clipboard_count + 1);
    ++clipboard_count;
  } else {
    // A lowered setting trims the list down to it here.
    while (clipboard_count > most) {
      close_gap(1);
      resize_list(clipboard_count, clipboard_count - 1);
      --clipboard_count;
    }
    // Frees one place within the limit. With 5 buffers and a limit of 3, the loop above drops two,
    // this drops a third, and the new record takes slot 3.
    close_gap(1);
  }
  tclipboardrecord& r = clipboard_buffers[clipboard_count - 1];
  // After a gap was closed this slot still holds the old last record, so it is reset, or two
  // records could name the same pixels.
  r = tclipboardrecord{};
  tdatetime now{};
  uint16_t day_of_week = 0, hundredths = 0;
  get_date(now.year, now.month, now.day, day_of_week);
  get_time(now.hour, now.minute, now.second, hundredths);
  pack_date_time(now, r.stamp);
  clipboard_current = std::min(clipboard_current, clipboard_count);
  return clipboard_count;
}

void clipboard_delete(int32_t n) {
  if (!clipboard_buffer(n)) return;
  close_gap(n);
  resize_list(clipboard_count, clipboard_count - 1);
  --clipboard_count;
  if (clipboard_count == 0) clipboard_buffers = nullptr;
  if (clipboard_current > clipboard_count) clipboard_current = clipboard_count;
  clipboard_refresh();
}

void clipboard_name(int32_t n) {
  tclipboardrecord* r = clipboard_buffer(n);
  if (!r) return;
  // Deleting or clearing does not turn the counter back, so later names carry on from the last
  // number.
  ++clipboard_namecounter;
  r->name = (r->model == clipboard_model_mask ? "mask" : "untitled") + std::to_string(clipboard_namecounter);
}

void clipboard_refresh() {
  clipboard_tab = 1;
  redraw_window(clipboard_window);
  redraw_window(call_hook_or(0, panel_window_hook, panel_layers));
}

void clipboard_clear() {
  for (int32_t n = 1; n <= clipboard_count; ++n) vbuffer_free(clipboard_buffers[n - 1].pixels);
  resize_list(clipboard_count, 0);
  clipboard_buffers = nullptr;
  clipboard_count = 0;
  clipboard_current = 0;
}

int64_t clipboard_bytes() {
  int64_t total = 0;
  for (int32_t n = 1; n <= clipboard_count; ++n) {
    const tclipboardrecord& r = clipboard_buffers[n - 1];
    // The product is 64-bit from its first factor: 30000 by 30000 at 4 bytes is 3,600,000,000, too
    // large for 32 signed bits.
    if (r.pixels) total += int64_t{r.width} * r.height * r.bytes_per_pixel;
  }
  return total;
}
