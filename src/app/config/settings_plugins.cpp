// The file and effect settings (see settings_plugins.h).
#include "app/config/settings_plugins.h"

int32_t unsupported_warning, autodetect_animation, auto_effect_preview;
string255 recent_file_names[recent_file_count];
string255 recent_file_folders[recent_file_count];
