// The Effects menu (title 6): the registered effects grouped by category, "Repeat effect" and the
// effect explorer.
#include <algorithm>
#include <string>
#include <vector>

#include "app/resources/brushes.h"
#include "app/resources/gradients.h"
#include "app/resources/patterns.h"
#include "app/run/main_loop_hooks.h"
#include "gui/interaction/popup_menu.h"
#include "image/records/images.h"
#include "menu/menu_build.h"
#include "menu/menu_commands.h"
#include "menu/menu_effects.h"
#include "menu/menu_state.h"
#include "menu/menubar.h"
#include "menu/menu_builders.h"
#include "menu/menus.h"
#include "os/hooks.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "plugins/host/plugin_tables.h"

namespace {

// Groups the plug-in host's effects by category and turns each group into a submenu.
// effect_requirements reduces the current image to a word of bits, and build_effects_menu compares
// it with the flags of each effect to enable or grey its entry. Choosing an effect stores the
// target image and the effect's number in shared variables before the run hook is called. Repeat
// effect later takes the number from there.
constexpr int32_t title_effects = 6;
// Category 3, for example, has its ids from base 300.
constexpr int32_t category_step = 100;
// Positions of a category's submenu: its effects, then a separator and "Explore" below 100; the
// top menu's positions (categories, a heading, the items around them) stay below category 1's base.
constexpr size_t effects_per_category = 97;
// With 90 categories the top menu holds at most 95 positions: Repeat effect, two separators, one
// heading and the explorer come on top.
constexpr size_t category_limit = 90;

// These bits state what an effect works on or which resources must be loaded for it. The next
// group is matched against the image instead.
constexpr int32_t flag_animation = 2, flag_patterns = 4, flag_gradients = 8, flag_brushes = 0x10;
// In an effect's flags these bits mark what it can cope with, and in the word from
// effect_requirements what the image asks for. An effect fits when it has all bits of that word.
constexpr int32_t needs_grey = 64, needs_cmyk = 128, needs_lab = 256, needs_16bit = 512, needs_hdr = 4096,
                  needs_mask_target = 8192;

void set_if(int32_t* variable, int32_t value) {
  if (variable) *variable = value;
}

// Whether a job of the registered effect runs; an effect the table does not hold counts as running,
// so it is never started.
bool running(int32_t effect) {
  // The range test must come first, since it protects the table lookup after it.
  if (effect < 1 || effect > plugin_effect_count || !plugin_effects[effect]) return true;
  return plugin_effects[effect]->running != 0;
}

// The hook receives only the effect's number, so the target image and the other settings must be
// in the shared variables before it is called.
tmenuaction run_effect_action(int32_t image, int32_t effect, int32_t category) {
  if (!runeffect_hook) return {};
  return [image, effect, category] {
    set_if(menu_commands.effect_target_image, image);
    set_if(last_effect_ptr, effect);
    set_if(menu_commands.effect_preview_run, 0);
    // Categories count from 1 here, so an effect of the first one stores 2.
    set_if(menu_commands.effect_explorer_category, category + 1);
    runeffect_hook(effect, false);
  };
}

// Repeat effect: the effect run last, again with its last settings and without its dialog, unless it
// still runs.
tmenuaction repeat_action(int32_t image) {
  if (!runeffect_hook || !last_effect_ptr) return {};
  return [image] {
    // The number is read when the entry is chosen, not when the menu is built. The test for a
    // running job is made at that moment too, and it also stops numbers outside the table.
    const int32_t effect = *last_effect_ptr;
    if (effect == 0 || running(effect)) return;
    set_if(menu_commands.effect_target_image, image);
    set_if(menu_commands.effect_preview_run, 0);
    runeffect_hook(effect, true);
  };
}

}  // namespace

// The bits are distinct and at most one colour model matches, so adding works like a bitwise or. A
// 16-bit Lab image with its mask as target gives 256 + 512 + 8192 = 8960; an 8-bit RGB image with
// its layer as target gives 0, which any effect meets.
int32_t effect_requirements(const timagerecord& r) {
  int32_t word = 0;
  if (r.color_model == color_model_lab) word += needs_lab;
  if (r.color_model == color_model_cmyk) word += needs_cmyk;
  if (r.color_model == color_model_gray) word += needs_grey;
  if (r.color_model == color_model_hdr) word += needs_hdr;
  if (r.bytes_per_channel == 2) word += needs_16bit;
  if (r.edit_target == edit_target_mask) word += needs_mask_target;
  return word;
}

std::vector<teffectcategory> effect_categories() {
  std::vector<teffectcategory> categories;
  for (int32_t i = 1; i <= plugin_effect_count; ++i) {
    // The entry keeps the table number because sorting moves it away from its place, and the run
    // hook needs that number.
    const teffectcategory::tentry e{i, plugin_effects[i]};
    if (!e.effect) continue;
    const string255 key = upper_case(e.effect->category.view());
    auto same = std::find_if(categories.begin(), categories.end(),
                             [&](const teffectcategory& c) { return upper_case(c.name.view()) == key.view(); });
    if (same == categories.end()) {
      categories.push_back({e.effect->category, {}});
      // push_back may move the vector's storage, so the iterator is taken anew.
      same = categories.end() - 1;
    }
    same->effects.push_back(e);
  }
  // Byte order of the names; entries of equal names keep their order.
  auto by_name = [](const auto& a, const auto& b) { return a < b; };
  for (teffectcategory& c : categories)
    std::stable_sort(c.effects.begin(), c.effects.end(), [&](const auto& a, const auto& b) {
      return by_name(a.effect->name.view(), b.effect->name.view());
    });
  // In byte order capitals come before '_' and '_' before small letters, so categories marked with
  // '_' follow those starting with a capital.
  std::stable_sort(categories.begin(), categories.end(),
                   [&](const auto& a, const auto& b) { return by_name(a.name.view(), b.name.view()); });
  return categories;
}

tmenurecord* build_effects_menu(tmenutree& tree) {
  const tmenuimage m = menu_image();
  const bool raster = m.raster(), animation = m.animation();
  const int32_t requirements = m.any() ? effect_requirements(*m.record) : 0;
  std::vector<teffectcategory> categories = effect_categories();
  // The cut comes after sorting, so the last names in byte order are the ones dropped.
  if (categories.size() > category_limit) categories.resize(category_limit);
  std::vector<tmenurecord*> submenus;
  for (size_t k = 0; k < categories.size(); ++k) {
    const teffectcategory& c = categories[k];
    const int32_t number = static_cast<int32_t>(k) + 1;
    new_menu_base(number * category_step);
    const size_t shown = std::min(c.effects.size(), effects_per_category);
    for (size_t p = 0; p < shown; ++p) {
      const tplugineffect& e = *c.effects[p].effect;
      bool enabled;
      // For animation effects only the image being an animation counts; resources, image bits and
      // a running job are not looked at.
      if (e.flags & flag_animation) {
        enabled = animation;
      } else {
        const bool missing = ((e.flags & flag_patterns) && pattern_count == 0) ||
                             ((e.flags & flag_gradients) && gradient_count == 0) ||
                             ((e.flags & flag_brushes) && brush_count == 0);
        // An effect with only the Lab bit (256) fails on a 16-bit Lab image: the image asks for
        // 768 and the masked flags give 256.
        const bool fits = (e.flags & static_cast<uint32_t>(requirements)) == static_cast<uint32_t>(requirements);
        enabled = raster && !e.running && !missing && fits;
      }
      add_entry_as_is(tree, e.name.view(), "", "", enabled, run_effect_action(m.image, c.effects[p].number, number));
    }
    // Categories whose name starts with '_' get no Explore entry; one with an empty name does.
    if (c.name.empty() || c.name[0] != '_') {
      add_separator_entry();
      const std::string caption = format_ansi(tr("Explore %s"), lower_case(c.name.view()).view());
      add_entry_as_is(tree, caption, "", "", raster, command(gavro_effect_explorer_hook, number));
    }
    // One menu is stored per category in the same order, so submenus[k] belongs to categories[k]
    // below.
    submenus.push_back(get_current_menu());
  }

  new_menu();
  add_entry(tree, "Repeat effect", "Ctrl+F", "Repeat effect last used on this image.",
            m.any() && last_effect_ptr && *last_effect_ptr != 0, repeat_action(m.image));
  add_separator_entry();
  bool plain_seen = false, heading_done = false;
  for (size_t k = 0; k < categories.size(); ++k) {
    std::string_view name = categories[k].name.view();
    const bool external = !name.empty() && name[0] == '_';
    if (external) {
      name.remove_prefix(1);
      // The heading is there to part the '_' categories from plain ones, so it is left out when
      // none came before. The flag is set even then, and no heading appears further down.
      if (plain_seen && !heading_done) add_menu_item(tr("External"), mi_separator);
      heading_done = true;
    } else {
      plain_seen = true;
    }
    add_submenu(name, submenus[k], 0);
  }
  add_separator_entry();
  add_entry(tree, "Effect explorer", "F6", "Preview effects in categories.", raster,
            command(gavro_effect_explorer_hook, 1));
  return get_current_menu();
}

void menu_efekty(int32_t) {
  run_built_menu(title_effects, build_effects_menu, menu_choice);
}
