// The image commands' set-up, run once at start-up before the configuration is read: the new
// document's start values, and the addresses of its size through which the configuration reads
// "ImageX" and "ImageY" and writes them at exit; the layers unit's hook to the cut-and-paste.
#pragma once

void commands_setup();
