// The effect runner's set-up: fills the main loop's hooks through which its keys and menus run
// effects (runeffect_hook, effect_running_hook, gavro_effect_explorer_hook, last_effect_ptr) and the
// plug-in host's registration slots of the built-in effect plug-ins (builtin_plugins.blur, .lght,
// .special, .texture, .deform, .art, .other, .video). The program's entry calls it once and hands
// thread_effects to the start-up as the idle task "ThreadEffects".
#pragma once
#include <cstdint>

void effects_setup();

// The main loop's and the menus' way in: effect_image becomes the current image unless the caller
// named another image in use; batch runs the effect again with its last settings, without a window.
void runeffect_from_command(int32_t effect, bool batch);
// The explorer on the current image; a category below 1 opens the first.
void effect_explorer_from_command(int32_t category);
// The list of the animated rows' operations, made on first use (its captions translated then).
struct tmenurecord* operation_list();
