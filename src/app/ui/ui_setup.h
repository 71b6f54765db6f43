// Set-up of the interface library (messages, skin, top bar, text viewer): the one call through which
// the start-up fills every hook that a lower part of the library, or the GUI library, leaves to a
// higher part of it. Called once, before the configuration is read. GUI thread only.
#pragma once

void ui_setup();
