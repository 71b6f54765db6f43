// Settings of printing, scanning, help, the update check, the support chat and the web output
// that the configuration file keeps. Flags are -1 (on) and 0 (off).
#pragma once
#include <cstdint>

#include "gui/surface/gui_settings.h"
#include "os/shortstr.h"

// "DisablePrinting", "DisableScanning", "DefaultPrinter".
extern int32_t disable_printing;
extern int32_t disable_scanning;
extern string255 default_printer;
// "CheckForUpdates": the update check starts with the program.
extern int32_t check_updates_at_start;
// "UseAssistant": the help assistant option of the Help menu.
extern int32_t use_assistant;
// "WebSite": the address of the maker's web site (https only) that the Help menu's web pages are
// opened under; empty: no such pages.
extern string255 web_site;
// "UpdateService" and "ChatService": the addresses (https only) of the update service and of the
// support chat's service; empty: "Check for updates" and "Support chat..." are greyed.
extern string255 update_service;
extern string255 chat_service;
// Support chat: "ChatNick", "ChatRefresh" (seconds between polls).
extern string255 chat_nick;
extern int32_t chat_refresh;
// "UseProxy".
extern int32_t use_proxy;
// Web output: "WebFormat" (1-based preset), "WebPalette", "WebDither", "WebColors" (the most
// palette colours, as text), "WebTransparency", "WebAutoUpdate", "WebMatte".
extern int32_t web_format;
extern int32_t web_palette;
extern int32_t web_dither;
extern string255 web_colors;
extern int32_t web_transparency;
extern int32_t web_autoupdate;
extern tcolorsetting web_matte;
// The history of locations "Location1".."Location10", most recent first.
constexpr int32_t location_path_count = 10;
extern string255 location_paths[location_path_count];
