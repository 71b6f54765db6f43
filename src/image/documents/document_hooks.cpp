// The upward hooks of closing and freeing images, all null until their owners fill them.
#include "image/documents/document_hooks.h"

void (*save_image_hook)(int32_t image) = nullptr;
int32_t (*effect_window_hook)() = nullptr;
void (*release_transform_hook)(void*& transform) = nullptr;
void (*close_profile_hook)(void*& profile) = nullptr;
