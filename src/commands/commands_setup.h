// The image commands' set-up, run once at start-up before the configuration is read: the new
// document's start values, and the addresses of its size through which the configuration reads
// "ImageX" and "ImageY" and writes them at exit; the layers unit's hooks to the cut-and-paste and the New image dialog's fields;
// the start values and lists of the other image commands (commands_defaults.h); the undo store's
// and the file opener's hooks to the quarter turns; the main loop's hooks to Fill with; the
// animation settings' start values, the compositor's onion-skin hook and the frame hooks of the
// image windows and the main loop (commands/animation.h).
#pragma once

void commands_setup();
