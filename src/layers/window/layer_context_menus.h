// The two context menus of layers and documents: the layer menu of a row of the Layers window and
// the document menu of the canvas (Undo, the clipboard, the selection commands, going to a layer
// or frame, and the guideline items over a guide), with the small "Guideline properties..."
// dialog. Each menu is built as a record (tests read its items) and a chosen id is carried out
// apart from showing it. GUI thread only.
#pragma once
#include <cstdint>

struct tmenurecord;

// The internal clipboard's current buffer as a new image. Filled by the layers unit's set-up
// (init_proc1, layers/window/layers_setup.cpp) with clipboard_pastenewimage.
extern void (*clipboard_pastenewimage_hook)();

// The layer context menu at the mouse (the layer is current).
void layer_popupmenu(int32_t image, int32_t layer);
tmenurecord* build_layer_popupmenu(int32_t image, int32_t layer);
void layer_popupmenu_choose(int32_t image, int32_t layer, int32_t id);

// The document context menu at the mouse; the guide under the screen point (mouse_x, mouse_y)
// adds the guideline items.
void layer_popupmenu2(int32_t image, int32_t layer);
// guide: the 1-based guide under the mouse, 0 for none.
tmenurecord* build_layer_popupmenu2(int32_t image, int32_t guide);
void layer_popupmenu2_choose(int32_t image, int32_t guide, int32_t id);

// The guideline dialog: its window, the image, the guide and the edited position.
extern int32_t guideline_dialog_window;
extern int32_t guideline_dialog_image;
extern int32_t guideline_dialog_guide;
extern int32_t guideline_dialog_position;
void open_guide_properties(int32_t image, int32_t guide);
// OK and close procedure: closes the dialog and stores the position into the guide.
void guide_properties_ok();
// Removes guide n (1-based) of the image's list.
void delete_guide(int32_t image, int32_t guide);
