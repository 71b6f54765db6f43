// The tool panels' set-up: stores the Tools window's click and colour swap, the pointer-shape
// chooser and the built-in pictures' loader in the hooks of the units beneath that call them.
#pragma once

void panels_setup();
