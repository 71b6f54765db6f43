// The Web tools window's option lists and the web settings' start values (web_tools_lists.h).
#include "services/web/web_tools_lists.h"

#include <cstdint>

#include "app/config/settings_services.h"
#include "gui/interaction/popup_menu.h"
#include "os/translation.h"
#include "services/web/web_hooks.h"
#include "services/web/slices.h"

// The six lists are null until the first build. Each rebuild replaces the pointers, so a copy
// taken earlier must not be used afterwards.
tmenurecord* web_palette_menu = nullptr;
tmenurecord* web_dither_menu = nullptr;
tmenurecord* web_colors_menu = nullptr;
tmenurecord* web_transparency_menu = nullptr;
tmenurecord* slice_target_menu = nullptr;
tmenurecord* slice_content_menu = nullptr;

namespace {

// An empty text is a separator, except in lists whose empty entry is a choice (the targets).
struct tweblist {
  // The address of the list's variable, because a build stores a new menu there.
  tmenurecord** menu;
  const char* const* items;
  // Written by hand in the table below; it must match the length of the item array.
  int32_t count;
  bool empty_is_item;
};

// The order is part of the meaning: a choice is stored as its position, so "Custom..." at 9 has to
// agree with palette_custom. Moving an entry would change what stored choices select.
constexpr const char* palette_items[] = {"Auto", "", "Black & White", "Grayscale", "Standard VGA", "Web safe",
                                         "System", "", "Custom..."};
// Positions again, with the separator counted: "Diffusion" is 5, as dither_diffusion expects.
constexpr const char* dither_items[] = {"No dither", "", "Random", "Ordered", "Diffusion"};
constexpr const char* colors_items[] = {"2", "4", "8", "16", "32", "64", "128", "256"};
constexpr const char* transparency_items[] = {"No transparency", "Transparent matte", "Transparent dither"};
constexpr const char* target_items[] = {"", "_top", "_self", "_parent", "_blank"};
constexpr const char* content_items[] = {"Image", "No image (HTML)", "Frame <iframe>"};

const tweblist web_lists[] = {
    {&web_palette_menu, palette_items, 9, false},   {&web_dither_menu, dither_items, 5, false},
    {&web_colors_menu, colors_items, 8, false},     {&web_transparency_menu, transparency_items, 3, false},
    {&slice_target_menu, target_items, 5, true},    {&slice_content_menu, content_items, 3, false},
};

// Frees the old menu, then adds the entries to a new current menu and stores it. Texts are
// translated here, so a change of language shows only after another build.
void build_web_list(const tweblist& list) {
  free_menu(*list.menu);
  new_menu_base(0);
  for (int32_t i = 0; i < list.count; ++i) {
    const char* text = list.items[i];
    if (!*text && !list.empty_is_item)
      add_menu_item("", mi_separator);
    else
      add_menu_item(*text ? tr(text) : std::string_view{}, 0);
  }
  *list.menu = get_current_menu();
}

}  // namespace

void web_tools_lists_build() {
  for (const tweblist& list : web_lists) build_web_list(list);
}

// The numbers are list positions: palette 1 is "Auto", dither 5 "Diffusion" and transparency 1 "No
// transparency". The colour count is kept as text, equal to the last entry of its list.
void web_tools_lists_setup() {
  web_tools_lists_build();
  web_tools_tab = 1;
  web_format = 1;
  web_palette = 1;
  web_dither = 5;
  web_dither_amount = 100;
  web_colors = "256";
  web_transparency = 1;
  web_matte = {255, 255, 255};
}
