// The blend-mode list (see blend_list.h).
#include "layers/stack/blend_list.h"

#include <iterator>

#include "app/run/main_loop_hooks.h"
#include "gui/interaction/popup_menu.h"
#include "os/translation.h"

// Builds the shared blend-mode menu from one table of captions and later renews its captions in
// place. Table order fixes the codes, so both functions walk the same table and translation leaves
// positions alone.
tmenurecord* blendmode_list = nullptr;

namespace {

// In code order; an empty caption is a separator.
constexpr const char* captions[] = {
    "Normal",  "",           "Multiply",      "Screen",     "Color",      "Overlay",     "Difference",
    "Negation", "Exclusion", "Average",       "Chessboard", "",           "Lighten colors", "Darken colors",
    "Soft light", "Hard light", "Color dodge", "Color burn", "",          "Reflect",     "Glow",
    "Freeze",  "Heat",       "Addition",      "Subtraction", "Interpolation", "Stamp",   "",
    "Hue",     "Saturation", "Luminosity"};
constexpr int32_t caption_count = static_cast<int32_t>(std::size(captions));
static_assert(caption_count == 31, "the built-in blend modes are codes 1..31");

}  // namespace

void build_blendmode_list() {
  // The menu that was current is remembered and put back below, so the caller can go on with it.
  tmenurecord* const building = current_menu;
  new_menu_base(0);
  for (const char* caption : captions) {
    if (*caption) add_menu_item(tr(caption), 0);
    else add_menu_item("", mi_separator);
  }
  blendmode_list = get_current_menu();
  current_menu = building;
  blendmode_list_ptr = blendmode_list;
}

void translate_blendmode_list() {
  if (!blendmode_list) return;
  // Table index and item index agree because separators take a place in both. Items appended after
  // the table's 31 entries keep their captions.
  for (int32_t i = 0; i < caption_count && i < blendmode_list->count; ++i)
    if (*captions[i]) blendmode_list->items[i].caption = tr(captions[i]);
}
