// The Layer menu (title 5): creating, duplicating, removing and configuring layers; fill and
// adjustment layers; live effects, text and masks; the current layer's transforms, stacking and
// channels; merging and flattening.
#include "adjust/tones/adjust_layers.h"
#include "adjust/styles/layer_styles.h"
#include "app/run/main_loop.h"
#include "app/run/main_loop_hooks.h"
#include "commands/rotate_angle.h"
#include "gui/interaction/popup_menu.h"
#include "image/records/images.h"
#include "menu/menu_build.h"
#include "menu/menu_commands.h"
#include "menu/menu_parts.h"
#include "menu/menu_state.h"
#include "menu/menubar.h"
#include "menu/menu_builders.h"
#include "menu/menus.h"
#include "os/hooks.h"
#include "os/translation.h"

namespace {

constexpr int32_t title_layer = 5;
// One base for each submenu. layer_split_base and layer_invert_base are handed to channels_menu in
// place of the Image menu's own pair.
constexpr int32_t effects_base = 100, text_base = 200, add_mask_base = 300, mask_base = 400, layer_transform_base = 500,
                  layer_arrange_base = 600, layer_channels_base = 700, fill_layer_base = 1000, adjustment_base = 1100,
                  content_base = 1200, custom_effects_base = 1700, layer_split_base = 2200, layer_invert_base = 2300;
constexpr int32_t undo_kind_effects = 16;

// The enabling tests for this menu, filled by layer_states. mask_off and mask_on divide mask
// between them, so at most one is true; no_mask is not simply the opposite of mask, as it also
// needs a current layer and an image without animation.
struct tlayerstates {
  tmenuimage m;
  bool image, several, merge, merge_down, effects_allowed, has_effects, content, text, selection, no_mask, mask,
      mask_off, mask_on, not_animation;
  // The adjustment and fill layers draw on the layout their rows read (8-bit RGB).
  bool adjustable;
};

// Derives the flags in an order that lets later ones lean on earlier ones. The layer pointer may
// be null: it is read behind the raster, kind and mask tests, which are relied on to be false
// without a layer, or behind a test of the pointer itself.
tlayerstates layer_states() {
  tlayerstates s;
  s.m = menu_image();
  const timagerecord* r = s.m.record;
  const tlayerrecord* l = s.m.layer;
  s.image = r != nullptr;
  s.several = s.image && r->layer_count > 1;
  s.merge = s.several && !r->animation;
  // Layers count from 1 and the first has no previous layer to merge into. With three layers and
  // the first one current, merge is true and merge_down is false.
  s.merge_down = s.merge && r->current_layer != 1;
  const bool effect_kind = s.m.raster() || s.m.layer_kind(layer_kind_text);
  s.effects_allowed = s.image && layer_takes_styles(s.m.image);
  s.has_effects = effect_kind && l->effect_count > 0;
  s.content = s.m.layer_kind(layer_kind_adjustment) || s.m.layer_kind(layer_kind_fill);
  s.adjustable = s.image && adjust_layer_accepts(*r);
  s.text = s.m.layer_kind(layer_kind_text);
  s.selection = s.m.selection();
  s.mask = s.m.layer_mask();
  s.no_mask = s.image && l && !l->has_mask && !r->animation;
  s.mask_off = s.mask && !l->mask_enabled;
  s.mask_on = s.mask && l->mask_enabled;
  s.not_animation = s.image && !r->animation;
  return s;
}

// The image changed: modified now, the layer panels and the picture follow.
void layer_changed(int32_t image, bool wait) {
  timagerecord& r = image_table[image];
  // Flags of the records use -1 for true and 0 for false, as mask_enabled does below.
  r.modified = -1;
  stamp_image_change(r);
  layers_changed = -1;
  call_hook(invalidate_image_hook, image);
  // The wait is the caller's choice: switching a mask waits for the picture, clearing the effects
  // does not.
  if (wait) call_hook(waitwhilerender_hook, image);
}

// Clear all effects: one history step, then the layer's live effects are gone. Refused when the
// history cannot record the step.
tmenuaction clear_effects_action(int32_t image, int32_t layer) {
  // Without a history command there is no action, so the effects cannot be cleared with no step to
  // return to.
  if (!menu_commands.undo_add) return {};
  return [image, layer] {
    // The step is recorded while the effects still exist; after free_layer_effects there would be
    // nothing left to record.
    if (!menu_commands.undo_add(image, layer, undo_kind_effects, tr("Clear effects"))) return;
    free_layer_effects(image, layer);
    layer_changed(image, false);
  };
}

tmenuaction mask_enabled_action(int32_t image, int32_t layer, bool enabled) {
  // Holds numbers and not a layer pointer, so the layer is looked up when the item is chosen. If
  // none is found, the mask flag is left alone.
  return [image, layer, enabled] {
    if (tlayerrecord* l = image_layer(image, layer)) l->mask_enabled = enabled ? -1 : 0;
    layer_changed(image, true);
  };
}

// Offers the live effects by number, then the commands on the layer's whole set of them. Adding or
// pasting depends on effects_allowed, while clearing and rasterizing need at least one effect on a
// raster or text layer.
tmenurecord* live_effects_menu(tmenutree& tree, const tlayerstates& s) {
  new_menu_base(custom_effects_base);
  // This submenu gets no entries here. Its pointer is taken at once, before the next new_menu_base
  // makes another menu the current one.
  tmenurecord* custom = get_current_menu();
  static const char* const kinds[] = {"Ambient",       "Bevel and emboss", "Inner shadow",  "Color noise",
                                      "Drop shadow",   "Outer glow",       "Inner glow",    "Color overlay",
                                      "Pattern overlay", "Gradient overlay", "Stroke"};
  const tmenucommands& c = menu_commands;
  const int32_t layer = s.m.current_layer();
  new_menu_base(effects_base);
  // k is the effect number passed to liveeffects and also the place in kinds, counted from 1:
  // Ambient is 1, Drop shadow 5, Stroke 11. A change to the order of the captions would make
  // entries start the wrong effect.
  for (int32_t k = 1; k <= 11; ++k) {
    // The gradient overlay cannot be made yet.
    const bool offered = k != 10;
    add_entry(tree, kinds[k - 1], "", "", offered && s.effects_allowed, command(c.liveeffects, s.m.image, k, 0));
  }
  add_separator_entry();
  add_submenu_entry("Create custom...", custom);
  add_separator_entry();
  add_entry(tree, "Clear all effects", "", "", s.has_effects, clear_effects_action(s.m.image, layer));
  // The image test comes first so that layer_has_style is not asked about an image that is not
  // there.
  const bool style = s.image && layer_has_style(s.m.image);
  add_entry(tree, "Save as style", "", "", style, command(c.save_layer_style, s.m.image));
  add_entry(tree, "Copy layer style", "", "", style, command(c.copy_layer_style, s.m.image));
  add_entry(tree, "Paste layer style", "", "", s.effects_allowed && !style_clipboard.empty(),
            command(c.paste_layer_style, s.m.image));
  add_separator_entry();
  add_entry(tree, "Rasterize effects", "", "", s.has_effects, command(c.render_liveeffect, s.m.image, layer, true));
  return get_current_menu();
}

// One row for kinds_menu. The number is what add_adjustment_layer receives, and it covers fills
// and adjustments alike: 3 is a colour fill, 18 is levels. A separator's caption is not used.
struct tkinditem {
  const char* caption;
  int32_t kind;  // 0: a separator
};

// Builds a menu of layer kinds under a single enabling flag. With change false the command adds a
// new layer, with change true it alters the current one: Color curves sends 19 both times and only
// the flag differs. The menu is still the current one on return, so a caller may add to it.
tmenurecord* kinds_menu(tmenutree& tree, int32_t base, std::initializer_list<tkinditem> items, bool enabled,
                        int32_t image, bool change) {
  new_menu_base(base);
  for (const tkinditem& item : items) {
    if (item.kind == 0)
      add_separator_entry();
    else
      add_entry(tree, item.caption, "", "", enabled, command(menu_commands.add_adjustment_layer, image, item.kind, change));
  }
  return get_current_menu();
}

tmenurecord* new_fill_layer_menu(tmenutree& tree, const tlayerstates& s) {
  tmenurecord* menu = kinds_menu(tree, fill_layer_base, {{"Color", 3}, {"Pattern", 4}, {"Alpha pattern", 5}}, s.adjustable,
                                 s.m.image, false);
  // Lands in the fill menu because kinds_menu has just left it current; opening another menu in
  // between would misplace it. The entry is permanently greyed and has no action.
  add_entry(tree, "Gradient", "", "", false, {});
  return menu;
}

tmenurecord* text_menu(tmenutree& tree, const tlayerstates& s) {
  const tmenucommands& c = menu_commands;
  tmenuaction edit;
  const tlayerrecord* l = s.m.layer;
  // s.text is tested before the text record is read, since the layer pointer may be null when the
  // current layer is no text layer.
  if (c.edit_textlayer && s.text && l->text_record) {
    const int32_t image = s.m.image;
    // The editor is given a point of the image just inside the top left corner of the text box: a
    // layer at x 100 with box_x1 5 gives 106. It is worked out while the menu is built, so the
    // action carries plain numbers.
    const int32_t x = l->x + l->text_record->box_x1 + 1, y = l->y + l->text_record->box_y1 + 1;
    edit = [image, x, y] { menu_commands.edit_textlayer(image, x, y); };
  }
  new_menu_base(text_base);
  add_entry(tree, "Edit text", "", "Edit text in current layer.", s.text, std::move(edit));
  add_entry(tree, "Rasterize layer", "", "Convert this layer from vector to bitmap.", s.text,
            command(c.render_liveeffect, s.m.image, s.m.current_layer(), true));
  add_separator_entry();
  add_entry(tree, "Create selection", "", "Create selection from text.", s.text, command(c.load_selection_alpha, s.m.image));
  return get_current_menu();
}

tmenurecord* add_mask_menu(tmenutree& tree, const tlayerstates& s) {
  const tmenucommands& c = menu_commands;
  new_menu_base(add_mask_base);
  // The argument is the level the new mask is filled with, 255 to show the layer and 0 to hide it.
  add_entry(tree, "Show all", "", "Create visible layer mask.", s.no_mask, command(c.addlayermask, 255));
  add_entry(tree, "Hide all", "", "Create hidden layer mask.", s.no_mask, command(c.addlayermask, 0));
  add_separator_entry();
  add_entry(tree, "From selection", "", "", s.selection, command(c.addlayermask_selection));
  return get_current_menu();
}

// Most entries need an existing mask. Of Enable and Disable, just the one that would change
// something is offered, and Load mask asks only for an image without animation.
tmenurecord* mask_menu(tmenutree& tree, const tlayerstates& s) {
  const tmenucommands& c = menu_commands;
  const int32_t i = s.m.image, layer = s.m.current_layer();
  new_menu_base(mask_base);
  add_entry(tree, "Enable mask", "", "Enable mask in this layer.", s.mask_off, mask_enabled_action(i, layer, true));
  add_entry(tree, "Disable mask", "", "Disable mask in this layer.", s.mask_on, mask_enabled_action(i, layer, false));
  add_separator_entry();
  add_entry(tree, "Apply and remove", "", "Apply mask to layer and remove it.", s.mask, command(c.applylayermask, i));
  add_entry(tree, "Invert mask", "", "Invert mask levels.", s.mask, command(c.invertlayermask, i));
  add_separator_entry();
  // The closing true turns this selection command onto the layer's mask, as it does for the two
  // entries below.
  add_entry(tree, "Feather...", "", "", s.mask, command(c.selection_smooth, i, layer, true));
  // Grow and shrink do to the mask what their names say, as the Select menu's do to the selection.
  add_entry(tree, "Grow mask", "", "", s.mask, command(c.selection_grow, i, layer, true));
  add_entry(tree, "Shrink mask", "", "", s.mask, command(c.selection_shrink, i, layer, true));
  add_separator_entry();
  add_entry(tree, "Save mask", "", "Store current mask to disk.", s.mask, command(c.savelayermask, i));
  add_entry(tree, "Load mask", "", "Load mask from disk.", s.not_animation, command(c.loadlayermask, i));
  return get_current_menu();
}

// Uses the commands of the Image menu's Transform and size entries with the whole-image flag
// false, so they act on the current layer.
tmenurecord* layer_transform_menu(tmenutree& tree, const tlayerstates& s) {
  const tmenucommands& c = menu_commands;
  const int32_t i = s.m.image;
  new_menu_base(layer_transform_base);
  add_entry(tree, "Resize", "", "Change resolution of current layer.", s.image, command(image_size_hook, i, false, false));
  add_separator_entry();
  // Rotation by a free angle has a test of its own, asked only when there is an image.
  add_entry(tree, "Rotate", "", "Rotate current layer by custom angle.", s.image && rotate_accepts(i),
            command(c.image_rotate));
  add_entry(tree, "Rotate to left", "", "Rotate layer to left by 90\u00b0", s.image,
            command(c.image_rotate_left, i, false, true));
  add_entry(tree, "Rotate to right", "", "Rotate layer to right by 90\u00b0", s.image,
            command(c.image_rotate_right, i, false, true));
  add_separator_entry();
  add_entry(tree, "Horizontal flip", "", "Flip current layer horizontally.", s.image, command(c.image_flip_horiz, false));
  add_entry(tree, "Vertical flip", "", "Flip current layer vertically.", s.image, command(c.image_flip_vert, false));
  return get_current_menu();
}

// Moving a layer in the stack needs several layers and no animation, the same condition as
// merging. Aligning needs just an image.
tmenurecord* arrange_menu(tmenutree& tree, const tlayerstates& s) {
  const tmenucommands& c = menu_commands;
  new_menu_base(layer_arrange_base);
  add_entry(tree, "To the top", "Shift+[", "Move layer to top of image.", s.merge, command(layer_tofront_hook));
  add_entry(tree, "Move up", "", "Exchange layer with higher one.", s.merge, command(c.layer_forward));
  add_entry(tree, "Move down", "", "Exchange layer with lower one.", s.merge, command(c.layer_backward));
  add_entry(tree, "To the bottom", "Shift+]", "Move layer to bottom of image.", s.merge, command(layer_toback_hook));
  static const struct {
    const char* caption;
    int32_t mode;
  } aligns[] = {{nullptr, 0},        {"Center", 1},         {"Horizontal center", 2}, {"Vertical center", 3},
                {nullptr, 0},        {"Align to left", 4},  {"Align to right", 5},    {"Align to top", 6},
                {"Align to bottom", 7}};
  for (const auto& a : aligns) {
    if (!a.caption)
      add_separator_entry();
    else
      add_entry(tree, a.caption, "", "", s.image, command(c.layer_align, a.mode));
  }
  return get_current_menu();
}

}  // namespace

// Builds the submenus from one reading of the states and opens the top menu last, since new
// entries go to the menu opened most recently.
tmenurecord* build_layer_menu(tmenutree& tree) {
  const tlayerstates s = layer_states();
  const int32_t i = s.m.image;
  const tmenucommands& c = menu_commands;
  tmenurecord* effects = live_effects_menu(tree, s);
  tmenurecord* fill_layers = new_fill_layer_menu(tree, s);
  tmenurecord* adjustments = kinds_menu(tree, adjustment_base,
                                        {{"Levels", 18}, {"Color curves", 19}, {"", 0}, {"Hue and saturation", 7},
                                         {"Color balance", 20}, {"Brightness and contrast", 21},
                                         {"Gamma correction", 8}, {"", 0}, {"Desaturate", 2}, {"Invert", 1}},
                                        s.adjustable, i, false);
  // Holds the fill and adjustment kinds together, so that a layer of one sort can be turned into
  // the other. It is enabled only while the current layer is itself a fill or adjustment layer of
  // an accepted image.
  tmenurecord* content = kinds_menu(tree, content_base,
                                    {{"Color fill", 3}, {"Pattern fill", 4}, {"Alpha pattern fill", 5},
                                     {"Gradient fill", 6}, {"", 0}, {"Levels", 18}, {"Color curves", 19}, {"", 0},
                                     {"Hue and saturation", 7}, {"Color balance", 20},
                                     {"Brightness and contrast", 21}, {"Gamma correction", 8}, {"", 0},
                                     {"Desaturate", 2}, {"Invert", 1}},
                                    s.content && s.adjustable, i, true);
  tmenurecord* text = text_menu(tree, s);
  tmenurecord* add_mask = add_mask_menu(tree, s);
  tmenurecord* mask = mask_menu(tree, s);
  tmenurecord* transform = layer_transform_menu(tree, s);
  tmenurecord* arrange = arrange_menu(tree, s);
  // Split, invert and combine read and write 4-byte RGB rows: other layouts are greyed.
  const bool rgb8 = s.image && s.m.record->color_model == color_model_rgb && s.m.record->bytes_per_channel == 1;
  // The first false limits the channel commands to the current layer. Combine follows rgb8 here,
  // where the Image menu leaves it enabled.
  tmenurecord* channels = channels_menu(tree, layer_channels_base, layer_split_base, layer_invert_base, false, rgb8, rgb8);

  new_menu();
  // The first argument is the kind of layer to make: 1 here, and 6 for the layer set below.
  add_entry(tree, "New layer", "Shift+Ctrl+N", "Create new layer in image.", s.image, command(newlayer_real_hook, 1, true));
  add_entry(tree, "New layer set", "", "Create new layer set.", s.image, command(newlayer_real_hook, 6, true));
  add_entry(tree, "Duplicate layer", "", "Create copy of this layer.", s.image, command(c.duplicatelayer_real, true));
  // Greyed for an image with a single layer, so this entry cannot leave the image without layers.
  add_entry(tree, "Remove layer", "", "Delete current layer from image.", s.several, command(c.deletelayer));
  add_entry(tree, "Layer properties", "", "Configure active layer in image.", s.image, command(c.layer_properties));
  add_separator_entry();
  add_submenu_entry("Live effects", effects);
  add_submenu_entry("New fill layer", fill_layers);
  add_submenu_entry("New adjustment layer", adjustments);
  add_submenu_entry("Change layer content", content);
  add_entry(tree, "Layer content options", "", "", s.content,
            command(c.configure_adjustment_layer, i, s.m.current_layer(), true, 0));
  add_submenu_entry("Text", text);
  add_entry(tree, "Crop layer", "", "Remove areas outside selection and create new layer.", s.selection,
            command(c.crop_layer, i));
  add_separator_entry();
  add_submenu_entry("Add layer mask", add_mask);
  add_entry(tree, "Remove layer mask", "", "Delete mask from current layer.", s.mask, command(c.removelayermask));
  add_submenu_entry("Mask manipulation", mask);
  add_separator_entry();
  add_submenu_entry("Transform", transform);
  add_submenu_entry("Arrange layer", arrange);
  add_submenu_entry("Channels", channels);
  add_separator_entry();
  // The flag is the difference from Flatten layers: true takes the visible layers, false takes
  // them all.
  add_entry(tree, "Merge visible", "Shift+Ctrl+E", "Create only one layer from all visible layers.", s.merge,
            command(flattenlayers_hook, i, true));
  add_entry(tree, "Merge with previous", "Ctrl+E", "Add current layer to previous one.", s.merge_down,
            command(c.mergedown, i));
  add_entry(tree, "Flatten layers", "", "Create only one layer from all layers.", s.merge,
            command(flattenlayers_hook, i, false));
  return get_current_menu();
}

// Hands over the builder itself, so the layer states are read when the menu is built. The
// parameter is ignored.
void menu_vrstva(int32_t) {
  run_built_menu(title_layer, build_layer_menu, menu_choice);
}
