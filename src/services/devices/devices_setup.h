// The set-up of the scanner and tablet input: its routines into the start-up's, the shutdown's, the dialogs'
// and the menus' hooks.
#pragma once

void devices_setup();
