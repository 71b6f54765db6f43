// The tool panels' set-up: stores the Tools window's click and colour swap, the pointer-shape
// chooser, the built-in pictures' loader, the colour wells' custom colour picker and the GUI
// library's colour picking (the picker run modally, the eyedropper), the workspace miniatures, the
// magnifier, the zoom page's state, the Brushes and Patterns windows' numbers, the browser list and
// the Colors window's histogram drawing (the Curves graph), the Tools window's about box and the
// start-up's tip of the day in the hooks of the units beneath that call them.
#pragma once

void panels_setup();
