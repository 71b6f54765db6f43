// The image unit's hooks to higher units, and the packed "now" its records carry.
#include "image/memory/image_hooks.h"

#include <ctime>

#include "os/clock.h"
#include "os/hooks.h"

void (*message_hook)(std::string_view text) = nullptr;
void (*memory_error_hook)(int64_t needed, int64_t available) = nullptr;
void (*progress_step_hook)(int32_t done, int32_t total) = nullptr;
void (*get_active_color_hook)(int32_t which, int32_t model, int32_t bytes_per_channel,
                              void* colour) = nullptr;
void (*layers_changed_hook)() = nullptr;
int32_t (*random_next_hook)() = nullptr;

void image_message(std::string_view text) {
  call_hook(message_hook, text);
}

uint32_t image_packed_now() { return packed_local_time(static_cast<int64_t>(std::time(nullptr))); }
