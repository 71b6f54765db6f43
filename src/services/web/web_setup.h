// The web output's set-up: fills the hooks through which the canvas tools, the image window's
// painter, save for web and the Image menu reach the slices and image maps. The program entry's
// hand-over calls it before the start-up runs. GUI thread only.
#pragma once

void web_output_setup();
