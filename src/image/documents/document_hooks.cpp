// The upward hooks of closing and freeing images, all null until their owners fill them.
#include "image/documents/document_hooks.h"

void (*save_image_hook)(int32_t image) = nullptr;
int32_t (*effect_window_hook)() = nullptr;
void (*release_transform_hook)(void*& transform) = nullptr;
void (*close_profile_hook)(void*& profile) = nullptr;
int32_t (*find_profile_hook)(std::string_view) = nullptr;
void* (*open_profile_hook)(int32_t) = nullptr;
void* (*get_transform_hook)(void*, uint32_t, void*, uint32_t, int32_t, uint32_t) = nullptr;
