// The set-up of the program's own windows of this layer: fills the hooks through which the status
// bar, the main loop, the start-up and the brush library reach the tray, the palette, the
// command-line opener and the library pop-ups. Run once by the program entry's hand-over
// (hand_over_to_startup, program/composition_root.cpp), before the start-up.
#pragma once

void dialogs_setup();
