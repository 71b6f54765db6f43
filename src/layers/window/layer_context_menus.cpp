// The layer and document context menus and the guideline dialog (see layer_context_menus.h).
#include "layers/window/layer_context_menus.h"

#include <algorithm>
#include <string>

#include "app/config/settings_tools.h"
#include "app/config/tool_numbers.h"
#include "app/resources/resource_records.h"
#include "app/run/main_loop.h"
#include "app/run/main_loop_hooks.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/popup_menu.h"
#include "gui/windows/desktop.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "image/undo/undo_store.h"
#include "layers/selection/layer_masks.h"
#include "layers/selection/selection.h"
#include "layers/stack/layer_commands.h"
#include "layers/stack/layer_dialog.h"
#include "layers/stack/layer_properties.h"
#include "layers/stack/layers_hooks.h"
#include "layers/window/layer_list_click.h"
#include "layers/window/layers_window.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/memory.h"
#include "os/translation.h"
#include "render/canvas/image_window_hooks.h"
#include "render/overlays/guides.h"

// Builds the layer menu and the document menu as records, shows them at the mouse and carries out
// the chosen id. Building and choosing are tied together only by item numbers: an item's id is the
// base given to new_menu_base plus its 1-based position, and separators and submenu items take a
// number too. Any change to the order of the items must therefore be made in the matching choose
// function as well. Commands that belong to other units are reached through hooks. The guideline
// dialog keeps its state in four globals between opening and OK, and that state is checked again
// before it is written back.
void (*clipboard_pastenewimage_hook)() = nullptr;

int32_t guideline_dialog_window = 0;
int32_t guideline_dialog_image = 0;
int32_t guideline_dialog_guide = 0;
// A working copy that the dialog's spin control edits. The guide itself keeps its old position
// until guide_properties_ok writes this value back.
int32_t guideline_dialog_position = 0;

namespace {

// One line of the Color submenu. A null name marks the separator, and tag is the value stored in
// the layer's color_tag.
struct ttagitem {
  const char* name;
  uint8_t r, g, b;
  int32_t tag;
};
// The position in this table decides the menu id: entry 0 is 201, the separator is 202 and "Gray"
// is 209. layer_popupmenu_choose indexes the table with id - 201, so a new entry also moves the
// upper bound of its range test.
constexpr ttagitem tag_items[] = {{"none", 255, 255, 255, 0},     {nullptr, 0, 0, 0, 0},
                                  {"Red", 255, 128, 128, 1},      {"Orange", 255, 192, 128, 2},
                                  {"Yellow", 255, 255, 128, 3},   {"Green", 128, 255, 128, 4},
                                  {"Blue", 128, 128, 255, 5},     {"Magenta", 255, 128, 255, 6},
                                  {"Gray", 192, 192, 192, 7}};

// An empty string stands for a separator.
constexpr const char* arrange_items[] = {"To the front", "Move forward", "Move backward", "To the back", "",
                                         "Center", "Horizontal center", "Vertical center", "",
                                         "Align to top", "Align to left", "Align to right", "Align to bottom"};

// The kinds of layer to which these menus offer live effects.
bool effect_kind(const tlayerrecord& l) { return l.kind == layer_kind_raster || l.kind == layer_kind_text; }
bool rgb8(const timagerecord& r) { return r.color_model == color_model_rgb && r.bytes_per_channel == 1; }
int32_t grey_if(bool greyed) { return greyed ? mi_greyed : 0; }

// Puts Shift before Ctrl and translates both key names, so shortcut(true, 'I') reads
// "Shift+Ctrl+I" in English.
std::string shortcut(bool shift, char key) {
  std::string s;
  if (shift) s += std::string(tr("Shift")) + "+";
  return s + std::string(tr("Ctrl")) + "+" + key;
}

// The first and last layer the go-to submenu lists.
void goto_range(const timagerecord& r, int32_t& first, int32_t& last) {
  // At most 15 entries, clipped to the layers that exist: with 20 layers and layer 10 current the
  // range is 3 to 17, and with layer 2 current it is 1 to 9.
  first = std::max(1, r.current_layer - 7);
  last = std::min(r.layer_count, r.current_layer + 7);
}

// Ids start at 301 and every entry is greyed. layer_popupmenu2_choose has no case for them.
tmenurecord* arrange_menu() {
  new_menu_base(300);
  for (const char* item : arrange_items) add_menu_item(*item ? tr(item) : "", *item ? mi_greyed : mi_separator);
  return get_current_menu();
}

}  // namespace

tmenurecord* build_layer_popupmenu(int32_t image, int32_t layer) {
  const timagerecord* r = image_record(image);
  const tlayerrecord* l = image_layer(image, layer);
  if (!r || !l) return nullptr;
  // Adding an effect needs both a raster or text layer and an 8-bit RGB image. The same result
  // decides below whether the effect submenu gets attached.
  const bool add_ok = effect_kind(*l) && rgb8(*r);
  // The effect submenu takes ids 101 and up, in the order of live_effect_items.
  // layer_popupmenu_choose turns them back into effect numbers by subtracting 100.
  new_menu_base(100);
  for (const char* item : live_effect_items)
    add_menu_item(tr(item), std::string_view(item) == "Gradient overlay" || !rgb8(*r) ? mi_greyed : 0);
  tmenurecord* add_effect = get_current_menu();
  new_menu_base(200);
  for (const ttagitem& t : tag_items) {
    if (!t.name) {
      add_menu_item("", mi_separator);
      continue;
    }
    // The caption is prefixed with byte 10 and the three color components. The array has no
    // terminating zero, so the length 4 has to be given explicitly.
    const char swatch[] = {10, char(t.r), char(t.g), char(t.b)};
    add_menu_item(std::string(swatch, 4) + std::string(tr(t.name)), 0);
  }
  tmenurecord* colors = get_current_menu();
  new_menu_base(0);
  add_menu_item(tr("New layer"), 0);
  add_menu_item(tr("Duplicate layer"), 0);
  // The only layer left in an image cannot be deleted from here.
  add_menu_item(tr("Delete layer"), grey_if(r->layer_count <= 1));
  add_menu_item(tr("Rename layer"), 0);
  add_menu_item(tr("Layer properties"), 0);
  add_submenu(tr("Color"), colors, 0);
  add_menu_item("", mi_separator);
  // Adding a mask and the three commands that need one are greyed in opposite cases, so a layer
  // never offers both.
  add_menu_item(tr("Add layer mask"), grey_if(l->has_mask));
  add_menu_item(tr("Apply & remove mask"), grey_if(!l->has_mask));
  add_menu_item(tr("Remove layer mask"), grey_if(!l->has_mask));
  add_menu_item(tr("Invert mask"), grey_if(!l->has_mask));
  add_menu_item("", mi_separator);
  // A text layer can be rasterized even without effects, while a raster layer needs at least one
  // effect to render into its pixels.
  add_menu_item(tr("Rasterize layer"),
                grey_if(!(l->kind == layer_kind_text || (l->kind == layer_kind_raster && l->effect_count > 0))));
  add_menu_item("", mi_separator);
  add_menu_item(tr("Live effects"), grey_if(!(effect_kind(*l) && rgb8(*r) && l->effect_count > 0)));
  if (add_ok) {
    add_submenu(tr("Add live effect"), add_effect, 0);
  } else {
    add_menu_item(tr("Add live effect"), mi_greyed);
    // No item takes the effect submenu in this branch, so it is freed here.
    free_menu(add_effect);
  }
  // Clearing does not ask for 8-bit RGB, unlike adding or editing effects.
  add_menu_item(tr("Clear live effects"), grey_if(!(l->effect_count > 0 && effect_kind(*l))));
  return get_current_menu();
}

// Looks up the image and the layer again, because it is called separately from the build. Commands
// that get no layer argument act on the current layer, so the layer must have been made current
// before the menu opened. Ids without a case, such as those of the separators, do nothing.
void layer_popupmenu_choose(int32_t image, int32_t layer, int32_t id) {
  tlayerrecord* l = image_layer(image, layer);
  timagerecord* r = image_record(image);
  if (!l || !r) return;
  // Ids 101 to 111 stand for effects 1 to 11, so 103 passes 3 to the hook.
  if (id > 100 && id <= 111) {
    call_hook(liveeffects_hook, image, id - 100, 0);
    return;
  }
  if (id >= 201 && id <= 209) {
    // Id 202 is the separator with the null name and leaves the tag as it was.
    if (tag_items[id - 201].name) l->color_tag = tag_items[id - 201].tag;
    return;
  }
  switch (id) {
    case 1: newlayer_real(1, true); break;
    case 2: duplicatelayer_real(true); break;
    case 3: deletelayer(); break;
    case 4: renamelayer(); break;
    case 5: layer_properties(); break;
    case 8:
      // With a selection present the new mask is made from it. Otherwise the mask is filled with
      // 255, the same value that "Show all" uses in the mask menu of the Layers window.
      if (r->has_selection)
        addlayermask_selection();
      else
        addlayermask(255);
      break;
    case 9: applylayermask(image); break;
    case 10: removelayermask(); break;
    case 11: invertlayermask(image); break;
    case 13: call_hook(render_liveeffect_hook, image, layer, true); break;
    case 15: call_hook(liveeffects_hook, image, 0, 0); break;
    case 17: clear_layer_effects(image); break;
    default: break;
  }
}

void layer_popupmenu(int32_t image, int32_t layer) {
  layer_popupmenu_choose(image, layer, panel_menu_at_mouse(build_layer_popupmenu(image, layer)));
}

// The main menu numbers its items from 1, the paste submenu from 101 and the go-to submenu from
// 201. The last two groups, for guides and tools, are optional and come at the end, so the ids
// before them stay fixed.
tmenurecord* build_layer_popupmenu2(int32_t image, int32_t guide) {
  const timagerecord* r = image_record(image);
  if (!r) return nullptr;
  const bool selection = r->has_selection != 0;
  const bool buffer = call_hook_or(0, clipboard_current_hook) != 0;
  const bool kept = last_selection[image].present != 0;
  const tundohistory& h = undo_history[image];
  std::string undo(tr("Undo"));
  // The caption names the newest step, for example "Undo " followed by that step's description. An
  // empty history leaves the bare word, and the item is greyed below.
  if (h.step_count > 0) undo += " " + std::string(h.steps[h.step_count - 1].description.view());

  new_menu_base(100);
  add_menu_item(tr("Image"), grey_if(!buffer));
  add_menu_item(tr("Layer mask"), grey_if(!buffer));
  add_menu_item(tr("Selection"), grey_if(!buffer));
  tmenurecord* paste_new = get_current_menu();

  new_menu_base(200);
  int32_t first = 1, last = 0;
  goto_range(*r, first, last);
  // In an animation these five entries take ids 201 to 205, which moves the first listed frame
  // from 201 to 206. The choose function makes the same distinction.
  if (r->animation) {
    add_menu_item(tr("First frame"), 0);
    add_menu_item_key(tr("Previous frame"), "", "-", 0);
    add_menu_item_key(tr("Next frame"), "", "+", 0);
    add_menu_item(tr("Last frame"), 0);
    add_menu_item("", mi_separator);
  }
  for (int32_t n = first; n <= last; ++n) add_check_item(r->layers[n - 1].name.view(), n == r->current_layer, 0);
  tmenurecord* go_to = get_current_menu();
  // Submenus are built before the menu that holds them: starting one ends the menu being built.
  tmenurecord* arrange = current_tool == tool_image_map || current_tool == tool_slice ? arrange_menu() : nullptr;

  new_menu_base(0);
  add_menu_item_key(undo, "", shortcut(false, 'Z'), grey_if(h.step_count <= 0));
  add_menu_item("", mi_separator);
  add_menu_item_key(tr("Cut"), "", shortcut(false, 'X'), grey_if(!selection));
  add_menu_item_key(tr("Copy"), "", shortcut(false, 'C'), grey_if(!selection));
  add_menu_item_key(tr("Paste"), "", shortcut(false, 'V'), grey_if(!buffer));
  add_submenu(tr("Paste as new..."), paste_new, 0);
  add_menu_item("", mi_separator);
  add_menu_item_key(tr("Select all"), "", shortcut(false, 'A'), 0);
  add_menu_item_key(tr("Deselect"), "", shortcut(false, 'D'), grey_if(!selection));
  // Ctrl+I inverts the image; the selection's own key is Shift+Ctrl+I.
  add_menu_item_key(tr("Invert selection"), "", shortcut(true, 'I'), grey_if(!selection));
  add_menu_item_key(tr("Reselect"), "", shortcut(true, 'D'), grey_if(!kept));
  add_menu_item("", mi_separator);
  add_submenu(r->animation ? tr("Go to frame") : tr("Go to layer"), go_to, 0);
  add_menu_item(r->animation ? tr("Frame properties") : tr("Layer properties"), 0);
  // These entries become ids 15 to 17. Without a guide the same numbers fall to the map or slice
  // items, which is why the choose function tests guide again.
  if (guide > 0) {
    add_menu_item("", mi_separator);
    add_menu_item(tr("Delete guideline"), 0);
    add_menu_item(tr("Guideline properties"), 0);
  }
  // arrange is built for exactly the two tools tested here and below, so it is not null wherever
  // it is attached.
  if (current_tool == tool_image_map) {
    add_menu_item("", mi_separator);
    add_menu_item(tr("Delete map"), mi_greyed);
    add_submenu(tr("Arrange map"), arrange, mi_greyed);
    for (const char* item : {"Merge maps", "Clear maps", "Create from guides"}) add_menu_item(tr(item), mi_greyed);
  }
  if (current_tool == tool_slice) {
    add_menu_item("", mi_separator);
    add_menu_item(tr("Divide slice"), mi_greyed);
    add_submenu(tr("Arrange slice"), arrange, mi_greyed);
    for (const char* item : {"Delete slice", "Merge slices", "Clear slices", "Create from selection", "Create from guides"})
      add_menu_item(tr(item), mi_greyed);
  }
  return get_current_menu();
}

void layer_popupmenu2_choose(int32_t image, int32_t guide, int32_t id) {
  timagerecord* r = image_record(image);
  if (!r) return;
  if (id >= 200 && id < 300) {
    int32_t first = 1, last = 0;
    // The range is worked out again rather than remembered, so ids match the menu only while the
    // current layer and the layer count are as they were when it was built.
    goto_range(*r, first, last);
    if (r->animation) {
      if (id == 201) call_hook(firstframe_hook);
      if (id == 202) call_hook(previousframe_hook);
      if (id == 203) call_hook(nextframe_hook);
      if (id == 204) call_hook(lastframe_hook);
      // With frame 10 of 20 current, first is 3, so id 208 selects frame 5. The test against last
      // rejects ids beyond the listed frames.
      if (id >= 206 && first + id - 206 <= last) {
        r->current_layer = first + id - 206;
        layers_changed = -1;
      }
    } else if (id >= 201 && first + id - 201 <= last) {
      r->current_layer = first + id - 201;
      layers_changed = -1;
    }
    return;
  }
  switch (id) {
    case 1: call_hook(image_undo_hook, image); break;
    // Cut and Copy share one hook, and the last argument is true for Cut.
    case 3: call_hook(clipboard_copy_hook, image, false, true); break;
    case 4: call_hook(clipboard_copy_hook, image, false, false); break;
    case 5: call_hook(clipboard_paste_hook, image, 0); break;
    case 101: call_hook(clipboard_pastenewimage_hook); break;
    case 102: call_hook(clipboard_paste_hook, image, 1); break;
    case 103: call_hook(clipboard_paste_hook, image, 2); break;
    case 8: selectall(image); break;
    case 9: deselect(image); break;
    case 10: invertselection(image); break;
    case 11: reselect(image); break;
    case 14: layer_properties(); break;
    case 16:
      // Ids 16 and 17 mean the guideline commands only when a guide was passed in.
      if (guide > 0) {
        delete_guide(image, guide);
        redraw_desktop();
      }
      break;
    case 17:
      if (guide > 0) open_guide_properties(image, guide);
      break;
    default: break;
  }
}

void layer_popupmenu2(int32_t image, int32_t) {
  // The guide is looked up once, before the menu opens, and goes to both calls. The mouse moves
  // while an item is being picked, so a later lookup could find another guide or none.
  const int32_t guide = guide_at(image, mouse_x, mouse_y);
  layer_popupmenu2_choose(image, guide, panel_menu_at_mouse(build_layer_popupmenu2(image, guide)));
}

void delete_guide(int32_t image, int32_t guide) {
  timagerecord* r = image_record(image);
  if (!r || guide < 1 || guide > r->guide_count || !r->guides) return;
  const int32_t n = r->guide_count;
  // Closes the gap by moving the later guides down one place: removing guide 2 of 4 copies indexes
  // 2 and 3 to 1 and 2. Only then is the array cut by one record. Guides after the removed one get
  // a number one lower.
  std::copy(r->guides + guide, r->guides + n, r->guides + guide - 1);
  mem_resize(r->guides, int64_t{n} * sizeof(tguiderecord), int64_t{n - 1} * sizeof(tguiderecord));
  r->guide_count = n - 1;
}

void open_guide_properties(int32_t image, int32_t guide) {
  const timagerecord* r = image_record(image);
  // One guideline dialog at a time: a second request is ignored while the window is in use, so the
  // globals of the open dialog are not overwritten.
  if (!r || guide < 1 || guide > r->guide_count || window_in_use(guideline_dialog_window)) return;
  const tguiderecord& g = r->guides[guide - 1];
  guideline_dialog_image = image;
  guideline_dialog_guide = guide;
  guideline_dialog_position = g.position;
  guideline_dialog_window = open_layer_dialog(160, 93, tr("Guideline properties..."), guide_properties_ok, -1);
  if (guideline_dialog_window == 0) return;
  const bool horizontal = g.kind == guide_horizontal;
  begin_objects();
  add_label(85, 9, tr("Guide type:"), text_color, 0x8);
  add_label(85, 29, tr("Image position:"), text_color, 0x8);
  add_label(90, 9, horizontal ? tr("Horizontal") : tr("Vertical"), text_color, 0);
  // A horizontal guide is placed along the height and a vertical one along the width. In an 800 by
  // 600 image the limits are 0 to 599 and 0 to 799.
  add_int_spin(90, 25, 148, 42, &guideline_dialog_position, 0, std::max(0, (horizontal ? r->height : r->width) - 1), 0);
  add_separator(0, 153, 46);
  add_button(52, 51, 102, 68, tr("OK"), guide_properties_ok, 1);
  end_objects(guideline_dialog_window);
  show_window(guideline_dialog_window);
}

void guide_properties_ok() {
  close_window(guideline_dialog_window);
  guideline_dialog_window = 0;
  // The image may have been closed or the guide removed while the dialog was open, so both are
  // checked again. If either is gone, the edited position is dropped.
  timagerecord* r = image_record(guideline_dialog_image);
  if (r && guideline_dialog_guide >= 1 && guideline_dialog_guide <= r->guide_count && r->guides)
    r->guides[guideline_dialog_guide - 1].position = guideline_dialog_position;
  redraw_desktop();
}
