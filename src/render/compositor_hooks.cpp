// The compositor's upward hooks, all null until their owners' set-ups fill them.
#include "render/compositor_hooks.h"

void (*cms_do_transform_hook)(void* transform, const void* input, void* output, int32_t count) = nullptr;
bool (*bubble_redraw_image_hook)(int32_t image) = nullptr;
void (*layers_changed_hook)() = nullptr;
void (*progress_begin_hook)(std::string_view text) = nullptr;
void (*progress_end_hook)() = nullptr;
void (*onion_skin_hook)(tonionskin& settings) = nullptr;
