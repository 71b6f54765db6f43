// The image commands' set-up, run once at start-up before the configuration is read: the new
// document's start values, and the addresses of its size through which the configuration reads
// "ImageX" and "ImageY" and writes them at exit; the layers unit's hooks to the cut-and-paste and the New image dialog's fields.
#pragma once

void commands_setup();
