// How the menu procedures build, run and dispatch their menus. Every menu is built anew at each
// opening: submenus first (each with its own base number), then the top menu, all into the GUI
// library's menu being built. Each item added here may carry its command as an action; an item
// whose action is empty (its command's owner is not built) or whose state test fails is greyed and
// can never be chosen. After the pop-up closes, the chosen number's action runs. GUI thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

struct tmenurecord;

using tmenuaction = std::function<void()>;

// The actions of one opened menu tree, by command number (base + 1-based position).
struct tmenutree {
  std::map<int32_t, tmenuaction> actions;
};

// An action that calls the procedure with the arguments; empty when the procedure is nil.
template <class R, class... P, class... A>
tmenuaction command(R (*procedure)(P...), A... args) {
  if (!procedure) return {};
  return [procedure, args...] { procedure(args...); };
}

enum class tmark : uint8_t { none, check, radio };

// Appends an item to the menu being built. The caption and hint are string-table texts and are
// translated here; the shortcut is a label such as "Ctrl+N" or "Shift+Ctrl+S" (shortcut_label).
void add_entry(tmenutree& tree, std::string_view caption, std::string_view shortcut, std::string_view hint,
               bool enabled, tmenuaction action);
// The same with a check or radio mark, shown while mark_on.
void add_mark_entry(tmenutree& tree, tmark kind, std::string_view caption, std::string_view hint, bool mark_on,
                    bool enabled, tmenuaction action, int32_t extra_flags = 0);
// The same for texts made at run time (names of files, windows, effects, or texts already
// translated): taken as they are.
void add_entry_as_is(tmenutree& tree, std::string_view caption, std::string_view shortcut, std::string_view hint,
                     bool enabled, tmenuaction action);
void add_mark_entry_as_is(tmenutree& tree, tmark kind, std::string_view caption, std::string_view hint,
                          bool mark_on, bool enabled, tmenuaction action, int32_t extra_flags = 0);
void add_separator_entry();
// A submenu entry; never greyed.
void add_submenu_entry(std::string_view caption, tmenurecord* submenu, std::string_view hint = {});
// A greyed item standing for an empty list ("none", "no recent files").
void add_placeholder(std::string_view caption);

// The label of a shortcut: its parts apart by '+' joined by the menu bar's "+", the modifier words
// "Ctrl", "Alt" and "Shift" as the menu bar's shortcut words and the key names "Min", "Minus",
// "Plus" and "BkSp" translated; a label of one character ("+", "-") stays as it is.
std::string shortcut_label(std::string_view shortcut);

// Runs the menu below the title (at its left edge, two pixels under the bar), frees the tree (a
// torn-off window shows a copy of its own) and runs the chosen item's action. choice receives the
// answer.
void run_title_menu(int32_t title, tmenurecord* top, tmenutree& tree, int32_t& choice);
// Builds the title's menu anew with the builder and runs it as run_title_menu does.
void run_built_menu(int32_t title, tmenurecord* (*builder)(tmenutree&), int32_t& choice);
