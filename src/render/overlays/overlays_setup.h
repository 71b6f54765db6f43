// The set-up of the image windows' overlays, guides, ants, notes and HTML view: fills the hooks the
// lower units leave to them (main loop, image windows, canvas, menus' tick, selection writes).
#pragma once

void overlays_setup();
