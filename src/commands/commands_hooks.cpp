// The image commands' hooks into the units above (see commands_hooks.h).
#include "commands/commands_hooks.h"

int32_t (*find_profile_hook)(std::string_view) = nullptr;
void* (*open_profile_hook)(int32_t) = nullptr;
void* (*get_transform_hook)(void*, uint32_t, void*, uint32_t, int32_t, uint32_t) = nullptr;
