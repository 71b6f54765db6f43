// Building, running and dispatching the menus of the menu bar (see menu_build.h).
#include "menu/menu_build.h"

#include "gui/interaction/popup_menu.h"
#include "menu/menubar.h"
#include "os/translation.h"
#include "os/utf8.h"

namespace {

// Appends entries to the menu being built and ties each one to its command through the number the
// menu library gave it. The entry functions settle translation and flags, then meet in add_item,
// which files the action in the tree under that number. Running a menu looks the answer up in the
// same tree, so the tree must live until the action has finished, while the menu records can go
// earlier.
constexpr size_t caption_room = 63, hint_room = 255;

// Must directly follow the append, as it takes the last item for the one meant. Empty actions are
// not stored, so their numbers find nothing later.
void remember(tmenutree& tree, tmenuaction action) {
  const tmenurecord* menu = get_current_menu();
  if (!menu || menu->count <= 0 || !action) return;
  // Items are indexed from 0: with a count of 3 the newest is items[2]. A number already in the
  // map gets the later action.
  tree.actions[menu->items[menu->count - 1].id] = std::move(action);
}

int32_t item_flags(bool enabled, const tmenuaction& action) { return menu_grey(enabled && action); }

// Appends the item; captions and hints are cut to their items' room at a character, never inside
// one.
void add_item(tmenutree& tree, tmark kind, std::string_view caption, std::string_view shortcut,
              std::string_view hint, bool mark_on, int32_t flags, tmenuaction action) {
  // Cut here, after translation, because a translated text can be longer than its source. If byte
  // 63 falls inside a two-byte character, 62 bytes remain.
  caption = utf8_prefix(caption, caption_room);
  hint = utf8_prefix(hint, hint_room);
  switch (kind) {
    case tmark::check: add_check_item_hint(caption, hint, mark_on, flags); break;
    case tmark::radio: add_radio_item_hint(caption, hint, mark_on, flags); break;
    case tmark::none:
      if (shortcut.empty())
        add_menu_item_hint(caption, hint, flags);
      else
        add_menu_item_key(caption, hint, shortcut_label(shortcut), flags);
      break;
  }
  remember(tree, std::move(action));
}

std::string_view translated(std::string_view text) { return text.empty() ? text : tr(text); }

}  // namespace

void add_entry(tmenutree& tree, std::string_view caption, std::string_view shortcut, std::string_view hint,
               bool enabled, tmenuaction action) {
  // Worked out in a statement of its own: inside the call below, the move could empty the action
  // before the test saw it, and the entry would turn grey.
  const int32_t flags = item_flags(enabled, action);
  add_item(tree, tmark::none, translated(caption), shortcut, translated(hint), false, flags, std::move(action));
}

void add_mark_entry(tmenutree& tree, tmark kind, std::string_view caption, std::string_view hint, bool mark_on,
                    bool enabled, tmenuaction action, int32_t extra_flags) {
  // The extra flags are only added, so they cannot enable an entry that the test has greyed.
  const int32_t flags = item_flags(enabled, action) | extra_flags;
  add_item(tree, kind, translated(caption), {}, translated(hint), mark_on, flags, std::move(action));
}

void add_entry_as_is(tmenutree& tree, std::string_view caption, std::string_view shortcut, std::string_view hint,
                     bool enabled, tmenuaction action) {
  const int32_t flags = item_flags(enabled, action);
  add_item(tree, tmark::none, caption, shortcut, hint, false, flags, std::move(action));
}

void add_mark_entry_as_is(tmenutree& tree, tmark kind, std::string_view caption, std::string_view hint,
                          bool mark_on, bool enabled, tmenuaction action, int32_t extra_flags) {
  const int32_t flags = item_flags(enabled, action) | extra_flags;
  add_item(tree, kind, caption, {}, hint, mark_on, flags, std::move(action));
}

void add_separator_entry() { add_menu_item("", mi_separator); }

void add_submenu_entry(std::string_view caption, tmenurecord* submenu, std::string_view hint) {
  if (hint.empty())
    add_submenu(tr(caption), submenu, 0);
  else
    add_submenu_hint(tr(caption), tr(hint), submenu, 0);
}

void add_placeholder(std::string_view caption) { add_menu_item(tr(caption), mi_greyed); }

// Walks the parts from left to right: "Shift+Ctrl+S" has '+' at 5 and 10, giving "Shift" from 0,
// "Ctrl" from 6 and "S" from 11. A plus key within a combination must be written "Plus", since the
// sign itself always separates.
std::string shortcut_label(std::string_view shortcut) {
  if (shortcut.size() <= 1) return std::string(shortcut);
  std::string label;
  size_t start = 0;
  for (;;) {
    const size_t plus = shortcut.find('+', start);
    // For the last part plus is npos, which as a length means the rest of the text.
    const std::string_view part = shortcut.substr(start, plus == std::string_view::npos ? plus : plus - start);
    if (!label.empty()) label += shortcut_plus.view();
    if (part == "Ctrl")
      label += shortcut_ctrl.view();
    else if (part == "Alt")
      label += shortcut_alt.view();
    else if (part == "Shift")
      label += shortcut_shift.view();
    else if (part == "Min" || part == "Minus" || part == "Plus" || part == "BkSp")
      label += tr(part);
    else
      label += part;
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  return label;
}

void run_title_menu(int32_t title, tmenurecord* top, tmenutree& tree, int32_t& choice) {
  // The title is used as an index unchecked, so callers must pass a valid one.
  const tmenubartitle& t = menubar_titles[title];
  choice = menu_nothing;
  executemenu(t.x1, t.y2 + 2, top, choice, mf_hot_letters | mf_panel);
  // The records are freed before the command runs, since the number and the tree are enough to
  // find it. The caller must not use top afterwards.
  free_menu_tree(top);
  if (choice <= 0) return;
  // Uses find because indexing the map would insert an empty action for an unknown number.
  const auto found = tree.actions.find(choice);
  if (found != tree.actions.end() && found->second) found->second();
}

void run_built_menu(int32_t title, tmenurecord* (*builder)(tmenutree&), int32_t& choice) {
  tmenutree tree;
  // The builder runs to its end before the menu is shown, so the tree is complete by then.
  run_title_menu(title, builder(tree), tree, choice);
}
