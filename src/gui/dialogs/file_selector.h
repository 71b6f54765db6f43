// The program's own file dialog for opening and saving (choosefile): a resizable modal window with
// the file list of the current folder, the drive and file-type lists, a name field, buttons that
// delete, rename and make folders, the folder history, the caller's option rows and, in its
// advanced view, the folder tree with an image preview. With "UseCustomDialogs" on and the desktop's
// dialogs available, those are used instead. The caller describes the file types and reads the
// answer from the globals below. The working folder of the process is never changed.
// GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gui/surface/primitives.h"
#include "os/shortstr.h"

struct tmenurecord;

// ---- What the caller sets ----

// One item per file type (built with new_menu, so item n answers n): the caption is the name
// patterns separated by ';', a Tab, one column byte and the description. Built and freed by the
// caller.
extern tmenurecord* file_types_menu;
// 1-based file type; clamped to the menu's items at the start; the user may change it.
extern int32_t chosen_file_type;
// The proposed name (saving), else empty; afterwards the chosen name without folder, empty when
// the dialog was cancelled. The folder is file_selector_dir (gui/surface/gui_settings.h).
extern string255 chosen_file;

// One row of the caller's own options under the lists.
constexpr int32_t option_row_checkbox = 0;
constexpr int32_t option_row_dropdown = 1;
struct tfileoptionrow {
  int32_t kind;          // option_row_checkbox, option_row_dropdown; other kinds are left out
  int32_t* variable;     // what the row edits
  string255 caption;
  tmenurecord* menu;     // the drop-down's menu (option_row_dropdown)
};
// Filled by the caller before choosefile and emptied by it afterwards.
extern std::vector<tfileoptionrow> file_option_rows;

// ---- The answer ----

// Non-zero when several files were marked: the caller reads the marked entries of file_list
// (gui/dialogs/file_list.h), which the dialog then keeps, and empties it (free_file_list).
extern int32_t multi_chosen;

// ---- The preview of the advanced view (a hook of the image browser) ----

// What the preview hook reports with its picture: the image's full size (-1 when nothing could be
// read) and which of the two mark pictures to show (1 or 2; 0 none).
struct tpreviewinfo {
  int32_t width = -1, height = -1;
  int32_t mark = 0;
};
// Loads a reduced picture of the file, at most max_width x max_height, as a new screen-format
// picture that the dialog frees; nil when it cannot. While the hook is nil there is no preview.
// Filled by the import services' set-up (import_defaults, services/import/import_setup.h) with
// file_preview.
extern void (*file_preview_hook)(std::string_view path, int32_t max_width, int32_t max_height,
                                 tpreviewinfo& info, timagebuffer*& picture);

// ---- The dialog ----

// The dialog's window while it runs, 0 otherwise.
extern int32_t file_selector_window;

// Runs the dialog with the title; multiple -1 allows marking several files; open -1 opening,
// 0 saving.
void choosefile(std::string_view title, int32_t multiple, int32_t open);
// Lays the caller's option rows out at x, upwards from the bottom of the page being built.
void appoptions(int32_t x);
// Puts the folder at the front of the folder history (used_paths); one already there moves.
void add_used_path(std::string_view folder);
// Toggles between the standard view and the advanced view with the folder tree.
void switchview();
// The file types as the desktop's own dialogs take them: "description;patterns;" for each type,
// the patterns of one type set apart by blanks.
std::string native_filter_list();
// The height the option rows take: 15 for a check box, 20 for a drop-down list.
int32_t option_rows_height();
