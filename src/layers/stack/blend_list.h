// The blend-mode list that every blend-mode drop-down shows: a pop-up menu built with base id 0, so
// an item's id is its 1-based position, separators counted, and that id is the blend-mode code kept
// in layers, tools and live effects (image/records/blend_codes.h). Built once by the layers unit's
// set-up and kept for the whole run; the plug-in registry appends the external modes. GUI thread
// only.
#pragma once
#include <cstdint>

struct tmenurecord;

// The list; nil until build_blendmode_list has run.
extern tmenurecord* blendmode_list;

// Builds the list (items 1..31: Normal, the modes and the separators at 2, 12, 19 and 28) and
// publishes it to the main loop (blendmode_list_ptr).
void build_blendmode_list();
// Gives the built-in items their captions in the interface language. The list is built before the
// language's catalogue is read, so the dialogs that show it call this before they open.
void translate_blendmode_list();
