// The GUI library's defaults: every setting of the library the configuration file, the skin or the
// Preferences dialog may change gets its start value here, before the configuration is read. The
// start-up stores desktop_init in the configuration's `desktop_init_hook` (app/config/config_hooks.h),
// which runs it once before the file's values are read. GUI thread only.
#pragma once

void desktop_init();
