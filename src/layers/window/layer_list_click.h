// What the user does with the mouse in the Layers window's Layer tab: the clicks of the layer list
// with their modifier keys, dragging a layer (reorder, duplicate, delete, drop into another image)
// with its translucent ghost, the pop-ups of the Lock, Live effects, Adjustment layer and Layer
// mask buttons, and the New, Duplicate and Delete buttons. GUI thread only.
#pragma once
#include <cstdint>

struct tmenurecord;

// A mouse press in the layer list, x and y relative to the list area's top-left corner.
void click_layerlist(int32_t x, int32_t y);
// Drags the current layer of current_image until the left button is released.
void drag_layer();

// Moves layer from to the index to (records between shift by one toward the old place); the moved
// layer becomes current. No history step. False when either index is outside the stack.
bool move_layer_record(int32_t image, int32_t from, int32_t to);

// The four pop-up buttons (x, y not read; the menus open at the mouse) and the three layer buttons.
void clickedlayer_lock(int32_t x, int32_t y);
void clickedlayer_effect(int32_t x, int32_t y);
void clickedlayer_adjust(int32_t x, int32_t y);
void clickedlayer_mask(int32_t x, int32_t y);
void clickedlayer_new(int32_t x, int32_t y);
void clickedlayer_duplicate(int32_t x, int32_t y);
void clickedlayer_delete(int32_t x, int32_t y);

// The pop-ups as records (the caller frees them with free_menu_tree) and what a chosen id does;
// nil where the button opens nothing.
tmenurecord* build_lock_menu();
void lock_menu_choose(int32_t id);
tmenurecord* build_effect_menu(int32_t image);
void effect_menu_choose(int32_t image, int32_t id);
tmenurecord* build_adjust_menu();
void adjust_menu_choose(int32_t image, int32_t id);
tmenurecord* build_mask_menu(int32_t image);
void mask_menu_choose(int32_t image, int32_t id);
// "Clear live effects": one "Clear effects" step (kind 16), the effects freed, the image changed.
void clear_layer_effects(int32_t image);
