// Colour management's set-up: the rendering-intent list of the colour dialogs and the hooks
// through which the units below reach the engine, the image management and the conversion; and the
// start-up's calls of the engine.
#pragma once
#include <cstdint>
#include <string_view>

struct tmenurecord;

// "Perceptual", "Relative colorimetric", "Saturation", "Absolute colorimetric" (items 1..4, the
// engine's intents 0..3); built once by init_proc4 and kept for the whole run.
extern tmenurecord* intent_menu;

// Runs once among the units' set-ups, before the configuration is read: builds intent_menu and
// fills the hooks of the compositor's display rows, the active colours, closing and freeing
// images, the undo store, System information and the shutdown. (Opening images and the plug-in
// host lie above this layer: the program's hand-over gives them manage_opened_image and
// profile_file_by_handle.)
void init_proc4();
// The start-up's early step, before the configuration is read: prepare_color_engine.
void prepare_color_management();
// After the first frame: the fixed transforms the start-up did not need
// (make_remaining_fixed_transforms, fixed_transforms.h).
void finish_color_management();
// The start-up's engine step: the engine with the program's "System" folder and the user's folder;
// the setting "ColorManagement" is switched off when the library is missing.
void start_color_management();

// What the hooks call where the engine's routines have another form.
void manage_opened_image(int32_t image, std::string_view profile_name);
void color_profile_counts(int32_t& loaded, int32_t& known);
