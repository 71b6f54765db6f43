// What the file selector's buttons and keys do besides listing: OK with a typed path, deleting,
// renaming and making folders (with the small name dialog), and the folder history.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "gui/controls/object_hooks.h"
#include "gui/controls/object_stream.h"
#include "gui/dialogs/dialog_loop.h"
#include "gui/dialogs/dialog_paths.h"
#include "gui/dialogs/dialog_text.h"
#include "gui/dialogs/file_list.h"
#include "gui/dialogs/file_selector_internal.h"
#include "gui/draw/skin_values.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/question.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/event_pump.h"
#include "os/files.h"
#include "os/folder_ops.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/text.h"
#include "os/translation.h"

namespace {

// Face codes of the interface font around a name set in bold inside a question.
constexpr char bold_face = 7, plain_face = 6;

// Takes text that is already translated; the "!" in front is the same mark enter_folder puts
// before its message to this hook.
void information(std::string_view text) { call_hook(gui_message_hook, "!" + std::string(text)); }

// file_list_selected counts from 1 and 0 means no row, so row 1 is file_list[0] and a number
// outside the list gives null. The pointer leads into file_list itself: don't use it after the
// folder has been read again.
tfilelistentry* selected_entry() {
  const int32_t s = file_list_selected;
  return s >= 1 && s <= file_list_count() ? &file_list[static_cast<size_t>(s - 1)] : nullptr;
}

std::string in_folder(std::string_view name) { return join_folder(file_selector_dir.view(), name); }

// ---- The small name dialog ----

enum class tnameanswer { open, ok, cancel };
// Written by the two button procedures and by ask_name's own key tests, and read by its loop. One
// variable is enough because ask_name sets it back to open before each window is shown.
tnameanswer name_answer = tnameanswer::open;
void name_ok() { name_answer = tnameanswer::ok; }
void name_cancel() { name_answer = tnameanswer::cancel; }

// Asks for a name in a window centred on the selector; the field takes the keyboard at once, and
// Return there (or OK) accepts it. False when cancelled.
bool ask_name(std::string_view title, std::string_view label, string255& name) {
  int32_t x1, y1, x2, y2;
  centre_in_window(file_selector_window, 260, 93, x1, y1, x2, y2);
  int32_t window = create_window(x1, y1, x2, y2, title, wf_close | wf_tool);
  if (window == 0) return false;
  window_table[window].close_proc = leave_closing_to_loop;
  begin_objects();
  add_label(7, 9, label, text_color, 0);
  add_edit(7, 23, -8, 40, &name, ef_string);
  add_button(-143, -21, -83, -4, tr("OK"), name_ok, 1);
  add_button(-78, -21, -18, -4, tr("Cancel"), name_cancel, 0);
  add_separator(0, -1, -26);
  end_objects(window);
  // Counted from 0, the label being 0. An object added before the field would shift this number.
  window_table[window].auto_click = 1;  // the name field, the second object
  name_answer = tnameanswer::open;
  // Cleared so that a Return pressed before this window opened, for instance to start the rename,
  // isn't taken by ended_by_return as the answer.
  last_key_event = tkeyevent{};
  show_window(window);
  // The field may be edited and left within this call, so Return and Esc are tested right after
  // it, before the loop waits for anything. Esc is tested last and wins.
  replay_click(window);
  if (ended_by_return()) name_answer = tnameanswer::ok;
  if (edit_escape_key.symbol != 0) name_answer = tnameanswer::cancel;
  forget_unseen_clicks();
  while (name_answer == tnameanswer::open && window_in_use(window)) {
    dialog_pass();
    // The answer is still open here, which counts as a cancel. name_until_done then returns, and
    // the selector's own loop sees quit_requested too and cancels the whole dialog.
    if (quit_requested) break;
    // Keys that arrive outside the field are read off until one of them answers; the others have
    // no effect.
    while (key_pending() && name_answer == tnameanswer::open) {
      const int32_t key = read_key();
      if (key == SDLK_RETURN || key == SDLK_KP_ENTER) name_answer = tnameanswer::ok;
      if (key == SDLK_ESCAPE) name_answer = tnameanswer::cancel;
    }
    // Once a key has answered, the test stops before take_click, so no click is used up by a
    // window about to close.
    if (name_answer != tnameanswer::open || !take_click(1)) continue;
    int32_t mx = 0, my = 0;
    get_mouse_xy(mx, my);
    if (!point_in_window(window, mx, my)) continue;
    // Cleared for each click, so that ended_by_return below reports only a Return pressed while
    // this click was being handled, such as one that ends the field's edit.
    last_key_event = tkeyevent{};
    click_tool_dialog(window);
    // The close box and Esc override whatever a button stored. Return counts only while no button
    // has answered, so a click on Cancel stays a cancel.
    if (activated_object == activated_close || edit_escape_key.symbol != 0) name_answer = tnameanswer::cancel;
    else if (name_answer == tnameanswer::open && ended_by_return()) name_answer = tnameanswer::ok;
  }
  close_window(window);
  redraw_selector();
  return name_answer == tnameanswer::ok;
}

// Asks for a name until an attempt succeeds, the user cancels or declines to try again.
template <class TRY>
void name_until_done(std::string_view title, std::string_view label, string255 name, std::string_view error,
                     std::string_view again, TRY attempt) {
  // name is this function's own copy and ask_name edits it in place, so a second try starts with
  // the text typed before, not with the first proposal.
  for (;;) {
    if (!ask_name(title, label, name)) return;
    const int32_t result = attempt(name.view());
    if (result > 0) {
      // Read again only after a success. The entries may have changed places, so the selection is
      // dropped with the old list.
      show_folder_anew();
      return;
    }
    if (result == 0) return;
    // error and again arrive untranslated and go through tr here, while title and label must
    // already be translated by the caller.
    if (!ask_yes_no(std::string(tr(error)) + ";;" + std::string(tr(again)))) return;
  }
}

// 1 done, 0 nothing to do, -1 failed. Only a plain name is taken, and an existing entry is never
// replaced.
int32_t try_make_folder(std::string_view name) {
  // An empty name ends the dialog quietly instead of raising the error question.
  if (name.empty()) return 0;
  const std::string path = in_folder(name);
  // The tests run from left to right, so a name that isn't plain or a path that is too long gives
  // -1 before anything on the disk is touched.
  return is_entry_name(name) && fits_counted(path) && make_folder(path) ? 1 : -1;
}

// The old name for try_rename, which receives only the new one. rename_dialog must set it before
// name_until_done runs.
std::string renamed_from;
int32_t try_rename(std::string_view name) {
  // Accepting the proposed name unchanged counts as nothing to do, so no error appears.
  if (name.empty() || name == renamed_from) return 0;
  const std::string to = in_folder(name);
  return is_entry_name(name) && fits_counted(to) && rename_entry(in_folder(renamed_from), to) ? 1 : -1;
}

std::string bold_name(std::string_view name) {
  return std::string(1, bold_face) + std::string(name) + std::string(1, plain_face);
}

void delete_file(const tfilelistentry& e) {
  // The row number is kept so the selection can stay in place: with 5 entries, deleting row 5
  // leaves min(5, 4) = 4, while deleting row 3 keeps 3, now the entry that followed. An emptied
  // list gives 0, no selection.
  const int32_t at = file_list_selected;
  if (!ask_yes_no(format_ansi(tr("Are you sure you want to delete \"%s\" ?"), bold_name(e.display_name)))) return;
  if (!erase_file(in_folder(e.name))) {
    information(tr("Error while deleting selected file."));
    return;
  }
  read_directory();
  file_list_selected = std::min(at, file_list_count());
  // The name field follows the selection only onto a file; a folder's name is not put there.
  if (tfilelistentry* now = selected_entry(); now && !now->folder) chosen_file = now->name;
  redraw_selector();
}

void delete_folder(const tfilelistentry& e) {
  if (!ask_yes_no(format_ansi(tr("Are you sure you want to remove directory \"%s\" ?"), bold_name(e.display_name))))
    return;
  if (!remove_folder(in_folder(e.name))) {
    information(tr("Error removing selected directory."));
    return;
  }
  show_folder_anew();
}

void delete_marked() {
  const int32_t count = marked_count();
  if (!ask_yes_no(format_ansi(tr("Are you sure you want to delete these %s files ?"), std::to_string(count)))) return;
  // A failed file is reported and the loop goes on with the rest. The folder is read again only
  // after the loop, because reading it inside would change file_list while it is being walked.
  for (const tfilelistentry& e : file_list)
    if (e.mark && !e.folder && !erase_file(in_folder(e.name)))
      information(tr("Error while deleting one of selected files."));
  // The marked files were the answer this flag announced. Left set, it would also make finish()
  // keep file_list for the caller.
  multi_chosen = 0;
  show_folder_anew();
}

}  // namespace

bool ended_by_return() {
  return last_key_event.symbol == SDLK_RETURN || last_key_event.symbol == SDLK_KP_ENTER;
}

// The history has a fixed number of places, and folders are compared as exact text.
void add_used_path(std::string_view folder) {
  string255* begin = used_paths;
  string255* end = used_paths + used_path_count;
  string255* found = std::find_if(begin, end, [&](const string255& p) { return p.view() == folder; });
  if (found == end) {
    // A new folder takes the last place, dropping the oldest entry: with A, B, C stored, D first
    // gives A, B, D.
    found = end - 1;
    *found = folder;
  }
  // Brings the found place to the front and moves those before it back by one, keeping their
  // order: A, B, D becomes D, A, B. A folder already in front stays there.
  std::rotate(begin, found, found + 1);
}

// An existing folder is tried first, then a path with "/", and what remains ends the dialog. A
// plain name is not checked for existence, since it may be a new file to save, and an empty field
// goes straight to the end.
void finish_with_ok() {
  const std::string typed(chosen_file.view());
  // A typed folder is gone to, as a second click on its row would: the dialog stays and the field
  // is emptied for the file's name.
  if (!typed.empty()) {
    const std::string target = typed[0] == '/' ? typed : in_folder(typed);
    if (is_folder(target)) {
      // The field is emptied only when the folder was entered; if its path is too long, the typed
      // text stays.
      if (enter_folder(target)) chosen_file = "";
      return;
    }
  }
  // With the list in "/data", "a/b.png" becomes "/data/a/b.png"; the last slash is at 7, so the
  // folder is "/data/a" and the name "b.png".
  if (typed.find('/') != std::string::npos) {
    const std::string full = typed[0] == '/' ? typed : in_folder(typed);
    const size_t slash = full.rfind('/');
    // For "/b.png" the slash is at 0 and the part before it would be empty, so the root is named
    // outright.
    const std::string folder = normal_folder(slash == 0 ? "/" : full.substr(0, slash));
    if (!fits_counted(folder) || !is_folder(folder)) {
      information(format_ansi(tr("The folder \"%s\" does not exist."), folder));
      return;
    }
    chosen_file = full.substr(slash + 1);
    if (chosen_file.empty()) {
      enter_folder(folder);
      return;
    }
    // Set only after the checks, so a refused path leaves the list's folder as it was. The list
    // needn't be read again because the dialog ends here.
    file_selector_dir = folder;
  }
  add_used_path(file_selector_dir.view());
  selector_done = true;
}

void make_folder_dialog() {
  name_until_done(tr("Make directory..."), tr("Enter new directory name:"), string255(),
                  "There was an error making new directory. You probably;used characters unsupported by this "
                  "operating system.",
                  "Do you want to enter new directory name ?", try_make_folder);
}

void rename_dialog() {
  // What is needed from e is taken before the name dialog acts, because a successful rename reads
  // the folder again and the pointer is then stale.
  const tfilelistentry* e = selected_entry();
  if (!e || e->name == "..") return;
  renamed_from = e->name;
  name_until_done(e->folder ? tr("Rename directory...") : tr("Rename file..."), tr("Enter new name for selected file:"),
                  string255(e->name),
                  "There was an error renaming selected file. You probably;used characters unsupported by this "
                  "operating system.",
                  "Do you want to enter new filename ?", try_rename);
}

// A selected row comes before marked files: the marked ones are deleted only when no row is
// selected. For ".." nothing happens.
void delete_selected() {
  if (const tfilelistentry* e = selected_entry()) {
    // A copy, because delete_file reads the directory again while it still holds the reference it
    // was given.
    const tfilelistentry entry = *e;
    if (!entry.folder) delete_file(entry);
    else if (entry.name != "..") delete_folder(entry);
  } else if (multi_chosen && marked_count() > 0) {
    delete_marked();
  }
}

void recent_menu() {
  new_menu();
  tmenurecord* menu = get_current_menu();
  add_menu_item(tr("History"), mi_separator);
  // Item 1 is the heading and empty places are skipped, so item numbers and history places differ.
  // With places 0 and 2 filled, entries is {0, 2}, and item 3 leads to entries[1], place 2.
  std::vector<int32_t> entries;  // item n (from 2) stands for used_paths[entries[n - 2]]
  for (int32_t i = 0; i < used_path_count; ++i) {
    if (used_paths[i].empty()) continue;
    add_menu_item(path_caption(used_paths[i].view()), 0);
    entries.push_back(i);
  }
  // Stays below 2 when no folder is picked, and the range test below then leaves the list's folder
  // alone.
  int32_t chosen = 0;
  int32_t mx = 0, my = 0;
  get_mouse_xy(mx, my);
  executemenu(mx, my, menu, chosen, mf_panel);
  free_menu(menu);
  if (chosen >= 2 && chosen - 2 < static_cast<int32_t>(entries.size()))
    enter_folder(used_paths[entries[static_cast<size_t>(chosen - 2)]].view());
}
