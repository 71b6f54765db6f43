// Pictures other programs put on the system clipboard become clipboard buffers: watched on every
// timer tick, imported on demand (see clipboard_buffers.h).
#include <string>
#include <vector>

#include "app/config/settings_color.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "layers/clipboard/clipboard_buffers.h"
#include "layers/clipboard/clipboard_dib.h"
#include "layers/stack/layer_stack.h"
#include "layers/stack/layers_hooks.h"
#include "os/clipboard.h"
#include "os/cursors.h"
#include "os/hooks.h"
#include "os/memory.h"
#include "os/translation.h"

// Brings the system clipboard's picture into the buffer list. The watch compares the change
// counter with the last one seen and, when a picture is offered, runs the import, which locks the
// DIB block and hands it over together with its size; the block is then checked, given a record in
// the list and read row by row.
int32_t clipboard_last_sequence = 0;

namespace {

constexpr int32_t busy_cursor = 3;
constexpr float imported_resolution = 72.0f;

}  // namespace

bool clipboard_import_block(const uint8_t* block, uint64_t size, bool opacity) {
  tdibplan plan;
  const std::string refusal = dib_plan(block, size, plan);
  // Refused before clipboard_add, which would drop the oldest buffer of a full list.
  if (!refusal.empty()) {
    message(refusal);
    return false;
  }
  const int32_t n = clipboard_add();
  clipboard_current = n;
  tclipboardrecord& b = clipboard_buffers[n - 1];
  b.model = 1;
  b.bytes_per_channel = 1;
  b.bytes_per_pixel = 4;
  b.width = plan.width;
  b.height = plan.height;
  b.resolution = imported_resolution;
  if (!working_clipboard.empty()) {
    b.managed = -1;
    b.profile = working_clipboard.view();
  }
  ++clipboard_namecounter;
  b.name = "imported" + std::to_string(clipboard_namecounter);
  call_hook(set_newimage_fields_hook, plan.width, plan.height, 0, std::string_view());
  const int64_t total = int64_t{plan.width} * plan.height * 4;
  if (!vbuffer_alloc(b.pixels, total, plan.width * 4)) {
    memory_message(total);
    // The new record is taken out again, so no buffer without pixels stays in the list.
    clipboard_delete(n);
    return false;
  }
  progress_begin(tr("Importing clipboard"));
  std::vector<uint8_t> row(size_t(plan.width) * 4);
  for (int32_t r = 0; r < plan.height; ++r) {
    progress_step(r, plan.height - 1);
    dib_row(plan, block, r, opacity, row.data());
    // A DIB may be stored bottom up, so block row r goes to the row the plan names.
    vbuffer_write_row(0, dib_destination_row(plan, r), plan.width * 4 - 1, b.pixels, row.data());
  }
  progress_end();
  vbuffer_mark_oldest(b.pixels);
  clipboard_refresh();
  return true;
}

void clipboard_import() {
  set_cursor(busy_cursor);
  if (!open_clipboard()) {
    message(tr("Clipboard is right now used by another program."));
    return;
  }
  const uintptr_t handle = get_clipboard_dib();
  const auto* block = static_cast<const uint8_t*>(handle ? global_lock(handle) : nullptr);
  if (!block) {
    message(std::string("!").append(tr("There is no data in system clipboard.")));
    close_clipboard();
    return;
  }
  clipboard_import_block(block, uint64_t(global_size(handle)), clipboard_dib_opacity());
  global_unlock(handle);
  close_clipboard();
}

void clipboard_watch() {
  const int32_t s = clipboard_sequence();
  if (s == clipboard_last_sequence) return;
  // Stored before anything is tried, so one change of the counter leads to at most one import,
  // even a refused one.
  clipboard_last_sequence = s;
  if (!open_clipboard()) return;
  const bool picture = clipboard_offers_image();
  // Closed first, because clipboard_import opens the clipboard itself.
  close_clipboard();
  if (picture) clipboard_import();
}
