// The Memory Details window: the tiled pixel memory's summary and a row per buffer with its owner
// (see system_info.h).
#include <algorithm>

#include "app/dialogs/system_info.h"
#include "app/ui/text_viewer.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/draw_helpers.h"
#include "gui/text/font.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/memory/vbuffer.h"
#include "os/memory.h"
#include "os/text_numbers.h"
#include "os/text_strings.h"
#include "os/translation.h"

namespace {

// Builds a text report on the pixel buffers and shows it in a text viewer window.
// memory_details_lines goes through the handle table twice, first for the totals and then for the
// rows, where owner_of searches the open images and their undo histories for each handle. Bold
// text and columns are control characters inside the lines. memory_details turns the lines into a
// block and either opens the window or has replace_details swap the block into the one already
// open, which is also the way the Refresh button takes.
constexpr char details_bold_on = 7, details_bold_off = 6, details_tab = 9;
constexpr int32_t owner_width = 75;

// A tab is followed by one byte holding its column, so a column above 255 is split into steps of
// 240: 320 becomes a tab to 240 and then one to 80.
std::string tab_to(int32_t column) {
  std::string t;
  while (column > 255) {
    t += details_tab;
    t += static_cast<char>(240);
    column -= 240;
  }
  t += details_tab;
  t += static_cast<char>(column);
  return t;
}

// The 256 lines of the report; a line past them turns the last into "[Truncated]".
struct tdetaillines {
  std::vector<std::string> lines;
  void add(std::string text) {
    // The line break must survive the cut, or two lines would run together.
    constexpr size_t text_limit = memory_details_line_limit - 2;
    // The cut counts bytes, not characters.
    if (text.size() > text_limit) text.resize(text_limit);
    // Once the list is full, each further line overwrites the same last entry, so the size stays
    // at memory_details_capacity.
    if (static_cast<int32_t>(lines.size()) < memory_details_capacity) lines.push_back(std::move(text));
    else lines.back() = "[Truncated]";
  }
};

// The format is translated before the value goes in, so the translation has to keep the %s.
std::string details_filled(const char* format, std::string_view value) { return format_ansi(tr(format), value); }
std::string grouped(int64_t v) { return std::string(int64_to_text_grouped(v).view()); }

// The defaults stand when no image claims the buffer. type stays untranslated here and goes
// through tr when the row is written.
struct towner {
  std::string owner = "<unknown>";
  const char* type = "<unknown>";
};

// Each hit overwrites the one before, so the last match wins. A buffer used by a layer and also by
// an undo snapshot is therefore listed as "History/Layer".
void match_image(int32_t image, tvbufferhandle h, towner& found) {
  const timagerecord& r = image_table[image];
  auto take = [&](const char* type) {
    string255 name;
    const int32_t kept_face = current_face;
    // The name is fitted to owner_width in face 0, and the face in use before is put back
    // afterwards.
    current_face = 0;
    fit_text_to_width(r.name.view(), owner_width, name);
    current_face = kept_face;
    found.owner = name.str();
    found.type = type;
  };
  if (r.display_composite == h) take("Preview");
  if (r.selection_mask == h) take("Selection");
  for (int32_t l = 0; r.layers && l < r.layer_count; ++l) {
    if (r.layers[l].pixels == h) take("Layer/Frame");
    if (r.layers[l].mask == h) take("Mask");
  }
  if (r.web_view_buffer == h) take("Optim/View");
  if (r.web_data_buffer == h) take("Optim/Data");
  if (r.native_composite == h) take("Flattened");
  const tundohistory& history = undo_history[image];
  for (int32_t s = 0; history.steps && s < history.step_count; ++s) {
    const timagerecord* snapshot = history.steps[s].snapshot;
    // A step may have no snapshot; the steps after it are still searched.
    if (!snapshot) continue;
    for (int32_t l = 0; snapshot->layers && l < snapshot->layer_count; ++l) {
      if (snapshot->layers[l].pixels == h) take("History/Layer");
      if (snapshot->layers[l].mask == h) take("History/Mask");
    }
    if (snapshot->selection_mask == h) take("History/Selection");
  }
}

towner owner_of(tvbufferhandle h) {
  towner found;
  // Slots count from 1. An image with an active effect job is passed over, so its buffers show as
  // "<unknown>" unless another image holds them too. If several images match, the highest slot
  // wins.
  for (int32_t i = 1; i <= image_slot_count; ++i)
    if (image_table[i].in_use && !effect_jobs[i].active) match_image(i, h, found);
  return found;
}

void refresh_details() { memory_details(); }

// Replaces the open window's text and rebuilds its objects around the new block.
void replace_details(int32_t window, tfileblock* block) {
  twinrecord& w = window_table[window];
  // The window owns its attached block: the old one is freed here and the new one takes its place.
  if (w.attached_block) mem_free(w.attached_block);
  w.attached_block = block;
  // Back to the top, as the new text may be shorter than the old scroll position.
  w.text_scroll = 0;
  // The objects are built anew because the text view is given the block itself and would otherwise
  // still refer to the freed one.
  begin_objects();
  add_text_view(0, 1, -3, -27, block, &w.text_scroll, &w.text_scroll_max, 0);
  add_separator(0, -1, -24);
  add_button(-79, -19, -19, -2, tr("Close"), text_viewer_close, 0);
  add_button(-142, -19, -82, -2, tr("Refresh"), refresh_details, 0);
  add_tip(-142, -19, -82, -2, tr("Refresh memory details"));
  end_objects(window);
  redraw_window(window);
}

}  // namespace

std::vector<std::string> memory_details_lines() {
  tdetaillines out;
  int32_t handles = 0;
  int64_t pages = 0, in_memory = 0, in_swap = 0, aligned4 = 0, aligned8 = 0, requested = 0;
  for (int32_t h = 1; h <= vbuffer_handle_count; ++h) {
    const tvbufferrecord* b = vbuffer_table[h];
    // An empty table entry is a handle not in use. Both passes skip it, so the number of rows
    // matches the handle total.
    if (!b) continue;
    ++handles;
    pages += b->page_count;
    requested += b->total_size;
    for (int32_t p = 0; b->page_table && p < b->page_count; ++p) {
      const tvbufferpagerecord& page = b->page_table[p];
      // A page counts as in memory or in swap, never both. One with neither adds to pages alone,
      // so the two figures can sum to less than "Pages used".
      if (const uint8_t* memory = page.memory) {
        ++in_memory;
        const uintptr_t address = reinterpret_cast<uintptr_t>(memory);
        // A page aligned to 8 is aligned to 4 too and counts in both, so the second figure can't
        // exceed the first.
        if (address % 4 == 0) ++aligned4;
        if (address % 8 == 0) ++aligned8;
      } else if (page.swap_slot >= 1) {
        ++in_swap;
      }
    }
  }
  out.add(std::string(1, details_bold_on) + std::string(tr("Summary")) + details_bold_off);
  out.add(details_filled("Allocated handles: %s", std::to_string(handles)));
  out.add(details_filled("Pages used: %s", std::to_string(pages)));
  out.add(details_filled("Pages in memory: %s", std::to_string(in_memory)));
  out.add(details_filled("Pages in swap: %s", std::to_string(in_swap)));
  out.add(details_filled("Aligned pages: %s", grouped(aligned4) + " (4)"));
  out.add(details_filled("Aligned pages: %s", grouped(aligned8) + " (8)"));
  out.add(details_filled("Requested size: %s", grouped_bytes(requested)));
  // Only pages held in memory count here, not those in swap, so this can be below the requested
  // size.
  out.add(details_filled("Really allocated: %s", grouped_bytes(in_memory * vbuffer_page_size)));
  out.add(details_filled("Memory limit: %s", grouped_bytes(vbuffer_memory_limit.load())));
  out.add(details_filled("Swap size: %s", grouped_bytes(vbuffer_swap_size())));
  out.add(details_filled("Swap used: %s", grouped_bytes(vbuffer_swap_used())));
  out.add(" ");
  // The headings use the same tab stops as the rows below; change both together or the columns no
  // longer line up.
  out.add(std::string(1, details_bold_on) + std::string(tr("Hnd")) + tab_to(40) + std::string(tr("Size")) + tab_to(100) +
          std::string(tr("Pages")) + tab_to(140) + std::string(tr("Each")) + tab_to(200) + std::string(tr("Lay.")) +
          tab_to(240) + std::string(tr("Owner")) + tab_to(240) + tab_to(80) + std::string(tr("Type")) + details_bold_off);
  for (int32_t h = 1; h <= vbuffer_handle_count; ++h) {
    const tvbufferrecord* b = vbuffer_table[h];
    if (!b) continue;
    // This searches the images and their histories again for each buffer, so the report takes
    // longer with many handles and long histories.
    const towner owner = owner_of(h);
    out.add(std::to_string(h) + tab_to(40) + grouped(b->total_size) + tab_to(100) + std::to_string(b->page_count) +
            tab_to(140) + grouped(vbuffer_page_size) + tab_to(200) + std::to_string(b->pages_across) + "x" +
            std::to_string(b->page_rows) + tab_to(240) + owner.owner + tab_to(240) + tab_to(80) + std::string(tr(owner.type)));
  }
  return out.lines;
}

void memory_details() {
  tfileblock* block = make_text_block(memory_details_lines());
  // The window is found by its translated title, which must stay the same text as the one given to
  // open_text_viewer below.
  const int32_t existing = find_window_by_title(tr("Memory Details"));
  if (existing) {
    if (window_table[existing].minimized) restore_window(existing);
    else activate_window(existing);
    // Hands the block over to the open window, which frees it at the next refresh.
    replace_details(existing, block);
    return;
  }
  open_text_viewer(420, 250, tr("Memory Details"), 0, block, tr("Refresh"), tr("Refresh memory details"),
                   refresh_details, 0);
}
