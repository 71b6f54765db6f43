// The compositor's upward hooks, all null until their owners' set-ups fill them.
#include "render/compositor/compositor_hooks.h"

bool (*bubble_redraw_image_hook)(int32_t image) = nullptr;
void (*progress_begin_hook)(std::string_view text) = nullptr;
void (*progress_end_hook)() = nullptr;
void (*onion_skin_hook)(tonionskin& settings) = nullptr;
