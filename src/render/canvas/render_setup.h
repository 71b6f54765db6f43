// Set-up of the render library: the one call through which the start-up fills every hook that a
// lower library leaves to the compositor and the image windows (the colour conversions of the active
// colours and the colour chooser, the undo store's view routines, the main loop's zoom, pan,
// pointer, info-bar and panel routines). Called once, before the configuration is read. The
// background compositing is registered later in the start-up by render_road_setup
// (render/compositor/compositor_setup.h). GUI thread only.
#pragma once

void render_setup();
