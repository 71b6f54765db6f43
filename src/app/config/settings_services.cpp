// The service settings (see settings_services.h).
#include "app/config/settings_services.h"

// Storage for the printing, help, chat and web-output values; the integers start at 0, which for
// the flags among them means off.
int32_t disable_printing, disable_scanning;
string255 default_printer;
int32_t check_updates_at_start, use_assistant;
string255 chat_nick;
string255 web_site;
string255 update_service, chat_service;
int32_t chat_refresh, use_proxy;
int32_t web_format, web_palette, web_dither;
string255 web_colors;
int32_t web_transparency, web_autoupdate;
tcolorsetting web_matte;
string255 location_paths[location_path_count];
