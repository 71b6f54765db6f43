// The option lists the Web tools window's drop-downs and proposals offer, built once by the web
// output's set-up, and the web settings' start values that the configuration may then overwrite.
// Codes are the 1-based positions in a list, separators counted. GUI thread only.
#pragma once

struct tmenurecord;

extern tmenurecord* web_palette_menu;       // "Auto" .. "Custom...", 9 positions
extern tmenurecord* web_dither_menu;        // "No dither" .. "Diffusion", 5 positions
extern tmenurecord* web_colors_menu;        // "2" .. "256"
extern tmenurecord* web_transparency_menu;  // "No transparency" .. "Transparent dither"
extern tmenurecord* slice_target_menu;      // an empty entry, "_top" .. "_blank"
extern tmenurecord* slice_content_menu;     // "Image", "No image (HTML)", "Frame <iframe>"

// Builds the lists anew in the language now in use; the Web tools window does so as it opens, as
// the set-up runs before the language is loaded. Nothing may hold the old lists then.
void web_tools_lists_build();
// Builds the lists and gives the web settings and the window's page their start values.
void web_tools_lists_setup();
