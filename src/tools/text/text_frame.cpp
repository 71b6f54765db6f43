// The text frame overlay's view of the edit (see text_frame.h).
#include "tools/text/text_frame.h"

#include <vector>

#include "tools/text/spelling.h"
#include "tools/text/text_spellmarks.h"
#include "tools/text/text_state.h"

namespace {

// Rebuilt on every call from the last spelling pass: the overlay keeps no state of its own.
std::vector<tspellerror> frame_errors;
std::vector<tspellsuggestions> frame_suggestions;

void collect_errors() {
  frame_errors.clear();
  frame_suggestions.clear();
  frame_suggestions.reserve(spell_words.size());
  for (const tspellword& w : spell_words) {
    if (w.correct) continue;
    const tspellsuggestions* list = nullptr;
    if (w.suggestions) {
      frame_suggestions.push_back({w.suggestions->count, w.suggestions->words});
      list = &frame_suggestions.back();
    }
    // The word's characters lie between its two separators.
    frame_errors.push_back({0, w.x1, w.y1, w.x2, w.y2, w.first + 1, w.last - 1, list});
  }
}

}  // namespace

bool text_frame_state(ttextframestate& state) {
  if (text_editing != -1) return false;
  collect_errors();
  state = {};
  state.x1 = text_box.x1, state.y1 = text_box.y1, state.x2 = text_box.x2, state.y2 = text_box.y2;
  state.box_flag = text_frame_flag;
  state.chars = text_chars;
  state.char_count = text_charcount;
  const bool selected = text_sel_start > 0 && text_sel_start <= text_sel_end;
  state.selection_first = selected ? text_sel_start : 0;
  state.selection_last = selected ? text_sel_end : -1;
  state.errors = frame_errors.data();
  state.error_count = static_cast<int32_t>(frame_errors.size());
  state.caret_index = text_caret;
  state.caret_x = text_caret_sx;
  state.caret_y = text_caret_sy2;
  return true;
}
