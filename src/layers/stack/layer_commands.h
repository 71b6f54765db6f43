// Adding, removing, copying, reordering and renaming the layers of an image (in an animation the
// frames, with their own texts): the New layer / New layer set dialog and its action, the deletion
// with its question, the Duplicate dialog and the copying of a layer (also into another image), the
// four order commands and the Rename layer dialog. The dialogs are modal windows whose state lives
// in these globals from opening to OK or Cancel; the commands act on current_image. Every change
// ends with the change epilogue (layer_stack.h) and, but for reordering and renaming, one history
// step per layer added or removed. GUI thread only.
#pragma once
#include <cstdint>

#include "os/shortstr.h"

struct tmenurecord;

// At most this many layers or frames per image; nothing is added at the limit.
constexpr int32_t max_layers = 32767;

// ---- New layer, layer set or frame ----

// The dialog's state: the image, the kind asked for (1 layer, 6 layer set), the set the new layer
// joins (taken from the current layer), name, content (1 "Background", 2 "Transparent"), opacity in
// per cent, blend code, colour-tag item (1 none, 2 separator, 3..9 Red..Gray), and its window, which
// the Rename dialog shares (one of them is open at a time).
extern int32_t newlayer_image, newlayer_kind, newlayer_set, newlayer_enclosing_set;
extern string255 newlayer_name;
extern int32_t newlayer_content, newlayer_opacity, newlayer_blend, newlayer_tag;
extern int32_t newlayer_window;
extern tmenurecord* newlayer_content_menu;
extern tmenurecord* newlayer_tag_menu;

// newlayer_real(1, false): a transparent layer named "Layer n" at once.
void newlayer();
// Prepares the dialog's state for the current image; in an animation a frame of the background
// colour is added at once; with ask the New layer (set) dialog opens with its name field in edit
// mode, else the layer is added at once. Refused at the limit with "Maximum amount of layers/frames
// reached.".
void newlayer_real(int32_t kind, bool ask);
// OK of the dialog and the direct path: the layer above the current one (a new set directly below a
// current set), its history step, its settings, the image re-rendered.
void applynewlayer();
// Cancel and the close button: closes the dialog and frees its menus.
void newlayer_cancel();

// ---- Deleting ----

// deletelayer_real(current_image, its current layer, true).
void deletelayer();
// Deletes layer n after asking (when ask is set); the last layer or frame is never deleted. A layer
// with a mask leaves two history steps (its mask, then the layer) that one undo takes back.
void deletelayer_real(int32_t image, int32_t layer, bool ask);

// ---- Copying ----

// The Duplicate dialog's state: the image, the number of copies, the window.
extern int32_t duplicate_image, duplicate_copies, duplicate_window;
// The duplication the move tool starts with Ctrl+Alt (ask false). Filled by the layers unit's
// set-up (init_proc1, layers/window/layers_setup.cpp) with duplicatelayer_real.
extern void (*duplicatelayer_hook)(bool ask);

// duplicatelayer_real(false).
void duplicatelayer();
// With ask the Duplicate dialog (copies 1 .. the limit less the layer count), else one copy at once.
void duplicatelayer_real(bool ask);
// OK of the dialog: the copies of the current layer stacked above it in order, the last one current,
// one history step each, named "<name> copy" (one copy) or "<name> copy i". Esc between two copies
// stops with the copies made so far.
void applyduplicate();
void duplicate_cancel();
// Copies layer n of the source image as a new layer above the destination's current layer (made
// current), with its own pixels, mask, live effects (prepared for the destination) and text record
// (its fonts closed), a new random id and, for a layer set, a set id of its own; the name is kept.
// With record_undo one history step "drop layer", the destination marked changed and re-rendered;
// without, it is only marked changed (the caller re-renders once at the end). False, with nothing
// added, for an image of another colour model or depth (with a message), at the layer limit, or
// when the memory or the history cannot take the copy.
bool duplicatelayer_newdoc(int32_t source_image, int32_t source_layer, int32_t destination_image, bool record_undo);

// ---- Order and name ----

// The current layer to the top, one up, one down, to the bottom of the current image; nothing (not
// even the modified flag) at the limit. No history step.
void layer_tofront();
void layer_forward();
void layer_backward();
void layer_toback();

// The Rename layer dialog for the current layer of the current image; its OK stores the name
// without a history step and without re-rendering.
extern int32_t rename_image;
extern string255 rename_name;
void renamelayer();
void apply_renamelayer();
void rename_cancel();
