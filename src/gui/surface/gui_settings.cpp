// The GUI library's configuration globals (see gui_settings.h). They start at the values the
// library works with before any configuration exists; the configuration overwrites them.
#include "gui/surface/gui_settings.h"

int32_t workspace_count = 9;
int32_t smooth_movement = -1;
int32_t menu_animation = -1;
int32_t window_animation = 0;
int32_t window_animation_type = 0;
int32_t realtime_dithering = 0;
int32_t dock_thumbnails = 0;
int32_t use_custom_dialogs = 0;

int32_t window_pos_x = 0, window_pos_y = 0;

string255 file_selector_dir;
int32_t file_manager_view = 1;
int32_t file_manager_preview = 0;
int32_t show_hidden_files = -1;
int32_t show_backup_files = -1;
tcolorsetting hilight_files_color = {0, 0, 0};
string255 used_paths[used_path_count];
twindowplacement file_manager_placement = {0, 0, 0, 0, 0, 0, 1, 0};

string255 browse_paths[browse_path_count];
int32_t dir_browser_width = 427;
int32_t dir_browser_height = 0;
