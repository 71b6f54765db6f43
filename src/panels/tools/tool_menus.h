// The option lists of the tool panels' drop-downs (app/config/settings_tools.h names them): built
// once and kept for the whole run. GUI thread only.
#pragma once

// Builds every list that does not exist yet: the selection modes, styles, gradient types and
// sample sizes (which the adjustments' set-up may have built before), the gradient kinds, paint
// modes, brush-effect kinds, font sizes and the preview browsers. The brush-effect list follows
// the kind table as it is now; a list built earlier is kept.
void build_tool_menus();
// Frees them all (the program's end, and tests).
void free_tool_menus();
