// The check of the clipboard's reader of packed DIBs, shared by its fuzz harness and the test that
// replays the saved corpus: the bytes are imported as the system clipboard's block, with and
// without the PNG opacity. A block the import takes must give one new buffer of the size its
// header names, holding exactly the rows the reader gives; a refused one must leave a message and
// neither a buffer nor a list entry behind. A crash or a sanitizer report is the other failure.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/config/settings_layers.h"
#include "app/ui/message.h"
#include "gui/windows/redraw.h"
#include "layers/clipboard/clipboard_buffers.h"
#include "layers/clipboard/clipboard_dib.h"
#include "store_checks.h"

inline bool check_clipboard_import(const uint8_t* data, size_t size) {
  start_fuzz_store();
  redraw_busy = -1;  // messages wait in the queue instead of being drawn
  clipboard_max = 10;
  bool ok = true;
  for (const bool opacity : {false, true}) {
    deferred_message_count = 0;
    clipboard_clear();
    const int32_t buffers = buffers_in_use();
    tdibplan plan;
    const bool readable = dib_plan(data, size, plan).empty();
    if (clipboard_import_block(data, size, opacity)) {
      const tclipboardrecord* b = clipboard_buffer(1);
      ok = ok && readable && clipboard_count == 1 && b && b->width == plan.width && b->height == plan.height &&
           buffers_in_use() == buffers + 1;
      std::vector<uint8_t> expected(size_t(plan.width) * 4), row(expected.size());
      for (int32_t r = 0; ok && r < plan.height; ++r) {
        dib_row(plan, data, r, opacity, expected.data());
        vbuffer_read_row(0, dib_destination_row(plan, r), plan.width * 4 - 1, b->pixels, row.data());
        ok = row == expected;
      }
    } else {
      ok = ok && !readable && clipboard_count == 0 && buffers_in_use() == buffers && deferred_message_count == 1;
    }
  }
  clipboard_clear();
  return ok;
}
